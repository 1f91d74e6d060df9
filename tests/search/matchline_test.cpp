// Matching lines: every operator, anchor and escape, the folding modes, word
// patterns, offsets, and the prefilter, which must never refuse a line that
// the matcher itself would accept.
#include <gtest/gtest.h>

#include <string>

#include "search/codepage.h"
#include "search/searchtest.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "text/textblock.h"
#include "text/textstore.h"

namespace {
// Options of a case.
const int SEQ_OFF = 1;         // "searchseq" off
// Each option is a bit of its own, so a case can join several with |. This one switches a setting
// on; the others switch off something that run() otherwise leaves on.
const int CASE = 2;            // case-sensitive
const int ACCENTS_OFF = 4;     // accent-insensitive
const int PUNCT_OFF = 8;       // punctuation-insensitive
const int LOADED_WHOLE = 16;   // the line comes from a text loaded whole
const int NO_OPS = 32;         // "allowops" off

// The offset and span count only when a match is expected, so the 0, 0 in a refused row is filler.
struct Case {
  const char* mask;
  const char* line;   // as stored: line-mode lines end in the added blank
  int options;
  bool matches;
  int offset;   // -1: no span expected
  // Length from the start of the earliest hit to the end of the last, gaps included: "x AND x" on
  // "x..x " spans 4.
  int span;
};

// The answer of one matchLine call, with -1 in both numbers when it reported no span.
struct Result {
  bool matches;
  int32_t offset, span;
};

// Writes every setting anew for each case, set or not, so cases can share one view without an
// option leaking from one row into the next.
Result run(View& view, const Case& c, uint32_t flagWord, int32_t startOffset = 0) {
  view.search.searchSequence = (c.options & SEQ_OFF) ? 0 : 1;
  view.search.state.findExpr.caseSensitive = (c.options & CASE) ? 1 : 0;
  view.search.accentSensitive = (c.options & ACCENTS_OFF) ? 0 : 1;
  view.search.punctSensitive = (c.options & PUNCT_OFF) ? 0 : 1;
  view.search.allowOperators = (c.options & NO_OPS) ? 0 : 1;
  view.search.lineEndBlankAdded = (c.options & LOADED_WHOLE) ? 0 : 1;
  // Comes after the settings, so that the mask is compiled under the same ones it is matched with.
  compileFind(view, c.mask);
  // The -1 values let expectCases tell a match without a span from one found at offset 0.
  Result r{false, -1, -1};
  r.matches = view.matchLine(c.line, flagWord, view.search.state.findExpr, view.search.wordFold, &r.offset, &r.span,
                             startOffset, nullptr);
  return r;
}

// The options print as the decimal sum of their bits: 5 is SEQ_OFF plus ACCENTS_OFF.
std::string describeCase(const Case& c) {
  return std::string("mask \"") + c.mask + "\" line \"" + c.line + "\" options " + std::to_string(c.options);
}

// Runs each case twice on one shared view. The first run has flag word 0, which keeps the
// prefilter out, so it tests the matcher alone; the second passes the line's own signature.
void expectCases(const Case* cases, size_t count) {
  auto view = makeSearchView();
  for (size_t i = 0; i < count; i++) {
    const Case& c = cases[i];
    Result r = run(*view, c, 0);
    EXPECT_EQ(r.matches, c.matches) << describeCase(c);
    if (c.matches && c.offset >= 0) {
      EXPECT_EQ(r.offset, c.offset) << describeCase(c);
      EXPECT_EQ(r.span, c.span) << describeCase(c);
    }
    // A mask of NOT terms alone accepts a line without finding anything in it, so there is no
    // place to report.
    if (c.matches && c.offset < 0) {
      EXPECT_EQ(r.offset, -1) << describeCase(c) << ": no span expected";
    }
    // The line's own signature must never turn a match into a refusal.
    Result signed_ = run(*view, c, getClassSignature(c.line) | 0x05);
    // Compared with the first run, not with the table, so this fails only when the signature
    // itself changes the answer.
    EXPECT_EQ(signed_.matches, r.matches) << describeCase(c) << " with its signature";
  }
}
}  // namespace

