// The button bar of a view: the window buttons of the top bar, the edit
// bar, the navigation buttons and the switches beside the find and path
// masks. The painter places every button it draws on each paint; a press
// or release acts on the buttons of the last paint only. Each button acts
// either on the press or on the release of a mouse button.
#include <cstdio>
#include <cstring>

#include "app/buttonbar.h"

#include "app/closeexit.h"
#include "app/configcommands.h"
#include "app/finddialog.h"
#include "app/modetoggles.h"
#include "app/mouse.h"
#include "app/setupcalls.h"
#include "app/tooltips.h"
#include "app/viewproc.h"
#include "bookmarks/viewbookmarks.h"
#include "lib/basic.h"
#include "lib/fsquery.h"
#include "lib/output.h"
#include "lib/paths.h"
#include "lib/result.h"
#include "lib/port.h"
#include "res/commandids.h"
#include "settings/busyguard.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/clipboard.h"
#include "text/loadcore.h"
#include "text/textstore.h"
#include "text/viewtimers.h"
#include "view/masterframe.h"
#include "view/inputstate.h"
#include "view/paintlayers.h"
#include "view/view.h"

const int64_t CLICKED_TIP_AGE_MS = 10000;   // a clicked button's tip cannot show
const int32_t EASY_SETTINGS_MS = 2000;
const int32_t RELOAD_CHANGED = 1;
const int32_t RELOAD_POSTPONED = 2;
const int32_t RELOAD_LARGE = 6;

int32_t clipEventBusy = 0;

