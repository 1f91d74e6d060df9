// Open and Append through the load core: a temporary tree loaded on the
// loader thread and inline gives the same store, Append keeps the earlier
// texts and scrolls to them, an abort stops cleanly, an empty folder says so,
// the configured masks reach the walk, and names never change what the
// parameter grammar reads. Every threaded test waits on flags, never on time.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "lib/coi/libfixtures.h"
#include "lib/fileset/fileset.h"
#include "lib/result.h"
#include "lib/snapcapture.h"
#include "lib/tables.h"
#include "load_fixture.h"
#include "settings/busyguard.h"
#include "settings/config.h"
#include "text/clipauto.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "store_fixtures.h"
#include "support/fixtures.h"
#include "support/testport.h"
#include "text/filtermode.h"
#include "text/loadcore.h"
#include "text/loadhooks.h"
#include "text/loadstats.h"
#include "text/pickers.h"
#include "text/reloadsupport.h"
#include "text/textblock.h"
#include "view/view.h"
#include "view/viewhost.h"
#include "view/viewset.h"

#ifdef _WIN32
#include <direct.h>
#define changeDirectory _chdir
#define currentDirectory _getcwd
#else
#include <fcntl.h>
#include <unistd.h>
#define changeDirectory chdir
#define currentDirectory getcwd
#endif

namespace {

namespace fs = std::filesystem;

// ---- what the tests drive in place of the user ------------------------------------------

enum class AbortPlan { none, threaded, inlined };

AbortPlan abortPlan = AbortPlan::none;
std::atomic<int> questionsAsked{0};
bool abortSent = false;   // the key handler stops one load only
std::atomic<int> pumpsOnLoaderThread{0};
std::thread::id testThread;
int escapeHeldFor = 0;   // isKeyHeld(ESCAPE) answers yes this many more times

// Gives up on a flag that never comes, so that a fault fails instead of hanging.
bool waitFor(const std::atomic<int>& flag) {
  for (long i = 0; i < 200000000L; i++) {
    if (flag.load()) return true;
    std::this_thread::yield();
  }
  return false;
}

// The load-limit question stands for the moment the user presses ESCAPE: the
// first file is written and the loader waits until the abort is set.
bool askDuringLoad(int32_t, const char*, const char*) {
  questionsAsked++;
  if (abortPlan == AbortPlan::inlined) userAbort = 1;
  for (long i = 0; i < 200000000L && abortPlan == AbortPlan::threaded && !userAbort; i++) std::this_thread::yield();
  return true;
}

// The waiting thread's pump: with a threaded abort it plays the key handler.
void pumpForTest() {
  if (std::this_thread::get_id() != testThread) pumpsOnLoaderThread++;
  if (abortPlan == AbortPlan::threaded && !abortSent) {
    abortSent = true;
    if (waitFor(questionsAsked)) userAbort = 1;
  }
}

bool keyHeldForTest(int32_t virtualKey) {
  if (virtualKey != KEY_ESCAPE || escapeHeldFor <= 0) return false;
  escapeHeldFor--;
  return true;
}

void noSleep(int32_t) { std::this_thread::yield(); }

struct LoadCore : LoadTest {
  TestPort testPort;
  std::string savedDirMask = vlConfig.getDirMask();
  std::string savedWorkspace = vlConfig.getWorkspacePath();
  std::string savedBookmarks = vlConfig.getBookmarkPath();

  void SetUp() override {
    LoadTest::SetUp();
    testThread = std::this_thread::get_id();
    abortPlan = AbortPlan::none;
    questionsAsked = 0;
    pumpsOnLoaderThread = 0;
    escapeHeldFor = 0;
    port.pumpMessages = pumpForTest;
    port.isKeyHeld = keyHeldForTest;
    port.sleep = noSleep;
    port.messageBox = askDuringLoad;
    loaderThreadCreationFails = false;
    setMasks("", "");
  }
  void TearDown() override {
    loadStats.loadLimitConfirmed = 0;
    LoadTest::TearDown();
    EXPECT_EQ(vlConfig.setString(OPT_DIR_MASK, savedDirMask.c_str()), 0);
    EXPECT_EQ(vlConfig.setWorkspacePath(savedWorkspace.c_str(), false), 0);
    EXPECT_EQ(vlConfig.setBookmarkPath(savedBookmarks.c_str()), 0);
  }

  // Empty texts switch a mask off.
  static void setMasks(const char* fileMask, const char* dirMask) {
    EXPECT_EQ(vlConfig.setFlag(OPT_USE_FILE_MASK, fileMask[0] ? 1 : 0), 0);
    EXPECT_EQ(vlConfig.setString(OPT_FILE_MASK, fileMask), 0);
    EXPECT_EQ(vlConfig.setFlag(OPT_USE_DIR_MASK, dirMask[0] ? 1 : 0), 0);
    EXPECT_EQ(vlConfig.setString(OPT_DIR_MASK, dirMask), 0);
  }

