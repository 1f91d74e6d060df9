// The portable rectangle has the layout of the Windows one, so a filled one
// can be handed to the system unchanged.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>

#include "lib/rect32.h"

TEST(RectanglesOnWindows, ThePortableRectangleIsLaidOutLikeTheSystemOne) {
  static_assert(sizeof(Rect32) == sizeof(RECT), "same size");
  static_assert(offsetof(Rect32, left) == offsetof(RECT, left), "left");
  static_assert(offsetof(Rect32, top) == offsetof(RECT, top), "top");
  static_assert(offsetof(Rect32, right) == offsetof(RECT, right), "right");
  static_assert(offsetof(Rect32, bottom) == offsetof(RECT, bottom), "bottom");
  Rect32 r;
  setRectFromSize(r, 3, 4, 10, 20);
  const RECT* system = reinterpret_cast<const RECT*>(&r);
  EXPECT_EQ(system->right - system->left, 10);
  EXPECT_EQ(system->bottom - system->top, 20);
  RECT probe;
  SetRect(&probe, 3, 4, 13, 24);
  EXPECT_TRUE(EqualRect(&probe, system));
}
