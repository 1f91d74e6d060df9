// Close and exit, the find-mask auto reset and path-mask-up (see closeexit.h).
#include "app/closeexit.h"


#include <cstring>

#include "app/extcommand.h"
#include "app/finddialog.h"
#include "app/setupcalls.h"
#include "bookmarks/bookmarkfiles.h"
#include "bookmarks/viewbookmarks.h"
#include "editor/sessions.h"
#include "lib/paths.h"
#include "lib/port.h"
#include "lib/result.h"
#include "settings/busyguard.h"
#include "settings/config.h"
#include "settings/messagebox.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/viewtimers.h"
#include "view/masterframe.h"
#include "view/inputstate.h"
#include "view/view.h"
#include "view/viewset.h"

// Samples the program's state into a record, picks a single step from that record alone, and
// carries the step out. The exit step runs through questions and saves that may each still keep
// the program open before it asks the message loop to end. userAbort is the stop request shared
// with running operations: it is set here and cleared once nothing is left to stop. The second
// half handles the find-mask auto reset, whose switch and period are global while the armed flag
// belongs to each view, and shortens the path mask before scheduling a new search.
const int32_t OPT_SAVE_CONFIG_ON_EXIT = 248;
const int32_t OPT_ESC_CLOSE_APP = 252;
const int32_t OPT_APP_EXIT_ASK = 253;

// A refused exit leaves this false, so the next attempt tries the save again.
bool exitBookmarksHandled = false;

// ---- close and exit ---------------------------------------------------------------------

CloseStep decideCloseOrExit(const CloseExitState& state) {
  // Tested before SHIFT is looked at, so even the Exit command first stops a running load and has
  // to be given again.
  if (state.busy) return CLOSE_STOP_LOAD;
  // SHIFT skips this and the next two steps: with a menu open it goes straight on towards the
  // exit. The setup dialog and a waiting user command further down hold it up all the same.
  if (!state.shift && state.popupOpen) return CLOSE_POPUPS;
  if (!state.shift && state.findDialogOpen) return CLOSE_FIND_DIALOG;
  if (!state.shift && state.infoBoxShown) return CLOSE_INFO_BOX;
  if (state.setupOpen) return CLOSE_REFUSE_SETUP;
  if (state.userCommandWaiting) return CLOSE_STOP_USER_COMMAND;
  bool single = state.viewCount < 2;
  // With one view, no SHIFT and escCloseApp off, ESCAPE (force false) gives the hint, while the
  // close button (force true) falls through to CLOSE_EXIT. With two views and no SHIFT the next
  // test gives CLOSE_VIEW whatever force says.
  if (!state.force && single && !state.shift && !state.escCloseApp) return CLOSE_HINT_SHIFT_ESCAPE;
  if (!single && !state.shift) return CLOSE_VIEW;
  return CLOSE_EXIT;
}

CloseExitState sampleCloseExitState(View* view, bool force) {
  CloseExitState state;
  state.busy = busyMode != 0;
  state.shift = shiftDown != 0;
  state.force = force;
  // Only this view's popups count; one left open in another view does not hold up the close.
  state.popupOpen = view->clickMenu.isOpen() || view->optionPanel.shown || view->openMenu.shown;
  state.findDialogOpen = isFindDialogOpen();
  state.infoBoxShown = view->isInfoBoxShown();
  state.setupOpen = isSetupDialogOpen(view);
  state.userCommandWaiting = userCommandWaiting != 0;
  state.viewCount = viewCount;
  state.escCloseApp = vlConfig.getFlag(OPT_ESC_CLOSE_APP) != 0;
  return state;
}

bool saveBookmarksBeforeExit(View* view) {
  if (exitBookmarksHandled) return true;
  // Relies on the order of the result codes: those up to BOOKMARKS_DECLINED let the exit go on,
  // greater ones lead to the question.
  if (saveBookmarksAtExit(*view) <= BOOKMARKS_DECLINED) {
    exitBookmarksHandled = true;
    return true;
  }
  // The 200 extra bytes take the fixed words around the failure text.
  char question[BOOKMARK_FAILURE_TEXT_SIZE + 200];
  snprintf(question, sizeof(question),
           "%s\n\nexit anyway and lose the bookmark changes?\n(No keeps the program open with the bookmarks.)",
           bookmarkStoreOf(*view).saveFailure[0] ? bookmarkStoreOf(*view).saveFailure : "cannot write bookmark file");
  if (port.messageBox(MESSAGE_BOX_YES_NO, "Bookmarks not saved", question)) {
    exitBookmarksHandled = true;
    return true;
  }
  view->showStatusf("#the bookmarks could not be saved: the program stays open with them.");
  return false;
}

