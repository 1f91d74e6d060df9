// Keeping texts current: the reload scan over changed, unchanged, unreadable
// and edited files with its messages, views keeping their top lines, the
// size delay of automatic scans, wrapping and unwrapping, the wait for busy
// views, the view timers and the reaction to the activation.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/testsurroundings.h"
#include "lib/result.h"
#include "search/searchpass.h"
#include "load_fixture.h"
#include "settings/busyguard.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "settings/startupenv.h"
#include "support/fixtures.h"
#include "support/testport.h"
#include "text/inuse.h"
#include "text/loadcore.h"
#include "text/loadhooks.h"
#include "text/reload.h"
#include "text/reloadsupport.h"
#include "text/textblock.h"
#include "text/textstore.h"
#include "view/filtermemory.h"
#include "view/view.h"
#include "view/viewset.h"

namespace {

// Passes and builds on four search threads in chunks of 7-line pieces, for
// the life of the object.
struct OnSearchThreads {
  // The member initializer copies the settings before the constructor's body replaces them, so the
  // destructor puts back what was in force, even when an assertion leaves the test early.
  SearchThreading saved = searchThreading;
  OnSearchThreads() { searchThreading = SearchThreading{4, 0, 1, 7, 0}; }
  ~OnSearchThreads() { searchThreading = saved; }
};

// The lines count from 1 and each ends in a line feed: ("a", 2) gives "a 1\na 2\n". A count of 0
// gives an empty text.
std::string numberedLines(const std::string& stem, int count) {
  std::string out;
  for (int i = 1; i <= count; i++) out += stem + " " + std::to_string(i) + "\n";
  return out;
}

// Three files a, b, c of 20 lines each, loaded into the store; the view is
// view 0 of the table of views.
struct ReloadScan : LoadTest {
  TestPort testPort;
  // The first entry of the global view table and its count as the test found them; TearDown puts
  // both back.
  View* savedViews[2] = {};
  int32_t savedCount = 0;

