// Stand-in for creating the configuration file, as the setup dialog's
// buttons "create" and "create to ..." ask for it after the dialog has
// closed (see setup/standins.h); replaced when the configuration-file
// commands are built.
#include "setup/standins.h"

#include "view/view.h"

int standInCreateConfigFile(View* view, const char* path) {
  view->showStatusf("creating the configuration file is not available yet.");
  return 0;
}
