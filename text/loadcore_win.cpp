// The Win32 side of the load core's waiting thread: the message pump that
// keeps the windows alive while a loader thread runs, and the key state that
// tells whether ESCAPE or SHIFT is held.
#include <windows.h>

#include "text/loadcore.h"
#include "text/loadhooks.h"

// A hook installed by start-up or a test takes the place of the loop below.
void pumpWaitingMessages() {
  if (pumpMessagesHook) {
    pumpMessagesHook();
    return;
  }
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    // The program's own message loop must still see a request to quit.
    if (message.message == WM_QUIT) {
      PostQuitMessage((int)message.wParam);
      break;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

bool isKeyHeld(int32_t virtualKey) {
  if (keyHeldHook) return keyHeldHook(virtualKey);
  return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}
