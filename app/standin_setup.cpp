// Stand-in for the setup dialog (see app/standins.h): it is never open.
#include "app/standins.h"

#include "view/view.h"

bool standInIsSetupDialogOpen() { return false; }
void standInSetup(View* view, const char* feature) { view->showStatusf("%s is not available yet.", feature); }
