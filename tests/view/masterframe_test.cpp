// The master frame: the area and space settings, tiling by weights, the
// horizontal layout, growing and shrinking views, Reset Views and the space
// text that a frame resize writes back.
#include <gtest/gtest.h>

#include <string>

#include "support/testsurroundings.h"
#include "lib/result.h"
#include "search/codepage.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "support/fixtures.h"
#include "text/filtermode.h"
#include "text/snapstream.h"
#include "text/textstore.h"
#include "view/masterframe.h"
#include "view/viewset.h"

// These run with the headless view windows of the POSIX bodies; the Windows
// tree checks the tiling with real windows (frame_test_win.cpp).
#ifndef _WIN32
namespace {

// A frame in master-frame mode with a client area of the given size and n
// views (headless windows).
struct FrameFixture : testing::Test {
  void SetUp() override {
    initSearchCharClasses(1252);
    EXPECT_EQ(vlConfig.resetToDefaults(), 0);
    masterFrame = MasterFrame();
    masterFrame.surroundings = &testSurroundings();   // the frame's views ask the tests' surroundings
    masterFrame.setDefaultLayout();
    masterFrame.frameMode = 1;
    masterFrame.clientRect = PixelRect{0, 0, 1000, 600};
    masterFrame.borderAllowanceX = masterFrame.borderAllowanceY = 0;
    liveConfig.doubleClickExpand = 1;
    liveConfig.expandWeight = 200;
    liveConfig.startLean = 0;
  }
  void TearDown() override {
    destroyAllViews();
    masterFrame.stacked = 0;
    traceMode = 0;
  }
  void makeViews(int n) {
    for (int i = 0; i < n; i++) ASSERT_NE(masterFrame.createView(viewCount), nullptr);
  }
  struct Rel {
    int64_t x, w;
  };
  Rel rel(int i) { return Rel{views[i]->place.relX, views[i]->place.relW}; }
};

TEST_F(FrameFixture, TwoViewsShareTheFrameByTheirWeights) {
  makeViews(2);
  views[1]->place.weight = 1200;
  ASSERT_EQ(masterFrame.computeTiling(), RESULT_DONE);
  EXPECT_EQ(rel(0).x, 0);
  EXPECT_EQ(rel(0).w, 40000);
  EXPECT_EQ(rel(1).x, 40000);
  EXPECT_EQ(rel(1).w, 60000);
  EXPECT_EQ(views[1]->place.relH, 100000);
}

TEST_F(FrameFixture, ThreeEqualViewsStandAtThirds) {
  makeViews(3);
  EXPECT_EQ(rel(0).x, 0);
  EXPECT_EQ(rel(1).x, 33333);
  EXPECT_EQ(rel(2).x, 66666);
  for (int i = 0; i < 3; i++) EXPECT_EQ(rel(i).w, 33333);
  // Pixels of a 1000 x 600 client area.
  EXPECT_EQ(views[1]->place.windowX, 333);
  EXPECT_EQ(views[1]->place.windowW, 333);
  EXPECT_EQ(views[2]->place.windowH, 600);
}

TEST_F(FrameFixture, HorizontalLayoutStacksTheViews) {
  makeViews(3);
  masterFrame.toggleHorizontalLayout();
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(views[i]->place.windowX, 0);
    EXPECT_EQ(views[i]->place.windowW, 1000);
    EXPECT_EQ(views[i]->place.windowH, 199);
  }
  EXPECT_EQ(views[1]->place.windowY, 199);
  EXPECT_EQ(views[2]->place.windowY, 399);
}

