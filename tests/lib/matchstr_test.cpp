// The wildcard text matcher: wildcards, escapes, anchors, case, plain-text mode.
#include <gtest/gtest.h>

#include <string>

#include "lib/basic.h"
#include "lib/matchstr.h"

namespace {
// Checks the wildcard matcher through tables of text, pattern and flags, then the routines it is
// built on: reading one pattern character, comparing one character and plain searching. The
// matcher takes its mode from globalOptions, so a test first creates a MatcherOptions object and
// then sets the options it needs. expectCases runs a table and builds a message naming the failing
// row. These short names keep the rows readable.
const uint32_t CASE = MATCH_CASE, START = MATCH_AT_START, END = MATCH_AT_END;

// Restores the matcher's options after a test changed them.
struct MatcherOptions {
  // The initializers save the options when the object is created, and the destructor puts them
  // back even when an ASSERT leaves the test early. The debug option is not covered.
  uint8_t wildcards = globalOptions.wildcards;
  uint8_t slashPatterns = globalOptions.slashPatterns;
  ~MatcherOptions() {
    globalOptions.wildcards = wildcards;
    globalOptions.slashPatterns = slashPatterns;
  }
};

// One row of a table. A hit is given by its first matched character and its length up to the last
// one; rows that must not match carry zeros, which are never compared.
struct MatchCase {
  const char* text;
  const char* pattern;
  uint32_t flags;
  bool matches;
  int position;   // when it matches
  int length;
};

void expectCases(const MatchCase* cases, size_t count) {
  for (size_t i = 0; i < count; i++) {
    const MatchCase& c = cases[i];
    // No hit can have position or length -7, so a matcher that writes its outputs before it is
    // certain of a match gets noticed.
    int position = -7, length = -7;
    bool matched = matchstr(c.text, c.pattern, c.flags, &position, &length);
    std::string what = std::string("text \"") + c.text + "\" pattern \"" + c.pattern + "\" flags " +
                       std::to_string(c.flags);
    EXPECT_EQ(matched, c.matches) << what;
    if (c.matches) {
      EXPECT_EQ(position, c.position) << what;
      EXPECT_EQ(length, c.length) << what;
    } else {
      EXPECT_EQ(position, -7) << what << ": nothing written on failure";
      EXPECT_EQ(length, -7) << what << ": nothing written on failure";
    }
  }
}
}  // namespace

// For "a*c" in "xxabyc" the 'a' is at 2 and the 'c' at 5, which gives position 2 and length 5 - 2
// + 1 = 4. Leading and trailing stars add nothing to the hit.
TEST(TextMatcher, WildcardsFindTheLeftmostHitFromFirstToLastMatchedCharacter) {
  MatcherOptions keep;
  globalOptions.wildcards = 1;
  const MatchCase cases[] = {
      {"xxabyc", "a*c", 0, true, 2, 4},
      {"xabc", "*abc*", 0, true, 1, 3},
      {"xabc", "abc", 0, true, 1, 3},
      {"abcabc", "bc", 0, true, 1, 2},
      {"ab", "ab?", 0, false, 0, 0},          // the '?' finds no character
      {"abc", "ab?", 0, true, 0, 3},
      {"axc", "a?c", 0, true, 0, 3},
      {"a?c", "a?c", 0, true, 0, 3},
      {"xaxbyc", "a*b*c", 0, true, 1, 5},
      {"ab", "a**b", 0, true, 0, 2},
      {"abc", "a*", 0, true, 0, 1},           // a trailing star adds nothing to the hit
      {"abc", "*", 0, false, 0, 0},           // stars only never match
      {"abc", "***", 0, false, 0, 0},
      {"abc", "", 0, false, 0, 0},
      {"", "a", 0, false, 0, 0},
      {"", "*", 0, false, 0, 0},
      {"aab", "ab", 0, true, 1, 2},           // a partial match moves on by one
      {"abababc", "ababc", 0, true, 2, 5},
      {"xyz", "a*z", 0, false, 0, 0},
      {"azzz", "a*q", 0, false, 0, 0},
      {"x?y", "?", 0, true, 0, 1},
  };
  expectCases(cases, sizeof(cases) / sizeof(cases[0]));
}

