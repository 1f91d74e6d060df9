// The portable rectangle: its layout and its setters.
#include <gtest/gtest.h>

#include <cstddef>

#include "lib/rect32.h"

// Pins Rect32 to four 32-bit fields without padding, then checks that setRect takes the edges
// themselves while setRectFromSize takes a corner plus width and height: 10, 20, 5, 7 gives right
// 15 and bottom 27.
TEST(Rectangles, FourEdgesInTheWindowsOrder) {
  static_assert(sizeof(Rect32) == 16, "four 32-bit fields");
  static_assert(offsetof(Rect32, left) == 0 && offsetof(Rect32, top) == 4 && offsetof(Rect32, right) == 8 &&
                    offsetof(Rect32, bottom) == 12,
                "the field order of the Windows rectangle");
  Rect32 r;
  setRect(r, 1, 2, 30, 40);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.right, 30);
  EXPECT_EQ(r.bottom, 40);
  setRectFromSize(r, 10, 20, 5, 7);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 15);
  EXPECT_EQ(r.bottom, 27);
}
