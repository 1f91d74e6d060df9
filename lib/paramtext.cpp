// Command parameter texts (see paramtext.h).
#include "lib/paramtext.h"

#include <cstdio>
#include <cstring>

#include "lib/basic.h"
#include "lib/genopts.h"
#include "lib/output.h"
#include "lib/result.h"
#include "lib/strtest.h"

// Turns command arguments and script tokens into the texts the commands work with.
// matchOptionVariant records what an option's spelling asks for in global settings;
// decodeSlashPatterns reads one of them, slashPatterns, so options must be matched before pattern
// texts are decoded. For scripts, two scanners move a caller's cursor over zero-terminated text,
// and substituteParameters uses findTokenEnd to delimit a token before replacing its placeholders.
// The threads share placeholderPrefix, but each has its own working buffers.
char placeholderPrefix[PLACEHOLDER_PREFIX_SIZE] = "";

// ---- option variants -----------------------------------------------------------------

bool matchOptionVariant(const char* argument, const char* optionName) {
  size_t nameLength = strlen(optionName);
  // The limit keeps the longest variant whole: a name of 90 characters plus the extra 's' and the
  // terminator takes 92 of the 93 bytes in variant.
  if (optionName[0] != '-' || nameLength >= (size_t)OPTION_NAME_LIMIT) return false;
  char variant[OPTION_NAME_LIMIT + 2];
  snprintf(variant, sizeof(variant), "%ss", optionName);
  // The longer spelling has to be tested before the plain name: an argument beginning with
  // "-finds" also begins with "-find", and the plain test would return true without switching
  // slash patterns on.
  if (startsWith(argument, variant)) {
    globalOptions.slashPatterns = 1;
    return true;
  }
  if (startsWith(argument, optionName)) return true;
  snprintf(variant, sizeof(variant), "-s%s", optionName + 1);
  if (startsWith(argument, variant)) {
    globalOptions.slashPatterns = 1;
    return true;
  }
  snprintf(variant, sizeof(variant), "-u%s", optionName + 1);
  if (startsWith(argument, variant)) {
    exclusionChar = ':';
    generalSwitches.runMarkerChar = '#';
    return true;
  }
  return false;
}

// ---- slash patterns -------------------------------------------------------------------

void padExcerpt(int32_t count, const char* source, int32_t sourceLength, char* destination, int32_t destinationSize) {
  if (destinationSize <= 0) return;
  int32_t i = 0;
  for (; i < count && i < destinationSize - 1; i++) destination[i] = i < sourceLength ? source[i] : ' ';
  destination[i] = '\0';
}

// Removes `removed` characters behind position at and puts the byte at `at`.
static void replaceEscape(char* buffer, int32_t& length, int32_t at, char byte, int32_t removed) {
  buffer[at] = byte;
  memmove(buffer + at + 1, buffer + at + 1 + removed, (size_t)(length - (at + 1 + removed)));
  length -= removed;
  buffer[length] = '\0';
}

int32_t decodeSlashPatterns(char* buffer, int32_t& length) {
  if (!globalOptions.slashPatterns) return RESULT_DONE;
  // i moves on by one after a replacement, so a decoded byte is not read again: the three
  // characters \\t become a backslash and a t, not a TAB.
  for (int32_t i = 0; i < length; i++) {
    if (buffer[i] != '\\') continue;
    char next = i + 1 < length ? buffer[i + 1] : '\0';
    char byte = 0;
    switch (next) {
      case '\\': byte = '\\'; break;
      case 't': byte = '\t'; break;
      case 'q': byte = '"'; break;
      case 'n': byte = '\n'; break;
      case 'r': byte = '\r'; break;
    }
    if (byte) {
      replaceEscape(buffer, length, i, byte, 1);
      continue;
    }
    if (next == 'x') {
      char digits[3] = {i + 2 < length ? buffer[i + 2] : '\0', i + 3 < length ? buffer[i + 3] : '\0', '\0'};
      // -1 marks a failure because 0 is a valid result: \x00 puts a zero byte into the text, and
      // from then on length, not strlen, tells where the text ends.
      int value = isHexDigit(digits[0]) && isHexDigit(digits[1]) ? parseHexByte(digits) : -1;
      if (value < 0) {
        char excerpt[5];
        padExcerpt(4, buffer + i, length - i, excerpt, sizeof(excerpt));
        return reportError("wrong hex slash pattern: %.4s   (use \\%.4s instead?)\n", excerpt, excerpt) +
               RESULT_REPORTED;
      }
      replaceEscape(buffer, length, i, (char)value, 3);
      continue;
    }
    // Below level 2 an unknown escape such as \d, or a lone backslash at the end, stays in the
    // text unchanged.
    if (globalOptions.slashPatterns >= 2) {
      char excerpt[3];
      padExcerpt(2, buffer + i, length - i, excerpt, sizeof(excerpt));
      return reportError("undefined slash pattern: %.2s   (use \\%.2s instead)\n", excerpt, excerpt) +
             RESULT_REPORTED;
    }
  }
  return RESULT_DONE;
}

