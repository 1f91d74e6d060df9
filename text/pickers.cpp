// The pickers without a window: every question goes to pickerAnswerHook.
// The Windows build has the real dialogs (pickers_win.cpp).
#include "text/pickers.h"

char pickedName[PICKED_NAME_SIZE];
const char* (*pickerAnswerHook)(int32_t kind, const char* title, int32_t* outButton) = nullptr;

#ifndef _WIN32
#include <cstring>

#include "lib/basic.h"
#include "view/view.h"

static const char* askHook(int32_t kind, const char* title, int32_t* outButton) {
  const char* name = pickerAnswerHook ? pickerAnswerHook(kind, title, outButton) : nullptr;
  if (!name) return nullptr;
  copyString(pickedName, name, PICKED_NAME_CHARS + 1);
  return pickedName;
}

const char* View::pickFileToOpen(const char* title) { return askHook(PICK_FILE_TO_OPEN, title, nullptr); }

const char* View::pickFolderOrFile(const char* title) { return askHook(PICK_FOLDER_OR_FILE, title, nullptr); }

const char* View::pickSaveFileName(const char* title, const char*) { return askHook(PICK_SAVE_FILE, title, nullptr); }

int32_t View::runByNameDialog(bool append, char* text, int32_t textSize) {
  int32_t button = NAME_DIALOG_CANCEL;
  const char* title = append ? "Append files or URLs by name" : "Open files or URLs by name";
  const char* name = pickerAnswerHook ? pickerAnswerHook(append ? PICK_BY_NAME_APPEND : PICK_BY_NAME_OPEN, title, &button)
                                      : nullptr;
  int32_t limit = textSize < NAME_DIALOG_CHARS + 1 ? textSize : NAME_DIALOG_CHARS + 1;
  copyString(text, name ? name : "", limit);
  return button;
}
#endif
