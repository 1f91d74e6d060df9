// Search passes over a store of several texts: hit count, first hit, hit map,
// the path selection, the cursor shape, and giving way to waiting input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/codepage.h"
#include "search/searchpass.h"
#include "search/searchtest.h"
#include "settings/busyguard.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "support/testport.h"
#include "text/snapstream.h"
#include "text/textstore.h"

namespace {
typedef std::vector<std::string> PassLines;

typedef SnapStream Stream;

// Loads a stream into the store line by line, as a snapfile is loaded.
void load(TextStore& store, const Stream& stream) { loadSnapStream(store, stream); }

// Global number of the n-th line (from 1) that reads exactly `text`; -1 none.
int32_t lineOf(TextStore& store, const std::string& text, int occurrence = 1) {
  for (int32_t line = 0; line < store.getLineCount(); line++)
    if (std::string(store.getLine(line)) == text && --occurrence == 0) return line;
  return -1;
}

// A view over a given store, not yet searched.
std::unique_ptr<View> viewOver(TextStore& store) {
  auto view = makeSearchView();
  view->load.store = &store;
  view->search.state.hitMapSize = 0;
  return view;
}

void search(View& view, const std::string& find, const std::string& path = "") {
  copyString(view.search.state.findExpr.maskText, find.c_str(), SEARCH_MASK_SIZE);
  copyString(view.search.state.pathMask, path.c_str(), PATH_MASK_SIZE);
  view.runSearchPass(true);
}

// A port of fakes for the life of the object: the clock, the input queue and the timers.
struct FakeSearchPassPort : TestPort {
  FakeSearchPassPort(uint64_t (*clock)(), bool (*input)(), void (*timer)(void*, int32_t, int32_t)) {
    port.getTicks = clock;
    port.isInputPending = input;
    port.setTimer = timer;
  }
};
}  // namespace

class SearchPass : public testing::Test {
 protected:
  void SetUp() override {
    initSearchCharClasses(1252);
    Stream stream;
    stream.file("a.txt", {"alpha one", "needle in a", "beta"})
        .file("src\\b.cpp", {"int needle;", "gamma", "needle again"})
        .file("c.txt", {"delta", "epsilon"});
    load(store, stream);
    view = viewOver(store);
  }
  TextStore store{&codePageSignatures()};
  std::unique_ptr<View> view;
};

TEST_F(SearchPass, CountsHitLinesAndMakesTheFirstCurrent) {
  view->search.state.cursorShape = 1;
  search(*view, "needle");
  EXPECT_EQ(view->search.state.hitCount, 3);
  int32_t first = lineOf(store, "needle in a ");
  ASSERT_GT(first, 0);
  EXPECT_EQ(view->search.state.currentHitLine, first);
  EXPECT_EQ(view->search.hitLineChanged, 1);
  int32_t offset = view->getFocusOffset();
  EXPECT_EQ(view->search.state.topLine, first > offset ? first - offset : 0);
  EXPECT_EQ(view->search.state.searchStat3, store.getLineCount() - 2);   // every text but the header block
  EXPECT_EQ(view->search.state.cursorShape, 0);   // two or more hits
  EXPECT_EQ(view->search.searchPhase, 0);
  EXPECT_EQ(view->search.searchStartTick, 0);
  EXPECT_GE(view->search.state.searchMillis, 0);
}

TEST_F(SearchPass, TheHitMapMarksTheCellOfEveryHit) {
  view->search.state.hitMapSize = store.getLineCount();   // one cell per line
  search(*view, "needle");
  int marked = 0;
  for (int32_t cell = 0; cell < HIT_MAP_CELLS; cell++) marked += view->search.state.hitMap[cell] & 1;
  EXPECT_EQ(marked, 3);
  EXPECT_EQ(view->search.state.hitMap[lineOf(store, "needle again ")], 1);
  EXPECT_EQ(view->search.state.hitMap[lineOf(store, "int needle; ")], 1);

  // The last line of the view maps into the last cell.
  view->search.state.hitMapSize = 7;
  search(*view, "epsilon");
  ASSERT_EQ(lineOf(store, "epsilon "), store.getLineCount() - 2);
  int32_t expected = (int32_t)((int64_t)(store.getLineCount() - 2) * 7 / store.getLineCount());
  EXPECT_EQ(view->search.state.hitMap[expected], 1);
  search(*view, " ");   // every line, the closing " " of the last text too
  EXPECT_EQ(view->search.state.hitMap[6], 1);

  // A map of size 0 marks nothing; a new pass clears what an earlier one marked.
  view->search.state.hitMapSize = 0;
  search(*view, "needle");
  for (int32_t cell = 0; cell < HIT_MAP_CELLS; cell++) ASSERT_EQ(view->search.state.hitMap[cell], 0) << cell;
}

