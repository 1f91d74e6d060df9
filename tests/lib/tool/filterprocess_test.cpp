// The line filter's processing: replacements with anchors and stars,
// "-within", the "-where" gate, colouring, separators, percent coding, case
// and code page, with the attribute letters they leave and the changes they
// count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/tool/filter_harness.h"

namespace {

// attributes runs parallel to output: one string per line with one letter per character, blank
// where nothing marked it. changes is the total over all input lines.
struct ProcessCase {
  const char* name;
  std::vector<std::string> arguments;
  Lines input;
  Lines output;
  Lines attributes;
  int32_t changes;
};

// In the attributes 'a' marks replaced text, 'i' a hit, 't' text inside a "-within" match, and
// colours use their first letter. "_*:_=_" on "key: value: x" takes "key:" and then " value:",
// each from the search position on, and leaves " x": two changes. Replacements count one by one, a
// format counts once per line, colouring does not count. A line already in upper case adds nothing
// to the count of "-toupper".
const ProcessCase processCases[] = {
    {"replace everywhere", {"-rep", "_a_b_"}, {"aaa"}, {"bbb"}, {"aaa"}, 3},
    {"replace at the line start", {"-lsrep", "_a_b_"}, {"aaa"}, {"baa"}, {"a  "}, 1},
    {"replace at the line end", {"-lerep", "_a_b_"}, {"aaa"}, {"aab"}, {"  a"}, 1},
    {"inserted text is not searched again", {"-rep", "/x/xx/"}, {"xyx"}, {"xxyxx"}, {"aa aa"}, 2},
    {"a leading star replaces from the search position", {"-rep", "_*:_=_"}, {"key: value: x"}, {"== x"},
     {"aa  "}, 2},
    {"a trailing star replaces to the line end", {"-rep", "_=*_!_"}, {"a=b=c"}, {"a!"}, {" a"}, 1},
    {"replace to nothing", {"-rep", "_b__"}, {"abcb"}, {"ac"}, {"  "}, 2},
    {"hits keep their marks around a replacement", {"-+x", "-rep", "_y_z_"}, {"xyx"}, {"xzx"}, {"iai"}, 1},
    {"escapes in the destination", {"-reps", "_a_\\t_"}, {"a"}, {"\t"}, {"a"}, 1},
    {"the gate lets lines without the pattern pass unchanged", {"-where", "foo", "-rep", "_a_b_"},
     {"foo a", "a"}, {"foo b", "a"}, {"iii a", " "}, 1},
    {"a second where resets the gate", {"-where", "foo", "-where", "bar", "-rep", "_x_y_"}, {"bar x", "foo x"},
     {"bar y", "foo x"}, {"iii a", "iii  "}, 1},
    {"where without marks", {"-where-noshow", "foo", "-rep", "_o_0_"}, {"foo"}, {"f00"}, {" aa"}, 2},
    {"where at the line start", {"-lswhere", "a", "-rep", "_x_y_"}, {"ax", "bax"}, {"ay", "bax"}, {"ia", "   "},
     1},
    {"where at the line end", {"-lewhere", "a", "-rep", "_x_y_"}, {"xa", "xab"}, {"ya", "xab"}, {"ai", "   "}, 1},
    {"where with stars only gates nothing", {"-where", "*", "-rep", "_a_b_"}, {"xax", ""}, {"xbx", ""},
     {"iai", ""}, 1},
    {"within the matches of a pattern", {"-within", "[*]", "-rep", "_,_;_"}, {"a,[b,c],d"}, {"a,[b;c],d"},
     {"  ttatt  "}, 1},
    {"within at the line start", {"-lswithin", "a*", "-rep", "_a_b_"}, {"aXa", "Xa"}, {"bXb", "Xa"}, {"ata", "  "}, 2},
    {"within every match", {"-within", "(*)", "-rep", "_x_y_"}, {"(x) x (xx)"}, {"(y) x (yy)"},
     {"tat   taat"}, 3},
    {"colour the matches", {"-high", "red", "b"}, {"abcb"}, {"abcb"}, {" r r"}, 0},
    {"colour at the line start", {"-lshigh", "green", "a"}, {"aba"}, {"aba"}, {"g  "}, 0},
    {"colour at the line end", {"-lehigh", "blue", "a"}, {"aba"}, {"aba"}, {"  b"}, 0},
    {"colour with stars only", {"-high", "red", "*"}, {"ab"}, {"ab"}, {"rr"}, 0},
    {"the gate holds colours back", {"-where", "zz", "-high", "red", "a"}, {"a"}, {"a"}, {" "}, 0},
    {"separators and a format", {"-sep", ";", "-form", "$col2-$col1"}, {"a;b"}, {"b-a"}, {"   "}, 1},
    {"tab separators with slash patterns", {"-seps", "\\t", "-form", "$col2"}, {"a\tb"}, {"b"}, {" "}, 1},
    {"without slash patterns a backslash and a t", {"-sep", "\\t", "-form", "$col2|$col3"}, {"xty\\z"},
     {"y|z"}, {"   "}, 1},
    {"hex separators", {"-seps", "\\x2C", "-form", "$col2"}, {"a,b"}, {"b"}, {" "}, 1},
    {"tabform", {"-tabform", "$col2"}, {"a\tb"}, {"b"}, {" "}, 1},
    {"block separators", {"-blocksep", " ", "-form", "$col2"}, {"  a   b"}, {"b"}, {" "}, 1},
    {"the gate holds formats back", {"-where", "zz", "-sep", ";", "-form", "$col2"}, {"a;b"}, {"a;b"},
     {"   "}, 0},
    {"percent encoding keeps a letter per character", {"-+b", "-encode-perc"}, {"a b"}, {"a%20b"}, {"    i"}, 1},
    {"percent decoding", {"-+b", "-decode-perc"}, {"a%20b", "b%zz"}, {"a b", "b%zz"}, {"  i", "i   "}, 1},
    {"other codings do nothing", {"-encode-other"}, {"a b"}, {"a b"}, {"   "}, 0},
    {"upper case", {"-toupper"}, {"abc", "ABC"}, {"ABC", "ABC"}, {"   ", "   "}, 1},
    {"lower case", {"-tolower"}, {"AbC"}, {"abc"}, {"   "}, 1},
    {"code page there and back", {"-ansitodos", "-dostoansi"}, {"a\xE4"}, {"a\xE4"}, {"  "}, 2},
    {"ignored parameter", {"-noop", "-rep", "-rep", "_a_b_"}, {"a"}, {"b"}, {"a"}, 1},
};

}  // namespace