  // The names of the loaded texts, in store order.
  std::string loadedNames() {
    std::string out;
    for (uint32_t i = 1; i < store.getTextCount(); i++) {
      const char* name = store.getBlock((int32_t)i)->getFileName();
      out += std::string(name ? name : "-") + "\n";
    }
    return out;
  }
};

// ---- the same store on the thread and inline ---------------------------------------------------

TEST_F(LoadCore, ATreeLoadedOnTheThreadGivesTheSameStoreAsInline) {
  dir.write("tree/a.txt", "alpha\r\nbeta\r\n");
  dir.write("tree/sub/b.txt", "gamma\n\n\tdelta");
  dir.write("tree/sub/deeper/c.txt", "epsilon\n");
  for (uint8_t fastLoad : {0, 1}) {
    SCOPED_TRACE(fastLoad ? "whole files" : "line by line");
    liveConfig.fastLoad = fastLoad;
    loaderThreadCreationFails = false;
    EXPECT_EQ(view->loadTexts(path("tree").c_str(), 0, nullptr), 0);
    std::string threaded = describeStore(store);
    EXPECT_EQ(store.getFileCount(), 3u);
    EXPECT_EQ(pumpsOnLoaderThread.load(), 0);
    EXPECT_FALSE(isLoadingInProgress());

    loaderThreadCreationFails = true;
    EXPECT_EQ(view->loadTexts(path("tree").c_str(), 0, nullptr), 0);
    EXPECT_TRUE(logHas("[note] failed to create loader thread.", 20));
    EXPECT_EQ(describeStore(store), threaded);
  }
}

// The start-up load of the folder (under dir) into store, as the first load
// runs it; its counts into files and bytes. The store is finished.
static int32_t runStartUpLoad(View* view, TextStore& store, const std::string& folder, int32_t& files, num& bytes) {
  store.clear();
  if (setSingleRootDir(folder.c_str()) != 0) return -1;
  treeLoad.targetStore = &store;
  treeLoad.headerState = HEADER_FRESH_LOAD;
  treeLoad.begin();
  int32_t dirs = 0;
  files = 0;
  bytes = 0;
  int32_t result = runThreadedDirLoad(&view->load, WALK_SNAPFILE, files, dirs, bytes);
  treeLoad.end();
  resetFileSelection();
  EXPECT_EQ(store.finishLoad(), 0);
  return result;
}

TEST_F(LoadCore, TheStartUpDirLoadThreadWalksTheSelectionLikeTheInlineWalk) {
  dir.write("tree/a.txt", "one\n");
  dir.write("tree/b.txt", "two\nthree\n");
  std::string seen[2];
  for (int inlineRun = 0; inlineRun < 2; inlineRun++) {
    loaderThreadCreationFails = inlineRun == 1;
    int32_t files = 0;
    num bytes = 0;
    EXPECT_EQ(runStartUpLoad(view.get(), store, path("tree"), files, bytes), 0);
    EXPECT_EQ(files, 2);
    EXPECT_EQ(bytes, 14);
    seen[inlineRun] = describeStore(store);
  }
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(store.getFileCount(), 2u);
}

// ---- links to folders ----------------------------------------------------------------------------

// A folder linked to its parent, two folders linked to each other and a third
// link to one of them: Open and the start-up load each load every file once
// and say how many folders they left out, line by line and whole.
TEST_F(LoadCore, FoldersReachedASecondTimeThroughLinksAreLoadedOnceInOpenAndAtStartUp) {
  dir.write("tree/a/x.c", "x\n");
  dir.write("tree/b/y.c", "y\n");
  dir.write("tree/c/z.c", "z\n");
  TestLinks links;
  std::string why;
  for (const auto& link : {std::make_pair("tree/a/up", ".."), std::make_pair("tree/b/toc", "../c"),
                           std::make_pair("tree/c/tob", "../b"), std::make_pair("tree/e", "c")})
    if (!links.make(dir.file(link.first), link.second, true, &why)) GTEST_SKIP() << why;
  // Each of the four folders is entered once; the other four ways into them
  // (a/up, b/toc or c/tob, whichever comes second, e, and the folder itself) are left.
  const char* note = "skipped 4 folders met twice via links\n";
  LibraryMessages messages;   // the program's log takes them from here
  for (uint8_t fastLoad : {0, 1}) {
    SCOPED_TRACE(fastLoad ? "whole files" : "line by line");
    liveConfig.fastLoad = fastLoad;
    messages.clear();
    EXPECT_EQ(view->openOrAppend(0, path("tree").c_str()), 0);
    EXPECT_EQ(store.getFileCount(), 3u) << loadedNames();
    EXPECT_TRUE(messages.has(3, note));

    messages.clear();
    resetFileSelection();
    int32_t files = 0;
    num bytes = 0;
    EXPECT_EQ(runStartUpLoad(view.get(), store, path("tree"), files, bytes), 0);
    EXPECT_EQ(files, 3);
    EXPECT_EQ(store.getFileCount(), 3u) << loadedNames();
    EXPECT_TRUE(messages.has(3, note));
  }
}

// ---- files that cannot be read -------------------------------------------------------------------

#ifndef _WIN32
// A name in the folder that cannot be read is left out with the reason, line
// by line and whole: a link to nothing is not found; a file without read
// permission is denied (not to root, who reads it). Wine lists no link to
// nothing; the Windows tree has its own case (devicename_test_win.cpp).
TEST_F(LoadCore, AFileThatCannotBeReadIsLeftOutWithTheReason) {
  dir.write("tree/ok.c", "fine\n");
  dir.write("tree/locked.c", "secret\n");
  TestLinks links;
  std::string why;
  if (!links.make(dir.file("tree/dangling.c"), "gone.c", false, &why)) GTEST_SKIP() << why;
  fs::permissions(dir.file("tree/locked.c"), fs::perms::none);
  FILE* probe = fopen(dir.file("tree/locked.c").c_str(), "rb");
  bool readsAll = probe != nullptr;
  if (probe) fclose(probe);
  LibraryMessages messages;
  for (uint8_t fastLoad : {0, 1}) {
    SCOPED_TRACE(fastLoad ? "whole files" : "line by line");
    liveConfig.fastLoad = fastLoad;
    messages.clear();
    clearMessageLog();
    EXPECT_EQ(view->openOrAppend(0, path("tree").c_str()), 0);
    EXPECT_EQ(store.getFileCount(), readsAll ? 2u : 1u) << loadedNames();
    std::string said;
    for (const LibraryMessages::Message& message : messages.messages) said += message.text + "\n";
    for (int i = 0; i < 20; i++) said += std::string(messageLog.lines[i]) + "\n";
    EXPECT_NE(said.find("cannot read: " + path("tree/dangling.c") + " (not found)"), std::string::npos) << said;
    if (!readsAll) {
      EXPECT_NE(said.find("cannot read: " + path("tree/locked.c") + " (access denied)"), std::string::npos) << said;
    }
  }
  fs::permissions(dir.file("tree/locked.c"), fs::perms::owner_all);
}
#endif

// ---- texts memory does not suffice for ------------------------------------------------------

// Memory that runs out part-way (the address space of the 32-bit program)
// leaves a text cut short or out: the load counts and names it, says so on
// the status line and does not report success.
TEST_F(LoadCore, ATextMemoryDidNotSufficeForIsCountedAndTheLoadSaysItIsIncomplete) {
  dir.write("tree/small.txt", "short\n");
  std::string big;
  for (int i = 0; i < 4000; i++) big += "line " + std::to_string(i) + " of a text too big for the memory\n";
  dir.write("tree/big.txt", big);
  // The program keeps its spare room once memory ran out: the next tests
  // start as a fresh program does.
  struct Restore {
    ~Restore() {
      textBufferCeiling = 0;
      messageLog.outOfMemory = false;
      messageLog.outOfMemoryBoxes = 0;
    }
  } restore;
  for (uint8_t fastLoad : {0, 1}) {
    SCOPED_TRACE(fastLoad ? "whole files" : "line by line");
    liveConfig.fastLoad = fastLoad;
    clearMessageLog();
    textBufferCeiling = 64 * 1024;
    EXPECT_EQ(view->openOrAppend(0, path("tree").c_str()), RESULT_REPORTED);
    textBufferCeiling = 0;
    EXPECT_EQ(store.textsCutShort, 1u);
    EXPECT_TRUE(logHas("[error] 1 texts incomplete: out of memory", 30)) << newestLogLine();
    EXPECT_STREQ(view->status.statusText, "load incomplete: 1 texts cut short, out of memory.");
    bool bigMarked = false, smallWhole = false;
    for (uint32_t i = 1; i < store.getTextCount(); i++) {
      TextBlock* block = store.getBlock((int32_t)i);
      std::string name = block->getFileName() ? block->getFileName() : "";
      if (name == path("tree/big.txt")) bigMarked = block->cutShort && block->used < (num)big.size();
      if (name == path("tree/small.txt")) smallWhole = !block->cutShort;
    }
    EXPECT_TRUE(smallWhole) << loadedNames();
    // Line by line the text is there up to the cut; whole, it is left out.
    if (!fastLoad) {
      EXPECT_TRUE(bigMarked) << loadedNames();
      EXPECT_TRUE(logHas("[error] cut short: " + path("tree/big.txt"), 30));
    } else {
      EXPECT_EQ(loadedNames(), path("tree/small.txt") + "\n");
    }
    // The next load that fits is whole again.
    EXPECT_EQ(view->openOrAppend(0, path("tree").c_str()), 0);
    EXPECT_EQ(store.textsCutShort, 0u);
  }
}

// ---- snapfiles cut short ----------------------------------------------------------------------

// A snapfile that ends inside a record keeps what came before, and the load
// warns where it ends; the loaded and the total file counts agree.
TEST_F(LoadCore, ASnapfileCutShortSaysInWhichRecordItEnds) {
  const std::string whole =
      ":snapfile kft,1.0.7,lprefix=:file:,memory\n"
      ":file:\none.txt\nline a\n\n"
      ":file:\ntwo.txt\nline b\nline c\n\n";
  struct Case {
    const char* what;
    size_t cutAt;           // bytes of the whole snapfile kept
    const char* warning;    // expected in the log, or null
    const char* lastLine;   // the last body line of the second text, or null when it has none
  } cases[] = {
      {"whole", whole.size(), nullptr, " "},
      {"inside the text", whole.size() - 5, "the snapfile ends inside record 2, cut short: ", "lin "},
      {"after a text line", whole.size() - 1, "the snapfile ends inside record 2, cut short: ", "line c "},
      {"inside the name", whole.find("two.txt") + 3, "the snapfile ends inside record 2, cut short: ", nullptr},
  };
  LibraryMessages messages;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("dump.txt", whole.substr(0, c.cutAt));
    clearMessageLog();
    messages.clear();
    EXPECT_EQ(view->openOrAppend(0, path("dump.txt").c_str()), 0);
    std::string said;
    for (const LibraryMessages::Message& message : messages.messages) said += message.text + "\n";
    ASSERT_EQ(store.getFileCount(), 2u) << loadedNames();
    EXPECT_EQ(loadedNames().substr(0, 8), "one.txt\n");
    EXPECT_STREQ(store.getBlock(1)->getLine(2), "line a ");
    TextBlock* second = store.getBlock(2);
    if (c.lastLine) {
      EXPECT_STREQ(second->getLine(second->lineCount - 1), c.lastLine);
    } else {
      EXPECT_EQ(second->lineCount, 2u);   // its prefix line and what there is of its name
    }
    if (c.warning) {
      EXPECT_NE(said.find(std::string(c.warning) + path("dump.txt")), std::string::npos) << said;
    } else {
      EXPECT_EQ(said.find("the snapfile ends inside"), std::string::npos) << said;
    }
    EXPECT_TRUE(logHas("loaded 2 files, ", 30)) << newestLogLine();
    EXPECT_TRUE(logHas("total in memory: 2 files, ", 30));
  }
}

