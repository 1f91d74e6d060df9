// Close and exit: what ESCAPE, the close button, the Close and Exit commands
// and closing the master frame do, decided over a record of the program's
// state so that the order of the checks is the same everywhere.
//
// Also here: the find-mask auto reset (the next typed character starts a new
// search word once the user paused after a search) and path-mask-up.
#pragma once

#include <cstdint>

struct View;

// What closeOrExit looks at, sampled when it is asked.
struct CloseExitState {
  bool busy;                 // a load or another long operation runs
  bool shift;                // SHIFT is held (or the Exit command asked for it)
  bool force;                // the close button or a command, not ESCAPE
  bool popupOpen;            // the view's click menu, option panel or open menu is shown
  bool findDialogOpen;
  bool infoBoxShown;         // the view's info box shows a text
  bool setupOpen;            // the setup dialog is open
  bool userCommandWaiting;   // a user command is being waited for
  int32_t viewCount;
  bool escCloseApp;          // option esccloseapp: ESCAPE in the only view ends the program
};

// The step the state leads to, in the order they are tried.
enum CloseStep {
  CLOSE_STOP_LOAD = 1,       // ask the running operation to stop
  CLOSE_POPUPS,              // close the view's click menu, option panel and open menu
  CLOSE_FIND_DIALOG,         // close the Find dialog
  CLOSE_INFO_BOX,            // close the info box
  CLOSE_REFUSE_SETUP,        // the setup dialog is open: refuse
  CLOSE_STOP_USER_COMMAND,   // stop waiting for the user command
  CLOSE_HINT_SHIFT_ESCAPE,   // one view, ESCAPE may not end the program: say how
  CLOSE_VIEW,                // close this view, the others stay
  CLOSE_EXIT,                // end the program
};

CloseStep decideCloseOrExit(const CloseExitState& state);
// The state as the program stands, for view.
CloseExitState sampleCloseExitState(View* view, bool force);
// The results of View::closeOrExit.
const int CLOSE_OR_EXIT_STAYED = 0;          // nothing closed (a dialog or box may have closed)
const int CLOSE_OR_EXIT_STOPPING_LOAD = 1;   // a running load was asked to stop
const int CLOSE_OR_EXIT_CLOSED = 2;          // the view was closed or the program is ending
// View::closeOrExit: a CLOSE_OR_EXIT_ result.
[[nodiscard]] int closeOrExitView(View* view, bool force);
// Saves the open bookmark set before the windows go, as every way the
// program ends does. When the save fails it asks, as the exit question does
// for edits: true to end anyway, false to stay (the bookmarks stay in the
// list). True also when nothing was to be saved or the user declined the save.
// Once it returned true, exitBookmarksHandled is set and later calls do nothing.
[[nodiscard]] bool saveBookmarksBeforeExit(View* view);
extern bool exitBookmarksHandled;
// View::armFindMaskReset: true when it armed the view.
bool armFindMaskResetOfView(View* view);
// The stop request of ESCAPE outlives nothing: once no operation runs and no
// user command is waited for, a request left set is cleared, so that the
// next load, wait or reload scan does not stop at once.
void clearSpentStopRequest();

// The auto-reset periods of the cycle, ms; 0 switches it off.
const int32_t FIND_MASK_RESET_TOGGLE_PERIOD = 3000;   // toggling on with no period

// The find-mask auto reset and the path mask.
void cycleFindMaskReset(View& view, bool toggleOnly);
int stopFindMaskReset(View& view, bool noRedraw);   // always RESULT_DONE
void pathMaskUp(View& view);
