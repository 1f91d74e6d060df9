// Typing into the masks and the search scheduler: the delay table, the mask
// limits, the keys that schedule nothing, the title and the Find dialog.
#include <gtest/gtest.h>

#include <string>

#include "lib/paths.h"
#include "search/codepage.h"
#include "settings/busyguard.h"
#include "settings/commandline.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "text/viewtimers.h"
#include "view/typingtest.h"

using namespace typingtest;

namespace {
// Fixture with two small texts, one view over them, and a clock that moves only when a test
// advances it. Timers are recorded but never fire, so a test that wants a timer's effect calls the
// handler itself.
class Typing : public testing::Test {
 protected:
  void SetUp() override {
    load(store, Stream().file("a.txt", {"alpha", "beta"}).file("b.txt", {"gamma"}));
    view = viewOver(store);
    // Set after viewOver, which resets the configuration to its defaults. The expected delays
    // below are computed from this base of 800.
    configState.searchDelay = 800;
    typingState.forcedSearchDelay = 0;
    instanceId[0] = '\0';
  }
  void TearDown() override {
    // These are globals that outlive the fixture, so a forced delay or instance id left behind
    // would change the delays and titles of later tests.
    configState.searchDelay = 800;
    typingState.forcedSearchDelay = 0;
    instanceId[0] = '\0';
  }
  // n keys, each 100 ms before the next, the newest just now.
  void typeRecently(int n, int32_t code = 'k') {
    // The clock steps before each key is recorded, so the newest key has age 0. Nine keys span 800
    // ms, which keeps them all within the last second.
    for (int i = 0; i < n; i++) {
      calls.rec.clock += 100;
      view->recordKeystroke(code);
    }
  }
  // Declared first so that it is destroyed last: the port's lambdas dereference the global
  // recorder, which ~RecordingCalls sets to null, while the view and store may still be going
  // down.
  RecordingCalls calls;
  TextStore store{&codePageSignatures()};
  std::unique_ptr<View> view;
};
}  // namespace

