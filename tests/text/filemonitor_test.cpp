// The file monitor: the shortest delay, a file that grows is reloaded, a
// same-size same-time rewrite is seen only by the deep check, the idle stop
// with its note, a text that left the store, following the end with
// "bottom", and the answers about running monitors.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "load_fixture.h"
#include "settings/busyguard.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "text/filemonitor.h"
#include "text/filtermode.h"
#include "text/loadcore.h"
#include "text/reloadsupport.h"
#include "text/textblock.h"
#include "text/textstore.h"
#include "view/view.h"
#include "view/viewset.h"

namespace {

std::string lines(const std::string& stem, int from, int to) {
  std::string out;
  for (int i = from; i <= to; i++) out += stem + " " + std::to_string(i) + "\n";
  return out;
}

struct FileMonitor : LoadTest {
  View* savedView = nullptr;
  int32_t savedCount = 0;
  std::string file;
  std::string name;   // the text's name in the store
  char savedOptions[FILE_MONITOR_OPTIONS_SIZE];

  void SetUp() override {
    LoadTest::SetUp();
    savedCount = viewCount;
    savedView = views[0];
    views[0] = view.get();
    viewCount = 1;
    memcpy(savedOptions, liveConfig.fileMonitorOptions, sizeof(savedOptions));
    file = dir.write("tree/log.txt", lines("log", 1, 10));
    ASSERT_EQ(view->loadTexts(path("tree").c_str(), 0, nullptr), 0);
    ASSERT_EQ(store.getTextCount(), 2u);
    name = store.getBlock(1)->name;
  }
  void TearDown() override {
    killViewWindowTimer(&view.get()->load, VIEW_TIMER_FILE_MONITOR);
    fileMonitorDeepCheck = 0;
    memcpy(liveConfig.fileMonitorOptions, savedOptions, sizeof(savedOptions));
    views[0] = savedView;
    viewCount = savedCount;
    LoadTest::TearDown();
  }
  uint32_t textLines() { return store.getBlock(1)->lineCount; }
};

TEST_F(FileMonitor, TheDelayIsAtLeastThreeHundredMilliseconds) {
  view->startFileMonitor(name.c_str(), 100);
  EXPECT_EQ(view->load.monitorDelay, MONITOR_MIN_DELAY_MS);
  EXPECT_EQ(getArmedViewTimer(&view.get()->load, VIEW_TIMER_FILE_MONITOR), MONITOR_MIN_DELAY_MS);
  EXPECT_TRUE(view->isFileMonitorActive());
  // Asked twice, the answer stays the same.
  EXPECT_TRUE(anyFileMonitorActive());
  EXPECT_TRUE(anyFileMonitorActive());
  stopAllFileMonitors(true);
  EXPECT_FALSE(anyFileMonitorActive());
  EXPECT_EQ(getArmedViewTimer(&view.get()->load, VIEW_TIMER_FILE_MONITOR), -1);
}

// A check from a filtered view leaves its filtered rows and shows the text.
TEST_F(FileMonitor, ACheckFromAFilteredViewLeavesItsFilterMode) {
  (void)view->setFindMask("log", false);   // as typed; the search is not waited for
  view->toggleFilterMode(FILTER_MODE_FILTERED, true, 1);
  ASSERT_EQ(view->filter.filterMode, FILTER_MODE_FILTERED);
  view->startFileMonitor(name.c_str(), 500);
  killViewWindowTimer(&view.get()->load, VIEW_TIMER_FILE_MONITOR);   // as the dispatcher does
  view->checkMonitoredFile();
  EXPECT_EQ(view->filter.filterMode, FILTER_MODE_NONE);
  EXPECT_EQ(view->filter.filteredLines, nullptr);
  EXPECT_EQ(view->filter.filterCapacity, 0);
  stopAllFileMonitors(true);
}

TEST_F(FileMonitor, AFileThatGrowsIsReloadedAndTheViewFollowsItsEnd) {
  copyString(liveConfig.fileMonitorOptions, "bottom", FILE_MONITOR_OPTIONS_SIZE);
  view->rows = 5;
  view->startFileMonitor(name.c_str(), 500);
  uint32_t before = textLines();
  dir.write("tree/log.txt", lines("log", 1, 40));
  killViewWindowTimer(&view.get()->load, VIEW_TIMER_FILE_MONITOR);   // as the dispatcher does
  clearMessageLog();
  view->checkMonitoredFile();
  EXPECT_EQ(textLines(), before + 30);
  EXPECT_TRUE(logHas("filemon: running"));
  EXPECT_NE(getArmedViewTimer(&view.get()->load, VIEW_TIMER_FILE_MONITOR), -1);
  TextBlock* text = store.getBlock(1);
  EXPECT_EQ(view->search.state.topLine, text->endLine - 1 - view->rows + MONITOR_BOTTOM_MARGIN);

  // Nothing changed: the next check only waits again.
  killViewWindowTimer(&view.get()->load, VIEW_TIMER_FILE_MONITOR);
  clearMessageLog();
  view->checkMonitoredFile();
  EXPECT_FALSE(logHas("filemon: running"));
  EXPECT_EQ(getArmedViewTimer(&view.get()->load, VIEW_TIMER_FILE_MONITOR), 500);
}

TEST_F(FileMonitor, ASameSizeSameTimeRewriteIsSeenOnlyByTheDeepCheck) {
  namespace fs = std::filesystem;
  auto rewriteKeepingTime = [&](const std::string& content) {
    fs::file_time_type time = fs::last_write_time(file);
    dir.write("tree/log.txt", content);
    fs::last_write_time(file, time);
  };
  std::string original = lines("log", 1, 10);
  std::string same = original;
  same[0] = 'L';   // one byte differs, size and time stay
  view->startFileMonitor(name.c_str(), 300);

  for (uint8_t deep : {0, 1}) {
    fileMonitorDeepCheck = deep;
    view->checkMonitoredFile();   // the deep check notes the digest
    rewriteKeepingTime(deep ? same : original.substr(0, 1) + "X" + original.substr(2));
    clearMessageLog();
    view->checkMonitoredFile();
    EXPECT_EQ(logHas("filemon: running"), deep == 1) << (int)deep;
  }
  EXPECT_EQ(std::string(store.getBlock(1)->getLine(2)), "Log 1 ");
}

TEST_F(FileMonitor, TheMonitorStopsAfterItsIdleTimeWithANote) {
  view->startFileMonitor(name.c_str(), 300);
  view->load.monitorLastChange = (int64_t)getTicks() - liveConfig.fileMonitorWait - 1;
  clearMessageLog();
  view->checkMonitoredFile();
  EXPECT_TRUE(logHas("[note] file monitor stops, no changes for", 20)) << newestLogLine();
  EXPECT_FALSE(view->isFileMonitorActive());
  EXPECT_EQ(getArmedViewTimer(&view.get()->load, VIEW_TIMER_FILE_MONITOR), -1);
  clearMessageLog();
  view->checkMonitoredFile();
  EXPECT_TRUE(logHas("stopping file monitor."));
}

TEST_F(FileMonitor, TheLastForcedReloadOfAFileThatWentAwayKeepsTheText) {
  uint32_t before = textLines();
  view->startFileMonitor(name.c_str(), 300);
  ASSERT_EQ(remove(file.c_str()), 0);
  view->checkMonitoredFile();   // a missing file is no change
  EXPECT_EQ(textLines(), before);
  view->load.monitorLastChange = (int64_t)getTicks() - liveConfig.fileMonitorWait - 1;
  clearMessageLog();
  view->checkMonitoredFile();   // the idle stop reloads once more, by force
  EXPECT_TRUE(logHas("the loaded text stays as it was.", 20)) << newestLogLine();
  EXPECT_EQ(textLines(), before);
  EXPECT_EQ(std::string(store.getBlock(1)->getLine(2)), "log 1 ");
}

TEST_F(FileMonitor, ATextThatIsNoLongerLoadedStopsTheMonitor) {
  view->startFileMonitor("no such text.txt", 300);
  killViewWindowTimer(&view.get()->load, VIEW_TIMER_FILE_MONITOR);
  clearMessageLog();
  view->checkMonitoredFile();
  EXPECT_TRUE(logHas("filemon: no matching file: \"no such text.txt\"")) << newestLogLine();
  EXPECT_FALSE(view->isFileMonitorActive());
  EXPECT_EQ(getArmedViewTimer(&view.get()->load, VIEW_TIMER_FILE_MONITOR), -1);
}

TEST_F(FileMonitor, TheMonitoredTextIsFoundAsAJumpFindsItsFile) {
  std::string upper = name;
  for (char& c : upper) c = (char)toupper((unsigned char)c);
  struct Case {
    std::string path;
    bool found;
  } cases[] = {
      {name, true},
      {upper, true},      // another letter case
      {"log", true},      // without a dot: a part of the file name
      {"LOG.TXT", true},  // a bare name
      {"g.txt", false},   // the end of the name without a boundary before it
      {"other.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    view->startFileMonitor(c.path.c_str(), 300);
    clearMessageLog();
    view->checkMonitoredFile();
    EXPECT_EQ(view->isFileMonitorActive(), c.found) << newestLogLine();
    EXPECT_EQ(logHas("filemon: no matching file:"), !c.found);
  }
}

TEST_F(FileMonitor, AFileMonitoredByItsBareNameIsReloadedWhenItGrows) {
  view->startFileMonitor("log.txt", 300);
  uint32_t before = textLines();
  dir.write("tree/log.txt", lines("log", 1, 12));
  clearMessageLog();
  view->checkMonitoredFile();
  EXPECT_TRUE(logHas("filemon: running", 20)) << newestLogLine();
  EXPECT_EQ(textLines(), before + 2);
}

TEST_F(FileMonitor, ACheckDuringAReloadComesBackLater) {
  view->startFileMonitor(name.c_str(), 400);
  killViewWindowTimer(&view.get()->load, VIEW_TIMER_FILE_MONITOR);
  busyMode = 2;
  clearMessageLog();
  view->checkMonitoredFile();
  busyMode = 0;
  EXPECT_TRUE(logHas("repeating filemon during reload."));
  EXPECT_EQ(getArmedViewTimer(&view.get()->load, VIEW_TIMER_FILE_MONITOR), 400);
}

TEST_F(FileMonitor, TheLastEditPositionIsKeptAndCleared) {
  view->setLastEditPosition("a.txt", 12, 3);
  EXPECT_STREQ(view->load.lastEditFile, "a.txt");
  EXPECT_EQ(view->load.lastEditLine, 12);
  view->clearLastEditPosition();
  EXPECT_STREQ(view->load.lastEditFile, "");
}

}  // namespace