// With the end anchor the last part is matched against the end of the text, not at its first
// occurrence: "x*d" in "xdyd" passes over the 'd' at 1, takes the one at 3 and has length 4.
TEST(TextMatcher, AnchorsTieTheHitToTheStartOrTheEndOfTheText) {
  MatcherOptions keep;
  globalOptions.wildcards = 1;
  const MatchCase cases[] = {
      {"xxabyc", "a*c", START, false, 0, 0},
      {"abyc", "a*c", START, true, 0, 4},
      {"abc", "b", START, false, 0, 0},
      {"abcd", "b*d", END, true, 1, 3},
      {"abcde", "b*d", END, false, 0, 0},
      {"abc", "bc", END, true, 1, 2},
      {"abcab", "ab", END, true, 3, 2},       // not the first occurrence
      {"xdyd", "x*d", END, true, 0, 4},       // the closing part is taken at the end
      {"abcac", "a*c", END, true, 0, 5},
      {"abc", "a*", END, true, 0, 3},         // a closing star covers the rest
      {"abc", "*", END, false, 0, 0},
      {"", "a", END, false, 0, 0},
      {"abc", "abc", START | END, true, 0, 3},
      {"abcx", "abc", START | END, false, 0, 0},
      {"xabc", "abc", START | END, false, 0, 0},
      {"abxc", "a*c", START | END, true, 0, 4},
      {"abxcd", "a*c", START | END, false, 0, 0},
      {"ab", "ab?", END, false, 0, 0},
      {"abc", "?", END, true, 2, 1},
  };
  expectCases(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(TextMatcher, CaseFlagDecidesWhetherLettersMustMatchExactly) {
  MatcherOptions keep;
  globalOptions.wildcards = 1;
  // Letters match in either case unless CASE is set. "W*d" passes with it because the text has
  // exactly these spellings.
  const MatchCase cases[] = {
      {"Hello World", "world", 0, true, 6, 5},
      {"Hello World", "world", CASE, false, 0, 0},
      {"Hello World", "W*D", 0, true, 6, 5},
      {"Hello World", "W*d", CASE, true, 6, 5},
      {"Hello World", "h?llo", START, true, 0, 5},
      {"Hello World", "h?llo", START | CASE, false, 0, 0},
  };
  expectCases(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(TextMatcher, EscapesAreAlwaysPlainCharacters) {
  MatcherOptions keep;
  globalOptions.wildcards = 1;
  // Escapes are read only with this option on. The C++ literals double each backslash, so
  // "what\\?" is the pattern what\? and asks for a real question mark.
  globalOptions.slashPatterns = 1;
  const MatchCase cases[] = {
      {"what?", "what\\?", 0, true, 0, 5},
      {"whatx", "what\\?", 0, false, 0, 0},    // an escaped '?' needs a real '?'
      {"a*b", "a\\*b", 0, true, 0, 3},
      {"axxb", "a\\*b", 0, false, 0, 0},
      {"c:\\dir", "c:\\\\d", 0, true, 0, 4},
      {"say \"hi\"", "\\qhi\\q", 0, true, 4, 4},
      {"a\tb", "a\\tb", 0, true, 0, 3},
      {"xAy", "\\x41", CASE, true, 1, 1},
      {"x*y", "x*\\*y", 0, true, 0, 3},          // escaped star inside a part
      {"xqqy", "x*\\*y", 0, false, 0, 0},
      {"a\\x4", "\\x4", 0, true, 1, 3},          // \x needs two characters behind it
      {"a\\n", "\\n", 0, true, 1, 2},            // an unknown escape is a plain backslash
  };
  expectCases(cases, sizeof(cases) / sizeof(cases[0]));

  // With escapes off the backslash is an ordinary character and the '?' behind it a wildcard
  // again, so the same pattern needs a backslash plus one more character: what\x, six in all.
  globalOptions.slashPatterns = 0;
  const MatchCase plain[] = {
      {"what?", "what\\?", 0, false, 0, 0},
      {"what\\x", "what\\?", 0, true, 0, 6},
  };
  expectCases(plain, sizeof(plain) / sizeof(plain[0]));
}

TEST(TextMatcher, APartLongerThanItsLimitGoesOnAsPlainElements) {
  MatcherOptions keep;
  globalOptions.wildcards = 1;
  // Forty characters over the limit, so the part cannot be held whole and its remainder has to be
  // matched element by element.
  std::string run(MATCH_PART_LIMIT + 40, 'k');
  std::string text = "xx" + run + "yy";
  std::string pattern = "*" + run + "y";
  int position = 0, length = 0;
  ASSERT_TRUE(matchstr(text.c_str(), pattern.c_str(), 0, &position, &length));
  EXPECT_EQ(position, 2);
  // The hit skips the "xx" and covers the run plus the one 'y' that the pattern names.
  EXPECT_EQ(length, (int)run.size() + 1);
  // Differs from the matching pattern in its last character only, which shows that the elements
  // behind the limit are still compared.
  std::string wrong = "*" + run + "z";
  EXPECT_FALSE(matchstr(text.c_str(), wrong.c_str(), 0, &position, &length));
}

TEST(TextMatcher, PlainTextModeTakesThePatternLiterally) {
  MatcherOptions keep;
  // Stars and question marks now stand for themselves, while the anchors and the case flag work as
  // before. A pattern longer than the text must fail even with the end anchor.
  globalOptions.wildcards = 0;
  const MatchCase cases[] = {
      {"a*c and abc", "a*c", 0, true, 0, 3},
      {"abc", "a*c", 0, false, 0, 0},
      {"abc", "bc", END, true, 1, 2},
      {"abcd", "bc", END, false, 0, 0},
      {"ab", "abc", END, false, 0, 0},
      {"abc", "bc", START | END, false, 0, 0},   // both anchors: the whole text
      {"bc", "bc", START | END, true, 0, 2},
      {"abc", "ab", START, true, 0, 2},
      {"xab", "ab", START, false, 0, 0},
      {"ABC", "bc", END, true, 1, 2},
      {"ABC", "bc", END | CASE, false, 0, 0},
      {"ABC", "b", CASE, false, 0, 0},
      {"ABC", "b", 0, true, 1, 1},
      {"abc", "", 0, false, 0, 0},
  };
  expectCases(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(TextMatcher, DebugTracesGoToStandardOutput) {
  MatcherOptions keep;
  globalOptions.wildcards = 1;
  globalOptions.debug = 1;
  // Capturing starts before the call and ends before the checks, so the captured text holds the
  // matcher's traces and not the output of a failed check.
  testing::internal::CaptureStdout();
  int position = 0, length = 0;
  matchstr("xabc", "a*c", 0, &position, &length);
  std::string traces = testing::internal::GetCapturedStdout();
  // Has to be reset by hand, as MatcherOptions does not restore it; otherwise later tests would
  // print traces as well.
  globalOptions.debug = 0;
  EXPECT_EQ(traces.rfind("match: enter matchstr \"xabc\" \"a*c\" flags 0\n", 0), 0u) << traces;
  // In "xabc" the 'a' is at index 1 and the 'c' at 3, the first and last index of the hit.
  EXPECT_NE(traces.find("match:  2) ifirst 1 ilast 3 bmatch 1"), std::string::npos) << traces;
}

TEST(PatternChars, ReadingReportsHowManyCharactersAnEscapeUsed) {
  MatcherOptions keep;
  globalOptions.slashPatterns = 1;
  // extra counts the characters used beyond the first: \x7e is four characters long, so extra is
  // 3. An incomplete or invalid escape gives the backslash itself and 0, leaving the rest to be
  // read as plain characters.
  struct Case {
    const char* pattern;
    int value;
    int extra;
  } cases[] = {
      {"a", 'a', 0}, {"\\*", '*', 1}, {"\\?", '?', 1}, {"\\\\", '\\', 1}, {"\\q", '"', 1},
      {"\\t", '\t', 1}, {"\\x7e", 0x7e, 3}, {"\\xzz", '\\', 0}, {"\\x", '\\', 0}, {"\\", '\\', 0},
      {"\\xFF", 0xff, 3},
  };
  for (const Case& c : cases) {
    int extra = -1;
    EXPECT_EQ(peekPatternChar(c.pattern, &extra), c.value) << c.pattern;
    EXPECT_EQ(extra, c.extra) << c.pattern;
    // Peeking leaves the pattern pointer alone, while reading moves the cursor on by one plus
    // extra: four places for \x7e.
    const char* cursor = c.pattern;
    EXPECT_EQ(readPatternChar(cursor, &extra), c.value) << c.pattern;
    EXPECT_EQ(cursor, c.pattern + 1 + c.extra) << c.pattern;
  }
  globalOptions.slashPatterns = 0;
  int extra = -1;
  EXPECT_EQ(peekPatternChar("\\*", &extra), '\\');
  EXPECT_EQ(extra, 0);
}

TEST(PatternChars, QuestionMarksMatchAnythingUnlessEscaped) {
  // The third argument asks for exact case, the fourth says that the pattern character was
  // escaped. Escaping takes the special meaning from '?', which then matches only itself.
  EXPECT_TRUE(charMatches('x', '?', true, false));
  EXPECT_FALSE(charMatches('x', '?', true, true));
  EXPECT_TRUE(charMatches('?', '?', true, true));
  EXPECT_TRUE(charMatches('A', 'a', false, false));
  EXPECT_FALSE(charMatches('A', 'a', true, false));
}

TEST(PlainSearch, FindTextGivesTheFirstOffsetOrMinusOne) {
  int offset = 0;
  EXPECT_TRUE(findText("one Two two", "two", true, &offset));
  // Exact case skips "Two" at 4 and finds "two" at 8.
  EXPECT_EQ(offset, 8);
  EXPECT_TRUE(findText("one Two two", "two", false, &offset));
  EXPECT_EQ(offset, 4);
  EXPECT_FALSE(findText("one", "two", true, &offset));
  EXPECT_EQ(offset, -1);
  // An empty search text is found, unlike an empty pattern in matchstr, and the offset may be left
  // out.
  EXPECT_TRUE(findText("abc", "", true));
}
