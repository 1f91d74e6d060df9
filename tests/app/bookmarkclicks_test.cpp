// The mouse buttons on the bookmark pane: a left press on a row jumps to
// its bookmark, a press beside the pane's left edge starts the splitter
// drag that the left release ends, a press on a set tab opens the set, and
// a middle press without a neighbour view is not taken. Also CONTROL+Q,
// which hides the pane, a bookmark list pasted while no set is open, and the
// mouse hovering the pane: the row under the mouse, the search held back
// there and the hover state of text over bookmarks.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/testsurroundings.h"
#include "app/bookmarkclicks.h"
#include "app/commands.h"
#include "app/modetoggles.h"
#include "app/mouse.h"
#include "app/timers.h"
#include "bookmarks/bookmarkfiles.h"
#include "bookmarks/bookmarkhover.h"
#include "bookmarks/bookmarkstore.h"
#include "bookmarks/viewbookmarks.h"
#include "lib/basic.h"
#include "settings/config.h"
#include "settings/optiontable.h"
#include "support/fixtures.h"
#include "support/testbookmarks.h"
#include "support/testport.h"
#include "text/clipboard.h"
#include "text/textstore.h"
#include "text/viewtimers.h"
#include "view/lineclasses.h"
#include "view/masterframe.h"
#include "view/paintlayers.h"
#include "view/recordingpaint.h"
#include "view/inputstate.h"
#include "view/view.h"
#include "view/typing.h"
#include "view/viewset.h"

namespace {

class PaneClicks : public testing::Test {
 protected:
  TestBookmarkStore bookmarks;   // the program's bookmark store, as start-up makes it
  TextStore store{&programLineClassifier()};
  View view{testSurroundings()};
  TestPort testPort;
  View* savedView0 = views[0];
  int32_t savedCount = viewCount;
  KeptSurroundings kept;
  int32_t savedFrame[3] = {masterFrame.width, masterFrame.widthThird, masterFrame.widthHalf};
  std::string savedPath;