// Each row gives the base delay, the fast keys, the mask and the expected wait. More keys or a
// longer mask shorten it: from 800, one key with six characters gives 400, three keys give 320,
// and five or nine give 200. From 1200, two keys give 1080 (90 %), and four characters reduce that
// to 864 (80 % of 1080). The result does not drop below 10.
TEST_F(Typing, TheDelayFollowsTheRhythmAndTheMaskLength) {
  struct Case {
    const char* name;
    int32_t base;
    int recentKeys;
    const char* mask;
    bool cleared;
    int32_t expected;
  } cases[] = {
      {"no key in the last second", 800, 0, "ab", false, 10},
      {"first key of a word", 800, 1, "a", false, 800},
      {"one key, six characters", 800, 1, "abcdef", false, 400},
      {"third fast key", 800, 3, "ab", false, 320},
      {"fifth fast key", 800, 5, "ab", false, 200},
      {"many fast keys", 800, 9, "abcdefgh", false, 200},
      {"two keys on a slow base", 1200, 2, "ab", false, 1080},
      {"two keys, four characters, slow base", 1200, 2, "abcd", false, 864},
      {"a cleared mask and five characters", 800, 0, "abcde", true, 400},
      {"a cleared mask and three characters", 800, 0, "abc", true, 720},
      {"a base below the floor", 5, 3, "ab", false, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    configState.searchDelay = c.base;
    // All rows share one view, so the key history is wiped. A zero tick lies at least 100 seconds
    // before the clock and counts as old.
    memset(view->typing.keyTicks, 0, sizeof(view->typing.keyTicks));
    memset(view->typing.keyCodes, 0, sizeof(view->typing.keyCodes));
    calls.rec.clock += 5000;
    copyString(view->search.state.findExpr.maskText, c.mask, SEARCH_MASK_SIZE);
    // The marker is recorded as a key code of its own, ahead of the row's keys. With no other key
    // it still counts as recent activity: five characters give 400, not the 10 of an idle view.
    if (c.cleared) typeRecently(1, KEY_MASK_CLEARED);
    typeRecently(c.recentKeys);
    EXPECT_EQ(view->getAdaptiveSearchDelay(), c.expected);
  }
}

TEST_F(Typing, OldKeysCountNoMoreAndThePathFieldMeasuresThePathMask) {
  typeRecently(3);
  // The keys are now 1200, 1100 and 1000 ms old. The newest sits exactly on the limit, so an age
  // of 1000 ms no longer counts.
  calls.rec.clock += 1000;   // all three a second old now
  EXPECT_EQ(view->getAdaptiveSearchDelay(), 10);
  typeRecently(1);
  copyString(view->search.state.findExpr.maskText, "abcdef", SEARCH_MASK_SIZE);
  copyString(view->search.state.pathMask, "a", PATH_MASK_SIZE);
  EXPECT_EQ(view->getAdaptiveSearchDelay(), 400);
  // The same single key now gives 800 instead of 400, because the length measured is that of the
  // path mask "a" and not of the six-character find mask.
  view->search.state.pathFieldActive = 1;
  EXPECT_EQ(view->getAdaptiveSearchDelay(), 800);
  // The bookmark list's hover delay wins while the mouse is on it.
  calls.rec.bookDelay = 333;
  EXPECT_EQ(view->getAdaptiveSearchDelay(), 333);
}

// A value must be above 10 to be taken: 11 is accepted, while 10 and 5 are refused and leave the
// 800 set at the start of each row.
TEST_F(Typing, TheSearchDelaySettingIsTheBaseThatTypingWaits) {
  struct Case {
    const char* value;
    int32_t expected;   // the first key of a one-character word waits the whole base
  } cases[] = {{"300", 300}, {"11", 11}, {"10", 800}, {"5", 800}, {"800", 800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    configState.searchDelay = 800;
    Config config;
    (void)config.parseKeyword("searchdelay", c.value);   // a refused value leaves the delay alone
    memset(view->typing.keyTicks, 0, sizeof(view->typing.keyTicks));
    memset(view->typing.keyCodes, 0, sizeof(view->typing.keyCodes));
    calls.rec.clock += 5000;
    copyString(view->search.state.findExpr.maskText, "a", SEARCH_MASK_SIZE);
    typeRecently(1);
    EXPECT_EQ(view->getAdaptiveSearchDelay(), c.expected);
  }
}

// While a delay is forced, a search not caused by typing gets 100; with none forced it gets 10.
// The one-shot delay is used by a single call and cleared by it, so the next call is back at 10.
TEST_F(Typing, AForcedDelayAppliesOnlyToTyping) {
  typingState.forcedSearchDelay = 2000;
  view->scheduleSearch(true);
  EXPECT_EQ(calls.rec.lastSearchDelay, 2000);
  view->scheduleSearch(false);
  EXPECT_EQ(calls.rec.lastSearchDelay, 100);
  typingState.forcedSearchDelay = 0;
  view->typing.oneShotSearchDelay = 700;
  view->scheduleSearch(false);
  EXPECT_EQ(calls.rec.lastSearchDelay, 700);
  EXPECT_EQ(view->typing.oneShotSearchDelay, 0);
  view->scheduleSearch(false);
  EXPECT_EQ(calls.rec.lastSearchDelay, 10);
}

TEST_F(Typing, TypedKeysEditTheMaskAndScheduleASearch) {
  for (char c : std::string("abc")) {
    view->recordKeystroke(c);
    view->typeMaskKey(c);
  }
  EXPECT_STREQ(view->search.state.findExpr.maskText, "abc");
  EXPECT_EQ(view->search.state.findCursor, 3);
  EXPECT_EQ(view->search.searchTimerArmed, 1);
  EXPECT_EQ(view->search.searchPhase, 1);
  EXPECT_EQ(calls.rec.searchTimerArms, 3);
  EXPECT_STREQ(view->place.title, "abc");
  // Equality holds because nothing in this test advances the clock.
  EXPECT_EQ(view->typing.lastTypingTick, calls.rec.clock);
  EXPECT_NE(firstKeystrokeTick, 0u);

  // From cursor 1 in "abc", Backspace removes the "a" and leaves the cursor at 0, then Delete
  // removes the "b" after it. Both edits schedule, taking the count from 3 to 5.
  view->search.state.findCursor = 1;
  view->typeMaskKey(KEY_BACKSPACE);
  EXPECT_STREQ(view->search.state.findExpr.maskText, "bc");
  view->typeMaskKey(KEY_DELETE);
  EXPECT_STREQ(view->search.state.findExpr.maskText, "c");
  EXPECT_EQ(view->search.state.findCursor, 0);
  view->typeMaskKey(KEY_BACKSPACE);   // nothing before the cursor: nothing scheduled
  EXPECT_EQ(calls.rec.searchTimerArms, 5);

  for (int32_t key : {KEY_ENTER, KEY_ESCAPE}) view->typeMaskKey(key);
  EXPECT_EQ(calls.rec.searchTimerArms, 5);

  // The cursor is at 0, where a plain Backspace just did nothing. With Shift held it empties the
  // whole mask and schedules a search.
  calls.rec.shift = true;
  view->typeMaskKey(KEY_BACKSPACE);
  EXPECT_STREQ(view->search.state.findExpr.maskText, "");
  EXPECT_GT(calls.rec.searchTimerArms, 5);
}

TEST_F(Typing, TheFirstTypedKeyStartsTheHintBehindTheHits) {
  EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, 1), 0);
  // The tick is global, so a key typed in an earlier test would otherwise bring up the hint at
  // once.
  firstKeystrokeTick = 0;   // a fresh run: nothing typed yet
  auto findRow = [&] {
    view->composeMaskRows();
    return std::string(view->screen.text[view->rows - 2]);
  };
  setFind(*view, "gamma");   // a mask not typed: no hint
  view->runSearchPass(false);
  EXPECT_EQ(findRow(), "find: >gamma< - 1 hits.");
  // Removing and retyping the last letter restores the same mask and the same hit, so the hint is
  // the only difference in the row.
  view->typeMaskKey(KEY_BACKSPACE);
  view->typeMaskKey('a');
  view->runSearchPass(false);   // what the search timer runs in the normal view
  EXPECT_EQ(findRow(), "find: >gamma< - 1 hits. Press INSERT to type another word.");
  // The row is composed anew on each findRow call, so the hint goes without another search pass.
  EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, 0), 0);
  EXPECT_EQ(findRow(), "find: >gamma< - 1 hits.");
}

