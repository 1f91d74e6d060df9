// Win32 bodies of the painting brushes: the pale brush kept once made, and
// filling a rectangle with a solid colour through a brush made for it.
#include <windows.h>

#include "settings/messagelog.h"
#include "view/brushes.h"
#include "view/view.h"

void* getPaleBrush() {
  static HBRUSH paleBrush = nullptr;
  if (!paleBrush) paleBrush = CreateSolidBrush(PALE_BRUSH_COLOUR);
  return paleBrush;
}

void View::fillRect(void* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  if (!brush) {
    logError("CreateSB failed (4)");
    return;
  }
  RECT rect = {left, top, right, bottom};
  FillRect((HDC)dc, &rect, brush);
  DeleteObject(brush);
}
