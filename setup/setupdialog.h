// The setup dialog: one modal dialog (template 100) through which the user
// changes the persistent settings. It keeps no list of settings: every
// control id of the template is the id of a row of the option table, and
// the row says on which page the control shows, how its value is shown and
// read back, whether it is enabled and which help text belongs to it. The
// dialog moves values between rows and controls, shows help texts, switches
// pages and hands every control change to the action table
// (setupactions.cpp). When it closes, the touched configuration keys are
// saved and an action that had to wait for the close runs.
//
// Portable: the dialog's controls are reached through setup/dialogcontrols.h,
// so the message handling runs natively on a dialog kept in memory; the
// modal run itself (DialogBoxParamA) is the Win32 body's.
#pragma once

#include <cstdint>

#include "app/setupcalls.h"

struct View;

const int32_t SETUP_TEMPLATE_ID = 100;
const int32_t SETUP_PAGE_COUNT = 5;
const int32_t SETUP_SCRATCH_SIZE = 10010;        // bytes of the text scratch buffer
const int32_t SETUP_MESSAGE_CHARS = 10000;       // formatted messages are cut to this
const int32_t SETUP_READ_CHARS = 9910;           // control texts are read up to this
const int32_t SETUP_CREATE_PATH_SIZE = 590;      // the create-to path, terminator included
const int32_t SETUP_INFO_FIELD = 134;            // page 1's info field (the input test writes there)
const int32_t SETUP_HOVER_MS = 2000;             // hover help stays this long
const int32_t SETUP_TEXT_RESERVE = 11;           // a text row stores up to its length - 11 chars
const int32_t SETUP_SHORTEST_TEXT_ROW = 21;      // shorter text rows are display only

// What waits for the dialog's close.
enum SetupPendingAction {
  SETUP_PENDING_NONE = 0,
  SETUP_PENDING_EDIT = 1,            // edit the configuration file
  SETUP_PENDING_CREATE_FOUND = 2,    // create it at the found or suggested path
  SETUP_PENDING_CREATE_CHOSEN = 3,   // create it at the path the user chose
};

struct SetupDialog {
  int32_t templateId;                           // always 100
  View* owner;                                  // the view that opened it; null outside the modal run
  void* window;                                 // the dialog window, from every message
  int32_t messageFieldId;                       // the shown page's message field, -1 none
  char scratch[SETUP_SCRATCH_SIZE];             // formatted messages and control texts
  char createToPath[SETUP_CREATE_PATH_SIZE];    // the path of pending action 2 or 3
  int32_t pinnedMessages;                       // 1 while a showMessage text is shown
  uint64_t messageExpiry;                       // ms tick when the shown text may go; 0 none
  uint8_t initialised;                          // set at the end of the init message
  int32_t pendingAction;                        // a SetupPendingAction

  SetupDialog();
  static bool isOpen();
  // 9 after "Dialog already open, please close first"; else the modal run, 0.
  [[nodiscard]] int showModal(View* view);
  // The dialog's handling of one message: 1 handled, 0 not.
  int handleMessage(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  // The input test and PATH display of page 1 (its result is not used).
  int handleInputTest(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  // Formats a pinned message into the message field for ms (none: <= 0).
  // 9 without window or message field.
  int showMessage(int32_t ms, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void showPage(int32_t page);
  void fillControls();
  // Arms timer 17; 9 without window.
  [[nodiscard]] int startMaskTimer(int32_t ms);
};

// The set-up dialog's program-wide values, one record owned by
// setup/setupdialog.cpp (a dialog sets them as it opens and closes).
struct SetupDialogState {
  SetupDialog* dialog = nullptr;       // the open dialog's record, null when closed
  int32_t page = 1;                    // the page shown last, 1..5
  int32_t historyStepsAtOpen = 0;      // the history depth when the dialog opened
};
extern SetupDialogState setupState;

// The command layer's openSetupDialog and openSetupWorkspacePage
// (app/setupcalls.h): "Setup dialog is already open." and 9 while open, else
// the dialog (on the last page, or on page 2) and 0.
[[nodiscard]] int showSetupDialog(View* view);
[[nodiscard]] int showSetupWorkspacePage(View* view);
// The whole run: 9 when open; the history depth noted, the page set (-1
// keeps the last), the modal run, the touched keys saved, the pending action.
[[nodiscard]] int runSetupDialog(View* view, int32_t page);
void runSetupPendingAction(View* view, SetupDialog& dialog);

// The action table (setupactions.cpp): 1 when the controls must be refilled
// (or, with a pending action, the dialog must close), 0 otherwise.
int runSetupAction(View* view, SetupDialog& dialog, int32_t id, int32_t checked);
void showReloadMaskCount(View* view, SetupDialog& dialog);
// Setup button "create desktop icon"; 0, or 9 after an out-of-memory report.
[[nodiscard]] int createDesktopShortcut(View* view);

// The command layer's door to this dialog (app/setupcalls.h), which the
// program hands to its surroundings.
struct SetupDialogEntry : SetupDialogDoor {
  int openSetupDialog(View* view) override { return showSetupDialog(view); }
  int openSetupWorkspacePage(View* view) override { return showSetupWorkspacePage(view); }
  bool isSetupDialogOpen() override { return SetupDialog::isOpen(); }
};

// ---- platform body ----------------------------------------------------------------

// The modal run of template 100 owned by the view's window (Windows), which
// ends when the dialog does; elsewhere nothing is shown. The dialog's
// messages go to setupState.dialog.
void runModalSetupDialog(View* view);
