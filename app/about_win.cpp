// The About box (Win32): dialog 2501, run modally over the view's window,
// centred in the master frame's area.
#include <windows.h>

#include "app/howto.h"
#include "app/modetoggles.h"
#include "res/resource.h"
#include "view/fontmetrics.h"
#include "view/gotoline.h"
#include "view/view.h"

namespace {

uint8_t aboutInitialising = 0;   // WM_COMMAND during WM_INITDIALOG is ignored

INT_PTR CALLBACK aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      // The messages sent below can come back into this same procedure before they return, so the
      // flag goes up before the first of them and down only after the last step.
      aboutInitialising = 1;
      if (fontSet.menuFont)
        SendDlgItemMessageA(dialog, IDC_ABOUT_PRODUCT, WM_SETFONT, (WPARAM)fontSet.menuFont, 0);
      SetDlgItemTextA(dialog, IDC_ABOUT_PRODUCT, aboutProductText);
      SetDlgItemTextA(dialog, IDC_ABOUT_TEXT, aboutDescriptionText);
      centerWindowInArea(dialog);
      aboutInitialising = 0;
      // Returning 1 leaves the initial keyboard focus to the dialog manager.
      return 1;
    case WM_COMMAND:
      if (aboutInitialising) return 0;
      // The dialog manager sends IDCANCEL for the Escape key, so that key ends the box as well.
      if (LOWORD(wParam) == IDC_ABOUT_OK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return 1;
      }
      return 0;
    default: return 0;
  }
}

}  // namespace

void showAbout(View& view) {
  (void)DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_ABOUT), (HWND)view.load.window, aboutDialogProc, 0);
  // DialogBoxParamA returns only once the box has ended, so the focus goes back to the view after
  // that.
  if (view.load.window) SetFocus((HWND)view.load.window);
}
