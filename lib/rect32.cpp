// The portable rectangle's setters (see rect32.h).
#include "lib/rect32.h"

// Fills a rectangle's edges; the size form adds width to x, so x 10 and width 5 give right 15.
void setRect(Rect32& rect, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  rect.left = left;
  rect.top = top;
  rect.right = right;
  rect.bottom = bottom;
}

void setRectFromSize(Rect32& rect, int32_t x, int32_t y, int32_t width, int32_t height) {
  setRect(rect, x, y, x + width, y + height);
}