namespace {

// Any nonzero flag value counts as on.
bool optionOn(int32_t row) { return vlConfig.getFlag(row) != 0; }

// The editor's commands and the others whose result the button does not show.
void run(View* view, int32_t id) { (void)view->executeCommand(id, 0, 0); }   // reported by the command

// The log button: left steps the display mode, CONTROL switches the trace,
// right copies the log.
void pressLogButton(View* view, bool right) {
  // CONTROL is tested before the display mode, so a CONTROL click changes the trace only and never
  // steps the log display.
  if (!right && ctrlDown) {
    traceMode = traceMode ? 0 : 1;
    view->showStatusf("Trace mode %s", traceMode ? "on" : "off");
    outputState.tracing = traceMode ? 1 : 0;
    return;
  }
  if (!right) {
    // Modes 0 and 1 both go to 2 and show the log; a plain click at 2 goes back to 0 and hides it.
    // SHIFT at mode 2 flips the visibility alone, so the log can be hidden while the mode stays 2.
    // SHIFT at mode 0 or 1 acts like a plain click.
    if (messageLog.displayMode == 2 && shiftDown) {
      messageLog.visible = messageLog.visible ? 0 : 1;
    } else if (messageLog.displayMode < 2) {
      messageLog.displayMode = 2;
      messageLog.visible = 1;
    } else {
      messageLog.displayMode = 0;
      messageLog.visible = 0;
    }
    view->status.statusText[0] = '\0';
    view->composeAndRedraw();
    return;
  }
  const char* message = "recent log snapshot copied to clip.";
  // A joined text that is already there is copied as it is, and the message then calls it a
  // snapshot. Otherwise the log is joined now; if that yields no text, the clipboard is left
  // alone.
  if (!messageLog.joinedText) {
    joinMessageLog();
    message = "log copied to clipboard.";
  }
  if (messageLog.joinedText) view->surroundings->putClipboardText(messageLog.joinedText);
  view->showBlueStatus(message, false);
  view->composeAndRedraw();
  free(messageLog.joinedText);
  // The null makes the next right click join the log afresh instead of reading freed memory.
  messageLog.joinedText = nullptr;
}

// The setup button: left opens the dialog (SHIFT reloads the configuration),
// right edits the configuration file.
void pressSetupButton(View* view, bool right) {
  bool exists = false;
  if (!right && shiftDown) {
    // Only the result for "nothing to reload" is answered here, with a log line and the redraw
    // that shows it.
    if (reloadConfig(view, &exists, false) == CONFIG_RELOAD_NOTHING) {
      logMessage("[blue] no config changes to reload.");
      view->redraw();
    }
    return;
  }
  if (!right) {
    (void)openSetupDialog(view);   // a second opening says so in the status line
    return;
  }
  // Cleared before anything else on this path, so the right button does not stay marked as down
  // whichever of the returns below is taken.
  rightButtonDown = 0;
  // The configuration is reloaded before the file is opened for editing; a problem already
  // reported by the reload ends the click here.
  if (reloadConfig(view, &exists, false) == RESULT_REPORTED) return;
  const char* path = liveConfig.getConfigPath(0, &exists);
  if (!path || !path[0]) {
    logError("unable to find location for config file");
    return;
  }
  if (!fileExists(path, false)) {
    logMessage("[error] no config file exists for editing.");
    logMessage("![note] left click on Setup / config to create.");
    return;
  }
  openConfigInNotepad(view, path);
}

// The assistance switch; a right click that switches it off takes scrollall along.
void pressAssistButton(View* view, bool right) {
  // This is the state to switch to, not the present one. Switching on also switches scrollall on
  // if it was off. Switching off with the left button leaves scrollall as it is; only the right
  // button clears both.
  bool on = !optionOn(OPT_ASSIST);
  (void)vlConfig.setFlag(OPT_ASSIST, on ? 1 : 0);   // a known row: always set
  if (on && !optionOn(OPT_SCROLL_ALL)) (void)vlConfig.setFlag(OPT_SCROLL_ALL, 1);
  if (!on && right) (void)vlConfig.setFlag(OPT_SCROLL_ALL, 0);
  (void)masterFrame.updateMenuStates();   // the menu follows on its next refresh otherwise
  view->composeAndRedraw();
}

void pressReloadButton(View* view, bool right) {
  // The tests run in order of rank: CONTROL wins over the right button and SHIFT, and the right
  // button wins over SHIFT.
  if (ctrlDown) {
    logMessage("[blue] reload with large files");
    (void)view->reloadScan(RELOAD_LARGE, nullptr, nullptr, 0, false);   // reported by the reload
    return;
  }
  // While the auto reload option is on, a plain or SHIFT left click also ends here and toggles the
  // option instead of reloading.
  if (right || optionOn(OPT_AUTO_RELOAD)) {
    toggleAutoReload(*view);
    return;
  }
  if (shiftDown) {
    // SHIFT limits the reload to the file under the mouse. An empty name means there is none, and
    // the click must stop here, because the reload without a file name further down is the general
    // one.
    if (!view->hover.currentFile[0]) {
      logMessage("[error] no file selected for reload.");
      logMessage("[note] move the mouse over some text.");
      return;
    }
    (void)view->reloadScan(RELOAD_CHANGED, view->hover.currentFile, nullptr, 0, false);   // reported by the reload
    return;
  }
  (void)view->reloadScan(RELOAD_CHANGED, nullptr, nullptr, 0, false);   // reported by the reload
}

void pressClipButton(View* view, bool right) {
  if (right && optionOn(OPT_ENABLE_CLIP_AUTOMATION)) {
    (void)view->showClipboardDialog();   // the dialog reports its own failures
    return;
  }
  // Left alone gives 0, left with SHIFT or CONTROL gives 1, left with both gives 2. The right
  // button gives 1 whatever keys are held, and gets here only while the clip automation option is
  // off.
  int32_t type = right ? 1 : (shiftDown && ctrlDown) ? 2 : (shiftDown || ctrlDown) ? 1 : 0;
  (void)view->loadClip(type, false);   // reported by the load
  // Cleared only after the load has returned, so a flag that was set stays up while the clipboard
  // is being read.
  if (!right) clipEventBusy = 0;
}

// Case, accents and punctuation of the search; right: of the word highlights.
void releaseCaseButton(View* view, bool right) {
  if (ctrlDown || shiftDown) {
    // With both keys held CONTROL decides, so only the accent switch changes.
    if (ctrlDown) {
      view->search.accentSensitive = view->search.accentSensitive ? 0 : 1;
      view->showBlueStatus(view->search.accentSensitive ? "accent sensitive search." : "ignoring accents and umlauts on search.",
                           true);
    } else {
      view->search.punctSensitive = view->search.punctSensitive ? 0 : 1;
      view->showBlueStatus(view->search.punctSensitive ? "punctuation sensitive search." : "ignoring some punctuation on search.",
                           true);
    }
    // What was selected under the old comparison rule need not match under the new one, so the
    // path selection and the selection figures are dropped before the new search is scheduled.
    view->invalidatePathSelection();
    view->search.state.selectedFiles = -1;
    view->search.state.firstSelectedLine = -1;
    view->search.state.selectedLines = -1;
    view->scheduleSearch(false);
    return;
  }
  if (!right) {
    // A reference, so that the flip below changes the search expression itself and the scheduled
    // search sees it.
    uint8_t& sensitive = view->search.state.findExpr.caseSensitive;
    sensitive = sensitive ? 0 : 1;
    view->showBlueStatus(sensitive ? "case sensitive search." : "ignoring case on search.", true);
    view->scheduleSearch(false);
    return;
  }
  // This concerns the word highlights only: no search is scheduled, composing the view again is
  // enough.
  view->display.caseSensitiveHighlights = view->display.caseSensitiveHighlights ? 0 : 1;
  view->showBlueStatus(view->display.caseSensitiveHighlights ? "case sensitive word highlights" : "ignoring case on word highlights",
                       false);
  view->composeAndRedraw();
}

void pressSearchSettingsButton(View* view, bool right) {
  if (!right) {
    // The left button shows or hides the option panel; clicks on the panel's own switches are
    // taken on the release, in releasePopupItem.
    view->optionPanel.toggleShown();
    view->redraw();
    return;
  }
  view->display.markExcluded = view->display.markExcluded ? 0 : 1;
  view->showBlueStatus(view->display.markExcluded ? "graying out excluded files" : "normal color for excluded files", false);
  view->composeAndRedraw();
}

void releaseFilterButton(View* view, ButtonRect& button, bool right, int32_t x, int32_t y) {
  if (right) {
    toggleAutoFilter(*view);
    // The two filter buttons share this function and are told apart by address. Only the icon
    // button gets the tip, so the caller must pass the painter's own ButtonRect and not a copy.
    if (&button != &view->painter.buttons.filterIconButton) return;
    view->setTooltip(view->filter.autoFilter ? "!every search will now\nbe filtered immediately."
                                      : "!automatic result lists\nare now disabled.",
                     0, false, x - 30, y + 10);
    // The tip ends 5000 ms from now. The ticks are widened to 64 bits before the addition so that
    // the sum cannot wrap.
    view->painter.tooltip.expiry = (int64_t)port.getTicks() + 5000;
    view->redraw();
    return;
  }
  // CONTROL has its own meaning only while the filtered view is shown; in the other modes a
  // CONTROL click falls through to the normal filter toggle.
  if (ctrlDown && view->filter.filterMode == FILTER_MODE_FILTERED) {
    toggleFilenameDisplay(*view);
    view->showStatusf("details %s", view->filter.showFileTitles ? "on" : "off");
    return;
  }
  view->toggleFilterView();
}

void logLines(const char* const* lines, int32_t count) {
  // Each line is passed as an argument and not as the format, so a percent sign in a text would be
  // printed as it is.
  for (int32_t i = 0; i < count; i++) logMessage("%s", lines[i]);
}

void pressFindButton(View* view) {
  static const char* const lines[] = {"! ",
                                      "!To search for a word:",
                                      "!click on it. or type it.",
                                      "! ",
                                      "!To search a phrase:",
                                      "!press and hold the SHIFT key,",
                                      "!then click on words in the same line."};
  // The count is written by hand and must match the number of entries in the table above; a larger
  // one would read past its end.
  logLines(lines, 7);
  view->redraw();
  openFindDialog(view);
}

void pressCopyHintButton(View* view) {
  static const char* const lines[] = {" ", "!To copy to clipboard:", "!press and hold the CONTROL key,",
                                      "!then click on words or lines."};
  logLines(lines, 4);
  view->redraw();
}

void pressBookmarkHintButton(View* view) {
  logMessage(" ");
  logMessage("[blue] bookmark file path is:");
  const char* base = vlConfig.getString(OPT_BOOKMARK_PATH);
  // A path that is not set may come back as null, which must not reach %s.
  logMessage("[blue] \"%s\"", base ? base : "");
  logMessage(" ");
  logMessage("!To create a bookmark:");
  // The gesture described depends on the configuration: CONTROL with the right button in
  // linuxMode, ALT with a click otherwise.
  if (liveConfig.linuxMode) {
    logMessage("!press and hold the CONTROL key,");
    logMessage("!then RIGHT click on words in the same line.");
  } else {
    logMessage("!press and hold the ALT key,");
    logMessage("!then click on words in the same line.");
  }
  view->redraw();
}

void startEasySettings(View* view) {
  userKeysOff(*view);
  // The notice and the timer below belong to the pressed view alone, while the redraw covers all
  // views.
  view->easySettingsNotice = 1;
  logMessage(" ");
  logMessage("[blue] Easy Settings Activated.");
  (void)View::redrawAllViews(true);   // the count of views redrawn is not needed
  port.setTimer(view->getWindow(), VIEW_TIMER_BUTTON_PRESS, EASY_SETTINGS_MS);
}

// An edit-bar button: its command, then with SHIFT the next changed text is
// edited again, or with CONTROL the all-texts command follows.
void releaseEditBarButton(View* view, int32_t id, int32_t controlId) {
  run(view, id);
  if (controlId == 0) return;
  // The count is taken after the command has run, so the follow-up happens only if unsaved texts
  // remain. Example: CONTROL on the save button runs CMD_SAVE_FILE and then, with two texts still
  // unsaved, CMD_SAVE_ALL_END_EDIT. SHIFT wins if both keys are held.
  if (view->load.store->countUnsavedTexts() <= 0) return;
  if (shiftDown) run(view, CMD_REEDIT_NEXT);
  else if (ctrlDown) run(view, controlId);
}

void releaseOpenMenuItem(View* view, int32_t item) {
  view->redraw();
  // Items count from 1, since 0 means no hit. Items 6 to 10 repeat items 1 to 5 with the argument
  // one higher, or true for false: item 2 passes 8 and item 7 passes 9. A change to one half
  // usually needs the same change in the other.
  switch (item) {
    case 1: (void)view->openOrAppend(0, nullptr); break;   // each open reports its own failure
    case 2: (void)view->openOrAppend(8, nullptr); break;
    case 3: (void)view->openOrAppend(2, nullptr); break;
    case 4: (void)view->loadClip(0, false); break;
    case 5: (void)view->loadClipboardFileNames(false); break;
    case 6: (void)view->openOrAppend(1, nullptr); break;
    case 7: (void)view->openOrAppend(9, nullptr); break;
    case 8: (void)view->openOrAppend(3, nullptr); break;
    case 9: (void)view->loadClip(1, false); break;
    case 10: (void)view->loadClipboardFileNames(true); break;
    case 11:
      (void)openSetupWorkspacePage(view);   // a second opening says so in the status line
      view->redraw();
      break;
    default: break;
  }
}

void releaseClipMenuItem(View* view, int32_t item) {
  // The redraw comes first and happens for every item; an item without a branch below, such as 3,
  // does nothing more.
  view->redraw();
  if (item == 1) (void)view->loadClipboardFileNames(false);   // reported by the load
  if (item == 2) (void)view->loadClipboardFileNames(true);    // reported by the load
  if (item == 4) liveConfig.offerNames = 0;   // the menu is not offered again
}

}  // namespace

