// The layers of a paint over a surface that records every call: the top-right
// button row, the mask-row buttons in their wide and narrow layouts, the hit
// counter, the compact set-icon row, the top bar, the boxes and the skin
// drawing functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/testsurroundings.h"
#include "lib/result.h"
#include "search/codepage.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "support/fixtures.h"
#include "lib/coi/coi.h"
#include "lib/paths.h"
#include "settings/busyguard.h"
#include "text/loadcore.h"
#include "text/loadhooks.h"
#include "text/loadstats.h"
#include "text/textstore.h"
#include "view/fontmetrics.h"
#include "view/masterframe.h"
#include "view/paintlayers.h"
#include "view/viewset.h"
#include "view/recordingpaint.h"

namespace {

// Paints a single view of 1000 by 600 in a frame 1200 wide. The painter reads many globals, so
// SetUp gives them known values and TearDown puts back those that would reach the next test. A
// test that changes other globals has to restore them itself.
struct PaintLayers : testing::Test {
  // Copied when the fixture is constructed, which happens before SetUp changes the frame.
  MasterFrame savedFrame = masterFrame;
  std::unique_ptr<View> view;
  // Backs the bookmark pane in tests that point bookmarkPane.slots at it, so the vector must not
  // grow while the pane uses it.
  std::vector<ViewState> slots;
  void SetUp() override {
    initSearchCharClasses(1252);
    // A static local is initialised only once in the process, so the option rows are built by the
    // first test and the later ones just reset the values.
    static bool optionRowsReady = vlConfig.init() == 0;
    (void)optionRowsReady;
    EXPECT_EQ(vlConfig.resetToDefaults(), 0);
    EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, 0), 0);
    // The half and the third are written by hand and must agree with the width. A view is wide
    // from three quarters of the frame, here 900, so the default view of 1000 is wide.
    masterFrame.width = 1200;
    masterFrame.widthHalf = 600;
    masterFrame.widthThird = 400;
    masterFrame.frameMode = 1;
    viewsStacked = 0;
    // Painting a mask with an operator sets these and later paints leave them set, which shifts
    // the mask-row buttons. Without the reset a test would depend on those run before it.
    maskOpsSeen = maskOpsSeenNarrow = 0;
    textStore.clear();
    view.reset(new View(testSurroundings()));
    // The array holds a plain pointer while the fixture keeps ownership.
    views[0] = view.get();
    view->place.index = 0;
    viewCount = 1;
    size(1000, 600);
    EXPECT_EQ(vlConfig.setString(OPT_HISTORY_STEPS, "15"), 0);
    // Fixed cell sizes replace measured fonts, so expected positions can be worked out from 8 by
    // 16 pixels a character.
    view->charWidth = 8;
    view->lineHeight = 16;
    view->bookCharWidth = 10;
    view->bookLineHeight = 16;
    view->logLineHeight = 16;
    slots.assign(BOOKMARK_SLOTS, ViewState());
    // Zeroes the slots bytewise, so tests fill in only the fields they need. The cast tells the
    // compiler that overwriting a class object this way is intended.
    for (ViewState& s : slots) memset(static_cast<void*>(&s), 0, sizeof(s));
  }
  void TearDown() override {
    // The view is destroyed together with the fixture, after this function, so the global must let
    // go of it first.
    views[0] = nullptr;
    viewCount = 0;
    masterFrame = savedFrame;
    EXPECT_EQ(vlConfig.resetToDefaults(), 0);
    // Also drops the pointer to the slots vector, which would otherwise dangle once the fixture is
    // gone.
    bookmarkPane = {"", nullptr, -1, 0, -1, 0, 180, 120, 1, nullptr};
    clearMessageLog();
  }
  // Keeps the window, the client area and the row count in step. A height of 600 gives (600 - 18)
  // / 16 = 36 rows. The 16 is written out here, so a test that changes lineHeight keeps this row
  // count.
  void size(int32_t w, int32_t h) {
    view->place.windowW = view->clientW = w;
    view->place.windowH = view->clientH = h;
    view->rows = (h - 18) / 16;
  }
  // Runs a full paint and returns the recording. The button rectangles are not part of it: they
  // stay in view->painter and describe the latest paint.
  RecordingPaint paint() {
    RecordingPaint surface;
    view->paintLayers(surface, view->textLeft, view->textTop, view->clientW, view->clientH);
    EXPECT_EQ(surface.fontDepth, 0) << "every font selected is restored";
    return surface;
  }
  // Takes a size and not a far corner, and compares it with the difference of the stored edges.
  static void expectRect(const ButtonRect& r, int32_t x, int32_t y, int32_t w, int32_t h, const char* what) {
    EXPECT_EQ(r.x0, x) << what;
    EXPECT_EQ(r.y0, y) << what;
    EXPECT_EQ(r.x1 - r.x0, w) << what;
    EXPECT_EQ(r.y1 - r.y0, h) << what;
  }
};

}  // namespace

// The icons are laid out from right to left, each placed from the one before it. Without assist
// the step is 21 pixels, 16 of icon and 5 of gap: 415, 394, 373, 352.
TEST_F(PaintLayers, TopRightRowAt440WithAndWithoutAssist) {
  // clientW 440, narrower than two thirds: the close icon at clientW - 25
  size(440, 400);
  EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, 0), 0);
  RecordingPaint off = paint();
  // This is a reference, so the checks after the second paint below see the new positions.
  ViewButtons& b = view->painter.buttons;
  expectRect(b.closeButton, 415, 7, 16, 14, "close");
  EXPECT_EQ(b.minimizeButton.x0, -1) << "master mode has no minimize icon";
  expectRect(b.maximizeButton, 394, 7, 16, 14, "maximize, 21 to the left");
  expectRect(b.newViewButton, 373, 7, 16, 14, "new view");
  expectRect(b.frameButton, 352, 7, 16, 17, "frame mode");
  EXPECT_EQ(b.layoutButton.x0, -1);
  EXPECT_EQ(b.cycleButton.x0, -1);
  // The open button is 40 wide with a gap of 4, so it starts 44 to the left of the frame button:
  // 352 - 44 = 308.
  expectRect(b.openButton, 308, 7, 40, 15, "open");
  // with assist off the history sprites follow, shrunk to 115/200
  expectRect(b.forwardButton, 283, 8, 20, 25 * 115 / 200, "next screen");
  expectRect(b.backButton, 259, 8, 19, 25 * 115 / 200, "previous screen");
  // The left end of the whole row, here that of the last sprite placed. Screen row 0 is cut there
  // so that text does not run under the buttons.
  EXPECT_EQ(view->painter.topButtonsLeft, 259);
  EXPECT_EQ(off.from(486, 509).size(), 1u);

  EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, 1), 0);
  paint();
  expectRect(b.closeButton, 415, 13, 16, 14, "close with assist: two top rows move the row down");
  EXPECT_EQ(b.maximizeButton.x0, 389) << "assist on at 440: no gap, steps of 26";
  EXPECT_EQ(b.newViewButton.x0, 363);
  EXPECT_EQ(b.frameButton.x0, 337);
  // The open button keeps its step of 44 with assist on: 337 - 44 = 293.
  EXPECT_EQ(b.openButton.x0, 293);
}

