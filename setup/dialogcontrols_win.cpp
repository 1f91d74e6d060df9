// Win32 body of the dialog controls: the dialog manager's calls on a dialog window.
#include <windows.h>

#include "setup/dialogcontrols.h"

// Carries the dialog calls out on a real window, the opaque pointer being the dialog's HWND. The
// static_asserts tie the header's numbers to those of windows.h, so a wrong one stops the build
// instead of sending a message to the wrong branch. Calls that use window test it for null first
// and then do nothing or answer zero or false.
static_assert(DIALOG_INIT == WM_INITDIALOG && DIALOG_COMMAND == WM_COMMAND && DIALOG_TIMER == WM_TIMER, "messages");
static_assert(DIALOG_SET_CURSOR == WM_SETCURSOR && DIALOG_MOUSE_MOVE == WM_MOUSEMOVE, "mouse messages");
static_assert(DIALOG_LEFT_DOWN == WM_LBUTTONDOWN && DIALOG_RIGHT_UP == WM_RBUTTONUP &&
                  DIALOG_MIDDLE_UP == WM_MBUTTONUP && DIALOG_EXTRA_DOWN == WM_XBUTTONDOWN &&
                  DIALOG_EXTRA_UP == WM_XBUTTONUP,
              "button messages");
static_assert(DIALOG_CANCEL_ID == IDCANCEL && KEY_SHIFT == VK_SHIFT && KEY_CONTROL == VK_CONTROL &&
                  KEY_NUMPAD0 == VK_NUMPAD0,
              "ids and keys");

bool dialogHasItem(void* window, int32_t id) { return window && GetDlgItem((HWND)window, id) != nullptr; }

void setItemText(void* window, int32_t id, const char* text) {
  if (window) SetDlgItemTextA((HWND)window, id, text ? text : "");
}

// out is emptied before the window test, so with a size above 0 the caller gets a terminated
// string even without a window.
int32_t getItemText(void* window, int32_t id, char* out, int32_t size) {
  if (size <= 0) return 0;
  out[0] = '\0';
  if (!window) return 0;
  return (int32_t)GetDlgItemTextA((HWND)window, id, out, size);
}

void setItemChecked(void* window, int32_t id, bool on) {
  if (window) CheckDlgButton((HWND)window, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// A three-state box in its indeterminate state counts as not checked.
bool isItemChecked(void* window, int32_t id) {
  return window && IsDlgButtonChecked((HWND)window, id) == BST_CHECKED;
}

void enableDialogItem(void* window, int32_t id, bool enable) {
  HWND control = window ? GetDlgItem((HWND)window, id) : nullptr;
  if (control) EnableWindow(control, enable ? TRUE : FALSE);
}

void showDialogItem(void* window, int32_t id, bool show) {
  HWND control = window ? GetDlgItem((HWND)window, id) : nullptr;
  if (control) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

// TRUE as the last argument tells WM_NEXTDLGCTL that the WPARAM is a control handle. The dialog
// manager then keeps the default button in step with the focus.
void focusDialogItem(void* window, int32_t id) {
  HWND control = window ? GetDlgItem((HWND)window, id) : nullptr;
  if (control) PostMessageA((HWND)window, WM_NEXTDLGCTL, (WPARAM)control, TRUE);
}

void focusDialog(void* window) {
  if (window) SetFocus((HWND)window);
}

// The id comes from the handle alone; window is not used.
int32_t controlIdOf(void* window, uintptr_t control) { return control ? GetDlgCtrlID((HWND)control) : 0; }

void endDialog(void* window, int32_t result) {
  if (window) EndDialog((HWND)window, result);
}
