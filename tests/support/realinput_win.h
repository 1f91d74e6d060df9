// Real input events for the tests that drive the running program: each goes
// through SendInput as the keyboard or the mouse would send it, then waits
// a moment so the program has taken it before the next.
#pragma once

#include <windows.h>

inline void sendKeyEvent(WORD key, bool release, DWORD settleMs) {
  INPUT input;
  ZeroMemory(&input, sizeof(input));
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof(input));
  Sleep(settleMs);
}
