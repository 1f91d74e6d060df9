// The window rectangle of a view from the system (see windowarea.h): screen
// pixels for a free window, the frame's client pixels for a child window.
#include <windows.h>

#include "app/windowarea.h"
#include "view/view.h"

int View::updateWindowArea(bool mayMoveFrame) {
  RECT rect;
  if (!window || !GetWindowRect((HWND)window, &rect)) return 0;
  if (GetWindowLongA((HWND)window, GWL_STYLE) & WS_CHILD) {
    HWND parent = GetParent((HWND)window);
    if (parent) MapWindowPoints(HWND_DESKTOP, parent, (POINT*)&rect, 2);
  }
  return applyWindowRect(this, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, mayMoveFrame);
}
