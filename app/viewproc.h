// The view window procedure and the program-wide input state of the view
// message handler (viewproc_win.cpp): every message of a view window passes
// the window procedure, which keeps the clipboard-viewer chain, and then the
// handler, which answers in one fixed order (loading state, busy guard,
// modifier sampling, in-use count, the editor's first claim, the table).
#pragma once

#include <cstdint>

struct View;

extern int32_t lastKeyDown;       // virtual key of the last WM_KEYDOWN
extern View* viewUnderMouse;      // the view of the last mouse move or button-up
extern int32_t clipEventBusy;     // 1 while a WM_DRAWCLIPBOARD is handled

// The shortest period the file monitor's timer is set again with, ms.
const int32_t MIN_MONITOR_PERIOD_MS = 200;
// The command id of WM_COMMAND that destroys the view window.
const int32_t DESTROY_VIEW_COMMAND = 105;

#ifdef _WIN32
// The window procedure of the view window class (a WNDPROC).
intptr_t __stdcall viewWindowProc(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
#endif

// The view message handler: every message of the view's window (an HWND)
// after the window procedure kept the clipboard chain; returns the
// window-procedure result.
intptr_t handleMessage(View& view, void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// The window was moved or sized (app/windowarea_win.cpp): stores its geometry;
// 1 when it also became the master frame's window-creation area.
int updateWindowArea(View& view, bool mayMoveFrame);
