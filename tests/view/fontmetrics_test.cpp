// The text grid of a view from its client size and font cell, the focus
// offsets, the line spacing rule and the display cache's slots.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "support/testsurroundings.h"
#include "lib/result.h"
#include "search/codepage.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "support/fixtures.h"
#include "view/displaycache.h"
#include "view/fontmetrics.h"
#include "view/view.h"

namespace {

// Builds a view without a window: the client size is written straight into its fields. The options
// are reset first so that an earlier test's settings don't shift the grid. The check is an EXPECT
// because a fatal ASSERT can't be used in a function that returns a value.
std::unique_ptr<View> viewOfSize(int32_t clientW, int32_t clientH) {
  initSearchCharClasses(1252);
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  std::unique_ptr<View> view(new View(testSurroundings()));
  view->clientW = clientW;
  view->clientH = clientH;
  return view;
}

// The first five numbers go in, the next three are expected back; a null message means that the
// log isn't checked.
struct GridCase {
  int32_t clientW, clientH, charWidth, height, spacing;
  int32_t columns, rows, lineHeight;
  const char* message;
};

// The line height is the font height plus the spacing, so 16 and -2 give 14. In the 818 pixel
// cases one row fewer than the whole lines that fit is expected: 818 / 14 is 58, giving 57. A
// client too low for its font falls back to 20 rows.
TEST(TextGrid, FollowsTheClientSizeAndTheFont) {
  GridCase cases[] = {
      {818, 818, 8, 16, 0, 100, 50, 16, nullptr},
      {818, 818, 8, 16, -2, 100, 57, 14, nullptr},
      {818, 818, 8, 16, -16, 100, 50, 16, nullptr},        // a spacing that would make 0 is ignored
      {818, 20000, 8, 10, 0, 100, 591, 10, nullptr},       // the 590 limit, then one more row
      {818, 100, 8, 60, 0, 100, 20, 60, "vertical size overflow"},
      {20000, 818, 8, 16, 0, 790, 50, 16, nullptr},        // at most 790 columns
      {818, 818, 8, 0, 0, 100, 44, 18, "no font height found, using 18"},
  };
  for (const GridCase& c : cases) {
    auto view = viewOfSize(c.clientW, c.clientH);
    // Without this a message left by the previous case could satisfy logHas.
    clearMessageLog();
    applyTextMetrics(view.get(), c.charWidth, c.height, c.spacing);
    EXPECT_EQ(view->columns, c.columns) << c.clientH << "/" << c.height;
    EXPECT_EQ(view->rows, c.rows) << c.clientH << "/" << c.height;
    EXPECT_EQ(view->lineHeight, c.lineHeight);
    if (c.message) {
      EXPECT_TRUE(logHas(c.message)) << c.message;
    }
    EXPECT_EQ(lastCharWidth, c.charWidth);
  }
}

// With the 50 rows of an 818 pixel client and 16 pixel lines, the active focusOffset must be the
// entry that focusMode selects, here the third.
TEST(TextGrid, SetsTheFocusOffsetsOfTheThreeModes) {
  auto view = viewOfSize(818, 818);
  view->search.state.focusMode = 2;
  applyTextMetrics(view.get(), 8, 16, 0);
  EXPECT_EQ(view->focusOffsets[0], 6);
  EXPECT_EQ(view->focusOffsets[1], 24);
  EXPECT_EQ(view->focusOffsets[2], 41);
  EXPECT_EQ(view->search.state.focusOffset, 41);
  // A client area lower than two rows gives a middle offset of 0, not below.
  auto low = viewOfSize(818, 100);
  // This size gets the fallback of 20 rows, whose middle would be near 9. The expected 0 shows
  // that the offset follows the single line that really fits.
  applyTextMetrics(low.get(), 8, 60, 0);
  EXPECT_EQ(low->focusOffsets[1], 0);
}

// Until a font is measured there is no cell to divide by, so the grid takes its limits, 790 by
// 590. The client height is still raised from 40 to 100.
TEST(TextGrid, RaisesALowClientAreaAndWaitsForMetrics) {
  auto view = viewOfSize(818, 40);
  view->recalc();   // no font measured yet
  EXPECT_EQ(view->clientH, 100);
  EXPECT_EQ(view->columns, 790);
  EXPECT_EQ(view->rows, 590);
}

TEST(TextGrid, BookFontFollowsTheBookmarkStyle) {
  for (int32_t style = 0; style < 4; style++) {
    // Bit 1 of the style selects the second book font, so 2 and 3 use it and 0 and 1 don't.
    fontSet.bookmarkStyle = style;
    EXPECT_EQ(usesBookFont2(), style > 1) << style;
  }
  fontSet.bookmarkStyle = 0;
#ifndef _WIN32
  // The headless cell; the Windows tree measures real fonts of a window.
  auto view = viewOfSize(818, 818);
  view->updateFontMetrics(nullptr);
  EXPECT_EQ(view->charWidth, HEADLESS_CHAR_WIDTH);
  EXPECT_EQ(view->bookCharWidth, 10);
  EXPECT_EQ(view->logCharWidth, 10);
  EXPECT_GT(view->bookLineHeight, 0);
  EXPECT_GT(view->logLineHeight, 0);
#endif
}

// ---- display cache ---------------------------------------------------------------------------

struct CacheFixture : testing::Test {
  std::unique_ptr<View> view = viewOfSize(818, 818);
  std::unique_ptr<DisplayCache> cache;
  void SetUp() override {
    view->lineHeight = 10;
    view->painter.cacheBitmapHeight = 100;   // 10 rows: 8 usable
    // Made after the two sizes above, which decide how many slots are usable.
    cache.reset(new DisplayCache(view.get()));
  }
  // Looks the line up and, on a miss, draws it.
  bool hit(int32_t line, const char* text = "row", int32_t columns = 80, const char* attributes = "aaa") {
    // A miss still returns a slot, already assigned to the line but not valid. storeDrawn then
    // makes it valid, so asking again for the same line is a hit.
    int32_t index = -1;
    DisplayCacheSlot* slot = cache->lookup(line, columns, text, attributes, &index);
    EXPECT_NE(slot, nullptr);
    if (!slot) return false;
    // Each slot owns one strip of the bitmap: with 10 pixel lines slot 3 starts at 30.
    EXPECT_EQ(slot->y, index * view->lineHeight);
    if (slot->isValid) return true;
    cache->storeDrawn(slot, text, attributes, 640, columns);
    return false;
  }
};

// Two of the rows that fit are held back: 100 / 10 gives 10, so 8 are usable. 2010 gives 201 and
// 199, just below the 200 slots; 2020 gives 202 and reaches 200, which logs the note and cuts the
// count to 190.
TEST_F(CacheFixture, SizesItselfToTheBitmap) {
  struct Case {
    int32_t bitmapHeight, lineHeight, usable;
    bool noted;
  } cases[] = {
      {100, 10, 8, false}, {49, 10, 0, false}, {100, 0, 0, false}, {2020, 10, 190, true}, {2010, 10, 199, false},
  };
  for (const auto& c : cases) {
    view->painter.cacheBitmapHeight = c.bitmapHeight;
    view->lineHeight = c.lineHeight;
    clearMessageLog();
    EXPECT_EQ(cache->updateUsable(), c.usable > 0 ? RESULT_DONE : RESULT_REPORTED) << c.bitmapHeight;
    EXPECT_EQ(cache->usable, c.usable) << c.bitmapHeight;
    EXPECT_EQ(logHas("drawcache.full: 200/200"), c.noted) << c.bitmapHeight;
  }
  view->painter.cacheBitmapHeight = 49;
  int32_t index = 5;
  // With no usable slot the lookup must also overwrite the index, hence the 5 put there before.
  EXPECT_EQ(cache->lookup(1, 80, "x", "a", &index), nullptr);
  EXPECT_EQ(index, -1);
}

// 3000 / 10 less 2 is 298, over the limit. Five lookups run at this size, but the note may appear
// once.
TEST_F(CacheFixture, TheFullNoteIsLoggedOncePerChange) {
  view->painter.cacheBitmapHeight = 3000;
  clearMessageLog();
  for (int i = 0; i < 5; i++) hit(i);
  int notes = 0;
  for (int i = 0; i < MESSAGE_LOG_LINES; i++)
    if (strstr(messageLog.lines[i], "drawcache.full: 298/200")) notes++;
  EXPECT_EQ(notes, 1);
  EXPECT_EQ(cache->usable, 190);
}

// Every miss redraws and stores, so each line is compared with the latest store. The changed text
// is asked for with 81 columns, the count just stored, so that the text alone causes that miss.
TEST_F(CacheFixture, HitsNeedTheSameTextAttributesAndEnoughColumns) {
  EXPECT_FALSE(hit(7));
  EXPECT_TRUE(hit(7));
  EXPECT_TRUE(hit(7, "row", 79));           // fewer columns: still good
  EXPECT_FALSE(hit(7, "row", 81));          // more columns: drawn again
  EXPECT_FALSE(hit(7, "changed", 81));
  EXPECT_FALSE(hit(7, "changed", 81, "bbb"));
  EXPECT_TRUE(hit(7, "changed", 81, "bbb"));
}

TEST_F(CacheFixture, ANewLineReplacesTheLeastRecentlyUsedSlot) {
  for (int line = 0; line < 8; line++) EXPECT_FALSE(hit(line));
  EXPECT_TRUE(hit(0));   // line 1 is now the least recently used
  int32_t index = -1;
  DisplayCacheSlot* slot = cache->lookup(100, 80, "row", "aaa", &index);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(slot->key, 100);
  EXPECT_FALSE(slot->isValid);
  cache->storeDrawn(slot, "row", "aaa", 640, 80);
  EXPECT_FALSE(hit(1));
  EXPECT_TRUE(hit(0));
}

// Strips are placed by line height, so images drawn at the old height can't be reused. The loop
// starts at 1 because hit(0) has just redrawn slot 0.
TEST_F(CacheFixture, AFontChangeClearsEverySlot) {
  for (int line = 0; line < 4; line++) hit(line);
  view->lineHeight = 12;   // 8 rows fit: 6 usable
  EXPECT_FALSE(hit(0));
  EXPECT_EQ(cache->usable, 6);
  for (int i = 1; i < DISPLAY_CACHE_INIT_SLOTS; i++) EXPECT_EQ(cache->slots[i].isValid, 0);
}

}  // namespace