TEST_F(PaintLayers, WideViewNamedButtonsAndLoadFilterIcon) {
  size(1100, 600);   // wide: 1100 x 4 >= 1200 x 3
  // With a second view in the count the cycle button is placed, and the buttons to its left are
  // measured from it.
  viewCount = 2;
  EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, 1), 0);
  EXPECT_EQ(vlConfig.setFlag(OPT_LOAD_SUB, 1), 0);
  EXPECT_EQ(vlConfig.setFlag(OPT_LOAD_ZIPS, 1), 0);
  RecordingPaint s = paint();
  ViewButtons& b = view->painter.buttons;
  EXPECT_EQ(b.closeButton.x0, 1100 - 39);
  expectRect(b.cycleButton, b.frameButton.x0 - 23, 13, 23, 14, "cycle registered 23 wide");
  // The cycle button anchors the rest of the row, so a change in its position moves all the checks
  // below while their distances stay the same.
  int32_t x = view->painter.buttons.cycleButton.x0;
  EXPECT_EQ(b.setupButton.x0, x - 62);
  EXPECT_EQ(b.helpButton.x0, x - 64 - 44 - 4) << "showbm unset: help moves 4 further";
  EXPECT_EQ(b.clipButton.x0, b.helpButton.x0 - 44);
  EXPECT_EQ(b.assistButton.x0, b.clipButton.x0 - 44);
  EXPECT_EQ(b.reloadButton.x0, b.assistButton.x0 - 44);
  EXPECT_EQ(b.loadingFilterButton.x0, b.reloadButton.x0 - 34);
  EXPECT_EQ(b.openButton.x0, b.loadingFilterButton.x0 + 2 - 44);
  EXPECT_EQ(view->painter.topButtonsLeft, b.openButton.x0);
  // sub folders and archives: state 1 + 4
  EXPECT_EQ(s.from(69, 353).size(), 1u);
  // the assist button shows its "on" image: (383, 354) + 18
  EXPECT_EQ(s.from(383, 372).size(), 1u);
  // The state is the index into this column of images, so state 5 above is drawn from y 353. The
  // steps are 16 pixels except the one from 433 to 448, which is 15, so 273 + 16 x n would be
  // wrong from index 11 on.
  int32_t ys[16] = {273, 289, 305, 321, 337, 353, 369, 385, 401, 417, 433, 448, 464, 480, 496, 512};
  for (int32_t n = 0; n < 16; n++) EXPECT_EQ(loadFilterIconY(n), ys[n]) << n;
}

// Side by side, only the view at index 1 gets the showbm button. Stacked views have no such
// neighbour, so there index 0 gets it too.
TEST_F(PaintLayers, TheFirstOfTwoViewsSideBySideLeavesShowbmToTheOther) {
  size(600, 600);   // half the frame: not wide
  bookmarkPane.openSet = 1;
  // This view is not painted. It only fills the other place, so that the painted one has a
  // neighbour.
  std::unique_ptr<View> other(new View(testSurroundings()));
  struct Case {
    bool stacked;
    int32_t index;   // of the painted view among two
    bool placed;
  } cases[] = {{false, 0, false}, {false, 1, true}, {true, 0, true}};
  for (const Case& c : cases) {
    viewsStacked = c.stacked ? 1 : 0;
    // The place in the array and place.index say the same thing twice and must be changed
    // together.
    views[c.index] = view.get();
    views[1 - c.index] = other.get();
    view->place.index = c.index;
    other->place.index = 1 - c.index;
    viewCount = 2;
    paint();
    EXPECT_EQ(view->painter.buttons.showbmButton.x0 >= 0, c.placed) << c.index << (c.stacked ? " stacked" : "");
  }
  // The second view is destroyed when this test ends, and TearDown clears only views[0], so the
  // array must be put in order here.
  views[0] = view.get();
  views[1] = nullptr;
  view->place.index = 0;
  viewsStacked = 0;
}

