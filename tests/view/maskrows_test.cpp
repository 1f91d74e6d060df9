// The mask rows: the find row's outcomes (hits, pending and running
// searches, no hit with its hint, case, status texts, figures and title),
// the path row's counts and distances, operator colouring, mask scrolling,
// and rows that stay inside their buffers whatever the masks and the status
// hold.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "screen_fixture.h"
#include "support/testsurroundings.h"
#include "search/codepage.h"
#include "settings/optiontable.h"
#include "text/textstore.h"
#include "view/screen.h"
#include "view/masterframe.h"
#include "view/view.h"

namespace {

// Composes the two mask rows at the bottom of a ten-row view and compares their text and attribute
// letters with exact values. Tests set the search state, status, hover and width fields directly,
// then call findRow or pathRow, which both compose the two rows anew and return one. Composing has
// effects of its own: it uses up a status text and notes when the no-hit hint began, so the number
// of calls matters. The letters belong to the latest composition, so findLetters must follow
// findRow. Options and the hint's tick are global and are put back in TearDown.
struct MaskRowsTest : ScreenTest {
  void SetUp() override {
    ScreenTest::SetUp();
    masterFrame.width = 1000;
    masterFrame.usableHeight = 800;
    masterFrame.widthThird = 333;
    // A tick other than 0 means that the first miss was already noted; the hint's own test sets it
    // to 0 to start afresh.
    firstNoHitTick = 1;
    firstKeystrokeTick = 0;
    feed(store, {":snapfile kft,1.0.7,lprefix=:file:,memory", "", ":file:", "a.txt", "one", ":file:", "b.txt", "two",
                 ":file:", "c.txt", "three"});
    // A fatal failure inside a called function returns from that function alone, so SetUp has to
    // stop by itself before it builds a view on a half-filled store.
    if (HasFatalFailure()) return;
    view.reset(new View(testSurroundings()));
    view->load.store = &store;
    view->setSubfileFlags(true, false);
    // With ten rows the find row is row 8 and the path row is row 9.
    view->rows = 10;
    view->charWidth = 10;
    view->lineHeight = 20;
    view->clientW = view->place.windowW = 1000;
    view->painter.maskButtonsLeft = 0;   // no figures, no title, no position block
    view->search.allowOperators = 1;
  }
  void TearDown() override {
    EXPECT_EQ(vlConfig.resetToDefaults(), 0);
    firstNoHitTick = 0;
  }

  void setFind(const std::string& text) {
    copyString(view->search.state.findExpr.maskText, text.c_str(), FIND_MASK_CHARS + 1);
    // The cursor stands behind the last character, which is where the '<' is drawn.
    view->search.state.findCursor = (int32_t)text.size();
  }
  std::string findRow() {
    view->composeMaskRows();
    return view->screen.text[view->rows - 2];
  }
  std::string findLetters() { return view->screen.attrs[view->rows - 2]; }
  std::string pathRow() {
    view->composeMaskRows();
    return view->screen.text[view->rows - 1];
  }
};

// ---- the find row ----------------------------------------------------------------------------

TEST_F(MaskRowsTest, TheFindRowTellsTheSearchOutcome) {
  setFind("foo");
  // The phase shows while there are no hits: 1 is pending, 2 is running and 0 with no hits is a
  // finished miss. The case note ends with a full stop after a hit count but not after "no hit".
  const struct {
    int32_t hits;
    uint8_t phase;
    uint8_t caseSensitive;
    const char* row;
  } cases[] = {
      {12, 0, 0, "find: >foo< - 12 hits."},
      {12, 0, 1, "find: >foo< - 12 hits, case."},
      {0, 1, 0, "find: >foo< - -"},   // pending: a blank, a dash, a blank and a dash
      {0, 2, 0, "find: >foo< - *"},   // running
      {0, 0, 0, "find: >foo< - no hit."},
      {0, 0, 1, "find: >foo< - no hit, case"},
      {0, 1, 1, "find: >foo< - -case"},
  };
  for (const auto& c : cases) {
    view->search.state.hitCount = c.hits;
    view->search.searchPhase = c.phase;
    view->search.state.findExpr.caseSensitive = c.caseSensitive;
    EXPECT_EQ(findRow(), c.row);
  }
  view->search.state.hitCount = 12;
  view->search.state.findExpr.caseSensitive = 1;
  view->search.searchPhase = 0;
  // The last case left a pending row on the screen, so the row with 12 hits must be composed again
  // before its letters are read.
  findRow();
  EXPECT_EQ(findLetters()[10], 'e');   // the cursor behind "foo"
  // Cells 21 and 22 are the comma and the blank; "case." fills cells 23 to 27.
  EXPECT_EQ(findLetters().substr(21, 7), "  11111");   // "case." in the operator letter
}

TEST_F(MaskRowsTest, TheNoHitHintShowsFifteenSecondsAndNeverReturns) {
  EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, 1), 0);
  setFind("foo");
  // From 0 the first composed miss stores the current tick and shows the hint.
  firstNoHitTick = 0;
  EXPECT_EQ(findRow(), "find: >foo< - no hit. Press INSERT to type another word.");
  EXPECT_NE(firstNoHitTick, 0u);
  // This puts the start one millisecond beyond the fifteen seconds. The tick must not fall back to
  // 0 on expiry, or the second call below would show the hint again.
  firstNoHitTick = getTicks() - 15001;
  EXPECT_EQ(findRow(), "find: >foo< - no hit.");
  EXPECT_EQ(findRow(), "find: >foo< - no hit.");
  view->setLastMoveKind(2);   // after a bookmark jump no "no hit" is claimed
  EXPECT_EQ(findRow(), "find: >foo< - ");
}

