// The bookmark pane's arithmetic: which row and zone a point hits in the
// wide and the narrow layout, the delete and search-context zones, dragging
// a row to reorder and indent it, the set tabs packed from the left, the
// splitter's limits and the target view of a sideways drag.
#include <gtest/gtest.h>

#include "setfiles_fixture.h"
#include "support/testsurroundings.h"
#include "view/masterframe.h"

using namespace bookmarktest;

namespace {

const int32_t LEFT = 400, ICONS = 580, TOP = 50, ROW = 16;

class Pane : public SetFiles {
 protected:
  int32_t savedFrame[3] = {masterFrame.width, masterFrame.widthThird, masterFrame.widthHalf};
  int32_t savedWide = bookmarkPane.paneWidthWide, savedNarrow = bookmarkPane.paneWidthNarrow;

  void SetUp() override {
    SetFiles::SetUp();
    masterFrame.width = 900;
    masterFrame.widthThird = 300;
    masterFrame.widthHalf = 450;
    layout(true);
    for (int i = 1; i <= 5; i++) mark("alpha " + std::to_string(i));
  }
  void TearDown() override {
    masterFrame.width = savedFrame[0];
    masterFrame.widthThird = savedFrame[1];
    masterFrame.widthHalf = savedFrame[2];
    bookmarkPane.paneWidthWide = savedWide;
    bookmarkPane.paneWidthNarrow = savedNarrow;
    SetFiles::TearDown();
  }
  // The geometry a paint leaves: the wide layout (icon zones) or the narrow one.
  void layout(bool wide) {
    view->place.windowW = wide ? 900 : 400;
    view->painter.paneLeft = LEFT;
    view->painter.paneRight = ICONS;
    view->painter.paneTop = TOP;
    view->painter.paneLineHeight = ROW;
    view->painter.paneBottom = 0;
    view->painter.firstPaneEntry = 0;
  }
  int32_t rowY(int32_t row) const { return TOP + row * ROW + ROW / 2; }
  int32_t rowAt(int32_t x, int32_t y) {
    int32_t row = -1;
    return clickBookmarkList(*view, x, y, false, 0, &row, nullptr) ? row : -1;
  }
};

}  // namespace

TEST_F(Pane, PointsHitRowsAndZones) {
  const struct {
    bool wide;
    int32_t x, y;
    int32_t row;   // reported row, -1 no hit
  } cases[] = {
      {true, LEFT + 5, rowY(0), 0},       {true, LEFT + 5, rowY(4), 4},   {true, LEFT + 5, rowY(5), -1},
      {true, LEFT - 1, rowY(1), -1},      {true, LEFT + 5, TOP - 1, -1},  {true, ICONS + 4, rowY(2), 2},
      {true, ICONS + 5, rowY(2), -1},     {true, ICONS + 23, rowY(2), -1}, {true, ICONS + 51, rowY(2), -1},
      {false, ICONS + 30, rowY(3), 3},    {false, ICONS + 51, rowY(3), -1},
  };
  for (const auto& c : cases) {
    layout(c.wide);
    EXPECT_EQ(rowAt(c.x, c.y), c.row) << c.wide << " " << c.x << "," << c.y;
  }
  // A pane bottom ends the rows that reach below it.
  layout(true);
  view->painter.paneBottom = TOP + 3 * ROW + 4;
  EXPECT_EQ(rowAt(LEFT + 5, rowY(2)), 2);
  EXPECT_EQ(rowAt(LEFT + 5, rowY(3)), -1);
  // A lower view's pane starts at a later bookmark.
  view->painter.paneBottom = 0;
  view->painter.firstPaneEntry = 3;
  EXPECT_EQ(rowAt(LEFT + 5, rowY(0)), 3);
}

TEST_F(Pane, ClicksJumpDeleteAndSwitchTheSearchContext) {
  // The narrow layout: a click anywhere on a row jumps, there is no delete zone.
  layout(false);
  EXPECT_TRUE(clickBookmarkList(*view, ICONS + 30, rowY(2), false, 0, nullptr, nullptr));
  EXPECT_EQ(testBookmarks().selected, 2);
  EXPECT_EQ(view->search.state.spotLine, lineOf(store, "alpha 3"));
  EXPECT_EQ(testBookmarks().count(), 5);
  // The wide layout: the delete zone of the last row selects the row before it.
  layout(true);
  view->hover.lastLeftReleaseTick = 77;
  EXPECT_TRUE(clickBookmarkList(*view, ICONS + 30, rowY(4), false, 0, nullptr, nullptr));
  EXPECT_EQ(testBookmarks().count(), 4);
  EXPECT_EQ(testBookmarks().selected, 3);
  EXPECT_EQ(view->hover.lastLeftReleaseTick, 0);
  // The search-context zone: a bookmark without a find or path mask has none.
  EXPECT_TRUE(clickBookmarkList(*view, ICONS + 10, rowY(1), false, 0, nullptr, nullptr));
  EXPECT_EQ(newestLogLine(), "[note] this bookmark has no search context.");
  copyString(testBookmarks().slots[1].findExpr.maskText, "alpha", SEARCH_MASK_SIZE);
  testBookmarks().slots[1].ignoreSearchContext = 1;
  EXPECT_TRUE(clickBookmarkList(*view, ICONS + 10, rowY(1), false, 0, nullptr, nullptr));
  EXPECT_EQ(testBookmarks().slots[1].ignoreSearchContext, 0);
  EXPECT_TRUE(clickBookmarkList(*view, ICONS + 10, rowY(1), false, 0, nullptr, nullptr));
  EXPECT_EQ(testBookmarks().slots[1].ignoreSearchContext, 1);
}