TEST_F(PaintLayers, WideMaskRowLayout) {
  // The free width beside the find text selects the layout: 400 gives the wide one, while the next
  // test uses 200 for the narrow one and 100 for none.
  view->composer.findFreeWidth = 400;
  RecordingPaint s = paint();
  ViewButtons& b = view->painter.buttons;
  // The find row is the last but one, so with 36 rows it starts 34 x 16 + 4 = 548 below the top of
  // the text.
  int32_t y = view->textTop + (view->rows - 2) * 16 + 4;
  EXPECT_EQ(b.noseqButton.x0, -1) << "no star, no operators seen: no slot";
  EXPECT_EQ(b.shighButton.x0, -1) << "no hits: the slot stays free";
  // Buttons are 40 wide in slots of 44, so the row runs leftwards through 902, 858, 814, 770 and
  // 726. The path row below works the same way from 880.
  expectRect(b.clearFindButton, 902, y, 40, 15, "clear find");
  EXPECT_EQ(b.showtabButton.x0, 858);
  EXPECT_EQ(b.resetButton.x0, 814);
  EXPECT_EQ(b.caseButton.x0, 770);
  expectRect(b.searchSettingsButton, 726, y, 40, 15, "1click");
  EXPECT_EQ(b.focusButton.x0, -1);
  expectRect(b.clearPathButton, 880, y + 16, 40, 15, "clear path");
  EXPECT_EQ(b.pathUpButton.x0, 836);
  EXPECT_EQ(b.localButton.x0, 792);
  // common tail: M = 726 - 11, N = y + 1 + 3
  int32_t n = y + 4;
  EXPECT_EQ(b.filterButton.x0, 715 - 35 - 5);
  EXPECT_EQ(b.filterButton.y0, n - 1);
  EXPECT_EQ(b.filterButton.x1, 715 - 35 + 30);
  EXPECT_EQ(b.filterButton.y1, n + 34);
  expectRect(b.nextRowButton, 618, n - 2, 24, 25, "next result");
  expectRect(b.previousRowButton, 641, n - 2, 25, 25, "previous result");
  // the hit counter: two dash glyphs centred in its 27-pixel field
  std::vector<Skin> dashes = s.from(219 + 120, 172);
  ASSERT_EQ(dashes.size(), 2u);
  // The digits are drawn from the right, so the first glyph recorded is the right one and the
  // second lies 9 pixels to its left.
  EXPECT_EQ(dashes[0].dx, 600);
  EXPECT_EQ(dashes[1].dx, 591);
  EXPECT_EQ(dashes[0].dy, n + 5);
  expectRect(b.statisticsButton, 582, n, 30, 24, "hit counter");
  // The hit counter is the leftmost part of the group, so its left edge is that of all the
  // mask-row buttons.
  EXPECT_EQ(view->painter.maskButtonsLeft, 582);

  // a star and hits: "noseq" and "shigh" join; the operators slot stays
  strcpy(view->search.state.findExpr.maskText, "view*");
  // The hits bring in one button and the star another, which takes 946. Clear find moves one slot,
  // from 902 to 858.
  view->search.state.hitCount = 3;
  paint();
  EXPECT_EQ(b.noseqButton.x0, 946);
  EXPECT_EQ(b.shighButton.x0, 902);
  EXPECT_EQ(b.clearFindButton.x0, 858);
  EXPECT_EQ(b.focusButton.x0, 880) << "operators seen: the noops slot at 924 keeps its place";
  // The flag stays set after the star is removed, which is why shigh is still at 902 in the last
  // paint instead of moving to the free slot.
  EXPECT_EQ(maskOpsSeen, 1);
  strcpy(view->search.state.findExpr.maskText, "plain");
  paint();
  EXPECT_EQ(b.noseqButton.x0, -1);
  EXPECT_EQ(b.shighButton.x0, 902) << "the slot of noseq stays free once operators were seen";
}

// In the narrow layout only two of the find row's buttons remain, as images 33 wide in steps of
// 35: 959 and 924. The filter button then follows from 919, which is 5 to the left of the second
// image.
TEST_F(PaintLayers, NarrowMaskRowAndNone) {
  view->composer.findFreeWidth = 200;
  view->search.state.findExpr.caseSensitive = 1;
  RecordingPaint s = paint();
  ViewButtons& b = view->painter.buttons;
  int32_t y = view->textTop + (view->rows - 2) * 16 + 4;
  expectRect(b.caseButton, 959, y, 33, 15, "case image");
  EXPECT_EQ(s.from(253, 636).size(), 1u) << "case on: 24 lower";
  expectRect(b.searchSettingsButton, 924, y, 33, 15, "1click image");
  EXPECT_EQ(s.from(211, 612).size(), 1u);
  EXPECT_EQ(b.clearFindButton.x0, -1);
  EXPECT_EQ(b.filterButton.x0, 919 - 35 - 5);
  // The shared part sits at y + 3 here, one pixel higher than the y + 4 of the wide layout.
  EXPECT_EQ(b.filterButton.y0, y + 3 - 1);

  view->composer.findFreeWidth = 100;
  paint();
  EXPECT_EQ(b.caseButton.x0, -1) << "narrower than 110: no mask-row buttons";
  EXPECT_EQ(b.searchSettingsButton.x0, -1);
}

