// The main message loop and the pump (see messageloop.h). Key messages go
// through translateKeyMessage, which keeps the numeric-pad keys untranslated
// while user commands are bound to them; the Find dialog sees its messages
// first in both, so that its keys (TAB, ESCAPE) work while a long operation
// pumps.
#include <windows.h>

#include "app/messageloop.h"
#include "settings/startupenv.h"
#include "view/viewset.h"

int32_t runMessageLoop() {
  MSG message;
  for (;;) {
    BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0) break;
    if (got == -1) return 0;   // the queue itself failed: nothing more can come
    HWND findDialog = (HWND)viewSet.findDialogWindow;
    if (findDialog && IsWindow(findDialog) && IsDialogMessageA(findDialog, &message)) continue;
    translateKeyMessage(&message);
    DispatchMessageA(&message);
  }
  return (int32_t)message.wParam;
}

void pumpPendingMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
    if (!GetMessageA(&message, nullptr, 0, 0)) {
      PostQuitMessage((int)message.wParam);
      return;
    }
    HWND findDialog = (HWND)viewSet.findDialogWindow;
    if (findDialog && IsWindow(findDialog) && IsDialogMessageA(findDialog, &message)) continue;
    translateKeyMessage(&message);
    DispatchMessageA(&message);
  }
}
