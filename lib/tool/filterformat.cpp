// The line filter's column formats (see filterformat.h): splitting, width
// width texts, the expression evaluator and the rebuilding of the line.
#include "lib/tool/filterformat.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/basic.h"
#include "lib/genopts.h"
#include "lib/output.h"
#include "lib/result.h"
#include "lib/strtest.h"

// Rebuilds the current line from a format. formatColumns splits a copy of filterLine.text at
// filterLine.separators, so the separators must be set before the call, then walks the format once
// and collects literals, escapes and placeholder values in a separate buffer. That buffer replaces
// the line only after the whole format has succeeded, so a failure leaves the line as it was.
// Expression values pass through the shared formatExpressionResult and hold only until the next
// evaluation. The work buffers are static, so calls must not overlap.
char formatExpressionResult[FORMAT_RESULT_SIZE];

// ---- columns -----------------------------------------------------------------------------

const char* FilterColumns::get(int32_t number) const {
  // Zero is refused like any number out of range; placeholderValue relies on this for a column
  // number that is absent or too long.
  if (number < 1 || number > count) return nullptr;
  return text + starts[number - 1];
}

bool isSeparatorChar(char character) {
  // strchr also finds the terminator of the separator list, so without the first test a NUL would
  // count as a separator.
  return character != '\0' && strchr(filterLine.separators, character) != nullptr;
}

void splitFilterColumns(const char* line, bool blockSeparators, FilterColumns& columns) {
  size_t length = strlen(line);
  if (length > (size_t)FILTER_LINE_LIMIT) length = FILTER_LINE_LIMIT;
  memcpy(columns.text, line, length);
  columns.text[length] = '\0';
  columns.count = 0;
  size_t position = 0;
  // A line made only of separators is used up here and yields no columns.
  if (blockSeparators)
    while (position < length && isSeparatorChar(columns.text[position])) position++;
  // With "," as separator, "a,,b" starts columns at 0, 2 and 3 ("a", "", "b"); with
  // blockSeparators the second comma is blanked too and the starts are 0 and 3. For "a," the
  // position reaches the length after the comma, so no empty column follows.
  while (position < length && columns.count < FILTER_COLUMN_LIMIT) {
    columns.starts[columns.count++] = (int32_t)position;
    while (position < length && !isSeparatorChar(columns.text[position])) position++;
    if (position >= length) break;
    columns.text[position++] = '\0';
    if (blockSeparators)
      while (position < length && isSeparatorChar(columns.text[position])) columns.text[position++] = '\0';
  }
}

// ---- width texts -------------------------------------------------------------------------

namespace {

const int32_t WIDTH_TEXT_WRONG = -1;      // not of the form [-][width][.precision]
const int32_t WIDTH_TEXT_TOO_LONG = -2;   // the result would not fit

// Appends the value formatted as printf's "%" + widthText + "s" would (a "-"
// aligns left, the width pads with blanks, the precision cuts) to out, which
// holds used characters of room. The characters written, or WIDTH_SPEC_....
int32_t appendWithWidth(const char* widthText, const char* value, char* out, int32_t used, int32_t room) {
  bool left = false;
  for (; *widthText == '-'; widthText++) left = true;
  long long width = 0, precision = -1;
  // The value stops growing once it exceeds INT32_MAX, so a long run of digits cannot overflow; a
  // width that large then fails the room test.
  for (; isdigit((unsigned char)*widthText); widthText++)
    if (width <= INT32_MAX) width = width * 10 + (*widthText - '0');
  if (*widthText == '.') {
    // A "." without digits means precision 0, which cuts the value to nothing.
    precision = 0;
    for (widthText++; isdigit((unsigned char)*widthText); widthText++)
      if (precision <= INT32_MAX) precision = precision * 10 + (*widthText - '0');
  }
  if (*widthText) return WIDTH_TEXT_WRONG;
  long long valueLength = (long long)strlen(value);
  // For "-5.2" and "abc" the length becomes 2, the total 5 and the padding 3, giving "ab" and
  // three blanks.
  if (precision >= 0 && precision < valueLength) valueLength = precision;
  long long total = width > valueLength ? width : valueLength;
  // Tested before the first byte is written, so a refusal leaves out untouched. No terminator is
  // written on success; the caller adds it.
  if (used + total > room) return WIDTH_TEXT_TOO_LONG;
  int32_t padding = (int32_t)(total - valueLength);
  char* at = out + used;
  if (!left) {
    memset(at, ' ', (size_t)padding);
    at += padding;
  }
  memcpy(at, value, (size_t)valueLength);
  at += valueLength;
  if (left) memset(at, ' ', (size_t)padding);
  return (int32_t)total;
}

// A sum that stays at the ends of the 64-bit range instead of wrapping.
long long addSaturated(long long sum, long long value) {
  long long result;
  // A sum overflows only when both operands have the same sign, so the sign of value tells which
  // end was passed.
  if (__builtin_add_overflow(sum, value, &result)) return value > 0 ? LLONG_MAX : LLONG_MIN;
  return result;
}

long long readNumber(const char* text) {
  // Reading stops at the first character that is no digit, so "12abc" counts as 12; strtoll itself
  // stays at the ends of the range.
  long long value = strtoll(text, nullptr, 10);
  return value;
}

}  // namespace