// Keys beyond the limit are dropped without harming the text: 310 keys leave 304 characters in the
// find mask and 300 in the path mask.
TEST_F(Typing, TheMasksTakeAsManyCharactersAsTheySay) {
  for (int i = 0; i < 310; i++) view->typeMaskKey('f');
  EXPECT_EQ(strlen(view->search.state.findExpr.maskText), 304u);
  view->search.state.pathFieldActive = 1;
  for (int i = 0; i < 310; i++) view->typeMaskKey('p');
  EXPECT_EQ(strlen(view->search.state.pathMask), 300u);
  EXPECT_EQ(view->search.state.selectedFiles, -1);
}

TEST_F(Typing, AnArmedAutoResetReplacesTheMask) {
  setFind(*view, "old");
  // Any key uses up the armed reset, even Backspace, which leaves "old" whole. It must be armed
  // again before "n", which would otherwise be appended to give "oldn".
  view->typing.findMaskResetArmed = 1;
  view->typeMaskKey(KEY_BACKSPACE);   // only recomposes
  EXPECT_STREQ(view->search.state.findExpr.maskText, "old");
  EXPECT_EQ(view->typing.findMaskResetArmed, 0);
  view->typing.findMaskResetArmed = 1;
  view->typeMaskKey('n');
  EXPECT_STREQ(view->search.state.findExpr.maskText, "n");
}

TEST(TypingIntro, AStoreWithOnlyTheIntroTextIgnoresKeys) {
  RecordingCalls calls;
  TextStore store{&codePageSignatures()};
  load(store, Stream().file("// intro", {"welcome"}));
  auto view = viewOver(store);
  view->typeMaskKey('a');
  EXPECT_STREQ(view->search.state.findExpr.maskText, "");
  EXPECT_EQ(calls.rec.searchTimerArms, 0);
}