TEST_F(PaintLayers, CompactSetIconRow) {
  bookmarkPane.basePath = "C:\\work\\zz-bookmarks";
  bookmarkPane.slots = slots.data();
  // Stands in for the decision which view shows the bookmark list and says yes to whichever view
  // asks.
  bookmarkPane.carriesList = [](const View*) { return true; };
  bookmarkPane.compactSetRow = 1;
  struct Case {
    // Bit n - 1 of the mask stands for set n, so 0x10 is set 5 and 0x1F shifted by 2 covers sets 3
    // to 7. The open set is given as a number from 1, with -1 for none, and it gets an icon even
    // if its bit is missing.
    int32_t mask, open;
    std::vector<int32_t> sets;   // set numbers drawn, right to left
  } cases[] = {
      {0x1FF, 9, {9, 8, 7, 6, 5, 4, 3, 2, 1}},
      {0x10, -1, {5, 3, 2, 1}},                 // only set 5: the low sets keep their place
      {0x1F << 2, 2, {7, 6, 5, 4, 3, 2}},       // five sets among 1 to 8: only existing and open
      {0, 4, {4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    bookmarkPane.setMask = c.mask;
    bookmarkPane.openSet = c.open;
    RecordingPaint s = paint();
    // Set icons are picked out by their drawn size of 21 by 12, since the paint copies many other
    // images too.
    std::vector<Skin> icons;
    for (const Skin& k : s.skins)
      if (k.dw == 21 && k.dh == 12) icons.push_back(k);
    ASSERT_EQ(icons.size(), c.sets.size()) << c.mask;
    // Icons run leftwards from this edge. In a view of 1000 it is 922, so the first icon starts at
    // 901 and nine of them reach down to 733.
    int32_t paneRight = view->clientW - 78;
    for (size_t i = 0; i < icons.size(); i++) {
      int32_t set = c.sets[i];
      EXPECT_EQ(icons[i].dx, paneRight - 21 * (int32_t)(i + 1)) << c.mask << " set " << set;
      EXPECT_EQ(icons[i].sx, setIconSkinX(set - 1)) << set;
      // checkbookfiles is on: a set without a file shows greyed
      EXPECT_EQ(icons[i].sy, set == c.open ? 490 : (c.mask & (1 << (set - 1)) ? 478 : 466)) << set;
      // The painter remembers which sets it drew with the same bit order, so every set drawn must
      // appear in this mask.
      EXPECT_TRUE(view->painter.setIconMask & (1 << (set - 1))) << set;
    }
    EXPECT_EQ(view->painter.setRowLeft, paneRight - 21 * (int32_t)icons.size());
    expectRect(view->painter.buttons.bookmarkSetTabs, view->painter.setRowLeft, 34, 21 * (int32_t)icons.size(), 12, "set row");
  }
  // The images are 20 pixels apart except between the fifth and the sixth, where it is 21. A plain
  // 318 + 20 x i would be one pixel off from index 5 on.
  int32_t xs[9] = {318, 338, 358, 378, 398, 419, 439, 459, 479};
  for (int32_t i = 0; i < 9; i++) EXPECT_EQ(setIconSkinX(i), xs[i]);
  // with the compact row off every set gets an icon; a set without file greys with checkbookfiles
  bookmarkPane.compactSetRow = 0;
  bookmarkPane.setMask = 0x10;
  bookmarkPane.openSet = -1;
  // Set 9 has no bit in the mask and still gets an icon, in its greyed image at y 466. Set 5 has
  // one and uses y 478.
  RecordingPaint s = paint();
  EXPECT_EQ(s.from(setIconSkinX(8), 466).size(), 1u);
  EXPECT_EQ(s.from(setIconSkinX(4), 478).size(), 1u);
}

// Each slot shows one case: plain, spacer, lost, selected and matching the find mask. Their texts
// differ, so each can be found again among the recorded ones.
TEST_F(PaintLayers, BookmarkListColoursAndSpacers) {
  bookmarkPane.basePath = "zz-bookmarks";
  bookmarkPane.slots = slots.data();
  bookmarkPane.carriesList = [](const View*) { return true; };
  const char* remarks[] = {"first mark", "     ", "lost one", "chosen", "hello views"};
  for (int32_t i = 0; i < 5; i++) {
    slots[i].valid = 1;
    strcpy(slots[i].remarkText, remarks[i]);
  }
  // Blank text together with this flag makes the slot a spacer, which takes up a row without
  // drawing text.
  slots[1].isRemark = 1;
  slots[2].lost = 1;
  bookmarkPane.selected = 3;
  strcpy(view->search.state.findExpr.maskText, "views");
  // The painter matches against the compiled mask, so changing maskText has no effect until this
  // has run.
  view->compileSearch(false);
  RecordingPaint s = paint();
  std::string padded = std::string("first mark") + std::string(40, ' ');
  int32_t first = s.textIndex(padded);
  ASSERT_GE(first, 0) << "remarks are padded to 50 characters";
  EXPECT_EQ((int32_t)s.textColours[first], 0);
  // Looks for the 50 blanks that the spacer would give if it were padded like the other remarks.
  EXPECT_LT(s.textIndex(std::string(50, ' ')), 0) << "a spacer row stays empty";
  int32_t lost = s.textIndex(std::string("lost one") + std::string(42, ' '));
  ASSERT_GE(lost, 0);
  EXPECT_EQ(s.textColours[lost], 0x5050FFu);
  int32_t chosen = s.textIndex(std::string("chosen") + std::string(44, ' '));
  ASSERT_GE(chosen, 0);
  EXPECT_EQ(s.textColours[chosen], 0x906060u);
  int32_t match = s.textIndex(std::string("hello views") + std::string(39, ' '));
  ASSERT_GE(match, 0);
  EXPECT_EQ(s.textColours[match], 0xFF0000u) << "the find mask matches the remark";
  // The set icons start at 34 and are 12 high, and the list begins 14 below their top.
  EXPECT_EQ(view->painter.paneTop, 34 + 14);
  // All five slots count, the spacer included: 5 rows of 16 pixels make the pane 80 high.
  EXPECT_EQ(view->painter.paneBottom, view->painter.paneTop + 5 * 16);
  EXPECT_EQ(view->painter.buttons.searchContextButton.x0, view->painter.paneRight);
  // a two-character mask colours nothing as a find match
  strcpy(view->search.state.findExpr.maskText, "vi");
  view->compileSearch(false);
  RecordingPaint t = paint();
  match = t.textIndex(std::string("hello views") + std::string(39, ' '));
  ASSERT_GE(match, 0);
  EXPECT_EQ(t.textColours[match], 0u);
}

TEST_F(PaintLayers, TopBarHeightAndSprites) {
  EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, 1), 0);
  view->lineHeight = 21;   // below 22: two top rows, a 28-pixel bar
  RecordingPaint s = paint();
  int32_t T = view->textTop;
  ASSERT_FALSE(s.fills.empty());
  // A recorded fill holds left, top, right, bottom and colour in that order. The bar is one of
  // many fills, so it is searched for by its top, bottom and colour.
  bool barFill = false;
  for (const auto& f : s.fills)
    if (f[1] == T && f[3] == T + 27 && f[4] == 0xFFFAFA) barFill = true;
  EXPECT_TRUE(barFill);
  ViewButtons& b = view->painter.buttons;
  expectRect(b.backButton, view->textLeft, T, 19, 25, "previous screen, stretched to 25");
  // Each sprite is followed by a gap of 5 and then a small extra one, so the second starts 26
  // pixels after the first.
  EXPECT_EQ(b.forwardButton.x0, view->textLeft + 19 + 5 + 2);
  EXPECT_EQ(b.filterIconButton.x0, b.forwardButton.x0 + 20 + 5 + 1);
  EXPECT_EQ(b.listButton.x0, -1) << "no file records";
  // the first two screen rows are not drawn as text
  for (const RowDrawRequest& r : s.rows) EXPECT_GE(r.lineKey - view->search.state.topLine, 2);
  ASSERT_FALSE(s.rows.empty());
  // Rows 0 and 1 lie under the bar, so the special first-row kind passes to row 2. Rows must
  // therefore be recognised by lineKey here, not by their place in the list.
  EXPECT_EQ(s.rows.front().kind, ROW_KIND_FIRST) << "the first row below the bar";
}