TEST_F(SearchPass, OnlyTextsThePathMaskSelectsAreSearched) {
  search(*view, "needle", ".cpp");
  EXPECT_EQ(view->search.state.hitCount, 2);
  EXPECT_EQ(view->search.state.currentHitLine, lineOf(store, "int needle; "));
  EXPECT_EQ(view->search.state.selectedFiles, 1);
  EXPECT_EQ(view->search.state.searchStat3, 6);   // the lines of b.cpp only

  search(*view, "needle", "c.txt");
  EXPECT_EQ(view->search.state.hitCount, 0);
}

TEST_F(SearchPass, WithoutHitsTheViewGoesToTheFirstSelectedFile) {
  view->search.state.cursorShape = 0;
  view->search.state.hitMap[3] = 1;
  view->search.state.topLine = 2;
  search(*view, "", "c.txt");
  EXPECT_EQ(view->search.state.hitCount, 0);
  EXPECT_EQ(view->search.state.searchStat3, 0);   // an empty find mask looks at no line
  EXPECT_EQ(view->search.state.hitMap[3], 0);
  int32_t firstOfC = lineOf(store, ":file: ", 3);
  EXPECT_EQ(view->search.state.firstSelectedLine, firstOfC);
  int32_t offset = view->getFocusOffset();
  EXPECT_EQ(view->search.state.topLine, firstOfC > offset ? firstOfC - offset : 0);
  EXPECT_EQ(view->search.state.cursorShape, 1);
}

TEST_F(SearchPass, ExactlyOneHitShowsThePlainCursor) {
  view->search.state.cursorShape = 0;
  search(*view, "gamma");
  EXPECT_EQ(view->search.state.hitCount, 1);
  EXPECT_EQ(view->search.state.cursorShape, 1);
  int32_t hit = lineOf(store, "gamma ");
  EXPECT_EQ(view->search.state.currentHitLine, hit);
  int32_t offset = view->getFocusOffset();
  EXPECT_EQ(view->search.state.topLine, hit > offset ? hit - offset : 0);
}

TEST_F(SearchPass, ThePositionHighlightFollowsTheFirstHit) {
  view->search.positionHighlight = 1;
  search(*view, "beta");
  EXPECT_EQ(view->search.focusLine, lineOf(store, "beta "));
  // Lines outside the view change nothing but the flag.
  view->search.hitLineChanged = 0;
  view->setCurrentHitLine(store.getLineCount());
  EXPECT_EQ(view->search.state.currentHitLine, lineOf(store, "beta "));
  EXPECT_EQ(view->search.hitLineChanged, 1);
}

TEST_F(SearchPass, TheVisibleRangeEndsAtTheLastLine) {
  int32_t first = -1, last = -1;
  view->search.state.topLine = 2;
  view->getVisibleLineRange(&first, &last);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, store.getLineCount() - 1);   // 590 rows reach past the end
  view->rows = 3;
  view->getVisibleLineRange(&first, &last);
  EXPECT_EQ(last, 5);
}

// ---- stores with signatures, whole-loaded texts and the mends ----------------

TEST(SearchPassMends, ATabMatchesABlankInAWholeLoadedText) {
  initSearchCharClasses(1252);
  TempDir dir;
  std::string path = dir.write("tabs.txt", "col1\tcol2\nplain\n");
  TextStore store{&codePageSignatures()};
  Stream stream;
  stream.file("lines.txt", {"one\ttwo"});
  for (const std::string& line : stream.lines) ASSERT_EQ(store.addLine(line.c_str(), true), 0);
  int32_t lines = 0;
  num bytes = 0;
  ASSERT_EQ(store.loadWholeFileAsBlock(path.c_str(), &lines, &bytes), 0);
  ASSERT_EQ(store.finishLoad(), 0);
  // The whole-loaded line carries no blank at all; its signature has the TAB's class.
  uint32_t flags = 0;
  int32_t line = lineOf(store, "col1\tcol2");
  ASSERT_GT(line, 0);
  store.getLineAndFlags(line, &flags);
  ASSERT_GE(flags, 256u);

  auto view = viewOver(store);
  search(*view, "col1 col2");
  EXPECT_EQ(view->search.state.hitCount, 1);
  EXPECT_EQ(view->search.state.currentHitLine, line);
  search(*view, "one two");
  EXPECT_EQ(view->search.state.hitCount, 1);
}

