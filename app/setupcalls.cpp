// The command layer's door to the setup dialog (see the header).
#include "app/setupcalls.h"

#include "lib/result.h"
#include "view/view.h"

SetupCalls setupCalls = {nullptr, nullptr, nullptr};

int openSetupDialog(View* view) {
  if (setupCalls.openSetupDialog) return setupCalls.openSetupDialog(view);
  view->showStatusf("the setup dialog is not part of this program.");
  return RESULT_NOTHING_DONE;
}

int openSetupWorkspacePage(View* view) {
  if (setupCalls.openSetupWorkspacePage) return setupCalls.openSetupWorkspacePage(view);
  view->showStatusf("the setup dialog is not part of this program.");
  return RESULT_NOTHING_DONE;
}

bool isSetupDialogOpen() { return setupCalls.isSetupDialogOpen && setupCalls.isSetupDialogOpen(); }
