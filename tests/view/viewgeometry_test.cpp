// A view's geometry in the frame, its scroll-bar hit tests and look-alike
// lines.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/testsurroundings.h"
#include "search/codepage.h"
#include "settings/optiontable.h"
#include "text/textstore.h"
#include "view/masterframe.h"
#include "view/view.h"
#include "view/viewset.h"

namespace {
// Gives a View window widths, scroll-bar rectangles and lines of text, and checks its answers on
// both sides of each limit. The answers also depend on globals: the widths in masterFrame,
// viewsStacked, the option table, bookmarksHidden and a callback in the test surroundings. SetUp
// fixes a frame 1200 pixels wide with views side by side, and TearDown puts back the frame, the
// options, the callback and the hidden flag. A test that changes viewCount has to restore it
// itself.
struct GeometryTest : testing::Test {
  // Initialized while the fixture is constructed, which is before SetUp runs, so it holds the
  // frame as it was before the test's widths were written.
  MasterFrame savedFrame = masterFrame;
  void SetUp() override {
    EXPECT_EQ(vlConfig.resetToDefaults(), 0);
    masterFrame.width = 1200;
    // Half and third are stored apart from the width and are not recomputed here, so all three
    // must be changed together: 1200 / 2 = 600 and 1200 / 3 = 400.
    masterFrame.widthHalf = 600;
    masterFrame.widthThird = 400;
    viewsStacked = 0;
  }
  void TearDown() override {
    masterFrame = savedFrame;
    EXPECT_EQ(vlConfig.resetToDefaults(), 0);
    testSurroundings().on.openBookmarkSet = nullptr;
    bookmarksHidden = 0;
  }
};
}  // namespace

TEST_F(GeometryTest, WidthPredicatesHoldAtTheirPixelEdges) {
  View view{testSurroundings()};
  // The loose half test begins at 590, ten pixels short of widthHalf, while the exact one accepts
  // only 600 of these widths. Two thirds begin at 800, which is 2 * 400, so 799 fails. isWide
  // still refuses 800 and accepts 900.
  struct Case {
    int32_t width;
    bool half, exactHalf, twoThirds, wide;
  } cases[] = {
      {589, false, false, false, false}, {590, true, false, false, false}, {600, true, true, false, false},
      {799, true, false, false, false},  {800, true, false, true, false},  {900, true, false, true, true},
  };
  for (const Case& c : cases) {
    view.place.windowW = c.width;
    EXPECT_EQ(view.isHalfWidth(false), c.half) << c.width;
    EXPECT_EQ(view.isHalfWidth(true), c.exactHalf) << c.width;
    EXPECT_EQ(view.isTwoThirdsWide(), c.twoThirds) << c.width;
    EXPECT_EQ(view.isWide(), c.wide) << c.width;
  }
  EXPECT_TRUE(view.hasFullHeight());
  viewsStacked = 1;
  EXPECT_FALSE(view.hasFullHeight());
  // Stacking takes the full height away, and maximizing gives it back although viewsStacked is
  // still 1.
  view.place.maximized = 1;
  EXPECT_TRUE(view.hasFullHeight());
  EXPECT_TRUE(view.isMaximized());
}

