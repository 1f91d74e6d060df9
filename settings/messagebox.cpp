// Message boxes: the hook, the two kinds, and the POSIX body, which has no
// windows to show and puts the text into the log instead.
#include "settings/messagebox.h"

#include "settings/messagelog.h"

MessageBoxHook messageBoxHook = nullptr;

void showMessageBox(const char* caption, const char* text) {
  if (messageBoxHook) {
    messageBoxHook(MESSAGE_BOX_OK, caption, text);
    return;
  }
  runMessageBox(MESSAGE_BOX_OK, caption, text);
}

bool askYesNo(const char* caption, const char* text) {
  if (messageBoxHook) return messageBoxHook(MESSAGE_BOX_YES_NO, caption, text);
  return runMessageBox(MESSAGE_BOX_YES_NO, caption, text);
}

// ---- POSIX body -------------------------------------------------------------------------

#ifndef _WIN32
bool runMessageBox(int32_t kind, const char* caption, const char* text) {
  logMessage("[note] %s: %s", caption, text);
  return false;
}
#endif
