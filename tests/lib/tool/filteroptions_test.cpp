// The line filter's option parser: the ordered tests, every refusal with its
// message, the context texts, the end of the filter arguments at a file
// selection block or a chain token, and general options that only begin
// like a filter rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/fileset/chain.h"
#include "lib/paramtext.h"
#include "lib/tool/filter_harness.h"

namespace {

// The first argument labels a failed check, so a row needs at least one argument.
struct RefusalCase {
  std::vector<std::string> arguments;
  std::string messages;   // exactly, "kind:text" joined by "|"
};

// Selection has to come before processing, so a "-+x" or "-inc" after "-rep" or "-form" is
// refused, with a hint to start another +filter. "-sep" does not accept the next option as its
// characters. The limit of 100 context lines holds for "-precontext" and "-context"; the accepted
// list below has "-postcontext=500". A second plain name and a ">" are refused with notes of kind
// 3 that suggest the likely mistake.
const RefusalCase refusalCases[] = {
    {{"-inc", "a", "to"}, "1:missing parameter(s) after -inc\n"},
    {{"-rep", "_a_b_", "-+x"},
     "1:selection options (-+x) are not allowed after processing options.\n|1:say +filter -+x instead.\n"},
    {{"-form", "$col1", "-inc", "a", "to", "b"},
     "1:selection options (-inc) are not allowed after processing options.\n|1:say +filter -inc instead.\n"},
    {{"-sep", "-form", "$col1"}, "1:-sep must be followed by separator characters, e.g. -sep \"; \"\n"},
    {{"-blocksep", "-form", "$col1"},
     "1:-blocksep must be followed by separator characters, e.g. -blocksep \"; \"\n"},
    {{"-precontext=101"}, "1:-(pre)context supports only up to 100 lines\n"},
    {{"-context=101:red"}, "1:-(pre)context supports only up to 100 lines\n"},
    {{"-high", "red"}, "1:missing parameter(s) after -high\n"},
    {{"-rep"}, "1:missing parameter after -rep\n"},
    {{"-within"}, "1:missing parameter after -within\n"},
    {{"-addmark"}, "1:missing parameter(s) after -addmark\n"},
    {{"-keep"}, "1:missing parameter(s) after -keep\n"},
    {{"-whatever"}, "1:unknown option: -whatever\n"},
    {{"-cs"}, "1:unknown option: -cs\n"},
    {{"in.txt", "b.txt"},
     "1:unexpected parameter: b.txt\n|3:filter does not support short dir+file selection syntax.\n"
     "|3:specify a single input file, or -dir ... -file ... format.\n"},
    {{"in.txt", ">out.txt"},
     "1:unexpected parameter: >out.txt\n|3:if you try to redirect output, there might be a quote count problem.\n"
     "|3:try using -spat ... and \\q instead of \\\"\n"},
    {{"-pat", "foo"}, "1:filter does not support -pat. select lines by -+text, ++text or -!text instead.\n"},
    {{"-notpat", "foo"}, "1:filter does not support -notpat. select lines by -+text, ++text or -!text instead.\n"},
};

}  // namespace

TEST(FilterOptions, RefusalsNameTheArgument) {
  for (const RefusalCase& c : refusalCases) {
    FilterHarness harness;
    MessageCapture messages;
    ArgumentList arguments(c.arguments);
    EXPECT_EQ(harness.parse(arguments), RESULT_REPORTED) << c.arguments[0];
    // The comparison is exact, so an additional message after the right one fails as well.
    EXPECT_EQ(messages.take(), received(c.messages)) << c.arguments[0];
  }
}

TEST(FilterOptions, AcceptedOrdersAndCombinations) {
  // The less obvious entries: "-high" is not a processing option in the sense of the order rule,
  // as a "-+x" may follow it. "-noop" swallows the next argument even if that looks like a
  // selection. The block options "-inc", "-cut" and "-ex" take three arguments each and can be
  // mixed.
  const std::vector<std::vector<std::string>> accepted = {
      {"-+x", "-rep", "_a_b_"},
      {"-sep", ";", "-form", "$col1"},
      {"-postcontext=500"},
      {"-high", "red", "foo", "-+x"},
      {"-within", "[*]", "-rep", "_,_;_"},
      {"-inc", "a", "to", "b", "-cut", "c", "to", "d", "-ex", "e", "to", "f", "-+x"},
      {"-unique", "-keep", "x", "-keep-empty", "-keep-blank", "-no-empty-lines", "-no-blank-lines"},
      {"-noop", "-+ignored"},
      {"-encode-perc", "-decode-perc", "-encode-other", "-toupper", "-tolower", "-ansitodos", "-dostoansi"},
  };
  for (const std::vector<std::string>& list : accepted) {
    FilterHarness harness;
    MessageCapture messages;
    ArgumentList arguments(list);
    EXPECT_EQ(harness.parse(arguments), RESULT_DONE) << list[0];
    EXPECT_EQ(messages.take(), received("")) << list[0];
  }
}