TEST_F(FrameFixture, TheHorizontalLayoutKeepsTheLineAtTheFocusRow) {
  TextStore shortText{&codePageSignatures()}, longText{&codePageSignatures()}, listed{&codePageSignatures()};
  loadSnapStream(shortText, SnapStream().file("short.txt", {"one", "two"}));
  std::vector<std::string> many, some;
  for (int i = 0; i < 1000; i++) many.push_back("line " + std::to_string(i));
  for (int i = 0; i < 100; i++) some.push_back(i % 40 == 0 ? "match" : "other");
  loadSnapStream(longText, SnapStream().file("long.txt", many));
  loadSnapStream(listed, SnapStream().file("listed.txt", some));
  makeViews(3);
  TextStore* stores[] = {&shortText, &longText, &listed};
  for (int i = 0; i < 3; i++) {
    views[i]->load.store = stores[i];
    views[i]->lineHeight = 10;   // the fonts as the first paint measures them
    views[i]->charWidth = 8;
  }
  (void)masterFrame.placeViews(false);
  views[1]->search.state.topLine = 500;
  int32_t focused = 500 + views[1]->getFocusOffset();
  copyString(views[2]->search.state.findExpr.maskText, "match", FIND_MASK_CHARS + 1);
  views[2]->toggleFilterMode(FILTER_MODE_FILTERED, true, 1);
  ASSERT_EQ(views[2]->getFilterMode(), FILTER_MODE_FILTERED);
  int32_t leadInSideBySide = views[2]->filter.leadInRows;

  for (int turn = 0; turn < 2; turn++) {   // F2, and F2 again
    masterFrame.toggleHorizontalLayout();
    EXPECT_EQ(views[0]->search.state.topLine, 0) << turn;   // a short text never scrolls out of sight
    // The line that stood at the focus row stays on the screen.
    int32_t top = views[1]->search.state.topLine;
    EXPECT_TRUE(top <= focused && focused < top + views[1]->rows - 2) << turn << ": top " << top;
    EXPECT_EQ(views[2]->search.state.topLine, 0) << turn;
  }
  // A third of the frame's height leaves fewer empty rows before the list.
  masterFrame.toggleHorizontalLayout();
  EXPECT_LT(views[2]->filter.leadInRows, leadInSideBySide);
  masterFrame.toggleHorizontalLayout();
  EXPECT_EQ(views[2]->filter.leadInRows, leadInSideBySide);
  views[2]->leaveFilterMode(false);
}

TEST_F(FrameFixture, ATilingThatLeavesTheFrameIsReportedAndThatViewKeepsItsRectangle) {
  makeViews(2);
  ASSERT_EQ(masterFrame.computeTiling(), RESULT_DONE);
  Rel before = rel(1);
  views[0]->place.weight = 2500;   // the first view's share alone is wider than the frame
  clearMessageLog();
  EXPECT_EQ(masterFrame.computeTiling(), RESULT_REPORTED);
  EXPECT_EQ(rel(0).w, 50000);   // refused: the rectangle it had
  EXPECT_EQ(rel(1).x, before.x);
  EXPECT_NE(std::string(newestLogLine()).find("setrelpos: wrong"), std::string::npos) << newestLogLine();
}

TEST_F(FrameFixture, AMaximizedViewFillsTheFrameAndALeanStartShowsTheMiddle) {
  makeViews(2);
  views[0]->place.maximized = 1;
  ASSERT_EQ(masterFrame.computeTiling(), RESULT_DONE);
  EXPECT_EQ(rel(0).w, 100000);
  EXPECT_EQ(rel(1).x, 50000);   // the running x counts the maximized view's share
  destroyAllViews();
  masterFrame.frameMode = 0;
  liveConfig.startLean = 1;
  makeViews(1);
  EXPECT_EQ(rel(0).x, 30000);
  EXPECT_EQ(rel(0).w, 40000);
}

TEST_F(FrameFixture, GrowingAndShrinkingMoveTheBorders) {
  makeViews(3);
  EXPECT_EQ(views[0]->enlarge(-1), RESULT_NOTHING_DONE);   // no left neighbour
  EXPECT_EQ(views[1]->enlarge(-1), RESULT_DONE);
  EXPECT_EQ(views[1]->place.weight, 1200);
  EXPECT_TRUE(logHas("1: inc own weight"));
  // The left neighbour gave up a fifth of a share.
  EXPECT_EQ(rel(0).w, 26666);
  EXPECT_EQ(rel(1).w, 39999);
  EXPECT_EQ(views[1]->enlarge(1), RESULT_DONE);
  EXPECT_EQ(views[2]->place.weight, 800);
  views[2]->place.weight = 200;
  EXPECT_EQ(views[1]->enlarge(1), RESULT_NOTHING_DONE);   // the right neighbour is at its least
  views[1]->place.weight = 2000;
  EXPECT_EQ(views[1]->enlarge(-1), RESULT_NOTHING_DONE);  // at the most
  EXPECT_EQ(views[2]->enlarge(1), RESULT_NOTHING_DONE);   // no right neighbour
  EXPECT_EQ(views[1]->enlarge(0), RESULT_NOTHING_DONE);
}

