// Command parameter texts: option variants, slash patterns, script tokens and
// positional parameters.
#include <gtest/gtest.h>

#include <string>

#include "lib/basic.h"
#include "lib/coi/libfixtures.h"
#include "lib/genopts.h"
#include "lib/paramtext.h"
#include "lib/result.h"

namespace {

// Puts the switches these functions change back at scope end.
struct ParameterState {
  // Sets the switches at the start as well, so a test does not depend on what ran before it.
  ParameterState() { restore(); }
  ~ParameterState() { restore(); }
  // Writes fixed values instead of saved ones: whatever stood in the switches before the test is
  // not brought back.
  static void restore() {
    globalOptions.slashPatterns = 0;
    exclusionChar = '!';
    generalSwitches.runMarkerChar = '$';
    placeholderPrefix[0] = '\0';
  }
};

// A match also sets switches. An "s" before or after the name turns slash patterns on, as in
// "-sfilt" and "-filts"; a "u" before it changes the exclusion character to ':' and the run marker
// to '#'. Longer arguments may match too, as "-filter" does for "-filt", but leave the switches
// alone.
TEST(ParameterTexts, OptionVariants) {
  struct Case {
    const char* argument;
    const char* option;
    bool match;
    uint8_t slashPatterns;
    char exclusion;
  } cases[] = {
      {"-filts", "-filt", true, 1, '!'},  {"-filt", "-filt", true, 0, '!'},  {"-sfilt", "-filt", true, 1, '!'},
      {"-ufilt", "-filt", true, 0, ':'},  {"-fil", "-filt", false, 0, '!'},  {"-x", "-filt", false, 0, '!'},
      {"-filt", "filt", false, 0, '!'},   {"-filter", "-filt", true, 0, '!'},
  };
  for (const Case& c : cases) {
    // Made anew for each case, because the switches set by one match would otherwise still stand
    // in the next.
    ParameterState state;
    EXPECT_EQ(matchOptionVariant(c.argument, c.option), c.match) << c.argument;
    EXPECT_EQ(globalOptions.slashPatterns, c.slashPatterns) << c.argument;
    EXPECT_EQ(exclusionChar, c.exclusion) << c.argument;
    if (c.exclusion == ':') {
      EXPECT_EQ(generalSwitches.runMarkerChar, '#');
    }
  }
  // The dash and 90 letters make 91 characters, which is refused even though argument and option
  // are equal. With one letter less, 90 characters, they match.
  std::string longName = "-" + std::string(90, 'a');
  EXPECT_FALSE(matchOptionVariant(longName.c_str(), longName.c_str()));
  longName.pop_back();
  EXPECT_TRUE(matchOptionVariant(longName.c_str(), longName.c_str()));
}

// A doubled backslash becomes one and its result is not decoded again, so "\\x41" with two
// backslashes gives the four characters \x41 and not "A". At level 1 an unknown pattern such as \y
// and a backslash at the end stay as they are.
TEST(ParameterTexts, SlashPatternsDecodeInPlace) {
  struct Case {
    std::string text, decoded;
  } cases[] = {{"\\x41", "A"},           {"a\\tb", "a\tb"},         {"\\q\\n\\r", "\"\n\r"},
               {"\\\\x41", "\\x41"},     {"\\x41\\x42c", "ABc"},    {"\\y stays", "\\y stays"},
               {"end\\", "end\\"},       {"\\x7e\\x5C", "~\\"}};
  for (const Case& c : cases) {
    ParameterState state;
    globalOptions.slashPatterns = 1;
    char buffer[64];
    copyString(buffer, c.text.c_str(), sizeof(buffer));
    // Passed by reference: it goes in as the length of the text and comes back as the decoded
    // length. For \x41\x42c it goes from 9 to 3.
    int32_t length = (int32_t)c.text.size();
    EXPECT_EQ(decodeSlashPatterns(buffer, length), RESULT_DONE) << c.text;
    EXPECT_EQ(std::string(buffer, (size_t)length), c.decoded) << c.text;
    // The terminator moves along with the shorter text, so the buffer can be read as a C string
    // again.
    EXPECT_EQ(buffer[length], '\0');
  }
}

TEST(ParameterTexts, BadSlashPatternsAreErrors) {
  ParameterState state;
  LibraryMessages messages;
  globalOptions.slashPatterns = 1;
  // The 'z' is no hex digit, so the four characters from the backslash on are quoted in the
  // message, once as found and once with the backslash doubled.
  char buffer[32] = "\\xz1";
  int32_t length = 4;
  EXPECT_EQ(decodeSlashPatterns(buffer, length), RESULT_REPORTED);
  EXPECT_EQ(messages.only(), "wrong hex slash pattern: \\xz1   (use \\\\xz1 instead?)");
  messages.clear();
  // Here the text ends after one hex digit. The message still gives the pattern four columns, so a
  // blank fills the place of the missing digit.
  copyString(buffer, "\\x4", sizeof(buffer));
  length = 3;
  EXPECT_EQ(decodeSlashPatterns(buffer, length), RESULT_REPORTED);
  EXPECT_EQ(messages.only(), "wrong hex slash pattern: \\x4    (use \\\\x4  instead?)");
  messages.clear();
  // Level 2 is the strict one: the unknown \y that level 1 leaves in the text is reported here.
  globalOptions.slashPatterns = 2;
  copyString(buffer, "a\\y", sizeof(buffer));
  length = 3;
  EXPECT_EQ(decodeSlashPatterns(buffer, length), RESULT_REPORTED);
  EXPECT_EQ(messages.only(), "undefined slash pattern: \\y   (use \\\\y instead)");
}

TEST(ParameterTexts, WithoutSlashPatternsTheBufferIsUnchanged) {
  // Its constructor sets slashPatterns to 0, the condition this test is about.
  ParameterState state;
  char buffer[] = "\\x41\\t";
  int32_t length = 6;
  EXPECT_EQ(decodeSlashPatterns(buffer, length), RESULT_DONE);
  EXPECT_STREQ(buffer, "\\x41\\t");
  EXPECT_EQ(length, 6);
}

TEST(ParameterTexts, ExcerptsArePaddedWithBlanksWithinTheDestination) {
  char out[8];
  padExcerpt(4, "ab", 2, out, sizeof(out));
  EXPECT_STREQ(out, "ab  ");
  padExcerpt(4, "abcdef", 6, out, sizeof(out));
  EXPECT_STREQ(out, "abcd");
  // The destination's size wins over the width: of the 20 columns asked for, 5 bytes leave room
  // for four characters and the terminator.
  padExcerpt(20, "abc", 3, out, 5);
  EXPECT_STREQ(out, "abc ");
}

TEST(ParameterTexts, ScriptTokens) {
  char line[] = "  \n#x \"a b\" c\\\"d\te";
  char* cursor = line;
  char last = '\0';
  bool sawLineEnd = false;
  // Skips the blanks and the line end, then also the '#' that follows it, and stops at 'x'. The
  // '#' is passed over only because a line end came before it.
  skipBlanksAtLineStart(cursor, last, sawLineEnd);
  EXPECT_TRUE(sawLineEnd);
  EXPECT_EQ(*cursor, 'x');
  char* start = cursor;
  findTokenEnd(cursor, last);
  EXPECT_EQ(std::string(start, cursor), "x");
  skipBlanksAtLineStart(cursor, last, sawLineEnd);
  start = cursor;
  findTokenEnd(cursor, last);
  // The quotes stay part of the token, and the blank between them does not end it.
  EXPECT_EQ(std::string(start, cursor), "\"a b\"");
  EXPECT_EQ(last, '"');
  skipBlanksAtLineStart(cursor, last, sawLineEnd);
  start = cursor;
  findTokenEnd(cursor, last);
  // A quote behind a backslash opens no quoted part, so the tab after 'd' ends the token.
  EXPECT_EQ(std::string(start, cursor), "c\\\"d");
  char noHash[] = " #y";
  cursor = noHash;
  // Both variables carry over from call to call, so they are reset; a line end seen earlier would
  // make the '#' skippable here.
  last = '\0';
  sawLineEnd = false;
  skipBlanksAtLineStart(cursor, last, sawLineEnd);
  EXPECT_EQ(*cursor, '#');
  EXPECT_FALSE(sawLineEnd);
}

// The last two arguments are the index of the first parameter and their number: with 1 and 2, $1
// is "one" and $2 is "two", and "cmd" is left out. Numbers past the end vanish, so "$9$1$9" gives
// "one". If nothing remains, as for "$3", the result is SUBSTITUTED_EMPTY and no token is added.
// Enclosing quotes are removed.
TEST(ParameterTexts, PositionalParametersAreSubstituted) {
  ParameterState state;
  char* arguments[] = {(char*)"cmd", (char*)"one", (char*)"two"};
  struct Case {
    const char* token;
    int32_t result;
    const char* added;   // null: nothing added
  } cases[] = {
      {"$1-%2", RESULT_DONE, "one-two"},  {"plain", SUBSTITUTED_NOTHING, nullptr},
      {"$3", SUBSTITUTED_EMPTY, nullptr}, {"\"a $1\"", RESULT_DONE, "a one"},
      {"x\\\"$2", RESULT_DONE, "x\"two"},   {"$9$1$9", RESULT_DONE, "one"},
  };
  for (const Case& c : cases) {
    // A new table for each case, so the counts below concern this token alone.
    StringTable tokens;
    char text[64];
    copyString(text, c.token, sizeof(text));
    char* cursor = text;
    EXPECT_EQ(substituteParameters(cursor, tokens, arguments, 1, 2), c.result) << c.token;
    if (c.added) {
      ASSERT_EQ(tokens.getCount(), 1) << c.token;
      EXPECT_STREQ(tokens.getEntry(0, __LINE__), c.added);
      // After a successful substitution the cursor stands behind the token, here at the end of the
      // text.
      EXPECT_EQ(*cursor, '\0');
    } else {
      EXPECT_EQ(tokens.getCount(), 0) << c.token;
    }
  }
}

TEST(ParameterTexts, APlaceholderPrefixReplacesTheDollarAndPercentForms) {
  ParameterState state;
  copyString(placeholderPrefix, "@@", PLACEHOLDER_PREFIX_SIZE);
  char* arguments[] = {(char*)"v"};
  StringTable tokens;
  char text[] = "@@1$1";
  char* cursor = text;
  EXPECT_EQ(substituteParameters(cursor, tokens, arguments, 0, 1), RESULT_DONE);
  // With a prefix set, "@@1" is replaced and "$1" is ordinary text.
  EXPECT_STREQ(tokens.getEntry(0, __LINE__), "v$1");
}

TEST(ParameterTexts, SubstitutionStopsAtTheTextLimitAndReportsOnce) {
  ParameterState state;
  LibraryMessages messages;
  std::string big(3000, 'b');
  char* arguments[] = {(char*)big.c_str()};
  StringTable tokens;
  char text[] = "$1$1 rest";
  char* cursor = text;
  // Two copies of the 3000 characters exceed the limit. The failure leaves no partial token in the
  // table and the cursor where it was.
  EXPECT_EQ(substituteParameters(cursor, tokens, arguments, 0, 1), RESULT_REPORTED);
  EXPECT_EQ(messages.count(), 1u);
  EXPECT_EQ(tokens.getCount(), 0);
  EXPECT_EQ(cursor, text);
  char open[] = "\"unclosed";
  cursor = open;
  // The earlier message is dropped so that the count covers the unclosed quote alone.
  messages.clear();
  EXPECT_EQ(substituteParameters(cursor, tokens, arguments, 0, 1), RESULT_REPORTED);
  EXPECT_EQ(messages.count(), 1u);
}

}  // namespace
