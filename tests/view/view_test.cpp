// View and ViewState records: the defaults of a new view, the focus offset,
// state copies and the status line.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/testsurroundings.h"
#include "search/codepage.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "support/fixtures.h"
#include "view/view.h"

namespace {
// Builds View records and compares their fields after construction, a change of focus mode, a
// state copy or a status text. Most tests take their views from newView, which sets up the
// character classes, puts the global vlConfig back to its defaults and only then constructs the
// View, because the constructor takes its search switches from that table. vlConfig and
// viewsStacked are shared with other tests, so a test that changes one sets it back itself.
// StatePosition needs no view and works on bare ViewState records.
std::unique_ptr<View> newView() {
  initSearchCharClasses(1252);
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  return std::unique_ptr<View>(new View(testSurroundings()));
}
}  // namespace

TEST(NewView, StartsWithTheDocumentedDefaults) {
  auto view = newView();
  EXPECT_EQ(view->columns, 790);
  EXPECT_EQ(view->rows, 590);
  // The state copy test sets focusOffsets[1] to 12 and then gets 12 from getMiddleRow, so the 3
  // here is the default of that slot. It agrees with state.focusOffset below.
  EXPECT_EQ(view->getMiddleRow(), 3);
  EXPECT_EQ(view->load.window, nullptr);
  // Lines count from 0, so "no line" has to be -1 here and in firstSelectedLine.
  EXPECT_EQ(view->search.focusLine, -1);
  EXPECT_EQ(view->filter.showFileTitles, 1);
  EXPECT_EQ(view->search.state.focusMode, 1);
  EXPECT_EQ(view->search.state.focusOffset, 3);
  EXPECT_EQ(view->search.state.cursorShape, 1);
  EXPECT_EQ(view->search.state.selectedFiles, -1);
  EXPECT_EQ(view->search.state.firstSelectedLine, -1);
  EXPECT_EQ(view->search.state.selectedLines, -1);
  EXPECT_EQ(view->search.state.hitCount, 0);
  EXPECT_EQ(view->search.state.findExpr.maskText[0], '\0');
  EXPECT_EQ(view->subfileSelection, 1);
  EXPECT_EQ(view->search.searchPhase, 0);
  EXPECT_EQ(view->status.statusText[0], '\0');
  // The search switches come from the option table's defaults.
  EXPECT_EQ(view->search.state.findExpr.caseSensitive, 0);
  EXPECT_EQ(view->search.accentSensitive, 1);
  EXPECT_EQ(view->search.punctSensitive, 1);
  EXPECT_EQ(view->search.searchSequence, 1);
  EXPECT_EQ(view->search.allowOperators, 1);
  EXPECT_EQ(view->filter.autoFilter, 1);
}

TEST(NewView, CopiesTheSearchOptionsAtCreation) {
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  EXPECT_EQ(vlConfig.setFlag(OPT_CASE_SEARCH, 1), 0);   // casesearch
  EXPECT_EQ(vlConfig.setFlag(OPT_SEARCH_SEQUENCE, 0), 0);   // searchseq
  EXPECT_EQ(vlConfig.setFlag(OPT_ALLOW_OPERATORS, 0), 0);   // allowops
  // newView would reset the options just before the constructor runs and wipe out the three flags,
  // so the view is built directly.
  std::unique_ptr<View> view(new View(testSurroundings()));
  // Resetting the table before the checks shows that the view holds its own copies. If it looked
  // into vlConfig on each use, caseSensitive would read 0 again and the other two 1.
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  EXPECT_EQ(view->search.state.findExpr.caseSensitive, 1);
  EXPECT_EQ(view->search.searchSequence, 0);
  EXPECT_EQ(view->search.allowOperators, 0);
}

