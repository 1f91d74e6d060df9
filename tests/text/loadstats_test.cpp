// Interval timers, the load statistics' log lines, the speed formula and the
// load-show excerpt.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "support/fixtures.h"
#include "text/loadstats.h"
#include "text/snapstream.h"
#include "text/textstore.h"

// Drives the load-time helpers with hand-set counters and ticks, so that the expected text and
// numbers come out the same at every run. The statistics tests share global state: resetLoadStats
// clears loadStats, the test then fills in counts and ticks, and logLoadStats turns them, together
// with the store's totals, into lines of the message log. The option flags outlive a test, so each
// test that reads logged lines sets the flags it depends on first. The excerpt tests create a
// buffer of their own and look directly at its text and write position.
TEST(IntervalTimer, DueAtFirstTestThenNotWithinItsPeriod) {
  IntervalTimer timer(1000);
  timer.setPeriod(60000);
  EXPECT_TRUE(timer.isDue());
  EXPECT_FALSE(timer.isDue());
  // Two calls but one hit: a call that finds the timer not yet due leaves the count alone.
  EXPECT_EQ(timer.getHitCount(), 1);
  timer.setPeriod(60000);   // setting the period makes it due again
  EXPECT_EQ(timer.getHitCount(), 0);
  EXPECT_TRUE(timer.isDue());
}

TEST(IntervalTimer, RefreshIntervalsGiveTheWorkingPeriods) {
  setLoadRefreshIntervals();
  EXPECT_EQ(loadProgressTimer.period, 100);
  EXPECT_EQ(loadRepaintTimer.period, 250);
  EXPECT_EQ(loadPumpTimer.period, 500);
  EXPECT_EQ(sinkPumpTimer.period, 500);
  EXPECT_TRUE(loadProgressTimer.isDue());
}

TEST(LoadStats, StoppedLoadReportsTimeUpToTheStop) {
  TextStore store;
  resetLoadStats(0);
  loadStats.files = 3;
  loadStats.lines = 42;
  // Moving the start back puts at least 5000 msec between it and now, so the 1234 in the log can
  // only come from stopTick.
  loadStats.startTick -= 5000;
  loadStats.stopTick = loadStats.startTick + 1234;
  EXPECT_EQ(vlConfig.setFlag(OPT_SHOW_SPEED, 0), 0);
  logLoadStats(store);
  EXPECT_TRUE(logHas("[note] loaded only 3 files, 42 lines, 1234 msec."));
  EXPECT_TRUE(logHas("total in memory: 0 files"));
  resetLoadStats(0);
  EXPECT_EQ(loadStats.stopTick, 0);
  EXPECT_EQ(loadStats.files, 0u);
  EXPECT_GE(getLoadElapsedMs(), 0);
}

// A complete load keeps its plain line; a load that ended early says how it
// ended and how far it got, up to the last text in the store.
TEST(LoadStats, ALoadThatEndedEarlySaysSoAndNamesTheLastTextLoaded) {
  TextStore store;
  loadSnapStream(store, SnapStream().file("first.txt", {"a"}).file("last.txt", {"b", "c"}));
  struct Case {
    bool byUser, atLimit;
    std::vector<std::string> lines;   // oldest first, up to the counts' time
  } cases[] = {
      {false, false, {"loaded 2 files, 3 lines, "}},
      {true, false,
       {"[note] loading stopped by the user.", "[note] loaded only 2 files, 3 lines, ",
        "[note] the last text loaded is last.txt"}},
      {false, true,
       {"[note] loading stopped at the load limit.", "[note] loaded only 2 files, 3 lines, 700 msec.",
        "[note] the last text loaded is last.txt"}},
  };
  EXPECT_EQ(vlConfig.setFlag(OPT_SHOW_SPEED, 0), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    resetLoadStats(0);
    loadStats.files = 2;
    loadStats.lines = 3;
    // With stopTick left at 0 the time runs on to the logging call, so the expected lines of these
    // cases break off before the milliseconds.
    loadStats.stoppedByUser = c.byUser ? 1 : 0;
    // A stop tick without the user flag is what selects the load limit wording, and it fixes the
    // time at exactly 700 msec.
    if (c.atLimit) loadStats.stopTick = loadStats.startTick + 700;
    clearMessageLog();
    logLoadStats(store);
    // Newest first: the totals come last, one line each before them.
    int32_t count = (int32_t)c.lines.size();
    EXPECT_EQ(std::string(messageLog.lines[0]), "total in memory: 2 files, about 3 lines, 0 mb.");
    // An empty entry here proves that nothing beyond the expected lines and the totals was logged.
    EXPECT_EQ(messageLog.lines[count + 1][0], '\0');
    for (int32_t i = 0; i < count; i++) {
      // With three expected lines, i = 0 reads entry 3, the oldest, and i = 2 reads entry 1, just
      // before the totals.
      std::string logged = messageLog.lines[count - i];
      EXPECT_EQ(logged.substr(0, c.lines[i].size()), c.lines[i]);
    }
  }
  // Nothing loaded, nothing to name.
  resetLoadStats(0);
  // The store still holds last.txt, so leaving out the name depends on this load's zero counts,
  // not on an empty store.
  loadStats.stoppedByUser = 1;
  clearMessageLog();
  logLoadStats(store);
  EXPECT_TRUE(logHas("[note] loaded only 0 files, 0 lines, "));
  EXPECT_FALSE(logHas("the last text loaded"));
}

