// Small tool utilities, Win32 body: the clipboard calls.
#include "lib/tool/toolutils.h"

#include <windows.h>

#include <cstring>

const size_t CLIPBOARD_SPARE = 10;   // bytes allocated beyond the text

static bool openSystemClipboard() { return OpenClipboard(nullptr) != 0; }
static bool emptySystemClipboard() { return EmptyClipboard() != 0; }
static void closeSystemClipboard() { CloseClipboard(); }

static int32_t placeSystemText(const char* text, size_t length) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, length + CLIPBOARD_SPARE);
  if (!memory) return CLIPBOARD_NO_MEMORY;
  char* copy = (char*)GlobalLock(memory);
  if (!copy) {
    GlobalFree(memory);
    return CLIPBOARD_NO_MEMORY;
  }
  memcpy(copy, text, length + 1);
  GlobalUnlock(memory);
  // The clipboard owns the memory only once it took it.
  if (!SetClipboardData(CF_TEXT, memory)) {
    GlobalFree(memory);
    return CLIPBOARD_REFUSED;
  }
  return CLIPBOARD_PLACED;
}

const ClipboardCalls systemClipboardCalls = {openSystemClipboard, emptySystemClipboard, placeSystemText,
                                             closeSystemClipboard};
