// The line filter's column formats: splitting at separators, placeholders
// with widths and quotes, expressions, escapes, and the bounds of the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/tool/filter_harness.h"
#include "lib/tool/filterformat.h"

namespace {

// One row holds the state put into the shared line before the call and what must be found
// afterwards. messages lists "kind:text" entries joined by "|", and an empty string demands that
// nothing was reported.
struct FormatCase {
  const char* separators;
  bool block;
  const char* format;
  const char* line;
  const char* output;   // null: refused
  std::string messages;
};

// The line number and the counter differ, so that "$line:$count" giving "7:3" also proves the two
// are not swapped.
const int32_t LINE_NUMBER = 7;
const int32_t COUNTER = 3;

// Without block each separator ends a column, so "a;b;;c" has an empty third one; with block a run
// counts as one separator and leading ones are skipped. Padding comes before quoting: "$5qcol1" on
// "ab" gives three blanks and ab inside the quotes. A missing column yields nothing, not even
// quotes. In an expression a "+" between columns joins text, so 3 and 4 give "34", while a leading
// number makes it a sum: 0+3+4 is 7. A "$" that starts no known placeholder stays as it is.
const FormatCase formatCases[] = {
    {";", false, "$col1|$col2|$col3|$col4", "a;b;;c", "a|b||c", ""},
    {";", true, "$col1|$col2|$col3|$col4", "a;b;;c", "a|b|c|", ""},
    {";", true, "$col1|$col2", ";;a;b;", "a|b", ""},
    {";", false, "[$col1][$col2]", "a;", "[a][]", ""},
    {"", false, "<$col1>", "a;b", "<a;b>", ""},
    {";", false, "<$col1>", "", "<>", ""},
    {";", false, "$col2 $col5", "x;y;z", "y ", ""},
    {"", false, "$-5col1|", "ab", "ab   |", ""},
    {"", false, "$5qcol1", "ab", "\"   ab\"", ""},
    {"", false, "$.1col1", "abc", "a", ""},
    {"", false, "$qcol1", "ab", "\"ab\"", ""},
    {";", false, "$qcol9", "ab", "", ""},
    {";", false, "$col(start:id=)", "x=1;ID=7;id=8", "ID=7", ""},
    {";", false, "$col(start:zz)!", "x=1;y", "!", ""},
    {";", false, "$col(start:y", "x=1;y2", "y2", ""},
    {"", false, "$line:$count", "", "7:3", ""},
    {"", false, "$(line+10)", "", "17", ""},
    {"", false, "$(5:count)", "", "    3", ""},
    {";", false, "$(col2+col3)", "x;3;4", "34", ""},
    {";", false, "$(0+col2+col3)", "x;3;4", "7", ""},
    {";", false, "$(line-col2)", "x;3", "4", ""},
    {";", false, "$(4q:col1)", "ab", "\"  ab\"", ""},
    {";", false, "$(q:col1)", "ab", "ab", ""},
    {";", false, "$(col1+col9)", "ab", "ab", ""},
    {"", false, "$HOME and $5", "", "$HOME and $5", ""},
    {"", false, "$$col1", "a", "$a", ""},
    {"", false, "a\\tb", "", "a\\tb", ""},
    {"", false, "$(line", "", nullptr, "1:missing ')' on expression: $(line"},
    {"", false, "$(line*2)", "", nullptr, "1:unexpected: *2|1:cannot evaluate: line*2 (rc=6)"},
    {"", false, "$(line + 1)", "", nullptr, "1:unexpected:  + 1|1:cannot evaluate: line + 1 (rc=6)"},
    {"", false, "$(lin+1)", "", nullptr, "1:unexpected: lin+1|1:cannot evaluate: lin+1 (rc=6)"},
    {";", false, "$(0+col1)", "abc", nullptr, "1:not a number: abc|1:cannot evaluate: 0+col1 (rc=12)"},
    {"", false, "$99999col1", "a", nullptr, "1:-form result longer than 4095 characters: $99999col1\n"},
    {"", false, "$5-5col1", "a", nullptr, "1:wrong width in format: $5-5\n"},
};

// formatColumns gets neither the line nor the separators as arguments. It reads both from the
// shared filterLine and leaves its result there, so both must be set before the call.
std::string formatLine(const FormatCase& c, int32_t* outResult) {
  copyString(filterLine.separators, c.separators, sizeof(filterLine.separators));
  loadFilterLine(c.line);
  *outResult = formatColumns(c.format, c.block, LINE_NUMBER, COUNTER);
  // The return type turns the shared text into a string of its own, so a later call that changes
  // filterLine does not alter a result already taken.
  return filterLine.text;
}

}  // namespace

