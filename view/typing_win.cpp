// Win32 bodies of what typing asks of the window system: the Find dialog's
// refresh message, showing a view without activating it and whether the
// mouse is over a window.
#include <windows.h>

#include "lib/basic.h"
#include "view/typing.h"
#include "view/view.h"

const UINT FIND_DIALOG_REFRESH = WM_USER + 261;

// The Find dialog is a modeless window owned by the view window.
void refreshFindDialogWindow(View* view) {
  if (!view->load.window) return;
  HWND dialog = GetWindow((HWND)view->load.window, GW_ENABLEDPOPUP);
  if (dialog && dialog != (HWND)view->load.window) PostMessageA(dialog, FIND_DIALOG_REFRESH, 0, 0);
}

void showViewWithoutActivating(View* view) {
  if (view->load.window) ShowWindow((HWND)view->load.window, SW_SHOWNOACTIVATE);
}

bool isMouseOverWindow(void* window) {
  POINT point;
  RECT rect;
  if (!GetCursorPos(&point) || !window || !GetWindowRect((HWND)window, &rect)) return true;
  return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}