// In sequence, each AND term is looked for behind the end of the one before: for "ab AND bc" on
// "abc ", "ab" ends at 2 but "bc" starts at 1, so the line is refused. With the sequence off both
// count, and the span 0 to 3 covers them together. A NOT term looks at the whole line, so "bar foo
// " fails "foo NOT bar" although "bar" comes first.
TEST(MatchLine, OperatorsAndTermChains) {
  // A backslash turns an operator into plain text and is itself dropped: "\\NOT a" finds the 5
  // characters of "not a". A doubled star is a literal star. A NEAR term needs no partner on the
  // same line, so "y " alone satisfies "x NEAR5 y".
  const Case cases[] = {
      {"abc", "xxabcxx ", 0, true, 2, 3},
      {"abc", "xxabxcx ", 0, false, 0, 0},
      {"a b", "a b ", 0, true, 0, 3},
      {"a b", "a  b ", 0, false, 0, 0},
      {"x AND y", "x y ", 0, true, 0, 3},
      {"x AND y", "y x ", 0, false, 0, 0},           // in sequence: y must follow x
      {"x AND y", "y x ", SEQ_OFF, true, 0, 3},
      {"x AND y", "x ", 0, false, 0, 0},
      {"x AND x", "x ", 0, false, 0, 0},             // two occurrences needed
      {"x AND x", "x..x ", 0, true, 0, 4},
      {"ab AND bc", "abc ", 0, false, 0, 0},         // in sequence terms may not overlap
      {"ab AND bc", "ab bc ", 0, true, 0, 5},
      {"ab AND bc", "abc ", SEQ_OFF, true, 0, 3},
      {"a*b", "xaxxbx ", 0, true, 1, 4},
      {"a*b", "xbxxax ", 0, false, 0, 0},
      {"a**b", "a*b ", 0, true, 0, 3},
      {"a**b", "axb ", 0, false, 0, 0},
      {"a OR b", "xxb ", 0, true, 2, 1},
      {"a OR b", "xxc ", 0, false, 0, 0},
      {"a OR b", "b a ", 0, true, 2, 1},             // the first alternative wins
      {"a ALT b", "b ", 0, true, 0, 1},
      {"a b OR c AND d", "a b ", 0, true, 0, 3},
      {"a b OR c AND d", "c d ", 0, true, 0, 3},
      {"a b OR c AND d", "d c ", 0, false, 0, 0},
      {"a b OR c AND d", "c ", 0, false, 0, 0},
      {"a b OR c AND d", "a b d c ", 0, true, 0, 3},
      {"NOT foo", "bar ", 0, true, -1, 0},           // NOT only: every line without it
      {"NOT foo", "foo ", 0, false, 0, 0},
      {"NOT foo NOT bar", "baz ", 0, true, -1, 0},
      {"NOT foo NOT bar", "bar ", 0, false, 0, 0},
      {"foo NOT bar", "foo ", 0, true, 0, 3},
      {"foo NOT bar", "foo bar ", 0, false, 0, 0},
      {"foo NOT bar", "bar foo ", 0, false, 0, 0},
      {"foo NOT bar", "baz ", 0, false, 0, 0},
      {"foo AND NOT bar", "xfoo ", 0, true, 1, 3},
      {"a OR b NOT c", "b ", 0, true, 0, 1},
      {"a OR b NOT c", "b c ", 0, false, 0, 0},
      {"x NEAR5 y", "y ", 0, true, 0, 1},
      {"a AND b", "a AND b ", NO_OPS, true, 0, 7},
      {"a AND b", "a b ", NO_OPS, false, 0, 0},
      {"\\NOT a", "not a ", 0, true, 0, 5},
      {"a \\AND b", "a and b ", 0, true, 0, 7},
      {"a \\AND b", "a b ", 0, false, 0, 0},
      {"a \\TAB b", "a tab b ", 0, true, 0, 7},
      {"a \\TAB b", "a\tb ", 0, false, 0, 0},
      {"", "anything ", 0, false, 0, 0},             // an empty mask matches nothing
  };
  expectCases(cases, sizeof(cases) / sizeof(cases[0]));
}

