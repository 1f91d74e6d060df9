// Compiling masks: operators, anchors, escapes, TAB keywords, folding,
// limits, the prefilter signature and the exact syntax errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/searchtest.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"

namespace {
// Compiles mask texts through a search view and compares the resulting expression with the
// expected terms, flags, messages and prefilter signature. The compiled terms are copied by
// termsOf into a vector of Term, so a whole expression is checked in one comparison and a mismatch
// prints readably. Where a test looks for logged messages it clears the log before compiling, and
// the global switches searchPrefilter and traceMode are put back within the test that changes
// them, as later tests share them.
struct Term {
  std::string text;
  int type;
  // The whole type word is compared, so a lost or extra anchor flag fails just as a wrong operator
  // does.
  bool operator==(const Term& o) const { return text == o.text && type == o.type; }
};

// Must stay in the namespace of Term, where GoogleTest finds it by argument lookup. The type
// prints in hex because it combines an operator with anchor flags; std::dec follows because
// std::hex would otherwise stick to the stream.
std::ostream& operator<<(std::ostream& out, const Term& t) {
  return out << "{\"" << t.text << "\", 0x" << std::hex << t.type << std::dec << "}";
}

// Reads just the first termCount entries, in mask order. The texts become std::string copies, so
// the result does not change when the same expression is compiled again.
std::vector<Term> termsOf(const SearchExpr& expr) {
  std::vector<Term> out;
  for (uint32_t i = 0; i < expr.termCount; i++) out.push_back({expr.terms[i], expr.termTypes[i]});
  return out;
}

// A term's type comes from the operator in front of it; a first term without one counts as AND, so
// "a OR b" gives a as AND and b as OR.
const int AND = TERM_AND, OR = TERM_OR, NOT = TERM_NOT;
// Anchors are or-ed onto the operator type: "a OR LEND b" gives b the type OR | LEND.
const int LSTART = TERM_LSTART, LEND = TERM_LEND, WORD = TERM_WORD;
}  // namespace