TEST_F(PaintLayers, RowLimitsAndMaskRows) {
  EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, 0), 0);
  // The rows are filled with far more letters than fit, so the limits of the view decide how many
  // columns are drawn and not the length of the text.
  for (int32_t r = 0; r < view->rows; r++) {
    memset(view->screen.text[r], 'a', 700);
    memset(view->screen.attrs[r], 'x', 700);
  }
  RecordingPaint s = paint();
  ASSERT_EQ((int32_t)s.rows.size(), view->rows);
  int32_t T = view->textTop;
  // With assist off no row is left out, so the index in the recording equals the screen row.
  const RowDrawRequest& find = s.rows[view->rows - 2];
  EXPECT_EQ(find.kind, ROW_KIND_FIND);
  EXPECT_EQ(find.y, T + 4 + (view->rows - 2) * 16);
  EXPECT_TRUE(find.noCache);
  EXPECT_EQ(s.rows[view->rows - 1].kind, ROW_KIND_PATH);
  EXPECT_EQ(s.rows[0].clipX, view->painter.topButtonsLeft) << "row 0 keeps clear of the top-right buttons";
  // an inner row of a two-thirds wide view: (W - L - 24) / 8, cut at the scroll bar
  const RowDrawRequest& inner = s.rows[3];
  int32_t p = (view->painter.scrollTrackLeft - view->textLeft) / 8;
  // The view allows (1000 - 34) / 8 = 120 columns, and the scroll bar allows three more than the
  // whole columns before it. The smaller number counts.
  EXPECT_EQ(inner.columns, std::min((1000 - 10 - 24) / 8, p + 3));
  EXPECT_FALSE(inner.noCache);
  // A shorter text written over a longer one leaves the old bytes behind its
  // terminator: the row is drawn up to the terminator only.
  view->screen.text[3][5] = '\0';
  EXPECT_EQ(paint().rows[3].columns, 5);
  // the path row hidden: the find row half a line lower, the path row not drawn
  view->display.pathRowShown = 0;
  RecordingPaint t = paint();
  ASSERT_EQ((int32_t)t.rows.size(), view->rows - 1);
  // Half a line is 8 pixels, added to the normal position of the find row.
  EXPECT_EQ(t.rows.back().y, T + 4 + 8 + (view->rows - 2) * 16);
}

TEST_F(PaintLayers, NamedButtonsAndSkinAids) {
  RecordingPaint s;
  ButtonRect r;
  r.reset();
  // The image is 40 wide and only 30 are asked for, so (40 - 30) / 2 = 5 pixels are cut from each
  // side. The rectangle gets the reduced width.
  view->drawNamedButton(s, "clip", 1, 50, 60, &r, 30);
  ASSERT_EQ(s.skins.size(), 1u);
  EXPECT_EQ(s.skins[0].sx, 463 + 5) << "width 30: the middle 30 pixels";
  EXPECT_EQ(s.skins[0].sy, 372);
  expectRect(r, 50, 60, 30, 15, "clip");
  ButtonRect none;
  none.reset();
  // An unknown name is logged and leaves both the surface and the caller's rectangle as they were,
  // so the button stays unplaced.
  view->drawNamedButton(s, "nothing", 0, 1, 1, &none, 40);
  EXPECT_TRUE(logHas("no button: nothing"));
  EXPECT_EQ(none.x0, -1);
  EXPECT_EQ(s.skins.size(), 1u);

  PaintRect out;
  int32_t w = 0, h = 0;
  // Only the size of the source matters: 677 - 649 = 28 and 134 - 105 = 29. It is moved to (10,
  // 20), which gives the far corner (38, 49).
  placeRectLike(&out, 10, 20, PaintRect{649, 105, 677, 134}, &w, &h);
  EXPECT_EQ(w, 28);
  EXPECT_EQ(h, 29);
  EXPECT_EQ(out.right, 38);
  EXPECT_EQ(out.bottom, 49);

  RecordingPaint dashes;
  drawFadingDashes(dashes, 0, 0, 100, 10);
  ASSERT_EQ(dashes.lines.size(), 40u);
  // Entry 4 of a line is its colour. Blue is in the highest byte, so 220 appears first as DC.
  EXPECT_EQ(dashes.lines[0][4], 0xDCE6E6) << "the top row starts darkest: 230, 230, 220";
  EXPECT_EQ(dashes.lines[0][1], 3);
  EXPECT_EQ(dashes.lines[39][4], 0xF8F9F9) << "the last dash of the bottom row: 249, 249, 248";

  RecordingPaint frame;
  // The top edge is a band of 3 pixels in the first colour and then 2 more inside it. Both leave
  // 20 pixels free at either end, which is why the fills run from 20 to 80.
  drawBevelFrame(frame, PaintRect{0, 0, 100, 60}, 0x111111, 0x222222, 0x333333, 0x444444, false);
  bool whiteInner = false, topBand = false;
  for (const auto& f : frame.fills) {
    if (f[0] == 20 && f[1] == 3 && f[2] == 80 && f[3] == 5 && f[4] == 0xFFFFFF) whiteInner = true;
    if (f[0] == 20 && f[1] == 0 && f[2] == 80 && f[3] == 3 && f[4] == 0x111111) topBand = true;
  }
  EXPECT_TRUE(whiteInner) << "inactive: the inner two pixels are white";
  EXPECT_TRUE(topBand);
}