// ---- expressions -------------------------------------------------------------------------

int32_t evalFormatExpression(const char* start, const char* end, const FilterColumns& columns, int32_t lineNumber,
                             int32_t outputCounter) {
  // The mode decides what a column means: before any number its text is appended, after one it is
  // added. With "7" in column 1, "col1+col1" gives "77", but "0+col1+1" gives 8.
  enum Mode { NOTHING, NUMBER, STRING } mode = NOTHING;
  static char text[FORMAT_RESULT_SIZE];   // the collected text
  int32_t textLength = 0;
  char widthText[FILTER_WIDTH_TEXT_LIMIT + 1] = "";
  bool widthRead = false, quoted = false;
  long long sum = 0;
  char operation = 0;
  const char* cursor = start;
  text[0] = '\0';
  formatExpressionResult[0] = '\0';
  while (cursor < end && *cursor) {
    // A width text is accepted once and only before the first term; later digits are numbers.
    if (mode == NOTHING && !widthRead) {
      const char* run = cursor;
      if (*run == '-') run++;
      while (run < end && (isdigit((unsigned char)*run) || *run == '.' || *run == 'q')) run++;
      // A sign after the run makes it a term: in "5+3" the 5 is a number, while "5:3" has width 5
      // and gives four blanks and "3".
      bool termFollows = run < end && (*run == '+' || *run == '-');
      if (run > cursor && !termFollows) {
        int32_t length = (int32_t)(run - cursor);
        if (length > FILTER_WIDTH_TEXT_LIMIT)
          return reportError("format overflow: %.*s", (int)length, cursor) + EXPRESSION_WIDTH_TOO_LONG;
        memcpy(widthText, cursor, (size_t)length);
        widthText[length] = '\0';
        widthRead = true;
        // The "q" is removed because appendWithWidth accepts only signs, digits and one "."; a "q"
        // elsewhere in the run is refused there.
        if (widthText[length - 1] == 'q') {
          widthText[length - 1] = '\0';
          quoted = true;
        }
        cursor = run;
        // The colon is optional, so "10line" also reads as width 10 and the term "line".
        if (cursor < end && *cursor == ':') cursor++;
        continue;
      }
    }
    if (isalnum((unsigned char)*cursor)) {
      const char* word = cursor;
      while (cursor < end && isalnum((unsigned char)*cursor)) cursor++;
      int32_t wordLength = (int32_t)(cursor - word);
      // Keeps the word and its terminator inside name. There is no message here; placeholderValue
      // reports the code.
      if (wordLength > FILTER_WIDTH_TEXT_LIMIT) return EXPRESSION_WORD_TOO_LONG;
      char name[FILTER_WIDTH_TEXT_LIMIT + 1];
      memcpy(name, word, (size_t)wordLength);
      name[wordLength] = '\0';
      bool isNumber = false;
      long long value = 0;
      if (startsWith(name, "col")) {
        long long number = atoll(name + 3);
        // The range is tested on the 64-bit number before it is narrowed. A column that does not
        // exist contributes nothing and leaves the mode as it was.
        const char* column = number >= 1 && number <= columns.count ? columns.get((int32_t)number) : nullptr;
        if (column && mode == NUMBER) {
          // Only the first character is tested, so an empty column or one beginning with "-" is
          // refused, while "12abc" passes as 12.
          if (!isdigit((unsigned char)column[0]))
            return reportError("not a number: %s", column) + EXPRESSION_NOT_A_NUMBER;
          value = readNumber(column);
          isNumber = true;
        } else if (column) {
          // The ">=" keeps a byte for the terminator, which is copied along with the column, so
          // text stays terminated after each append.
          int32_t columnLength = (int32_t)strlen(column);
          if (textLength + columnLength >= FORMAT_RESULT_SIZE)
            return reportError("string buffer overflow") + EXPRESSION_TEXT_OVERFLOW;
          memcpy(text + textLength, column, (size_t)columnLength + 1);
          textLength += columnLength;
          mode = STRING;
        }
      } else if (!strcmp(name, "line")) {
        value = lineNumber;
        isNumber = true;
      } else if (!strcmp(name, "count")) {
        value = outputCounter;
        isNumber = true;
      } else if (isdigit((unsigned char)name[0])) {
        value = readNumber(name);
        isNumber = true;
      } else {
        // An unknown word would contribute nothing; a misspelt "line" must not pass unnoticed.
        return reportError("unexpected: %.*s", (int)(end - word), word) + EXPRESSION_UNEXPECTED;
      }
      if (isNumber) {
        mode = NUMBER;
        // The sum starts at 0 and the operation at none, so the first number is added: "10-3" goes
        // 0, 10, 7. LLONG_MIN is handled apart because its negation does not fit.
        sum = operation == '-' ? (value == LLONG_MIN ? LLONG_MAX : addSaturated(sum, -value))
                               : addSaturated(sum, value);
      }
      continue;
    }
    // The last of several signs counts, so "5--3" gives 2. Columns joined as text ignore the sign.
    if (*cursor == '+' || *cursor == '-') {
      operation = *cursor++;
      continue;
    }
    return reportError("unexpected: %.*s", (int)(end - cursor), cursor) + EXPRESSION_UNEXPECTED;
  }
  // The sum takes the place of any text collected so far.
  if (mode == NUMBER) textLength = snprintf(text, sizeof(text), "%lld", sum);
  if (!widthText[0]) {
    memcpy(formatExpressionResult, text, (size_t)textLength + 1);
    return RESULT_DONE;
  }
  // The quotes count against the room as well; the result is cut at its buffer.
  int32_t used = 0;
  if (quoted) formatExpressionResult[used++] = '"';
  // The room is an end position in the buffer, not a length. With quotes it is 4094: the opening
  // quote and value fill at most indexes 0 to 4093, the closing quote goes to 4094 and the
  // terminator to 4095.
  int32_t room = FORMAT_RESULT_SIZE - 1 - (quoted ? 1 : 0);
  int32_t written = appendWithWidth(widthText, text, formatExpressionResult, used, room);
  // Reached by a run such as "1.2.3", which the scan above accepts as a width text but which has a
  // second ".".
  if (written == WIDTH_TEXT_WRONG) return reportError("unexpected: %s", widthText) + EXPRESSION_UNEXPECTED;
  if (written == WIDTH_TEXT_TOO_LONG) return reportError("format overflow: %s", widthText) + EXPRESSION_WIDTH_TOO_LONG;
  used += written;
  if (quoted) formatExpressionResult[used++] = '"';
  formatExpressionResult[used] = '\0';
  return RESULT_DONE;
}

