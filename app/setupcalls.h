// The setup dialog as the command layer reaches it: setup/ sits above app/,
// so the dispatcher (command 2200) and close and exit ask it through this
// table, which the program fills at start-up (setup/setupdialog.h,
// installSetupDialog). While it is empty (the app tests, which run without
// the dialog) the dialog is never open and opening it only says so.
#pragma once

#include <cstdint>

struct View;

struct SetupCalls {
  // View::openSetupDialog: 0 opened and closed again, 9 already open.
  int (*openSetupDialog)(View* view);
  // View::openSetupWorkspacePage: the same on the workspace page.
  int (*openSetupWorkspacePage)(View* view);
  // Whether the setup dialog is open.
  bool (*isSetupDialogOpen)();
};

extern SetupCalls setupCalls;

// The table's answers, with the defaults of a program without the dialog.
[[nodiscard]] int openSetupDialog(View* view);
[[nodiscard]] int openSetupWorkspacePage(View* view);
bool isSetupDialogOpen();
