// The Win32 body of the settings' message boxes: MessageBoxA without an
// owner window, so that a box shown before the first view exists still
// appears in front.
#include <windows.h>

#include "settings/messagebox.h"

bool runMessageBox(int32_t kind, const char* caption, const char* text) {
  UINT buttons = kind == MESSAGE_BOX_YES_NO ? MB_YESNO | MB_ICONQUESTION : MB_OK | MB_ICONERROR;
  int answer = MessageBoxA(nullptr, text, caption, buttons | MB_SETFOREGROUND);
  return answer == IDYES || answer == IDOK;
}
