// The filtered result view and the list of files: rows, lead-in rows and
// titles, the marks a relayout reuses, leaving and entering again, and the
// toggles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/result.h"
#include "search/codepage.h"
#include "search/fastsearch.h"
#include "search/searchpass.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "text/filtermode.h"
#include "view/filtermemory.h"
#include "view/typingtest.h"

using namespace typingtest;

namespace {
const char* const FILTERED_TITLE = "Filtered Result View. Click Any Line To Enter Text.";
const char* const FILE_LIST_TITLE = "List Of Files. Click Any Line To Enter Text.";

class FilterView : public testing::Test {
 protected:
  void SetUp() override {
    load(store, Stream()
                    .file("a.txt", {"needle 1", "x", "needle 2", "needle 3"})
                    .file("b.txt", {"y", "needle 4", "needle 5"})
                    .file("c.txt", {"nothing here"}));
    view = viewOver(store);
    view->setSubfileFlags(true, false);
  }
  std::string row(int32_t i) { return trimmed(view->getLineText(i, 0)); }
  RecordingCalls calls;
  TextStore store{&codePageSignatures()};
  std::unique_ptr<View> view;
};
}  // namespace

TEST_F(FilterView, RowsLeadInAndTitlesOfTheFilteredView) {
  setFind(*view, "needle");
  view->toggleFilterMode(FILTER_MODE_FILTERED, false, 1);
  ASSERT_EQ(view->getFilterMode(), 1);
  // 40 rows, 5 shown lines in 2 files: (40 - 4 - 6 - 5) / 2 - 1.
  EXPECT_EQ(view->filter.leadInRows, 11);
  EXPECT_EQ(view->search.state.hitCount, 5);
  EXPECT_EQ(view->filter.singleHitLine, lineOf(store, "needle 1"));
  EXPECT_EQ(row(0), FILTERED_TITLE);
  EXPECT_EQ(row(1), "");
  for (int32_t i = 2; i < 13; i++) EXPECT_EQ(row(i), "") << i;
  const char* expected[] = {":file:", "a.txt", "needle 1", "needle 2", "needle 3", "",
                            ":file:", "b.txt", "needle 4", "needle 5"};
  for (int32_t i = 0; i < 10; i++) EXPECT_EQ(row(13 + i), expected[i]) << i;
  EXPECT_EQ(view->filter.filteredCount, 23);
  EXPECT_EQ(view->search.state.topLine, 0);
  EXPECT_STREQ(view->status.statusText, "filtered view.");
  EXPECT_EQ(view->getFilterMode(true), 1);
}

TEST_F(FilterView, TheLeadInStaysWithinItsLimits) {
  setFind(*view, "needle");
  view->clientH = 100000;   // 10,000 rows
  view->toggleFilterMode(FILTER_MODE_FILTERED, true, 1);
  EXPECT_EQ(view->filter.leadInRows, 600);
  view->clientH = 50;   // fewer rows than the list
  ASSERT_EQ(view->ufview(true, true, 2), RESULT_DONE);
  EXPECT_EQ(view->filter.leadInRows, 0);
  EXPECT_EQ(view->search.state.hitCount, 5);   // counted again from the marks
  EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, 1), 0);
  view->clientH = 400;
  ASSERT_EQ(view->ufview(true, true, 3), RESULT_DONE);
  EXPECT_EQ(view->filter.leadInRows, 10);
  EXPECT_EQ(row(2), "");
}

TEST_F(FilterView, RowKindsLeaveTheLineMarksOfTheSameIndex) {
  // No lead-in: the rows of the list share their indexes with the marked lines.
  view->clientH = 0;
  int32_t first = lineOf(store, "needle 1");
  *store.getLineFlagsForUpdate(first) |= 0x05;
  setFind(*view, "needle");
  view->toggleFilterMode(FILTER_MODE_FILTERED, true, 1);
  int32_t rowOfFirst = 4;   // title row, empty row, prefix line, name line
  ASSERT_EQ(row(rowOfFirst), "needle 1");
  EXPECT_EQ(*view->getLineFlags(rowOfFirst, 0), 0x05);
  int32_t before = view->filter.filteredCount;
  ASSERT_EQ(view->ufview(true, true, 2), RESULT_DONE);
  EXPECT_EQ(view->search.state.hitCount, 5);
  EXPECT_EQ(view->filter.filteredCount, before);
  EXPECT_EQ(row(rowOfFirst), "needle 1");
}