TEST(FilterOptions, FlagsAndTexts) {
  FilterHarness harness;
  // Options that switch something off are checked by a false flag: "-join" clears lineEnd,
  // "-binary" clears skipBinary and "-nofilenames" clears showFileNames.
  ArgumentList arguments({"-lnum", "-cnt", "-c", "-join", "-binary", "-nofilenames", "-hitfiles", "-global-unique",
                          "-addmark", "--mark--", "in.txt"});
  const char* input = nullptr;
  ASSERT_EQ(harness.parse(arguments, &input), RESULT_DONE);
  EXPECT_TRUE(filterOptions.lnum);
  EXPECT_TRUE(filterOptions.count);
  EXPECT_TRUE(globalOptions.caseSensitive);
  EXPECT_FALSE(filterOptions.lineEnd);
  EXPECT_FALSE(filterOptions.skipBinary);
  EXPECT_FALSE(filterOptions.showFileNames);
  EXPECT_TRUE(filterOptions.hitFiles);
  EXPECT_TRUE(filterOptions.globalUnique);
  // The mark text begins with dashes and is still taken as the parameter of "-addmark", not as
  // another option.
  EXPECT_STREQ(filterOptions.addmarkText, "--mark--");
  EXPECT_STREQ(input, "in.txt");
  // The count covers everything up to the end of the filter arguments, so the mark text and the
  // input file are included: 9 options, 1 text and 1 file.
  EXPECT_EQ(filterOptions.argumentCount, 11);
  EXPECT_FALSE(filterOptions.write);

  // A second harness starts from the defaults again: lineEnd and showFileNames, both cleared
  // above, must be true although "-bin" mentions neither.
  FilterHarness other;
  ArgumentList bin({"-bin"});
  ASSERT_EQ(other.parse(bin), RESULT_DONE);
  EXPECT_FALSE(filterOptions.skipBinary);
  EXPECT_TRUE(filterOptions.lineEnd);
  EXPECT_TRUE(filterOptions.showFileNames);
}

TEST(FilterOptions, ContextSpecs) {
  FilterHarness harness;
  // "-context" sets lines and colour on both sides, but its text goes to the post context only, so
  // preContextText stays null. A colour is kept as the first letter of its name.
  ArgumentList arguments({"-context=3:red:----"});
  ASSERT_EQ(harness.parse(arguments), RESULT_DONE);
  EXPECT_EQ(filterOptions.preContextLines, 3);
  EXPECT_EQ(filterOptions.postContextLines, 3);
  EXPECT_EQ(filterOptions.preContextAttribute, 'r');
  EXPECT_EQ(filterOptions.postContextAttribute, 'r');
  EXPECT_STREQ(filterOptions.postContextText, "----");
  EXPECT_EQ(filterOptions.preContextText, nullptr);

  FilterHarness second;
  // Commas and colons both separate the parts. The two sides are set independently here, each with
  // its own count, colour and text.
  ArgumentList both({"-precon=2,green,>>", "-postcontext=1:red:--"});
  ASSERT_EQ(second.parse(both), RESULT_DONE);
  EXPECT_EQ(filterOptions.preContextLines, 2);
  EXPECT_EQ(filterOptions.preContextAttribute, 'g');
  EXPECT_STREQ(filterOptions.preContextText, ">>");
  EXPECT_EQ(filterOptions.postContextLines, 1);
  EXPECT_STREQ(filterOptions.postContextText, "--");

  struct SpecCase {
    const char* text;
    int32_t lines;
    char attribute;
    const char* after;   // the text, or null
  };
  // The parts are count, colour and text. An absent or empty colour leaves the caller's attribute
  // alone, which the 'x' in the rows shows. The text runs to the end of the argument, so
  // "1:blue:a:b" yields "a:b" with the colon in it.
  const SpecCase cases[] = {
      {"7", 7, 'x', nullptr},
      {"5:", 5, 'x', nullptr},
      {"4::text", 4, 'x', "text"},
      {"2,blue", 2, 'b', nullptr},
      {"1:blue:a:b", 1, 'b', "a:b"},
      // A colour name of 41 letters ends the parse quietly.
      {"6:aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa:text", 6, 'x', nullptr},
  };
  for (const SpecCase& c : cases) {
    // Start values that the parse must overwrite or leave: -1 is no valid count, and 'x' is not
    // the first letter of a colour used in these rows.
    int32_t lines = -1;
    char attribute = 'x';
    const char* after = nullptr;
    EXPECT_EQ(parseContextSpec(c.text, &lines, &attribute, &after, 100), RESULT_DONE) << c.text;
    EXPECT_EQ(lines, c.lines) << c.text;
    EXPECT_EQ(attribute, c.attribute) << c.text;
    if (c.after)
      EXPECT_STREQ(after, c.after) << c.text;
    else
      EXPECT_EQ(after, nullptr) << c.text;
  }
}

