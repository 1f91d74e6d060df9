// The pickers of the Windows build. Until the dialogs are in the resources,
// every picker answers "cancelled".
#include "text/pickers.h"
#include "view/view.h"

const char* View::pickFileToOpen(const char*) { return nullptr; }
const char* View::pickFolderOrFile(const char*) { return nullptr; }
const char* View::pickSaveFileName(const char*, const char*) { return nullptr; }
int32_t View::runByNameDialog(bool, char* text, int32_t textSize) {
  if (textSize > 0) text[0] = '\0';
  return NAME_DIALOG_CANCEL;
}
