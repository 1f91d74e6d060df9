// Win32 body of the console key poll behind the stop request of lib/paths.h.
#include <windows.h>

#include <atomic>

#include "lib/paths.h"

// ---- the stop request --------------------------------------------------------------

// The standard input last found to be no console. Asking it again would
// cost a call into the system each time (under Wine a request to its
// server), and a walk asks once per entry; a handle that is no console
// gives no key events.
static std::atomic<HANDLE> inputWithoutConsole{nullptr};

int32_t readConsoleKey(int mode) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == INVALID_HANDLE_VALUE || input == nullptr) return -1;
  if (input == inputWithoutConsole.load(std::memory_order_relaxed)) return -1;
  DWORD pending = 0;
  if (!GetNumberOfConsoleInputEvents(input, &pending)) {
    DWORD consoleMode = 0;
    if (!GetConsoleMode(input, &consoleMode)) inputWithoutConsole.store(input, std::memory_order_relaxed);
    return -1;
  }
  if (pending == 0) return -1;
  INPUT_RECORD record;
  DWORD got = 0;
  if (!PeekConsoleInputA(input, &record, 1, &got) || got == 0) return -1;
  if (!ReadConsoleInputA(input, &record, 1, &got) || got == 0) return -1;
  if (record.EventType != KEY_EVENT) return -1;
  bool down = record.Event.KeyEvent.bKeyDown != 0;
  if ((mode == 1 && !down) || (mode == 2 && down)) return -1;
  return (int32_t)record.Event.KeyEvent.wVirtualKeyCode;
}