TEST_F(FrameFixture, BorderClicksResizeFromTheOuterColumnsOfTheMaskRows) {
  EXPECT_EQ(vlConfig.setFlag(260, 0), 0);   // oneclickresize off: text rows do not resize
  makeViews(3);
  View* middle = views[1];
  int32_t rows = middle->rows, columns = middle->columns;
  const uint32_t leftDown = 0x0201;
  struct Case {
    int32_t row, column;
    int expected;
    int64_t leftWeight, ownWeight, rightWeight;
  } cases[] = {
      {rows + 11, 0, RESULT_REPORTED, 1000, 1000, 1000},          // below the view
      {rows - 1, columns + 1, RESULT_REPORTED, 1000, 1000, 1000},  // beyond the columns
      {5, 0, RESULT_DONE, 1000, 1000, 1000},                       // a text row without one-click resize
      {rows - 1, 10, RESULT_DONE, 1000, 1000, 1000},               // not an outer column
      {rows - 1, 1, RESULT_NOTHING_DONE, 1000, 1200, 1000},        // first columns grow the view
      {rows - 1, columns - 1, RESULT_NOTHING_DONE, 1000, 1200, 800},   // last columns shrink the right one
  };
  for (const Case& c : cases) {
    EXPECT_EQ(middle->handleBorderClick(leftDown, 0, 0, c.row, c.column, columns), c.expected)
        << c.row << "," << c.column;
    EXPECT_EQ(views[0]->place.weight, c.leftWeight);
    EXPECT_EQ(middle->place.weight, c.ownWeight);
    EXPECT_EQ(views[2]->place.weight, c.rightWeight);
  }
  masterFrame.stacked = 1;
  EXPECT_EQ(middle->handleBorderClick(leftDown, 0, 0, rows - 1, 1, columns), RESULT_DONE);
  EXPECT_EQ(middle->place.weight, 1200);
}

TEST_F(FrameFixture, ResetViewsEvensDifferentWeightsAndElseExpandsTheMiddle) {
  makeViews(3);
  views[1]->place.weight = 1400;
  views[1]->resetViews(true);
  for (int i = 0; i < 3; i++) EXPECT_EQ(views[i]->place.weight, 1000);
  views[1]->resetViews(true);
  EXPECT_EQ(views[1]->place.weight, 1200);
  EXPECT_EQ(views[2]->place.weight, 800);
  // The first and the last view never expand.
  views[1]->place.weight = views[2]->place.weight = 1000;
  views[0]->resetViews(true);
  EXPECT_EQ(views[0]->place.weight, 1000);
  liveConfig.doubleClickExpand = 0;
  views[1]->resetViews(true);
  EXPECT_EQ(views[1]->place.weight, 1000);
}

TEST_F(FrameFixture, ResetViewsOnlyUnmaximizesWhenAViewWasMaximized) {
  makeViews(3);
  views[2]->place.maximized = 1;
  views[1]->resetViews(true);
  EXPECT_EQ(views[2]->place.maximized, 0);
  EXPECT_EQ(views[1]->place.weight, 1000);
}

TEST_F(FrameFixture, RelativeRectanglesOutsideTheUnitSquareAreRefused) {
  makeViews(1);
  View* view = views[0];
  struct Case {
    int64_t x, y, w, h;
    int expected;
    const char* message;
  } cases[] = {
      {0, 0, 100000, 100000, RESULT_DONE, ""},
      {-1, 0, 10, 10, RESULT_REPORTED, "setrelpos: wrong position x=0 y=0 w=0 h=0"},
      {0, 100001, 10, 10, RESULT_REPORTED, "setrelpos: wrong position"},
      {60000, 0, 50000, 100000, RESULT_REPORTED, "setrelpos: wrong size x=60 y=0 w=50 h=100"},
      {0, 0, 10, -5, RESULT_REPORTED, "setrelpos: wrong size"},
  };
  for (const Case& c : cases) {
    clearMessageLog();
    EXPECT_EQ(setrelpos(view, c.x, c.y, c.w, c.h), c.expected);
    if (c.message[0]) {
      EXPECT_TRUE(logHas(c.message)) << c.message;
    }
  }
  EXPECT_EQ(view->place.relW, 100000);   // the refused ones left it alone
}

TEST_F(FrameFixture, AFrameResizeWritesTheSpaceMarginsBack) {
  makeViews(2);
  masterFrame.takeFrameRectangle(30, 40, 1200, 900, true);
  EXPECT_EQ(std::string(liveConfig.spaceText), "40:370:260:30");
  EXPECT_NE(liveConfig.touched[SPACE_KEY], 0);
  EXPECT_NE(liveConfig.touched[AREA_KEY], 0);
  EXPECT_EQ(masterFrame.widthHalf, 600);
  masterFrame.takeFrameRectangle(-10, -20, 5000, 5000, true);
  EXPECT_EQ(masterFrame.x, 0);
  EXPECT_EQ(masterFrame.y, 0);
  EXPECT_EQ(masterFrame.w, POSIX_DESKTOP_WIDTH);
}