TEST_F(MaskRowsTest, AStatusWithoutHoldTimeShowsOnce) {
  setFind("foo");
  view->search.state.hitCount = 3;
  // The leading '#' is not shown. A status text takes the place of the hit count while it lasts.
  copyString(view->status.statusText, "#loaded 3 files", STATUS_TEXT_SIZE);
  view->status.statusHoldUntil = 0;
  EXPECT_EQ(findRow(), "find: >foo< - loaded 3 files");
  EXPECT_EQ(findRow(), "find: >foo< - 3 hits.");
  copyString(view->status.statusText, "held", STATUS_TEXT_SIZE);
  // The cast comes before the addition, so the sum is made in 64 bits and cannot wrap with the
  // tick counter.
  view->status.statusHoldUntil = (int64_t)getTicks() + 100000;
  EXPECT_EQ(findRow(), "find: >foo< - held");
  EXPECT_EQ(findRow(), "find: >foo< - held");
  view->status.statusHoldUntil = 1;
  EXPECT_EQ(findRow(), "find: >foo< - held");   // shown, then cleared with its hold
  EXPECT_EQ(findRow(), "find: >foo< - 3 hits.");
}

TEST_F(MaskRowsTest, FiguresAndTitleFollowTheWidth) {
  // 900 pixels at 10 per character give a row of 90 cells, and the title ends three cells before
  // that edge.
  view->painter.maskButtonsLeft = 900;
  setFind("foo");
  view->search.state.hitCount = 12;
  view->search.state.searchMillis = 50;
  // At about 3.63 mm a line, 2000 lines are some 7.3 m; in 50 msec that is about 145 m/s, or 0.4
  // of the speed of sound.
  view->search.state.searchStat3 = 2000;
  EXPECT_EQ(vlConfig.setFlag(OPT_SHOW_SPEED, 1), 0);
  std::string row = findRow();
  EXPECT_EQ(row.substr(0, 40), "find: >foo< - 12 hits. 50 msec, mach 0.4");
  size_t title = row.find(productTitle);
  ASSERT_NE(title, std::string::npos);
  EXPECT_EQ(title, (size_t)(90 - strlen(productTitle) - 3));
  EXPECT_EQ(findLetters().substr(title, 3), "ggg");
  EXPECT_EQ(findLetters().substr(22, 5), "ggggg");   // " 50 msec" is grey
  view->search.state.searchStat3 = 900;                      // too few lines for a speed
  EXPECT_EQ(findRow().find("mach"), std::string::npos);
  // Two thirds are now 1200 pixels against a client width of 1000; with the earlier 333 they were
  // 666.
  masterFrame.widthThird = 600;                      // narrower than two thirds: no title
  EXPECT_EQ(findRow().find(productTitle), std::string::npos);
}

// ---- the path row -------------------------------------------------------------------------------