TEST_F(FilterView, WithoutTitlesOnlyTheLinesAreListed) {
  view->filter.showFileTitles = 0;
  setFind(*view, "needle");
  view->toggleFilterMode(FILTER_MODE_FILTERED, true, 1);
  // (40 - 4 - 0 - 5) / 2 - 1
  EXPECT_EQ(view->filter.leadInRows, 14);
  EXPECT_EQ(row(16), "needle 1");
  EXPECT_EQ(row(20), "needle 5");
  EXPECT_EQ(view->filter.filteredCount, 21);
}

TEST_F(FilterView, TheListOfFilesNamesEverySelectedText) {
  view->toggleFileList();
  ASSERT_EQ(view->getFilterMode(), 2);
  EXPECT_TRUE(view->isFileList());
  EXPECT_EQ(view->getFilterMode(true), 0);
  EXPECT_EQ(row(0), FILE_LIST_TITLE);
  int32_t at = 2 + view->filter.leadInRows;
  EXPECT_EQ(row(at), "a.txt");
  EXPECT_EQ(row(at + 1), "b.txt");
  EXPECT_EQ(row(at + 2), "c.txt");
  EXPECT_EQ(view->filter.filteredCount, at + 3);
  EXPECT_STREQ(view->status.statusText, "list of files.");
  // F6 again goes back to the normal view.
  view->toggleFileList();
  EXPECT_EQ(view->getFilterMode(), 0);
  EXPECT_STREQ(view->status.statusText, "normal view.");
}

TEST_F(FilterView, ScheduledSearchesTurnTheListOfFilesIntoTheFilteredView) {
  view->toggleFileList();
  setFind(*view, "needle 4");
  view->scheduleSearch(true);
  EXPECT_EQ(view->getFilterMode(), 1);
  view->onSearchTimer();
  EXPECT_EQ(view->search.state.hitCount, 1);
}

TEST_F(FilterView, LeavingReturnsToThePositionBeforeEnteringAndKeepsTheTypedWord) {
  view->search.state.topLine = 7;
  view->search.state.currentHitLine = 8;
  setFind(*view, "needle");
  view->toggleFilterView();
  ASSERT_EQ(view->getFilterMode(), 1);
  // The user types on; the timer rebuilds the list twice.
  setFind(*view, "needle 4");
  view->onSearchTimer();
  view->search.state.topLine = 1;
  copyString(view->search.state.pathMask, "b.txt", PATH_MASK_SIZE);
  view->search.state.pathCursor = 99;
  view->onSearchTimer();
  EXPECT_EQ(view->search.state.hitCount, 1);
  view->toggleFilterView();
  ASSERT_EQ(view->getFilterMode(), 0);
  EXPECT_EQ(view->search.state.topLine, 7);
  EXPECT_EQ(view->search.state.currentHitLine, 8);
  EXPECT_STREQ(view->search.state.findExpr.maskText, "needle 4");
  EXPECT_STREQ(view->search.state.pathMask, "b.txt");
  EXPECT_EQ(view->search.state.pathCursor, 5);
  EXPECT_EQ(view->search.state.hitCount, 1);
  EXPECT_EQ(view->filter.filteredLines, nullptr);
  EXPECT_EQ(view->search.pathSelection.capacity, 0);
  EXPECT_STREQ(view->status.statusText, "normal view.");
}

TEST_F(FilterView, EnteringAgainWithTheSameWordRestoresScrollAndEntryLine) {
  view->rows = 10;
  setFind(*view, "needle");
  view->toggleFilterMode(FILTER_MODE_FILTERED, true, 1);
  view->search.state.topLine = 5;
  view->filter.entryLine = 17;
  view->toggleFilterMode(FILTER_MODE_FILTERED, true, 1);   // leaves
  ASSERT_EQ(view->getFilterMode(), 0);
  view->toggleFilterMode(FILTER_MODE_FILTERED, true, 1);
  EXPECT_EQ(view->search.state.topLine, 5);
  EXPECT_EQ(view->filter.entryLine, 17);
  view->toggleFilterMode(FILTER_MODE_FILTERED, true, 1);
  setFind(*view, "needle 5");
  view->toggleFilterMode(FILTER_MODE_FILTERED, true, 1);
  EXPECT_EQ(view->search.state.topLine, 0);
  EXPECT_EQ(view->filter.entryLine, -1);
}