// Ends the program: asks when the user wants to be asked, lets the editors
// save, saves the open bookmark set, writes the changed settings, stops what polls the stop request and
// leaves the message loop. CLOSE_OR_EXIT_CLOSED, or CLOSE_OR_EXIT_STAYED
// when the user said no.
static int exitProgram(View* view) {
  // The three checks that can still keep the program open come before userAbort is set, so a
  // refused exit leaves no stop request behind.
  if (vlConfig.getFlag(OPT_APP_EXIT_ASK) && !askYesNo("Please confirm:", "Exit Velmora View?"))
    return CLOSE_OR_EXIT_STAYED;
  if (askSaveEditsOnExit(view) == EDITS_CANCELLED) return CLOSE_OR_EXIT_STAYED;
  if (!saveBookmarksBeforeExit(view)) return CLOSE_OR_EXIT_STAYED;
  if (vlConfig.getFlag(OPT_SAVE_CONFIG_ON_EXIT)) (void)liveConfig.saveIfTouched();   // a failure is logged by save
  // Set before the wait below, so that operations polling it can end during that wait.
  userAbort = 1;
  closeFindDialog();
  (void)view->waitWhileBusy("exit");   // the exit goes on either way: the wait only gives the other handlers time
  port.postQuit();
  return CLOSE_OR_EXIT_CLOSED;
}

// One call performs one step. With the click menu and the Find dialog both open, the first ESCAPE
// closes the menu, the second the dialog, and the third acts on the view.
int closeOrExitView(View* view, bool force) {
  switch (decideCloseOrExit(sampleCloseExitState(view, force))) {
    case CLOSE_STOP_LOAD:
      // Only a request: the operation ends later, when it polls the flag, and the close must then
      // be asked for again.
      userAbort = 1;
      return CLOSE_OR_EXIT_STOPPING_LOAD;
    case CLOSE_POPUPS:
      view->closeClickMenu(4109001);
      view->optionPanel.shown = 0;
      view->openMenu.shown = 0;
      view->composeAndRedraw();
      return CLOSE_OR_EXIT_STAYED;
    case CLOSE_FIND_DIALOG:
      closeFindDialog();
      return CLOSE_OR_EXIT_STAYED;
    case CLOSE_INFO_BOX:
      view->showInfoBox(nullptr, 0);
      return CLOSE_OR_EXIT_STAYED;
    case CLOSE_REFUSE_SETUP:
      view->setStatus("#close the setup dialog first", true, false);
      logMessage("[note] cannot exit velm as long as setup is open");
      return CLOSE_OR_EXIT_STAYED;
    case CLOSE_STOP_USER_COMMAND:
      userAbort = 1;
      view->setStatus("#a user command is still running", true, false);
      logMessage("[note] trying to stop wait for user command ...");
      return CLOSE_OR_EXIT_STAYED;
    case CLOSE_HINT_SHIFT_ESCAPE:
      logMessage("close app on escape is disabled.");
      view->setStatus("#Press SHIFT+ESCAPE to close Velmora View.", true, false);
      return CLOSE_OR_EXIT_STAYED;
    case CLOSE_VIEW:
      // The view's edits go back into their texts; its editors end with it,
      // the buffers and their unsaved changes stay for the exit question.
      if (commitEditor(view, "close") > RESULT_NOTHING_DONE) return CLOSE_OR_EXIT_STAYED;   // reported there
      // view is not used again after a successful close; the result tells the caller that it was
      // closed.
      if (masterFrame.closeView(view->place.index) != RESULT_DONE) return CLOSE_OR_EXIT_STAYED;   // reported there
      return CLOSE_OR_EXIT_CLOSED;
    case CLOSE_EXIT:
      return exitProgram(view);
  }
  // Reached only with a value outside the enum, since each case returns.
  return CLOSE_OR_EXIT_STAYED;
}

