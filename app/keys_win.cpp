// The view's key messages as the window system sends them: each becomes a
// KeyInput for the key tables (app/keys.cpp), with the modifiers the view
// message handler sampled.
#include <windows.h>

#include "app/keys.h"
#include "view/inputstate.h"
#include "view/view.h"

// Turns a Windows key message into the program's own terms and runs it at once. onKeyMessage fixes
// the message kind, takes the modifiers from the shared shiftDown, ctrlDown and altDown, and lets
// keyNameOf split a virtual key into name and code; typed characters bypass that step. The answer
// of runKeyInput goes back unchanged.
static KeyName keyNameOf(WPARAM key, int32_t* outCode) {
  *outCode = (int32_t)key;
  switch (key) {
    case VK_TAB: return KEY_NAME_TAB;
    case VK_RETURN: return KEY_NAME_RETURN;
    case VK_SHIFT: return KEY_NAME_SHIFT;
    case VK_CONTROL: return KEY_NAME_CONTROL;
    case VK_MENU: return KEY_NAME_ALT;
    case VK_PAUSE: return KEY_NAME_PAUSE;
    case VK_ESCAPE: return KEY_NAME_ESCAPE;
    case VK_PRIOR: return KEY_NAME_PAGE_UP;
    case VK_NEXT: return KEY_NAME_PAGE_DOWN;
    case VK_END: return KEY_NAME_END;
    case VK_HOME: return KEY_NAME_HOME;
    case VK_LEFT: return KEY_NAME_LEFT;
    case VK_UP: return KEY_NAME_UP;
    case VK_RIGHT: return KEY_NAME_RIGHT;
    case VK_DOWN: return KEY_NAME_DOWN;
    case VK_INSERT: return KEY_NAME_INSERT;
    case VK_DELETE: return KEY_NAME_DELETE;
    default: break;
  }
  // The digit replaces the raw key code: VK_NUMPAD7 gives code 7.
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) {
    *outCode = (int32_t)(key - VK_NUMPAD0);
    return KEY_NAME_NUMPAD_DIGIT;
  }
  // Needs F1 to F12 consecutive in KeyName, as the virtual keys are: VK_F5 is 4 past VK_F1 and
  // gives KEY_NAME_F5.
  if (key >= VK_F1 && key <= VK_F12) return (KeyName)(KEY_NAME_F1 + (int32_t)(key - VK_F1));
  // Letters and main digits need no table, since their virtual keys equal the upper-case ASCII
  // character already in *outCode.
  return KEY_NAME_OTHER;
}

bool onKeyMessage(View& view, uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result) {
  KeyInput input;
  input.shift = shiftDown != 0;
  input.ctrl = ctrlDown != 0;
  input.alt = altDown != 0;
  input.code = 0;
  input.key = KEY_NAME_OTHER;
  switch (message) {
    case WM_KEYDOWN: input.kind = KEY_MESSAGE_DOWN; break;
    case WM_SYSKEYDOWN: input.kind = KEY_MESSAGE_SYS_DOWN; break;
    case WM_KEYUP: input.kind = KEY_MESSAGE_UP; break;
    case WM_SYSKEYUP: input.kind = KEY_MESSAGE_SYS_UP; break;
    case WM_CHAR: input.kind = KEY_MESSAGE_CHAR; break;
    case WM_SYSCHAR: input.kind = KEY_MESSAGE_SYS_CHAR; break;
    // Leaves *result unwritten.
    default: return false;
  }
  // The cast through uint8_t keeps characters from 128 up positive: 0xE4 becomes 228.
  if (input.kind == KEY_MESSAGE_CHAR || input.kind == KEY_MESSAGE_SYS_CHAR)
    input.code = (int32_t)(uint8_t)wParam;
  else
    input.key = keyNameOf(wParam, &input.code);
  // Bit 30: the key was down before this message.
  if (input.kind == KEY_MESSAGE_DOWN || input.kind == KEY_MESSAGE_SYS_DOWN) input.repeat = (lParam & (1 << 30)) != 0;
  return runKeyInput(&view, input, result);
}
