// Win32 side of clipboard automation: joining the clipboard-viewer chain and
// the clipboard control dialog.
#include <windows.h>

#include "text/clipauto.h"

void* joinClipViewerChain(void* window) { return (void*)SetClipboardViewer((HWND)window); }

// The clipboard control dialog is not shown yet: nothing applied.
int32_t runClipboardDialog(View*) { return 0; }