TEST(CompileMask, OperatorsAnchorsAndEscapesGiveTheirTerms) {
  struct Case {
    const char* mask;
    // Terms are expected after folding and star handling. Outside WORD, a single star splits and a
    // double star is a literal one: "a***b" reads as "a", a literal star, then a split, giving
    // "a*" and "b".
    std::vector<Term> terms;
    bool usesTab;
    // ALT yields the same term types as OR, so this flag alone tells "a ALT b" from "a OR b".
    bool usesAlt;
    // One distance serves the whole expression and the last NEAR sets it: "x NEAR2 y NEAR7 z"
    // gives 7. A bare NEAR means 100, and 0 means there was no NEAR.
    int nearDistance;
  } cases[] = {
      {"abc", {{"abc", AND}}, false, false, 0},
      {"a b", {{"a b", AND}}, false, false, 0},
      {"a AND b", {{"a", AND}, {"b", AND}}, false, false, 0},
      {"a OR b", {{"a", AND}, {"b", OR}}, false, false, 0},
      {"a ALT b", {{"a", AND}, {"b", OR}}, false, true, 0},
      {"a NOT b", {{"a", AND}, {"b", NOT}}, false, false, 0},
      {"a AND NOT b", {{"a", AND}, {"b", NOT}}, false, false, 0},
      {"a OR NOT b", {{"a", AND}, {"b", NOT}}, false, false, 0},
      {"a NOT b NOT c", {{"a", AND}, {"b", NOT}, {"c", NOT}}, false, false, 0},
      {"NOT a", {{"a", NOT}}, false, false, 0},
      {"a and b", {{"a and b", AND}}, false, false, 0},   // operators are upper case
      {"a*b", {{"a", AND}, {"b", AND}}, false, false, 0},
      {"a**b", {{"a*b", AND}}, false, false, 0},
      {"a***b", {{"a*", AND}, {"b", AND}}, false, false, 0},
      {"*a", {{"a", AND}}, false, false, 0},
      {"a OR *b", {{"a", AND}, {"b", OR}}, false, false, 0},   // a star after OR is skipped
      {"a OR **b", {{"a", AND}, {"*b", OR}}, false, false, 0},
      {"x NEAR5 y", {{"x", AND}, {"y", OR}}, false, false, 5},
      {"x NEAR y", {{"x", AND}, {"y", OR}}, false, false, 100},
      {"x NEAR2 y NEAR7 z", {{"x", AND}, {"y", OR}, {"z", OR}}, false, false, 7},
      {"x NEARz y", {{"x nearz y", AND}}, false, false, 0},
      {"x NEAR12345678901 y", {{"x near12345678901 y", AND}}, false, false, 0},   // 11 digits
      {"LSTART foo", {{"foo", AND | LSTART}}, false, false, 0},
      {"LS foo", {{"foo", AND | LSTART}}, false, false, 0},
      {"LEND foo", {{"foo", AND | LEND}}, false, false, 0},
      {"WORD foo", {{"foo", AND | WORD}}, false, false, 0},
      {"WORD ab*", {{"ab*", AND | WORD}}, false, false, 0},   // the star stays a word wildcard
      {"WORD a*b AND c*d", {{"a*b", AND | WORD}, {"c", AND}, {"d", AND}}, false, false, 0},
      {"NOT WORD foo", {{"foo", NOT | WORD}}, false, false, 0},
      {"a AND LSTART b", {{"a", AND}, {"b", AND | LSTART}}, false, false, 0},
      {"a OR LEND b", {{"a", AND}, {"b", OR | LEND}}, false, false, 0},
      {"a OR WORD b*c", {{"a", AND}, {"b*c", OR | WORD}}, false, false, 0},
      {"a NOT LS b", {{"a", AND}, {"b", NOT | LSTART}}, false, false, 0},
      {"x LSTART y", {{"x lstart y", AND}}, false, false, 0},   // anchors only at the start
      {"LSTART WORD x", {{"word x", AND | LSTART}}, false, false, 0},   // one anchor per term
      {"\\NOT a", {{"not a", AND}}, false, false, 0},
      {"\\LSTART a", {{"lstart a", AND}}, false, false, 0},
      {"\\WORD a*b", {{"word a", AND}, {"b", AND}}, false, false, 0},
      {"a \\AND b", {{"a and b", AND}}, false, false, 0},
      {"a \\NOT b", {{"a not b", AND}}, false, false, 0},
      {"a \\OR b", {{"a or b", AND}}, false, false, 0},
      {"TAB x", {{"\tx", AND}}, true, false, 0},
      {"a TAB b", {{"a\tb", AND}}, true, false, 0},
      {"a TAB TAB b", {{"a\t\tb", AND}}, true, false, 0},
      {"TAB TAB x", {{"\t\tx", AND}}, true, false, 0},
      {"a OR TAB b", {{"a", AND}, {"\tb", OR}}, true, false, 0},
      {"a \\TAB b", {{"a tab b", AND}}, false, false, 0},
      {"\\TAB x", {{"tab x", AND}}, false, false, 0},
      {"a TAB", {{"a tab", AND}}, false, false, 0},   // a keyword needs its blank
      {"Caf\xC9 Au LAIT", {{"caf\xE9 au lait", AND}}, false, false, 0},
      {"", {}, false, false, 0},
      {" AND ", {}, false, false, 0},
      {"a AND ", {{"a", AND}}, false, false, 0},
  };
  // One view compiles all rows in turn, so each compile must also reset what the row before left:
  // "x NEARz y" expects distance 0 right after a row that set 7.
  auto view = makeSearchView();
  for (const Case& c : cases) {
    compileFind(*view, c.mask);
    const SearchExpr& e = view->search.state.findExpr;
    EXPECT_EQ(termsOf(e), c.terms) << c.mask;
    EXPECT_EQ(e.usesTab, c.usesTab) << c.mask;
    EXPECT_EQ(e.usesAlt, c.usesAlt) << c.mask;
    EXPECT_EQ(e.nearDistance, c.nearDistance) << c.mask;
    EXPECT_STREQ(e.maskText, c.mask) << "the mask text stays as typed";
  }
}