TEST(FilterProcess, OptionsInArgumentOrder) {
  for (const ProcessCase& c : processCases) {
    FilterHarness harness;
    // The run applies the options to each line in the order of the arguments, so rows with several
    // options also test that one works on the result of the one before.
    FilterOutcome outcome = harness.run(c.arguments, c.input);
    EXPECT_EQ(outcome.result, RESULT_DONE) << c.name << ": " << outcome.messages;
    EXPECT_EQ(outcome.lines, c.output) << c.name;
    EXPECT_EQ(outcome.attributes, c.attributes) << c.name;
    // Each step that alters the line counts, even if the text ends up as it began: the code page
    // case converts there and back and expects 2.
    EXPECT_EQ(outcome.changes, c.changes) << c.name;
  }
}

TEST(FilterProcess, RefusedReplacements) {
  struct RefusalCase {
    std::string replacement;
    std::string messages;
  };
  // The first character of the string is its delimiter and has to occur three times, with nothing
  // behind the third. A source or destination of 191 characters is too large. A source made of
  // stars only is refused because nothing is left to search for once the stars are trimmed.
  const RefusalCase cases[] = {
      {"_a_", "1:illegal replacement string \"_a_\"\n"},
      {"", "1:illegal replacement string \"\"\n"},
      {"__b_", "1:source pattern is empty\n"},
      {"_" + std::string(191, 's') + "_b_", "1:source pattern too large \"" + std::string(191, 's') + "\"\n"},
      {"_a_" + std::string(191, 'd') + "_", "1:destination pattern too large \"" + std::string(191, 'd') + "\"\n"},
      {"_a_b_c", "1:wrong replacement string syntax \"_a_b_c\"\n|3:if \"_\" is the delimiter then \"c\" is unexpected.\n"},
      {"_*_x_", "1:wrong source pattern. try \\* or option -literal to replace *\n"},
      {"_**_x_", "1:wrong source pattern. try \\* or option -literal to replace *\n"},
  };
  for (const RefusalCase& c : cases) {
    FilterHarness harness;
    MessageCapture messages;
    loadFilterLine("abc");
    int32_t changes = 0;
    EXPECT_EQ(replaceInLine(c.replacement.c_str(), changes, false, false), RESULT_REPORTED) << c.replacement;
    EXPECT_EQ(messages.take(), received(c.messages)) << c.replacement;
    // The whole string is checked before the line is touched, so a refusal leaves both the text
    // and the count as they were.
    EXPECT_STREQ(filterLine.text, "abc");
    EXPECT_EQ(changes, 0);
  }
}

