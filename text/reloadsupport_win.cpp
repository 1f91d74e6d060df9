// Win32 body of the view timers: the timers of the view's window.
#include <windows.h>

#include "text/reloadsupport.h"
#include "view/view.h"

void setWindowTimer(View* view, int32_t id, int32_t ms) {
  if (view && view->window) SetTimer((HWND)view->window, (UINT_PTR)id, (UINT)ms, nullptr);
}

void killWindowTimer(View* view, int32_t id) {
  if (view && view->window) KillTimer((HWND)view->window, (UINT_PTR)id);
}