// With operators off, stars, backslashes and keywords stay in the text as ordinary characters;
// folding to lower case still applies.
TEST(CompileMask, WithoutOperatorsTheWholeMaskIsOneFoldedTerm) {
  struct Case {
    const char* mask;
    const char* term;
  } cases[] = {
      {"a AND b", "a and b"},
      {"a**b", "a**b"},
      {"NOT x", "not x"},
      {"TAB x", "tab x"},
      {"a \\AND b", "a \\and b"},
  };
  auto view = makeSearchView();
  view->search.allowOperators = 0;
  for (const Case& c : cases) {
    compileFind(*view, c.mask);
    // The parentheses keep the commas of the braced list from being taken as separators of macro
    // arguments.
    EXPECT_EQ(termsOf(view->search.state.findExpr), (std::vector<Term>{{c.term, AND}})) << c.mask;
    EXPECT_FALSE(view->search.state.findExpr.usesTab);
  }
}

TEST(CompileMask, AnOperatorAfterNotStopsWithItsMessage) {
  struct Case {
    const char* mask;
    // Terms finished before the failing part survive. The term between the last NOT and the
    // forbidden operator is dropped too: "a NOT b NOT c AND d" keeps a and NOT b, but not c.
    std::vector<Term> kept;
    const char* message;
    // The ignored text starts after the last NOT and runs to the end of the mask, as typed.
    const char* ignored;
  } cases[] = {
      {"foo NOT bar AND baz", {{"foo", AND}}, "AND after NOT is not allowed in search", "bar AND baz"},
      {"foo NOT bar OR baz", {{"foo", AND}}, "OR after NOT is not allowed in search", "bar OR baz"},
      {"foo NOT bar ALT baz", {{"foo", AND}}, "ALT after NOT is not allowed in search", "bar ALT baz"},
      {"foo NOT bar NEAR3 baz", {{"foo", AND}}, "NEAR after NOT is not allowed in search", "bar NEAR3 baz"},
      {"NOT x OR y", {}, "OR after NOT is not allowed in search", "x OR y"},
      {"a NOT b NOT c AND d", {{"a", AND}, {"b", NOT}}, "AND after NOT is not allowed in search", "c AND d"},
  };
  auto view = makeSearchView();
  for (const Case& c : cases) {
    // Without this, a message logged for an earlier row could satisfy the checks of this one.
    clearMessageLog();
    compileFind(*view, c.mask);
    EXPECT_EQ(termsOf(view->search.state.findExpr), c.kept) << c.mask;
    EXPECT_TRUE(logHas(std::string("[error] error: ") + c.message)) << c.mask;
    EXPECT_TRUE(logHas(std::string("[error] ignoring: \"") + c.ignored + "\"")) << c.mask;
    EXPECT_STREQ(view->status.statusText, c.message);
    // Held for 1.5 s, not the 500 ms of an ordinary status line.
    EXPECT_GT(view->status.statusHoldUntil, (int64_t)getTicks() + 1000);
  }
}

TEST(CompileMask, APathMaskReadsAndAsOr) {
  auto view = makeSearchView();
  // One compile fills both expressions: the path mask is taken from the search state, while
  // compileFind is given the find mask.
  copyString(view->search.state.pathMask, "Src AND .CPP", PATH_MASK_SIZE);
  compileFind(*view, "x");
  EXPECT_EQ(termsOf(view->search.state.pathExpr), (std::vector<Term>{{"src", AND}, {".cpp", OR}}));
  // The path table never distinguishes case, the find table may.
  view->search.state.findExpr.caseSensitive = 1;
  compileFind(*view, "Xy");
  EXPECT_EQ(termsOf(view->search.state.findExpr), (std::vector<Term>{{"Xy", AND}}));
  EXPECT_EQ(termsOf(view->search.state.pathExpr), (std::vector<Term>{{"src", AND}, {".cpp", OR}}));
  // An empty path mask leaves the path expression empty.
  view->search.state.pathMask[0] = '\0';
  // The path expression still holds two terms from the compile before, so this also shows that
  // they are cleared.
  compileFind(*view, "x");
  EXPECT_EQ(view->search.state.pathExpr.termCount, 0u);
}