TEST(FilterProcess, ReplacementsStayInsideTheLine) {
  FilterHarness harness;
  MessageCapture messages;
  loadFilterLine(std::string(40, 'a').c_str());
  int32_t changes = 0;
  // Forty times 150 characters would make 6000, more than a line can hold, so the overflow happens
  // after a number of replacements have succeeded.
  std::string big = "_a_" + std::string(150, 'b') + "_";
  EXPECT_EQ(replaceInLine(big.c_str(), changes, false, false), RESULT_REPORTED);
  EXPECT_EQ(messages.take(),
            "1:buffer overflow during replace|3:input lines might be too long, or too many changes per line.\n"
            "|3:if input is stream text, you may try filter -wrap +filter ...\n");
  // The text must still be terminated within its buffer. It is not restored: unlike a refused
  // replacement string, an overflow leaves a positive count of changes already made.
  EXPECT_LT(strlen(filterLine.text), (size_t)FILTER_MARK_LIMIT);
  EXPECT_GT(changes, 0);
}

TEST(FilterProcess, MissingParametersAreReported) {
  struct MissingCase {
    std::vector<std::string> arguments;
    std::string messages;
  };
  // The option parser refuses some of these lists with other words, so processFilterLine is called
  // directly to reach its own checks. "-within" must be followed by a replacement; "-where" in
  // that place is as wrong as nothing at all. \x00 is illegal as a separator because it would end
  // the separator string.
  const MissingCase cases[] = {
      {{"-within", "[*]"}, "1:missing arguments after -within\n"},
      {{"-within", "[*]", "-where", "x"}, "1:missing -replace after -within\n"},
      {{"-rep"}, "1:-rep must be followed by a pattern\n"},
      {{"-noop"}, "1:-noop must be followed by a parameter (which is ignored)\n"},
      {{"-high", "red"}, "1:missing argument after -high\n"},
      {{"-where"}, "1:missing argument after -where\n"},
      {{"-sep"}, "1:-sep must be followed by separators, e.g. -sep ;\n"},
      {{"-form"}, "1:-form must be followed by $col1 etc., e.g. -form \"$col2 $col5\"\n"},
      {{"-seps", "\\x00", "-form", "$col1"}, "1:illegal value for \\xnn in -sep. use 01 to FF, e.g. \\x09\n"},
      {{"-seps", "\\xg1", "-form", "$col1"}, "1:illegal value for \\xnn in -sep. use 01 to FF, e.g. \\x09\n"},
  };
  for (const MissingCase& c : cases) {
    FilterHarness harness;
    MessageCapture messages;
    ArgumentList arguments(c.arguments);
    // The parse is what turns slash patterns on for "-seps". As no parse runs here, the flag is
    // set by hand; otherwise "\x00" would be four plain separator characters.
    if (c.arguments[0] == "-seps") globalOptions.slashPatterns = 1;
    // The line contains a match for "[*]", so the "-within" rows have a region to work on.
    loadFilterLine("a,[b]");
    int32_t changes = 0;
    EXPECT_EQ(processFilterLine(arguments.vector(), 0, arguments.count(), changes, 1, 1), RESULT_REPORTED)
        << c.arguments[0];
    EXPECT_EQ(messages.take(), received(c.messages)) << c.arguments[0];
  }
  FilterHarness harness;
  MessageCapture messages;
  // The hint is written with the marker character in force, so after this change it must say
  // "#col1" instead of "$col1".
  generalSwitches.runMarkerChar = '#';
  ArgumentList form({"-uform"});
  loadFilterLine("a");
  int32_t changes = 0;
  EXPECT_EQ(processFilterLine(form.vector(), 0, form.count(), changes, 1, 1), RESULT_REPORTED);
  EXPECT_EQ(messages.take(), received("1:-form must be followed by #col1 etc., e.g. -form \"#col2 #col5\"\n"));
}