// ---- hit tests --------------------------------------------------------------

bool hitButton(View& view, ButtonRect& button, int32_t x, int32_t y, bool testOnly) {
  // A negative x0 marks a button that is not placed. The right and bottom edges are outside: with
  // x0 = 10 and x1 = 30 the columns 10 to 29 hit, so adjoining buttons never share a pixel.
  if (button.x0 < 0 || x < button.x0 || x >= button.x1 || y < button.y0 || y >= button.y1) return false;
  if (testOnly) return true;
  // The stamp is set back by ten seconds: at tick 50000 it becomes 40000. The signed 64-bit cast
  // lets it go below zero early on, at tick 4000 to -6000, instead of wrapping to a huge value.
  button.hoverStamp = (int64_t)port.getTicks() - CLICKED_TIP_AGE_MS;
  // Because a hit changes state here, callers that pass testOnly as false must act on the hit at
  // once and try no further button.
  clearMouseButtonState(view);
  return true;
}

bool isOnTopBarButton(View& view, int32_t x, int32_t y) {
  ViewButtons& b = view.painter.buttons;
  // The table holds addresses, so it sees the current placement of each button. Unlike hitButton
  // this test changes nothing and can be repeated freely. A button left out of the table is simply
  // not reported.
  const ButtonRect* group[] = {&b.saveFileButton,    &b.revertFileButton, &b.saveAllButton,     &b.dropAllButton,
                               &b.reeditFirstButton, &b.reeditNextButton, &b.stopEditButton,    &b.stopShiftButton,
                               &b.stopMonitorButton, &b.filterIconButton, &b.nextResultButton,  &b.previousResultButton,
                               &b.backButton,        &b.forwardButton,    &b.listButton};
  for (const ButtonRect* r : group)
    if (r->x0 >= 0 && isPointInButtonRect(x, y, *r)) return true;
  return false;
}

