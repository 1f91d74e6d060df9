// The painting brushes: the pale brush is made once and kept, and a filled
// rectangle covers exactly its pixels, right and bottom edges excluded.
#include <gtest/gtest.h>
#include <windows.h>

#include "support/testsurroundings.h"
#include "view/brushes.h"
#include "view/view.h"

// Checks the two brush helpers against GDI itself: one test asks for the shared brush twice and
// reads its description back, the other lets a view paint into an off-screen bitmap and counts
// pixels.
TEST(Brushes, ThePaleBrushIsMadeOnceInItsColour) {
  HBRUSH brush = (HBRUSH)getPaleBrush();
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(getPaleBrush(), (void*)brush);
  LOGBRUSH described;
  ASSERT_EQ(GetObjectA(brush, sizeof(described), &described), (int)sizeof(described));
  EXPECT_EQ(described.lbStyle, (UINT)BS_SOLID);
  EXPECT_EQ(described.lbColor, (COLORREF)PALE_BRUSH_COLOUR);
}

TEST(Brushes, FillRectCoversTheRectangleOnly) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 30);
  // The screen DC is needed just to give the bitmap its colour format; a bitmap compatible with
  // the fresh memory DC would be monochrome.
  ReleaseDC(nullptr, screen);
  HGDIOBJ displaced = SelectObject(dc, bitmap);
  RECT all = {0, 0, 40, 30};
  FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));

  View view{testSurroundings()};
  const COLORREF red = 0x0000FF;
  view.fillRect(dc, 5, 4, 25, 14, red);
  int32_t inside = 0, outside = 0;
  for (int32_t y = 0; y < 30; y++)
    for (int32_t x = 0; x < 40; x++) {
      // Columns 5 to 24 and rows 4 to 13 are inside, so a red pixel at x 25 or y 14 counts as
      // outside.
      bool in = x >= 5 && x < 25 && y >= 4 && y < 14;
      if (GetPixel(dc, x, y) == red) (in ? inside : outside)++;
    }
  EXPECT_EQ(inside, 20 * 10);
  EXPECT_EQ(outside, 0);

  // A bitmap must not be deleted while a DC holds it, so the displaced one goes back first.
  SelectObject(dc, displaced);
  DeleteObject(bitmap);
  DeleteDC(dc);
}
