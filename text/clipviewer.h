// The view window's side of the clipboard-viewer chain (Win32,
// clipauto_win.cpp): the window procedure hands every message here first.
#pragma once

#include <cstdint>

struct View;

// WM_DRAWCLIPBOARD (the change is noted and passed on), WM_CHANGECBCHAIN
// (the chain is kept) and WM_DESTROY (the chain is left) of the window that
// joined the chain. True when the message was handled; *result is its result.
bool handleClipViewerMessage(View* view, uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result);
// Leaves the chain and switches the automation off (the viewer window is gone).
void leaveClipViewerChain();
// Forgets that the chain was joined, so that setClipViewer joins it again.
void forgetClipViewer();
// The clipboard name offer mode shown in the dialog (0 none, 1 open, 2 append).
int32_t offerNamesActiveMode();