TEST(FilterProcess, SeparatorsAreBoundedAndPerLine) {
  FilterHarness harness;
  MessageCapture messages;
  // One character over the limit. Repeating the same character does not help, as the length is
  // what counts.
  std::string many(FILTER_SEPARATOR_LIMIT + 1, ';');
  ArgumentList arguments({"-sep", many, "-form", "$col1"});
  loadFilterLine("a");
  int32_t changes = 0;
  EXPECT_EQ(processFilterLine(arguments.vector(), 0, arguments.count(), changes, 1, 1), RESULT_REPORTED);
  EXPECT_NE(messages.take().find("too many separator characters"), std::string::npos);

  // Setting separators alone is allowed; they wait in the shared line for a format that comes
  // later in the arguments.
  ArgumentList set({"-blocksep", ";"});
  loadFilterLine("a");
  ASSERT_EQ(processFilterLine(set.vector(), 0, set.count(), changes, 1, 1), RESULT_DONE);
  EXPECT_STREQ(filterLine.separators, ";");
  EXPECT_TRUE(filterLine.blockSeparators);
  ArgumentList none({"-toupper"});
  // No line is loaded in between, so it is processFilterLine itself that clears the separators at
  // its start. Those of one line therefore cannot act on the next when its arguments set none.
  ASSERT_EQ(processFilterLine(none.vector(), 0, none.count(), changes, 1, 1), RESULT_DONE);
  EXPECT_STREQ(filterLine.separators, "");
  EXPECT_FALSE(filterLine.blockSeparators);
}

TEST(FilterProcess, StarPatternsAreTrimmed) {
  struct TrimCase {
    const char* pattern;
    bool wildcards, slash;
    const char* trimmed;
    bool leading, trailing;
  };
  // One star is removed from each end, the leading one first, so "*" counts as leading only and
  // "**" as both. With slash patterns "a\*" ends in an escaped star and stays whole, while "a\\*"
  // is an escaped backslash followed by a real star. Without them the backslash is an ordinary
  // character. With wildcards off nothing is trimmed.
  const TrimCase cases[] = {
      {"*a*", true, false, "a", true, true},
      {"*", true, false, "", true, false},
      {"**", true, false, "", true, true},
      {"a\\*", true, true, "a\\*", false, false},
      {"a\\\\*", true, true, "a\\\\", false, true},
      {"a\\*", true, false, "a\\", false, true},
      {"*a*", false, false, "*a*", false, false},
      {"", true, false, "", false, false},
  };
  for (const TrimCase& c : cases) {
    FilterHarness harness;
    globalOptions.wildcards = c.wildcards;
    globalOptions.slashPatterns = c.slash;
    char buffer[16];
    // The length goes in and out: it comes in as the pattern's length and must afterwards match
    // the trimmed text in the buffer.
    int32_t length = (int32_t)strlen(c.pattern);
    // leading and trailing start as true, so a row that expects false proves that the function
    // wrote them.
    bool leading = true, trailing = true, any = false;
    ASSERT_EQ(trimStarPattern(buffer, sizeof(buffer), c.pattern, length, leading, trailing, any), RESULT_DONE)
        << c.pattern;
    EXPECT_STREQ(buffer, c.trimmed) << c.pattern;
    EXPECT_EQ(length, (int32_t)strlen(c.trimmed)) << c.pattern;
    EXPECT_EQ(leading, c.leading) << c.pattern;
    EXPECT_EQ(trailing, c.trailing) << c.pattern;
    EXPECT_EQ(any, c.leading || c.trailing) << c.pattern;
  }
  FilterHarness harness;
  MessageCapture messages;
  // Five characters without a star to trim cannot go into four bytes, and the terminator needs one
  // of those as well.
  char small[4];
  int32_t length = 5;
  bool leading, trailing, any = false;
  EXPECT_EQ(trimStarPattern(small, sizeof(small), "abcde", length, leading, trailing, any), RESULT_REPORTED);
  EXPECT_EQ(messages.take(), received("1:buffer overflow: pattern too large: \"abcde\"\n"));
}

TEST(FilterProcess, WithinRebuildsAreBounded) {
  FilterHarness harness;
  MessageCapture messages;
  // The region between the brackets is nearly as long as the longest line that is read. Replacing
  // each "a" by "bb" doubles it, so the rebuilt line cannot fit.
  std::string line = "[" + std::string(FILTER_READ_LIMIT - 10, 'a') + "]";
  loadFilterLine(line.c_str());
  ArgumentList arguments({"-within", "[*]", "-rep", "_a_bb_"});
  int32_t changes = 0;
  EXPECT_EQ(processFilterLine(arguments.vector(), 0, arguments.count(), changes, 1, 1), RESULT_REPORTED);
  EXPECT_NE(messages.take().find("buffer overflow"), std::string::npos);
  // The line is whole again, not the region alone.
  EXPECT_EQ(std::string(filterLine.text), line);
}