// ---- rebuilding the line -----------------------------------------------------------------

namespace {

// The line under construction.
struct FormatOutput {
  // Not terminated while it grows; used alone marks the end.
  char text[FILTER_LINE_SIZE];
  int32_t used;
  const char* format;   // for messages

  bool append(const char* bytes, int32_t length) {
    // All or nothing: bytes that do not fit are not copied in part, and used stays unchanged.
    if (used + length > FILTER_LINE_LIMIT) return false;
    memcpy(text + used, bytes, (size_t)length);
    used += length;
    return true;
  }
  bool append(char character) { return append(&character, 1); }
  int32_t refuseLength() {
    return reportError("-form result longer than %d characters: %s\n", (int)FILTER_LINE_LIMIT, format) +
           RESULT_REPORTED;
  }
};

// A prefix test only: whatever follows the keyword is left to placeholderValue.
bool beginsKeyword(const char* text) {
  return startsWith(text, "col") || startsWith(text, "line") || startsWith(text, "count") || *text == '(';
}

bool isSpecChar(char c) { return isdigit((unsigned char)c) || c == '-' || c == '.' || c == 'q'; }

// The value of the placeholder whose keyword starts at keyword; after
// receives where the format goes on. outInsert is false for a column that
// does not exist (nothing at all is inserted then). RESULT_DONE or
// RESULT_REPORTED.
int32_t placeholderValue(const char* placeholder, const char* keyword, const FilterColumns& columns,
                         int32_t lineNumber, int32_t outputCounter, const char** outValue, const char** outAfter,
                         bool* outInsert) {
  // Static because outValue points into it after the return; the caller must copy the value before
  // the next placeholder.
  static char number[NUM_TEXT_SIZE];
  *outInsert = true;
  // Must come before the plain "col" test, which would match this form as well.
  if (startsWith(keyword, "col(start:")) {
    const char* text = keyword + strlen("col(start:");
    // Without a ")" the whole rest of the format is the text sought, and nothing of the format
    // remains after it.
    const char* close = strchr(text, ')');
    long textLength = close ? (long)(close - text) : (long)strlen(text);
    *outAfter = close ? close + 1 : text + textLength;
    *outValue = "";
    // The first matching column wins. Without a match the value is empty but still inserted, so
    // its width and quotes appear, unlike those of a missing numbered column.
    for (int32_t i = 1; i <= columns.count; i++)
      if (compareN(columns.get(i), text, textLength, filterCaseSensitive()) == 0) {
        *outValue = columns.get(i);
        break;
      }
  } else if (startsWith(keyword, "col")) {
    const char* digits = keyword + 3;
    const char* after = digits;
    while (isdigit((unsigned char)*after)) after++;
    // Nine digits always fit an int32_t; a longer number becomes 0, which get refuses. All digits
    // belong to the number, so "col12" is column 12, not column 1 followed by "2".
    long long column = after - digits > 9 ? 0 : atoll(digits);
    *outAfter = after;
    *outValue = columns.get((int32_t)column);
    if (!*outValue) *outInsert = false;
  } else if (startsWith(keyword, "line") || startsWith(keyword, "count")) {
    bool line = keyword[0] == 'l';
    snprintf(number, sizeof(number), "%u", (unsigned)(line ? lineNumber : outputCounter));
    *outValue = number;
    *outAfter = keyword + (line ? 4 : 5);
  } else {
    // The first ")" ends the expression, so parentheses cannot nest.
    const char* close = strchr(keyword + 1, ')');
    if (!close) return reportError("missing ')' on expression: %s", placeholder) + RESULT_REPORTED;
    int32_t code = evalFormatExpression(keyword + 1, close, columns, lineNumber, outputCounter);
    // Each evaluator code ends up as RESULT_REPORTED; the code itself survives only in the
    // message.
    if (code != RESULT_DONE)
      return reportError("cannot evaluate: %.*s (rc=%d)", (int)(close - keyword - 1), keyword + 1, (int)code) +
             RESULT_REPORTED;
    *outValue = formatExpressionResult;
    *outAfter = close + 1;
  }
  return RESULT_DONE;
}

// A backslash escape of the format at cursor, with slash patterns on: the
// byte it stands for and how many format characters it takes (0: no escape).
// RESULT_REPORTED for a "\x" without a byte value.
int32_t readFormatEscape(const char* cursor, char* outByte, int32_t* outTaken) {
  *outTaken = 0;
  char byte = 0;
  // A backslash at the end of the format meets the NUL here and takes the default, so it is no
  // escape.
  switch (cursor[1]) {
    case '\\': byte = '\\'; break;
    case 't': byte = '\t'; break;
    case 'q': byte = '"'; break;
    case 'n': byte = '\n'; break;
    case 'r': byte = '\r'; break;
    case 'x': {
      // Both digits must be present before they are parsed, so a "\x4" at the end of the format is
      // not read past its terminator.
      int value = cursor[2] && cursor[3] ? parseHexByte(cursor + 2) : -1;
      // Zero is refused along with bad digits, since a NUL byte would end the rebuilt line early.
      // "\x41" gives "A" and takes four characters.
      if (value < 1) return reportError("wrong syntax or not supported: %s\n", cursor) + RESULT_REPORTED;
      *outByte = (char)value;
      *outTaken = 4;
      return RESULT_DONE;
    }
    default:
      return RESULT_DONE;
  }
  *outByte = byte;
  *outTaken = 2;
  return RESULT_DONE;
}

}  // namespace

