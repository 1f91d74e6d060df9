// Text codings of the file-tool commands: escapes, URL percent coding, hex
// pairs, base64, wrapped-line joining and random seeding. Bounded writers
// throughout; the only output is the rejoined text and its note.
#include "lib/tool/textcoding.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "lib/basic.h"
#include "lib/md5.h"
#include "lib/output.h"
#include "lib/result.h"
#include "lib/tool/tooloutput.h"

// Converts between bytes and their text forms (backslash escapes, percent coding, hex pairs,
// base64), joins wrapped lines and seeds rand. The coders work in buffers the caller supplies and
// keep no state between calls. The base64 routines split their input into groups for
// encodeBase64Group and decodeBase64Group, and decodeUrl reads its digits through hexToBytes.
// Results are status codes, except that decodeBase64 returns a byte count.
const char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char urlReservedChars[] = "\"<>%\\^[]`+$,@:;/!#?=&";

// ---- escapes ------------------------------------------------------------------------------

// The length of source up to its NUL, at most limit.
static int32_t boundedLength(const char* source, int32_t limit) {
  int32_t length = 0;
  while (length < limit && source[length]) length++;
  return length;
}

int32_t expandEscapes(char* destination, int32_t destinationSize, const char* source, int32_t sourceLength,
                      int32_t flags) {
  if (destinationSize < 1) return reportError("int. #1041001 no room for the expanded text\n") + RESULT_REPORTED;
  int32_t length = boundedLength(source, sourceLength);
  int32_t written = 0;
  int32_t at = 0;
  while (at < length) {
    // Checked before every character. Each pass writes one at most, so the closing NUL has room at
    // any exit.
    if (written >= destinationSize - ESCAPE_RESERVE) {
      destination[written] = '\0';
      return reportError("format string too long: \"%.*s\"\n", (int)length, source) + RESULT_REPORTED;
    }
    int32_t left = length - at;
    const char* cursor = source + at;
    if (globalOptions.slashPatterns && cursor[0] == '\\') {
      // Needs all four characters of \xNN. A shorter tail such as \x4 falls through to the switch,
      // matches no case and is copied as it stands.
      if (cursor[1] == 'x' && left > 3) {
        int value = parseHexByte(cursor + 2);
        // Refuses bad digits and also \x00, which would end the expanded string early.
        if (value <= 0) {
          destination[written] = '\0';
          return reportError("illegal value for \\xnn in format string. use 01 to FF, e.g. \\x09\n") +
                 RESULT_REPORTED;
        }
        destination[written++] = (char)value;
        at += 4;
        continue;
      }
      if (left > 1) {
        char expanded = '\0';
        switch (cursor[1]) {
          case '\\': expanded = '\\'; break;
          case 't': expanded = '\t'; break;
          case 'q': expanded = '"'; break;
          case 'n': expanded = '\n'; break;
          case 'r': expanded = '\r'; break;
          case ',': expanded = (flags & ESCAPE_COMMA) ? ',' : '\0'; break;
          default: break;
        }
        // Zero means no known escape: the backslash is copied as plain text and the next pass
        // copies the character behind it, so \d stays \d, and \, stays as it is without
        // ESCAPE_COMMA.
        if (expanded) {
          destination[written++] = expanded;
          at += 2;
          continue;
        }
      }
    }
    destination[written++] = cursor[0];
    at++;
  }
  destination[written] = '\0';
  return RESULT_DONE;
}

// ---- URLs ---------------------------------------------------------------------------------

static bool needsUrlEscape(uint8_t byte) {
  // Besides the listed characters this escapes blanks, control characters, everything above 'z'
  // such as '{' and '~', and all bytes of 128 or more.
  return byte <= 32 || byte > 122 || strchr(urlReservedChars, byte) != nullptr;
}

