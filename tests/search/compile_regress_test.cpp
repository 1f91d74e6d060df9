// An AND term that a "*" joins to a NOT term belongs to the NOT's chain: the
// line is vetoed only when the whole chain matches, so a line without that
// term is a hit and the signature prefilter must not refuse it.
#include <gtest/gtest.h>

#include <string>

#include "search/searchtest.h"
#include "text/textblock.h"

TEST(CompileRegress, TermsInANotChainAskNothingOfTheLine) {
  auto view = makeSearchView();
  struct Case {
    const char* mask;
    const char* requiredFrom;   // the text whose signature is required
  } cases[] = {
      {"NOT xy*q", ""},
      {"ab NOT xy*q", "ab"},
      {"ab*cd NOT x*y*z", "abcd"},
  };
  for (const Case& c : cases) {
    compileFind(*view, c.mask);
    EXPECT_TRUE(view->search.state.findExpr.prefilter) << c.mask;
    EXPECT_EQ(view->search.state.findExpr.requiredSignature, getClassSignature(c.requiredFrom)) << c.mask;
  }
}

TEST(CompileRegress, ALineWithoutTheNotChainsLaterTermIsStillAHit) {
  auto view = makeSearchView();
  const char* line = "ab only ";
  for (const char* mask : {"NOT xy*q", "ab NOT xy*q"}) {
    compileFind(*view, mask);
    uint32_t flagWord = getClassSignature(line);
    ASSERT_GE(flagWord, 256u);
    bool unfiltered = view->matchLine(line, 0, view->search.state.findExpr, view->search.wordFold, nullptr, nullptr, 0, nullptr);
    bool filtered =
        view->matchLine(line, flagWord, view->search.state.findExpr, view->search.wordFold, nullptr, nullptr, 0, nullptr);
    EXPECT_TRUE(unfiltered) << mask;
    EXPECT_EQ(filtered, unfiltered) << mask;
  }
}