TEST_F(MaskRowsTest, ThePathRowShowsFilesAndTheirLength) {
  view->painter.maskButtonsLeft = 900;
  view->search.state.selectedFiles = 3;
  // The distance grows by about 3.63 mm a line: 10000000 lines make 36.3 km or 22.5 miles, and 365
  // lines make 1.3 m, shown as 1 m. The last case has no selected lines, so its count comes from
  // searchStat3 and its text ends with a full stop.
  const struct {
    int64_t lines;
    int32_t searched;
    bool miles;
    const char* expected;
  } cases[] = {
      {10000000, 0, false, "path: >< - 3 files selected. 10000000 lines, 36.3 km"},
      {10000000, 0, true, "path: >< - 3 files selected. 10000000 lines, 22.5 miles"},
      {365, 0, false, "path: >< - 3 files selected. 365 lines, 1 m"},
      {0, 365, false, "path: >< - 3 files selected. 365 lines, 1 m."},   // counted by the search
  };
  for (const auto& c : cases) {
    view->search.state.selectedLines = c.lines;
    view->search.state.searchStat3 = c.searched;
    EXPECT_EQ(vlConfig.setFlag(OPT_SHOW_MILES, c.miles ? 1 : 0), 0);
    // Just the start is compared, because the position block follows further right in the same
    // row.
    EXPECT_EQ(pathRow().substr(0, strlen(c.expected)), c.expected);
  }
  // In a narrow view the distance and the position block both drop out, so the whole row can be
  // compared.
  masterFrame.widthThird = 600;
  view->search.state.selectedLines = 365;
  view->search.state.searchStat3 = 0;
  std::string narrow = pathRow();
  EXPECT_EQ(narrow, "path: >< - 3 files selected. 365 lines");
  view->search.state.selectedFiles = 0;
  EXPECT_EQ(pathRow(), "path: >< - no matching files.");
  view->search.state.selectedFiles = -1;   // never counted: every text, and the short form
  EXPECT_EQ(pathRow().substr(0, 20), "path: >< - 3 files. ");
  // The whole store's lines take in the texts' header lines, and say so.
  EXPECT_NE(pathRow().find(" lines with headers"), std::string::npos) << pathRow();
  // A selection of 0 replaces the entire row, mask included, with one grey text.
  view->subfileSelection = 0;
  EXPECT_EQ(pathRow(), "global search.");
  EXPECT_EQ(std::string(view->screen.attrs[view->rows - 1]), "gggggggggggggg");
}