TEST_F(GeometryTest, ScrollBarHitTests) {
  View view{testSurroundings()};
  view.place.windowW = 500;
  EXPECT_EQ(vlConfig.setFlag(OPT_SCROLL_ALL, 0), 0);
  // The first four numbers are the thumb's left, right, top and bottom. Right and bottom lie just
  // outside it: x 501 and y 150 no longer count as on the thumb.
  view.painter.scrollThumb = {480, 501, 100, 150, 0, 0};
  view.painter.scrollTrackLeft = 480;
  view.painter.scrollTrackTop = 20;
  view.painter.scrollTrackBottom = 400;
  EXPECT_EQ(view.hitTestScrollThumb(490, 120), 5);   // no scroll bar at this width
  EXPECT_FALSE(view.isOnScrollBar(490, 120));

  EXPECT_EQ(vlConfig.setFlag(OPT_SCROLL_ALL, 1), 0);
  // The codes are 1 above the thumb, 2 on it, 3 below it, 7 to its left and 8 to its right. The
  // hit test pays no heed to the ends of the track, so y 400 still gives 3, while isOnScrollBar
  // accepts 399 and refuses 400.
  struct Case {
    int32_t x, y, hit;
    bool onBar;
  } cases[] = {
      {479, 120, 7, false}, {501, 120, 8, false}, {490, 99, 1, true}, {490, 100, 2, true},
      {490, 149, 2, true},  {490, 150, 3, true},  {500, 19, 1, false}, {500, 399, 3, true}, {490, 400, 3, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view.hitTestScrollThumb(c.x, c.y), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(view.isOnScrollBar(c.x, c.y), c.onBar) << c.x << "," << c.y;
  }
  EXPECT_FALSE(view.isOnScrollBar(-1, 120));   // unsigned: left of 0 is far right
  // A negative left edge gives a code of its own, 6, even for a point that was on the thumb
  // before.
  view.painter.scrollThumb.x0 = -1;
  EXPECT_EQ(view.hitTestScrollThumb(490, 120), 6);
}

TEST_F(GeometryTest, BookmarkPaneKindFollowsTheLastView) {
  View view{testSurroundings()};
  view.place.index = 0;
  int32_t savedCount = viewCount;
  // Only the count is changed and no view enters the table, so the old value must be back before
  // other code walks the views.
  viewCount = 0;
  EXPECT_EQ(view.bookmarkPaneKind(), 0);
  viewCount = 2;
  view.place.windowW = 900;
  EXPECT_EQ(view.bookmarkPaneKind(), 0);   // not the last view
  view.place.index = 1;
  EXPECT_EQ(view.bookmarkPaneKind(), 2);
  view.place.windowW = 500;
  EXPECT_EQ(view.bookmarkPaneKind(), 1);
  // Index 0 of two views would give 0. Being maximized counts like being last, and the width of
  // 500 then decides for 1 rather than 2.
  view.place.index = 0;
  view.place.maximized = 1;
  EXPECT_EQ(view.bookmarkPaneKind(), 1);
  viewCount = savedCount;

  EXPECT_FALSE(view.isBookmarkListShown());
  // The list is shown only when this callback reports an open bookmark set and bookmarksHidden is
  // 0; the last check breaks the second condition.
  testSurroundings().on.openBookmarkSet = []() -> int32_t { return 1; };
  EXPECT_TRUE(view.isBookmarkListShown());
  bookmarksHidden = 1;
  EXPECT_FALSE(view.isBookmarkListShown());
}

TEST_F(GeometryTest, LookAlikeLinesNearTheScreen) {
  initSearchCharClasses(1252);
  TextStore store{&codePageSignatures()};
  // The first line is a snapfile header that declares ":file:" as the record prefix, so the later
  // ":file:" line starts a record and "a.txt" names it.
  for (const char* line : {":snapfile kft,1.0.7,lprefix=:file:,memory", "", ":file:", "a.txt", "  Open the file",
                           "open the FILE now\t", "close it", "   ", "unique line", ""})
    ASSERT_EQ(store.addLine(line, true), 0);
  ASSERT_EQ(store.finishLoad(), 0);
  View view{testSurroundings()};
  view.load.store = &store;
  view.search.wordFold.buildFoldTable(false, false, false);
  view.rows = 20;
  // Leading blanks, letter case, a trailing tab and the extra word "now" do not keep the two lines
  // from looking alike.
  EXPECT_TRUE(view.linesLookAlike("  Open the file", "open the FILE now\t"));
  EXPECT_FALSE(view.linesLookAlike("open", "close"));
  EXPECT_FALSE(view.linesLookAlike("   ", "anything"));

  // The index is looked up instead of being written down, so the test does not rely on how the
  // store numbers the header lines. The 15 is the length of the text compared, with its two
  // leading blanks.
  int32_t first = -1;
  for (int32_t i = 0; i < store.getLineCount() && first < 0; i++)
    if (!strncmp(store.getLine(i), "  Open the file", 15)) first = i;
  ASSERT_GE(first, 0);
  int32_t offset = 0, kind = 0;
  EXPECT_TRUE(view.countLookAlikeLines(first, &offset, &kind));
  EXPECT_EQ(kind, 29);
  // The matching "open the FILE now" is the very next line, hence a distance of 1.
  EXPECT_EQ(offset, 1);
  // Counted from first, +1 is the other "open" line, +2 is "close it", +3 the line of spaces and
  // +4 "unique line".
  EXPECT_TRUE(view.countLookAlikeLines(first + 3, &offset, &kind));    // a blank line
  EXPECT_FALSE(view.countLookAlikeLines(first + 4, &offset, &kind));   // nothing like it
}
