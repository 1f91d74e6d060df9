// The view's mouse messages as the window system sends them: each becomes a
// MouseInput for the portable handlers (app/mousebuttons.cpp); the mouse
// cursor of the wheel's result-jump mode.
#include <windows.h>

#include "app/mouse.h"
#include "app/startup.h"
#include "bookmarks/bookmarkfiles.h"
#include "view/view.h"

bool onMouseMessage(View& view, uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result) {
  MouseInput input;
  input.message = message;
  input.x = (int32_t)(short)LOWORD(lParam);
  input.y = (int32_t)(short)HIWORD(lParam);
  input.keyFlags = (int32_t)GET_KEYSTATE_WPARAM(wParam);
  input.shift = (input.keyFlags & MK_SHIFT) != 0;
  input.ctrl = (input.keyFlags & MK_CONTROL) != 0;
  input.xButton = (int32_t)GET_XBUTTON_WPARAM(wParam);
  input.wheelDelta = 0;
  if (message == WM_MOUSEWHEEL) {
    input.wheelDelta = (int32_t)GET_WHEEL_DELTA_WPARAM(wParam);
    // The wheel's position is on the screen; the handlers want the client's.
    POINT point = {input.x, input.y};
    ScreenToClient((HWND)view.load.window, &point);
    input.x = point.x;
    input.y = point.y;
  }
  // The double-click time is the user's system setting, read as it is now.
  UINT doubleClickMs = GetDoubleClickTime();
  clickRules.doubleClickMs = doubleClickMs > 0 ? (int64_t)doubleClickMs : DEFAULT_DOUBLE_CLICK_MS;
  return runMouseInput(&view, input, result);
}

void setViewCursor(View* view) {
  void* cursor = view->mouse.wheelJumpMode && programCursors.lock ? programCursors.lock : programCursors.arrow;
  if (cursor) SetCursor((HCURSOR)cursor);
}

void showPaneCursor(int32_t shape) {
  void* cursor = shape == BOOKMARK_CURSOR_HAND ? programCursors.hand : programCursors.sizeWestEast;
  if (cursor) SetCursor((HCURSOR)cursor);
}

void pinSurfPointer(View* view, int32_t state, int32_t x, int32_t y) {
  void* cursor = state == SURF_VERTICAL ? programCursors.sizeNorthSouth : programCursors.sizeWestEast;
  if (cursor) SetCursor((HCURSOR)cursor);
  POINT point = {x, y};
  if (ClientToScreen((HWND)view->load.window, &point)) SetCursorPos(point.x, point.y);
}