TEST(FilterOptions, WriteModeNotesAndTheWrapRefusal) {
  struct WriteCase {
    std::vector<std::string> arguments;
    int32_t result;
    std::string messages;
  };
  // The notes have kind 3 and do not change the result; "-yes" and "-force" silence them. The wrap
  // case has kind 1 and refuses the run. "-rewrite" and "-writeall" switch writing on just as
  // "-write" does.
  const WriteCase cases[] = {
      {{"-+x", "-write"}, RESULT_DONE, "3:line selection option(s) AND -write may cause massive changes.\n"},
      {{"-+x", "-write", "-yes"}, RESULT_DONE, ""},
      {{"-lnum", "-rewrite"}, RESULT_DONE, "3:-lnum or -count AND -write will change all selected files.\n"},
      {{"-count", "-writeall", "-force"}, RESULT_DONE, ""},
      {{"-write", "-wrap=40"}, RESULT_REPORTED, "1:-wrap together with -write is not supported.\n"},
  };
  for (const WriteCase& c : cases) {
    FilterHarness harness;
    MessageCapture messages;
    ArgumentList arguments(c.arguments);
    EXPECT_EQ(harness.parse(arguments), c.result) << c.arguments[0];
    // The write flag is expected for the refused row as well, so it is set before the conflict
    // with "-wrap" is reported.
    EXPECT_TRUE(filterOptions.write) << c.arguments[0];
    EXPECT_EQ(messages.take(), received(c.messages)) << c.arguments[0];
  }
  FilterHarness harness;
  ArgumentList all({"-writeall"});
  ASSERT_EQ(harness.parse(all), RESULT_DONE);
  // Besides the filter's own write flag, "-writeall" sets a global one, which the run needs to
  // rewrite files whose content has not changed.
  EXPECT_TRUE(globalOptions.writeAll);

  FilterHarness request;
  MessageCapture messages;
  // Writing and wrapping can also be requested through these globals. The argument list names
  // neither, and the parse must still find the conflict, so the check cannot rest on the arguments
  // alone.
  toolWriteRequest = 1;
  globalOptions.wrapColumn = 80;
  ArgumentList plain({"-+x"});
  EXPECT_EQ(request.parse(plain), RESULT_REPORTED);
  EXPECT_EQ(messages.take(), received("1:-wrap together with -write is not supported.\n"));
}

TEST(FilterOptions, GeneralOptionsThatBeginLikeARuleReachTheGeneralParser) {
  FilterHarness harness;
  MessageCapture messages;
  // The names begin like "-inc", "-ex" and "-keep". With a mere prefix test "-incref" would be
  // taken for an include block and swallow the next three arguments as its start, "to" and end.
  ArgumentList arguments({"-incref", "-exterr", "-keeptmp", "-exectime", "-+x", "in.txt"});
  const char* input = nullptr;
  ASSERT_EQ(harness.parse(arguments, &input), RESULT_DONE);
  EXPECT_EQ(messages.take(), received(""));
  EXPECT_TRUE(includeReferences);
  EXPECT_TRUE(generalSwitches.extendedErrors);
  EXPECT_TRUE(generalSwitches.keepTemp);
  EXPECT_STREQ(input, "in.txt");
  // The selection passes them over too: only the pattern chooses.
  FilterHarness again;
  // This goes beyond the parse and filters two lines. A general option misread as a rule would
  // change which of them is kept.
  FilterOutcome outcome = again.run({"-incref", "-exterr", "-+x", "-keeptmp"}, {"x", "y"});
  EXPECT_EQ(outcome.result, RESULT_DONE);
  EXPECT_EQ(outcome.lines, Lines({"x"}));
}