TEST_F(PaintLayers, LoadedFilesGauge) {
  RecordingPaint s;
  EXPECT_EQ(view->drawLoadedFilesGauge(s), 0) << "fewer than 100 texts: nothing";
  EXPECT_TRUE(s.copies.empty());
  // Declares :file: as the prefix of the lines that start a new text. Each round below adds such a
  // line, the name and one line of content, and finishLoad ends the load before the texts are
  // counted.
  ASSERT_EQ(textStore.addLine(":snapfile kft,1.0.7,lprefix=:file:,memory", true), 0);
  ASSERT_EQ(textStore.addLine("", true), 0);
  for (int32_t i = 0; i < 500; i++) {
    std::string name = "t" + std::to_string(i) + ".txt";
    ASSERT_EQ(textStore.addLine(":file:", true), 0);
    ASSERT_EQ(textStore.addLine(name.c_str(), true), 0);
    ASSERT_EQ(textStore.addLine("one line", true), 0);
  }
  ASSERT_EQ(textStore.finishLoad(), 0);
  ASSERT_GE(textStore.getTextCount(), 500u);
  view->clientW = 300;
  EXPECT_EQ(view->drawLoadedFilesGauge(s), 1) << "200 pixels: too narrow";
  view->clientW = 900;
  // The gauge takes two thirds of the view, so 900 gives 600 pixels and 300 gave only 200.
  EXPECT_EQ(view->drawLoadedFilesGauge(s), 0);
  EXPECT_GE(s.textIndex("Loaded files:"), 0);
  int32_t filled = 0;
  for (const Skin& c : s.copies)
    if (c.sy == 668) filled++;
  // 600 pixels hold 24 cells of 25. With 500 texts measured against 1000, half of them are filled,
  // so 12 are expected.
  EXPECT_EQ(filled, (600 / 25) * 500 / 1000);
  textStore.clear();
}

TEST_F(PaintLayers, InfoBoxIndentAndLimit) {
  strcpy(view->painter.infoBox.text, "1. first step\n   continued here\n- a dash\nplain");
  RecordingPaint s = paint();
  int32_t first = s.textIndex("1. first step"), second = s.textIndex("continued here");
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  // The numbering "1. " takes three characters, so the continued line starts 3 x 8 = 24 pixels
  // further right.
  EXPECT_EQ(s.textRects[second][0], s.textRects[first][0] + 3 * 8) << "aligned after the numbering";
  ASSERT_GT(view->painter.infoBox.rect.x0, 0);
  EXPECT_GE(view->painter.buttons.infoBoxClose.x0, view->painter.infoBox.rect.x0);
  EXPECT_EQ(view->painter.buttons.infoBoxClose.x0, view->painter.infoBox.rect.x1 - 16);
  // a text filling the whole buffer without its terminator is cut, never read past
  memset(view->painter.infoBox.text, 'w', INFO_TEXT_SIZE);
  // The buffer now has no terminator at all, so the drawn text must end at INFO_TEXT_SIZE - 1
  // characters.
  RecordingPaint t = paint();
  bool found = false;
  for (const std::string& text : t.texts)
    if (text.size() == (size_t)INFO_TEXT_SIZE - 1 && text[0] == 'w') found = true;
  EXPECT_TRUE(found);
}

TEST_F(PaintLayers, TooltipFlipsInsideTheView) {
  strcpy(view->painter.tooltip.text, "a tip\nof two lines");
  // The expiry uses the same tick clock as the painter and lies far enough ahead that the tip
  // cannot run out during the test.
  view->painter.tooltip.expiry = (int64_t)getTicks() + 100000;
  view->painter.tooltip.x = 990;
  view->painter.tooltip.y = 590;
  RecordingPaint s = paint();
  ASSERT_FALSE(s.boxes.empty());
  // The tip is the last box drawn, so it lies on top of the other layers.
  const std::vector<int32_t>& box = s.boxes.back();
  // The widest line sets the width: "of two lines" has 12 characters of 8 pixels.
  int32_t w = 12 * 8;
  EXPECT_EQ(box[2], 990 + 20) << "near the right edge it flips to the left of the anchor";
  EXPECT_EQ(box[0], 990 + 20 - w - 2);
  EXPECT_EQ(box[3], 590 - 10) << "near the bottom it flips above";
  EXPECT_EQ(box[1], 590 - 10 - 32 - 2);
  view->painter.tooltip.expiry = (int64_t)getTicks() - 1;
  paint();
  EXPECT_EQ(view->painter.tooltip.text[0], '\0') << "expired: cleared by the painter";
}

// The box shows the line within the file as one less than the stored number, so 12 appears as 11.
// The second style pads line and column to three digits and adds the overall line, 40.
TEST_F(PaintLayers, LineColumnBoxAndOffsetButton) {
  view->display.lineColumnSwitch = 1;
  view->hover.mouseLine = 40;
  view->hover.mouseLineInFile = 12;
  view->hover.mouseColumn = 7;
  view->hover.lastMouseX = 100;
  view->hover.lastMouseY = 100;
  RecordingPaint s = paint();
  EXPECT_GE(s.textIndex("line 11  col 7"), 0);
  EXPECT_EQ(view->painter.lineColumnBoxShown, 1);
  view->display.lineColumnStyle = 1;
  RecordingPaint t = paint();
  EXPECT_GE(t.textIndex("011 : 007 40"), 0);
  // Together with a horizontal offset this brings up the offset button, which is centred on its
  // anchor: 510 - 22 = 488 across and 158 - 25 = 133 down.
  view->screen.screenWasEmpty = 1;
  view->search.state.horizontalOffset = 30;
  paint();
  expectRect(view->painter.buttons.stopShiftButton, 1000 / 2 + 10 - 22, 600 / 4 + 8 - 25, 44, 50, "offset indicator");
}