TEST_F(FilterView, EnteringAgainStartsFromEmptyArraysOfTheStoresSize) {
  setFind(*view, "needle");
  view->toggleFilterMode(FILTER_MODE_FILTERED, true, 1);
  ASSERT_EQ(view->search.state.hitCount, 5);
  view->leaveFilterMode(true);
  // The arrays left are taken again, and hold no mark or row of the last build.
  ASSERT_EQ(view->enterFilterMode(FILTER_MODE_FILTERED, true), RESULT_DONE);
  ASSERT_EQ(view->ufview(true, true, 2), RESULT_DONE);
  EXPECT_EQ(view->search.state.hitCount, 0);
  for (int32_t i = 0; i < view->filter.filteredCount; i++) EXPECT_EQ(row(i), i == 0 ? FILTERED_TITLE : "") << i;
  view->leaveFilterMode(true);
  // A store grown since needs arrays of its own size.
  Lines many(3000, "needle more");
  load(store, Stream().file("d.txt", many));
  view->invalidatePathSelection();
  view->toggleFilterMode(FILTER_MODE_FILTERED, true, 1);
  EXPECT_EQ(view->search.state.hitCount, 3005);
  EXPECT_EQ(row(view->filter.filteredCount - 1), "needle more");
}

TEST_F(FilterView, RefusalsSayWhy) {
  setFind(*view, "needle");
  ASSERT_EQ(view->enterFilterMode(FILTER_MODE_FILTERED, true), RESULT_DONE);
  EXPECT_EQ(view->enterFilterMode(FILTER_MODE_FILTERED, true), RESULT_REPORTED);
  EXPECT_STREQ(view->status.statusText, "wrong filter mode (2)");
  view->leaveFilterMode(true);
  EXPECT_EQ(view->ufview(true, false, 77), RESULT_REPORTED);
  EXPECT_STREQ(view->status.statusText, "wrong filter mode (1,77)");
  view->toggleFilterMode(3, false, 5);
  EXPECT_STREQ(view->status.statusText, "cannot toggle filter (3,5)");
}

TEST(FilterViewSingle, ASingleFileWithoutAWordHasNothingToList) {
  RecordingCalls calls;
  TextStore store{&codePageSignatures()};
  load(store, Stream().file("only.txt", {"text"}));
  auto view = viewOver(store);
  view->setSubfileFlags(true, false);
  view->toggleFilterMode(FILTER_MODE_FILE_LIST, false, 1);
  EXPECT_EQ(view->getFilterMode(), 0);
  EXPECT_STREQ(view->status.statusText, "nothing to filter or list.");
}

// A load of empty files gives the header block and one empty line per file,
// no record: the filtered view passes the nameless block in silence, and
// only trace mode names it.
TEST(FilterViewSingle, ASearchOverAStoreOfEmptyFilesLogsNothing) {
  RecordingCalls calls;
  TextStore store{&codePageSignatures()};
  Stream emptyFiles;
  emptyFiles.lines.insert(emptyFiles.lines.end(), 3, "");
  load(store, emptyFiles);
  auto view = viewOver(store);
  view->setSubfileFlags(true, false);
  setFind(*view, "needle");
  ASSERT_EQ(view->enterFilterMode(FILTER_MODE_FILTERED, true), RESULT_DONE);
  for (uint8_t trace : {0, 1}) {
    SCOPED_TRACE(trace ? "trace mode" : "ordinary");
    traceMode = trace;
    clearMessageLog();
    view->onSearchTimer();   // the search as the user types
    view->filter.filterMode = FILTER_MODE_FILE_LIST;    // and the list of files
    EXPECT_EQ(view->ufview(true, false, 1), RESULT_DONE);
    view->filter.filterMode = FILTER_MODE_FILTERED;
    if (trace)
      EXPECT_TRUE(logHas("[blue] no prefix on ufview.1 ll=0"));
    else
      EXPECT_EQ(newestLogLine(), "");
  }
  traceMode = 0;
  EXPECT_EQ(view->search.state.hitCount, 0);
}

TEST_F(FilterView, NoHitWithAssistanceOpensTheHint) {
  EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, 1), 0);
  setFind(*view, "absent");
  view->toggleFilterMode(FILTER_MODE_FILTERED, true, 1);
  EXPECT_EQ(view->search.state.hitCount, 0);
  EXPECT_EQ(calls.rec.hintsOpened, 1);
}

