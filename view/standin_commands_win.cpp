// Win32 body of the clipboard stand-in: the text as CF_TEXT, with CR LF as
// given.
#include <windows.h>

#include <cstring>

#include "view/standin_commands.h"

bool standInPutClipboardText(const char* text) {
  size_t length = strlen(text);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, length + 1);
  if (!memory) return false;
  char* copy = (char*)GlobalLock(memory);
  if (!copy) {
    GlobalFree(memory);
    return false;
  }
  memcpy(copy, text, length + 1);
  GlobalUnlock(memory);
  if (!OpenClipboard(nullptr)) {
    GlobalFree(memory);
    return false;
  }
  bool placed = EmptyClipboard() && SetClipboardData(CF_TEXT, memory) != nullptr;
  CloseClipboard();
  if (!placed) GlobalFree(memory);
  return placed;
}