TEST_F(PaintLayers, LoadingTextAndMessageLogLines) {
  char text[128];
  // Sizes in the millions are cut to whole megabytes, so 2500000 reads as 2 mb. Smaller ones stay
  // in bytes, and a total of 0 leaves out the part after the slash. The third argument picks the
  // spinner character, and false drops the transfer line.
  formatLoadingText(text, sizeof(text), 1, true, "walk", 600, 2500000, 10000000);
  EXPECT_STREQ(text, "loading ...\n|\nwalk . 2 mb / 10 mb");
  formatLoadingText(text, sizeof(text), 4, true, "walk", 100, 1200, 0);
  EXPECT_STREQ(text, "loading ...\n\\\nwalk   1200 bytes");
  formatLoadingText(text, sizeof(text), 3, false, nullptr, 0, 0, 0);
  EXPECT_STREQ(text, "loading ...\n-");
  std::string longName(300, 'n');
  formatLoadingText(text, sizeof(text), 0, true, longName.c_str(), 0, 1, 2);
  EXPECT_EQ(strlen(text), 90u) << "at most 90 characters";

  // a log line at the 4,095-character limit is drawn from its stored, bounded slot
  std::string huge(4095, 'q');
  // The messages go through the real logging call here, so the limits of the stored slot apply
  // before the painter sees the text.
  logMessage("[error] %s", huge.c_str());
  logMessage("[info] short and grey");
  logMessage("[error] cannot open missing.txt");
  RecordingPaint s = paint();
  int32_t red = s.textIndex(" cannot open missing.txt");
  ASSERT_GE(red, 0) << "seven characters of the tag are cut, the blank after it stays";
  EXPECT_EQ(s.textColours[red], 0x0000FFu);
  int32_t grey = s.textIndex("short and grey");
  ASSERT_GE(grey, 0) << "seven characters of the tag are cut";
  EXPECT_EQ(s.textColours[grey], 0x909090u);
  bool longLine = false;
  for (size_t i = 0; i < s.texts.size(); i++)
    if (!s.texts[i].empty() && s.texts[i].back() == 'q') {
      longLine = true;
      // the log keeps the tail of a long text, within its slot
      EXPECT_LE(s.texts[i].size(), (size_t)MESSAGE_LOG_LINE_CHARS);
    }
  EXPECT_TRUE(longLine);
  // The button sits on the third row from the bottom, just above the find row, so the text row
  // behind it is affected too.
  expectRect(view->painter.buttons.logButton, 1000 - 40 - 6, view->textTop + (view->rows - 3) * 16, 17, 17, "log button");
}

// The fading overlay keeps to its 400-pixel column (8 pixels a letter here)
// and shortens the path, not the file name; the shown log has the text area.
TEST_F(PaintLayers, AWarningWiderThanTheOverlayKeepsItsFileName) {
  // With the text around it the line has 132 characters, or 1056 pixels, so it is too wide for
  // both forms of the log.
  std::string path = "Z:\\src\\linux\\drivers\\gpu\\drm\\nouveau\\nvkm\\subdev\\i2c\\aux.c";
  std::string warning = "warn: max line length 4096 reached, splitting. file " + path + ", line 1 (12800 times)";
  logMessage("[note] %s", warning.c_str());
  // The right edge of the log. Lines end here, so a shorter text starts further to the right.
  int32_t a = 1000 - 40;
  for (uint8_t shown : {0, 1}) {
    SCOPED_TRACE(shown ? "the log shown" : "fading");
    messageLog.visible = shown;
    RecordingPaint s = paint();
    int32_t at = -1;
    for (size_t i = 0; i < s.texts.size(); i++)
      if (s.texts[i].find("line 1 (12800 times)") != std::string::npos) at = (int32_t)i;
    ASSERT_GE(at, 0);
    const std::string& drawn = s.texts[at];
    if (shown) {   // 950 pixels: two folders go
      // This version has 118 characters, or 944 pixels. Keeping the drivers folder as well would
      // make 126 characters and 1008 pixels, more than the 950 available.
      EXPECT_EQ(drawn,
                "warn: max line length 4096 reached, splitting. file Z:\\...\\gpu\\drm\\nouveau\\nvkm\\subdev\\i2c\\"
                "aux.c, line 1 (12800 times)");
    } else {
      // Exactly 50 characters, which fill the 400 pixels of the fading overlay.
      EXPECT_EQ(drawn, "warn: max line leng...\\aux.c, line 1 (12800 times)");
    }
    EXPECT_LE(8 * (int32_t)drawn.size(), shown ? a - 10 : LOG_OVERLAY_MAX_W);
    EXPECT_EQ(s.textRects[at][0], a - 8 * (int32_t)drawn.size());   // right-aligned at the overlay's edge
    EXPECT_EQ(s.textRects[at][2], a);
  }
  // Switched off again so that later tests see the log in its fading form.
  messageLog.visible = 0;
}