TEST_F(FilterView, InputDuringAFullBuildReschedulesIt) {
  // A store large enough for the input test: it runs every 1,024 lines once 50 ms passed.
  TextStore big{&codePageSignatures()};
  Lines lines;
  for (int i = 0; i < 5000; i++) lines.push_back("needle " + std::to_string(i));
  load(big, Stream().file("a.txt", lines).file("b.txt", {"y"}));
  auto bigView = viewOver(big);
  bigView->setSubfileFlags(true, false);
  setFind(*bigView, "needle");
  ASSERT_EQ(bigView->enterFilterMode(FILTER_MODE_FILTERED, true), RESULT_DONE);
  calls.rec.inputPending = true;
  port.getTicks = [] { return (uint64_t)(recorder->clock += 20); };
  EXPECT_EQ(bigView->ufview(true, false, 1), RESULT_NOTHING_DONE);
  EXPECT_EQ(bigView->search.searchPhase, 0);
  EXPECT_EQ(bigView->search.searchTimerArmed, 1);
  calls.rec.inputPending = false;
  EXPECT_EQ(bigView->ufview(true, false, 1), RESULT_DONE);
  EXPECT_EQ(bigView->search.state.hitCount, 5000);
}

TEST_F(FilterView, TheFastPathAndTheLineMatcherBuildTheSameList) {
  for (const char* mask : {"needle", "needle OR y", "NOT needle", "LEND 4", "WORD needl*"}) {
    SCOPED_TRACE(mask);
    std::vector<std::string> rows[2];
    for (int fast = 0; fast < 2; fast++) {
      searchFastPath = fast != 0;
      setFind(*view, mask);
      view->toggleFilterMode(FILTER_MODE_FILTERED, true, 1);
      for (int32_t i = 0; i < view->filter.filteredCount; i++) rows[fast].push_back(row(i));
      view->leaveFilterMode(true);
    }
    searchFastPath = true;
    EXPECT_EQ(rows[0], rows[1]);
  }
}

// The rows above the first file (up to 600 in a tall window) and a separator
// row between two texts come on top of the shown lines: the arrays hold them
// all, even where that is more than the text's line count and its spare.
TEST(FilterViewRoom, ATallListOfManyTextsIsNotCut) {
  RecordingCalls calls;
  TextStore store{&codePageSignatures()};
  Stream stream;
  for (int i = 0; i < 250; i++) stream.file("t" + std::to_string(i) + ".txt", {"needle"});
  load(store, stream);
  std::unique_ptr<View> view = viewOver(store);
  view->setSubfileFlags(true, false);
  view->clientH = 100000;   // 10,000 rows
  setFind(*view, "needle");
  view->toggleFilterMode(FILTER_MODE_FILTERED, true, 1);
  ASSERT_EQ(view->getFilterMode(), 1);
  EXPECT_EQ(view->filter.leadInRows, 600);
  EXPECT_EQ(view->search.state.hitCount, 250);
  EXPECT_GT(view->filter.filteredCount, store.getLineCount() + 100);   // beyond the text's own line count
  EXPECT_EQ(trimmed(view->getLineText(view->filter.filteredCount - 1, 0)), "needle");
  EXPECT_EQ(std::string(view->status.statusText).find("cut"), std::string::npos) << view->status.statusText;
}

TEST_F(FilterView, AListLongerThanItsArraysSaysItWasCut) {
  setFind(*view, "needle");
  ASSERT_EQ(view->enterFilterMode(FILTER_MODE_FILTERED, true), RESULT_DONE);
  ASSERT_EQ(store.getLineCount(), 19);
  view->filter.filterCapacity = 19;   // the arrays are larger; the build keeps to this
  EXPECT_EQ(view->ufview(true, false, 1), RESULT_DONE);
  EXPECT_LE(view->filter.filteredCount, 19);
  EXPECT_STREQ(view->status.statusText, "filtered list cut at 19 rows.");
  view->filter.filterCapacity = 18;   // fewer rows than lines
  EXPECT_EQ(view->ufview(true, false, 1), RESULT_REPORTED);
  EXPECT_TRUE(logHas("fvupdate.1 19 18"));
}

// ---- the build on the search threads against the build on one ------------------------------------

namespace {
// A small generator with the same sequence on every platform.
struct Random {
  uint64_t state;
  explicit Random(uint64_t seed) : state(seed * 2654435761u + 1) {}
  uint32_t below(uint32_t n) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return (uint32_t)(state >> 11) % n;
  }
};

