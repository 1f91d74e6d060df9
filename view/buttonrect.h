// The hit rectangle of a clickable element that a view draws itself: a skin
// button, a popup menu item, the scroll thumb. The painter unsets every one
// at the start of a paint and sets those it draws, so the last paint is the
// mouse map of the view.
#pragma once

#include <cstdint>

// The hit rectangle of a button drawn by the painter (client pixels, edges
// included; -1 while the button is not placed).
struct ButtonRect {
  int32_t x0 = -1, x1 = -1, y0 = -1, y1 = -1;
  int32_t flag = 0;              // per-button state of the painter and handler (tips: shown)
  int64_t hoverStamp = 0;        // ms tick the mouse came onto the button; 0 outside
  // The unset area (the record itself stays a plain aggregate).
  void reset() { x0 = x1 = y0 = y1 = -1; flag = 0; hoverStamp = 0; }
  void setFromSize(int32_t x, int32_t y, int32_t w, int32_t h) { x0 = x; x1 = x + w; y0 = y; y1 = y + h; }
  void setFromRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    x0 = left; x1 = right; y0 = top; y1 = bottom;
  }
  // Not placed: no point hits it until it is drawn again (the hover state stays).
  void unplace() { x0 = x1 = y0 = y1 = -1; }
};
inline bool isPointInButtonRect(int32_t x, int32_t y, const ButtonRect& r) {
  return r.x0 <= x && x <= r.x1 && r.y0 <= y && y <= r.y1;
}