bool isOnMaskRowButton(View& view, int32_t x, int32_t y) {
  ViewButtons& b = view.painter.buttons;
  // The next, previous, filter and list buttons of the mask rows are separate rectangles from
  // their top bar counterparts, so they are listed here under their own names.
  const ButtonRect* group[] = {&b.noopsButton,      &b.noseqButton,       &b.searchSettingsButton, &b.caseButton,
                               &b.resetButton,      &b.showtabButton,     &b.copyHintButton,       &b.shighButton,
                               &b.localButton,      &b.findButton,        &b.bookmarkHintButton,   &b.focusButton,
                               &b.statisticsButton, &b.nextRowButton,     &b.previousRowButton,    &b.filterButton,
                               &b.listRowButton};
  for (const ButtonRect* r : group)
    if (r->x0 >= 0 && isPointInButtonRect(x, y, *r)) return true;
  return false;
}

bool isDragTargetView(const View& view) {
  // The store is tested first because bookmarkStoreOf is only called for a view that has one.
  return view.bookmarkStore && bookmarkStoreOf(view).dragTargetView == view.place.index;
}

// ---- the release ------------------------------------------------------------

namespace {

// The items of the open and clip-URL popups and the option panel's switches.
bool releasePopupItem(View& view, int32_t x, int32_t y) {
  // A hidden menu is not asked at all; its item counts as 0, which means no hit.
  int32_t item = view.openMenu.shown ? view.openMenu.hitTest(x, y, true) : 0;
  if (item > 0) {
    releaseOpenMenuItem(&view, item);
    return true;
  }
  item = view.clipUrlMenu.shown ? view.clipUrlMenu.hitTest(x, y, true) : 0;
  if (item > 0) {
    releaseClipMenuItem(&view, item);
    return true;
  }
  // The panel does its own hit test and its own change; a nonzero result only means that the view
  // must be drawn again.
  if (view.optionPanel.click(x, y) != 0) {
    view.redraw();
    return true;
  }
  return false;
}

// The window buttons of the top-right corner.
bool releaseWindowButton(View& view, int32_t x, int32_t y, bool right) {
  ViewButtons& b = view.painter.buttons;
  if (hitButton(view, b.cycleButton, x, y, false)) {
    view.cycleViewContents(right ? 1 : -1);
    return true;
  }
  if (hitButton(view, b.frameButton, x, y, false)) {
    if (right || shiftDown) {
      // Outside master mode with an isolated frame present, the switch goes through
      // switchFrameMode(false) before the call with true. A plain left click makes only the call
      // with false.
      if (!masterFrame.isMasterMode() && masterFrame.isolatedFrame) (void)masterFrame.switchFrameMode(false);   // reported there
      (void)masterFrame.switchFrameMode(true);   // reported there
    } else {
      (void)masterFrame.switchFrameMode(false);   // reported there
    }
    return true;
  }
  if (hitButton(view, b.newViewButton, x, y, false)) {
    run(&view, CMD_CLONE_VIEW);
    return true;
  }
  if (hitButton(view, b.layoutButton, x, y, false)) {
    masterFrame.toggleHorizontalLayout();
    return true;
  }
  if (hitButton(view, b.maximizeButton, x, y, false)) {
    view.toggleMaximize(false);
    return true;
  }
  if (hitButton(view, b.minimizeButton, x, y, false)) {
    minimizeOrRestoreViews(view);
    return true;
  }
  if (hitButton(view, b.closeButton, x, y, false)) {
    (void)view.closeOrExit(false);   // a refused close explains itself
    // Nothing after the close touches the view: the true result also stops the chain in
    // onButtonRelease before the later groups are tried.
    return true;
  }
  return false;
}

// The changed-files corner, the stops and the reloads of the top bar.
bool releaseEditBarOrReload(View& view, int32_t x, int32_t y) {
  ViewButtons& b = view.painter.buttons;
  // One row per button: the command, then the command that follows with CONTROL held. A 0 there
  // means that releaseEditBarButton runs no follow-up at all, not even the one for SHIFT.
  struct EditBarButton {
    ButtonRect* button;
    int32_t id, controlId;
  } editBar[] = {{&b.saveAllButton, CMD_SAVE_ALL_END_EDIT, 0},
                 {&b.dropAllButton, CMD_DISCARD_ALL_END_EDIT, 0},
                 {&b.reeditFirstButton, CMD_REEDIT_FIRST, 0},
                 {&b.reeditNextButton, CMD_REEDIT_NEXT, 0},
                 {&b.stopMonitorButton, CMD_STOP_FILE_MONITOR, 0},
                 {&b.saveFileButton, CMD_SAVE_FILE, CMD_SAVE_ALL_END_EDIT},
                 {&b.revertFileButton, CMD_REVERT_FILE, CMD_DISCARD_ALL_END_EDIT}};
  for (const EditBarButton& e : editBar) {
    if (!hitButton(view, *e.button, x, y, false)) continue;
    releaseEditBarButton(&view, e.id, e.controlId);
    if (e.id == CMD_STOP_FILE_MONITOR) view.redraw();
    return true;
  }
  if (hitButton(view, b.stopEditButton, x, y, false)) {
    view.surroundings->commitEditor(&view);
    return true;
  }
  if (hitButton(view, b.stopShiftButton, x, y, false)) {
    view.search.state.horizontalOffset = 0;
    view.composeAndRedraw();
    return true;
  }
  if (hitButton(view, b.postponedReloadButton, x, y, false)) {
    // Cleared before the reload starts, so that a value the reload itself sets is not wiped out
    // afterwards.
    view.load.autoReloadPostponed = 0;
    logMessage("[blue] reload using autoreload filter");
    (void)view.reloadScan(RELOAD_POSTPONED, nullptr, nullptr, 0, false);   // reported by the reload
    return true;
  }
  if (hitButton(view, b.largeReloadButton, x, y, false)) {
    // Both figures are reset before the reload for the same reason: whatever it counts anew must
    // remain.
    view.load.reloadSkippedFiles = 0;
    view.load.reloadSkippedMb = 0;
    logMessage("[blue] reload with large files");
    (void)view.reloadScan(RELOAD_LARGE, nullptr, nullptr, 0, false);   // reported by the reload
    return true;
  }
  return false;
}

// Open, the result and history steps of the top bar.
bool releaseOpenOrStep(View& view, int32_t x, int32_t y, bool right) {
  ViewButtons& b = view.painter.buttons;
  if (hitButton(view, b.openButton, x, y, false)) {
    // CONTROL is tested first and wins over the right button. A plain left click only shows or
    // hides the menu; its items are taken by a later release, in releasePopupItem.
    if (ctrlDown) (void)view.loadClipboardFileNames(false);   // reported by the load
    else if (right) (void)view.openOrAppend(0, nullptr);      // reported by the open
    else {
      view.openMenu.shown = view.openMenu.shown ? 0 : 1;
      view.redraw();
    }
    return true;
  }
  if (hitButton(view, b.openAreaButton, x, y, false)) {
    (void)view.openOrAppend(0, nullptr);   // reported by the open
    return true;
  }
  // The top bar and the mask row each have this button. The second test is skipped once the first
  // has hit, so a click is counted once.
  if (hitButton(view, b.nextResultButton, x, y, false) || hitButton(view, b.nextRowButton, x, y, false)) {
    view.gotoNextHit();
    return true;
  }
  if (hitButton(view, b.previousResultButton, x, y, false) || hitButton(view, b.previousRowButton, x, y, false)) {
    view.gotoPreviousHit();
    return true;
  }
  if (hitButton(view, b.backButton, x, y, false)) {
    // CONTROL turns the back button into a clearing command, and then no step back is made.
    if (ctrlDown) run(&view, CMD_CLEAR_HISTORY_AND_CLIPBOARD);
    else (void)useUndo(view, false);   // at the oldest position nothing happens
    return true;
  }
  if (hitButton(view, b.forwardButton, x, y, false)) {
    (void)useRedo(view, false);   // at the newest position nothing happens
    return true;
  }
  return false;
}

// The switches of the mask rows, the statistics button and the info box's close box.
bool releaseMaskRowButton(View& view, int32_t x, int32_t y, bool right) {
  ViewButtons& b = view.painter.buttons;
  if (hitButton(view, b.caseButton, x, y, false)) {
    releaseCaseButton(&view, right);
    return true;
  }
  if (hitButton(view, b.noopsButton, x, y, false)) {
    toggleSearchOperators(view);
    return true;
  }
  if (hitButton(view, b.noseqButton, x, y, false)) {
    toggleWordSequence(view);
    return true;
  }
  if (hitButton(view, b.clearFindButton, x, y, false)) {
    (void)view.setFindMask("", false);   // with only the intro text there is no mask to clear
    return true;
  }
  if (hitButton(view, b.clearPathButton, x, y, false)) {
    view.setPathMask("", false);
    return true;
  }
  if (hitButton(view, b.localButton, x, y, false)) {
    view.toggleSubfileMask(shiftDown != 0);
    return true;
  }
  if (hitButton(view, b.pathUpButton, x, y, false)) {
    pathMaskUp(view);
    return true;
  }
  if (hitButton(view, b.resetButton, x, y, false)) {
    cycleFindMaskReset(view, right);
    return true;
  }
  // The position goes along because a right click on the icon button places a tip relative to it:
  // a click at (200, 40) passes 170 and 50.
  if (hitButton(view, b.filterIconButton, x, y, false)) {
    releaseFilterButton(&view, b.filterIconButton, right, x, y);
    return true;
  }
  if (hitButton(view, b.filterButton, x, y, false)) {
    releaseFilterButton(&view, b.filterButton, right, x, y);
    return true;
  }
  if (hitButton(view, b.listButton, x, y, false) || hitButton(view, b.listRowButton, x, y, false)) {
    view.toggleFileList();
    return true;
  }
  if (hitButton(view, b.statisticsButton, x, y, false)) {
    showStatistics(view, false, x, y);
    return true;
  }
  // The box must be shown before its close button is tested; otherwise a rectangle left from an
  // earlier paint could take the click.
  if (view.isInfoBoxShown() && hitButton(view, b.infoBoxClose, x, y, false)) {
    view.showInfoBox(nullptr, 0);
    view.redraw();
    return true;
  }
  return false;
}

}  // namespace