// 70 texts: most with hits here and there, some dense, some without any,
// an empty one, a one-line one and long ones whose only hit stands far from
// the name line, so that their pieces lie in several chunks.
void generateStore(TextStore& store) {
  const char* const words[] = {"needle", "hay", "stack", "foo", "bar", "needles", "Needle", "x"};
  Random random(40);
  Stream stream;
  for (int t = 0; t < 70; t++) {
    Lines lines;
    uint32_t count = t == 5 ? 0 : t == 6 ? 1 : t % 17 == 3 ? 400 : random.below(80);
    uint32_t density = t % 9 == 4 ? 0 : t % 7 == 2 ? 1 : 2 + random.below(6);   // 0: no hit at all
    for (uint32_t i = 0; i < count; i++) {
      std::string line;
      uint32_t n = 1 + random.below(5);
      for (uint32_t w = 0; w < n; w++) {
        const char* word = words[1 + random.below(7)];
        if (density > 0 && random.below(density) == 0) word = "needle";
        if (density == 0 && (word[0] == 'n' || word[0] == 'N')) word = "hay";
        line += (w ? " " : "") + std::string(word);
      }
      lines.push_back(line);
    }
    if (count == 400) {   // one hit, at the far end
      for (std::string& line : lines) line = "hay stack";
      lines.back() = "hay needle";
    }
    stream.file("t" + std::to_string(t) + ".txt", lines);
  }
  load(store, stream);
}

// What a build leaves for the user and for leaving and entering again.
struct Built {
  int result = 0;
  std::vector<const char*> rows;
  std::vector<uint16_t> flags;   // marks of the lines and kinds of the rows
  std::vector<uint8_t> hitMap;
  std::vector<uint8_t> selected;
  std::vector<int64_t> figures;
  std::string status;
  bool operator==(const Built& o) const {
    return result == o.result && rows == o.rows && flags == o.flags && hitMap == o.hitMap &&
           selected == o.selected && figures == o.figures && status == o.status;
  }
};

Built takeBuilt(View& view, int result) {
  Built b;
  b.result = result;
  if (view.getFilterMode() != FILTER_MODE_NONE) {
    b.rows.assign(view.filter.filteredLines, view.filter.filteredLines + view.filter.filteredCount);
    b.flags.assign(view.filter.filteredFlags, view.filter.filteredFlags + view.filter.filterCapacity);
    b.selected.assign(view.search.pathSelection.selected, view.search.pathSelection.selected + view.search.pathSelection.builtCount);
  }
  b.hitMap.assign(view.search.state.hitMap, view.search.state.hitMap + HIT_MAP_CELLS);
  b.figures = {view.filter.filteredCount,      view.search.state.hitCount,  view.filter.singleHitLine,     view.filter.leadInRows,
               view.search.state.searchStat3,  view.search.state.topLine,   view.search.state.currentHitLine, view.filter.entryLine,
               view.search.focusLine,          view.search.searchPhase,     view.search.searchTimerArmed,  view.getFilterMode()};
  b.status = view.status.statusText;
  return b;
}

struct Case {
  const char* mask;
  const char* path;
  int32_t titles;
  int32_t clientH;
  int32_t capacityOver;   // the rows the build may write beyond the line count; -1 all the arrays hold
};

// Enters the mode, builds, lays out again, builds again, scrolls and leaves,
// enters again and builds: every step's outcome.
std::vector<Built> buildAndReturn(TextStore& store, const Case& c, int32_t mode) {
  std::unique_ptr<View> view = viewOver(store);
  view->setSubfileFlags(true, false);
  view->search.state.hitMapSize = 301;
  view->filter.showFileTitles = c.titles;
  view->clientH = c.clientH;
  view->search.state.topLine = 9;
  setFind(*view, c.mask);
  copyString(view->search.state.pathMask, c.path, PATH_MASK_SIZE);
  std::vector<Built> steps;
  EXPECT_EQ(view->enterFilterMode(mode, true), RESULT_DONE);
  if (c.capacityOver >= 0) view->filter.filterCapacity = store.getLineCount() + c.capacityOver;
  steps.push_back(takeBuilt(*view, view->ufview(true, false, 1)));
  steps.push_back(takeBuilt(*view, view->ufview(true, true, 2)));   // a relayout from the marks
  steps.push_back(takeBuilt(*view, view->ufview(true, false, 2)));  // a full build over the marks of the last
  view->search.state.topLine = 3;
  view->filter.entryLine = 4;
  view->leaveFilterMode(true);
  steps.push_back(takeBuilt(*view, 0));
  EXPECT_EQ(view->enterFilterMode(mode, true), RESULT_DONE);
  if (c.capacityOver >= 0) view->filter.filterCapacity = store.getLineCount() + c.capacityOver;
  steps.push_back(takeBuilt(*view, view->ufview(true, false, 3)));
  return steps;
}