// For LEND the hit must finish exactly at the line's end. In "xabc " that end is 4 when the blank
// was added by loading, and "abc" fits at 1 to 4; with LOADED_WHOLE the end is 5 and the blank is
// a real last character, so the same text is refused.
TEST(MatchLine, AnchorsAtLineStartAndEnd) {
  // An anchor binds only its own term: "x OR LSTART ab" finds the x at 2 in "abx ". Under NOT it
  // also narrows the veto, so "y x " passes "x NOT LEND y" because its y is not at the end. Lines
  // shorter than the term, down to the empty one, must be refused.
  const Case cases[] = {
      {"LSTART ab", "abc ", 0, true, 0, 2},
      {"LSTART ab", "xab ", 0, false, 0, 0},
      {"LS ab", "ab ", 0, true, 0, 2},
      {"x OR LSTART ab", "abx ", 0, true, 2, 1},
      {"LEND abc", "xabc ", 0, true, 1, 3},          // the blank added by line loading is ignored
      {"LEND abc", "xabc", LOADED_WHOLE, true, 1, 3},
      {"LEND abc", "xabc ", LOADED_WHOLE, false, 0, 0},   // a real blank ends this line
      {"LEND abc", "xabcd ", 0, false, 0, 0},
      {"LEND abc", "xab", LOADED_WHOLE, false, 0, 0},
      {"LEND abc", "abc", LOADED_WHOLE, true, 0, 3},
      {"LEND abc", "bc ", 0, false, 0, 0},
      {"LEND abc", " ", 0, false, 0, 0},
      {"LEND abc", "", 0, false, 0, 0},
      {"LEND ab", "ab\t", LOADED_WHOLE, false, 0, 0},
      {"x NOT LEND y", "x y ", 0, false, 0, 0},
      {"x NOT LEND y", "y x ", 0, true, 2, 1},
  };
  expectCases(cases, sizeof(cases) / sizeof(cases[0]));
}

// A hit needs a non-word character or the line's edge on both sides. A failed candidate does not
// end the search: in "foobar foo " the foo at 0 is passed over and the one at 7 is found. A star
// covers zero or more word characters, and a leading star reaches back to the word's start, so
// "*ab" on "xyab " spans 4.
TEST(MatchLine, WholeWordsWithAndWithoutSequence) {
  // For a later term, the character before it must be read from the line even if an earlier term
  // used it. In "foobar " the search for "bar" resumes at 3, and only the "o" at 2 shows that no
  // word starts there.
  const Case cases[] = {
      {"WORD foo", "foobar ", 0, false, 0, 0},
      {"WORD foo", "foobar ", SEQ_OFF, false, 0, 0},   // whole words hold in every mode
      {"WORD foo", "a foo b ", 0, true, 2, 3},
      {"WORD foo", "a foo b ", SEQ_OFF, true, 2, 3},
      {"WORD foo", "xfoo ", SEQ_OFF, false, 0, 0},
      {"WORD foo", "foo_1 ", 0, false, 0, 0},           // "_" is a word character
      {"WORD foo", "foo-1 ", 0, true, 0, 3},
      {"WORD a*c", "abc ", 0, true, 0, 3},              // the star covers b
      {"WORD a*c", "ac ", 0, true, 0, 2},
      {"WORD a*c", "xabc ", 0, false, 0, 0},
      {"WORD a*c", "abcd ", 0, false, 0, 0},
      {"WORD a*c", "a-c ", 0, false, 0, 0},             // the star covers word characters only
      {"WORD a*c", "xx abbbc yy ", SEQ_OFF, true, 3, 5},
      {"WORD ab*", "ab ", 0, true, 0, 2},
      {"WORD ab*", "abc ", 0, false, 0, 0},             // a trailing star covers nothing at a word end
      {"WORD *ab", "xyab ", 0, true, 0, 4},
      {"WORD *ab", "abx ", 0, false, 0, 0},
      {"WORD a*b*c", "a1b2c ", 0, true, 0, 5},
      {"x OR WORD foo", "foobar foo ", 0, true, 7, 3},
      {"x OR WORD foo", "foobar ", SEQ_OFF, false, 0, 0},
      {"x NOT WORD foo", "x foo ", 0, false, 0, 0},
      {"x NOT WORD foo", "x foobar ", 0, true, 0, 1},
      {"foo AND WORD bar", "foobar ", 0, false, 0, 0},  // a word never starts inside another
      {"foo AND WORD bar", "foo bar ", 0, true, 0, 7},
  };
  expectCases(cases, sizeof(cases) / sizeof(cases[0]));
}

