// The program's answers to what a view asks (app/surroundings.h), where they
// do more than pass the question on.
#include <gtest/gtest.h>

#include "support/testsurroundings.h"
#include "view/lineclasses.h"
#include "view/typingtest.h"

using namespace typingtest;

namespace {

TEST(ClickMenuNoHitHint, ASearchWithoutResultsOpensTheMenuAndReportsItsHint) {
  TextStore store{&programLineClassifier()};
  load(store, Stream().file("a.txt", {"alpha"}));
  auto view = viewOver(store);
  view->filter.filterMode = FILTER_MODE_FILTERED;
  ViewSurroundings& program = *testSurroundings().next;   // the program's answers
  EXPECT_FALSE(program.showsNoHitHint(view.get()));
  program.openNoHitHint(view.get(), 320, 150);
  EXPECT_TRUE(view->clickMenu.isOpen());
  EXPECT_TRUE(program.showsNoHitHint(view.get()));
  view->filter.filterMode = FILTER_MODE_NONE;
}

}  // namespace