TEST_F(Pane, DraggingMovesOneSlotPerMoveAndSixMovesRightIndent) {
  ASSERT_EQ(selectBookmark(*view, 4), 0);
  std::string dragged = testBookmarks().slots[4].lineText;
  startBookmarkDrag(*view, LEFT + 5, rowY(4));
  for (int move = 1; move <= 3; move++) {
    dragBookmark(*view, LEFT + 5, rowY(1));
    EXPECT_EQ(testBookmarks().selected, 4 - move) << move;
  }
  dragBookmark(*view, LEFT + 5, rowY(1));   // over its own row now
  EXPECT_EQ(testBookmarks().selected, 1);
  EXPECT_EQ(std::string(testBookmarks().slots[1].lineText), dragged);
  copyString(testBookmarks().slots[1].remarkText, "x", STATE_TEXT_SIZE);
  for (int move = 1; move <= 6; move++) dragBookmark(*view, LEFT + 5 + move, rowY(1));
  EXPECT_STREQ(testBookmarks().slots[1].remarkText, " x");
  for (int move = 1; move <= 6; move++) dragBookmark(*view, LEFT + 11 - move, rowY(1));
  EXPECT_STREQ(testBookmarks().slots[1].remarkText, "x");
  endBookmarkDrag(*view);
  EXPECT_EQ(bookmarkPaneState(*view).paneDrag.bookmark, 0);
  dragBookmark(*view, LEFT + 5, rowY(3));   // no drag: nothing moves
  EXPECT_EQ(testBookmarks().selected, 1);
}

TEST_F(Pane, TheSetTabsArePackedFromTheLeft) {
  view->painter.setRowLeft = 300;
  view->painter.setRowTop = 34;
  view->painter.setIconMask = 1 | 4 | 64;   // sets 1, 3 and 7
  const struct {
    int32_t x, y;
    int32_t set;   // 0 no hit
  } cases[] = {{300, 40, 1}, {321, 40, 1}, {322, 40, 3}, {345, 40, 7}, {365, 40, 0},
               {299, 40, 0}, {310, 33, 0}, {310, 47, 0}, {300 + 213, 40, 0}};
  for (const auto& c : cases) {
    int32_t set = 0;
    bool hit = clickBookmarkSetTab(*view, c.x, c.y, &set);
    EXPECT_EQ(hit ? set : 0, c.set) << c.x << "," << c.y;
  }
  ASSERT_TRUE(clickBookmarkSetTab(*view, 345, 40, nullptr));
  EXPECT_EQ(testBookmarks().openSet, 7);
  view->painter.setRowLeft = 0;
  EXPECT_FALSE(clickBookmarkSetTab(*view, 345, 40, nullptr));
}

TEST_F(Pane, TheSplitterKeepsThePaneBetween66PixelsAndAThirdOfTheFrame) {
  view->painter.paneBottom = TOP + 5 * ROW;
  EXPECT_FALSE(startBookmarkSplitterDrag(*view, LEFT - 11, rowY(1)));
  EXPECT_FALSE(startBookmarkSplitterDrag(*view, LEFT, TOP - 1));
  ASSERT_TRUE(startBookmarkSplitterDrag(*view, LEFT - 10, rowY(1)));
  EXPECT_EQ(bookmarkPaneState(*view).paneDrag.splitter, 1);
  bookmarkPane.paneWidthWide = 180;
  EXPECT_TRUE(dragBookmarkSplitter(*view, LEFT - 4, rowY(1)));   // too small a move
  EXPECT_EQ(bookmarkPane.paneWidthWide, 180);
  EXPECT_TRUE(dragBookmarkSplitter(*view, LEFT - 100, rowY(1)));
  EXPECT_EQ(bookmarkPane.paneWidthWide, 280);
  EXPECT_TRUE(dragBookmarkSplitter(*view, LEFT - 100, rowY(1)));
  EXPECT_EQ(bookmarkPane.paneWidthWide, 300);   // a third of the frame
  EXPECT_TRUE(dragBookmarkSplitter(*view, LEFT + 500, rowY(1)));
  EXPECT_EQ(bookmarkPane.paneWidthWide, 66);
  EXPECT_EQ(bookmarkPane.paneWidthNarrow, savedNarrow);
  endBookmarkSplitterDrag(*view);
  EXPECT_EQ(bookmarkPaneState(*view).paneDrag.splitter, 0);
}

TEST_F(Pane, ASidewaysDragPicksTheTargetViewByDistance) {
  std::unique_ptr<View> others[3] = {std::unique_ptr<View>(new View(testSurroundings())), std::unique_ptr<View>(new View(testSurroundings())),
                                     std::unique_ptr<View>(new View(testSurroundings()))};
  View* table[4] = {view.get(), others[0].get(), others[1].get(), others[2].get()};
  for (int i = 0; i < 4; i++) {
    views[i] = table[i];
    table[i]->place.index = i;
  }
  viewCount = 4;
  testBookmarks().openSet = 1;
  const struct {
    int32_t start, x;
    int32_t target;
  } cases[] = {{100, 100, 1}, {100, 109, 1}, {100, 120, 0}, {100, 125, 1},
               {100, 150, 2}, {100, 175, 3}, {100, 200, 1}, {100, 75, 3}, {100, 50, 2}};
  for (const auto& c : cases) {
    (void)pickDragTargetView(*view, c.start, c.x);
    EXPECT_EQ(testBookmarks().dragTargetView, c.target) << c.start << " " << c.x;
  }
  EXPECT_FALSE(pickDragTargetView(*view, 100, 50));   // the same target
  viewCount = 2;
  EXPECT_TRUE(pickDragTargetView(*view, 100, 175));
  EXPECT_EQ(testBookmarks().dragTargetView, 1);
  for (int i = 1; i < 4; i++) views[i] = nullptr;
  viewCount = 1;
}