// A row copied from the display cache is opaque, so a row that reaches into
// a log line or the log button is drawn directly, as without the cache; the
// rest keep the cache. Rows of 700 letters reach to the scroll bar here.
TEST_F(PaintLayers, RowsReachingIntoTheLogOverlayBypassTheCache) {
  int32_t buttonRow = view->rows - 3;   // the log button's row; the newest log line is on it
  struct Case {
    const char* what;
    int32_t logLines;      // "[info] one" ... written before the paint
    int32_t shortRow;      // a row cut to 5 letters, -1 none
    std::vector<int32_t> uncached;   // among rows buttonRow - 3 .. buttonRow
  } cases[] = {
      {"the button alone", 0, -1, {buttonRow}},
      {"two log lines", 2, -1, {buttonRow - 1, buttonRow}},
      {"a short row under a log line", 2, buttonRow - 1, {buttonRow}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Messages from the case before are still fresh enough to be drawn, so they must go first.
    clearMessageLog();
    for (int32_t i = 0; i < c.logLines; i++) logMessage("[info] %s", i == 0 ? "one" : "two");
    // Every row is written again in each case, which also undoes a row that the case before had
    // cut short.
    for (int32_t r = 0; r < view->rows; r++) {
      memset(view->screen.text[r], 'a', 700);
      view->screen.text[r][700] = '\0';
      memset(view->screen.attrs[r], 'x', 700);
    }
    // Five letters end 40 pixels from the left, far from the log line at the right edge. The row
    // does not reach under it and may stay cached.
    if (c.shortRow >= 0) view->screen.text[c.shortRow][5] = '\0';
    RecordingPaint s = paint();
    ASSERT_EQ((int32_t)s.rows.size(), view->rows);
    // One or two rows above the overlay are checked as well, to show that the cache is given up
    // only where it has to be.
    for (int32_t r = buttonRow - 3; r <= buttonRow; r++) {
      bool expected = std::find(c.uncached.begin(), c.uncached.end(), r) != c.uncached.end();
      EXPECT_EQ(s.rows[r].noCache, expected) << "row " << r;
    }
  }
}

TEST_F(PaintLayers, LoadShowFadesIn) {
  EXPECT_EQ(vlConfig.setFlag(OPT_LOAD_SHOW, 1), 0);
  busyMode = 1;
  FontSet savedFonts = fontSet;
  // Only the address is used, to give the font set a main font that is not null.
  static int fontStandIn;
  fontSet.mainFont = &fontStandIn;   // the recording surface never looks at it
  struct Case {
    int64_t ms;
    // Blue stays at 255 while red and green sink from 255 to 180. Halfway through the fade they
    // have lost 37.5 of the 75, which gives 217.
    uint32_t firstRowColour;   // the excerpt row at y = 32, far from the middle
  } cases[] = {
      {400, 0xFFFFFF},                   // nothing visible yet
      {1750, 0xFF0000 | 217 << 8 | 217},   // a = p / 2
      {4000, 0xFF0000 | 180 << 8 | 180},   // full strength: 255 x (0.35 x sin(k - f) + 0.65)
  };
  for (const Case& c : cases) {
    loadShowBuffer.loadMode = 0;
    // Setting the start back by the wanted time makes the painter believe the load has lasted that
    // long, without a wait in the test.
    loadShowBuffer.startTick = (int64_t)getTicks() - c.ms;
    RecordingPaint s = paint();
    ASSERT_FALSE(s.textColours.empty());
    EXPECT_EQ(s.textColours[0], c.firstRowColour) << c.ms;
    EXPECT_EQ(s.textRects[0][1], 32) << "excerpts start two rows down";
    EXPECT_EQ(loadShowBuffer.skipCountdown, 2);
    for (const RowDrawRequest& r : s.rows) EXPECT_TRUE(r.noCache) << "the load show forces rows uncached";
  }
  // TearDown does not restore these two, so they are put back here. A busy mode left on would
  // change what later tests paint.
  busyMode = 0;
  fontSet = savedFonts;
}

TEST_F(PaintLayers, LoadingBoxAndStopButton) {
  loaderThreadRunning = 1;
  busyMode = 1;
  // The statistics are cleared before the transfer is described, so that the name, the amount done
  // and the total below are the ones painted.
  resetLoadStats(0);
  startTransfer("walk");
  addTransferDone(2500000);
  setTransferTotal(10000000);
  loadStats.startTick = (int64_t)getTicks() - 600;
  loadStats.stopTick = 0;
  loadSpinnerTick = 1;
  RecordingPaint s = paint();
  EXPECT_GE(s.textIndex("loading ...\n|\nwalk   2 mb / 10 mb"), 0);
  // The button is centred, (1000 - 452) / 2 + 10 = 284, and sits 140 above the bottom of the view.
  expectRect(view->painter.buttons.stopButton, (1000 - 452) / 2 + 10, 600 - 140, 452, 35, "stop button");
  EXPECT_GE(s.textIndex("Click button or press Escape to stop"), 0);
  // a view 120 wide: the box, but no stop button
  size(120, 600);
  RecordingPaint t = paint();
  // A button 452 wide cannot fit in 120, so it is left unplaced while the box is still drawn.
  EXPECT_EQ(view->painter.buttons.stopButton.x0, -1);
  bool box = false;
  for (const auto& b : t.boxes)
    if (b[5] == 0xA0FFFF) box = true;
  EXPECT_TRUE(box);
  // The view gets its full width back before the next paint, so a missing button can only come
  // from the abort flag.
  userAbort = 1;
  size(1000, 600);
  paint();
  EXPECT_EQ(view->painter.buttons.stopButton.x0, -1) << "stopping already: no button";
  // These globals are not part of the fixture and must not leave a running load behind for the
  // next test.
  userAbort = 0;
  loaderThreadRunning = 0;
  busyMode = 0;
  resetTransferStats();
}

TEST_F(PaintLayers, OpenMenuBelowTheOpenButton) {
  view->openMenu.shown = 1;
  // 700 is below the 900 at which a view counts as wide, so the menu uses its short texts.
  size(700, 600);   // not wide: short texts
  // The menu is laid out during the paint from the position of the open button, so its rectangles
  // can be read only afterwards.
  RecordingPaint s = paint();
  const ButtonRect& open = view->painter.buttons.openButton;
  ASSERT_GE(open.x0, 0);
  const OpenMenu& menu = view->openMenu;
  EXPECT_EQ(menu.items[0].rect.y0, open.y1 + 4 + 6);
  // The menu hangs from the middle of the button, with its left column ending 3 pixels before that
  // point.
  EXPECT_EQ(menu.items[0].rect.x1, (open.x0 + open.x1) / 2 - 3);
  int32_t folder = s.textIndex("load folder");
  ASSERT_GE(folder, 0);
  EXPECT_EQ(s.textRects[folder][0], menu.items[0].rect.x0 + 6) << "short items left-aligned 6 pixels in";
  EXPECT_LT(s.textIndex("load URL"), 0) << "the URL items are never drawn";
  int32_t last = s.textIndex("filters and options");
  ASSERT_GE(last, 0);
  EXPECT_EQ(s.textRects[last][0], menu.items[10].rect.x0) << "item 10 is centred over its whole width";
  EXPECT_EQ(s.boxes.size(), 9u);
}

TEST_F(PaintLayers, CornerIconsOfAMonitoredFile) {
  paint();
  EXPECT_EQ(view->painter.buttons.stopMonitorButton.x0, -1) << "no monitor, no icon";
  view->startFileMonitor("watched.log", 500);
  paint();
  const ButtonRect& monitor = view->painter.buttons.stopMonitorButton;
  // Read after the paint, because the paint sets the scroll track. The icon is centred in a strip
  // 80 wide: (80 - 39) / 2 gives the 20 added below.
  int32_t x0 = view->painter.scrollTrackLeft - 3 - 80;
  expectRect(monitor, x0 + 20, 38 + 4, 39, 34, "stop-monitor icon");
  EXPECT_EQ(view->painter.buttons.saveAllButton.x0, -1) << "nothing unsaved";
  // Only the next paint updates the rectangle, so the icon's old place stays on record until then.
  view->stopFileMonitor(false);
  paint();
  EXPECT_EQ(view->painter.buttons.stopMonitorButton.x0, -1) << "a stopped monitor takes its icon along";
}