struct ThreadingFor {
  SearchThreading saved = searchThreading;
  explicit ThreadingFor(const SearchThreading& threading) { searchThreading = threading; }
  ~ThreadingFor() { searchThreading = saved; }
};
}  // namespace

TEST(FilterViewThreads, OneThreadAndTheSearchThreadsBuildTheSameRows) {
  RecordingCalls calls;
  TextStore store{&codePageSignatures()};
  generateStore(store);
  int32_t lines = store.getLineCount();
  ASSERT_GT(lines, 3000);
  const Case cases[] = {
      {"needle", "", 1, 400, -1},
      {"needle", "", 0, 400, -1},
      {"needle", "t1", 1, 400, -1},
      {"needle OR foo", "", 1, 400, -1},
      {"WORD needle", "", 1, 100000, -1},   // lead-in rows
      {"hay AND stack", "", 1, 400, -1},
      {"needle NOT hay", "", 1, 400, -1},
      {"absent", "", 1, 400, -1},
      // Every line but the empty ones, under 600 rows of lead-in: the list
      // is cut, at a title or at a line, somewhere among the last texts.
      {"hay OR stack OR foo OR bar OR x OR needle", "", 1, 100000, 0},
      {"hay OR stack OR foo OR bar OR x OR needle", "", 1, 100000, 1},
      {"hay OR stack OR foo OR bar OR x OR needle", "", 1, 100000, 2},
      {"hay OR stack OR foo OR bar OR x OR needle", "", 1, 100000, 300},
      {"hay OR stack OR foo OR bar OR x OR needle", "", 0, 100000, 7},
  };
  const SearchThreading oneThread{1, 0, 1, SCAN_SEGMENT_LINES, 0};
  const SearchThreading threadings[] = {
      {4, 0, 1, 7, 0},           // a chunk per piece of 7 lines: texts across many chunks
      {3, 0, 2048, 100, 1},      // chunks across texts, a round per chunk
      {8, 0, 1 << 30, SCAN_SEGMENT_LINES, 0},   // one chunk
      {16, 0, 600, 13, 5},
  };
  bool sawCut = false;
  for (const Case& c : cases) {
    for (int32_t mode : {1, 2}) {
      std::vector<Built> expected;
      {
        ThreadingFor one(oneThread);
        expected = buildAndReturn(store, c, mode);
      }
      sawCut |= expected[0].status.find("cut at") != std::string::npos;
      for (const SearchThreading& threading : threadings) {
        ThreadingFor shared(threading);
        std::vector<Built> steps = buildAndReturn(store, c, mode);
        ASSERT_EQ(steps.size(), expected.size());
        for (size_t i = 0; i < steps.size(); i++)
          EXPECT_TRUE(steps[i] == expected[i])
              << c.mask << " path '" << c.path << "' titles " << c.titles << " capacity +" << c.capacityOver
              << " mode " << mode << " threads " << threading.threads << " piece lines " << threading.pieceLines
              << " step " << i << ": " << steps[i].figures[0] << " rows, " << steps[i].figures[1] << " hits, '"
              << steps[i].status << "' against " << expected[i].figures[0] << ", " << expected[i].figures[1]
              << ", '" << expected[i].status << "'";
      }
    }
  }
  EXPECT_TRUE(sawCut);
}