TEST(LoadStats, SpeedLineFollowsTheMilesSetting) {
  TextStore store;
  resetLoadStats(0);
  loadStats.lines = 700000;   // 2.54 km
  // 2.54 km in 2 seconds is 1.27 km a second: times 3600 gives 4572 kmh, divided by 0.343 gives
  // mach 3.7.
  loadStats.stopTick = loadStats.startTick + 2000;
  EXPECT_EQ(vlConfig.setFlag(OPT_SHOW_SPEED, 1), 0);
  EXPECT_EQ(vlConfig.setFlag(OPT_SHOW_MILES, 0), 0);
  logLoadStats(store);
  EXPECT_TRUE(logHas("2.5 km, 4572 kmh, mach 3.7"));
  EXPECT_EQ(vlConfig.setFlag(OPT_SHOW_MILES, 1), 0);
  logLoadStats(store);
  EXPECT_TRUE(logHas("1.6 miles, 2841 mph, mach 3.7"));
  EXPECT_EQ(vlConfig.setFlag(OPT_SHOW_MILES, 0), 0);
}

TEST(LoadStats, AlreadyLoadedTextsAreCountedFromZero) {
  resetLoadStats(0);
  EXPECT_EQ(countAlreadyLoadedFile(), 1);
  EXPECT_EQ(countAlreadyLoadedFile(), 2);
  // The argument ends up as the show buffer's loadMode, and the count restarts whichever mode is
  // given.
  resetLoadStats(1);
  EXPECT_EQ(countAlreadyLoadedFile(), 1);
  EXPECT_EQ(loadShowBuffer.loadMode, 1);
}

TEST(TextSpeed, FractionsOfASecondAndNoTimeAtAll) {
  double km, kmh, miles, mph, mach;
  // 2000 lines at seven to the inch are about 7.26 m; in 50 msec that is about 522.5 kmh. Whole
  // seconds would round the time down to 0.
  computeTextSpeed(2000, 50, &km, &kmh, &miles, &mph, &mach);
  EXPECT_NEAR(km, 2000 * 2.54 / 7 / 100000, 1e-12);
  EXPECT_NEAR(kmh, km * 3600 / 0.05, 1e-9);
  EXPECT_NEAR(mach, km / 0.05 / 0.343, 1e-9);
  EXPECT_NEAR(miles, km / 1.609344, 1e-12);
  // Without elapsed time the distance still counts, while the speeds become 0 instead of a
  // division by zero.
  computeTextSpeed(2000, 0, &km, &kmh, &miles, &mph, &mach);
  EXPECT_GT(km, 0);
  EXPECT_EQ(kmh, 0);
  EXPECT_EQ(mph, 0);
  EXPECT_EQ(mach, 0);
}

TEST(LoadShowBuffer, RunsOfWhiteSpaceBecomeOneBlankAndControlsAreDropped) {
  struct Case {
    const char* text;
    int32_t length;
    const char* expected;
  } cases[] = {
      {"a\t\tb  \t c", -1, "a b c"},
      {"line\r\nnext\n", -1, "line next "},
      {"x\001y\033z", -1, "xyz"},
      {"abcdef", 3, "abc"},
  };
  for (const Case& c : cases) {
    LoadShowBuffer* buffer = new LoadShowBuffer();
    // A length of -1 takes the text up to its terminator; 3 takes just "abc" from "abcdef".
    buffer->addText(c.text, c.length);
    std::string expected = c.expected;
    EXPECT_EQ(std::string(buffer->text, expected.size()), expected) << c.text;
    EXPECT_EQ(buffer->writePos, (int32_t)expected.size()) << c.text;
    EXPECT_EQ(buffer->text[expected.size()], ' ') << c.text;   // the rest stays blank
    delete buffer;
  }
}

TEST(LoadShowBuffer, NeverWritesPastItsLimitAndSkipsWhileCountingDown) {
  LoadShowBuffer* buffer = new LoadShowBuffer();
  std::string big(150000, 'q');
  buffer->addText(big.c_str());
  EXPECT_EQ(buffer->writePos, LOAD_SHOW_WRITE_LIMIT);
  EXPECT_EQ(buffer->text[LOAD_SHOW_WRITE_LIMIT], ' ');
  EXPECT_EQ(buffer->text[LOAD_SHOW_SIZE], '\0');
  buffer->addText("more");
  EXPECT_EQ(buffer->writePos, LOAD_SHOW_WRITE_LIMIT);

  // The painter restarts the excerpt and lets two texts pass by.
  buffer->writePos = 0;
  buffer->skipCountdown = 2;
  buffer->addText("one");
  buffer->addText("two");
  buffer->addText("ABC");
  EXPECT_EQ(std::string(buffer->text, 3), "ABC");
  delete buffer;
}

TEST(LoadShowBuffer, RowsOutsideTheExcerptGiveItsStartAndWidthZero) {
  LoadShowBuffer* buffer = new LoadShowBuffer();
  int32_t width = 100;
  // The width passed in is also the row stride: row 3 at width 100 starts at 300.
  EXPECT_EQ(buffer->getRow(3, &width), buffer->text + 300);
  EXPECT_EQ(buffer->getRow(999, &width), buffer->text + 99900);
  EXPECT_EQ(width, 100);
  // Row 1000 would start at 100000, past the last full row at 99900. The pointer stays valid, and
  // the width of 0 tells the caller there is nothing to show.
  EXPECT_EQ(buffer->getRow(1000, &width), buffer->text);
  EXPECT_EQ(width, 0);
  delete buffer;
}

TEST(RangeTest, BothBoundsBelongToTheRange) {
  EXPECT_TRUE(isInRange(1, 1, 3));
  EXPECT_TRUE(isInRange(3, 1, 3));
  EXPECT_FALSE(isInRange(0, 1, 3));
  EXPECT_FALSE(isInRange(4, 1, 3));
}
