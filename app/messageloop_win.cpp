// The main message loop and the pump (see messageloop.h). Key messages go
// through translateKeyMessage, which keeps the numeric-pad keys untranslated
// while user commands are bound to them; the Find dialog sees its messages
// first in both, so that its keys (TAB, ESCAPE) work while a long operation
// pumps. CONTROL+S typed in the Find dialog goes to the view it works for,
// so that it saves there as it does everywhere else.
#include <windows.h>

#include "app/finddialog.h"
#include "app/messageloop.h"
#include "lib/port.h"
#include "settings/startupenv.h"
#include "view/view.h"
#include "view/viewset.h"

// Whether the message is CONTROL+S in the Find dialog; it is then addressed
// to the dialog's view.
static bool sendSaveKeyToView(MSG* message, HWND findDialog) {
  if (message->message != WM_KEYDOWN || message->wParam != 'S') return false;
  if (message->hwnd != findDialog && !IsChild(findDialog, message->hwnd)) return false;
  // The key state as the view samples it for the message in hand.
  if (!(GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000)) return false;
  View* view = boundFindDialogView();
  if (!view || !view->getWindow()) return false;
  message->hwnd = (HWND)view->getWindow();
  return true;
}

// The Find dialog's share of a message: true when the dialog handled it.
static bool isFindDialogMessage(MSG* message) {
  HWND findDialog = (HWND)viewSet.findDialogWindow;
  if (!findDialog || !IsWindow(findDialog)) return false;
  if (sendSaveKeyToView(message, findDialog)) return false;
  return IsDialogMessageA(findDialog, message) != 0;
}

int32_t runMessageLoop() {
  MSG message;
  for (;;) {
    BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0) break;
    if (got == -1) return 0;   // the queue itself failed: nothing more can come
    if (isFindDialogMessage(&message)) continue;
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
    if (isFindDialogMessage(&message)) continue;
    translateKeyMessage(&message);
    DispatchMessageA(&message);
  }
}

Port programPort() {
  Port own = systemPort;
  own.pumpMessages = pumpPendingMessages;
  return own;
}