int32_t encodeUrl(const char* source, char* destination, int32_t destinationSize) {
  static const char hexDigits[] = "0123456789ABCDEF";
  // Starting two below the size always leaves a place for the NUL. "a b" becomes a%20b and needs a
  // size of 7: room goes from 5 to 4, the escape requires 4 and leaves 1, and b uses that.
  int32_t room = destinationSize - 2;
  int32_t written = 0;
  for (const char* cursor = source; *cursor; cursor++) {
    uint8_t byte = (uint8_t)*cursor;
    bool escape = needsUrlEscape(byte);
    if (room < (escape ? 4 : 1)) {
      if (destinationSize > 0) destination[0] = '\0';
      return reportError("encodeUrl buffer overflow\n") + RESULT_REPORTED;
    }
    if (escape) {
      destination[written++] = '%';
      destination[written++] = hexDigits[byte >> 4];
      destination[written++] = hexDigits[byte & 15];
      room -= 3;
    } else {
      destination[written++] = (char)byte;
      room -= 1;
    }
  }
  // Reached with no buffer only when source is empty; any character would have failed in the loop.
  if (destinationSize < 1) return reportError("encodeUrl buffer overflow\n") + RESULT_REPORTED;
  destination[written] = '\0';
  return RESULT_DONE;
}

int32_t decodeUrl(char* text) {
  char* cursor = text;
  // Decodes in place, which works because three characters shrink to one. A '+' is left as it is.
  while ((cursor = strchr(cursor, '%')) != nullptr) {
    // Fewer than two characters behind the '%': nothing to decode.
    if (!cursor[1] || !cursor[2]) break;
    char pair[3] = {cursor[1], cursor[2], '\0'};
    uint8_t byte = 0;
    // A bad pair is kept as text, and the search goes on behind its '%'.
    if (hexToBytes(pair, &byte, 1) != HEX_DONE) {
      if (!getQuiet()) reportWarning("wrong url entity code: %%%s\n", pair);
      cursor++;
      continue;
    }
    *cursor = (char)byte;
    // The tail moves up with its NUL. The cursor then steps over the decoded byte, so a decoded
    // '%' does not start another escape: %2541 gives %41, not A.
    memmove(cursor + 1, cursor + 3, strlen(cursor + 3) + 1);
    cursor++;
  }
  return RESULT_DONE;
}

int32_t hexToBytes(const char* text, uint8_t* destination, int32_t byteCount) {
  while (*text && byteCount > 0) {
    if (!text[1]) return HEX_ODD_END;
    int value = parseHexByte(text);
    if (value < 0) return HEX_BAD_DIGIT;
    *destination++ = (uint8_t)value;
    byteCount--;
    text += 2;
  }
  // Text and count must run out together: "4142" is done for 2 bytes but has the wrong length for
  // 1 or 3. Bytes converted before a failure are already in destination.
  return (!*text && byteCount == 0) ? HEX_DONE : HEX_WRONG_LENGTH;
}

// ---- base64 -----------------------------------------------------------------------------------

void encodeBase64Group(const uint8_t* bytes, int32_t count, char* out4) {
  uint8_t b0 = bytes[0];
  // Missing bytes count as zero bits, and '=' marks their places: the single byte 0x41 gives
  // "QQ==".
  uint8_t b1 = count > 1 ? bytes[1] : 0;
  uint8_t b2 = count > 2 ? bytes[2] : 0;
  out4[0] = base64Alphabet[b0 >> 2];
  out4[1] = base64Alphabet[((b0 & 3) << 4) | (b1 >> 4)];
  out4[2] = count > 1 ? base64Alphabet[((b1 & 15) << 2) | (b2 >> 6)] : '=';
  out4[3] = count > 2 ? base64Alphabet[b2 & 63] : '=';
}

int32_t encodeBase64(const uint8_t* source, int32_t length, char* destination, int32_t destinationSize,
                     int32_t lineLength) {
  if (destinationSize < 1) return BASE64_NO_ROOM;
  // Whole groups only, so 76 gives 19 groups. A lineLength below 4 gives 0, which puts each group
  // on its own line.
  int32_t groupsPerLine = lineLength / 4;
  int32_t groupsInLine = 0;
  int32_t written = 0;
  destination[0] = '\0';
  for (int32_t at = 0; at < length; at += 3) {
    int32_t count = length - at < 3 ? length - at : 3;
    char group[4];
    encodeBase64Group(source + at, count, group);
    for (char c : group) {
      if (written >= destinationSize - 1) {
        destination[written] = '\0';
        return BASE64_NO_ROOM;
      }
      destination[written++] = c;
    }
    groupsInLine++;
    // The last group also gets a line end, so any output that is not empty finishes with CR LF.
    if (groupsInLine >= groupsPerLine || at + 3 >= length) {
      // Room for CR, LF and the final NUL.
      if (destinationSize - written < 3) {
        destination[written] = '\0';
        return BASE64_NO_ROOM;
      }
      destination[written++] = '\r';
      destination[written++] = '\n';
      groupsInLine = 0;
    }
  }
  destination[written] = '\0';
  return RESULT_DONE;
}

