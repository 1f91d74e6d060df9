// The line filter's selection: pattern kinds with their hit marks, the
// empty, blank and unique rules with their exceptions, block rules with
// depths and star forms, and the errors that stop an input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/tool/filter_harness.h"

namespace {

// Checks the line filter by running short argument lists over a few input lines and comparing what
// comes back. Most checks go through FilterHarness::run, which hands back the result, the kept
// lines, their marks, the messages and the block state in one FilterOutcome. The table rows drive
// one loop that makes a new harness per row, so a row does not build on the one before it. Two
// tests call selectFilterLine themselves, after loadFilterLine has set the line to judge, because
// they need an exact argument range or the description switch.
struct SelectCase {
  const char* name;
  std::vector<std::string> arguments;
  Lines input;
  Lines output;
  Lines attributes;   // empty: not checked
};

// A mark string has one character per column of its kept line, 'i' where a pattern hit and a blank
// elsewhere: "-+a" on "banana" gives " i i i", and "foobar" hit by both foo and bar gives
// "iiiiii". The marks pair with the output lines, not with the input. With "-+foo" and "++bar" the
// line "foo" is dropped for lack of bar, while "bar" stays without foo.
const SelectCase selectCases[] = {
    {"either of two words", {"-+foo", "-+bar"}, {"foo x", "y bar", "none", "foobar"},
     {"foo x", "y bar", "foobar"}, {"iii  ", "  iii", "iiiiii"}},
    {"every hit marked", {"-+a"}, {"banana", "xyz"}, {"banana"}, {" i i i"}},
    {"a must-have word satisfies the positive side", {"-+foo", "++bar"}, {"foo", "bar", "foo bar"},
     {"bar", "foo bar"}, {"iii", "iii iii"}},
    {"a must-have word alone", {"++x"}, {"ax", "b", ""}, {"ax"}, {" i"}},
    {"without positive patterns every line stays", {"-!x"}, {"a", "x", "bx", ""}, {"a", ""}, {}},
    {"negation with a colon", {"-:x"}, {"a", "x"}, {"a"}, {}},
    {"line start and end", {"-ls+ab", "-le+yz"}, {"abc", "xyz", "cab", "yzab"}, {"abc", "xyz"}, {"ii ", " ii"}},
    {"a line must start", {"+ls+a"}, {"ab", "ba"}, {"ab"}, {"i "}},
    {"must not start or end", {"-ls!a", "-le:z"}, {"ab", "ba", "bz", "q"}, {"ba", "q"}, {}},
    {"case-insensitive by default", {"-+FOO"}, {"a foo"}, {"a foo"}, {"  iii"}},
    {"-c matches case", {"-c", "-+FOO"}, {"a foo", "FOO"}, {"FOO"}, {}},
    {"wildcards", {"-+a*c"}, {"xabcx", "ca"}, {"xabcx"}, {" iii "}},
    {"an empty pattern chooses nothing", {"-+"}, {"abc", ""}, {}, {}},
    {"no empty lines", {"-no-empty-lines"}, {"a", "", " "}, {"a", " "}, {}},
    {"no blank lines", {"-no-blank-lines"}, {"a", " \t", ""}, {"a"}, {}},
    {"the empty-line rule chooses nothing", {"-+x", "-no-empty-lines"}, {"x", "y", ""}, {"x"}, {}},
    {"unique", {"-unique"}, {"a", "b", "a", "A", "b"}, {"a", "b"}, {}},
    {"unique keeps empty lines", {"-unique", "-keep-empty"}, {"a", "", "a", "", "b"}, {"a", "", "", "b"}, {}},
    {"unique keeps blank lines", {"-unique", "-keep-blank"}, {" ", " ", "x", "x"}, {" ", " ", "x"}, {}},
    {"unique keeps lines with a text", {"-unique", "-keep", "x"}, {"ax", "ax", "b", "b"}, {"ax", "ax", "b"}, {}},
    {"unique chooses nothing", {"-+foo", "-unique"}, {"foo", "bar", "foo", "baz foo"}, {"foo", "baz foo"}, {}},
    {"unique with case", {"-c", "-unique"}, {"a", "A", "a"}, {"a", "A"}, {}},
    {"global unique acts as unique", {"-global-unique"}, {"a", "a"}, {"a"}, {}},
    {"include block", {"-inc", "BEGIN", "to", "END"}, {"x", "BEGIN", "y", "END", "z"}, {"BEGIN", "y", "END"},
     {"iiiii", " ", "iii"}},
    {"include block without markers", {"-inc-", "BEGIN", "to", "END"}, {"x", "BEGIN", "y", "END", "z"}, {"y"}, {}},
    {"nested include blocks", {"-inc", "BEGIN", "to", "END"},
     {"BEGIN", "a", "BEGIN", "b", "END", "c", "END", "d"}, {"BEGIN", "a", "BEGIN", "b", "END", "c", "END"}, {}},
    {"equal markers close their block", {"-inc", "---", "to", "---"},
     {"a", "---", "b", "---", "c", "---", "d", "---", "e"}, {"---", "b", "---", "---", "d", "---"}, {}},
    {"cut block", {"-cut", "BEGIN", "to", "END"}, {"x", "BEGIN", "y", "END", "z"}, {"x", "z"}, {}},
    {"ex block", {"-ex", "BEGIN", "to", "END"}, {"x", "BEGIN", "y", "END", "z"}, {"x", "z"}, {}},
    {"cut block keeping markers", {"-cut-", "BEGIN", "to", "END"}, {"x", "BEGIN", "y", "END", "z"},
     {"x", "BEGIN", "END", "z"}, {" ", "iiiii", "iii", " "}},
    {"cut with equal markers", {"-cut", "--", "to", "--"}, {"a", "--", "b", "--", "c"}, {"a", "c"}, {}},
    {"include from a start to the end", {"-inc", "START", "to", "*"}, {"a", "START", "b"}, {"START", "b"}, {}},
    {"include from the start to an end", {"-inc", "*", "to", "END"}, {"a", "END", "b"}, {"a", "END"}, {}},
    {"exclusive include to the end", {"-inc-", "START", "to", "*"}, {"a", "START", "b"}, {"b"}, {}},
    {"cut from a start to the end", {"-cut", "START", "to", "*"}, {"a", "START", "b"}, {"a"}, {}},
    {"cut from the start to an end", {"-cut", "*", "to", "END"}, {"a", "END", "b"}, {"b"}, {}},
    {"cut from the start, markers kept", {"-cut-", "*", "to", "END"}, {"a", "END", "b"}, {"END", "b"}, {}},
    {"an unexpected end with -nocheck", {"-inc", "BEGIN", "to", "END", "-nocheck"}, {"END", "BEGIN", "END"},
     {"BEGIN", "END"}, {}},
    {"blocks and patterns", {"-inc", "[", "to", "]", "-+x"}, {"x", "[", "x", "y", "]", "x"}, {"x"}, {}},
    {"parameters of processing options are no rules", {"-+a", "-noop", "-!a", "-high", "red", "-+zz"},
     {"a", "b"}, {"a"}, {}},
};

}  // namespace

