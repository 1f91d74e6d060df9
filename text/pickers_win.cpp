// The pickers of the Windows build: the system's open-file and save-file
// dialogs, the shell's folder browser, and the by-name dialogs 600 and 601
// of the resources. Every picker answers through the shared name buffer and
// applies the "loadrelnames" rule to what it got.
#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <cstring>

#include "lib/basic.h"
#include "res/resource.h"
#include "settings/messagelog.h"
#include "text/loadtarget.h"
#include "text/pickers.h"

static_assert(IDD_OPEN_BY_NAME == DIALOG_OPEN_BY_NAME && IDD_APPEND_BY_NAME == DIALOG_APPEND_BY_NAME,
              "dialog ids of the resources");
static_assert(IDC_NAME_EDIT == NAME_DIALOG_EDIT && IDC_NAME_GO == NAME_DIALOG_GO &&
                  IDC_NAME_APPLY == NAME_DIALOG_APPLY && IDC_NAME_CANCEL == NAME_DIALOG_CANCEL,
              "control ids of the resources");

const int BROWSER_OFFSET_PX = 20;   // the folder browser opens this far inside the frame

// ---- the frame a picker belongs to --------------------------------------------------

// The master frame's window: the view window's parent, or the view window
// itself for a view of its own; null without a window.
static HWND frameWindowOf(const LoadTarget* view) {
  HWND window = (HWND)view->window;
  if (!window || !IsWindow(window)) return nullptr;
  HWND parent = GetParent(window);
  return parent ? parent : window;
}

// ---- open and save ---------------------------------------------------------------------

const char* LoadTarget::askFileToOpen(const char* title) {
  char savedDirectory[PICKED_NAME_SIZE];
  DWORD savedLength = GetCurrentDirectoryA(sizeof(savedDirectory), savedDirectory);
  bool haveSaved = savedLength > 0 && savedLength < sizeof(savedDirectory);
  if (!haveSaved) savedDirectory[0] = '\0';
  if (traceMode) logMessage("cwd = %s", savedDirectory);

  pickedName[0] = '\0';
  OPENFILENAMEA dialog;
  memset(&dialog, 0, sizeof(dialog));
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = (HWND)window;
  dialog.lpstrFilter = "All\0*.*\0Text\0*.TXT\0";
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = pickedName;
  dialog.nMaxFile = PICKED_NAME_SIZE;
  dialog.lpstrTitle = title;
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  BOOL picked = GetOpenFileNameA(&dialog);

  // The dialog may have moved the working directory to the picked folder.
  if (haveSaved) {
    BOOL restored = SetCurrentDirectoryA(savedDirectory);
    if (traceMode) logMessage("%ld = chdir(%s)", restored ? 0L : -1L, savedDirectory);
  }
  if (!picked) return nullptr;
  pickedName[PICKED_NAME_CHARS] = '\0';
  applyRelativeNameSetting(pickedName, PICKED_NAME_SIZE);
  return pickedName;
}

const char* LoadTarget::askSaveFileName(const char* title, const char* defaultName) {
  copyString(pickedName, defaultName ? defaultName : "", PICKED_NAME_CHARS + 1);
  OPENFILENAMEA dialog;
  memset(&dialog, 0, sizeof(dialog));
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = (HWND)window;
  dialog.lpstrFilter = "Text Files\0*.txt\0";
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = pickedName;
  dialog.nMaxFile = PICKED_NAME_SIZE;
  dialog.lpstrTitle = title;
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR | OFN_SHOWHELP;
  if (!GetSaveFileNameA(&dialog)) return nullptr;
  pickedName[PICKED_NAME_CHARS] = '\0';
  applyRelativeNameSetting(pickedName, PICKED_NAME_SIZE);
  return pickedName;
}

// ---- the folder browser -------------------------------------------------------------------