  void SetUp() override {
    for (int i = 0; i < 30; i++) ASSERT_EQ(store.addLine(("line " + std::to_string(i)).c_str(), true), 0);
    ASSERT_EQ(store.finishLoad(), 0);
    view.load.store = &store;
    bookmarks.giveTo(view);
    views[0] = &view;
    viewCount = 1;
    installBookmarkStore(testBookmarks());
    static bool optionRowsReady = vlConfig.init() == 0;
    ASSERT_TRUE(optionRowsReady);
    savedPath = vlConfig.getBookmarkPath();
    ASSERT_EQ(vlConfig.setBookmarkPath("zz-bookmarks"), 0);
    port.setTimer = [](void*, int32_t, int32_t) {};
    port.killTimer = [](void*, int32_t) {};
    port.messageBox = [](int32_t, const char*, const char*) { return false; };
    testBookmarks().openSet = 1;
    testBookmarks().clearSlots();
    for (int i = 0; i < 3; i++) {
      testBookmarks().slots[i].valid = 1;
      testBookmarks().slots[i].spotLine = testBookmarks().slots[i].topLine = 10 + i;
    }
    masterFrame.width = 900;
    masterFrame.widthThird = 300;
    masterFrame.widthHalf = 450;
    view.place.windowW = 450;
    view.painter.paneLeft = 200;
    view.painter.paneRight = 380;
    view.painter.paneTop = 50;
    view.painter.paneLineHeight = 16;
    view.painter.paneBottom = 50 + 3 * 16;
  }
  void TearDown() override {
    testBookmarks().clearSlots();
    testBookmarks().openSet = -1;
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
  EXPECT_EQ(testBookmarks().selected, 1);
  EXPECT_EQ(view.search.state.spotLine, 11);
  EXPECT_FALSE(routeBookmarkPaneClick(&view, MOUSE_LEFT_DOWN, 100, 60));   // beside the pane
  EXPECT_FALSE(routeBookmarkPaneClick(&view, MOUSE_MIDDLE_DOWN, 210, 60));   // no neighbour to open it in

  ASSERT_TRUE(routeBookmarkPaneClick(&view, MOUSE_LEFT_DOWN, 195, 60));
  EXPECT_EQ(bookmarkPaneState(view).paneDrag.splitter, 1);
  endBookmarkDrags(&view);
  EXPECT_EQ(bookmarkPaneState(view).paneDrag.splitter, 0);

  view.painter.setRowLeft = 150;
  view.painter.setRowTop = 34;
  view.painter.setIconMask = 1 | 2;
  // The tab opens its set and forgets where the mouse hovered the rows.
  view.hover.hoveredBookmarkRow = 1;
  bookmarkPaneState(view).hoverState = BOOKMARK_HOVER_LEFT_SIDEWAYS;
  ASSERT_TRUE(routeBookmarkPaneClick(&view, MOUSE_LEFT_DOWN, 150 + 25, 40));
  EXPECT_EQ(testBookmarks().openSet, 2);
  EXPECT_EQ(view.hover.hoveredBookmarkRow, -1);
  EXPECT_EQ(bookmarkPaneState(view).hoverState, BOOKMARK_HOVER_NONE);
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
  ASSERT_EQ(bookmarkPaneState(view).paneDrag.splitter, 1);
  (void)runMouseMove(&view, move, &result);
  EXPECT_EQ(width, 150);
  endBookmarkDrags(&view);
  leftButtonDown = savedLeft;
  width = savedWidth;
}

// A right press on a row of a view that is not maximized drags the bookmark
// sideways: the view it would open in wears the active frame while the drag
// lasts, the right release opens it there, and the view's mouse moves are
// its own again afterwards. A release over another window ends the drag too.
TEST_F(PaneClicks, ABookmarkDraggedSidewaysOpensInThePickedViewOnTheRightRelease) {
  View other{testSurroundings()};
  other.load.store = &store;
  bookmarks.giveTo(other);
  other.clientW = 300;
  other.clientH = 200;
  views[0] = &other;
  views[1] = &view;
  other.place.index = 0;
  view.place.index = 1;
  viewCount = 2;
  View* savedLastActive = viewSet.lastActiveView;
  viewSet.lastActiveView = &view;
  uint8_t savedButtons[2] = {leftButtonDown, rightButtonDown};
  leftButtonDown = rightButtonDown = 0;
  // The top left corner of the frame: from the active square or the plain one.
  auto frameCorner = [&other] {
    RecordingPaint surface;
    other.paintLayers(surface, other.textLeft, other.textTop, other.clientW, other.clientH);
    for (const Skin& copy : surface.copies)
      if (copy.dx == 0 && copy.dy == 0) return copy.sx;
    return -1;
  };
  auto mouse = [this](uint32_t message, int32_t x, int32_t y) {
    MouseInput in = {message, x, y, false, false, 0, 1, 0};
    intptr_t result = 0;
    return runMouseInput(&view, in, &result);
  };
  const int32_t rowOne = 50 + 16 + 4;
  ASSERT_EQ(frameCorner(), 200);
  // Released over another window first: the view opens nothing and stays unmarked.
  for (bool releasedHere : {false, true}) {
    SCOPED_TRACE(releasedHere ? "released in the view" : "released over another window");
    other.search.state.spotLine = 0;
    EXPECT_TRUE(mouse(MOUSE_RIGHT_DOWN, 210, rowOne));
    ASSERT_EQ(bookmarkPaneState(view).paneDrag.sideways, 1);
    EXPECT_EQ(testBookmarks().dragTargetView, 0);
    EXPECT_EQ(frameCorner(), 221);
    EXPECT_TRUE(mouse(MOUSE_MOVE, 215, rowOne));   // the drag takes the move
    if (releasedHere) {
      EXPECT_TRUE(mouse(MOUSE_RIGHT_UP, 215, rowOne));
      EXPECT_EQ(other.search.state.spotLine, 11);
    } else {
      rightButtonDown = 0;   // the other window's release
      EXPECT_EQ(other.search.state.spotLine, 0);
    }
    EXPECT_FALSE(mouse(MOUSE_MOVE, 100, 150)) << "a plain move again";
    EXPECT_EQ(bookmarkPaneState(view).paneDrag.sideways, 0);
    EXPECT_EQ(testBookmarks().dragTargetView, -1);
    if (!releasedHere) {
      EXPECT_EQ(frameCorner(), 200);   // a release here activates the view it opened in
    }
  }
  leftButtonDown = savedButtons[0];
  rightButtonDown = savedButtons[1];
  viewSet.lastActiveView = savedLastActive;
  views[1] = nullptr;
}

// The pane shows the sizing cursor while its edge is dragged and the hand
// while a row is dragged, and the normal cursor when either drag ends or
// the row drag leaves the rows.
TEST_F(PaneClicks, ThePaneShowsTheSizingAndTheHandCursorWhileItsDragsLast) {
  static std::vector<int32_t> shapes;
  shapes.clear();
  testSurroundings().on.setPaneCursor = [](View*, int32_t shape) { shapes.push_back(shape); };
  port.isKeyHeld = [](int32_t key) { return key == 0x01; };   // the left button stays down
  uint8_t savedLeft = leftButtonDown;
  leftButtonDown = 0;
  auto mouse = [this](uint32_t message, int32_t x, int32_t y) {
    MouseInput in = {message, x, y, false, false, message == MOUSE_MOVE && leftButtonDown ? 0x0001 : 0, 1, 0};
    intptr_t result = 0;
    (void)runMouseInput(&view, in, &result);
  };
  mouse(MOUSE_LEFT_DOWN, 195, 60);
  mouse(MOUSE_MOVE, 180, 60);
  mouse(MOUSE_LEFT_UP, 180, 60);
  EXPECT_EQ(shapes, (std::vector<int32_t>{BOOKMARK_CURSOR_SIZE_WE, BOOKMARK_CURSOR_SIZE_WE, BOOKMARK_CURSOR_NORMAL}));
  shapes.clear();
  const int32_t rowOne = 50 + 16 + 4;
  mouse(MOUSE_MOVE, 300, rowOne);
  mouse(MOUSE_LEFT_DOWN, 300, rowOne);   // jumps, and the held button starts the drag
  onTimer(view, VIEW_TIMER_BOOKMARK_DRAG);
  ASSERT_EQ(bookmarkPaneState(view).paneDrag.bookmark, 1);
  mouse(MOUSE_MOVE, 302, rowOne);
  mouse(MOUSE_MOVE, 302, 30);   // above the rows
  mouse(MOUSE_LEFT_UP, 302, 30);
  EXPECT_EQ(shapes, (std::vector<int32_t>{BOOKMARK_CURSOR_HAND, BOOKMARK_CURSOR_HAND, BOOKMARK_CURSOR_NORMAL,
                                          BOOKMARK_CURSOR_NORMAL}));
  leftButtonDown = savedLeft;
}

// CONTROL+Q hides the pane with nothing selected and no drag target, and
// the bookmark keys then change nothing in the list the user cannot see.
TEST_F(PaneClicks, AHiddenPaneKeepsNoSelectionAndItsKeysMoveNothing) {
  const char* titles[] = {"A", "B", "C"};
  for (int i = 0; i < 3; i++) copyString(testBookmarks().slots[i].remarkText, titles[i], STATE_TEXT_SIZE);
  auto order = [] {
    std::string shown;
    for (int32_t i = 0; i < testBookmarks().count(); i++) shown += testBookmarks().slots[i].remarkText;
    return shown;
  };
  ASSERT_EQ(selectBookmark(view, 1), 0);
  testBookmarks().dragTargetView = 0;
  view.hover.hoveredBookmarkRow = 2;
  toggleBookmarkPane(view, false);
  EXPECT_EQ(bookmarksHidden, 1);
  EXPECT_EQ(testBookmarks().selected, -1);
  EXPECT_EQ(testBookmarks().dragTargetView, -1);
  EXPECT_EQ(view.hover.hoveredBookmarkRow, -1);
  // A selection made while hidden (a jump) moves nothing either.
  ASSERT_EQ(selectBookmark(view, 1), 0);
  for (int32_t code : {'d', 'u', 'r'}) moveBookmark(view, code, false, false);
  EXPECT_EQ(order(), "ABC");
  EXPECT_STREQ(testBookmarks().slots[1].remarkText, "B");
  EXPECT_STREQ(view.status.statusText, "Press CTRL+Q first to unhide bookmarks.");
  // Shown again: still nothing selected until the user picks a row.
  toggleBookmarkPane(view, false);
  EXPECT_EQ(bookmarksHidden, 0);
  EXPECT_EQ(testBookmarks().selected, -1);
  ASSERT_EQ(selectBookmark(view, 1), 0);
  moveBookmark(view, 'd', false, false);
  EXPECT_EQ(order(), "ACB");
}

// A bookmark list pasted while no set is open becomes set 1 without set 1's
// file being read; a paste with a bad line leaves the list and opens nothing.
TEST_F(PaneClicks, APasteWithNoSetOpenMakesItSetOneWithoutReadingItsFile) {
  TempDir dir;
  std::string base = dir.file("marks");
  ASSERT_EQ(vlConfig.setBookmarkPath(base.c_str()), 0);
  std::string setOne = bookmarkSetFileName(base.c_str(), 1);
  dir.write("marks.1.vlbm", "VLBKM101 not a set file");
  testSurroundings().on.openBookmarkSet = []() -> int32_t { return testBookmarks().openSet; };
  testBookmarks().clearSlots();
  testBookmarks().openSet = -1;
  testBookmarks().partlyLoadedSet = 0;

  ASSERT_EQ(clipboard.putText(":velmora-view-bookmarks,1.0\r\nheading [ remark ]\r\nshort\r\n"), 0);
  EXPECT_EQ(pasteClipboard(view, false), 0);
  EXPECT_EQ(testBookmarks().openSet, -1);
  EXPECT_EQ(testBookmarks().count(), 0);
  EXPECT_STREQ(view.status.statusText,
               "line(s) too short during import, the bookmark list stays as it was. setup for details.");

  ASSERT_EQ(clipboard.putText(":velmora-view-bookmarks,1.0\r\nheading [ remark ]\r\n"), 0);
  EXPECT_EQ(pasteClipboard(view, false), 0);
  EXPECT_EQ(testBookmarks().openSet, 1);
  ASSERT_EQ(testBookmarks().count(), 1);
  EXPECT_STREQ(testBookmarks().slots[0].remarkText, "heading");
  EXPECT_STREQ(view.status.statusText, "bookmarks imported.");
  EXPECT_EQ(testBookmarks().partlyLoadedSet, 0);   // set 1's file was not read
  EXPECT_TRUE(testBookmarks().changed);   // the next save writes the pasted list
  testBookmarks().changed = false;
}

namespace {
int boxesAsked = 0;
bool boxAnswer = false;
std::string boxCaption, boxText;
std::string fileBytes(const std::string& path) {
  std::string bytes;
  if (FILE* file = fopen(path.c_str(), "rb")) {
    for (int c; (c = fgetc(file)) != EOF;) bytes.push_back((char)c);
    fclose(file);
  }
  return bytes;
}
bool recordBox(int32_t, const char* caption, const char* text) {
  boxesAsked++;
  boxCaption = caption;
  boxText = text;
  return boxAnswer;
}
}  // namespace

// Set file 1 holds two bookmarks nobody read in this run; a list pasted with
// no set open becomes set 1, and CONTROL+S asks before it replaces them:
// No keeps the file and the pasted list, Yes writes the pasted list.
TEST_F(PaneClicks, SavingAPastedListOverAnUnreadSetFileAsksFirst) {
  TempDir dir;
  std::string base = dir.file("marks");
  ASSERT_EQ(vlConfig.setBookmarkPath(base.c_str()), 0);
  std::string setOne = bookmarkSetFileName(base.c_str(), 1);
  testBookmarks().pathConfirmed = true;
  testBookmarks().openSet = 1;
  testBookmarks().clearSlots();
  const char* titles[] = {"A", "B"};
  for (int i = 0; i < 2; i++) {
    testBookmarks().slots[i].valid = 1;
    testBookmarks().slots[i].isRemark = 1;
    copyString(testBookmarks().slots[i].remarkText, titles[i], STATE_TEXT_SIZE);
  }
  ASSERT_EQ(saveBookmarkSet(view, 1, true), 0);
  std::string written = fileBytes(setOne);
  ASSERT_FALSE(written.empty());
  port.messageBox = recordBox;
  struct Case {
    bool answer;
    bool replaced;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // A new run: nothing read, no set open.
    testBookmarks().clearSlots();
    testBookmarks().openSet = -1;
    testBookmarks().changed = false;
    testBookmarks().fileStamp = {};
    ASSERT_EQ(clipboard.putText(":velmora-view-bookmarks,1.0\r\npasted [ remark ]\r\n"), 0);
    EXPECT_EQ(pasteClipboard(view, false), 0);
    ASSERT_EQ(testBookmarks().openSet, 1);
    boxesAsked = 0;
    boxAnswer = c.answer;
    (void)runViewCommand(&view, CMD_SAVE_BOOKMARKS, 0, 0);
    EXPECT_EQ(boxesAsked, 1);
    EXPECT_EQ(boxCaption, "bookmark file not read");
    EXPECT_EQ(boxText, setOne + "\nholds 2 bookmarks that were never read.\n\n"
                                "overwrite it with the bookmarks shown?\n(No keeps the file and the unsaved bookmarks.)");
    EXPECT_EQ(fileBytes(setOne) == written, !c.replaced);
    EXPECT_EQ(testBookmarks().changed, !c.replaced);
    if (!c.replaced)
      EXPECT_EQ(std::string(view.status.statusText),
                "bookmark file not saved: " + setOne + " (its 2 bookmarks were never read)");
    else EXPECT_STREQ(view.status.statusText, "bookmark changes saved.");
  }
  // Once written (or read), the file is the set's own: the next save asks nothing.
  boxesAsked = 0;
  testBookmarks().changed = true;
  (void)runViewCommand(&view, CMD_SAVE_BOOKMARKS, 0, 0);
  EXPECT_EQ(boxesAsked, 0);
  EXPECT_FALSE(testBookmarks().changed);
  testBookmarks().pathConfirmed = false;
}

// A paste whose lines hold a bad line beside other faults keeps the list
// because of the bad line, and the status line names that one.
TEST_F(PaneClicks, APasteThatKeepsTheListNamesTheLineThatKeptIt) {
  testBookmarks().openSet = 1;
  struct Case {
    const char* lines;
    const char* reason;
  } cases[] = {
      {"gone [ line 1 in gamma.txt ]\r\nshort\r\n", "line(s) too short"},
      {"gone [ line 1 in gamma.txt ]\r\nno reference at all\r\n", "wrong line format"},
      {"short\r\nno reference at all\r\n", "wrong line format"},
      {"short\r\n", "line(s) too short"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(clipboard.putText((std::string(":velmora-view-bookmarks,1.0\r\n") + c.lines).c_str()), 0);
    EXPECT_EQ(pasteClipboard(view, false), 0);
    EXPECT_EQ(testBookmarks().count(), 3) << c.lines;
    EXPECT_EQ(std::string(view.status.statusText),
              std::string(c.reason) + " during import, the bookmark list stays as it was. setup for details.")
        << c.lines;
  }
}

// ---- hovering ------------------------------------------------------------------------------------

namespace {

// The search timer as the port saw it: its last delay, 0 when it was killed.
int32_t searchTimerDelay = -1;

class PaneHover : public PaneClicks {
 protected:
  int32_t savedBookDelay = liveConfig.mouseBookDelay;
  uint8_t savedButtons[3] = {leftButtonDown, rightButtonDown, middleButtonDown};

  void SetUp() override {
    PaneClicks::SetUp();
    leftButtonDown = rightButtonDown = middleButtonDown = 0;
    searchTimerDelay = -1;
    port.setTimer = [](void*, int32_t id, int32_t ms) {
      if (id == VIEW_TIMER_SEARCH) searchTimerDelay = ms;
    };
    port.killTimer = [](void*, int32_t id) {
      if (id == VIEW_TIMER_SEARCH) searchTimerDelay = 0;
    };
  }
  void TearDown() override {
    liveConfig.mouseBookDelay = savedBookDelay;
    (void)vlConfig.setFlag(OPT_ENABLE_MOUSE_BOOK_DELAY, 0);
    (void)vlConfig.setFlag(OPT_TEXT_OVER_BOOK, 0);
    leftButtonDown = savedButtons[0];
    rightButtonDown = savedButtons[1];
    middleButtonDown = savedButtons[2];
    PaneClicks::TearDown();
  }
  void moveTo(int32_t x, int32_t y) {
    intptr_t result = 0;
    MouseInput move = {MOUSE_MOVE, x, y, false, false, 0, 0, 0};
    (void)runMouseMove(&view, move, &result);
  }
  void useBookDelay(int32_t ms) {
    ASSERT_EQ(vlConfig.setFlag(OPT_ENABLE_MOUSE_BOOK_DELAY, 1), 0);
    liveConfig.mouseBookDelay = ms;
  }
};

}  // namespace

// A move with no button held finds the bookmark row under the mouse; off
// the rows (beside, below, or with the pane hidden) there is none.
TEST_F(PaneHover, AMoveLooksUpTheRowUnderTheMouse) {
  struct Case {
    int32_t x, y, row;
  } cases[] = {{210, 50 + 4, 0}, {300, 50 + 16 + 4, 1}, {210, 50 + 2 * 16 + 15, 2}, {100, 60, -1}, {210, 50 + 3 * 16 + 4, -1},
               {210, 40, -1}};
  for (const Case& c : cases) {
    moveTo(c.x, c.y);
    EXPECT_EQ(view.hover.hoveredBookmarkRow, c.row) << c.x << "," << c.y;
  }
  moveTo(210, 54);
  ASSERT_EQ(view.hover.hoveredBookmarkRow, 0);
  testBookmarks().dragTargetView = 1;
  bookmarksHidden = 1;
  moveTo(210, 54);
  bookmarksHidden = 0;
  EXPECT_EQ(view.hover.hoveredBookmarkRow, -1);
  EXPECT_EQ(testBookmarks().dragTargetView, -1);
}

// With a negative bookmark delay a search typed on the rows does not run,
// and leaving them drops it with a word in the status line.
TEST_F(PaneHover, LeavingTheRowsDropsASearchHeldThereWithANegativeDelay) {
  useBookDelay(-1);
  moveTo(210, 60);
  view.scheduleSearch(true);
  EXPECT_STREQ(view.status.statusText, "mouse on bookmarks, no search.");
  EXPECT_EQ(searchTimerDelay, -1) << "nothing armed";
  EXPECT_EQ(view.hover.searchHeldOnBookmarks, 1);
  moveTo(210, 62);   // still on the rows
  EXPECT_EQ(view.hover.searchHeldOnBookmarks, 1);
  moveTo(100, 62);
  EXPECT_STREQ(view.status.statusText, "bookmarks left, no search.");
  EXPECT_EQ(searchTimerDelay, 0);
  EXPECT_EQ(view.search.searchTimerArmed, 0);
  EXPECT_EQ(view.hover.searchHeldOnBookmarks, 0);
  view.status.statusText[0] = '\0';
  moveTo(90, 62);   // said once
  EXPECT_STREQ(view.status.statusText, "");
}

// With a positive bookmark delay the search waits that long on the rows;
// leaving them schedules it at the normal pace.
TEST_F(PaneHover, LeavingTheRowsSchedulesAWaitingSearchAtTheNormalPace) {
  useBookDelay(3000);
  moveTo(210, 60);
  view.scheduleSearch(true);
  EXPECT_EQ(searchTimerDelay, 3000);
  EXPECT_STREQ(view.status.statusText, "mouse on bookmarks, waiting.");
  moveTo(210, 200);
  EXPECT_GT(searchTimerDelay, 0);
  EXPECT_LT(searchTimerDelay, 3000);
  EXPECT_EQ(view.search.searchTimerArmed, 1);
  EXPECT_EQ(view.hover.searchHeldOnBookmarks, 0);
}

// A search held on the rows stays held when the mouse leaves them once the
// bookmark delay is off: without a delay nothing decides about it.
TEST_F(PaneHover, WithoutABookmarkDelayLeavingTheRowsKeepsAHeldSearch) {
  useBookDelay(-1);
  moveTo(210, 60);
  view.scheduleSearch(true);
  ASSERT_EQ(view.hover.searchHeldOnBookmarks, 1);
  useBookDelay(0);
  view.status.statusText[0] = '\0';
  moveTo(100, 62);
  EXPECT_EQ(view.hover.searchHeldOnBookmarks, 1);
  EXPECT_STREQ(view.status.statusText, "");
}

// With text over bookmarks the pane keeps whether the mouse left the rows
// sideways (the pane stays) or along the list (the text may cover it).
TEST_F(PaneHover, TheHoverStateTellsHowTheMouseLeftTheRows) {
  ASSERT_EQ(vlConfig.setFlag(OPT_TEXT_OVER_BOOK, 1), 0);
  struct Step {
    int32_t x, y;
    uint8_t state;
  } steps[] = {{210, 60, BOOKMARK_HOVER_ON_ROW},   {100, 60, BOOKMARK_HOVER_LEFT_SIDEWAYS},
               {210, 60, BOOKMARK_HOVER_ON_ROW},   {210, 200, BOOKMARK_HOVER_NONE},
               {390, 200, BOOKMARK_HOVER_NONE},    {300, 60, BOOKMARK_HOVER_ON_ROW},
               {150, 60, BOOKMARK_HOVER_LEFT_SIDEWAYS}};
  for (const Step& s : steps) {
    moveTo(s.x, s.y);
    EXPECT_EQ(bookmarkPaneState(view).hoverState, s.state) << s.x << "," << s.y;
  }
  ASSERT_EQ(vlConfig.setFlag(OPT_TEXT_OVER_BOOK, 0), 0);
  bookmarkPaneState(view).hoverState = BOOKMARK_HOVER_NONE;
  moveTo(210, 60);
  EXPECT_EQ(bookmarkPaneState(view).hoverState, BOOKMARK_HOVER_NONE) << "only with text over bookmarks";
}