TEST(FocusOffset, SideBySideUsesTheStateStackedTheFocusMode) {
  auto view = newView();
  view->rows = 40;
  view->search.state.focusOffset = 9;
  viewsStacked = 0;
  EXPECT_EQ(view->getFocusOffset(), 9);
  viewsStacked = 1;
  // Expected offsets for 40 rows: mode 1 gives half of them, 20, mode 2 gives 32, and mode 3 the
  // top row, 0. Mode 5 lands on the same 20 as mode 1. None of them is 9, so an answer taken from
  // the state would show.
  struct Case {
    int32_t mode, offset;
  } cases[] = {{0, 6}, {1, 20}, {2, 32}, {3, 0}, {5, 20}};
  for (const Case& c : cases) {
    view->search.state.focusMode = c.mode;
    EXPECT_EQ(view->getFocusOffset(), c.offset) << c.mode;
  }
  // Without rows there is no height to take a share of, so even stacked views fall back to the
  // state's own offset of 9. focusMode is still 5 from the last case.
  view->rows = 0;
  EXPECT_EQ(view->getFocusOffset(), 9);
  viewsStacked = 0;
}

TEST(StateCopy, AViewTakesAnotherViewsStateWhole) {
  auto from = newView();
  auto to = newView();
  copyString(from->search.state.findExpr.maskText, "needle", SEARCH_MASK_SIZE);
  from->search.state.topLine = 40;
  from->search.state.hitCount = 7;
  // The address is not that of a TextBlock. It only has to be non-null, so that the nullptr after
  // the copy proves the field was cleared.
  from->search.state.cachedBlock = reinterpret_cast<TextBlock*>(from.get());
  from->focusOffsets[1] = 12;
  from->load.hasFileRecords = 1;
  from->filter.showFileTitles = 0;
  // The path selection starts out valid, so the copy has something to invalidate. It does so by
  // writing '\x01' into builtMask.
  to->search.pathSelection.isValid = 1;
  to->copyStateFrom(*from, true);
  EXPECT_STREQ(to->search.state.findExpr.maskText, "needle");
  EXPECT_EQ(to->search.state.topLine, 40);
  EXPECT_EQ(to->search.state.hitCount, 7);
  // The target is not filtered, so the 7 hits can be taken over as they are and need no new count.
  EXPECT_EQ(to->search.state.hitCountStale, 0);
  EXPECT_EQ(to->search.state.cachedBlock, nullptr);   // never trusted after a copy
  EXPECT_EQ(to->getMiddleRow(), 12);
  EXPECT_EQ(to->load.hasFileRecords, 1);
  EXPECT_EQ(to->filter.showFileTitles, 0);
  EXPECT_EQ(to->search.pathSelection.builtMask[0], '\x01');   // the selection is stale
  EXPECT_EQ(to->filter.needsRebuild, 1);
}

TEST(StateCopy, AFilteredViewKeepsItsTopLineAndCountsAgain) {
  auto from = newView();
  auto to = newView();
  from->search.state.topLine = 40;
  from->search.state.hitCount = 7;
  // Only the target is filtered. The copy then leaves its topLine at 3 instead of 40 and, rather
  // than taking over the 7 hits, sets the count to 0 and marks it stale.
  to->filter.filterMode = FILTER_MODE_FILTERED;
  to->search.state.topLine = 3;
  to->copyStateFrom(*from, true);
  EXPECT_EQ(to->search.state.topLine, 3);
  EXPECT_EQ(to->search.state.hitCount, 0);
  EXPECT_EQ(to->search.state.hitCountStale, 1);
}

TEST(StateCopy, WithoutStateOnlyTheRecordFlagsMove) {
  auto from = newView();
  auto to = newView();
  from->search.state.topLine = 40;
  from->load.shortPrefix = 1;
  // The second argument governs the search state alone: topLine stays at 0 although the source has
  // 40, while shortPrefix from the load part still moves.
  to->copyStateFrom(*from, false);
  EXPECT_EQ(to->search.state.topLine, 0);
  EXPECT_EQ(to->load.shortPrefix, 1);
}