TEST(FilterSelect, PatternsRulesAndBlocks) {
  for (const SelectCase& c : selectCases) {
    FilterHarness harness;
    FilterOutcome outcome = harness.run(c.arguments, c.input);
    // The messages are streamed into the failure text, so a row stopped by a filter error shows
    // its reason.
    EXPECT_EQ(outcome.result, RESULT_DONE) << c.name << ": " << outcome.messages;
    EXPECT_EQ(outcome.lines, c.output) << c.name;
    // Rows that pass {} skip the mark check, so an empty list does not claim that the lines carry
    // no marks.
    if (!c.attributes.empty()) {
      EXPECT_EQ(outcome.attributes, c.attributes) << c.name;
    }
  }
}

TEST(FilterSelect, BlockStateAcrossLines) {
  {
    FilterHarness harness;
    FilterOutcome outcome = harness.run({"-cut", "*", "to", "END"}, {"a", "b"});
    // No END comes, so the cut that starts with the input takes both lines, and the flags tell
    // that the star was seen but not yet its end.
    EXPECT_EQ(outcome.lines, Lines());
    EXPECT_EQ(outcome.blocks.starFlags, FILTER_STAR_CUT_SEEN);
  }
  {
    FilterHarness harness;
    FilterOutcome outcome = harness.run({"-cut", "*", "to", "END"}, {"a", "END", "b"});
    EXPECT_EQ(outcome.blocks.starFlags, FILTER_STAR_CUT_SEEN | FILTER_STAR_CUT_END);
    // The star start has no line of its own to raise the depth, but END still lowers it, hence -1
    // and not 0.
    EXPECT_EQ(outcome.blocks.cutDepth, -1);
  }
  {
    FilterHarness harness;
    FilterOutcome outcome = harness.run({"-inc", "B", "to", "E"}, {"B", "B", "E"});
    // Starts nest: two B lines and one E leave 2 - 1 = 1 block open after the last line.
    EXPECT_EQ(outcome.blocks.includeDepth, 1);
  }
}

