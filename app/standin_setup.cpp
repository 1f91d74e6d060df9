// Stand-in for the setup dialog (see app/standins.h); replaced when the
// setup dialog is built. Until then it is never open.
#include "app/standins.h"

#include "view/view.h"

bool standInIsSetupDialogOpen() { return false; }
void standInSetup(View* view, const char* feature) { view->showStatusf("%s is not available yet.", feature); }