TEST(SearchPassMends, LineEndIsTheRealEndInEveryKindOfText) {
  initSearchCharClasses(1252);
  TempDir dir;
  std::string path = dir.write("whole.txt", "ends with abc\nabc in front\nabcd\nreal blank abc \n");
  TextStore store{&codePageSignatures()};
  Stream stream;
  stream.file("lines.txt", {"also ends abc", "abcd", "abc "});
  for (const std::string& line : stream.lines) ASSERT_EQ(store.addLine(line.c_str(), true), 0);
  int32_t lines = 0;
  num bytes = 0;
  ASSERT_EQ(store.loadWholeFileAsBlock(path.c_str(), &lines, &bytes), 0);
  ASSERT_EQ(store.finishLoad(), 0);

  auto view = viewOver(store);
  search(*view, "LEND abc");
  // "also ends abc" and "ends with abc"; never "abcd", and neither line
  // whose real last character is a blank: line loading adds its blank to
  // "abc " too, the whole-loaded line has none.
  EXPECT_EQ(view->search.state.hitCount, 2);
  EXPECT_EQ(view->search.state.currentHitLine, lineOf(store, "also ends abc "));
  search(*view, "LEND abc", "whole");
  EXPECT_EQ(view->search.state.hitCount, 1);
  EXPECT_EQ(view->search.state.currentHitLine, lineOf(store, "ends with abc"));
}

TEST(SearchPassMends, ALineEndingInABlankIsNoHitOfWhatStandsBeforeIt) {
  initSearchCharClasses(1252);
  TempDir dir;
  std::string path = dir.write("whole.txt", "w1 x; \nw2 x;\n");
  TextStore store{&codePageSignatures()};
  Stream stream;
  stream.file("lines.txt", {"l1 x; ", "l2 x;"});
  for (const std::string& line : stream.lines) ASSERT_EQ(store.addLine(line.c_str(), true), 0);
  // The sink's run of whole lines, as a fast load gives them.
  for (const char* line : {":file:", "fast.txt"}) ASSERT_EQ(store.addLine(line, true), 0);
  const char run[] = "f1 x; \nf2 x;\n";
  bool taken = false;
  ASSERT_EQ(store.addPlainLines(run, (num)strlen(run), 2, 0, &taken), 0);
  ASSERT_TRUE(taken);
  int32_t lines = 0;
  num bytes = 0;
  ASSERT_EQ(store.loadWholeFileAsBlock(path.c_str(), &lines, &bytes), 0);
  ASSERT_EQ(store.finishLoad(), 0);

  auto view = viewOver(store);
  for (bool fast : {true, false}) {
    searchFastPath = fast;
    search(*view, "LEND x;");
    EXPECT_EQ(view->search.state.hitCount, 3) << fast;   // l2, f2 and w2; never a line ending in "x; "
    search(*view, "LEND x; ");
    EXPECT_EQ(view->search.state.hitCount, 3) << fast;   // l1, f1 and w1
  }
  searchFastPath = true;
}

TEST(SearchPassMends, WholeWordsHoldWithSequenceSearchOff) {
  initSearchCharClasses(1252);
  TextStore store{&codePageSignatures()};
  Stream stream;
  stream.file("a.txt", {"foobar", "foo bar", "xfoo"});
  load(store, stream);
  for (uint8_t sequence : {0, 1}) {
    auto view = viewOver(store);
    view->search.searchSequence = sequence;
    search(*view, "WORD foo");
    EXPECT_EQ(view->search.state.hitCount, 1) << "sequence " << (int)sequence;
    EXPECT_EQ(view->search.state.currentHitLine, lineOf(store, "foo bar ")) << "sequence " << (int)sequence;
  }
}

TEST(SearchPassPrefilter, SignaturesNeverHideAHit) {
  // Every line, every mask: the pass with the prefilter finds what it finds without.
  initSearchCharClasses(1252);
  TextStore store{&codePageSignatures()};
  Stream stream;
  stream.file("mixed.txt", {"Caf\xC9 au lait", "tab\there", "a,b and c", "x\ty\tz", "\x93quoted\x94", "plain"});
  load(store, stream);
  const char* masks[] = {"caf\xE9", "tab here", "a.b", "x y z", "\"quoted\"", "au AND lait", "plain NOT x",
                         "LEND here", "WORD plain", "x TAB y"};
  auto view = viewOver(store);
  view->search.punctSensitive = 0;
  for (const char* mask : masks) {
    searchPrefilter = true;
    search(*view, mask);
    int32_t withPrefilter = view->search.state.hitCount;
    searchPrefilter = false;
    search(*view, mask);
    searchPrefilter = true;
    EXPECT_EQ(withPrefilter, view->search.state.hitCount) << mask;
    EXPECT_GT(withPrefilter, 0) << mask;
  }
}

// ---- giving way to input ----------------------------------------------------------