// Typing a literal on, back and aside: each build looks only at the lines a
// kept build of a wider mask matched where it can, and shows what a full
// build on one thread shows. The masks the store's words make: "needle",
// "needles" and "Needle" share stems; "stack" and "hay" do not.
TEST(FilterViewThreads, TypingALiteralOnShowsTheRowsOfAFullBuild) {
  RecordingCalls calls;
  TextStore store{&codePageSignatures()};
  generateStore(store);
  struct Step {
    const char* mask;
    bool narrowed;   // a kept build holds every line the mask can match
  };
  const Step steps[] = {
      {"ne", false},      {"nee", true},   {"needl", true},
      {"needle", true},   {"needles", true},
      {"needle", true},   // back: the kept build of "needle" two builds ago
      {"nee", false},     // the kept builds are those of "needles" and "needle"
      {"eed", false},     {"eedl", true},  {"WORD needle", false}, {"needle", true},
      {"needle OR hay", false},            {"ay", false},          {"hay", true},
      {"ha", false},      {"Need", false},  // case counts: the kept build of "ha" does not hold it
      {"Needle", true},
  };
  ThreadingFor shared(SearchThreading{4, 0, 1, 7, 0});
  std::unique_ptr<View> typed = viewOver(store);
  typed->setSubfileFlags(true, false);
  typed->search.state.hitMapSize = 301;
  typed->search.state.findExpr.caseSensitive = 1;
  ASSERT_EQ(typed->enterFilterMode(FILTER_MODE_FILTERED, true), RESULT_DONE);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.mask);
    setFind(*typed, step.mask);
    typed->compileSearch(false);
    bool narrowed = typed->filter.filterMemory &&
                    typed->filter.filterMemory->findWider(typed->search.state.findExpr, typed->search.wordFold, typed->search.searchSequence != 0) != nullptr;
    EXPECT_EQ(narrowed, step.narrowed);
    Built built = takeBuilt(*typed, typed->ufview(true, false, 1));

    std::unique_ptr<View> fresh = viewOver(store);
    fresh->setSubfileFlags(true, false);
    fresh->search.state.hitMapSize = 301;
    fresh->search.state.findExpr.caseSensitive = 1;
    setFind(*fresh, step.mask);
    Built expected;
    {
      ThreadingFor one(SearchThreading{1, 0, 1, SCAN_SEGMENT_LINES, 0});
      ASSERT_EQ(fresh->enterFilterMode(FILTER_MODE_FILTERED, true), RESULT_DONE);
      expected = takeBuilt(*fresh, fresh->ufview(true, false, 1));
    }
    EXPECT_GT(expected.figures[1], 0) << "every mask finds something";
    EXPECT_EQ(built.rows, expected.rows);
    EXPECT_TRUE(built.flags == expected.flags);
    EXPECT_EQ(built.hitMap, expected.hitMap);
    EXPECT_EQ(built.selected, expected.selected);
    EXPECT_EQ(built.status, expected.status);
    for (size_t i : {0, 1, 2, 4}) EXPECT_EQ(built.figures[i], expected.figures[i]) << "figure " << i;
  }
  typed->leaveFilterMode(true);
  EXPECT_EQ(typed->filter.filterMemory, nullptr) << "leaving gives the kept builds back";
}

TEST(FilterViewThreads, InputBeforeARoundStopsTheBuildAndTheNextBuildsItWhole) {
  RecordingCalls calls;
  TextStore store{&codePageSignatures()};
  generateStore(store);
  std::vector<Built> expected;
  const Case c{"needle", "", 1, 400, -1};
  {
    ThreadingFor one(SearchThreading{1, 0, 1, SCAN_SEGMENT_LINES, 0});
    expected = buildAndReturn(store, c, 1);
  }
  ThreadingFor shared(SearchThreading{4, 0, 1, 7, 3});
  std::unique_ptr<View> view = viewOver(store);
  view->setSubfileFlags(true, false);
  view->search.state.hitMapSize = 301;
  view->search.state.topLine = 9;
  setFind(*view, c.mask);
  ASSERT_EQ(view->enterFilterMode(FILTER_MODE_FILTERED, true), RESULT_DONE);
  // The clock passes the slice at every look; input waits.
  calls.rec.inputPending = true;
  port.getTicks = [] { return (uint64_t)(recorder->clock += 60); };
  EXPECT_EQ(view->ufview(true, false, 1), RESULT_NOTHING_DONE);
  EXPECT_EQ(view->search.searchPhase, 0);
  EXPECT_EQ(view->search.searchTimerArmed, 1);
  EXPECT_EQ(view->filter.filteredCount, 0);   // nothing shown changed
  calls.rec.inputPending = false;
  Built built = takeBuilt(*view, view->ufview(true, false, 1));
  EXPECT_EQ(built.figures[10], 1);   // the search the stopped build scheduled is still armed
  built.figures[10] = expected[0].figures[10];
  EXPECT_EQ(built.figures, expected[0].figures);
  EXPECT_TRUE(built == expected[0]);
}