// Folding replaces one character by one character, so offsets and spans stay valid in the raw
// line. That is why "stra\xDF" "e " matches "strase" with span 6 but not "strasse". Case folding
// alone joins \xE9 and \xC9, while the bare "cafe" needs ACCENTS_OFF as well.
TEST(MatchLine, FoldingModes) {
  // The "\xDF" literals are split before the "e" because a hex escape takes every hex digit that
  // follows, and "e" is one.
  const Case cases[] = {
      {"abc", "xABCx ", 0, true, 1, 3},
      {"abc", "xABCx ", CASE, false, 0, 0},
      {"ABC", "xABCx ", CASE, true, 1, 3},
      {"ABC", "xabcx ", 0, true, 1, 3},
      {"cafe", "caf\xE9 ", 0, false, 0, 0},
      {"cafe", "CAF\xC9 ", ACCENTS_OFF, true, 0, 4},
      {"caf\xE9", "CAF\xC9 ", 0, true, 0, 4},
      {"caf\xE9", "CAF\xC9 ", CASE, false, 0, 0},
      {"strasse", "stra\xDF" "e ", ACCENTS_OFF, false, 0, 0},   // sharp s is one s
      {"strase", "stra\xDF" "e ", ACCENTS_OFF, true, 0, 6},
      {"a,b", "a.b ", PUNCT_OFF, true, 0, 3},
      {"a,b", "a.b ", 0, false, 0, 0},
      {"\"x\"", "\x93x\x94 ", PUNCT_OFF, true, 0, 3},
      {"c:\\dir", "C:/DIR ", PUNCT_OFF, true, 0, 6},
  };
  expectCases(cases, sizeof(cases) / sizeof(cases[0]));
}