TEST_F(MaskRowsTest, ThePositionBlockIsAsLongAsTheTitle) {
  view->painter.maskButtonsLeft = 900;
  view->search.state.selectedFiles = 3;
  view->search.state.tabSize = 4;
  std::string row = pathRow();
  std::string block = "3 files";
  // The file count stands at the left, the six characters of " Tab=4" at the right and blanks
  // between. The title must have at least 13 characters, or this unsigned subtraction would wrap.
  block += std::string(strlen(productTitle) - block.size() - 6, ' ') + " Tab=4";
  EXPECT_EQ(block.size(), strlen(productTitle));
  // The search runs from the end because "3 files " also occurs earlier, in "3 files selected".
  size_t at = row.rfind("3 files ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(row.substr(at, block.size()), block);
  EXPECT_EQ(row.size(), 90u);   // filled with blanks to the row width
  EXPECT_EQ(at, (size_t)(90 - strlen(productTitle) - 3));
  view->search.positionHighlight = 1;
  view->hover.mouseLine = 7;
  view->hover.mouseLineInFile = 3;
  view->hover.mouseColumn = 12;
  // The line figure is mouseLineInFile less one, so 3 gives 002, while the column is shown as it
  // is.
  EXPECT_NE(pathRow().find("002:012"), std::string::npos);
}

// ---- operators and scrolling -----------------------------------------------------------------------

TEST_F(MaskRowsTest, OperatorsInAMaskAreColoured) {
  // An operator is coloured together with the blanks around it, so " AND " gets five letters. A
  // backslash takes the meaning from a word and is itself grey, with the blank before it if there
  // is one. Of a doubled star the first is grey and the second stays plain text, while a single
  // star is an operator.
  const struct {
    const char* mask;
    const char* letters;
  } cases[] = {
      {"a AND b \\OR c", " 11111 gg    "},
      {"NOT x", "1111 "},
      {"\\NOT x", "g     "},
      {"a**b*c", " g  1 "},
      {"a OR b OR c", " 1111 1111 "},
  };
  for (const auto& c : cases) {
    char attrs[64];
    memset(attrs, ' ', sizeof(attrs));
    view->colourMaskOperators(c.mask, attrs, (int32_t)strlen(c.mask));
    EXPECT_EQ(std::string(attrs, strlen(c.mask)), c.letters) << c.mask;
  }
  view->search.allowOperators = 0;
  char attrs[8] = "       ";
  view->colourMaskOperators("NOT x", attrs, 5);
  EXPECT_STREQ(attrs, "       ");
  // These helpers take just the text, so the switched-off allowOperators does not affect them. OR
  // counts with a term on its left, which is why "OR b" has no operator.
  EXPECT_TRUE(hasSearchOperators("LS x"));
  EXPECT_TRUE(hasSearchOperators("a OR b"));
  EXPECT_TRUE(hasSearchOperators("a*"));
  EXPECT_FALSE(hasSearchOperators("OR b"));
  int32_t kind = 0;
  // The count 12 is skipped, then START, which sets the kind to 1.
  EXPECT_STREQ(skipCountAndAnchor("12STARTx", &kind), "x");
  EXPECT_EQ(kind, 1);
  // The eleventh 9 is left over and hides END from the anchor test, so the kind goes back to 0.
  EXPECT_STREQ(skipCountAndAnchor("99999999999END", &kind), "9END");   // at most ten digits
  EXPECT_EQ(kind, 0);
}

TEST_F(MaskRowsTest, ALongMaskScrollsToKeepItsCursorVisible) {
  view->clientW = view->place.windowW = 600;   // F = (600 - 10) / 10 - 9 = 50 characters
  std::string mask(300, 'm');
  setFind(mask.substr(0, FIND_MASK_CHARS));
  view->search.state.findCursor = 300;
  EXPECT_EQ(view->updateMaskScroll(), 0);
  // At the very end the scroll stops at 300 - 50 = 250, which shows the last 50 characters with
  // the cursor behind them. Inside the mask, the cursor at 120 needs 120 - 50 + 1 = 71.
  EXPECT_EQ(view->search.state.findScroll, 250);
  view->search.state.findCursor = 0;
  EXPECT_EQ(view->updateMaskScroll(), 0);
  EXPECT_EQ(view->search.state.findScroll, 0);
  view->search.state.findCursor = 120;
  EXPECT_EQ(view->updateMaskScroll(), 0);
  EXPECT_EQ(view->search.state.findScroll, 71);   // the cursor is the last visible cell
  setFind("short");
  EXPECT_EQ(view->updateMaskScroll(), 0);
  EXPECT_EQ(view->search.state.findScroll, 0);
  EXPECT_EQ(view->composer.findFreeWidth, (50 - 5) * 10);
  // Without a character width the cells cannot be computed, and the result is 1. The width is
  // restored before the next case, so that the narrow window is what gives 9: (50 - 10) / 10 - 9
  // is below zero.
  view->charWidth = 0;
  EXPECT_EQ(view->updateMaskScroll(), 1);
  view->charWidth = 10;
  view->clientW = view->place.windowW = 50;
  EXPECT_EQ(view->updateMaskScroll(), 9);
}

TEST_F(MaskRowsTest, MaskRowsNeverRunPastTheirRows) {
  // 9000 pixels at 10 per character ask for 900 cells, more than the 800 allowed for a row, so the
  // row limit has to do the cutting.
  view->painter.maskButtonsLeft = 9000;
  view->clientW = view->place.windowW = 9000;
  std::string mask(300, 'q');
  setFind(mask);
  copyString(view->search.state.pathMask, mask.c_str(), PATH_MASK_CHARS + 1);
  std::string status(4095, 's');
  copyString(view->status.statusText, status.c_str(), STATUS_TEXT_SIZE);
  view->search.state.hitCount = 5;
  view->search.state.selectedFiles = 3;
  view->search.state.selectedLines = 10000000;
  view->search.positionHighlight = 1;
  view->hover.mouseLine = 1;
  view->hover.mouseLineInFile = 1;
  view->hover.mouseColumn = 1;
  std::string sentinel(800, 'z');
  // The row just above the mask rows is filled to 800 characters, so a change to it or to its
  // length would show.
  view->setScreenText(view->rows - 3, sentinel.c_str(), false, 0, 0);
  view->setScreenAttrs(view->rows - 3, sentinel.c_str(), false);
  view->composeMaskRows();
  for (int32_t row = view->rows - 2; row < view->rows; row++) {
    // strnlen stops at the row size even if the terminator was overwritten.
    EXPECT_LE(strnlen(view->screen.text[row], SCREEN_ROW_SIZE), 800u);
    EXPECT_LE(strnlen(view->screen.attrs[row], SCREEN_ROW_SIZE), 800u);
  }
  EXPECT_EQ(std::string(view->screen.text[view->rows - 3]), sentinel);
  EXPECT_EQ(std::string(view->screen.attrs[view->rows - 3]), sentinel);
  EXPECT_EQ(std::string(view->screen.text[view->rows - 2]).substr(0, 8), "find: >q");
  char bounded[20] = "";
  // 20 bytes less the 10 held back leave room for 10 characters. The second append finds that room
  // used up and must leave the text as it is.
  appendFormatBounded(bounded, sizeof(bounded), "%s", "0123456789abcdef");
  EXPECT_STREQ(bounded, "0123456789");   // cut 10 characters before the end
  appendFormatBounded(bounded, sizeof(bounded), "%s", "more");
  EXPECT_STREQ(bounded, "0123456789");
}

}  // namespace