int onButtonRelease(View& view, int32_t x, int32_t y, bool right) {
  // The groups are tried in this order and the first hit ends the chain. The menus and the option
  // panel come first, so an item lying over a button takes the release and the button beneath does
  // not act.
  bool taken = releasePopupItem(view, x, y) || releaseWindowButton(view, x, y, right) ||
               releaseEditBarOrReload(view, x, y) || releaseOpenOrStep(view, x, y, right) ||
               releaseMaskRowButton(view, x, y, right);
  return taken ? 1 : 0;
}

// ---- the press --------------------------------------------------------------

int onButtonPress(View& view, int32_t x, int32_t y, bool right) {
  // These buttons act as soon as the mouse button goes down. A button belongs either here or in
  // the release functions; only the statistics button is in both, here just with CONTROL and SHIFT
  // held.
  ViewButtons& b = view.painter.buttons;
  if (hitButton(view, b.reloadButton, x, y, false)) {
    pressReloadButton(&view, right);
    return 1;
  }
  if (hitButton(view, b.bookmarkSetFilterButton, x, y, false)) {
    bookmarkPane.compactSetRow = bookmarkPane.compactSetRow ? 0 : 1;   // sets without a file hide or show
    view.redraw();
    return 1;
  }
  if (hitButton(view, b.stopButton, x, y, false)) {
    // The click only sets a request that the running work has to notice. It is ignored while
    // nothing is busy, so that no leftover request can stop the next operation.
    if (busyMode != 0) userAbort = 1;
    return 1;
  }
  if (hitButton(view, b.showbmButton, x, y, false)) {
    toggleBookmarkPane(view, right);
    return 1;
  }
  if (hitButton(view, b.helpButton, x, y, false)) {
    if (right) {
      // The command list is written by the configuration object, which knows no view, so the
      // redraw is made here.
      liveConfig.listUserCommands();
      view.redraw();
    } else {
      view.openHelp(shiftDown ? "1" : nullptr);
    }
    return 1;
  }
  if (hitButton(view, b.searchSettingsButton, x, y, false)) {
    pressSearchSettingsButton(&view, right);
    return 1;
  }
  if (hitButton(view, b.setupButton, x, y, false)) {
    pressSetupButton(&view, right);
    return 1;
  }
  if (hitButton(view, b.logButton, x, y, false)) {
    pressLogButton(&view, right);
    return 1;
  }
  if (hitButton(view, b.loadingFilterButton, x, y, false)) {
    (void)openSetupWorkspacePage(&view);   // a second opening says so in the status line
    view.redraw();
    return 1;
  }
  if (hitButton(view, b.clipButton, x, y, false)) {
    pressClipButton(&view, right);
    return 1;
  }
  if (hitButton(view, b.assistButton, x, y, false)) {
    pressAssistButton(&view, right);
    return 1;
  }
  if (hitButton(view, b.showtabButton, x, y, false)) {
    toggleShowBlanks(view);
    return 1;
  }
  if (hitButton(view, b.shighButton, x, y, false)) {
    toggleResultHighlight(view);
    return 1;
  }
  if (hitButton(view, b.focusButton, x, y, false)) {
    cycleResultFocus(view);
    return 1;
  }
  if (hitButton(view, b.findButton, x, y, false)) {
    pressFindButton(&view);
    return 1;
  }
  if (hitButton(view, b.copyHintButton, x, y, false)) {
    pressCopyHintButton(&view);
    return 1;
  }
  if (hitButton(view, b.bookmarkHintButton, x, y, false)) {
    pressBookmarkHintButton(&view);
    return 1;
  }
  // The keys are tested before the hit, because hitButton already counts as a click: without the
  // keys this press must leave the button's stamp and the mouse state alone, and the release shows
  // the statistics.
  if (ctrlDown && shiftDown && hitButton(view, b.statisticsButton, x, y, false)) {
    startEasySettings(&view);
    return 1;
  }
  // No button that acts on a press was hit, so the caller can still use the press for something
  // else.
  return 0;
}
