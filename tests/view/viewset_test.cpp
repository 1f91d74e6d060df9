// The set of views: insertion and removal with renumbering, titles and
// their position markers, neighbours, activation, a full table, a window
// that cannot be created, and the rotation of contents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/testsurroundings.h"
#include "lib/result.h"
#include "search/codepage.h"
#include "settings/busyguard.h"
#include "settings/messagebox.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "support/fixtures.h"
#include "support/testport.h"
#include "text/filtermode.h"
#include "view/masterframe.h"
#include "view/typingtest.h"
#include "view/viewset.h"

// These run with the headless view windows of the POSIX bodies; the Windows
// tree checks the set of views with real windows (frame_test_win.cpp).
#ifndef _WIN32
namespace {

// Drives the global table of views through masterFrame and the views themselves, then compares
// slots, numbers, titles and activation with what the step should leave. SetUp starts each test
// with a fresh master frame and sends message boxes to recordBox, which keeps the text in lastBox
// instead of showing it. Tests fill the table with add, read it as one string with titles and
// check its numbering with expectConsistentTable. TearDown destroys the views, since the table
// outlives the fixture.
std::string lastBox;
// Joins caption and text with a colon, so that one comparison covers both, as in "error: cannot
// create window.".
bool recordBox(int32_t, const char* caption, const char* text) {
  lastBox = std::string(caption) + ": " + text;
  return true;
}

struct ViewSetFixture : testing::Test {
  TestPort testPort;
  void SetUp() override {
    initSearchCharClasses(1252);
    EXPECT_EQ(vlConfig.resetToDefaults(), 0);
    EXPECT_EQ(vlConfig.setFlag(262, 0), 0);   // no display cache: a hundred views stay small
    // This assignment wipes what an earlier test left in the frame, so the surroundings, layout
    // and mode have to be set after it.
    masterFrame = MasterFrame();
    masterFrame.surroundings = &testSurroundings();   // the frame's views ask the tests' surroundings
    masterFrame.setDefaultLayout();
    masterFrame.frameMode = 1;
    masterFrame.clientRect = PixelRect{0, 0, 900, 600};
    // An instance id would take the place of "velm" in the titles, which the tests below compare
    // letter by letter.
    instanceId[0] = '\0';
    port.messageBox = recordBox;
    lastBox.clear();
  }
  // gtest runs this even when a failed ASSERT has left the test early, so a refused window, a busy
  // mode or a stacked layout cannot reach the next test.
  void TearDown() override {
    destroyAllViews();
    masterFrame.stacked = 0;
    viewSet.headlessWindowsRefused = 0;
    busyMode = 0;
  }
  // index is the slot the new view is to take, and views from there on move up by one. The result
  // is null when the table is full or the window cannot be made.
  View* add(int32_t index) { return masterFrame.createView(index); }
  // The shown titles (marker and title) of all views, joined by "|".
  std::string titles() {
    std::string all;
    for (int32_t i = 0; i < viewCount; i++) {
      all += (i ? "|" : "") + std::string(views[i]->getTitleMarker()) + views[i]->place.title;
    }
    return all;
  }
  // index counts from 0 and the shown indexText from 1. The slots from viewCount to the end must
  // be null, so a removal that leaves an old pointer behind the last view is noticed.
  void expectConsistentTable() {
    for (int32_t i = 0; i < viewCount; i++) {
      // A failed ASSERT returns from this helper only, not from the calling test. It still
      // protects the two lines below from a null pointer.
      ASSERT_NE(views[i], nullptr);
      EXPECT_EQ(views[i]->place.index, i);
      EXPECT_EQ(std::string(views[i]->place.indexText), std::to_string(i + 1));
    }
    for (int32_t i = viewCount; i < MAX_VIEWS; i++) EXPECT_EQ(views[i], nullptr);
  }
};

TEST_F(ViewSetFixture, NewViewsAreNumberedAndTitledInTableOrder) {
  View* first = add(0);
  ASSERT_NE(first, nullptr);
  // A single view has no neighbour to be told apart from, so its title carries no marker.
  EXPECT_EQ(titles(), "velm");
  add(1);
  add(2);
  // In the double bar the first is the joiner of titles() and the second is the middle view's
  // marker.
  EXPECT_EQ(titles(), "< velm|| velm_2|> velm_3");
  expectConsistentTable();
  EXPECT_EQ(viewSet.lastActiveView, views[2]);
  EXPECT_EQ(masterFrame.currentView, 2);
}

TEST_F(ViewSetFixture, InsertingAtTheFrontRenumbersTheOthers) {
  View* a = add(0);
  View* b = add(1);
  // The new view takes slot 0, so a moves to 1 and b to 2. Both get new markers from their new
  // places: b is now the last of three and a the middle one.
  View* c = add(0);
  expectConsistentTable();
  EXPECT_EQ(views[0], c);
  EXPECT_EQ(views[1], a);
  EXPECT_EQ(views[2], b);
  EXPECT_EQ(a->place.index, 1);
  EXPECT_EQ(b->getTitleMarker(), std::string("> "));
  EXPECT_EQ(a->getTitleMarker(), std::string("| "));
}

TEST_F(ViewSetFixture, MarkersRepeatEveryThreeViewsAndFollowTheLayout) {
  for (int i = 0; i < 4; i++) add(i);
  // Index 3 begins a new group of three and is alone in it, so it has no marker, just like a
  // single view.
  EXPECT_EQ(titles(), "< velm|| velm_2|> velm_3|velm_4");
  // Setting the flag is enough, with no new layout: getTitleMarker works out the marker on each
  // call from the place and the layout.
  masterFrame.stacked = 1;
  EXPECT_EQ(std::string(views[0]->getTitleMarker()), "/\\ ");
  EXPECT_EQ(std::string(views[1]->getTitleMarker()), "= ");
  EXPECT_EQ(std::string(views[2]->getTitleMarker()), "\\/ ");
  EXPECT_EQ(std::string(views[3]->getTitleMarker()), "");
  // Closing from the end keeps the lower indexes valid, so 2 still names the third view in the
  // next call.
  ASSERT_EQ(masterFrame.closeView(3), RESULT_DONE);
  ASSERT_EQ(masterFrame.closeView(2), RESULT_DONE);
  // With two views left, index 1 ends its group and changes from the middle marker to the last
  // one.
  EXPECT_EQ(std::string(views[1]->getTitleMarker()), "\\/ ");
}

TEST_F(ViewSetFixture, AnInstanceIdNamesEveryView) {
  copyString(instanceId, "work", INSTANCE_ID_SIZE);
  add(0);
  add(1);
  // With an instance id the first view is numbered too, whereas without one it is plain "velm" and
  // numbers start at the second.
  EXPECT_EQ(std::string(views[0]->place.title), "work_1");
  EXPECT_EQ(std::string(views[1]->place.title), "work_2");
}

TEST_F(ViewSetFixture, ClosingTheMiddleViewRenumbersAndResetsWeights) {
  for (int i = 0; i < 3; i++) add(i);
  View* last = views[2];
  // Any weight other than 1000 would do; it makes the reset visible when a neighbour is closed.
  last->place.weight = 1400;
  EXPECT_EQ(masterFrame.closeView(1), RESULT_DONE);
  ASSERT_EQ(viewCount, 2);
  expectConsistentTable();
  EXPECT_EQ(views[1], last);
  EXPECT_EQ(last->place.weight, 1000);
  EXPECT_EQ(titles(), "< velm|> velm_3");   // titles stay, markers follow
  EXPECT_TRUE(views[1]->place.active);           // the view now at the index is active
  EXPECT_FALSE(views[0]->place.active);
  // The layout runs again after the close. Two views of equal weight split the frame, and relX
  // gives that half as 50000, not as a pixel of the 900 wide client area.
  EXPECT_EQ(views[1]->place.relX, 50000);
}

TEST_F(ViewSetFixture, ClosingTheLastViewActivatesTheNewLast) {
  for (int i = 0; i < 3; i++) add(i);
  // The first view is active, yet closing the last one does not leave it so: activation goes to
  // the view that is now last.
  views[0]->setActive(true);
  EXPECT_EQ(masterFrame.closeView(2), RESULT_DONE);
  EXPECT_TRUE(views[1]->place.active);
  EXPECT_FALSE(views[0]->place.active);
  EXPECT_EQ(masterFrame.currentView, 1);
}

TEST_F(ViewSetFixture, CloseIsRefusedWhileLoadingOrOutsideTheTable) {
  add(0);
  busyMode = 1;
  EXPECT_EQ(masterFrame.closeView(0), RESULT_REPORTED);
  EXPECT_TRUE(logHas("close blocked, load ongoing"));
  busyMode = 0;
  // With one view, 0 is the only valid index, so 1 and -1 try the places just outside either end.
  EXPECT_EQ(masterFrame.closeView(1), RESULT_REPORTED);
  EXPECT_TRUE(logHas("int. #2154636"));
  EXPECT_EQ(masterFrame.closeView(-1), RESULT_REPORTED);
  EXPECT_EQ(viewCount, 1);
}

TEST_F(ViewSetFixture, AFullTableRefusesANewView) {
  // viewCount grows with each success, so this appends a view each time.
  for (int i = 0; i < MAX_VIEWS; i++) ASSERT_NE(add(viewCount), nullptr) << i;
  clearMessageLog();
  // 5 is a valid slot, so only the full table can be the reason for the refusal.
  EXPECT_EQ(add(5), nullptr);
  EXPECT_TRUE(logHas("no room for another view (100 views)"));
  EXPECT_EQ(viewCount, MAX_VIEWS);
  expectConsistentTable();
}

TEST_F(ViewSetFixture, AViewWithoutWindowDoesNotStayInTheTable) {
  View* a = add(0);
  add(1);
  // The refused view was meant for slot 1, between the other two. Afterwards the second view must
  // be back in slot 1 and at half the frame, not at the place it would have among three.
  viewSet.headlessWindowsRefused = 1;
  EXPECT_EQ(add(1), nullptr);
  EXPECT_EQ(lastBox, "error: cannot create window.");
  ASSERT_EQ(viewCount, 2);
  expectConsistentTable();
  EXPECT_EQ(views[0], a);
  EXPECT_EQ(views[1]->place.relX, 50000);
}

TEST_F(ViewSetFixture, NeighboursAndNumbers) {
  for (int i = 0; i < 3; i++) add(i);
  EXPECT_EQ(views[0]->lview(), nullptr);
  EXPECT_EQ(views[1]->lview(), views[0]);
  EXPECT_EQ(views[1]->rview(), views[2]);
  EXPECT_EQ(views[2]->rview(), nullptr);
  // lview and rview end at the table's edges with null, while these two wrap around to the other
  // end.
  EXPECT_EQ(views[0]->lviewOrLast(), views[2]);
  EXPECT_EQ(views[2]->rviewOrFirst(), views[0]);
  clearMessageLog();
  // Numbers count from 1 as the user sees them, so with three views 0 and 4 lie outside. They give
  // null without an internal error in the log, which the check below confirms.
  EXPECT_EQ(viewByNumber(0), nullptr);
  EXPECT_EQ(viewByNumber(4), nullptr);
  EXPECT_EQ(viewByNumber(2), views[1]);
  EXPECT_FALSE(logHas("int. #"));
  // A slipped index is reported and the neighbour still given.
  views[0]->place.index = 7;
  EXPECT_EQ(views[1]->lview(), views[0]);
  EXPECT_TRUE(logHas("lview index error 7 0"));
  // The index is put right before anything else uses the table, so that the error is not reported
  // again.
  views[0]->place.index = 0;
  EXPECT_TRUE(hasTwoOrThreeViews());
}

TEST_F(ViewSetFixture, ActivationMarksExactlyOneView) {
  for (int i = 0; i < 3; i++) add(i);
  // The view called on is not the one activated: views[0] hands the activation to its argument.
  // The 3 matches the number of views in the table.
  EXPECT_EQ(views[0]->activateAmongViews(views[1]), 3);
  EXPECT_FALSE(views[0]->place.active);
  EXPECT_TRUE(views[1]->place.active);
  EXPECT_FALSE(views[2]->place.active);
  EXPECT_EQ(masterFrame.findActiveView(), views[1]);
  views[2]->handleActivate(true);
  EXPECT_EQ(viewSet.lastActiveView, views[2]);
  EXPECT_EQ(masterFrame.currentView, 2);
  // Any row other than -1 shows that losing the activation clears the hover.
  views[2]->hover.hoveredBookmarkRow = 4;
  views[2]->handleActivate(false);
  EXPECT_FALSE(views[2]->place.active);
  EXPECT_EQ(views[2]->hover.hoveredBookmarkRow, -1);
}

TEST_F(ViewSetFixture, AMaximizedViewHidesTheOthers) {
  add(0);
  add(1);
  EXPECT_FALSE(views[0]->isHiddenByMaximized());
  views[1]->place.maximized = 1;
  EXPECT_TRUE(views[0]->isHiddenByMaximized());
  EXPECT_FALSE(views[1]->isHiddenByMaximized());
  // With frameMode 0 the views are separate windows, so views[1] no longer hides its neighbour
  // although it is still maximized.
  masterFrame.frameMode = 0;
  EXPECT_FALSE(views[0]->isHiddenByMaximized());
}

TEST_F(ViewSetFixture, RotatingContentsMovesEveryViewsStateOnePlace) {
  add(0);
  EXPECT_EQ(viewCount, 1);
  views[0]->cycleViewContents(1);
  EXPECT_NE(std::string(views[0]->status.statusText).find("need more than one window to cycle"), std::string::npos);
  add(1);
  add(2);
  // 100, 200 and 300 mark the contents, so each can be followed from slot to slot while the View
  // objects stay where they are.
  for (int i = 0; i < 3; i++) views[i]->search.state.topLine = 100 * (i + 1);
  views[0]->activate(true);
  ASSERT_TRUE(views[0]->place.active);
  // -1 moves contents one place to the left: 200 goes to slot 0, 300 to slot 1, and 100 wraps
  // around to slot 2. The later call with 1 undoes exactly this.
  views[0]->cycleViewContents(-1);
  EXPECT_EQ(views[0]->search.state.topLine, 200);
  EXPECT_EQ(views[1]->search.state.topLine, 300);
  EXPECT_EQ(views[2]->search.state.topLine, 100);
  EXPECT_TRUE(views[2]->place.active);   // the active content took its activation along
  EXPECT_FALSE(views[0]->place.active);
  views[0]->cycleViewContents(1);
  EXPECT_EQ(views[0]->search.state.topLine, 100);
  EXPECT_EQ(views[1]->search.state.topLine, 200);
  EXPECT_EQ(views[2]->search.state.topLine, 300);
  EXPECT_TRUE(views[0]->place.active);
  // The spare view is empty between rotations, as a spare view is made.
  EXPECT_EQ(viewSet.spareView.search.state.topLine, 0);
  EXPECT_EQ(viewSet.spareView.place.weight, DEFAULT_WEIGHT);
  // The host must point into the spare view itself. A plain copy of another view's load part would
  // leave it pointing at that view's loadHost.
  EXPECT_EQ(viewSet.spareView.load.host, &viewSet.spareView.loadHost);
}

TEST_F(ViewSetFixture, AFilteredViewMovedToAnotherViewIsBuiltThereAgain) {
  // The emptying sits in a destructor so that the global textStore is also cleared when an ASSERT
  // returns early.
  struct StoreEmptiedAfter {
    ~StoreEmptiedAfter() { textStore.clear(); }
  } emptied;
  typingtest::load(textStore, typingtest::Stream()
                                  .file("a.txt", {"needle 1", "x", "needle 2"})
                                  .file("b.txt", {"y", "needle 3"}));
  add(0);
  add(1);
  views[0]->setSubfileFlags(true, false);
  typingtest::setFind(*views[0], "needle");
  views[0]->toggleFilterMode(FILTER_MODE_FILTERED, true, 1);
  ASSERT_EQ(views[0]->getFilterMode(), 1);
  // The rows with text: the lead-in depends on the window's height.
  auto shownRows = [](View* view) {
    std::vector<std::string> rows;
    for (int32_t i = 0; i < view->filter.filteredCount; i++)
      if (*view->getLineText(i, 0)) rows.push_back(view->getLineText(i, 0));
    return rows;
  };
  std::vector<std::string> rows = shownRows(views[0]);
  ASSERT_EQ(rows.size(), 9u);   // the title, and per file the separator, the prefix and name lines and its hits
  // Moves the filtered content from slot 0 to slot 1, where the view must be able to build its
  // rows again.
  views[0]->cycleViewContents(1);
  ASSERT_EQ(views[1]->getFilterMode(), 1);
  // The arrays came with their size: a full build and a relayout fill them as before.
  clearMessageLog();
  // The full build runs first and the relayout after it. Both must show the same rows that
  // views[0] had before the move.
  for (bool relayoutOnly : {false, true}) {
    ASSERT_EQ(views[1]->ufview(true, relayoutOnly, 2), RESULT_DONE) << relayoutOnly;
    EXPECT_EQ(shownRows(views[1]), rows) << relayoutOnly;
  }
  EXPECT_FALSE(logHas("fvupdate"));
}

TEST_F(ViewSetFixture, MaximizingHidesTheOthersOnlyInsideTheMasterFrame) {
  add(0);
  add(1);
  // 300 is a mark: maximizing inside the master frame sets it to 0 in both views, while with
  // separate windows it must survive.
  views[0]->painter.maskButtonsLeft = views[1]->painter.maskButtonsLeft = 300;
  masterFrame.frameMode = 0;
  views[0]->toggleMaximize(false);
  EXPECT_TRUE(views[0]->place.maximized);
  EXPECT_FALSE(views[1]->place.noRedraw);   // separate windows: only the flag and the tiling
  EXPECT_EQ(views[1]->painter.maskButtonsLeft, 300);
  views[0]->toggleMaximize(true);
  EXPECT_FALSE(views[0]->place.maximized);
  masterFrame.frameMode = 1;
  views[0]->toggleMaximize(false);
  EXPECT_TRUE(views[1]->place.noRedraw);
  EXPECT_FALSE(views[0]->place.noRedraw);
  EXPECT_EQ(views[0]->painter.maskButtonsLeft, 0);
  EXPECT_EQ(views[1]->painter.maskButtonsLeft, 0);
  // The second toggle ends the maximized state, so the other view has to be allowed to redraw
  // again.
  views[0]->toggleMaximize(false);
  EXPECT_FALSE(views[1]->place.noRedraw);
}

}  // namespace
#endif
