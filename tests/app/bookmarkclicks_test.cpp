// The mouse buttons on the bookmark pane: a left press on a row jumps to
// its bookmark, a press beside the pane's left edge starts the splitter
// drag that the left release ends, a press on a set tab opens the set, and
// a middle press without a neighbour view is not taken.
#include <gtest/gtest.h>

#include <string>

#include "app/bookmarkclicks.h"
#include "app/mouse.h"
#include "bookmarks/bookmarkfiles.h"
#include "bookmarks/bookmarkstore.h"
#include "settings/bookmarklinks.h"
#include "settings/optiontable.h"
#include "support/testport.h"
#include "text/textstore.h"
#include "view/masterframe.h"
#include "view/paintlayers.h"
#include "view/inputstate.h"
#include "view/view.h"
#include "view/viewset.h"

namespace {

class PaneClicks : public testing::Test {
 protected:
  TextStore store;
  View view;
  TestPort testPort;
  View* savedView0 = views[0];
  int32_t savedCount = viewCount;
  BookmarkLinks savedLinks = bookmarkLinks;
  int32_t savedFrame[3] = {masterFrame.width, masterFrame.widthThird, masterFrame.widthHalf};
  std::string savedPath;

  void SetUp() override {
    for (int i = 0; i < 30; i++) ASSERT_EQ(store.addLine(("line " + std::to_string(i)).c_str(), true), 0);
    ASSERT_EQ(store.finishLoad(), 0);
    view.store = &store;
    views[0] = &view;
    viewCount = 1;
    installBookmarkStore();
    static bool optionRowsReady = vlConfig.init() == 0;
    ASSERT_TRUE(optionRowsReady);
    savedPath = vlConfig.getBookmarkPath();
    ASSERT_EQ(vlConfig.setBookmarkPath("zz-bookmarks"), 0);
    port.setTimer = [](void*, int32_t, int32_t) {};
    port.killTimer = [](void*, int32_t) {};
    port.messageBox = [](int32_t, const char*, const char*) { return false; };
    ::openBookmarkSet = 1;
    clearBookmarkSlots();
    for (int i = 0; i < 3; i++) {
      bookmarkSlots[i].valid = 1;
      bookmarkSlots[i].spotLine = bookmarkSlots[i].topLine = 10 + i;
    }
    masterFrame.width = 900;
    masterFrame.widthThird = 300;
    masterFrame.widthHalf = 450;
    view.windowW = 450;
    view.paneLeft = 200;
    view.paneRight = 380;
    view.paneTop = 50;
    view.paneLineHeight = 16;
    view.paneBottom = 50 + 3 * 16;
  }
  void TearDown() override {
    clearBookmarkSlots();
    ::openBookmarkSet = -1;
    bookmarkLinks = savedLinks;
    views[0] = savedView0;
    viewCount = savedCount;
    masterFrame.width = savedFrame[0];
    masterFrame.widthThird = savedFrame[1];
    masterFrame.widthHalf = savedFrame[2];
    (void)vlConfig.setBookmarkPath(savedPath.c_str());   // an empty path is refused: the row stays as the test left it
  }
};

}  // namespace

TEST_F(PaneClicks, PressesReachTheRowsTheSplitterAndTheTabs) {
  EXPECT_TRUE(routeBookmarkPaneClick(&view, MOUSE_LEFT_DOWN, 210, 50 + 16 + 4));
  EXPECT_EQ(selectedBookmark, 1);
  EXPECT_EQ(view.state.spotLine, 11);
  EXPECT_FALSE(routeBookmarkPaneClick(&view, MOUSE_LEFT_DOWN, 100, 60));   // beside the pane
  EXPECT_FALSE(routeBookmarkPaneClick(&view, MOUSE_MIDDLE_DOWN, 210, 60));   // no neighbour to open it in

  ASSERT_TRUE(routeBookmarkPaneClick(&view, MOUSE_LEFT_DOWN, 195, 60));
  EXPECT_EQ(view.paneDrag.splitter, 1);
  endBookmarkDrags(&view);
  EXPECT_EQ(view.paneDrag.splitter, 0);

  view.setRowLeft = 150;
  view.setRowTop = 34;
  view.setIconMask = 1 | 2;
  ASSERT_TRUE(routeBookmarkPaneClick(&view, MOUSE_LEFT_DOWN, 150 + 25, 40));
  EXPECT_EQ(::openBookmarkSet, 2);
}

// A move with the left button held drags the pane's edge the press took:
// the pane widens by the distance moved, and without the drag nothing moves.
TEST_F(PaneClicks, AMoveWithTheLeftButtonDragsTheSplitter) {
  int32_t& width = view.isTwoThirdsWide() ? bookmarkPane.paneWidthWide : bookmarkPane.paneWidthNarrow;
  int32_t savedWidth = width;
  uint8_t savedLeft = leftButtonDown;
  width = 120;
  intptr_t result = 0;
  MouseInput move = {MOUSE_MOVE, 170, 60, false, false, 0x0001, 0, 0};
  leftButtonDown = 1;
  (void)runMouseMove(&view, move, &result);   // a plain left drag (surfing)
  EXPECT_EQ(width, 120);

  ASSERT_TRUE(routeBookmarkPaneClick(&view, MOUSE_LEFT_DOWN, 195, 60));
  ASSERT_EQ(view.paneDrag.splitter, 1);
  (void)runMouseMove(&view, move, &result);
  EXPECT_EQ(width, 150);
  endBookmarkDrags(&view);
  leftButtonDown = savedLeft;
  width = savedWidth;
}
