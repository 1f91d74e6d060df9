// The command layer's door to the setup dialog (see the header): each call
// asks the view's surroundings.
#include "app/setupcalls.h"

#include "view/view.h"

int openSetupDialog(View* view) { return view->surroundings->openSetupDialog(view); }

int openSetupWorkspacePage(View* view) { return view->surroundings->openSetupWorkspacePage(view); }

bool isSetupDialogOpen(View* view) { return view->surroundings->isSetupDialogOpen(); }
