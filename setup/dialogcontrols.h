// The controls of a live dialog as the setup dialog uses them: texts, check
// marks, enabling, showing, focus, the end of the modal run. The Win32 body
// (dialogcontrols_win.cpp) works on a dialog window; the POSIX body works on
// a DialogModel, a dialog kept in memory, so that the dialog's handling of
// its messages runs in the native tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// Window messages the setup dialog handles, with their Win32 numbers.
const uint32_t DIALOG_INIT = 0x0110;          // WM_INITDIALOG
const uint32_t DIALOG_COMMAND = 0x0111;       // WM_COMMAND
const uint32_t DIALOG_TIMER = 0x0113;         // WM_TIMER
const uint32_t DIALOG_SET_CURSOR = 0x0020;    // WM_SETCURSOR
const uint32_t DIALOG_MOUSE_MOVE = 0x0200;    // WM_MOUSEMOVE
const uint32_t DIALOG_LEFT_DOWN = 0x0201;     // WM_LBUTTONDOWN
const uint32_t DIALOG_LEFT_UP = 0x0202;
const uint32_t DIALOG_RIGHT_DOWN = 0x0204;
const uint32_t DIALOG_RIGHT_UP = 0x0205;
const uint32_t DIALOG_MIDDLE_DOWN = 0x0207;
const uint32_t DIALOG_MIDDLE_UP = 0x0208;
const uint32_t DIALOG_EXTRA_DOWN = 0x020B;    // WM_XBUTTONDOWN
const uint32_t DIALOG_EXTRA_UP = 0x020C;
const int32_t DIALOG_CANCEL_ID = 2;           // IDCANCEL: Escape and the close box

// Virtual-key codes the input test reads.
const int32_t KEY_SHIFT = 0x10;
const int32_t KEY_CONTROL = 0x11;
const int32_t KEY_NUMPAD0 = 0x60;             // NUMPAD0 .. NUMPAD9 follow

// A dialog in memory (POSIX body): the controls by id.
struct DialogModel {
  struct Control {
    std::string text;
    bool checked = false;
    bool enabled = true;
    bool visible = true;
  };
  std::map<int32_t, Control> controls;
  int32_t focus = 0;          // the control last given the focus
  bool ended = false;         // endDialog was called
  int32_t endResult = 0;
};

bool dialogHasItem(void* window, int32_t id);
void setItemText(void* window, int32_t id, const char* text);
// The control's text, at most size - 1 chars, into out; the chars read.
int32_t getItemText(void* window, int32_t id, char* out, int32_t size);
void setItemChecked(void* window, int32_t id, bool on);
bool isItemChecked(void* window, int32_t id);
// Enables or disables the control when the dialog has it.
void enableDialogItem(void* window, int32_t id, bool enable);
void showDialogItem(void* window, int32_t id, bool show);
// Moves the focus to the control (posted, as the dialog manager asks).
void focusDialogItem(void* window, int32_t id);
void focusDialog(void* window);
// The control id of a control window (WM_SETCURSOR's wParam).
int32_t controlIdOf(void* window, uintptr_t control);
void endDialog(void* window, int32_t result);