namespace {
uint64_t inputPassNow = 0;
int inputPassChecks = 0;
int inputPassTimerArms = 0;
int32_t linesSeenAtInput = -1;
View* passView = nullptr;
bool inputWaits = true;

uint64_t inputPassClock() { return inputPassNow += 10; }
bool countingInput() {
  inputPassChecks++;
  linesSeenAtInput = passView ? passView->search.state.searchStat3 : -1;
  return inputWaits;
}
void inputPassTimer(void*, int32_t id, int32_t) {
  if (id == 1) inputPassTimerArms++;   // the search timer
}

void resetInputPassFakes(View* view, bool waits) {
  inputPassNow = 0;
  inputPassChecks = inputPassTimerArms = 0;
  linesSeenAtInput = -1;
  passView = view;
  inputWaits = waits;
}
}  // namespace

class SearchPassInput : public testing::Test {
 protected:
  void SetUp() override {
    initSearchCharClasses(1252);
    PassLines text;
    for (int i = 0; i < 100000; i++) text.push_back("line " + std::to_string(i) + " hit");
    Stream stream;
    stream.file("big.txt", text);
    load(store, stream);
    view = viewOver(store);
    copyString(view->search.state.findExpr.maskText, "hit", SEARCH_MASK_SIZE);
    view->search.state.hitMapSize = 100;
    // One thread reads the clock every 1,024 lines, whatever the machine.
    savedThreading = searchThreading;
    searchThreading.threads = 1;
  }
  void TearDown() override { searchThreading = savedThreading; }
  SearchThreading savedThreading;
  TextStore store{&codePageSignatures()};
  std::unique_ptr<View> view;
};

TEST_F(SearchPassInput, WaitingInputStopsThePassAfter50Ms) {
  FakeSearchPassPort fakes(inputPassClock, countingInput, inputPassTimer);
  resetInputPassFakes(view.get(), true);
  view->runSearchPass(false);
  // The clock steps 10 ms per reading and is read every 1,024 lines: the
  // 50 ms are over at the fourth reading, when 4 x 1,024 - 1 lines are done.
  EXPECT_EQ(inputPassChecks, 1);
  EXPECT_EQ(linesSeenAtInput, 4095);
  EXPECT_EQ(inputPassTimerArms, 1);
  EXPECT_EQ(view->search.searchPhase, 1);   // scheduled again
  EXPECT_EQ(view->search.searchTimerArmed, 1);
  EXPECT_EQ(view->getLastMoveKind(), 1);
  // The map stays as far as the pass came.
  EXPECT_EQ(view->search.state.hitMap[0], 1);
  EXPECT_EQ(view->search.state.hitMap[99], 0);
}

TEST_F(SearchPassInput, WithoutInputThePassEndsAndMovesItsDeadline) {
  FakeSearchPassPort fakes(inputPassClock, countingInput, inputPassTimer);
  resetInputPassFakes(view.get(), false);
  view->runSearchPass(false);
  EXPECT_EQ(view->search.state.hitCount, 100000);
  EXPECT_EQ(inputPassTimerArms, 0);
  EXPECT_EQ(view->search.searchPhase, 0);
  // 97 readings of the clock over 100,003 lines; after the first look at the
  // fourth reading, one look per 50 ms of the stepping clock: every fifth.
  EXPECT_EQ(inputPassChecks, 19);
  EXPECT_EQ(view->search.state.hitMap[99], 1);
}

TEST_F(SearchPassInput, LineByLineThePassGivesWayAtTheSameLine) {
  FakeSearchPassPort fakes(inputPassClock, countingInput, inputPassTimer);
  resetInputPassFakes(view.get(), true);
  searchFastPath = false;
  view->runSearchPass(false);
  searchFastPath = true;
  EXPECT_EQ(inputPassChecks, 1);
  EXPECT_EQ(linesSeenAtInput, 4095);
  EXPECT_EQ(view->search.searchPhase, 1);
}

TEST_F(SearchPassInput, NoAbortRunsToTheEnd) {
  FakeSearchPassPort fakes(inputPassClock, countingInput, inputPassTimer);
  resetInputPassFakes(view.get(), true);
  view->runSearchPass(true);
  EXPECT_EQ(inputPassChecks, 0);
  EXPECT_EQ(view->search.state.hitCount, 100000);
  EXPECT_EQ(view->search.searchPhase, 0);
}

TEST_F(SearchPassInput, NoSearchIsScheduledWhileLoading) {
  FakeSearchPassPort fakes(inputPassClock, countingInput, inputPassTimer);
  resetInputPassFakes(view.get(), true);
  {
    BusyGuard busy(1, &view.get()->load);
    view->scheduleSearch(true);
  }
  EXPECT_EQ(inputPassTimerArms, 0);
  EXPECT_EQ(view->search.searchPhase, 0);
  view->scheduleSearch(false);
  EXPECT_EQ(inputPassTimerArms, 1);
  EXPECT_EQ(view->search.searchPhase, 1);
}