#ifndef _WIN32
// A name may end in a blank: the text keeps it, so that a reload or an edit
// addresses the same file.
TEST_F(LoadCore, ANameEndingInABlankIsRecordedWithItsBlank) {
  dir.write("tree/notes ", "kept\n");
  for (uint8_t fastLoad : {0, 1}) {
    SCOPED_TRACE(fastLoad ? "whole files" : "line by line");
    liveConfig.fastLoad = fastLoad;
    EXPECT_EQ(view->openOrAppend(0, path("tree").c_str()), 0);
    EXPECT_EQ(loadedNames(), path("tree/notes ") + "\n");
    EXPECT_EQ(view->openOrAppend(0, path("tree/notes ").c_str()), 0);
    EXPECT_EQ(loadedNames(), path("tree/notes ") + "\n");
  }
}
#endif

#ifndef _WIN32
// Folders one inside the other below base, each name 200 characters long,
// until their path passes the system's path limit, with a file in the last:
// made and removed again through each folder's handle, as no whole path
// reaches that far.
struct DeepTree {
  std::string base;
  int levels = 0;
  DeepTree(const std::string& inside, int folderLevels) : base(inside), levels(folderLevels) {
    int at = open(base.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < levels && at >= 0; i++) {
      std::string name = folderName(i);
      mkdirat(at, name.c_str(), 0755);
      int next = openat(at, name.c_str(), O_RDONLY | O_DIRECTORY);
      close(at);
      at = next;
    }
    if (at < 0) return;
    int file = openat(at, "deep.txt", O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (file >= 0) {
      EXPECT_EQ(write(file, "deep\n", 5), 5);
      close(file);
    }
    close(at);
  }
  ~DeepTree() { removeBelow(open(base.c_str(), O_RDONLY | O_DIRECTORY), 0); }
  static std::string folderName(int level) { return std::string(200, (char)('a' + level % 26)); }
  void removeBelow(int at, int level) {
    if (at < 0) return;
    std::string name = folderName(level);
    if (level < levels) {
      removeBelow(openat(at, name.c_str(), O_RDONLY | O_DIRECTORY), level + 1);
      unlinkat(at, name.c_str(), AT_REMOVEDIR);
    } else {
      unlinkat(at, "deep.txt", 0);
    }
    close(at);
  }
};

// A folder whose path passes the system's limit is reported with the
// reason, and a tree of nothing else is not called empty.
TEST_F(LoadCore, AFolderTooDeepToEnterIsReportedWithTheReason) {
  dir.write("tree/top.txt", "top\n");
  DeepTree deep(dir.file("tree"), 24);   // 24 folders of 201 characters: past 4,200
  LibraryMessages messages;
  EXPECT_EQ(view->openOrAppend(0, path("tree").c_str()), 0);
  std::string said;
  for (const LibraryMessages::Message& message : messages.messages) said += message.text + "\n";
  EXPECT_NE(said.find("cannot enter folder (path too long):\n" + path("tree/")), std::string::npos) << said;
  EXPECT_EQ(loadedNames(), path("tree/top.txt") + "\n");

  // Nothing else to load: not "empty, or contains binary files".
  fs::remove(dir.file("tree/top.txt"));
  clearMessageLog();
  EXPECT_EQ(view->openOrAppend(0, path("tree").c_str()), 0);
  EXPECT_TRUE(logHas("[note] 1 folders could not be entered (see above), nothing loaded from:", 20)) << newestLogLine();
  EXPECT_FALSE(logHas("directory empty", 20));
}
#endif

// ---- Append -------------------------------------------------------------------------------------

TEST_F(LoadCore, AppendKeepsTheEarlierTextsAndShowsThreeLinesAboveTheFirstNewOne) {
  dir.write("one/a.txt", "1\n2\n3\n4\n5\n6\n7\n8\n");
  dir.write("two/b.txt", "appended\n");
  EXPECT_EQ(view->openOrAppend(0, path("one").c_str()), 0);
  ASSERT_EQ(store.getTextCount(), 2u);
  EXPECT_EQ(view->search.state.topLine, 0);

  EXPECT_EQ(view->openOrAppend(LOAD_APPEND, path("two").c_str()), 0);
  EXPECT_TRUE(logHas("load: append text", 20));
  EXPECT_EQ(loadedNames(), path("one/a.txt") + "\n" + path("two/b.txt") + "\n");
  TextBlock* appended = store.getBlock(2);
  EXPECT_EQ(view->search.state.topLine, appended->firstLine - 3);
  EXPECT_STREQ(appended->getLine(2), "appended ");

  // An Open replaces them again and starts at the top.
  EXPECT_EQ(view->openOrAppend(0, path("two").c_str()), 0);
  EXPECT_EQ(loadedNames(), path("two/b.txt") + "\n");
  EXPECT_EQ(view->search.state.topLine, 0);
}

// An Open replaces the texts under every view: each leaves its filtered
// rows (another view's rows would point into the texts the Open frees), the
// view timers stop, and every view is composed over the new texts.
TEST_F(LoadCore, AnOpenTakesEveryViewOutOfItsFilterModeAndShowsItTheNewTexts) {
  dir.write("one/a.txt", "alpha 1\nbeta\nalpha 2\n");
  dir.write("two/b.txt", "other\n");
  View second{testSurroundings()};
  second.load.store = &store;
  View* savedViews[2] = {views[0], views[1]};
  int32_t savedCount = viewCount;
  views[0] = view.get();
  views[1] = &second;
  viewCount = 2;
  ASSERT_EQ(view->openOrAppend(0, path("one").c_str()), 0);
  for (View* filtered : {view.get(), &second}) {
    (void)filtered->setFindMask("alpha", false);   // as typed; the search is not waited for
    filtered->toggleFilterMode(FILTER_MODE_FILTERED, true, 1);
    ASSERT_EQ(filtered->filter.filterMode, FILTER_MODE_FILTERED);
    ASSERT_NE(filtered->filter.filteredLines, nullptr);
  }
  setViewWindowTimer(&second.load, VIEW_TIMER_AUTO_RELOAD, 200);

  ASSERT_EQ(view->openOrAppend(0, path("two").c_str()), 0);
  for (View* left : {view.get(), &second}) {
    EXPECT_EQ(left->filter.filterMode, FILTER_MODE_NONE);
    EXPECT_EQ(left->filter.filteredLines, nullptr);
    EXPECT_EQ(left->filter.filterCapacity, 0);
  }
  EXPECT_EQ(getArmedViewTimer(&second.load, VIEW_TIMER_AUTO_RELOAD), -1);
  bool shown = false;
  for (int32_t row = 0; row < second.rows && !shown; row++) shown = strstr(second.screen.text[row], "other") != nullptr;
  EXPECT_TRUE(shown);

  views[0] = savedViews[0];
  views[1] = savedViews[1];
  viewCount = savedCount;
}

// ---- abort ----------------------------------------------------------------------------------------

TEST_F(LoadCore, AnAbortMidLoadStopsCleanlyAndTheNextLoadWorks) {
  for (const char* name : {"tree/a.txt", "tree/b.txt", "tree/c.txt", "tree/d.txt"})
    dir.write(name, std::string("text of ") + name + "\n");
  for (AbortPlan plan : {AbortPlan::threaded, AbortPlan::inlined}) {
    SCOPED_TRACE(plan == AbortPlan::threaded ? "on the loader thread" : "inline");
    loaderThreadCreationFails = plan == AbortPlan::inlined;
    abortPlan = plan;
    questionsAsked = 0;
    abortSent = false;
    loadStats.loadLimitConfirmed = 0;
    liveConfig.maxLoadMb = 0;   // the question comes once the first file is written
    escapeHeldFor = plan == AbortPlan::threaded ? 2 : 0;
    clearMessageLog();

    EXPECT_EQ(view->loadTexts(path("tree").c_str(), 0, nullptr), 1);
    EXPECT_EQ(questionsAsked.load(), 1);
    EXPECT_TRUE(logHas("[note] file collection aborted", 20));
    EXPECT_EQ(store.getFileCount(), 1u);
    // The statistics say the load is incomplete and how far it got.
    EXPECT_TRUE(logHas("[note] loading stopped by the user.", 20));
    EXPECT_TRUE(logHas("[note] loaded only 1 files, ", 20));
    std::string last = loadedNames();
    EXPECT_TRUE(logHas("[note] the last text loaded is " + last.substr(0, last.size() - 1), 20));
    EXPECT_FALSE(logHas("loaded 1 files", 20));   // the line of a complete load
    EXPECT_FALSE(userAbort);
    EXPECT_FALSE(treeLoad.walk.fatalStop);
    EXPECT_FALSE(loadStats.loadStopped);
    EXPECT_FALSE(isLoadingInProgress());
    EXPECT_EQ(busyMode, 0);
    if (plan == AbortPlan::threaded) {
      EXPECT_TRUE(logHas("release ESCAPE to continue", 20));
      EXPECT_EQ(escapeHeldFor, 0);
      EXPECT_STREQ(view->status.statusText, "");
    }

    abortPlan = AbortPlan::none;
    clearMessageLog();
    EXPECT_EQ(view->loadTexts(path("tree").c_str(), 0, nullptr), 0);
    EXPECT_EQ(store.getFileCount(), 4u);
    EXPECT_TRUE(logHas("loaded 4 files, ", 20));
    EXPECT_FALSE(logHas("stopped", 20));
  }
}

// ---- the load limit -------------------------------------------------------------------------------------

namespace {
bool answerNo(int32_t, const char*, const char*) {
  questionsAsked++;
  return false;
}
}  // namespace

TEST_F(LoadCore, TheLoadLimitCountsTheBytesOfEachLoadAlone) {
  // 600 kB in one file: every Open stays below a limit of 1 MB, however
  // often the folder is opened.
  std::string line(59, 'a');
  std::string content;
  for (int i = 0; i < 10000; i++) content += line + "\n";
  dir.write("tree/a.txt", content);
  liveConfig.maxLoadMb = 1;
  port.messageBox = answerNo;
  for (int open = 1; open <= 3; open++) {
    SCOPED_TRACE("Open " + std::to_string(open));
    clearMessageLog();
    EXPECT_EQ(view->loadTexts(path("tree").c_str(), 0, nullptr), 0);
    EXPECT_EQ(questionsAsked.load(), 0);
    EXPECT_EQ(store.getFileCount(), 1u);
    EXPECT_TRUE(logHas("loaded 1 files, ", 20));
  }
}

TEST_F(LoadCore, ALoadStoppedAtTheLimitBeforeItsFirstTextSaysTheViewIsEmpty) {
  // The binary file the walk passes over reports progress before any text
  // is loaded; a limit of 0 asks there, and NO stops the load.
  dir.write("full/a.txt", "a\n");
  std::string binary = "binary";
  binary.append(8, '\0');
  dir.write("tree/a.bin", binary + "\x01\x02\x03");
  EXPECT_EQ(view->loadTexts(path("full").c_str(), 0, nullptr), 0);
  liveConfig.maxLoadMb = 0;
  port.messageBox = answerNo;
  clearMessageLog();
  (void)view->loadTexts(path("tree").c_str(), 0, nullptr);
  EXPECT_EQ(questionsAsked.load(), 1);
  EXPECT_EQ(loadedNames().find("a.txt"), std::string::npos) << loadedNames();   // the Open replaced the texts
  EXPECT_STREQ(view->status.statusText,
               "nothing loaded: the load limit of 0 mbytes stopped the load before its first text.");
  EXPECT_TRUE(logHas("[note] to load more, set configuration file entry \"maxload\".", 20));
  EXPECT_FALSE(logHas("[blue] no text files found to load.", 20));
  EXPECT_FALSE(logHas("[note] directory empty, or contains binary files:", 20));
}

// ---- nothing to load ----------------------------------------------------------------------------------

TEST_F(LoadCore, AnEmptyFolderSaysNoTextFilesWereFound) {
  dir.write("full/a.txt", "a\n");
  fs::create_directories(dir.file("empty"));
  for (int32_t flags : {0, LOAD_APPEND}) {
    SCOPED_TRACE(flags ? "append" : "open");
    EXPECT_EQ(view->loadTexts(path("full").c_str(), 0, nullptr), 0);
    clearMessageLog();
    EXPECT_EQ(view->loadTexts(path("empty").c_str(), flags, nullptr), 0);
    EXPECT_STREQ(view->status.statusText, "no text files found to load.");
    EXPECT_TRUE(logHas("[blue] no text files found to load.", 20));
    EXPECT_TRUE(logHas("[note] directory empty, or contains binary files:", 20));
    EXPECT_TRUE(logHas("[blue] " + path("empty"), 20));
    // Append keeps what was there.
    if (flags) {
      EXPECT_EQ(loadedNames(), path("full/a.txt") + "\n");
    }
  }
}

// An empty file opened alone, read line by line or whole: the user is told
// that the file is empty, not that a folder held no text files.
TEST_F(LoadCore, AnEmptyFileOpenedAloneSaysItIsEmpty) {
  dir.write("empty.txt", "");
  for (uint8_t fastLoad : {0, 1}) {
    SCOPED_TRACE(fastLoad ? "whole files" : "line by line");
    liveConfig.fastLoad = fastLoad;
    clearMessageLog();
    EXPECT_EQ(view->loadTexts(path("empty.txt").c_str(), 0, nullptr), 0);
    EXPECT_STREQ(view->status.statusText, "the file is empty.");
    EXPECT_TRUE(logHas("[note] the file is empty:", 20));
    EXPECT_TRUE(logHas("[blue] " + path("empty.txt"), 20));
    EXPECT_FALSE(logHas("directory empty", 20));
  }
  liveConfig.fastLoad = 0;
}

// ---- masks ---------------------------------------------------------------------------------------------

TEST_F(LoadCore, TheDirMaskGetsAStarBeforeEveryWordThatDoesNotExclude) {
  struct Case {
    std::string mask;
    int32_t outSize;
    int result;
    std::string expected;
  };
  const Case cases[] = {
      {"a !b", 1000, 0, "*a !b"},
      {"  src   !tmp  ", 1000, 0, "*src !tmp"},
      {"!\\tmp !\\save", 1000, 0, "!\\tmp !\\save"},
      {"", 1000, 0, ""},
      {"abc", 13, 0, "*abc"},
      {"abcd", 13, 9, ""},
      {std::string(995, 'x'), 1000, 9, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mask \"" + c.mask + "\"");
    char out[1000];
    clearMessageLog();
    EXPECT_EQ(convertSubDirMask(c.mask.c_str(), out, c.outSize), c.result);
    if (c.result == 0) {
      EXPECT_EQ(std::string(out), c.expected);
    } else {
      EXPECT_TRUE(logHas("sub dir mask is too long"));
    }
  }
}

TEST_F(LoadCore, TheConfiguredMasksSelectWhatTheWalkLoads) {
  dir.write("tree/a.txt", "a\n");
  dir.write("tree/b.log", "b\n");
  dir.write("tree/keep/c.txt", "c\n");
  dir.write("tree/old/d.txt", "d\n");
  struct Case {
    const char* fileMask;
    const char* dirMask;
    std::string loaded;
  };
  const Case cases[] = {
      {".txt", "", path("tree/a.txt") + "\n" + path("tree/keep/c.txt") + "\n" + path("tree/old/d.txt") + "\n"},
      {".txt", "!old", path("tree/a.txt") + "\n" + path("tree/keep/c.txt") + "\n"},
      {"", "!old", path("tree/a.txt") + "\n" + path("tree/b.log") + "\n" + path("tree/keep/c.txt") + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("file mask \"") + c.fileMask + "\", dir mask \"" + c.dirMask + "\"");
    setMasks(c.fileMask, c.dirMask);
    clearMessageLog();
    EXPECT_EQ(view->loadTexts(path("tree").c_str(), 0, nullptr), 0);
    // Compared as a set: the folder listing decides the order.
    std::string loaded = loadedNames();
    EXPECT_EQ(loaded.size(), c.loaded.size()) << loaded;
    for (size_t at = 0, next; at < c.loaded.size(); at = next + 1) {
      next = c.loaded.find('\n', at);
      EXPECT_NE(loaded.find(c.loaded.substr(at, next - at + 1)), std::string::npos) << loaded;
    }
    EXPECT_EQ(std::string(fileSet.RootDirs.getStringAt(ROOT_ROW_PATH, 0)), path("tree"));
    if (c.fileMask[0]) {
      EXPECT_TRUE(logHas("[blue] using filename filter:", 20));
      EXPECT_EQ(fileSet.getInfoText(INFO_FILE_MASKS), std::string(c.fileMask) + "\\ ");   // ".txt\" ends a name
    }
    if (c.dirMask[0]) {
      EXPECT_TRUE(logHas("[blue] using sub dir filter:", 20));
    }
  }
}

// ---- names never change the grammar ------------------------------------------------------------------------

// Restores the working directory at scope end.
struct WorkingDirectoryGuard {
  char saved[4096];
  explicit WorkingDirectoryGuard(const std::string& to) {
    if (!currentDirectory(saved, sizeof(saved))) saved[0] = '\0';
    EXPECT_EQ(changeDirectory(to.c_str()), 0);
  }
  ~WorkingDirectoryGuard() {
    if (saved[0]) {
      EXPECT_EQ(changeDirectory(saved), 0);
    }
  }
};

TEST_F(LoadCore, NamesFromAListAreLoadedAsNamesNeverReadAsParameters) {
  // Folders whose names the grammar would read as options, masks or a
  // parameter file; each holds a.txt and, below it, sub/b.log.
  std::vector<std::string> names = {"-nosub", "+then", "-from=x", "!old"};
#ifndef _WIN32
  names.push_back("quote\" -file .log \"end");   // no such name on Windows
#endif
  for (const std::string& name : names) {
    dir.write(name + "/a.txt", "a\n");
    dir.write(name + "/sub/b.log", "b\n");
  }
  WorkingDirectoryGuard inside(dir.path);
  for (const char* fileMask : {"", ".txt .log"}) {
    setMasks(fileMask, "");
    for (const std::string& name : names) {
      SCOPED_TRACE("name " + name + (fileMask[0] ? " with masks" : ""));
      StringTable list;
      EXPECT_EQ(list.addEntry(name.c_str()), 0);
      EXPECT_EQ(view->loadTexts(nullptr, 0, &list), 0);
      EXPECT_EQ(std::string(fileSet.RootDirs.getStringAt(ROOT_ROW_PATH, 0)), name);
      EXPECT_EQ(store.getFileCount(), 2u) << loadedNames();
    }
  }
}

TEST_F(LoadCore, ANameTooLongForTheLoadCoreIsRefusedNotCut) {
  std::string name = path(std::string(LOAD_NAME_CHARS, 'n'));
  clearMessageLog();
  EXPECT_EQ(view->loadTexts(name.c_str(), 0, nullptr), RESULT_REPORTED);
  EXPECT_TRUE(logHas("name too long to load", 20));
}

TEST_F(LoadCore, AListLoadsFoldersAndSingleFilesOneAfterAnother) {
  dir.write("tree/a.txt", "a\n");
  std::string single = dir.write("single.txt", "single\n");
  StringTable list;
  EXPECT_EQ(list.addEntry(path("tree").c_str()), 0);
  EXPECT_EQ(list.addEntry(path("single.txt").c_str()), 0);
  EXPECT_EQ(view->loadTexts(nullptr, 0, &list), 0);
  EXPECT_EQ(loadedNames(), path("tree/a.txt") + "\n" + path("single.txt") + "\n");
}

// ---- raw snapfile fast load ------------------------------------------------------------------------------

TEST_F(LoadCore, ARawSnapfileLoadsEntryByEntryAsWholeBlocks) {
  std::string raw =
      ":snapfile kft,1.0.7,lprefix=:file:,raw,memory\n"
      ":file: size=12\n"
      "C:\\x\\a.txt\n"
      "alpha\nbeta\r\n"
      ":file: size=5\n"
      "b.txt\n"
      "gamma";
  std::string file = dir.write("raw.snap", raw);
  EXPECT_EQ(view->fastLoadRawSnapfile(file.c_str(), false), 0);
  EXPECT_EQ(store.finishLoad(), 0);
  EXPECT_EQ(describeStore(store),
            "block 0 lines 0-2 name -\n"
            "  |:snapfile kft,1.0.7,lprefix=:file:,raw,memory |\n"
            "  | |\n"
            "block 1 lines 2-7 name C:\\x\\a.txt\n"
            "  |:file:         |\n"
            "  |C:\\x\\a.txt |\n"
            "  |alpha |\n"
            "  |beta |\n"
            "  | |\n"
            "block 2 lines 7-10 name b.txt\n"
            "  |:file:        |\n"
            "  |b.txt |\n"
            "  |gamma |\n");
  // The header's attributes went into the blocks.
  EXPECT_EQ(store.getBlock(1)->size, 12);
  EXPECT_EQ(store.getBlock(2)->size, 5);
}

TEST_F(LoadCore, ARawSnapfileLoadReportsWhatItCannotLoad) {
  struct Case {
    const char* name;
    std::string content;
    int result;
    const char* message;
    uint32_t texts;   // texts in the store afterwards
  };
  const Case cases[] = {
      {"not raw", ":snapfile kft,1.0.7,lprefix=:file:,memory\n:file: size=1\nx\ny\n", 9,
       "cannot fast load non raw snapfiles.", 1},
      {"entry too large", ":snapfile kft,1.0.7,lprefix=:file:,raw,\n:file: size=104857601\nbig\n", 0,
       "sub file size too large, ignoring: 104857601", 1},
      {"entry cut short", ":snapfile kft,1.0.7,lprefix=:file:,raw,\n:file: size=100\nshort\nabc\n", 9,
       "failed to fully load 100 bytes", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store.clear();
    clearMessageLog();
    std::string file = dir.write("bad.snap", c.content);
    EXPECT_EQ(view->fastLoadRawSnapfile(file.c_str(), true), c.result);
    EXPECT_TRUE(logHas(c.message, 5));
    EXPECT_EQ(store.getTextCount(), c.texts);
  }
  clearMessageLog();
  EXPECT_EQ(view->fastLoadRawSnapfile(dir.file("missing.snap").c_str(), true), RESULT_REPORTED);
  EXPECT_TRUE(logHas("cannot read", 5));
}

// ---- the front end ---------------------------------------------------------------------------------------------

#ifndef _WIN32
struct PickerAnswer {
  int32_t kind = 0;
  std::string title;
  std::string name;
  bool cancel = false;
  int32_t button = NAME_DIALOG_GO;
};
PickerAnswer pickerAnswer;

const char* answerPicker(int32_t kind, const char* title, int32_t* outButton) {
  pickerAnswer.kind = kind;
  pickerAnswer.title = title ? title : "";
  if (outButton) *outButton = pickerAnswer.button;
  return pickerAnswer.cancel ? nullptr : pickerAnswer.name.c_str();
}
struct RecordingPickers final : PickerAnswers {
  const char* pickName(int32_t kind, const char* title, int32_t* outButton) override {
    return answerPicker(kind, title, outButton);
  }
} recordingPickers;

TEST_F(LoadCore, OpenOrAppendAsksThePickersAndLoadsThePickedName) {
  dir.write("tree/a.txt", "a\n");
  std::string single = dir.write("single.txt", "one\n");
  view->load.pickers = &recordingPickers;

  pickerAnswer = PickerAnswer();
  pickerAnswer.cancel = true;
  EXPECT_EQ(view->openOrAppend(0, nullptr), 1);
  EXPECT_EQ(pickerAnswer.kind, PICK_FOLDER_OR_FILE);
  EXPECT_EQ(store.getTextCount(), 0u);

  pickerAnswer = PickerAnswer();
  pickerAnswer.name = path("tree");
  EXPECT_EQ(view->openOrAppend(0, nullptr), 0);
  EXPECT_TRUE(logHas("[info] \"" + path("tree") + "\"", 20));
  EXPECT_EQ(loadedNames(), path("tree/a.txt") + "\n");

  pickerAnswer = PickerAnswer();
  pickerAnswer.name = path("single.txt");
  EXPECT_EQ(view->openOrAppend(LOAD_APPEND | LOAD_SINGLE_FILE, nullptr), 0);
  EXPECT_EQ(pickerAnswer.kind, PICK_FILE_TO_OPEN);
  EXPECT_EQ(pickerAnswer.title, "Add text from a single file.");
  EXPECT_EQ(loadedNames(), path("tree/a.txt") + "\n" + path("single.txt") + "\n");

  // The by-name dialog: Cancel and Apply load nothing, the go button loads.
  for (int32_t button : {NAME_DIALOG_CANCEL, NAME_DIALOG_APPLY}) {
    pickerAnswer = PickerAnswer();
    pickerAnswer.name = path("tree");
    pickerAnswer.button = button;
    EXPECT_EQ(view->openOrAppend(LOAD_BY_NAME, nullptr), 1);
    EXPECT_TRUE(logHas("rc=" + std::to_string(button) + " url=\"" + path("tree") + "\"", 20));
    EXPECT_EQ(store.getFileCount(), 2u);
  }
  pickerAnswer = PickerAnswer();
  pickerAnswer.name = path("tree");
  EXPECT_EQ(view->openOrAppend(LOAD_BY_NAME, nullptr), 0);
  EXPECT_EQ(pickerAnswer.kind, PICK_BY_NAME_OPEN);
  EXPECT_EQ(loadedNames(), path("tree/a.txt") + "\n");
}

TEST_F(LoadCore, TheByNameDialogsEndTheClipboardNameOfferButEachKeepsTheOthersMode) {
  view->load.pickers = &recordingPickers;
  struct Case {
    bool append;
    int32_t button;
    const char* modeBefore;   // "scanclipurl"
    int32_t modeAfter;
  } cases[] = {
      {false, NAME_DIALOG_GO, "1", 0},     {false, NAME_DIALOG_APPLY, "1", 0}, {false, NAME_DIALOG_GO, "2", 2},
      {false, NAME_DIALOG_CANCEL, "1", 1}, {true, NAME_DIALOG_GO, "2", 0},     {true, NAME_DIALOG_APPLY, "1", 1},
      {true, NAME_DIALOG_CANCEL, "2", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.append) + " " + std::to_string(c.button) + " " + c.modeBefore);
    ASSERT_EQ(liveConfig.parseKeyword("scanclipurl", c.modeBefore), 0);
    pickerAnswer = PickerAnswer();
    pickerAnswer.button = c.button;   // with an empty name: nothing loads
    EXPECT_EQ(view->openOrAppend(LOAD_BY_NAME | (c.append ? LOAD_APPEND : 0), nullptr), 1);
    EXPECT_EQ(liveConfig.offerNames, c.modeAfter);
  }
  ASSERT_EQ(liveConfig.parseKeyword("scanclipurl", "0"), 0);
  forgetClipViewer();   // as when the window that joined the chain is gone
}
#endif

}  // namespace

// ---- the menus --------------------------------------------------------------------------------------------

// The view's host, counting the menu updates and the busy mode each met.
struct MenuCountingHost : ViewHost {
  using ViewHost::ViewHost;
  void updateMenuStates() override {
    updates++;
    busyAtUpdate = busyMode;
  }
  int32_t updates = 0;
  int32_t busyAtUpdate = 0;
};

TEST_F(LoadCore, OpenAndAppendUpdateTheMenuStatesBeforeTheBusyModeEnds) {
  MenuCountingHost host(*view);
  view->load.host = &host;
  dir.write("one/a.txt", "a\n");
  EXPECT_EQ(view->loadTexts(path("one").c_str(), 0, nullptr), 0);
  EXPECT_EQ(host.updates, 1);
  EXPECT_NE(host.busyAtUpdate, 0);
  EXPECT_EQ(view->loadTexts(path("one").c_str(), LOAD_APPEND, nullptr), 0);
  EXPECT_EQ(host.updates, 2);
  view->load.host = &view->loadHost;
}

// The names of the directory calls end with this file.
#undef changeDirectory
#undef currentDirectory