TEST(FilterOptions, OptionVariantsSwitchPatternsAndPlaceholders) {
  FilterHarness harness;
  // A trailing "s" on the option name turns slash patterns on for the run and leaves the
  // placeholder character alone.
  ArgumentList slash({"-reps", "_a_b_"});
  ASSERT_EQ(harness.parse(slash), RESULT_DONE);
  EXPECT_TRUE(globalOptions.slashPatterns);
  EXPECT_EQ(generalSwitches.runMarkerChar, '$');

  FilterHarness second;
  // A leading "u" changes two characters together: placeholders begin with '#' and the exclusion
  // character becomes ':'. Slash patterns must be off here although the parse before had set them.
  ArgumentList upat({"-uform", "#col1"});
  ASSERT_EQ(second.parse(upat), RESULT_DONE);
  EXPECT_EQ(generalSwitches.runMarkerChar, '#');
  EXPECT_EQ(exclusionChar, ':');
  EXPECT_FALSE(globalOptions.slashPatterns);
}

TEST(FilterOptions, ArgumentsEndAtAFileBlockOrAChainToken) {
  {
    FilterHarness harness;
    ArgumentList arguments({"-+x", "-rep", "_a_b_", "-dir", "src", "-file", "*.txt"});
    // The parser reports -1 for "not found", so the start value is -2. A -1 afterwards was really
    // written by the parse.
    int32_t block = -2, next = -2;
    ASSERT_EQ(harness.parse(arguments, nullptr, &block, &next), RESULT_DONE);
    // Indexes count from 0 and "-rep" owns the argument behind it, so "-dir" is at 3. The filter's
    // own arguments are the three before it.
    EXPECT_EQ(block, 3);
    EXPECT_EQ(next, -1);
    EXPECT_EQ(filterOptions.argumentCount, 3);
  }
  {
    FilterHarness harness;
    // The chain is a global that the parse works with when it meets "+filter". It is cleared here
    // and again after the checks, so that nothing passes from or to another test.
    commandChain.reset();
    ArgumentList arguments({"-+x", "in.txt", "+filter", "-+y"});
    int32_t block = -2, next = -2;
    ASSERT_EQ(harness.parse(arguments, nullptr, &block, &next), RESULT_DONE);
    EXPECT_EQ(block, -1);
    EXPECT_EQ(next, 2);
    // The input file belongs to the filter's arguments, the chain token does not: "-+x" and
    // "in.txt" make 2, which is also the index of "+filter".
    EXPECT_EQ(filterOptions.argumentCount, 2);
    commandChain.reset();
  }
  {
    // A parameter is never taken for the end of the arguments.
    FilterHarness harness;
    // With "-dir" used up as the parameter of "-rep", "-+x" stands after a processing option, and
    // that order is refused.
    ArgumentList arguments({"-rep", "-dir", "-+x"});
    EXPECT_EQ(harness.parse(arguments), RESULT_REPORTED);
  }
}

// optionVariantOf only answers which variant an argument is, while matchOptionVariant also
// switches the global settings. Two implementations of one rule can drift apart, so all 132 pairs
// of name and argument are compared, including near misses such as "-re", "-repx", a bare "-s" and
// the empty string.
TEST(FilterOptions, TheQuietVariantTestAgreesWithTheLibrarys) {
  const char* const names[] = {"-rep", "-sep", "-lsrep", "-form", "-within", "-where"};
  const char* const arguments[] = {"-rep", "-reps", "-srep", "-urep", "-repx", "-re", "-sep", "-seps", "-ssep",
                                   "-usep", "-lsrep", "-slsrep", "-formx", "-uform", "-sform", "-withins",
                                   "-wherefoo", "-uwhere", "-s", "-u", "rep", ""};
  for (const char* name : names)
    for (const char* argument : arguments) {
      FilterHarness harness;
      // With the flag cleared first, a set flag afterwards can only come from matchOptionVariant.
      // The quiet test is called before it, so it cannot see settings that the library call has
      // changed.
      globalOptions.slashPatterns = 0;
      OptionVariant quiet = optionVariantOf(argument, name);
      bool library = matchOptionVariant(argument, name);
      EXPECT_EQ(quiet != VARIANT_NONE, library) << argument << " " << name;
      // The global flag counts only together with a match. Without one the quiet side must not
      // report a variant either.
      EXPECT_EQ(quiet == VARIANT_SLASH, library && globalOptions.slashPatterns) << argument << " " << name;
      EXPECT_EQ(quiet == VARIANT_UPAT, library && generalSwitches.runMarkerChar == '#') << argument << " " << name;
    }
}
