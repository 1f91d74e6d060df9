// Win32 body of the Goto-line dialog (dialog 630 of the program's resources).
#include <windows.h>

#include "view/gotoline.h"
#include "view/masterframe.h"
#include "view/view.h"

// Centres dialogs over the master frame and runs the goto dialog modally. runGotoLineDialog lends
// the caller's buffer to the dialog procedure through gotoInput; the procedure copies the edit
// text there when a button ends the dialog, and that button's id becomes the result.
void centerWindowInArea(void* window) {
  RECT rect;
  if (!GetWindowRect((HWND)window, &rect)) return;
  int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  int32_t x = rect.left, y = rect.top;
  if (!placeCentredInArea(masterFrame.x, masterFrame.y, masterFrame.w, masterFrame.h, w, h, &x, &y)) return;
  SetWindowPos((HWND)window, nullptr, x, y, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
}

namespace {
char* gotoInput = nullptr;

INT_PTR CALLBACK gotoLineDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      centerWindowInArea(dialog);
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      if (id == IDCANCEL || id == GOTO_CANCEL_ID || id == GOTO_BUTTON_ID) {
        HWND edit = FindWindowExA(dialog, nullptr, "Edit", nullptr);
        // Copied on cancel too; the caller decides by the id whether to use it. The count includes
        // the terminating null.
        if (edit && gotoInput) GetWindowTextA(edit, gotoInput, GOTO_INPUT_CHARS + 1);
        EndDialog(dialog, id);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}
}  // namespace

int32_t runGotoLineDialog(View* view, char* buffer, int32_t size) {
  // The procedure may write 490 bytes, so a smaller buffer is refused as a cancel.
  if (size < GOTO_INPUT_CHARS + 1) return GOTO_CANCEL_ID;
  gotoInput = buffer;
  INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(GOTO_DIALOG_ID), (HWND)view->load.window,
                                   gotoLineDialogProc, 0);
  gotoInput = nullptr;
  if (view->load.window) SetFocus((HWND)view->load.window);
  // A dialog that cannot be created gives -1, which is not GOTO_BUTTON_ID, so the view does not
  // move.
  return (int32_t)result;
}