// Returns the alphabet index plus one, so that 0 can mean "not a base64 character": 'A' gives 1
// and '/' gives 64.
int32_t base64Value(int c) {
  if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
  if (c >= 'a' && c <= 'z') return c - 'a' + 27;
  if (c >= '0' && c <= '9') return c - '0' + 53;
  if (c == '+') return 63;
  if (c == '/') return 64;
  return 0;
}

void decodeBase64Group(const uint8_t* values4, uint8_t* out3) {
  out3[0] = (uint8_t)((values4[0] << 2) | (values4[1] >> 4));
  out3[1] = (uint8_t)(((values4[1] & 15) << 4) | (values4[2] >> 2));
  out3[2] = (uint8_t)(((values4[2] & 3) << 6) | values4[3]);
}

int32_t decodeBase64(const char* source, int32_t length, uint8_t* destination, int32_t destinationSize) {
  int32_t written = 0;
  int32_t at = 0;
  while (at < length) {
    uint8_t values[4] = {0, 0, 0, 0};
    int32_t count = 0;
    while (count < 4 && at < length) {
      int32_t value = base64Value((uint8_t)source[at++]);
      // Characters outside the alphabet, among them '=' and line ends, are skipped, and the one
      // added by base64Value is taken off again.
      if (value) values[count++] = (uint8_t)(value - 1);
    }
    // A single leftover character carries only six bits, too few for a byte.
    if (count < 2) break;
    uint8_t bytes[3];
    decodeBase64Group(values, bytes);
    // Two, three or four characters carry one, two or three bytes. "QQ==" gives the values 16 and
    // 16, and so the one byte 0x41.
    for (int32_t i = 0; i < count - 1; i++) {
      if (written >= destinationSize) return -1;
      destination[written++] = bytes[i];
    }
  }
  return written;
}

// ---- lines and random numbers ------------------------------------------------------------------

int32_t rejoinWrappedLines(const char* text) {
  // The first pass takes the longest line, without its CR, as the width at which the text was
  // wrapped.
  int32_t longest = 0;
  int32_t current = 0;
  for (const char* cursor = text; *cursor; cursor++) {
    if (*cursor == '\n') {
      current = 0;
    } else if (*cursor != '\r') {
      current++;
      if (current > longest) longest = current;
    }
  }
  if (!getQuiet()) toolPrint("[line break near %d]\n", (int)longest);
  // Unchanged runs go out in one piece; a line end is written only behind a
  // line shorter than the wrap width.
  const char* pieceStart = text;
  current = 0;
  for (const char* cursor = text;; cursor++) {
    char c = *cursor;
    if (c == '\0' || c == '\r' || c == '\n') {
      toolWrite(pieceStart, (int32_t)(cursor - pieceStart));
      pieceStart = cursor + 1;
      if (c == '\0') break;
      if (c == '\n') {
        // Lines of the full width or one less count as wrapped and are joined to the next. With a
        // longest line of 80, lines of 79 and 80 lose their line end and one of 78 keeps it.
        if (current < longest - 1) toolWrite("\n", 1);
        current = 0;
      }
    } else {
      current++;
    }
  }
  return RESULT_DONE;
}

void seedRandomFromStrings(const char* const* strings) {
  KFTMD5 md5;
  int64_t now = (int32_t)time(nullptr);
  uint8_t timeBytes[8];
  // Taking the bytes by shifts, lowest first, gives the digest the same input whatever the
  // machine's byte order.
  for (int i = 0; i < 8; i++) timeBytes[i] = (uint8_t)((uint64_t)now >> (8 * i));
  md5.update(timeBytes, sizeof(timeBytes));
  // The list ends at a null pointer, and a null list is accepted. The same strings within the same
  // second give the same seed.
  for (const char* const* entry = strings; entry && *entry; entry++) {
    if (**entry) md5.update(*entry, (uint32_t)strlen(*entry));
  }
  const uint8_t* digest = md5.digest();
  uint32_t seed = (uint32_t)digest[0] | ((uint32_t)digest[1] << 8) | ((uint32_t)digest[2] << 16) |
                  ((uint32_t)digest[3] << 24);
  srand(seed);
}
