// The window rectangle of a view from the system (see windowarea.h): screen
// pixels for a free window, the frame's client pixels for a child window.
#include <windows.h>

#include "app/windowarea.h"
#include "app/viewproc.h"
#include "view/view.h"

int updateWindowArea(View& view, bool mayMoveFrame) {
  RECT rect;
  if (!view.window || !GetWindowRect((HWND)view.window, &rect)) return 0;
  if (GetWindowLongA((HWND)view.window, GWL_STYLE) & WS_CHILD) {
    HWND parent = GetParent((HWND)view.window);
    if (parent) MapWindowPoints(HWND_DESKTOP, parent, (POINT*)&rect, 2);
  }
  return applyWindowRect(&view, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, mayMoveFrame);
}