TEST(StatePosition, CopyPositionLeavesTheMasksAlone) {
  // Value initialization zeroes both records, so a non-zero field in a below was either set here
  // or written by copyPosition.
  ViewState a{}, b{};
  copyString(a.findExpr.maskText, "own", SEARCH_MASK_SIZE);
  copyString(b.findExpr.maskText, "other", SEARCH_MASK_SIZE);
  copyString(b.remarkText, "a remark", STATE_TEXT_SIZE);
  b.topLine = 10;
  b.spotLine = 14;
  b.tabSize = 8;
  b.focusMode = 2;
  b.valid = 1;
  b.hitCount = 99;
  a.copyPosition(b);
  EXPECT_STREQ(a.findExpr.maskText, "own");
  EXPECT_STREQ(a.remarkText, "a remark");
  EXPECT_EQ(a.topLine, 10);
  EXPECT_EQ(a.spotLine, 14);
  // b.currentHitLine was never set and is 0, so the 14 is derived from spotLine.
  EXPECT_EQ(a.currentHitLine, 14);
  EXPECT_EQ(a.tabSize, 8);
  EXPECT_EQ(a.focusMode, 2);
  EXPECT_EQ(a.valid, 1);
  // The 99 hits were counted for "other". They would say nothing about "own", which a keeps, so
  // the count is not copied.
  EXPECT_EQ(a.hitCount, 0);
}

TEST(StatePosition, SearchContextIsAMaskThatIsNotIgnored) {
  ViewState s{};
  EXPECT_FALSE(s.hasSearchContext());
  copyString(s.pathMask, ".cpp", PATH_MASK_SIZE);
  EXPECT_TRUE(s.hasSearchContext());
  EXPECT_TRUE(s.usesSearchContext());
  s.ignoreSearchContext = 1;
  EXPECT_FALSE(s.usesSearchContext());
  // Cutting the path mask at its first character empties it, so the find mask alone has to provide
  // the context. Either mask is enough.
  s.pathMask[0] = '\0';
  copyString(s.findExpr.maskText, "x", SEARCH_MASK_SIZE);
  EXPECT_TRUE(s.hasSearchContext());
}

TEST(StatusLine, PrefixesAreDroppedAndTheLogGetsTheText) {
  auto view = newView();
  // shown is what the status line keeps: one leading "#" goes, then one tag such as [note] or
  // [blue], so "[info] [note] only one" still shows its second tag, while [error] stays. logged
  // keeps the tag but loses each "#", which is why "##twice" is shown as "#twice" and logged as
  // "twice".
  struct Case {
    const char* text;
    const char* shown;
    const char* logged;
  } cases[] = {
      {"#![note] word", "word", "[note] word"},   // the log itself takes the "!"
      {"##twice", "#twice", "twice"},
      {"[blue] blue", "blue", "[blue] blue"},
      {"[error] stays", "[error] stays", "[error] stays"},
      {"[info] [note] only one", "[note] only one", "[info] [note] only one"},
  };
  for (const Case& c : cases) {
    // An empty log for each case means that the text found below must come from this call of
    // setStatus.
    clearMessageLog();
    view->setStatus(c.text, false, false);
    EXPECT_STREQ(view->status.statusText, c.shown) << c.text;
    EXPECT_TRUE(logHas(c.logged, 1)) << c.text;
  }
  clearMessageLog();
  // With both switches on, the text reaches the status line but not the log. The cases above
  // passed false for both.
  view->setStatus("quiet", true, true);
  EXPECT_STREQ(view->status.statusText, "quiet");
  EXPECT_FALSE(logHas("quiet"));
}

TEST(StatusLine, LongTextsAreCutAndLinesHeldBriefly) {
  auto view = newView();
  std::string longText(5000, 's');
  // Taken before the call, so it can only be earlier than the clock setStatus reads. That makes
  // before + 500 a lower bound, and a slow run cannot fail the check.
  int64_t before = (int64_t)getTicks();
  int64_t hold = view->setStatus(longText.c_str(), false, true);
  // 4095 characters and the closing zero fill 4096 bytes; the other 905 are dropped.
  EXPECT_EQ(std::string(view->status.statusText).size(), 4095u);
  EXPECT_GE(hold, before + 500);
  EXPECT_EQ(view->status.statusHoldUntil, hold);
  // 1500 is a span counted from now, not a tick value, and it replaces the hold time set by
  // setStatus.
  view->setStatusExpiry(1500);
  EXPECT_GE(view->status.statusHoldUntil, before + 1500);
  view->showStatusf("%d of %s", 3, "four");
  EXPECT_STREQ(view->status.statusText, "3 of four");
  // The temporary string lives until the end of the full expression, so its c_str() stays valid
  // during the call. Formatted text is cut at the same length as plain text.
  view->showStatusf("%s", std::string(6000, 'f').c_str());
  EXPECT_EQ(std::string(view->status.statusText).size(), 4095u);
}