// A tab counts as one blank, so "a\tc" spans 3. Once the mask has a TAB, a blank in the line no
// longer meets it: "a TAB c" refuses "a c ".
TEST(MatchLine, TabsAreBlanksUnlessTheMaskNamesThem) {
  const Case cases[] = {
      {"a c", "a\tc ", 0, true, 0, 3},
      {"a c", "a\tc", LOADED_WHOLE, true, 0, 3},
      {"a AND c d", "a\tc\td ", 0, true, 0, 5},
      {"a TAB c", "a\tc ", 0, true, 0, 3},
      {"a TAB c", "a c ", 0, false, 0, 0},
      {"TAB x", "\tx ", 0, true, 0, 2},
  };
  expectCases(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(MatchLinePrefilter, TheSignatureRefusesOnlyLinesThatLackAClass) {
  auto view = makeSearchView();
  compileFind(*view, "xyz");
  // A reference to the view's own expression, so after the second compileFind it stands for the
  // new mask.
  const SearchExpr& e = view->search.state.findExpr;
  const char* line = "xyz ";
  // A flag word below 256 carries no signature and is never refused.
  EXPECT_TRUE(view->matchLine(line, 0, e, view->search.wordFold, nullptr, nullptr, 0, nullptr));
  // 255 is the highest flag word without a signature, accepted even with all its low bits set.
  EXPECT_TRUE(view->matchLine(line, 0xFF, e, view->search.wordFold, nullptr, nullptr, 0, nullptr));
  // A signature without the classes of x, y and z refuses before reading.
  uint32_t foreign = getClassSignature("abc") | 3;
  // The line does contain "xyz", so only the signature can be the cause of this refusal.
  EXPECT_FALSE(view->matchLine(line, foreign, e, view->search.wordFold, nullptr, nullptr, 0, nullptr));
  EXPECT_TRUE(view->matchLine(line, getClassSignature(line) | 3, e, view->search.wordFold, nullptr, nullptr, 0, nullptr));
  // An expression with an OR term does not use the prefilter.
  compileFind(*view, "xyz OR q");
  // The same foreign signature as above. A line lacking the classes of one alternative may still
  // hold the other, so it must not be refused on them.
  EXPECT_TRUE(view->matchLine(line, foreign, e, view->search.wordFold, nullptr, nullptr, 0, nullptr));
}

TEST(MatchLinePrefilter, ATabInTheLineMeetsABlankInTheTerm) {
  // As a store records it: the flag word is the raw line's signature. A
  // whole-loaded line has no added blank that could lend the blank's class.
  auto view = makeSearchView();
  compileFind(*view, "a c");
  const char* line = "a\tc";
  // Taken from the raw line, whose only white space is the tab, while the term asks for a blank.
  // Unless the two agree in the prefilter, a real match is lost before the line is read.
  uint32_t flags = getClassSignature(line);
  EXPECT_TRUE(view->matchLine(line, flags, view->search.state.findExpr, view->search.wordFold, nullptr, nullptr, 0, nullptr));
}

TEST(MatchLineOffsets, CountFromTheLineStartWhateverTheStartOffset) {
  auto view = makeSearchView();
  compileFind(*view, "abc");
  const char* line = "abc.......abc ";
  int32_t offset = -1, span = -1;
  // Starting at 10 skips the hit at 0 and lands on the second one, behind 3 letters and 7 dots.
  // The reported offset is 10, not 0, because it counts from the line's start.
  ASSERT_TRUE(view->matchLine(line, 0, view->search.state.findExpr, view->search.wordFold, &offset, &span, 10, nullptr));
  EXPECT_EQ(offset, 10);
  EXPECT_EQ(span, 3);
  // From 11 only "bc " is left, so the hit that begins one character earlier must not be found.
  EXPECT_FALSE(view->matchLine(line, 0, view->search.state.findExpr, view->search.wordFold, &offset, &span, 11, nullptr));
  // Offsets past the line's end find nothing and do not read beyond it.
  EXPECT_FALSE(view->matchLine(line, 0, view->search.state.findExpr, view->search.wordFold, &offset, &span, 500, nullptr));

  compileFind(*view, "LSTART abc");
  EXPECT_TRUE(view->matchLine("abcabc ", 0, view->search.state.findExpr, view->search.wordFold, nullptr, nullptr, 0, nullptr));
  // "abc" does stand at 3, but LSTART means the start of the line, not the place where the search
  // begins.
  EXPECT_FALSE(view->matchLine("abcabc ", 0, view->search.state.findExpr, view->search.wordFold, nullptr, nullptr, 3, nullptr));
  compileFind(*view, "LEND abc");
  EXPECT_FALSE(view->matchLine("abcabc ", 0, view->search.state.findExpr, view->search.wordFold, nullptr, nullptr, 3, nullptr));
}

TEST(MatchLineOffsets, TermBitsNameTheTermsFound) {
  auto view = makeSearchView();
  uint64_t bits = 0;
  compileFind(*view, "a OR b OR c");
  EXPECT_TRUE(view->matchLine("a b ", 0, view->search.state.findExpr, view->search.wordFold, nullptr, nullptr, 0, &bits));
  // Bit 0 stands for the first term, bit 1 for the second. The b is in the line too, yet its bit
  // stays clear because the a already decided the match.
  EXPECT_EQ(bits, 1u);   // later alternatives are not looked at
  compileFind(*view, "a NEAR3 b OR c");
  EXPECT_TRUE(view->matchLine("a b ", 0, view->search.state.findExpr, view->search.wordFold, nullptr, nullptr, 0, &bits));
  // 3 is bits 0 and 1, for a and b; c is not in the line, so bit 2 (value 4) is clear.
  EXPECT_EQ(bits, 3u);   // under NEAR they are
  compileFind(*view, "a AND b");
  EXPECT_TRUE(view->matchLine("a b ", 0, view->search.state.findExpr, view->search.wordFold, nullptr, nullptr, 0, &bits));
  EXPECT_EQ(bits, 3u);
}

TEST(MatchLineLimits, LongLinesAreSearchedInTheirFirst4095Characters) {
  auto view = makeSearchView();
  std::string line = std::string(4090, 'x') + "needle" + std::string(10, 'x') + " ";
  compileFind(*view, "xneedle");
  // "needle" takes positions 4090 to 4095, but the last position searched is 4094, so its final
  // "e" is cut off.
  EXPECT_FALSE(view->matchLine(line.c_str(), 0, view->search.state.findExpr, view->search.wordFold, nullptr, nullptr, 0, nullptr));
  compileFind(*view, "xnee");
  // "xnee" takes positions 4089 to 4092 and lies wholly inside the searched part.
  EXPECT_TRUE(view->matchLine(line.c_str(), 0, view->search.state.findExpr, view->search.wordFold, nullptr, nullptr, 0, nullptr));
  // The end of a cut line lies beyond what was copied.
  compileFind(*view, "LEND xxx");
  EXPECT_TRUE(view->matchLine(std::string(4000, 'x').c_str(), 0, view->search.state.findExpr, view->search.wordFold, nullptr,
                              nullptr, 0, nullptr));
  // The cut copy ends in "xxx" as well; accepting it would mistake the cut for the end of the
  // line.
  EXPECT_FALSE(view->matchLine((std::string(5000, 'x') + " ").c_str(), 0, view->search.state.findExpr, view->search.wordFold,
                               nullptr, nullptr, 0, nullptr));
}

TEST(MatchLineLimits, WordPatternsHaveBoundedPiecesAndDepth) {
  auto view = makeSearchView();
  std::string piece(91, 'p');
  compileFind(*view, "WORD " + piece);
  // The line is exactly the word asked for, so only the length of the piece can refuse it; 90
  // characters still work below.
  EXPECT_FALSE(view->matchLine((piece + " ").c_str(), 0, view->search.state.findExpr, view->search.wordFold, nullptr, nullptr, 0,
                               nullptr));
  std::string shorter(90, 'p');
  compileFind(*view, "WORD " + shorter);
  EXPECT_TRUE(view->matchLine((shorter + " ").c_str(), 0, view->search.state.findExpr, view->search.wordFold, nullptr, nullptr, 0,
                              nullptr));

  // The loop makes 23 pieces with 22 stars between them. The 40 letters of the line would satisfy
  // that pattern, so the refusal below comes from the limit and not from the text.
  std::string manyStars = "WORD a";
  for (int i = 0; i < 22; i++) manyStars += "*a";
  clearMessageLog();
  compileFind(*view, manyStars);
  EXPECT_FALSE(view->matchLine((std::string(40, 'a') + " ").c_str(), 0, view->search.state.findExpr, view->search.wordFold,
                               nullptr, nullptr, 0, nullptr));
  EXPECT_TRUE(logHas("[error] error: too many elements in search expression"));
}

TEST(MatchLineLimits, AnUnknownTermKindIsAnInternalError) {
  auto view = makeSearchView();
  compileFind(*view, "abc");
  // Has to follow compileFind, which fills in the term kinds; compiling again would undo it.
  view->search.state.findExpr.termTypes[0] = 0;
  clearMessageLog();
  EXPECT_FALSE(view->matchLine("abc ", 0, view->search.state.findExpr, view->search.wordFold, nullptr, nullptr, 0, nullptr));
  // The error goes to the status line and to the log, and the line counts as no match although it
  // holds "abc".
  EXPECT_STREQ(view->status.statusText, "int. error #950, 0 @0");
  EXPECT_TRUE(logHas("int. error #950, 0 @0"));
}

TEST(MatchLineOrigin, OnlyLineByLineTextsEndInAnAddedBlank) {
  TextStore store{&codePageSignatures()};
  store.setRecordPrefix(":file:", false);
  TempDir dir;
  std::string path = dir.write("a.txt", "one\nends abc\n");
  TextBlock whole(&store);
  ASSERT_EQ(whole.loadWholeFile(path.c_str(), 0), 0);
  TextBlock lines(&store);
  EXPECT_EQ(lines.openForAdding(), 0);
  // The same two body lines as in the file, added one at a time so that each gets its blank.
  for (const char* l : {":file:", "a.txt", "one", "ends abc", ""}) EXPECT_EQ(lines.addText(l, true), 0);
  EXPECT_EQ(lines.close(), 0);

  auto view = makeSearchView();
  compileFind(*view, "LEND abc");
  // The origin must be set before lines of another block are matched, since LEND depends on which
  // kind of text the line comes from.
  view->setLineOrigin(&whole);
  EXPECT_EQ(view->search.lineEndBlankAdded, 0);
  EXPECT_TRUE(view->matchLine(whole.getLine(4), 0, view->search.state.findExpr, view->search.wordFold, nullptr, nullptr, 0, nullptr));
  view->setLineOrigin(&lines);
  EXPECT_EQ(view->search.lineEndBlankAdded, 1);
  EXPECT_TRUE(view->matchLine(lines.getLine(3), 0, view->search.state.findExpr, view->search.wordFold, nullptr, nullptr, 0, nullptr));
  // A whole-loaded line ending in "ab" plus a real character is no match.
  compileFind(*view, "LEND ab");
  // The origin was last set to the other block. If the final "c" of "ends abc" were dropped as an
  // added blank, "ab" would wrongly stand at the end.
  view->setLineOrigin(&whole);
  EXPECT_FALSE(view->matchLine(whole.getLine(4), 0, view->search.state.findExpr, view->search.wordFold, nullptr, nullptr, 0, nullptr));
}

TEST(MatchPathMask, FileNamesEndWhereTheyEnd) {
  auto view = makeSearchView();
  compileFind(*view, "x");
  EXPECT_TRUE(view->matchesPathMask("anything"));   // no path terms: every name
  copyString(view->search.state.pathMask, "LEND .c", PATH_MASK_SIZE);
  view->compileSearch(false);
  // File names carry no added blank. If the mark applied to them, "src\\main.cc" would lose its
  // last "c" and pass as ending in ".c".
  view->search.lineEndBlankAdded = 1;   // as left by a pass over line-by-line texts
  EXPECT_TRUE(view->matchesPathMask("src\\Main.C"));
  EXPECT_FALSE(view->matchesPathMask("src\\main.cc"));
  // The mark is unchanged after the calls, so testing a name does not disturb the matching of
  // lines.
  EXPECT_EQ(view->search.lineEndBlankAdded, 1);
  copyString(view->search.state.pathMask, "src AND .h", PATH_MASK_SIZE);
  view->compileSearch(false);
  EXPECT_TRUE(view->matchesPathMask("lib\\x.h"));   // AND reads as OR in a path mask
  EXPECT_TRUE(view->matchesPathMask("src\\x.c"));
  EXPECT_FALSE(view->matchesPathMask("lib\\x.c"));
}