TEST_F(Typing, WhileLoadingNothingIsArmedNorCompiled) {
  setFind(*view, "beta");
  // setFind has already compiled the mask, so the count is zeroed here; if it stays 0,
  // scheduleSearch did not compile again.
  view->search.state.findExpr.termCount = 0;
  {
    BusyGuard busy(1, &view.get()->load);
    view->scheduleSearch(true);
  }
  EXPECT_EQ(calls.rec.searchTimerArms, 0);
  EXPECT_EQ(view->search.state.findExpr.termCount, 0u);
  EXPECT_EQ(view->search.searchPhase, 0);
}

TEST_F(Typing, TheTitleCarriesThePrefixAndTheViewNumber) {
  setFind(*view, "needle");
  copyString(instanceId, "work", INSTANCE_ID_SIZE);
  // The title shows the index plus one, so index 1 appears as "_2".
  view->place.index = 1;
  view->scheduleSearch(false);
  EXPECT_STREQ(view->place.title, "work_2: needle");
  setFind(*view, std::string(150, 'n'));
  // With an empty id the view number disappears as well, although the index is still 1. The
  // 150-character mask is cut to 100.
  instanceId[0] = '\0';
  view->scheduleSearch(false);
  EXPECT_EQ(std::string(view->place.title), std::string(100, 'n'));
}

TEST_F(Typing, TheBookmarkListHoldsTheSearchBack) {
  // A negative delay blocks the search entirely, while a positive one replaces the typing delay,
  // as the 250 below shows.
  calls.rec.bookDelay = -1;
  setFind(*view, "alpha");
  view->scheduleSearch(true);
  EXPECT_EQ(calls.rec.searchTimerArms, 0);
  EXPECT_STREQ(view->status.statusText, "mouse on bookmarks, no search.");
  calls.rec.bookDelay = 250;
  view->scheduleSearch(true);
  EXPECT_EQ(calls.rec.lastSearchDelay, 250);
  EXPECT_STREQ(view->status.statusText, "mouse on bookmarks, waiting.");
}

TEST_F(Typing, TheFindDialogIsToldOnlyWhenItDiffers) {
  calls.rec.dialogOpen = true;
  setFind(*view, "alpha");
  // The dialog's path and filter state already match the view's by default, so setting the find
  // text makes all of it agree. Changing the path alone is then enough for one refresh.
  calls.rec.dialogFind = "alpha";
  view->notifyFindDialog();
  EXPECT_EQ(calls.rec.dialogRefreshes, 0);
  calls.rec.dialogPath = "x";
  view->notifyFindDialog();
  EXPECT_EQ(calls.rec.dialogRefreshes, 1);
}

TEST_F(Typing, TheRefreshTimerRunsWhileTheLogFades) {
  clearMessageLog();
  view->scheduleRefreshTimer();
  EXPECT_EQ(calls.rec.timers.count(VIEW_TIMER_REFRESH), 0u);
  view->typing.refreshRequested = 1;
  view->scheduleRefreshTimer();
  EXPECT_EQ(calls.rec.timers[VIEW_TIMER_REFRESH], 500);
  // Within 200 ms of arming nothing is armed again.
  calls.rec.timers.clear();
  // The request is raised again and the recorded timers are emptied, so only the 100 ms since the
  // last arming can hold the timer back.
  view->typing.refreshRequested = 1;
  calls.rec.clock += 100;
  view->scheduleRefreshTimer();
  EXPECT_EQ(calls.rec.timers.count(VIEW_TIMER_REFRESH), 0u);
}

TEST_F(Typing, TheSearchTimerMovesAPendingTextInAndSearches) {
  // The find mask is still empty here, so the one hit can only come from the pending text, which
  // has to be moved in before the pass runs.
  copyString(view->typing.pendingFindText, "gamma", PENDING_FIND_SIZE);
  view->search.searchTimerArmed = 1;
  view->onSearchTimer();
  EXPECT_STREQ(view->search.state.findExpr.maskText, "gamma");
  EXPECT_EQ(view->search.searchTimerArmed, 0);
  EXPECT_EQ(view->search.state.hitCount, 1);
  EXPECT_EQ(view->search.state.currentHitLine, lineOf(store, "gamma"));
}