void clearSpentStopRequest() {
  if (userAbort && busyMode == 0 && userCommandWaiting == 0) userAbort = 0;
}

// ---- the find-mask auto reset -------------------------------------------------------------

bool armFindMaskResetOfView(View* view) {
  // An armed view is refused, so the mask rows are composed again only when the flag really
  // changes.
  if (!findMaskResetOn || findMaskResetPeriod == 0 || view->typing.findMaskResetArmed) return false;
  view->typing.findMaskResetArmed = 1;
  view->composeMaskRows();
  view->redraw();
  return true;
}

int stopFindMaskReset(View& view, bool noRedraw) {
  // Stopped even when the view is not armed, since the timer may still be running towards that.
  port.killTimer(view.load.window, VIEW_TIMER_FIND_MASK_RESET);
  if (view.typing.findMaskResetArmed) {
    view.typing.findMaskResetArmed = 0;
    if (!noRedraw) {
      view.composeMaskRows();
      view.redraw();
    }
  }
  return RESULT_DONE;
}

// The period after p in the cycle 1, 2, 3, 5, 8 seconds, off.
static int32_t nextResetPeriod(int32_t period) {
  // Pairs of current and next period in ms. 8000 has no row, so it gives 0, which is off, and so
  // does a period outside the cycle.
  static const int32_t cycle[][2] = {{0, 1000}, {1000, 2000}, {2000, 3000}, {3000, 5000}, {5000, 8000}};
  for (const auto& step : cycle)
    if (step[0] == period) return step[1];
  return 0;
}

void cycleFindMaskReset(View& view, bool toggleOnly) {
  port.killTimer(view.load.window, VIEW_TIMER_FIND_MASK_RESET);
  if (toggleOnly) {
    bool wasOff = !findMaskResetOn;
    // Switching off keeps the period: 5000 toggled off and on again is still 5000. Only a period
    // of 0 gets the default.
    findMaskResetOn = findMaskResetOn ? 0 : 1;
    if (wasOff && findMaskResetPeriod == 0) findMaskResetPeriod = FIND_MASK_RESET_TOGGLE_PERIOD;
  } else {
    findMaskResetOn = 1;
    // The cycle moves on even from a period that was toggled off: 3000 while off becomes 5000 and
    // on.
    findMaskResetPeriod = nextResetPeriod(findMaskResetPeriod);
    if (findMaskResetPeriod == 0) findMaskResetOn = 0;
  }
  if (findMaskResetOn && findMaskResetPeriod > 0) {
    view.showStatusf("%ld seconds auto reset of findmask", (long)(findMaskResetPeriod / 1000));
    return;
  }
  // The switch is global, so each armed view in the table must be disarmed and drawn again. The
  // loop ends at the first empty slot.
  for (int32_t i = 0; i < viewCount && views[i]; i++) {
    View* other = views[i];
    if (!other->typing.findMaskResetArmed) continue;
    other->typing.findMaskResetArmed = 0;
    other->composeScreen();
    other->redraw();
  }
  if (view.typing.findMaskResetArmed) {   // a view outside the table (a test's)
    view.typing.findMaskResetArmed = 0;
    view.composeScreen();
    view.redraw();
  }
  view.setStatus("auto reset of findmask is off.", true, false);
}

// ---- path mask up --------------------------------------------------------------------------

void pathMaskUp(View& view) {
  char* mask = view.search.state.pathMask;
  // Cut at the later of the last backslash and the last star; with
  // neither, the whole mask goes.
  int32_t cut = 0;
  // Each call removes one level: "C:\src\lib" is cut at index 6 to "C:\src", then at 2 to "C:",
  // then at 0 to an empty mask.
  for (int32_t i = 0; mask[i]; i++)
    if (mask[i] == '\\' || mask[i] == '*') cut = i;
  mask[cut] = '\0';
  view.search.state.pathCursor = (int32_t)strlen(mask);
  // These values belonged to the longer mask, so they are reset before the new search is
  // scheduled.
  view.search.state.selectedFiles = -1;
  view.search.state.firstSelectedLine = -1;
  view.search.state.selectedLines = -1;
  view.invalidatePathSelection();
  view.scheduleSearch(false);
}
