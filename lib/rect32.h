// The portable rectangle: four 32-bit edges in the field order and layout of
// the Windows RECT, so the portable code can fill rectangles that the Windows
// code hands on unchanged.
#pragma once

#include <cstdint>

// right and bottom lie just outside the area (pixels).
struct Rect32 {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

void setRect(Rect32& rect, int32_t left, int32_t top, int32_t right, int32_t bottom);
void setRectFromSize(Rect32& rect, int32_t x, int32_t y, int32_t width, int32_t height);