// Moves the browser, once it exists, just inside the frame's top left corner.
static int CALLBACK onBrowserEvent(HWND browser, UINT message, LPARAM, LPARAM data) {
  if (message != BFFM_INITIALIZED || !data) return 0;
  RECT frame;
  if (GetWindowRect((HWND)data, &frame))
    SetWindowPos(browser, nullptr, frame.left + BROWSER_OFFSET_PX, frame.top + BROWSER_OFFSET_PX, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return 0;
}

const char* LoadTarget::askFolderOrFile(const char* title) {
  // The shell writes up to MAX_PATH characters into the display name.
  char displayName[MAX_PATH + 1];
  BROWSEINFOA browse;
  memset(&browse, 0, sizeof(browse));
  browse.hwndOwner = (HWND)window;
  browse.pszDisplayName = displayName;
  browse.lpszTitle = title;
  browse.ulFlags = BIF_BROWSEINCLUDEFILES | BIF_RETURNONLYFSDIRS;
  browse.lpfn = onBrowserEvent;
  browse.lParam = (LPARAM)frameWindowOf(this);
  LPITEMIDLIST item = SHBrowseForFolderA(&browse);
  if (!item) return nullptr;
  char path[MAX_PATH + 1];
  BOOL havePath = SHGetPathFromIDListA(item, path);
  CoTaskMemFree(item);
  if (!havePath) return nullptr;
  copyString(pickedName, path, PICKED_NAME_CHARS + 1);
  applyRelativeNameSetting(pickedName, PICKED_NAME_SIZE);
  return pickedName;
}

// ---- the by-name dialogs --------------------------------------------------------------------

// What the dialog procedure needs: the frame to centre in and where the text goes.
struct ByNameDialog {
  HWND frame;
  char* text;
  int32_t textSize;
};

// Centres the dialog in the frame's area, or on the screen without a frame.
static void centreDialog(HWND dialog, HWND frame) {
  RECT area;
  if (!frame || !GetWindowRect(frame, &area)) SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  RECT own;
  GetWindowRect(dialog, &own);
  int width = own.right - own.left;
  int height = own.bottom - own.top;
  int x = area.left + ((area.right - area.left) - width) / 2;
  int y = area.top + ((area.bottom - area.top) - height) / 2;
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

static INT_PTR CALLBACK onByNameDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  ByNameDialog* state = (ByNameDialog*)GetWindowLongPtrA(dialog, DWLP_USER);
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      state = (ByNameDialog*)lParam;
      SendDlgItemMessageA(dialog, NAME_DIALOG_EDIT, EM_LIMITTEXT, NAME_DIALOG_CHARS, 0);
      centreDialog(dialog, state->frame);
      return TRUE;   // the edit field, first in tab order, takes the focus
    case WM_COMMAND: {
      int32_t button = LOWORD(wParam);
      if (button == IDCANCEL) button = NAME_DIALOG_CANCEL;   // ESCAPE and the close box
      if (button != NAME_DIALOG_GO && button != NAME_DIALOG_APPLY && button != NAME_DIALOG_CANCEL) return FALSE;
      // The edit field may hold more than it lets the user type (WM_SETTEXT);
      // the caller gets at most the dialog's limit.
      int32_t room = state->textSize < NAME_DIALOG_CHARS + 1 ? state->textSize : NAME_DIALOG_CHARS + 1;
      if (room > 0) {
        state->text[0] = '\0';
        GetDlgItemTextA(dialog, NAME_DIALOG_EDIT, state->text, room);
      }
      EndDialog(dialog, button);
      return TRUE;
    }
  }
  return FALSE;
}

int32_t LoadTarget::askByName(bool append, char* text, int32_t textSize) {
  if (textSize > 0) text[0] = '\0';
  HWND owner = (HWND)window;
  if (owner && !IsWindow(owner)) owner = nullptr;
  ByNameDialog state = {frameWindowOf(this), text, textSize};
  int resource = append ? DIALOG_APPEND_BY_NAME : DIALOG_OPEN_BY_NAME;
  INT_PTR button = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource), owner, onByNameDialog,
                                   (LPARAM)&state);
  if (owner) SetFocus(owner);
  if (button <= 0) {
    // The dialog could not be shown (missing resource): as if cancelled.
    logError("cannot show the dialog %ld (%lu)", (long)resource, (unsigned long)GetLastError());
    return NAME_DIALOG_CANCEL;
  }
  return (int32_t)button;
}

// ---- the working directory ------------------------------------------------------------

bool readWorkingDirectory(char* out, int32_t size) {
  DWORD length = GetCurrentDirectoryA((DWORD)size, out);
  return length > 0 && length < (DWORD)size;
}
