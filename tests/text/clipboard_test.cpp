// The clipboard record over the in-process clipboard: copy statistics and
// messages, a failed copy that leaves the user's clipboard as it was (every
// step of the write made to fail in turn), reading text and one dropped
// name, snapshots, the clip text (load, append with separator, clear, long
// lines), the duplicate filter of the automation and the masks it sets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/testsurroundings.h"
#include "lib/result.h"
#include "settings/busyguard.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "settings/startupenv.h"
#include "support/fixtures.h"
#include "support/testport.h"
#include "text/clipauto.h"
#include "text/clipboard.h"
#include "text/filtermode.h"
#include "text/reloadsupport.h"
#include "text/textblock.h"
#include "text/textstore.h"
#include "view/view.h"
#include "view/viewhost.h"
#include "view/viewset.h"

namespace {

// Counts what the port was asked and makes one call fail on request.
struct PortLog {
  // empties counts attempts, including one made to fail, while opens and allocations leave out the
  // calls this log makes fail. allocations minus releases is therefore the number of blocks that
  // were handed out and not released through the port.
  int opens = 0, closes = 0, allocations = 0, releases = 0, empties = 0;
  // Holds the name of the port call to fail: "open", "empty", "allocate", "lock" or "setData". The
  // empty string matches none of them.
  const char* failing = "";
  int failingAllocation = 0;   // this allocation (1, 2, ...) fails; 0: none
  bool failSetData = false;    // every hand-over fails
};
PortLog portLog;
ClipboardPort realPort;

// Starts from a copy of realPort, so calls not replaced here, such as unlock and getData, go
// straight through. The replacements capture nothing and keep their state in portLog and realPort,
// so realPort must be filled before this runs.
ClipboardPort countingPort() {
  ClipboardPort p = realPort;
  p.open = [](void* w) {
    if (strcmp(portLog.failing, "open") == 0) return false;
    portLog.opens++;
    return realPort.open(w);
  };
  p.close = [] {
    portLog.closes++;
    realPort.close();
  };
  p.empty = [] {
    // The count goes up before the failure is decided, so a refused empty still shows that the
    // copy got this far. The real clipboard is then not touched.
    portLog.empties++;
    return strcmp(portLog.failing, "empty") != 0 && realPort.empty();
  };
  p.allocate = [](num bytes) -> ClipMemory {
    if (strcmp(portLog.failing, "allocate") == 0) return nullptr;
    // Fails one allocation and takes it out of the count again. With failingAllocation 2 the first
    // call counts to 1 and passes; the second reaches 2, drops back to 1 and returns null. The -1
    // can't match a later count, so allocations after that pass.
    if (++portLog.allocations == portLog.failingAllocation) {
      portLog.allocations--;
      portLog.failingAllocation = -1;
      return nullptr;
    }
    return realPort.allocate(bytes);
  };
  p.release = [](ClipMemory m) {
    portLog.releases++;
    realPort.release(m);
  };
  p.lock = [](ClipMemory m) -> void* { return strcmp(portLog.failing, "lock") == 0 ? nullptr : realPort.lock(m); };
  // failSetData refuses every hand-over until a test resets it, whereas failing "setData" refuses
  // one and then clears itself. Tests choose between them by whether putting the old text back
  // should work.
  p.setData = [](uint32_t format, ClipMemory m) {
    if (portLog.failSetData) return false;
    if (strcmp(portLog.failing, "setData") == 0) {
      portLog.failing = "";   // the put-back of the old text may succeed
      return false;
    }
    return realPort.setData(format, m);
  };
  return p;
}

// Makes a single view over the fixture's own store the program's only view and routes the
// clipboard through the counting port. The view table, clipboard record and automation are
// program-wide, so what a test changes there has to be put back for the next one.
struct ClipboardTest : ::testing::Test {
  TestPort testPort;
  std::unique_ptr<View> view{new View(testSurroundings())};
  View* savedView = nullptr;
  int32_t savedCount = 0;
  TextStore store;
  void SetUp() override {
    // Taken before countingPort() is called, because that function copies realPort and its
    // replacements forward to it.
    realPort = systemPort.clipboard;
    port.clipboard = countingPort();
    portLog = PortLog();
    savedCount = viewCount;
    savedView = views[0];
    views[0] = view.get();
    viewCount = 1;
    // The view loads into the same store the tests inspect, so a clip load can be checked without
    // going through the view.
    view->load.store = &store;
    clipboard.clear();
    clearClipDigests();
  }
  // Runs before the fixture's members are destroyed, so views[0] no longer points at this view
  // when its unique_ptr deletes it.
  void TearDown() override {
    views[0] = savedView;
    viewCount = savedCount;
    clipboard.clear();
    clipAutomation.clear();
    busyMode = 0;
  }
  // Returns the clipboard text, or the result code in angle brackets when there is none, so a
  // failed read shows its reason in the comparison. A code of "<-1>" would mean that getText never
  // set it.
  std::string readText() {
    int32_t rc = -1;
    num size = 0;
    char* text = clipboard.getText(&rc, false, &size, false);
    std::string out = text ? text : "<" + std::to_string(rc) + ">";
    // getText hands over a heap copy that the caller must free; freeing null is allowed.
    free(text);
    return out;
  }
};

// A final line break ends the last line without starting another: "two\nlines\n" and "a\nb" both
// count 2 lines. The message gives characters for a single line or an empty text, and lines
// otherwise.
TEST_F(ClipboardTest, CopiesCountBytesLinesAndWords) {
  struct Case {
    const char* text;
    const char* message;
    int32_t bytes, lines, words;
  } cases[] = {
      {"one line", "copied 8 chars", 8, 1, 2},
      {"two\nlines\n", "copied 2 lines", 10, 2, 2},
      {"a\nb", "copied 2 lines", 3, 2, 2},
      {"", "copied 0 chars", 0, 0, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(clipboard.putText(c.text), 0) << c.text;
    EXPECT_STREQ(clipboard.getCopyMessage(), c.message);
    int32_t bytes = 0, lines = 0, words = 0;
    clipboard.getCopyStats(&bytes, &lines, &words);
    EXPECT_EQ(bytes, c.bytes) << c.text;
    EXPECT_EQ(lines, c.lines) << c.text;
    EXPECT_EQ(words, c.words) << c.text;
    EXPECT_EQ(readText(), c.text);
    // The counts run on over all cases, so a missing close in a copy or in a read would show here
    // from then on.
    EXPECT_EQ(portLog.opens, portLog.closes);
  }
  EXPECT_EQ(clipboardState.phase, 0);
  // A copy leaves a time limit in the future, up to which a clipboard change is taken for the
  // program's own. The automation test sets it to 0 to pose as another program.
  EXPECT_GT(clipboardState.ownWriteUntil, (int64_t)getTicks());
}

// The emptied column tells whether the copy got as far as emptying the clipboard. Allocating,
// locking and opening fail before that, so the old text was never at risk; a failed hand-over
// comes after it and needs the old text put back.
TEST_F(ClipboardTest, AFailedCopyLeavesTheUsersClipboardAsItWas) {
  // Copied once for all five rounds, so each round also depends on the one before having kept it.
  ASSERT_EQ(clipboard.putText("the user's text"), 0);
  struct Case {
    const char* failing;
    const char* message;
    bool emptied;
  } cases[] = {
      {"allocate", "clipboard #3", false},
      {"lock", "clipboard #3", false},
      {"open", "clipboard #1", false},
      {"empty", "clipboard #2", true},
      {"setData", "clipboard #4", true},
  };
  for (const Case& c : cases) {
    // Has to come before failing is set, since a fresh log clears it.
    portLog = PortLog();
    portLog.failing = c.failing;
    clearMessageLog();
    EXPECT_EQ(clipboard.putText("new text"), RESULT_REPORTED) << c.failing;
    // Cleared before readText, which goes through the same counting port and would otherwise fail
    // at "open" too.
    portLog.failing = "";
    EXPECT_TRUE(logHas(c.message)) << c.failing << ": " << newestLogLine();
    EXPECT_EQ(portLog.opens, portLog.closes) << c.failing;
    EXPECT_EQ(portLog.empties > 0, c.emptied) << c.failing;
    // For "setData" the clipboard had already been emptied, so this proves the put-back and not
    // merely that nothing was touched.
    EXPECT_EQ(readText(), "the user's text") << c.failing;
    EXPECT_STREQ(clipboard.getCopyMessage(), "") << c.failing;
    // Every allocation was freed, except the old text put back into the clipboard.
    EXPECT_EQ(portLog.allocations - portLog.releases, strcmp(c.failing, "setData") == 0 ? 1 : 0) << c.failing;
  }
  EXPECT_EQ(clipboardState.phase, 0);
}

// Keeping the old text takes the second allocation; when it fails and the
// hand-over would fail too, the user's text must not have been emptied away.
TEST_F(ClipboardTest, AnOldTextThatCannotBeKeptIsNotEmptiedAway) {
  ASSERT_EQ(clipboard.putText("the user's text"), 0);
  portLog = PortLog();
  portLog.failingAllocation = 2;
  // failing "setData" would not do here: it refuses only once, and a put-back after it would
  // succeed and hide the loss.
  portLog.failSetData = true;
  clearMessageLog();
  EXPECT_EQ(clipboard.putText("new text"), RESULT_REPORTED);
  portLog.failSetData = false;
  EXPECT_TRUE(logHas("clipboard #5")) << newestLogLine();
  // Zero shows that the copy gave up before emptying, which is what saves the old text when no
  // copy of it could be made.
  EXPECT_EQ(portLog.empties, 0);
  EXPECT_EQ(portLog.opens, portLog.closes);
  // The new text's block is the one allocation counted, and it must be released; the refused
  // second one is not in the count.
  EXPECT_EQ(portLog.allocations, portLog.releases);
  EXPECT_EQ(readText(), "the user's text");
  EXPECT_EQ(clipboardState.phase, 0);
}

// Other programs read a clipboard block's whole size: no bytes after the NUL,
// neither in a copied text nor in an old text put back after a failed copy.
TEST_F(ClipboardTest, TheBlockOnTheClipboardIsTheTextAndItsNul) {
  // Uses realPort directly, so neither the counters nor a requested failure affect the
  // measurement. The block is looked up and measured while the clipboard is open.
  auto blockSize = [] {
    EXPECT_TRUE(realPort.open(nullptr));
    num size = realPort.sizeOf(realPort.getData(CLIP_FORMAT_TEXT));
    realPort.close();
    return size;
  };
  ASSERT_EQ(clipboard.putText("eleven char"), 0);
  // Eleven characters and the NUL.
  EXPECT_EQ(blockSize(), 12);
  // An old text in a roomier block comes back in a block of its own size.
  ClipMemory roomy = realPort.allocate(40);
  strcpy((char*)realPort.lock(roomy), "roomy");
  realPort.unlock(roomy);
  ASSERT_TRUE(realPort.open(nullptr));
  ASSERT_TRUE(realPort.empty());
  // From here the block belongs to the clipboard, so the test doesn't release it.
  ASSERT_TRUE(realPort.setData(CLIP_FORMAT_TEXT, roomy));
  realPort.close();
  // Refuses the new text once; the put-back that follows goes through.
  portLog.failing = "setData";
  EXPECT_EQ(clipboard.putText("new text"), RESULT_REPORTED);
  EXPECT_EQ(readText(), "roomy");
  // Five letters and the NUL, not the 40 bytes of the block the old text came in.
  EXPECT_EQ(blockSize(), 6);
}

TEST_F(ClipboardTest, ABusyClipboardReadsAsBusyAndAFileDropAsItsOneName) {
  // With a text in place, the null result below can only come from the refused open, not from an
  // empty clipboard.
  EXPECT_EQ(clipboard.putText("text"), 0);
  portLog.failing = "open";
  int32_t rc = 0;
  EXPECT_EQ(clipboard.getText(&rc, false, nullptr, false), nullptr);
  EXPECT_EQ(rc, CLIP_READ_BUSY);
  portLog.failing = "";
#ifndef _WIN32   // the Windows tree puts its drops in clipboard_test_win.cpp
  const char* one[] = {"C:\\data\\one.txt"};
  putProcessClipboardDrop(one, 1);
  EXPECT_EQ(readText(), "C:\\data\\one.txt");
  const char* two[] = {"C:\\a.txt", "C:\\b.txt"};
  putProcessClipboardDrop(two, 2);
  clearMessageLog();
  // No text and code 1: several names are refused as a whole, and the first one is not returned in
  // their place.
  EXPECT_EQ(readText(), "<1>");
  EXPECT_TRUE(logHas("[blue] cannot process 2 filenames"));
  // hasContent says yes although getText gives nothing, so it must not be taken as proof that a
  // read will succeed.
  EXPECT_TRUE(clipboard.hasContent());
#endif
}

// While the guard lives, reads are answered from a cache. A read with false as its second argument
// only looks there; one with true fills it from the clipboard.
TEST_F(ClipboardTest, ASnapshotReadsTheClipboardOnce) {
  EXPECT_EQ(clipboard.putText("snap"), 0);
  {
    ClipSnapshotGuard snapshot;
    EXPECT_EQ(readText(), "<1>");   // nothing cached yet
    int32_t rc = 0;
    char* first = clipboard.getText(&rc, true, nullptr, false);
    ASSERT_NE(first, nullptr);
    // The caller frees its own copy. The cached text is separate, since the next read still finds
    // it.
    free(first);
    int opens = portLog.opens;
    EXPECT_EQ(readText(), "snap");
    // An unchanged open count shows that the text came from the cache.
    EXPECT_EQ(portLog.opens, opens);
    EXPECT_TRUE(clipboard.hasContent());
  }
  // The end of the guard's scope gives up the snapshot and its cached text, so a later read can't
  // return an outdated one.
  EXPECT_EQ(clipboard.snapshot, 0);
  EXPECT_EQ(clipboard.cachedText, nullptr);
}

// The guard raises the phase when made and lowers it when it goes. Setting the phase to 0 in
// between makes its destructor meet a count that can't be lowered; it must log that and leave 0.
TEST_F(ClipboardTest, ThePhaseGuardNeverCountsBelowZero) {
  clipboardState.phase = 0;
  {
    ClipPhaseGuard guard;
    EXPECT_EQ(clipboardState.phase, 1);
    clipboardState.phase = 0;
    // Cleared just before the scope ends, so the line found below was written by the guard's
    // destructor.
    clearMessageLog();
  }
  EXPECT_EQ(clipboardState.phase, 0);
  EXPECT_TRUE(logHas("int. #81292"));
}

TEST(ClipText, ShortFormsAndUmlauts) {
  clipboard.setShortForm("short");
  EXPECT_STREQ(clipboard.shortForm, "short");
  clipboard.setShortForm("a longer clipboard text");
  // The first three characters, three dots and the last three.
  EXPECT_STREQ(clipboard.shortForm, "a l...ext");
  // The literals are split because a hex escape takes in all hex digits after it: the b and e of
  // "ber" and the last e would become part of the character code.
  char* expanded = expandUmlauts("\xC4pfel, \xFC" "ber Stra\xDF" "e");
  ASSERT_NE(expanded, nullptr);
  EXPECT_STREQ(expanded, "Aepfel, ueber Strasse");
  free(expanded);
}

// ---- the clip text ---------------------------------------------------------------------

struct ClipTextTest : ClipboardTest {
  // The base SetUp runs first, as it links the store to the view. The first line declares ":file:"
  // as the prefix, and the next one opens a text with it, so the clip text joins a store that
  // already holds a text.
  void SetUp() override {
    ClipboardTest::SetUp();
    EXPECT_EQ(store.addLine(":snapfile kft, prefix=\":file:\"", true), 0);
    EXPECT_EQ(store.addLine(":file: a.txt", true), 0);
    EXPECT_EQ(store.addLine("alpha", true), 0);
    ASSERT_EQ(store.finishLoad(), 0);
  }
  // Returns the first block marked as clip text, or null when there is none.
  TextBlock* clipBlock() {
    for (uint32_t i = 0; i < store.getTextCount(); i++)
      if (store.getBlock((int32_t)i)->clipText) return store.getBlock((int32_t)i);
    return nullptr;
  }
  // Without a clip text the result is empty, so a comparison fails with a readable difference
  // instead of following a null pointer.
  std::vector<std::string> clipLines() {
    std::vector<std::string> out;
    TextBlock* b = clipBlock();
    if (b)
      for (uint32_t i = 0; i < b->lineCount; i++) out.push_back(b->getLine(i));
    return out;
  }
};

// A setting as a line of the configuration file sets it.
void applySetting(const char* key, const char* value) {
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(vlConfig.applyConfigLine(key, value, configValueNumber(value)), 1) << key;
}

TEST_F(ClipTextTest, LoadAppendAndClear) {
  applySetting("clipAppendUseSeparator", "yes");
  copyString(liveConfig.separatorLine, "-----", CLIP_TEXT_SIZE);
  EXPECT_EQ(clipboard.putText("one\r\ntwo\n"), 0);
  clearMessageLog();
  EXPECT_EQ(view->loadClip(CLIP_LOAD, false), 0);
  // The 9 characters include the line breaks as copied: 3 + 2 for "one\r\n" and 3 + 1 for "two\n".
  EXPECT_TRUE(logHas("loaded 2 lines, 9 chars from clip.")) << newestLogLine();
  // The block opens with the prefix line and the name line and closes with a blank line. Each
  // stored line ends in a blank, whichever line break it had.
  std::vector<std::string> expected = {":file: ", "// clip ", "one ", "two ", " "};
  EXPECT_EQ(clipLines(), expected);
  EXPECT_EQ(clipBlock()->name, std::string("// clip"));
  EXPECT_EQ(std::string(view->place.title), "clip " + std::to_string(clipboardState.textCounter) + " done");

  EXPECT_EQ(clipboard.putText("three"), 0);
  EXPECT_EQ(view->loadClip(CLIP_APPEND, false), 0);
  // The separator goes between the old and the new text, and the closing blank line is still there
  // once, at the end.
  expected = {":file: ", "// clip ", "one ", "two ", "----- ", "three ", " "};
  EXPECT_EQ(clipLines(), expected);

  EXPECT_EQ(view->loadClip(CLIP_CLEAR, false), 0);
  // Clearing keeps the block with its two opening lines and the closing one; only the clip's own
  // lines go.
  expected = {":file: ", "// clip ", " "};
  EXPECT_EQ(clipLines(), expected);
  EXPECT_EQ(clipboardState.textCounter, 0);
  EXPECT_STREQ(view->place.title, "clip cleared");
  EXPECT_EQ(busyMode, 0);
  EXPECT_FALSE(logHas("int. #", 40)) << "no internal error on the way";
  // The configuration outlives the test, and the next test needs this switch off.
  applySetting("clipAppendUseSeparator", "no");
}

TEST_F(ClipTextTest, WithoutTheSeparatorSettingAnAppendFollowsDirectly) {
  ASSERT_EQ(liveConfig.parseKeyword("clipaddsep", "on"), 0);   // the automation's switch, not the append's
  EXPECT_EQ(clipboard.putText("one"), 0);
  ASSERT_EQ(view->loadClip(CLIP_LOAD, false), 0);
  EXPECT_EQ(clipboard.putText("two"), 0);
  ASSERT_EQ(view->loadClip(CLIP_APPEND, false), 0);
  std::vector<std::string> expected = {":file: ", "// clip ", "one ", "two ", " "};
  EXPECT_EQ(clipLines(), expected);
  ASSERT_EQ(liveConfig.parseKeyword("clipaddsep", "off"), 0);
}

// A long text before the clip text, so that each jump lands elsewhere.
struct ClipJumpTest : ClipboardTest {
  static const int32_t TEXT_LINES = 100;
  void SetUp() override {
    ClipboardTest::SetUp();
    EXPECT_EQ(store.addLine(":snapfile kft, prefix=\":file:\"", true), 0);
    EXPECT_EQ(store.addLine(":file: a.txt", true), 0);
    for (int32_t i = 0; i < TEXT_LINES; i++) EXPECT_EQ(store.addLine("alpha", true), 0);
    ASSERT_EQ(store.finishLoad(), 0);
  }
};

// Top wins when both settings are on. The clip has 1000 lines, which puts its top and bottom far
// apart, so a jump to the wrong end can't pass.
TEST_F(ClipJumpTest, TheClipLoadSettingsChooseWhereTheViewGoes) {
  std::string clip;
  for (int i = 0; i < 1000; i++) clip += "line " + std::to_string(i) + "\n";
  struct Case {
    const char* top;
    const char* bottom;
    const char* where;
  } cases[] = {
      {"no", "no", "stays"},
      {"yes", "no", "top"},
      {"no", "yes", "bottom"},
      {"yes", "yes", "top"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("clipLoadTop ") + c.top + ", clipLoadBottom " + c.bottom);
    applySetting("clipLoadTop", c.top);
    applySetting("clipLoadBottom", c.bottom);
    view->loadHost.setTopLine(0);
    EXPECT_EQ(clipboard.putText(clip.c_str()), 0);
    ASSERT_EQ(view->loadClip(CLIP_LOAD, false), 0);
    const TextBlock* block = nullptr;
    for (uint32_t i = 0; i < store.getTextCount(); i++)
      if (store.getBlock((int32_t)i)->clipText) block = store.getBlock((int32_t)i);
    ASSERT_NE(block, nullptr);
    int32_t expected = 0;
    // Five lines before the clip text stay in sight above it.
    if (std::string(c.where) == "top") expected = block->firstLine - 5;
    // With an endLine of 1100 and 40 rows the top line is 1062.
    if (std::string(c.where) == "bottom") expected = block->endLine - 1 - view->loadHost.rows() + 3;
    EXPECT_EQ(view->search.state.topLine, expected);
  }
  applySetting("clipLoadTop", "no");
  applySetting("clipLoadBottom", "no");
}

// The unchanged text count shows that clearing doesn't create an empty clip text first.
TEST_F(ClipTextTest, ClearingWithoutAClipTextDoesNothing) {
  uint32_t texts = store.getTextCount();
  EXPECT_EQ(view->loadClip(CLIP_CLEAR, false), RESULT_NOTHING_DONE);
  EXPECT_EQ(store.getTextCount(), texts);
}

// A clip load from a filtered view: with the jump to the clip text set the
// view leaves its filtered rows for good; without it the rows are built
// again over the new texts.
TEST_F(ClipTextTest, AClipLoadFromAFilteredViewLeavesOrRebuildsItsFilteredRows) {
  // The test writes these fields directly, so they are saved here and put back at the end.
  uint8_t savedTop = liveConfig.clipReloadTop, savedBottom = liveConfig.clipReloadBottom;
  for (uint8_t jump : {1, 0}) {
    SCOPED_TRACE(jump);
    liveConfig.clipReloadTop = jump;
    liveConfig.clipReloadBottom = 0;
    (void)view->setFindMask("alpha", false);   // as typed; the search is not waited for
    view->toggleFilterMode(FILTER_MODE_FILTERED, true, 1);
    ASSERT_EQ(view->filter.filterMode, FILTER_MODE_FILTERED);
    EXPECT_EQ(clipboard.putText(jump ? "one" : "two"), 0);
    EXPECT_EQ(view->loadClip(CLIP_LOAD, false), 0);
    EXPECT_EQ(view->filter.filterMode, jump ? FILTER_MODE_NONE : FILTER_MODE_FILTERED);
    // The row array and its capacity have to go together: a capacity left over without an array
    // would promise room that isn't there.
    EXPECT_EQ(view->filter.filteredLines == nullptr, jump == 1);
    EXPECT_EQ(view->filter.filterCapacity == 0, jump == 1);
    // Ends the filtered view that the round without a jump keeps.
    view->leaveFilterMode(true);
  }
  liveConfig.clipReloadTop = savedTop;
  liveConfig.clipReloadBottom = savedBottom;
}

TEST_F(ClipTextTest, ALongClipboardLineIsCut) {
  EXPECT_EQ(clipboard.putText((std::string(5000, 'x') + "\nshort").c_str()), 0);
  ASSERT_EQ(view->loadClip(CLIP_LOAD, false), 0);
  std::vector<std::string> lines = clipLines();
  // Asserted, because the lines below are indexed. Five lines also mean that the rest of the long
  // line is dropped and not wrapped into further lines.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], std::string(CLIP_LINE_CHARS, 'x') + " ");
  EXPECT_EQ(lines[3], "short ");
}

// ---- the automation -------------------------------------------------------------------

// The view's host, noting the masks it is given instead of setting them.
struct MaskNotingHost : ViewHost {
  using ViewHost::ViewHost;
  // Only records the text, so the test can check what was asked for, in which order and how often.
  void setFindMask(const char* text) override { findMasks.push_back(text); }
  void setPathMask(const char* text) override { pathMasks.push_back(text); }
  std::vector<std::string> findMasks;
  std::vector<std::string> pathMasks;
};

TEST_F(ClipTextTest, TheSameTextCopiedTwiceReloadsOnceAndOnlySetsMasks) {
  uint8_t savedStartup = startupDone;
  startupDone = 1;
  MaskNotingHost host(*view);
  // The host is a local of this test while the view belongs to the fixture, so the pointer is put
  // back before the test ends.
  view->load.host = &host;
  std::vector<std::string>& findMasks = host.findMasks;
  std::vector<std::string>& pathMasks = host.pathMasks;
  clipAutomation.autoReload = 1;
  clipAutomation.search[0] = 1;
  copyString(liveConfig.clipFind[0], "$clipline", CLIP_TEXT_SIZE);
  copyString(liveConfig.clipPath[0], "", CLIP_TEXT_SIZE);
  int32_t savedDelay = liveConfig.clipReadDelay;
  liveConfig.clipReadDelay = 0;

  // Another program's text: "\"; del *.* & rem" must stay a search word.
  const char* foreign = "\"; del *.* & rem\r\nsecond line";
  // Acts as another program: it writes through realPort, past putText, ends the time in which a
  // change counts as the program's own, and then reports the change itself.
  auto copyFromOtherProgram = [&](const char* text) {
    ClipMemory m = realPort.allocate((num)strlen(text) + 1);
    memcpy(realPort.lock(m), text, strlen(text) + 1);
    realPort.open(nullptr);
    realPort.empty();
    realPort.setData(CLIP_FORMAT_TEXT, m);
    realPort.close();
    clipboardState.ownWriteUntil = 0;
    noteClipboardChange(&view.get()->load);
  };
  copyFromOtherProgram(foreign);
  int32_t first = clipboardState.textCounter;
  copyFromOtherProgram(foreign);
  EXPECT_EQ(clipboardState.textCounter, first) << "the duplicate is skipped";
  // One entry after two copies: the duplicate set no mask again. Only the first line is used, with
  // its quote and semicolon kept as plain text.
  EXPECT_EQ(findMasks, std::vector<std::string>{"\"; del *.* & rem"});
  // The configured path text is empty, so no path mask is set.
  EXPECT_TRUE(pathMasks.empty());
  copyFromOtherProgram("another text");
  EXPECT_EQ(clipboardState.textCounter, first + 1);

  // The program's own copy is ignored.
  int32_t before = clipboardState.textCounter;
  EXPECT_EQ(clipboard.putText("own text"), 0);
  // The putText above has just moved ownWriteUntil ahead, so this change counts as the program's
  // own.
  noteClipboardChange(&view.get()->load);
  EXPECT_EQ(clipboardState.textCounter, before);

  // The fixture's view outlives the local host; without this its loader would be left pointing at
  // a destroyed object.
  view->load.host = &view->loadHost;
  liveConfig.clipReadDelay = savedDelay;
  liveConfig.clipFind[0][0] = '\0';
  startupDone = savedStartup;
}

// The word is replaced in place and the text around it stays. From "a\tb\nc" the tab is dropped
// and the line ends at the break, so "word $clipline!" gives "word ab!".
TEST(ClipMaskText, TheClipLineWordBecomesTheFirstPrintableLine) {
  struct Case {
    const char* configured;
    const char* clip;
    const char* mask;
  } cases[] = {
      {"$clipline", "first\r\nsecond", "first"},
      {"word $clipline!", "a\tb\nc", "word ab!"},
      {"plain", "ignored", "plain"},
  };
  for (const Case& c : cases) {
    // One more than the longest text, for the NUL; the size passed on includes it.
    char out[CLIP_SEARCH_TEXT_CHARS + 1];
    buildClipMaskText(c.configured, c.clip, out, sizeof(out));
    EXPECT_STREQ(out, c.mask) << c.configured;
  }
}

// Each call moves to the next configured step, here 0 to 200 to 244, and returns false when there
// is none left.
TEST(ClipReadDelay, RaisesThroughTheStepsAndStopsAtTheLast) {
  int32_t saved[CLIP_DELAYS];
  memcpy(saved, liveConfig.clipAutoDelays, sizeof(saved));
  int32_t savedDelay = liveConfig.clipReadDelay;
  liveConfig.clipAutoDelays[0] = 0;
  liveConfig.clipAutoDelays[1] = 200;
  liveConfig.clipAutoDelays[2] = 244;
  liveConfig.clipReadDelay = 0;
  EXPECT_TRUE(clipAutomation.raiseReadDelay());
  EXPECT_EQ(liveConfig.clipReadDelay, 200);
  EXPECT_TRUE(clipAutomation.raiseReadDelay());
  EXPECT_EQ(liveConfig.clipReadDelay, 244);
  EXPECT_FALSE(clipAutomation.raiseReadDelay());
  memcpy(liveConfig.clipAutoDelays, saved, sizeof(saved));
  liveConfig.clipReadDelay = savedDelay;
}

}  // namespace