TEST(FilterSelect, ErrorsStopTheInput) {
  struct ErrorCase {
    std::vector<std::string> arguments;
    Lines input;
    // Expected messages in one string: a digit and a colon lead the text, and '|' parts one
    // message from the next.
    std::string messages;
  };
  const ErrorCase cases[] = {
      {{"-inc", "BEGIN", "to", "END"},
       {"x", "END"},
       "1:filter -inc: found end of block without start: END|3:file in.txt line 2\n"
       "|3:add option -nocheck to ignore unexpected block endings.\n"},
      {{"-cut", "BEGIN", "to", "END"},
       {"END"},
       "1:filter -cut found end of block without start: END|3:file in.txt line 1\n"
       "|3:add option -nocheck to ignore unexpected block endings.\n"},
      {{"-inc", "a", "till", "b"}, {"a"}, "1:filter -inc: missing \"to\" keyword"},
      {{"-ex", "a", "till", "b"}, {"a"}, "1:filter -ex: missing \"to\" keyword"},
      {{"-inc", "*", "to", "E", "-cut", "S", "to", "*"},
       {"x"},
       "1:filter -cut: only one -inc or -cut with * allowed"
       "|3:... you may try \"+filter -cut\" instead of \"-cut\".\n"},
  };
  for (const ErrorCase& c : cases) {
    FilterHarness harness;
    FilterOutcome outcome = harness.run(c.arguments, c.input);
    // The label is just the first argument, and three rows share "-inc"; the messages tell them
    // apart.
    EXPECT_EQ(outcome.result, RESULT_REPORTED) << c.arguments[0];
    EXPECT_EQ(outcome.messages, received(c.messages)) << c.arguments[0];
  }
}

TEST(FilterSelect, BlockRulesNeverReadPastTheArguments) {
  FilterHarness harness;
  MessageCapture messages;
  // "-inc" needs a start, "to" and an end, but two parameters follow it here. The count passed
  // below is the limit, so the rule has to report the gap instead of taking a third one.
  ArgumentList arguments({"-+x", "-inc", "a", "to"});
  // selectFilterLine gets no text as a parameter; it judges the line loaded here, and the second
  // call below still works on the same "x".
  loadFilterLine("x");
  // An empty state means that no block is open and no star has been seen.
  FilterBlockState blocks = {};
  EXPECT_EQ(selectFilterLine(arguments.vector(), 0, arguments.count(), false, blocks, "in", 1), RESULT_REPORTED);
  EXPECT_EQ(messages.take(), received("1:missing parameter(s) after -inc\n"));
  // A "-keep" at the end has no text to look for.
  ArgumentList keep({"-unique", "-keep"});
  // The incomplete "-keep" is no error, and "-unique" rejects nothing on this first "x", so the
  // line counts as selected.
  EXPECT_EQ(selectFilterLine(keep.vector(), 0, keep.count(), false, blocks, "in", 1), FILTER_LINE_SELECTED);
}

TEST(FilterSelect, DescribesItself) {
  struct DescribeCase {
    std::vector<std::string> arguments;
    const char* text;
  };
  const DescribeCase cases[] = {
      {{"-+foo", "++bar"}, " OPTIONAL \"foo\" AND \"bar\"]\n"},
      {{"-+a", "-+b", "-!c"}, " OPTIONAL \"a\" OR \"b\" NOT \"c\"]\n"},
      {{"-ls+a", "-le+b", "+ls+c"}, " LINE START \"a\" OR LINE END \"b\" LINE MUST START \"c\"]\n"},
      {{"-unique"}, " ALL LINES: no filters given.]\n"},
  };
  // The true passed below asks for the description, where the other direct calls pass false. It
  // goes to stderr, so the capture starts right before the call and the whole captured text has to
  // match, including the closing bracket and the line feed.
  for (const DescribeCase& c : cases) {
    FilterHarness harness;
    ArgumentList arguments(c.arguments);
    loadFilterLine("c");
    FilterBlockState blocks = {};
    testing::internal::CaptureStderr();
    (void)selectFilterLine(arguments.vector(), 0, arguments.count(), true, blocks, "in", 1);   // only the description counts
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.text);
  }
}

TEST(FilterSelect, HitsAtTheEndOfTheLongestLineAreMarked) {
  FilterHarness harness;
  // The line is filled up to exactly FILTER_READ_LIMIT characters, with "xyz" in the last three
  // columns, so a mark buffer one column short would show up here.
  std::string line(FILTER_READ_LIMIT - 3, 'a');
  line += "xyz";
  FilterOutcome outcome = harness.run({"-+xyz", "-+a"}, {line});
  // The size must hold before element 0 is read below, so this is an ASSERT and stops the test.
  ASSERT_EQ(outcome.lines.size(), 1u);
  // Taking the rest from column FILTER_READ_LIMIT - 3 also proves the length: the marks must end
  // exactly where the line ends.
  EXPECT_EQ(outcome.attributes[0].substr(FILTER_READ_LIMIT - 3), "iii");
}
