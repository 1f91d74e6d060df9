// The front end's ways of asking for names: the open-file picker, the folder
// browser, the save-file picker and the by-name dialogs 600 and 601. On
// Windows these are the system's dialogs and the dialogs of the resources;
// in the native build there is no window to show them in, so they answer
// through the load target's PickerAnswers (tests give one) or not at all.
#pragma once

#include <cstdint>

// The shared name buffer of the pickers: the picked name, at most 552 characters.
const int PICKED_NAME_SIZE = 562;
const int PICKED_NAME_CHARS = 552;
// The edit text of the by-name dialogs.
const int NAME_DIALOG_CHARS = 490;
extern char pickedName[PICKED_NAME_SIZE];

// Dialogs and controls of the resources.
const int DIALOG_OPEN_BY_NAME = 600;
const int DIALOG_APPEND_BY_NAME = 601;
const int NAME_DIALOG_EDIT = 610;
const int NAME_DIALOG_GO = 615;      // "Open" or "Append"
const int NAME_DIALOG_APPLY = 616;
const int NAME_DIALOG_CANCEL = 617;

// What is being asked for.
const int32_t PICK_FILE_TO_OPEN = 1;
const int32_t PICK_FOLDER_OR_FILE = 2;
const int32_t PICK_SAVE_FILE = 3;
const int32_t PICK_BY_NAME_OPEN = 4;
const int32_t PICK_BY_NAME_APPEND = 5;

// Answers the pickers without a window, held by the load target that asks
// (LoadTarget::pickers): kind, title (for the by-name dialogs the dialog's
// title), out button (by-name dialogs only: 615, 616 or 617). Returns the name
// or null (cancelled).
struct PickerAnswers {
  virtual ~PickerAnswers() = default;
  virtual const char* pickName(int32_t kind, const char* title, int32_t* outButton) = 0;
};

// ---- relative names -------------------------------------------------------------

// Option row of the "loadrelnames" setting: picked names are made relative
// to the working directory where they lie inside it.
const int32_t LOAD_RELATIVE_NAMES_OPTION = 261;

// Writes name relative to directory into out (outSize bytes with the
// terminator): "." when the name is the directory itself, the rest after the
// directory and its separator when the name lies inside it, else the name
// unchanged. Only a whole directory name counts: "C:\work" does not shorten
// "C:\workshop\x". Letters compare without case, '\' and '/' both separate.
// Returns true when the name was shortened.
bool makeNameRelative(const char* name, const char* directory, char* out, int32_t outSize);

// With the "loadrelnames" setting, makes a picked name (buffer of size bytes)
// relative to the current working directory in place.
void applyRelativeNameSetting(char* name, int32_t size);

// Platform body (text/pickers_win.cpp on Windows): the working directory into
// out; false when it cannot be read or does not fit in size bytes.
bool readWorkingDirectory(char* out, int32_t size);
