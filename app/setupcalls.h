// The setup dialog as the command layer reaches it: setup/ sits above app/,
// so the dispatcher (command 2200), the button bar and close and exit ask it
// through the view's surroundings, to which the program hands the dialog's
// door (setup/setupdialog.h, SetupDialogEntry) when it starts.
#pragma once

#include <cstdint>

struct View;

// What the command layer asks of the setup dialog.
struct SetupDialogDoor {
  virtual ~SetupDialogDoor() = default;
  // Opens the dialog: 0 opened and closed again, 9 already open.
  virtual int openSetupDialog(View* view) = 0;
  // The same on the workspace page.
  virtual int openSetupWorkspacePage(View* view) = 0;
  virtual bool isSetupDialogOpen() = 0;
};

// The door as a view's surroundings answer for it.
[[nodiscard]] int openSetupDialog(View* view);
[[nodiscard]] int openSetupWorkspacePage(View* view);
bool isSetupDialogOpen(View* view);