TEST(FilterFormat, PlaceholdersWidthsAndExpressions) {
  for (const FormatCase& c : formatCases) {
    // Harness and capture live for one row only, so that the messages compared at the end of the
    // loop body belong to this format alone.
    FilterHarness harness;
    MessageCapture messages;
    int32_t result = 0;
    std::string out = formatLine(c, &result);
    if (c.output) {
      EXPECT_EQ(result, RESULT_DONE) << c.format;
      EXPECT_EQ(out, c.output) << c.format;
    } else {
      EXPECT_EQ(result, RESULT_REPORTED) << c.format;
      // A refused format must leave the line as it was loaded, even where the error comes late in
      // the format, so the input is the expected text here.
      EXPECT_EQ(out, c.line) << c.format;
    }
    // This also runs for accepted rows, where a stray message is a failure although the text is
    // right.
    EXPECT_EQ(messages.take(), received(c.messages)) << c.format;
  }
}

TEST(FilterFormat, SlashPatternEscapes) {
  FilterHarness harness;
  globalOptions.slashPatterns = 1;
  MessageCapture messages;
  const FormatCase escapes = {"", false, "a\\tb\\q\\\\\\x41\\n\\r\\y", "", "", ""};
  int32_t result = 0;
  EXPECT_EQ(formatLine(escapes, &result), "a\tb\"\\A\n\r\\y");
  EXPECT_EQ(result, RESULT_DONE);
  // A zero byte would end the text, as the line is a terminated string, so \x00 is refused instead
  // of cutting the result short.
  const FormatCase zero = {"", false, "x\\x00", "keep", nullptr, ""};
  EXPECT_EQ(formatLine(zero, &result), "keep");
  EXPECT_EQ(result, RESULT_REPORTED);
  EXPECT_EQ(messages.take(), received("1:wrong syntax or not supported: \\x00\n"));
}

TEST(FilterFormat, TheAlternativePlaceholder) {
  FilterHarness harness;
  // The marker character is replaced, not added to: with '#' in force "$col1" is ordinary text and
  // comes out unchanged.
  generalSwitches.runMarkerChar = '#';
  const FormatCase c = {";", false, "#col2 $col1", "a;b", "", ""};
  int32_t result = 0;
  EXPECT_EQ(formatLine(c, &result), "b $col1");
}

TEST(FilterFormat, AWidthTextOfMoreThanItsLimitIsAWrongWidth) {
  FilterHarness harness;
  MessageCapture messages;
  // The limit applies to the number of digits, so one digit more than it allows is refused
  // whatever the value would be. The message quotes the marker and the digits, but not the "col1"
  // behind them.
  std::string placeholder = "$" + std::string(FILTER_WIDTH_TEXT_LIMIT + 1, '1');
  std::string format = "ab" + placeholder + "col1 cd";
  // The case only borrows the pointer from format.c_str(), so format must stay alive and unchanged
  // until the call is over.
  const FormatCase c = {"", false, format.c_str(), "x", "", ""};
  int32_t result = 0;
  EXPECT_EQ(formatLine(c, &result), "x");
  EXPECT_EQ(result, RESULT_REPORTED);
  EXPECT_EQ(messages.take(), received("1:wrong width in format: " + placeholder + "\n"));
  // Exactly as many digits as the limit allows, all zeros but the last, make a width of 1. One
  // character of "x" then follows "ab".
  std::string fits = "ab$" + std::string(FILTER_WIDTH_TEXT_LIMIT - 1, '0') + "1col1";
  const FormatCase d = {"", false, fits.c_str(), "x", "", ""};
  EXPECT_EQ(formatLine(d, &result), "abx");
}

