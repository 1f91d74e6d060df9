// Small text codings of the file-tool commands: backslash escapes in format
// and replacement texts, URL percent coding, hex digit pairs, base64 (RFC 4648
// with CR LF line ends), the re-joining of lines that a fixed-width wrap broke,
// and seeding the C random generator from a list of strings.
//
// The one idea: every writer is bounded by the destination size it is given
// and says when it ran out of room; nothing is cut silently. Errors of
// expandEscapes and encodeUrl are reported here (result RESULT_REPORTED); the
// codes of hexToBytes, encodeBase64 and decodeBase64 are silent and the caller
// handles them.
#pragma once

#include <cstdint>

// ---- limits and tables ----------------------------------------------------------------

// expandEscapes keeps this many places of the destination free.
const int32_t ESCAPE_RESERVE = 10;
// Flag of expandEscapes: "\," gives a comma.
const int32_t ESCAPE_COMMA = 1;

extern const char base64Alphabet[];      // RFC 4648, section 4
extern const char urlReservedChars[];    // escaped by encodeUrl besides controls and bytes above 'z'

// Results of hexToBytes.
const int32_t HEX_DONE = 0;          // exactly the byte count decoded, text used up
const int32_t HEX_ODD_END = 1;       // the text ends inside a pair
const int32_t HEX_BAD_DIGIT = 2;     // a pair holds a character that is no hex digit
const int32_t HEX_WRONG_LENGTH = 3;  // the text is longer or shorter than the byte count

// Result of encodeBase64 for a destination that is too small.
const int32_t BASE64_NO_ROOM = 9;

// ---- escapes and URLs ------------------------------------------------------------------

// Copies at most sourceLength characters of source (it ends earlier at a NUL)
// into destination, expanding \xnn, \\, \t, \q, \n, \r (and \, under
// ESCAPE_COMMA) when slash patterns are on. At most destinationSize - 10
// characters are written; then "format string too long". The destination is
// always terminated. RESULT_DONE or RESULT_REPORTED.
[[nodiscard]] int32_t expandEscapes(char* destination, int32_t destinationSize, const char* source, int32_t sourceLength,
                      int32_t flags);
// Percent-encodes reserved characters, blanks, controls and bytes above 'z'
// ("%%%02X"). RESULT_DONE, or "encodeUrl buffer overflow" reported, the
// destination emptied and RESULT_REPORTED.
[[nodiscard]] int32_t encodeUrl(const char* source, char* destination, int32_t destinationSize);
// Decodes every "%" followed by two hex digits in place; a decoded "%" never
// starts another escape; "+" stays. Returns RESULT_DONE.
int32_t decodeUrl(char* text);
// Decodes hex digit pairs of text into byteCount bytes of destination; HEX_...
[[nodiscard]] int32_t hexToBytes(const char* text, uint8_t* destination, int32_t byteCount);

// ---- base64 --------------------------------------------------------------------------------

// RFC 4648 base64 of length bytes, lines of lineLength / 4 groups each ended
// by CR LF (every group when lineLength is below 4), terminated. RESULT_DONE,
// or BASE64_NO_ROOM (not reported) when the destination cannot hold every
// character and line end (its content is then unfinished).
int32_t encodeBase64(const uint8_t* source, int32_t length, char* destination, int32_t destinationSize,
                     int32_t lineLength);
// Four alphabet characters for count (1 to 3) bytes, '=' padded.
void encodeBase64Group(const uint8_t* bytes, int32_t count, char* out4);
// Decodes base64, skipping everything outside the alphabet. The number of
// bytes written, or -1 when the destination is too small.
int32_t decodeBase64(const char* source, int32_t length, uint8_t* destination, int32_t destinationSize);
// Three bytes from four six-bit values, most significant first.
void decodeBase64Group(const uint8_t* values4, uint8_t* out3);
// The character's alphabet value plus 1; 0 outside the alphabet.
int32_t base64Value(int c);

// ---- lines and random numbers --------------------------------------------------------------

// Writes text to the output file without carriage returns, joining every line
// of the longest length or one less with the next (a wrap broke it); prints
// "[line break near %d]" unless quiet. Returns RESULT_DONE.
int32_t rejoinWrappedLines(const char* text);
// Seeds the C random generator from the clock and the strings of a
// null-terminated list.
void seedRandomFromStrings(const char* const* strings);
