// Win32 body of the view timers: the timers of the view's window.
#include <windows.h>

#include "text/loadtarget.h"
#include "text/reloadsupport.h"

void setWindowTimer(LoadTarget* view, int32_t id, int32_t ms) {
  if (view && view->window) SetTimer((HWND)view->window, (UINT_PTR)id, (UINT)ms, nullptr);
}

void killWindowTimer(LoadTarget* view, int32_t id) {
  if (view && view->window) KillTimer((HWND)view->window, (UINT_PTR)id);
}