int32_t formatColumns(const char* format, bool blockSeparators, int32_t lineNumber, int32_t outputCounter) {
  static FilterColumns columns;
  static FormatOutput out;
  // The columns are a copy, so they stay valid until the line is overwritten at the end.
  splitFilterColumns(filterLine.text, blockSeparators, columns);
  out.used = 0;
  out.format = format;
  const char marker = generalSwitches.runMarkerChar;
  const char* cursor = format;
  while (*cursor) {
    if (*cursor == marker) {
      // Passes over the width text: in "$-10qcol2" keyword stops at "col2" with "-10q" before it.
      const char* keyword = cursor + 1;
      while (*keyword && !beginsKeyword(keyword) && isSpecChar(*keyword)) keyword++;
      // Only the marker is copied; the characters scanned after it are read again as ordinary
      // format text, where another marker may start a placeholder.
      if (!*keyword || !beginsKeyword(keyword)) {
        if (!out.append(*cursor++)) return out.refuseLength();
        continue;
      }
      int32_t widthLength = (int32_t)(keyword - cursor - 1);
      if (widthLength > FILTER_WIDTH_TEXT_LIMIT)
        return reportError("wrong width in format: %.*s\n", (int)(keyword - cursor), cursor) + RESULT_REPORTED;
      char widthText[FILTER_WIDTH_TEXT_LIMIT + 1];
      memcpy(widthText, cursor + 1, (size_t)widthLength);
      widthText[widthLength] = '\0';
      bool quoted = widthLength > 0 && widthText[widthLength - 1] == 'q';
      // The quotes lie outside the width: "-10q" with the value "ab" gives a quote, "ab", eight
      // blanks and a quote.
      if (quoted) widthText[widthLength - 1] = '\0';
      const char* value = nullptr;
      const char* after = nullptr;
      bool insert = true;
      if (placeholderValue(cursor, keyword, columns, lineNumber, outputCounter, &value, &after, &insert))
        return RESULT_REPORTED;
      // For a column that does not exist, neither padding nor quotes are written, and its width
      // text is not checked.
      if (insert) {
        if (quoted && !out.append('"')) return out.refuseLength();
        // Copies the value at once, before another placeholder can overwrite the static buffer it
        // may point into.
        int32_t written = appendWithWidth(widthText, value, out.text, out.used, FILTER_LINE_LIMIT);
        if (written == WIDTH_TEXT_WRONG)
          return reportError("wrong width in format: %.*s\n", (int)(keyword - cursor), cursor) + RESULT_REPORTED;
        if (written == WIDTH_TEXT_TOO_LONG) return out.refuseLength();
        out.used += written;
        if (quoted && !out.append('"')) return out.refuseLength();
      }
      // Goes on behind the placeholder in the format, so markers and backslashes inside an
      // inserted value are not interpreted.
      cursor = after;
      continue;
    }
    if (*cursor == '\\' && globalOptions.slashPatterns) {
      char byte = 0;
      int32_t taken = 0;
      if (readFormatEscape(cursor, &byte, &taken)) return RESULT_REPORTED;
      // With nothing taken, the backslash falls through and is copied as an ordinary character;
      // the one after it is handled on the next round.
      if (taken) {
        if (!out.append(byte)) return out.refuseLength();
        cursor += taken;
        continue;
      }
    }
    if (!out.append(*cursor++)) return out.refuseLength();
  }
  // At most FILTER_LINE_LIMIT characters arrive here, so the terminator fits too. The attribute
  // line is not adapted; fitFilterAttributes brings it to the new length.
  memcpy(filterLine.text, out.text, (size_t)out.used);
  filterLine.text[out.used] = '\0';
  return RESULT_DONE;
}
