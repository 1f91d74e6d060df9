// The window rectangle of a view from the system (see windowarea.h): screen
// pixels for a free window, the frame's client pixels for a child window.
#include <windows.h>

#include "app/windowarea.h"
#include "app/viewproc.h"
#include "view/view.h"

int updateWindowArea(View& view, bool mayMoveFrame) {
  RECT rect;
  if (!view.load.window || !GetWindowRect((HWND)view.load.window, &rect)) return 0;
  if (GetWindowLongA((HWND)view.load.window, GWL_STYLE) & WS_CHILD) {
    HWND parent = GetParent((HWND)view.load.window);
    if (parent) MapWindowPoints(HWND_DESKTOP, parent, (POINT*)&rect, 2);
  }
  return applyWindowRect(&view, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, mayMoveFrame);
}
