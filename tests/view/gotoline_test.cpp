// Goto line: where a typed number lands in the text under the mouse.
#include <gtest/gtest.h>

#include <string>

#include "support/testsurroundings.h"
#include "search/codepage.h"
#include "support/fixtures.h"
#include "text/snapstream.h"
#include "text/textblock.h"
#include "text/textstore.h"
#include "view/gotoline.h"
#include "view/view.h"

// Checks where a typed line number puts a view's focus and where a dialog is placed, without
// opening a window. The hovered line picks the text in which the number counts, and two refusals
// end the dialog call early. Placement takes plain numbers, so its test needs no view.
TEST(GotoLine, LandsOnTheTypedLineOfTheTextUnderTheMouse) {
  initSearchCharClasses(1252);
  TextStore store{&codePageSignatures()};
  ASSERT_NO_FATAL_FAILURE(
      loadSnapStream(store, SnapStream().file("a.txt", {"1", "2", "3", "4", "5", "6", "7"}).file("b.txt", {"x"})));
  TextBlock* block = store.getBlock(1);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->endLine - block->firstLine, 10);   // a text of 10 lines

  View view{testSurroundings()};
  view.load.store = &store;
  view.hover.mouseLine = block->firstLine + 3;
  struct Case {
    long typed;
    int32_t inBlock;
  } cases[] = {{0, 1}, {3, 4}, {8, 9}, {9, 8}, {100, 8}, {-5, 0}};
  // The focus is the text's first line plus the number plus one: 8 gives 9, the last of ten lines.
  // From 9 on that sum reaches the end, and the focus falls back to 8.
  for (const Case& c : cases) {
    EXPECT_EQ(view.gotoLineOfMouseText(c.typed), 0) << c.typed;
    EXPECT_EQ(view.search.focusLine, block->firstLine + c.inBlock) << c.typed;
    EXPECT_GE(view.search.state.topLine, 0);
    EXPECT_LE(view.search.state.topLine, view.search.focusLine);
  }

  view.hover.mouseLine = -1;
  EXPECT_EQ(view.showGotoLineDialog(), 1);
  EXPECT_TRUE(logHas("place mouse within visible text first."));
  // The mouse line is still -1, so the filter must be tested before the mouse for this message to
  // appear.
  view.filter.filterMode = FILTER_MODE_FILTERED;
  EXPECT_EQ(view.showGotoLineDialog(), 1);
  EXPECT_TRUE(logHas("close filtered view first."));
  view.filter.filterMode = FILTER_MODE_NONE;
}

TEST(DialogPlacement, EachAxisOnWhichTheWindowIsSmallerIsCentredAlone) {
  struct Case {
    const char* name;
    int32_t w, h;
    bool moved;
    int32_t x, y;   // from (5, 7) in the area at (100, 50) of 800 x 600
  } cases[] = {
      {"smaller both ways", 200, 100, true, 400, 300},
      {"as wide as the area", 800, 100, true, 5, 300},
      {"taller than the area", 200, 700, true, 400, 7},
      {"larger both ways", 900, 650, false, 5, 7},
      {"as large as the area", 800, 600, false, 5, 7},
  };
  // An axis with spare room gets the area's start plus half that room: 100 + (800 - 200) / 2 =
  // 400.
  for (const Case& c : cases) {
    int32_t x = 5, y = 7;
    EXPECT_EQ(placeCentredInArea(100, 50, 800, 600, c.w, c.h, &x, &y), c.moved) << c.name;
    EXPECT_EQ(x, c.x) << c.name;
    EXPECT_EQ(y, c.y) << c.name;
  }
}