// ---- area and space ------------------------------------------------------------------------

struct AreaCase {
  const char* text;
  int expected;
  int32_t x, y, w, h, extra;
};

TEST_F(FrameFixture, AreaTextsGiveTheFrameArea) {
  AreaCase cases[] = {
      {"10:10:300:100", RESULT_DONE, 10, 10, 450, 200, 20},     // clamped to the least size
      {"10:20:800:600:7", RESULT_DONE, 10, 20, 800, 600, 7},
      {"1:2:3", RESULT_REPORTED, -1, -1, -1, -1, -1},
      {"1500:1100:800:600", RESULT_DONE, 800, 600, 800, 600, 20},   // kept inside the work area
      {"0:0:9000:9000", RESULT_DONE, 0, 0, POSIX_DESKTOP_WIDTH, POSIX_DESKTOP_HEIGHT, 20},
  };
  for (const AreaCase& c : cases) {
    masterFrame.setDefaultLayout();
    EXPECT_EQ(masterFrame.parseArea(c.text), c.expected) << c.text;
    if (c.expected != RESULT_DONE) continue;
    EXPECT_EQ(masterFrame.x, c.x) << c.text;
    EXPECT_EQ(masterFrame.y, c.y) << c.text;
    EXPECT_EQ(masterFrame.w, c.w) << c.text;
    EXPECT_EQ(masterFrame.h, c.h) << c.text;
    EXPECT_EQ(masterFrame.areaExtra, c.extra) << c.text;
    EXPECT_EQ(masterFrame.widthThird, c.w / 3);
  }
  // Trace mode allows any area.
  traceMode = 1;
  EXPECT_EQ(masterFrame.parseArea("10:10:300:100"), RESULT_DONE);
  EXPECT_EQ(masterFrame.w, 300);
  EXPECT_EQ(masterFrame.usableHeight, ((100 - 15) / 15) * 15 + 20);
}

TEST_F(FrameFixture, SpaceTextsGiveMarginsFromTheWorkArea) {
  struct Case {
    const char* text;
    int expected;
    int32_t top, right, bottom, left;
  } cases[] = {
      {"30", RESULT_DONE, 30, 30, 30, 30},
      {"10:20", RESULT_DONE, 10, 20, 10, 20},
      {"10:20:30", RESULT_DONE, 10, 20, 30, 20},
      {"10:20:30:40", RESULT_DONE, 10, 20, 30, 40},
      {"1200", RESULT_REPORTED, 0, 0, 0, 0},          // top margin not above the bottom
      {"0:0:0:1600", RESULT_REPORTED, 0, 0, 0, 0},    // left margin not left of the right edge
      {"580:750", RESULT_REPORTED, 0, 0, 0, 0},       // leaves less than 100 x 50
  };
  for (const auto& c : cases) {
    masterFrame.setDefaultLayout();
    EXPECT_EQ(masterFrame.parseSpace(c.text), c.expected) << c.text;
    if (c.expected != RESULT_DONE) continue;
    int32_t top, right, bottom, left;
    masterFrame.getSpaceMargins(&top, &right, &bottom, &left);
    EXPECT_EQ(top, c.top) << c.text;
    EXPECT_EQ(right, c.right) << c.text;
    EXPECT_EQ(bottom, c.bottom) << c.text;
    EXPECT_EQ(left, c.left) << c.text;
  }
}

TEST_F(FrameFixture, TheDefaultLayoutLeavesRoomAroundTheFrame) {
  masterFrame.startInMasterFrame = 1;
  masterFrame.setDefaultLayout();
  EXPECT_EQ(masterFrame.frameMode, 1);
  EXPECT_EQ(masterFrame.x, 20);
  EXPECT_EQ(masterFrame.w, POSIX_DESKTOP_WIDTH - 40);
  EXPECT_EQ(masterFrame.h, POSIX_DESKTOP_HEIGHT - 60);
  EXPECT_EQ(masterFrame.usableHeight, ((POSIX_DESKTOP_HEIGHT - 60 - 80) / 15 + 1) * 15 + 20);
  // Free windows are placed in screen pixels, child windows in client pixels.
  EXPECT_EQ(masterFrame.getOriginX(), 0);
  masterFrame.frameMode = 0;
  EXPECT_EQ(masterFrame.getOriginX(), 20);
  EXPECT_EQ(masterFrame.getWidth(), POSIX_DESKTOP_WIDTH - 40);
  EXPECT_EQ(masterFrame.toPixelsX(50000), (POSIX_DESKTOP_WIDTH - 40) / 2);
}

}  // namespace
#endif