  // The base fixture is set up first. The view then takes entry 0 of the table with the count at
  // 1, and the files are written before the load reads the folder. A failed ASSERT in here returns
  // from SetUp.
  void SetUp() override {
    LoadTest::SetUp();
    savedCount = viewCount;
    savedViews[0] = views[0];
    views[0] = view.get();
    viewCount = 1;
    // A sleep through the port returns at once, so waiting costs the tests no time.
    port.sleep = [](int32_t) {};
    for (const char* name : {"a", "b", "c"}) writeText(name, numberedLines(name, 20));
    ASSERT_EQ(view->loadTexts(path("tree").c_str(), 0, nullptr), 0);
    // Block 0 is the header block and blocks 1 to 3 are the files; the tests rely on these
    // indexes.
    ASSERT_EQ(store.getTextCount(), 4u) << "the header block and three files";
  }
  // The table must let go of the fixture's view before the base fixture is torn down, or it would
  // keep a pointer to it. The size delay is switched off here because one test switches it on in
  // the global configuration.
  void TearDown() override {
    views[0] = savedViews[0];
    viewCount = savedCount;
    EXPECT_EQ(vlConfig.setFlag(OPT_RELOAD_DELAY_ON_SIZE, 0), 0);
    LoadTest::TearDown();
  }
  // Changes the file on disk only; the loaded text stays as it is until a reload reads the file.
  void writeText(const std::string& name, const std::string& content) {
    dir.write("tree/" + name + ".txt", content);
  }
  // The stem ("a", "b", "c") of the file of block i; the walk's order is the directory's.
  std::string stemOf(int32_t i) {
    // The names end in a stem of one letter and ".txt", so the letter stands five characters from
    // the end: "a.txt" gives "a". A name shorter than five characters would make substr throw.
    std::string name = store.getBlock(i)->name;
    return name.substr(name.size() - 5, 1);
  }
  // Starts at 1 to pass over the header block. It returns -1 when no file has the stem, which must
  // not be handed to getBlock.
  int32_t indexOf(const std::string& stem) {
    for (int32_t i = 1; i < (int32_t)store.getTextCount(); i++)
      if (stemOf(i) == stem) return i;
    return -1;
  }
  std::string bodyOf(int32_t index) {
    TextBlock* b = store.getBlock(index);
    std::string out;
    for (uint32_t i = 2; i < b->lineCount; i++) out += std::string(b->getLine(i)) + "|";
    return out;
  }
};

// With neither a name nor a block the scan goes over all texts; the fourth argument is a wrap
// column, 0 when no wrap is asked for. The result counts reloaded texts, so an unchanged set gives
// 0.
TEST_F(ReloadScan, AScanOfUnchangedFilesSaysNoneChanged) {
  clearMessageLog();
  EXPECT_EQ(view->reloadScan(0, nullptr, nullptr, 0, false), 0);
  // Every text examined counts: the header block too.
  EXPECT_TRUE(logHas("none of 4 files changed.")) << newestLogLine();
  // The scan has to leave the global busy state as it was found, as other operations look at it.
  EXPECT_EQ(busyMode, 0);
}

// Kept outside the test because the clock function is a lambda without captures and can reach only
// static state. It is never set back, which does no harm as only differences between two looks
// matter.
uint64_t scanClock = 0;

// A scan that takes longer than its limit, the reloads not counted, stops
// and says why, unless it runs without a limit; in trace mode it names
// each text it found unchanged.
TEST_F(ReloadScan, AScanPastItsTimeLimitStopsAndSaysTheSystemMayBeOverloaded) {
  port.getTicks = [] { return scanClock += 10000; };   // every look at the clock finds 10 s gone
  // Only EXPECT checks stand between this and the restoring line at the end: a failing ASSERT
  // would return early and leave trace mode on for later tests.
  uint8_t savedTrace = traceMode;
  traceMode = 1;
  std::string first = store.getBlock(1)->name;
  // Both rounds scan the same unchanged files. With the limit, the header block and two files are
  // counted, giving 3, and the third file is never named; without it all 4 are counted.
  for (int32_t flags : {0, RELOAD_NO_TIME_LIMIT}) {
    SCOPED_TRACE(flags);
    clearMessageLog();
    EXPECT_EQ(view->reloadScan(flags, nullptr, nullptr, 0, false), 0);
    bool limited = flags == 0;
    EXPECT_EQ(logHas("[blue] reload scan maxtime reached (15)", 40), limited);
    EXPECT_EQ(logHas("scan stopped, system possibly overloaded.", 40), limited);
    EXPECT_EQ(logHas("brutto ", 40), limited);
    EXPECT_TRUE(logHas("no change: " + first + " (6)", 40));   // time and size as they were
    // The limit is passed at the second file; the header block counts too.
    EXPECT_EQ(logHas("no change: " + std::string(store.getBlock(3)->name) + " (6)", 40), !limited);
    EXPECT_TRUE(logHas(limited ? "none of 3 files changed." : "none of 4 files changed.", 40)) << newestLogLine();
  }
  traceMode = savedTrace;
}

// The new lines are longer and there are 25 instead of 20, so the change shows in the file's size
// even if its time stamp has not moved on.
TEST_F(ReloadScan, ChangedFilesAreReadAgainAndCounted) {
  for (const char* name : {"a", "b", "c"}) writeText(name, numberedLines(std::string(name) + " new", 25));
  clearMessageLog();
  EXPECT_EQ(view->reloadScan(0, nullptr, nullptr, 0, false), 3);
  EXPECT_TRUE(logHas("[info] 3 files reloaded.")) << newestLogLine();
  EXPECT_TRUE(logHas("[info] :reloading:", 20));
  EXPECT_FALSE(logHas("int. #", 40)) << "no internal error on the way";
  for (int32_t i = 1; i <= 3; i++) EXPECT_NE(bodyOf(i).find(" new 25 "), std::string::npos) << bodyOf(i);
  // The global numbering follows the longer texts.
  EXPECT_EQ(store.getBlock(2)->firstLine, store.getBlock(1)->endLine);
  // A second scan finds nothing new.
  clearMessageLog();
  EXPECT_EQ(view->reloadScan(0, nullptr, nullptr, 0, false), 0);
  EXPECT_TRUE(logHas("none of 4 files changed."));
}

// The result is 1 although nothing could be read: it counts the text that was taken up for
// reloading. Success has to be judged by the message and the unchanged body.
TEST_F(ReloadScan, AFileThatCannotBeReadKeepsItsTextAndSaysSo) {
  std::string before = bodyOf(2);
  // The file is found through the stem of block 2, since the order of the blocks follows the
  // directory and not the alphabet.
  ASSERT_EQ(remove(dir.file("tree/" + stemOf(2) + ".txt").c_str()), 0);
  struct Case {
    const char* what;
    int32_t flags;
    bool byBlock;
  } cases[] = {{"forced reload of the text", RELOAD_FORCE | RELOAD_NO_TIME_LIMIT, true},
               {"forced scan by name", RELOAD_FORCE, false}};
  for (const Case& c : cases) {
    clearMessageLog();
    TextBlock* b = store.getBlock(2);
    // The same text is asked for once by its block and once by its name, as the two ways of
    // choosing a text must treat a failed read alike.
    if (c.byBlock)
      EXPECT_EQ(view->reloadScan(c.flags, nullptr, b, 0, false), 1) << c.what;
    else
      EXPECT_EQ(view->reloadScan(c.flags, b->name, nullptr, 0, false), 1) << c.what;
    EXPECT_EQ(bodyOf(2), before) << c.what;
    EXPECT_TRUE(logHas("the loaded text stays as it was.")) << c.what << ": " << newestLogLine();
  }
  // The plain reload of the one text says the same and returns the error.
  EXPECT_EQ(view->reloadText(store.getBlock(2)), RESULT_REPORTED);
  EXPECT_EQ(bodyOf(2), before);
}

// A filtered view keeps what its builds found for a narrower mask typed
// next; a text read again since is searched whole, even where it has as many
// lines as before and lies where it lay.
TEST_F(ReloadScan, ATextReadAgainIsSearchedWholeByTheNextNarrowerBuild) {
  OnSearchThreads threading;   // the threaded build, which keeps what it found
  // Puts the mask in, compiles it and builds the filtered view, in this order, so that the build
  // runs with the new mask.
  auto find = [](View& in, const char* mask) {
    copyString(in.search.state.findExpr.maskText, mask, SEARCH_MASK_SIZE);
    in.compileSearch(false);
    return in.ufview(true, false, 1);
  };
  ASSERT_EQ(view->enterFilterMode(FILTER_MODE_FILTERED, true), RESULT_DONE);
  // This first build leaves the results that the next one may narrow down. In b it finds 11 lines,
  // "b 1" and "b 10" to "b 19".
  ASSERT_EQ(find(*view, "1"), RESULT_DONE);
  std::string again;
  for (int i = 0; i < 20; i++) again += "b 12\n";   // where "b 2" to "b 9" and "b 20" did not match
  writeText("b", again);
  uint32_t linesBefore = store.getBlock(indexOf("b"))->lineCount;
  // The text alone, as another view's reload reads it: this view builds nothing.
  EXPECT_EQ(view->reloadText(store.getBlock(indexOf("b"))), RESULT_DONE);
  // The line numbers that run across all texts are brought up to date by a separate call after the
  // single reload.
  ASSERT_EQ(store.renumberLines(), 0);
  EXPECT_EQ(store.getBlock(indexOf("b"))->lineCount, linesBefore);
  ASSERT_EQ(view->getFilterMode(), 1);
  ASSERT_EQ(find(*view, "12"), RESULT_DONE);
  // This view has no earlier build to start from, so its count is the measure for the view that
  // narrowed its results.
  View fresh{testSurroundings()};
  fresh.load.store = &store;
  ASSERT_EQ(fresh.enterFilterMode(FILTER_MODE_FILTERED, true), RESULT_DONE);
  ASSERT_EQ(find(fresh, "12"), RESULT_DONE);
  // 22 is only a lower bound; the exact check is the comparison of the two views that follows.
  EXPECT_GE(fresh.search.state.hitCount, 22);   // line 12 of a and c, every line of b
  EXPECT_EQ(view->search.state.hitCount, fresh.search.state.hitCount);
  fresh.leaveFilterMode(true);
  view->leaveFilterMode(true);
}

// The threaded pass cuts the selection into chunks once and keeps the cut
// while nothing changes: a text read again, longer now, is searched whole.
TEST_F(ReloadScan, AThreadedPassAfterATextWasReadAgainSearchesItAsItIsNow) {
  OnSearchThreads threading;
  // Runs one unfiltered pass and returns its hits. The mask is compiled anew each time, even when
  // it is the same word.
  auto pass = [&](const char* mask) {
    copyString(view->search.state.findExpr.maskText, mask, SEARCH_MASK_SIZE);
    view->compileSearch(false);
    view->runSearchPass(true);
    return view->search.state.hitCount;
  };
  EXPECT_EQ(pass("fresh"), 0);
  EXPECT_EQ(pass("fresh"), 0);   // the same cut again
  std::string longer;
  // The text grows from 20 lines to 30. A pass that still used the old cut would miss the lines
  // past its end and count fewer than 30.
  for (int i = 1; i <= 30; i++) longer += "fresh line of a new kind " + std::to_string(i) + "\n";
  writeText(stemOf(3), longer);
  EXPECT_EQ(view->reloadText(store.getBlock(3)), RESULT_DONE);
  ASSERT_EQ(store.renumberLines(), 0);
  EXPECT_EQ(pass("fresh"), 30);
}

TEST_F(ReloadScan, ATextWithUnsavedEditsIsNotReloaded) {
  std::string before = bodyOf(1);
  // The marker is no real EditBuffer. It only makes the pointer non-null, which marks the text as
  // being edited, so nothing that runs meanwhile may read through it.
  int marker = 0;
  TextBlock* a = store.getBlock(1);
  a->editBuffer = reinterpret_cast<EditBuffer*>(&marker);
  // The file really differs from the loaded text, so a result of 0 comes from the edit and not
  // from an unchanged file.
  writeText(stemOf(1), numberedLines("changed", 30));
  clearMessageLog();
  EXPECT_EQ(view->reloadScan(0, nullptr, nullptr, 0, false), 0);
  EXPECT_TRUE(logHas(std::string("[note] in edit, no reload: ") + a->name)) << newestLogLine();
  EXPECT_EQ(bodyOf(1), before);
  // Must be cleared before the marker goes out of scope and before the fixture takes the block
  // down.
  a->editBuffer = nullptr;
}

TEST_F(ReloadScan, TopLinesStayOnTheirTextWhenAnEarlierTextChangesLength) {
  TextBlock* c = store.getBlock(3);
  // The top line is a number across all texts. When the first text grows from 20 lines to 47, the
  // third one moves down by 27, and the top line has to rise by 27 to show the same text.
  view->search.state.topLine = c->firstLine + 10;
  // A copy, to be compared after the reload has changed the store.
  std::string shown = store.getLine(view->search.state.topLine);
  writeText(stemOf(1), numberedLines("longer", 47));
  EXPECT_EQ(view->reloadScan(0, nullptr, nullptr, 0, false), 1);
  EXPECT_EQ(view->search.state.topLine, store.getBlock(3)->firstLine + 10);
  EXPECT_EQ(store.getLine(view->search.state.topLine), shown);
  // The place remembered for the view must be back at zero once the scan is over.
  EXPECT_EQ(view->load.rememberedTopBlock, 0);
  EXPECT_EQ(view->load.rememberedTopOffset, 0);
}

TEST_F(ReloadScan, AutomaticScansSkipLargeTextsThatAManualScanReloads) {
  EXPECT_EQ(vlConfig.setFlag(OPT_RELOAD_DELAY_ON_SIZE, 1), 0);
  EXPECT_EQ(vlConfig.setString(OPT_RELOAD_DELAY_SIZE_MB, "1"), 0);
  // Filled with 55-byte lines until 2,100,000 bytes are reached, that is 38,182 lines. This is
  // over the 1 MB limit, counts as 2 MB in the message, and explains the line count above 30,000
  // after the manual scan.
  std::string big;
  while (big.size() < 2100000) big += "a line of the large text that grows past two megabytes\n";
  writeText(stemOf(1), big);
  clearMessageLog();
  EXPECT_EQ(view->reloadScan(RELOAD_AUTOMATIC, nullptr, nullptr, 0, false), 0);
  EXPECT_TRUE(logHas(std::string("[blue] skip by reloaddelayonsize: ") + store.getBlock(1)->name, 20));
  EXPECT_TRUE(logHas("[note] 1 files (2 mb) skipped by reloaddelayonsize."));
  EXPECT_EQ(view->load.reloadSkippedFiles, 1);
  EXPECT_EQ(view->load.reloadSkippedMb, 2);
  // The skipped text still differs from its file, so the scan without the automatic flag finds it
  // and reads it; the size delay does not hold this one back.
  EXPECT_EQ(view->reloadScan(0, nullptr, nullptr, 0, false), 1);
  EXPECT_GT(store.getBlock(1)->lineCount, 30000u);
}

TEST_F(ReloadScan, AnAutoReloadMaskThatMatchesNothingSaysSo) {
  EXPECT_EQ(vlConfig.setFlag(OPT_LIMIT_AUTO_RELOAD, 1), 0);
  EXPECT_EQ(vlConfig.setString(OPT_AUTO_RELOAD_MASK, "nowhere\\"), 0);
  clearMessageLog();
  EXPECT_EQ(view->reloadScan(RELOAD_AUTOMATIC, nullptr, nullptr, 0, false), 0);
  EXPECT_TRUE(logHas("[error] no filenames match the auto reload limit mask.")) << newestLogLine();
  // The limit lives in the global configuration and would otherwise hold back automatic scans in
  // later tests.
  EXPECT_EQ(vlConfig.setFlag(OPT_LIMIT_AUTO_RELOAD, 0), 0);
}

TEST_F(ReloadScan, AnUnknownNameIsAnError) {
  clearMessageLog();
  // A name that matches no loaded text reloads nothing; the error is told through the log, not
  // through the result.
  EXPECT_EQ(view->reloadScan(0, "no such file.txt", nullptr, 0, false), 0);
  EXPECT_TRUE(logHas("unknown filename, cannot reload:"));
  EXPECT_TRUE(logHas("[error] no such file.txt"));
}

TEST_F(ReloadScan, WrappingTwiceAtTheSameColumnUnwraps) {
  TextBlock* b = store.getBlock(2);
  std::string name = b->name;
  // Takes all used bytes by length, so the comparison after unwrapping covers every byte and does
  // not stop at a terminator.
  std::string before(b->text, (size_t)b->used);
  writeText(stemOf(2), "");   // a change on disk must not matter to a wrap
  EXPECT_EQ(view->reloadScan(RELOAD_NO_TIME_LIMIT, name.c_str(), nullptr, 3, false), 1);
  EXPECT_EQ(b->wrapColumn, 3);
  // The eleven lines numbered 10 to 20 are four characters wide and break at their blank when the
  // column is 3: 2 head lines, 20 lines and 11 more make 33.
  EXPECT_GT(b->lineCount, 30u);
  // A wrapped text has line ends that its file has not, and is refused for editing.
  EXPECT_NE(b->getEditRefusal(5), nullptr);
  EXPECT_EQ(view->reloadScan(RELOAD_NO_TIME_LIMIT, name.c_str(), nullptr, 3, false), 1);
  EXPECT_EQ(b->wrapColumn, 0);
  EXPECT_EQ(std::string(b->text, (size_t)b->used), before);
  // The copy kept for unwrapping is gone once the text is restored.
  EXPECT_EQ(b->shadow, nullptr);
}

TEST_F(ReloadScan, TheTextUnderTheMouseWrapsToTheWidthOfTheView) {
  TextBlock* b = store.getBlock(2);
  copyString(view->hover.currentFile, b->name, CURRENT_FILE_SIZE);
  view->charWidth = 0;   // not measured yet: 80 columns
  EXPECT_EQ(view->wrapCurrentFile(false), 0);
  EXPECT_EQ(b->wrapColumn, WRAP_DEFAULT_COLUMN);
  // The width is set back to unmeasured so that the same column comes out again; only an equal
  // column makes the second call unwrap.
  view->charWidth = 0;
  EXPECT_EQ(view->wrapCurrentFile(false), 0);   // the same again unwraps
  EXPECT_EQ(b->wrapColumn, 0);
  // With no text under the mouse there is nothing to wrap.
  view->hover.currentFile[0] = '\0';
  EXPECT_EQ(view->wrapCurrentFile(false), RESULT_NOTHING_DONE);
}

TEST_F(ReloadScan, AReloadOfAWrappedTextWrapsItAgain) {
  TextBlock* b = store.getBlock(2);
  std::string name = b->name;
  ASSERT_EQ(view->reloadScan(RELOAD_NO_TIME_LIMIT, name.c_str(), nullptr, 4, false), 1);
  writeText(stemOf(2), "one two three four five six\n");
  // A wrap column of 0 asks for no wrap of its own: the text keeps column 4 and is wrapped anew
  // after reading, where asking for 4 again would have unwrapped it.
  EXPECT_EQ(view->reloadScan(0, nullptr, nullptr, 0, false), 1);
  EXPECT_EQ(b->wrapColumn, 4);
  std::string lines;
  for (uint32_t i = 2; i < b->lineCount; i++) lines += std::string(b->getLine(i)) + "|";
  // "three" is wider than 4 but stays whole, because lines break only at blanks.
  EXPECT_EQ(lines, "one|two|three|four|five|six | |");
}

// ---- the wrap of one block ------------------------------------------------------------

struct WrapCase {
  const char* what;
  std::vector<std::string> lines;   // added in line mode
  int32_t column;
  bool stream;
  // A line added in line mode ends in a blank. A break uses up the blank it replaces, so "abc def
  // ghi" gives "abc" and "def", while "ghi " keeps the one at the end.
  std::vector<std::string> wrapped;
};

TEST(TextWrap, BlanksBecomeLineEndsAndUnwrappingRestoresEveryByte) {
  WrapCase cases[] = {
      {"three words at 5", {"abc def ghi"}, 5, false, {"abc", "def", "ghi "}},
      {"a long word stays whole", {"abcdefghijkl"}, 5, false, {"abcdefghijkl "}},
      {"short lines stay", {"ab", "cd"}, 5, false, {"ab ", "cd "}},
      {"stream joins a paragraph", {"aa bb", "cc", "", "dd"}, 20, true, {"aa bb  cc ", " ", "dd "}},
      {"tabs count to the next stop", {"a\tb c"}, 5, false, {"a\tb", "c "}},
  };
  for (const WrapCase& c : cases) {
    TextStore store;
    TextBlock b(&store);
    ASSERT_EQ(b.openForAdding(), 0);
    for (const std::string& l : c.lines) EXPECT_EQ(b.addText(l.c_str(), true), 0);
    // The text must be closed before it is wrapped: while it is being added to, it counts as
    // loading and the wrap is refused.
    ASSERT_EQ(b.close(), 0);
    EXPECT_EQ(b.setFileName("x.txt"), 0);
    std::string before(b.text, (size_t)b.used);
    b.wrapColumn = c.column;
    b.streamWrap = c.stream;
    // The wrap takes column and stream mode from the block, so both are set before; the argument
    // is the tab width. With 4, the tab in "a\tb c" reaches column 4 and b makes 5, which just
    // fits, so c goes to the next line.
    ASSERT_EQ(b.applyWrap(4), 0) << c.what;
    std::vector<std::string> got;
    for (uint32_t i = 0; i < b.lineCount; i++) got.push_back(b.getLine(i));
    EXPECT_EQ(got, c.wrapped) << c.what;
    // Blanks and line ends replace each other one for one, so the size never changes. Joining "aa
    // bb " and "cc " thus leaves two blanks between them, the line's own and the one in place of
    // its end.
    EXPECT_EQ(b.used, (num)before.size()) << c.what;
    b.wrapColumn = 0;
    ASSERT_EQ(b.applyWrap(4), 0) << c.what;
    EXPECT_EQ(std::string(b.text, (size_t)b.used), before) << c.what;
    EXPECT_EQ(b.shadow, nullptr);
  }
}

TEST(TextWrap, RecordHeaderLinesAreNeverJoinedOrWrapped) {
  TextStore store;
  store.setRecordPrefix(":file:", false);
  TextBlock b(&store);
  EXPECT_EQ(b.openForAdding(), 0);
  for (const char* l : {":file: a long header line", "the name line of the record", "x y", "z"}) EXPECT_EQ(b.addText(l, true), 0);
  EXPECT_EQ(b.close(), 0);
  EXPECT_EQ(b.setFileName("x.txt"), 0);
  // Both header lines are far wider than 10 and still stay whole, while the short lines "x y" and
  // "z" are joined, so the limit and the joining apply only to the text after the name line.
  b.wrapColumn = 10;
  b.streamWrap = true;
  ASSERT_EQ(b.applyWrap(4), 0);
  std::vector<std::string> got;
  for (uint32_t i = 0; i < b.lineCount; i++) got.push_back(b.getLine(i));
  EXPECT_EQ(got, (std::vector<std::string>{":file: a long header line ", "the name line of the record ", "x y  z "}));
}

TEST(TextWrap, UnwrappingWithoutAShadowIsAnInternalError) {
  TextStore store;
  TextBlock b(&store);
  EXPECT_EQ(b.openForAdding(), 0);
  EXPECT_EQ(b.addText("abc", true), 0);
  EXPECT_EQ(b.close(), 0);
  // Column 0 asks for unwrapping, but this block was never wrapped and has no copy to restore
  // from.
  b.wrapColumn = 0;
  clearMessageLog();
  EXPECT_EQ(b.applyWrap(4), RESULT_REPORTED);
  EXPECT_TRUE(logHas("int. #211231952"));
}

// Several reasons hold at the start and each step takes one away, so that the next in the order
// shows.
TEST(TextRefusals, EditAndWrapRefusalsNameTheFirstReason) {
  TextStore store;
  TextBlock b(&store);
  EXPECT_STREQ(b.getEditRefusal(20), "text with undefined filename");
  EXPECT_EQ(b.setFileName("// intro"), 0);
  EXPECT_STREQ(b.getEditRefusal(20), "text with missing data");
  EXPECT_EQ(b.openForAdding(), 0);
  EXPECT_EQ(b.addText("x", true), 0);
  EXPECT_STREQ(b.getEditRefusal(20), "text in loading state");
  EXPECT_STREQ(b.getWrapRefusal(), "text in loading state");
  EXPECT_FALSE(b.canBeWrapped());
  EXPECT_EQ(b.close(), 0);
  // The argument decides for internal texts: 9 is refused and 10 is let through. The clipboard and
  // shadow reasons below hold even at 20.
  EXPECT_STREQ(b.getEditRefusal(9), "velm internal text");
  EXPECT_EQ(b.getEditRefusal(10), nullptr);
  EXPECT_TRUE(b.canBeWrapped());
  b.clipText = true;
  EXPECT_STREQ(b.getEditRefusal(20), "clipboard text");
  b.clipText = false;
  EXPECT_EQ(b.makeShadowCopy(), 0);
  EXPECT_STREQ(b.getEditRefusal(20), "text with shadow data");
  // Dropped first, so that the help mark alone is left to refuse the wrap.
  b.dropShadowCopy();
  b.helpText = true;
  EXPECT_FALSE(b.canBeWrapped());
}

// ---- waiting, timers and activation -----------------------------------------------------

struct ViewTable : ::testing::Test {
  TestPort testPort;
  std::unique_ptr<View> view{new View(testSurroundings())};
  View* savedView = nullptr;
  int32_t savedCount = 0;
  void SetUp() override {
    savedCount = viewCount;
    savedView = views[0];
    views[0] = view.get();
    viewCount = 1;
    port.sleep = [](int32_t) {};
  }
  void TearDown() override {
    // The timers belong to the view's load target and have to be stopped while the view still
    // exists; the range covers the ids the tests arm.
    for (int32_t id = 1; id <= 20; id++) killViewWindowTimer(&view.get()->load, id);
    views[0] = savedView;
    viewCount = savedCount;
  }
};

// These three are global because the message pump is a lambda without captures.
int pumps = 0;
ViewInUseGuard* otherViewInHandler = nullptr;   // another view inside its handler
int pumpsUntilItLeaves = 0;

TEST_F(ViewTable, WaitingForBusyViewsPumpsMessagesAndGivesUpAfterThirtyTries) {
  View other{testSurroundings()};
  ViewInUseGuard self(&view.get()->load);
  // Held on the heap so that the pump can end it in the middle of the wait, as if the other view
  // had left its handler.
  ViewInUseGuard* guard = new ViewInUseGuard(&other.load);
  pumps = 0;
  port.pumpMessages = [] { pumps++; };
  clearMessageLog();
  EXPECT_EQ(view->waitWhileBusy("reload"), 1);
  EXPECT_EQ(pumps, BUSY_WAIT_ROUNDS);
  EXPECT_TRUE(logHas("busy timeout reached (2)"));
  EXPECT_TRUE(logHas("... reload cancelled."));
  EXPECT_STREQ(view->status.statusText, "busy timeout error");

  // The other view leaves its handler while the wait pumps its messages.
  pumps = 0;
  // Counts down 2, 1, 0 over three pumps. The guard is deleted at exactly 0, and as the count only
  // falls further it cannot be deleted twice.
  pumpsUntilItLeaves = 3;
  otherViewInHandler = guard;
  port.pumpMessages = [] {
    pumps++;
    if (--pumpsUntilItLeaves == 0) {
      delete otherViewInHandler;
      otherViewInHandler = nullptr;
    }
  };
  EXPECT_EQ(view->waitWhileBusy("reload"), 0);
  EXPECT_EQ(pumps, 3);
  // The waiting view's own guard is still held: the wait ends when no other view is busy, not when
  // none is.
  EXPECT_EQ(countViewsInUse(), 1);
}

TEST_F(ViewTable, KillingTheViewTimersSparesTheFileMonitorDuringABusyOperation) {
  for (int32_t mode : {0, 2}) {
    for (int32_t id : {VIEW_TIMER_SEARCH, VIEW_TIMER_AUTO_RELOAD, VIEW_TIMER_CLIPBOARD, VIEW_TIMER_FILE_MONITOR})
      setViewWindowTimer(&view.get()->load, id, 100);
    // Set only around the call, so that neither the checks nor later tests run in a busy state.
    busyMode = mode;
    killAllViewTimers();
    busyMode = 0;
    EXPECT_EQ(getArmedViewTimer(&view.get()->load, VIEW_TIMER_SEARCH), -1);
    EXPECT_EQ(getArmedViewTimer(&view.get()->load, VIEW_TIMER_CLIPBOARD), -1);
    // An armed timer answers with its interval, here 100, and one that is not armed with -1. Only
    // mode 2 spares the monitor.
    EXPECT_EQ(getArmedViewTimer(&view.get()->load, VIEW_TIMER_FILE_MONITOR), mode ? 100 : -1) << mode;
  }
}

// The one key reported as held down; 0 stands for none.
int32_t heldKey = 0;

TEST_F(ViewTable, ActivationArmsTheAutoReloadUnlessAKeyHoldsItBack) {
  bool savedAutoReload = vlConfig.isAutoReload();
  uint8_t savedStartup = startupDone;
  startupDone = 1;
  vlConfig.setAutoReload(true);
  port.isKeyHeld = [](int32_t key) { return key == heldKey; };
  struct Case {
    int32_t key;
    const char* message;
  } cases[] = {{KEY_CODE_SHIFT_HELD, "AutoReload skipped by SHIFT key."},
               {KEY_CODE_CONTROL_HELD, "AutoReload skipped by CTRL key."},
               {KEY_CODE_ALT_HELD, "AutoReload skipped by ALT key."},
               {0, nullptr}};
  for (const Case& c : cases) {
    heldKey = c.key;
    // The activation counts only as a change, so each round first makes the program inactive;
    // clearing the log afterwards leaves just the messages of the activation.
    view->onActivateApp(false);
    clearMessageLog();
    view->onActivateApp(true);
    if (c.message) {
      EXPECT_TRUE(logHas(c.message)) << c.message;
      EXPECT_EQ(view->load.autoReloadPostponed, 1);
      EXPECT_EQ(getArmedViewTimer(&view.get()->load, VIEW_TIMER_AUTO_RELOAD), -1);
    } else {
      // The case without a key comes last because it arms the timer, which the rounds before
      // expect not to be armed.
      EXPECT_EQ(getArmedViewTimer(&view.get()->load, VIEW_TIMER_AUTO_RELOAD), ACTIVATE_TIMER_MS);
    }
  }
  // Staying active does nothing more.
  killViewWindowTimer(&view.get()->load, VIEW_TIMER_AUTO_RELOAD);
  // The timer from the last round was stopped just before, so finding one armed now could only
  // come from this call.
  view->onActivateApp(true);
  EXPECT_EQ(getArmedViewTimer(&view.get()->load, VIEW_TIMER_AUTO_RELOAD), -1);
  view->onActivateApp(false);
  vlConfig.setAutoReload(savedAutoReload);
  startupDone = savedStartup;
}

}  // namespace
