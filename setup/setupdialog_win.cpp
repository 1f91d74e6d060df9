// Win32 body of the setup dialog: the modal run of template 100 and the
// dialog procedure, which hands every message to the open record.
#include <windows.h>

#include "setup/setupdialog.h"
#include "view/view.h"
#include "view/viewset.h"

namespace {

INT_PTR CALLBACK setupDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!setupState.dialog) return TRUE;
  int result = setupState.dialog->handleMessage(window, message, wParam, lParam);
  (void)setupState.dialog->handleInputTest(window, message, wParam, lParam);   // its result is not used
  return result;
}

}  // namespace

void runModalSetupDialog(View* view) {
  DialogBoxParamA((HINSTANCE)viewSet.appInstance, MAKEINTRESOURCEA(SETUP_TEMPLATE_ID), (HWND)view->getWindow(),
                  setupDialogProc, 0);
}
