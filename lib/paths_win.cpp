// Win32 body of the console key poll behind the stop request of lib/paths.h.
#include <windows.h>

#include "lib/paths.h"

// ---- the stop request --------------------------------------------------------------

int32_t readConsoleKey(int mode) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == INVALID_HANDLE_VALUE || input == nullptr) return -1;
  DWORD pending = 0;
  if (!GetNumberOfConsoleInputEvents(input, &pending) || pending == 0) return -1;
  INPUT_RECORD record;
  DWORD got = 0;
  if (!PeekConsoleInputA(input, &record, 1, &got) || got == 0) return -1;
  if (!ReadConsoleInputA(input, &record, 1, &got) || got == 0) return -1;
  if (record.EventType != KEY_EVENT) return -1;
  bool down = record.Event.KeyEvent.bKeyDown != 0;
  if ((mode == 1 && !down) || (mode == 2 && down)) return -1;
  return (int32_t)record.Event.KeyEvent.wVirtualKeyCode;
}