TEST(CompileMask, ThirtyTermsAtMostTheRestIsIgnored) {
  std::string mask = "t0";
  // Makes 31 terms, t0 to t30, one more than fits; the last kept is t29 at index 29.
  for (int i = 1; i <= 30; i++) mask += " OR t" + std::to_string(i);
  clearMessageLog();
  auto view = makeSearchView();
  compileFind(*view, mask);
  const SearchExpr& e = view->search.state.findExpr;
  ASSERT_EQ(e.termCount, 30u);
  EXPECT_STREQ(e.terms[29], "t29");
  EXPECT_TRUE(logHas("[error] error: too many operators in search expression"));
  EXPECT_TRUE(logHas("[error] ignoring: \"t30\""));
}

TEST(CompileMask, LongTermsAndMasksAreCut) {
  auto view = makeSearchView();
  std::string longTerm(400, 'q');
  compileFind(*view, longTerm);
  EXPECT_EQ(std::string(view->search.state.findExpr.terms[0]), std::string(299, 'q'));
  // Only the first 4,095 characters of a mask are read: the AND beyond is not seen.
  std::string longMask = std::string(4093, 'x') + " AND y";
  // The mask has 4,093 + 6 = 4,099 characters. Cut to 4,095, it ends in " A" after the x's, which
  // is no operator, so a single term remains and is itself cut to 299 characters.
  view->compileExpression(longMask.c_str(), false, &view->search.state.findExpr, view->search.wordFold);
  EXPECT_EQ(termsOf(view->search.state.findExpr), (std::vector<Term>{{std::string(299, 'x'), AND}}));
}

// An OR or NEAR alternative can match without the other terms, so no letters can be demanded of a
// line. A NOT term demands nothing either, but leaves the prefilter usable.
TEST(CompileMask, PrefilterOnlyForAndAndNotTerms) {
  struct Case {
    const char* mask;
    bool prefilter;
    // Signatures hold one bit per character class, so the letters of several AND terms can be
    // written as one text: "ab AND cd" requires the same bits as "abcd".
    const char* requiredFrom;   // the text whose signature is required
  } cases[] = {
      {"abc", true, "abc"},
      {"ab AND cd", true, "abcd"},
      {"ab NOT xyz", true, "ab"},
      {"NOT xyz", true, ""},
      {"ab OR cd", false, ""},
      {"ab NEAR cd", false, ""},
      {"WORD a*b", true, "ab"},   // the star asks nothing
      {"LSTART ab", true, "ab"},
  };
  auto view = makeSearchView();
  for (const Case& c : cases) {
    compileFind(*view, c.mask);
    EXPECT_EQ(view->search.state.findExpr.prefilter, c.prefilter) << c.mask;
    EXPECT_EQ(view->search.state.findExpr.requiredSignature, getClassSignature(c.requiredFrom)) << c.mask;
  }
  // The switch is read while compiling: the expression stays without a prefilter although the
  // switch is on again before the checks.
  searchPrefilter = false;
  compileFind(*view, "abc");
  searchPrefilter = true;
  EXPECT_FALSE(view->search.state.findExpr.prefilter);
  EXPECT_EQ(view->search.state.findExpr.requiredSignature, 0u);
}

TEST(CompileMask, TraceListsTheTerms) {
  auto view = makeSearchView();
  // Here compileSearch is called directly and takes the mask from the expression's own maskText,
  // so that must be filled first.
  copyString(view->search.state.findExpr.maskText, "a OR b NOT LS c", SEARCH_MASK_SIZE);
  clearMessageLog();
  traceMode = 1;
  view->compileSearch(true);
  traceMode = 0;
  // The whole line is compared, trailing blank included. The term that joins NOT with an anchor is
  // listed without an operator name, which leaves two blanks before "c".
  EXPECT_EQ(newestLogLine(), "[blue] using: AND \"a\" OR \"b\"  \"c\" ");
}
