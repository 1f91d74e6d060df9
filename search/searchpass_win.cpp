// Win32 body of what a search pass asks of the system: pending input that
// makes a pass give way, and the view's search timer.
#include <windows.h>

#include "search/fastsearch.h"
#include "search/searchpass.h"
#include "settings/messagelog.h"
#include "text/textstore.h"
#include "view/view.h"

// ---- hooks --------------------------------------------------------------------

bool isInputPendingNow() { return GetInputState() != 0; }

void armViewTimer(View* view, int32_t delayMs) {
  if (view->window) SetTimer((HWND)view->window, 1, (UINT)delayMs, nullptr);
}
