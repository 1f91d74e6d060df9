// The view timers: the dispatcher's order and the ids it leaves alone, and the
// search of timer 1 with its decisions (editing, the filtered view, the
// path selection, a single hit, the auto reset armed after it).
#include <gtest/gtest.h>

#include <string>

#include "app/commands.h"
#include "app/timers.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "view/lineclasses.h"
#include "view/typingtest.h"

using namespace typingtest;

namespace {

TEST(TimerTable, TheDispatcherTestsItsIdsInItsOrder) {
  // The order is part of the behaviour, not just the set of ids: 20 comes before 1, and 18 before
  // 2. The length is asserted first because the loop would otherwise read past this array when the
  // table grows.
  const int32_t expected[] = {20, 1, 18, 2, 11, 3, 4, 5, 6, 7, 9, 19, 10, 12, 13, 14, 16};
  ASSERT_EQ(timerDispatchOrderLength, 17);
  for (int32_t i = 0; i < timerDispatchOrderLength; i++) EXPECT_EQ(timerDispatchOrder[i], expected[i]) << i;
  // Gaps inside the range (8, 15, 17) are checked as well as ids beyond its ends, so a plain range
  // test in isDispatchedTimer would fail here.
  for (int32_t id : {8, 15, 17, 21, 0, -1}) EXPECT_FALSE(isDispatchedTimer(id)) << id;
}

// Three small records give known hit counts: "needle" occurs in two lines, "single" and "hay" in
// one. The view is declared after the store it shows, so it is destroyed first.
class Timers : public testing::Test {
 protected:
  void SetUp() override {
    load(store, Stream()
                    .file("a.txt", {"needle 1", "x", "needle 2"})
                    .file("b.txt", {"y", "single hay"})
                    .file("c.txt", {"nothing here"}));
    view = viewOver(store);
    view->setSubfileFlags(true, false);
    // This setting and the two reset values are globals that outlive the test, hence TearDown puts
    // the same values back.
    liveConfig.exitFilterOnSingleHit = 1;
    findMaskResetOn = 0;
    findMaskResetPeriod = 0;
  }
  void TearDown() override {
    findMaskResetOn = 0;
    findMaskResetPeriod = 0;
    liveConfig.exitFilterOnSingleHit = 1;
  }
  // The timer fires: armed, then dispatched.
  void fire(int32_t id) {
    // Entering the timer as armed first makes its absence afterwards meaningful: the handler must
    // have stopped it.
    calls.rec.timers[id] = 1;
    onTimer(*view, id);
  }
  RecordingCalls calls;
  TextStore store{&programLineClassifier()};
  std::unique_ptr<View> view;
};

// An id the dispatcher does not answer does nothing, and its timer goes on
// firing; timer 20 too is left as it is.
TEST_F(Timers, IdsNobodyAnswersAreLeftFiring) {
  for (int32_t id : {8, 15, 17, 20}) {
    fire(id);
    EXPECT_EQ(calls.rec.timers.count(id), 1u) << id;
  }
}

TEST_F(Timers, TheSearchTimerRunsAPassInTheNormalView) {
  // With auto filter off the pass counts both needle lines but leaves the view unfiltered.
  view->filter.autoFilter = 0;
  setFind(*view, "needle");
  fire(VIEW_TIMER_SEARCH);
  EXPECT_EQ(calls.rec.timers.count(VIEW_TIMER_SEARCH), 0u);
  EXPECT_EQ(view->getFilterMode(), 0);
  EXPECT_EQ(view->search.state.hitCount, 2);
}

TEST_F(Timers, NothingIsSearchedWhileTheViewEdits) {
  setFind(*view, "needle");
  // No pass over these five-odd lines could count 77 hits, so finding the number unchanged proves
  // that no search ran.
  view->search.state.hitCount = 77;
  view->editor = reinterpret_cast<Editor*>(view.get());   // any non-null editor: the view edits
  fire(VIEW_TIMER_SEARCH);
  view->editor = nullptr;
  EXPECT_EQ(view->search.state.hitCount, 77);
  EXPECT_EQ(view->search.searchTimerArmed, 0);
}

TEST_F(Timers, TheAutoReloadWaitsForTheEditor) {
  // Starts at 0 so that the 1 checked below can only come from the skipped reload, which is
  // remembered as postponed.
  view->load.autoReloadPostponed = 0;
  view->editor = reinterpret_cast<Editor*>(view.get());   // the view edits
  fire(VIEW_TIMER_AUTO_RELOAD);
  view->editor = nullptr;
  EXPECT_STREQ(view->status.statusText, "Editor active, autoreload skipped.");
  EXPECT_EQ(view->load.autoReloadPostponed, 1);
}

TEST_F(Timers, TheFileMonitorStopsForGoodWhileTheViewEdits) {
  copyString(view->load.monitoredPath, "a.txt", MONITOR_PATH_SIZE);
  // A path and a delay make the monitor count as set up, so that the handler has something to
  // stop. Unlike the auto reload, nothing is postponed: the monitor is inactive afterwards and its
  // timer gone.
  view->load.monitorDelay = 300;
  view->editor = reinterpret_cast<Editor*>(view.get());   // the view edits
  fire(VIEW_TIMER_FILE_MONITOR);
  view->editor = nullptr;
  EXPECT_TRUE(logHas("[note] stopping file monitor because in edit mode"));
  EXPECT_FALSE(view->isFileMonitorActive());
  EXPECT_EQ(calls.rec.timers.count(VIEW_TIMER_FILE_MONITOR), 0u);
}

TEST_F(Timers, APendingFindTextBecomesTheFindMask) {
  // The timer moves the pending text into the find mask before it searches and empties the pending
  // buffer, so a later firing does not apply it again. "hay" is in one line, hence one hit.
  copyString(view->typing.pendingFindText, "hay", PENDING_FIND_SIZE);
  fire(VIEW_TIMER_SEARCH);
  EXPECT_STREQ(view->search.state.findExpr.maskText, "hay");
  EXPECT_EQ(view->typing.pendingFindText[0], '\0');
  EXPECT_EQ(view->search.state.hitCount, 1);
}

TEST_F(Timers, AutoFilterShowsTheFilteredView) {
  view->filter.autoFilter = 1;
  setFind(*view, "needle");
  fire(VIEW_TIMER_SEARCH);
  EXPECT_EQ(view->getFilterMode(), 1);
  EXPECT_EQ(view->search.state.hitCount, 2);
}

TEST_F(Timers, ASingleHitReturnsStraightToTheText) {
  // The filter mode ends at 0 even though auto filter is on, because one hit needs no list to
  // choose from.
  view->filter.autoFilter = 1;
  setFind(*view, "single");
  fire(VIEW_TIMER_SEARCH);
  EXPECT_EQ(view->getFilterMode(), 0);
  EXPECT_STREQ(view->status.statusText, "straight match.");
  EXPECT_EQ(view->search.focusLine, -1);
  int32_t hit = lineOf(store, "single hay");
  int32_t offset = view->getFocusOffset();
  EXPECT_EQ(view->search.state.topLine, hit > offset ? hit - offset : 0);
}

TEST_F(Timers, ASingleHitStaysFilteredWhenTheSettingIsOff) {
  // Same search as in the test before; this setting alone decides between jumping to the text and
  // keeping the one-line list.
  liveConfig.exitFilterOnSingleHit = 0;
  view->filter.autoFilter = 1;
  setFind(*view, "single");
  fire(VIEW_TIMER_SEARCH);
  EXPECT_EQ(view->getFilterMode(), 1);
}

TEST_F(Timers, AutoFilterWithAPathMaskOfOneRecordScrollsToIt) {
  view->filter.autoFilter = 1;
  setFind(*view, "");
  copyString(view->search.state.pathMask, "b.txt", PATH_MASK_SIZE);
  // The mask was written straight into the search state, so the selection worked out for the
  // former mask has to be dropped by hand.
  view->invalidatePathSelection();
  fire(VIEW_TIMER_SEARCH);
  EXPECT_EQ(view->getFilterMode(), 0);
  EXPECT_EQ(view->search.state.selectedFiles, 1);
}

TEST_F(Timers, TheAutoResetIsArmedAfterTheSearchAndByItsTimer) {
  findMaskResetOn = 1;
  findMaskResetPeriod = 2000;
  setFind(*view, "needle");
  fire(VIEW_TIMER_SEARCH);
  ASSERT_EQ(calls.rec.timers.count(VIEW_TIMER_FIND_MASK_RESET), 1u);
  // fire() enters 1 for the timer it fires, so 2000 shows that the search armed this one with the
  // configured period.
  EXPECT_EQ(calls.rec.timers[VIEW_TIMER_FIND_MASK_RESET], 2000);
  fire(VIEW_TIMER_FIND_MASK_RESET);
  // The reset timer does not clear the mask itself; it only sets this mark, which the next typed
  // key acts on. That is why the mask below becomes "z" and not "needlez".
  EXPECT_EQ(view->typing.findMaskResetArmed, 1);
  // The next typed character starts a new search word.
  view->typeMaskKey('z');
  EXPECT_STREQ(view->search.state.findExpr.maskText, "z");
}

TEST_F(Timers, TheShortTimersClearWhatTheyMarked) {
  view->composer.copiedLine = 3;
  fire(VIEW_TIMER_COPIED_LINE);
  EXPECT_EQ(view->composer.copiedLine, -1);
  fire(VIEW_TIMER_BACKGROUND);
  // This timer arms itself again: the entry has gone from the 1 set by fire() to the repeat
  // interval.
  EXPECT_EQ(calls.rec.timers[VIEW_TIMER_BACKGROUND], BACKGROUND_SCHEDULE_REPEAT_MS);
}

}  // namespace
