// Command parameter texts: the written variants of an option name that
// switch on slash patterns or the alternative placeholder characters, the
// decoding of backslash escapes (slash patterns) in a pattern text, the
// tokens of a script line, and positional parameters ($1 .. $9, %1 .. %9)
// substituted into a script token.
//
// Every text operation here is bounded by its buffer: what would not fit is
// refused and reported once, never written past the end.
#pragma once

#include <cstdint>

#include "lib/tables.h"

const int OPTION_NAME_LIMIT = 91;        // option names must be shorter
const int PARAMETER_TEXT_SIZE = 4096;    // bytes of a substituted token, terminator included
const int PLACEHOLDER_PREFIX_SIZE = 21;  // bytes of the placeholder prefix, terminator included
const int PARAMETER_PLACEHOLDERS = 9;    // $1 .. $9

// When not empty, the placeholder of parameter n is this text followed by n
// (instead of "$n" and "%n"). Empty by default.
extern char placeholderPrefix[PLACEHOLDER_PREFIX_SIZE];

// Whether the argument begins with the option name or one of its variants:
// name + "s" and "-s" + name (both switch slash patterns on), the name itself,
// "-u" + name (exclusion character ':' and run marker '#'). False for a name
// not beginning with '-' or of OPTION_NAME_LIMIT characters or more.
bool matchOptionVariant(const char* argument, const char* optionName);

// Decodes backslash escapes in place when slash patterns are on: "\\", "\t",
// "\q" ('"'), "\n", "\r", "\x" and two hex digits. An "\x" without two hex
// digits is an error; with slashPatterns >= 2 any other escape is one too.
// length (bytes of the buffer's text) shrinks by the removed characters; the
// text stays terminated. RESULT_DONE or RESULT_REPORTED.
[[nodiscard]] int32_t decodeSlashPatterns(char* buffer, int32_t& length);

// Copies up to count characters of the source (sourceLength of them are
// valid), blanks after that, within destinationSize; always terminated.
void padExcerpt(int32_t count, const char* source, int32_t sourceLength, char* destination, int32_t destinationSize);

// Moves the cursor over blanks, TABs, CRs and LFs, and over a '#' directly
// after a LF; last receives the last character skipped (and gives the one
// before the cursor at the start), sawLineEnd whether a LF was skipped.
// Returns the cursor.
char* skipBlanksAtLineStart(char*& cursor, char& last, bool& sawLineEnd);

// Moves the cursor over one token: outside double quotes a blank, TAB, CR or
// LF ends it; a '"' not preceded by '\' toggles quoting. last receives the
// token's last character ('\0' for an empty token).
void findTokenEnd(char*& cursor, char& last);

// Results of substituteParameters.
enum SubstitutionResult : int32_t {
  SUBSTITUTED_NOTHING = 0,   // no placeholder in the token (or it was added, see below)
  SUBSTITUTED_EMPTY = 1,     // the token became empty
};

// Substitutes positional parameters into the token at the cursor: a token in
// double quotes loses them, a backslash before a '"' is dropped, and every
// placeholder of parameter n (1..9) becomes arguments[firstIndex + n - 1]
// when n <= argumentCount (the arguments available from firstIndex on), else
// the empty text. When something was replaced and the result is not empty, it
// is appended to tokens and the cursor moves behind the token (RESULT_DONE);
// when nothing was replaced the cursor stays (SUBSTITUTED_NOTHING, the same
// value). A result over PARAMETER_TEXT_SIZE - 1 characters, a quote that is
// not closed, or a failed append: RESULT_REPORTED.
[[nodiscard]] int32_t substituteParameters(char*& cursor, StringTable& tokens, char** arguments, int32_t firstIndex,
                             int32_t argumentCount);