TEST(FilterFormat, TheResultIsBoundedByTheLine) {
  FilterHarness harness;
  MessageCapture messages;
  std::string line(2000, 'a');
  // Two copies of the 2000 characters would fit into 4095, the third makes 6000. The refusal must
  // restore the whole line instead of keeping the part that fitted.
  const FormatCase twice = {"", false, "$col1$col1$col1", line.c_str(), nullptr, ""};
  int32_t result = 0;
  EXPECT_EQ(formatLine(twice, &result), line);
  EXPECT_EQ(result, RESULT_REPORTED);
  // take() also empties the capture, which the exact comparison at the end of this test depends
  // on.
  EXPECT_NE(messages.take().find("-form result longer than"), std::string::npos);
  // 4095 is the largest width that still fills the line completely. A width of 5000 is stopped
  // earlier, by the expression itself, hence the different message with its own code.
  const FormatCase wide = {"", false, "$(4095:col1)", "a", "", ""};
  EXPECT_EQ(formatLine(wide, &result).size(), 4095u);
  EXPECT_EQ(result, RESULT_DONE);
  const FormatCase wider = {"", false, "$(5000:col1)", "a", nullptr, ""};
  EXPECT_EQ(formatLine(wider, &result), "a");
  EXPECT_EQ(result, RESULT_REPORTED);
  EXPECT_EQ(messages.take(), received("1:format overflow: 5000|1:cannot evaluate: 5000:col1 (rc=11)"));
}

TEST(FilterFormat, ColumnsAndSeparators) {
  FilterHarness harness;
  copyString(filterLine.separators, ";,", sizeof(filterLine.separators));
  EXPECT_TRUE(isSeparatorChar(';'));
  EXPECT_TRUE(isSeparatorChar(','));
  EXPECT_FALSE(isSeparatorChar('a'));
  // The terminator of the separator string must not count as a member. A plain strchr lookup would
  // find it and report the end of each line as a separator.
  EXPECT_FALSE(isSeparatorChar('\0'));
  static FilterColumns columns;
  splitFilterColumns("a;b,,c", false, columns);
  // Either character of the set separates, and the two adjacent commas enclose an empty column:
  // "a", "b", "", "c".
  ASSERT_EQ(columns.count, 4);
  EXPECT_STREQ(columns.get(1), "a");
  EXPECT_STREQ(columns.get(3), "");
  EXPECT_STREQ(columns.get(4), "c");
  // Null means that there is no such column, which callers can tell from the empty string of
  // column 3. Numbering starts at 1, so 0 is outside too.
  EXPECT_EQ(columns.get(5), nullptr);
  EXPECT_EQ(columns.get(0), nullptr);
}

TEST(FilterFormat, ExpressionCodes) {
  FilterHarness harness;
  MessageCapture messages;
  static FilterColumns columns;
  splitFilterColumns("12", false, columns);
  std::string word(FILTER_WIDTH_TEXT_LIMIT + 1, 'w');
  // The evaluator takes a begin and an end pointer and returns a code. Called directly like this,
  // each limit can be told apart by its own code.
  EXPECT_EQ(evalFormatExpression(word.data(), word.data() + word.size(), columns, 1, 1), EXPRESSION_WORD_TOO_LONG);
  std::string widthText(FILTER_WIDTH_TEXT_LIMIT + 1, '1');
  EXPECT_EQ(evalFormatExpression(widthText.data(), widthText.data() + widthText.size(), columns, 1, 1), EXPRESSION_WIDTH_TOO_LONG);
  // No number leads the expression, so the two columns are joined as text: "12" and "12" give
  // "1212", not 24.
  std::string sum = "col1+col1";
  EXPECT_EQ(evalFormatExpression(sum.data(), sum.data() + sum.size(), columns, 1, 1), RESULT_DONE);
  EXPECT_STREQ(formatExpressionResult, "1212");
  // Each operand is beyond the 64-bit range. The value must stop at 2^63 - 1 when the digits are
  // read and again when the sum is formed, instead of wrapping to a negative number.
  std::string huge = "0+99999999999999999999+99999999999999999999";
  EXPECT_EQ(evalFormatExpression(huge.data(), huge.data() + huge.size(), columns, 1, 1), RESULT_DONE);
  EXPECT_STREQ(formatExpressionResult, "9223372036854775807");
  // The end pointer bounds the expression.
  std::string part = "line+5)junk";
  // The six characters cover "line+5" and leave out ")junk". The line number passed is 1, so the
  // result is 6.
  EXPECT_EQ(evalFormatExpression(part.data(), part.data() + 6, columns, 1, 1), RESULT_DONE);
  EXPECT_STREQ(formatExpressionResult, "6");
}