// ---- script tokens ----------------------------------------------------------------------

char* skipBlanksAtLineStart(char*& cursor, char& last, bool& sawLineEnd) {
  for (;;) {
    char c = *cursor;
    bool skip = c == ' ' || c == '\t' || c == '\r' || c == '\n' || (c == '#' && last == '\n');
    if (!skip) break;
    if (c == '\n') sawLineEnd = true;
    last = c;
    cursor++;
  }
  return cursor;
}

void findTokenEnd(char*& cursor, char& last) {
  bool quoted = false;
  char previous = '\0';
  last = '\0';
  for (; *cursor; cursor++) {
    char c = *cursor;
    if (c == '"' && previous != '\\') {
      quoted = !quoted;
    } else if (!quoted && (c == ' ' || c == '\n' || c == '\t' || c == '\r')) {
      break;
    }
    last = c;
    previous = c;
  }
}

// ---- positional parameters --------------------------------------------------------------

// Appends length bytes to text (at used); false when they would not fit.
static bool appendBounded(char* text, int32_t& used, const char* part, size_t length) {
  if ((size_t)used + length > (size_t)(PARAMETER_TEXT_SIZE - 1)) return false;
  memcpy(text + used, part, length);
  used += (int32_t)length;
  text[used] = '\0';
  return true;
}

// The length of the placeholder of parameter n at `at`, or 0.
static size_t placeholderAt(const char* at, int n) {
  char placeholder[PLACEHOLDER_PREFIX_SIZE + 12];   // the prefix and any int
  if (placeholderPrefix[0]) {
    snprintf(placeholder, sizeof(placeholder), "%s%d", placeholderPrefix, n);
    return startsWith(at, placeholder) ? strlen(placeholder) : 0;
  }
  // One digit is enough because n stays within 1 to 9; "$12" is therefore parameter 1 followed by
  // the character 2.
  if ((at[0] == '$' || at[0] == '%') && at[1] == '0' + n) return 2;
  return 0;
}

// Works in two passes: the token is copied to source without its quotes and escapes, then source
// to result with the placeholders replaced. The cursor moves only on success; after
// SUBSTITUTED_EMPTY it still stands on the token.
int32_t substituteParameters(char*& cursor, StringTable& tokens, char** arguments, int32_t firstIndex,
                             int32_t argumentCount) {
  static thread_local char source[PARAMETER_TEXT_SIZE], result[PARAMETER_TEXT_SIZE];
  char* end = cursor;
  char last = '\0';
  findTokenEnd(end, last);
  const char* token = cursor;
  size_t tokenLength = (size_t)(end - cursor);
  if (tokenLength > 0 && token[0] == '"') {
    if (tokenLength < 2 || token[tokenLength - 1] != '"')
      return reportError("missing closing quote: %.*s\n", (int)tokenLength, token) + RESULT_REPORTED;
    token++;
    tokenLength -= 2;
  }
  int32_t used = 0;
  source[0] = '\0';
  for (size_t i = 0; i < tokenLength; i++) {
    if (token[i] == '\\' && i + 1 < tokenLength && token[i + 1] == '"') continue;
    if (!appendBounded(source, used, token + i, 1))
      return reportError("parameter text too long: %.40s...\n", token) + RESULT_REPORTED;
  }

  bool replaced = false;
  const char* at = source;
  used = 0;
  result[0] = '\0';
  while (*at) {
    size_t length = 0;
    int n = 1;
    // The loop steps n once more after a match, which the n-- below takes back: a match at 3
    // leaves the loop with 4.
    for (; n <= PARAMETER_PLACEHOLDERS && !length; n++) length = placeholderAt(at, n);
    n--;
    bool fits = true;
    if (length) {
      replaced = true;
      // With firstIndex 2, $3 takes arguments[4]. Placeholders are looked for in source alone, so
      // an argument containing "$1" is inserted as it is.
      const char* value = n <= argumentCount && arguments && arguments[firstIndex + n - 1] ? arguments[firstIndex + n - 1] : "";
      fits = appendBounded(result, used, value, strlen(value));
      at += length;
    } else {
      fits = appendBounded(result, used, at, 1);
      at++;
    }
    if (!fits)
      return reportError("parameter text too long: %.40s...\n", source) + RESULT_REPORTED;
  }
  // Tested before the empty result so that a token written as "" counts as unchanged; only a
  // replacement can yield SUBSTITUTED_EMPTY.
  if (!replaced) return SUBSTITUTED_NOTHING;
  if (!result[0]) return SUBSTITUTED_EMPTY;
  char* stored = nullptr;
  if (tokens.addEntry(result, -1, &stored) != 0) return RESULT_REPORTED;
  if (!stored) return reportError("internal #2310271958\n") + RESULT_REPORTED;
  cursor = end;
  return RESULT_DONE;
}
