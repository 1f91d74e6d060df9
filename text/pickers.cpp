// The pickers without a window, and the rule every picker applies to the name
// it got: with the "loadrelnames" setting a name inside the working directory
// is shown relative to it. On Windows the pickers themselves are the system's
// dialogs (pickers_win.cpp); in the native build there is no window to show
// them in, so every question goes to the load target's PickerAnswers.
#include "text/pickers.h"

#include <cctype>
#include <cstring>

#include "lib/basic.h"
#include "settings/optiontable.h"
#include "text/loadtarget.h"

#ifndef _WIN32
#include <unistd.h>
#endif

char pickedName[PICKED_NAME_SIZE];

// ---- relative names -------------------------------------------------------------

static bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool makeNameRelative(const char* name, const char* directory, char* out, int32_t outSize) {
  if (outSize <= 0) return false;
  size_t dirLength = strlen(directory);
  // A directory written with its separator ("C:\") still ends before it.
  while (dirLength > 0 && isSeparator(directory[dirLength - 1])) dirLength--;
  const char* rest = nullptr;
  if (dirLength > 0 || directory[0] != '\0') {
    bool samePrefix = true;
    for (size_t i = 0; i < dirLength && samePrefix; i++)
      samePrefix = tolower((unsigned char)name[i]) == tolower((unsigned char)directory[i]);
    if (samePrefix) {
      const char* after = name + dirLength;
      if (*after == '\0') rest = after;
      else if (isSeparator(*after)) rest = after + 1;
    }
  }
  if (!rest) {
    copyString(out, name, outSize);
    return false;
  }
  while (isSeparator(*rest)) rest++;
  copyString(out, *rest ? rest : ".", outSize);
  return true;
}

// The current working directory into out; false when it cannot be read.
#ifndef _WIN32
bool readWorkingDirectory(char* out, int32_t size) { return getcwd(out, (size_t)size) != nullptr; }
#endif

void applyRelativeNameSetting(char* name, int32_t size) {
  if (!name || !name[0] || !vlConfig.getFlag(LOAD_RELATIVE_NAMES_OPTION)) return;
  char directory[PICKED_NAME_SIZE];
  if (!readWorkingDirectory(directory, (int32_t)sizeof(directory))) return;
  char relative[PICKED_NAME_SIZE];
  if (makeNameRelative(name, directory, relative, (int32_t)sizeof(relative))) copyString(name, relative, size);
}

// ---- the pickers without a window -------------------------------------------------

#ifndef _WIN32
static const char* askPickers(PickerAnswers* pickers, int32_t kind, const char* title, int32_t* outButton) {
  const char* name = pickers ? pickers->pickName(kind, title, outButton) : nullptr;
  if (!name) return nullptr;
  copyString(pickedName, name, PICKED_NAME_CHARS + 1);
  applyRelativeNameSetting(pickedName, PICKED_NAME_SIZE);
  return pickedName;
}

const char* LoadTarget::askFileToOpen(const char* title) { return askPickers(pickers, PICK_FILE_TO_OPEN, title, nullptr); }

const char* LoadTarget::askFolderOrFile(const char* title) { return askPickers(pickers, PICK_FOLDER_OR_FILE, title, nullptr); }

const char* LoadTarget::askSaveFileName(const char* title, const char*) {
  return askPickers(pickers, PICK_SAVE_FILE, title, nullptr);
}

int32_t LoadTarget::askByName(bool append, char* text, int32_t textSize) {
  int32_t button = NAME_DIALOG_CANCEL;
  const char* title = append ? "Append files or URLs by name" : "Open files or URLs by name";
  const char* name = pickers ? pickers->pickName(append ? PICK_BY_NAME_APPEND : PICK_BY_NAME_OPEN, title, &button) : nullptr;
  int32_t limit = textSize < NAME_DIALOG_CHARS + 1 ? textSize : NAME_DIALOG_CHARS + 1;
  copyString(text, name ? name : "", limit);
  return button;
}
#endif
