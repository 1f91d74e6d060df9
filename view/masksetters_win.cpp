// Win32 body of the view timer that the mask setters stop.
#include <windows.h>

#include "lib/basic.h"
#include "text/textstore.h"
#include "view/view.h"

// ---- the view timer of the auto reset ----------------------------------------------

void killViewTimer(View* view, int32_t id) {
  if (view->window) KillTimer((HWND)view->window, (UINT_PTR)id);
}
