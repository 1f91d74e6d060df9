// The button bar of a view: the window buttons of the top bar, the edit
// bar, the navigation buttons and the switches beside the find and path
// masks. The painter places every button it draws on each paint; a press
// or release acts on the buttons of the last paint only. Each button acts
// either on the press or on the release of a mouse button.
#include <cstdio>
#include <cstring>

#include "app/configcommands.h"
#include "app/closeexit.h"
#include "app/finddialog.h"
#include "app/modetoggles.h"
#include "app/mouse.h"
#include "app/setupcalls.h"
#include "app/viewproc.h"
#include "lib/basic.h"
#include "lib/fsquery.h"
#include "lib/output.h"
#include "lib/paths.h"
#include "lib/result.h"
#include "lib/port.h"
#include "settings/busyguard.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/clipboard.h"
#include "text/loadcore.h"
#include "text/textstore.h"
#include "view/masterframe.h"
#include "view/inputstate.h"
#include "view/typing.h"
#include "view/paintlayers.h"
#include "view/view.h"
#include "view/viewset.h"

const int64_t CLICKED_TIP_AGE_MS = 10000;   // a clicked button's tip cannot show
const int32_t CMD_CLONE_TO_NEW_VIEW = 2356;
const int32_t CMD_HISTORY_JUMP = 2207;
const int32_t CMD_REEDIT_FIRST = 2012;
const int32_t CMD_REEDIT_NEXT = 2013;
const int32_t CMD_SAVE_FILE = 2014;
const int32_t CMD_REVERT_FILE = 2015;
const int32_t CMD_STOP_MONITOR = 2016;
const int32_t CMD_SAVE_ALL = 2151;
const int32_t CMD_DROP_ALL = 2152;
const int32_t TIMER_EASY_SETTINGS = 11;
const int32_t EASY_SETTINGS_MS = 2000;
const int32_t RELOAD_CHANGED = 1;
const int32_t RELOAD_POSTPONED = 2;
const int32_t RELOAD_LARGE = 6;

int32_t clipEventBusy = 0;

namespace {

bool optionOn(int32_t row) { return vlConfig.getFlag(row) != 0; }

// The editor's commands and the others whose result the button does not show.
void run(View* view, int32_t id) { (void)view->executeCommand(id, 0, 0); }   // reported by the command

void traceToLog(const char* text) { logMessage("%s", text); }

// The log button: left steps the display mode, CONTROL switches the trace,
// right copies the log.
void pressLogButton(View* view, bool right) {
  if (!right && ctrlDown) {
    traceMode = traceMode ? 0 : 1;
    view->showStatusf("Trace mode %s", traceMode ? "on" : "off");
    traceCallback = traceMode ? traceToLog : nullptr;
    return;
  }
  if (!right) {
    if (messageLogDisplayMode == 2 && shiftDown) {
      messageLogVisible = messageLogVisible ? 0 : 1;
    } else if (messageLogDisplayMode < 2) {
      messageLogDisplayMode = 2;
      messageLogVisible = 1;
    } else {
      messageLogDisplayMode = 0;
      messageLogVisible = 0;
    }
    view->statusText[0] = '\0';
    view->composeAndRedraw();
    return;
  }
  const char* message = "recent log snapshot copied to clip.";
  if (!messageLogText) {
    joinMessageLog();
    message = "log copied to clipboard.";
  }
  if (messageLogText) typingCalls.putClipboardText(messageLogText);
  view->showBlueStatus(message, false);
  view->composeAndRedraw();
  free(messageLogText);
  messageLogText = nullptr;
}

// The setup button: left opens the dialog (SHIFT reloads the configuration),
// right edits the configuration file.
void pressSetupButton(View* view, bool right) {
  bool exists = false;
  if (!right && shiftDown) {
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
  rightButtonDown = 0;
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
  bool on = !optionOn(OPT_ASSIST);
  (void)vlConfig.setFlag(OPT_ASSIST, on ? 1 : 0);   // a known row: always set
  if (on && !optionOn(OPT_SCROLL_ALL)) (void)vlConfig.setFlag(OPT_SCROLL_ALL, 1);
  if (!on && right) (void)vlConfig.setFlag(OPT_SCROLL_ALL, 0);
  (void)masterFrame.updateMenuStates();   // the menu follows on its next refresh otherwise
  view->composeAndRedraw();
}

void pressReloadButton(View* view, bool right) {
  if (ctrlDown) {
    logMessage("[blue] reload with large files");
    (void)view->reloadScan(RELOAD_LARGE, nullptr, nullptr, 0, false);   // reported by the reload
    return;
  }
  if (right || optionOn(OPT_AUTO_RELOAD)) {
    toggleAutoReload(*view);
    return;
  }
  if (shiftDown) {
    if (!view->currentFile[0]) {
      logMessage("[error] no file selected for reload.");
      logMessage("[note] move the mouse over some text.");
      return;
    }
    (void)view->reloadScan(RELOAD_CHANGED, view->currentFile, nullptr, 0, false);   // reported by the reload
    return;
  }
  (void)view->reloadScan(RELOAD_CHANGED, nullptr, nullptr, 0, false);   // reported by the reload
}

void pressClipButton(View* view, bool right) {
  if (right && optionOn(OPT_ENABLE_CLIP_AUTOMATION)) {
    (void)view->showClipboardDialog();   // the dialog reports its own failures
    return;
  }
  int32_t type = right ? 1 : (shiftDown && ctrlDown) ? 2 : (shiftDown || ctrlDown) ? 1 : 0;
  (void)view->loadClip(type, false);   // reported by the load
  if (!right) clipEventBusy = 0;
}

// Case, accents and punctuation of the search; right: of the word highlights.
void releaseCaseButton(View* view, bool right) {
  if (ctrlDown || shiftDown) {
    if (ctrlDown) {
      view->accentSensitive = view->accentSensitive ? 0 : 1;
      view->showBlueStatus(view->accentSensitive ? "accent sensitive search." : "ignoring accents and umlauts on search.",
                           true);
    } else {
      view->punctSensitive = view->punctSensitive ? 0 : 1;
      view->showBlueStatus(view->punctSensitive ? "punctuation sensitive search." : "ignoring some punctuation on search.",
                           true);
    }
    view->invalidatePathSelection();
    view->state.selectedFiles = -1;
    view->state.firstSelectedLine = -1;
    view->state.selectedLines = -1;
    view->scheduleSearch(false);
    return;
  }
  if (!right) {
    uint8_t& sensitive = view->state.findExpr.caseSensitive;
    sensitive = sensitive ? 0 : 1;
    view->showBlueStatus(sensitive ? "case sensitive search." : "ignoring case on search.", true);
    view->scheduleSearch(false);
    return;
  }
  view->caseSensitiveHighlights = view->caseSensitiveHighlights ? 0 : 1;
  view->showBlueStatus(view->caseSensitiveHighlights ? "case sensitive word highlights" : "ignoring case on word highlights",
                       false);
  view->composeAndRedraw();
}

void pressSearchSettingsButton(View* view, bool right) {
  if (!right) {
    view->optionPanel.toggleShown();
    view->redraw();
    return;
  }
  view->markExcluded = view->markExcluded ? 0 : 1;
  view->showBlueStatus(view->markExcluded ? "graying out excluded files" : "normal color for excluded files", false);
  view->composeAndRedraw();
}

void releaseFilterButton(View* view, ButtonRect& button, bool right, int32_t x, int32_t y) {
  if (right) {
    toggleAutoFilter(*view);
    if (&button != &view->buttons.filterIconButton) return;
    view->setTooltip(view->autoFilter ? "!every search will now\nbe filtered immediately."
                                      : "!automatic result lists\nare now disabled.",
                     0, false, x - 30, y + 10);
    view->tooltipExpiry = (int64_t)port.getTicks() + 5000;
    view->redraw();
    return;
  }
  if (ctrlDown && view->filterMode == 1) {
    toggleFilenameDisplay(*view);
    view->showStatusf("details %s", view->showFileTitles ? "on" : "off");
    return;
  }
  view->toggleFilterView();
}

void logLines(const char* const* lines, int32_t count) {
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
  logMessage("[blue] \"%s\"", base ? base : "");
  logMessage(" ");
  logMessage("!To create a bookmark:");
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
  view->easySettingsNotice = 1;
  logMessage(" ");
  logMessage("[blue] Easy Settings Activated.");
  (void)View::redrawAllViews(true);   // the count of views redrawn is not needed
  port.setTimer(view->getWindow(), TIMER_EASY_SETTINGS, EASY_SETTINGS_MS);
}

// An edit-bar button: its command, then with SHIFT the next changed text is
// edited again, or with CONTROL the all-texts command follows.
void releaseEditBarButton(View* view, int32_t id, int32_t controlId) {
  run(view, id);
  if (controlId == 0) return;
  if (view->store->countUnsavedTexts() <= 0) return;
  if (shiftDown) run(view, CMD_REEDIT_NEXT);
  else if (ctrlDown) run(view, controlId);
}

void releaseOpenMenuItem(View* view, int32_t item) {
  view->redraw();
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
  view->redraw();
  if (item == 1) (void)view->loadClipboardFileNames(false);   // reported by the load
  if (item == 2) (void)view->loadClipboardFileNames(true);    // reported by the load
  if (item == 4) offerNamesMode = 0;
}

}  // namespace

bool View::hitButton(ButtonRect& button, int32_t x, int32_t y, bool testOnly) {
  if (button.x0 < 0 || x < button.x0 || x >= button.x1 || y < button.y0 || y >= button.y1) return false;
  if (testOnly) return true;
  button.hoverStamp = (int64_t)port.getTicks() - CLICKED_TIP_AGE_MS;
  clearMouseButtonState(*this);
  return true;
}

bool View::isOnTopBarButton(int32_t x, int32_t y) {
  ViewButtons& b = buttons;
  const ButtonRect* group[] = {&b.saveFileButton,    &b.revertFileButton, &b.saveAllButton,     &b.dropAllButton,
                               &b.reeditFirstButton, &b.reeditNextButton, &b.stopEditButton,    &b.stopShiftButton,
                               &b.stopMonitorButton, &b.filterIconButton, &b.nextResultButton,  &b.previousResultButton,
                               &b.backButton,        &b.forwardButton,    &b.listButton};
  for (const ButtonRect* r : group)
    if (r->x0 >= 0 && isPointInButtonRect(x, y, *r)) return true;
  return false;
}

bool View::isOnMaskRowButton(int32_t x, int32_t y) {
  ViewButtons& b = buttons;
  const ButtonRect* group[] = {&b.noopsButton,      &b.noseqButton,       &b.searchSettingsButton, &b.caseButton,
                               &b.resetButton,      &b.showtabButton,     &b.copyHintButton,       &b.shighButton,
                               &b.localButton,      &b.findButton,        &b.bookmarkHintButton,   &b.focusButton,
                               &b.statisticsButton, &b.nextRowButton,     &b.previousRowButton,    &b.filterButton,
                               &b.listRowButton};
  for (const ButtonRect* r : group)
    if (r->x0 >= 0 && isPointInButtonRect(x, y, *r)) return true;
  return false;
}

bool View::isDragTargetView() const { return false; }

int View::onButtonRelease(int32_t x, int32_t y, bool right) {
  int32_t item = openMenu.shown ? openMenu.hitTest(x, y, true) : 0;
  if (item > 0) {
    releaseOpenMenuItem(this, item);
    return 1;
  }
  item = clipUrlMenu.shown ? clipUrlMenu.hitTest(x, y, true) : 0;
  if (item > 0) {
    releaseClipMenuItem(this, item);
    return 1;
  }
  if (optionPanel.click(x, y) != 0) {
    redraw();
    return 1;
  }
  ViewButtons& b = buttons;
  if (hitButton(b.cycleButton, x, y, false)) {
    cycleViewContents(right ? 1 : -1);
    return 1;
  }
  if (hitButton(b.frameButton, x, y, false)) {
    if (right || shiftDown) {
      if (!masterFrame.isMasterMode() && isolatedFrame) (void)masterFrame.switchFrameMode(false);   // reported there
      (void)masterFrame.switchFrameMode(true);   // reported there
    } else {
      (void)masterFrame.switchFrameMode(false);   // reported there
    }
    return 1;
  }
  if (hitButton(b.newViewButton, x, y, false)) {
    run(this, CMD_CLONE_TO_NEW_VIEW);
    return 1;
  }
  if (hitButton(b.layoutButton, x, y, false)) {
    masterFrame.toggleHorizontalLayout();
    return 1;
  }
  if (hitButton(b.maximizeButton, x, y, false)) {
    toggleMaximize(false);
    return 1;
  }
  if (hitButton(b.minimizeButton, x, y, false)) {
    minimizeOrRestoreViews(*this);
    return 1;
  }
  if (hitButton(b.closeButton, x, y, false)) {
    (void)closeOrExit(false);   // a refused close explains itself
    return 1;
  }
  struct EditBarButton {
    ButtonRect* button;
    int32_t id, controlId;
  } editBar[] = {{&b.saveAllButton, CMD_SAVE_ALL, 0},        {&b.dropAllButton, CMD_DROP_ALL, 0},
                 {&b.reeditFirstButton, CMD_REEDIT_FIRST, 0}, {&b.reeditNextButton, CMD_REEDIT_NEXT, 0},
                 {&b.stopMonitorButton, CMD_STOP_MONITOR, 0}, {&b.saveFileButton, CMD_SAVE_FILE, CMD_SAVE_ALL},
                 {&b.revertFileButton, CMD_REVERT_FILE, CMD_DROP_ALL}};
  for (const EditBarButton& e : editBar) {
    if (!hitButton(*e.button, x, y, false)) continue;
    releaseEditBarButton(this, e.id, e.controlId);
    if (e.id == CMD_STOP_MONITOR) redraw();
    return 1;
  }
  if (hitButton(b.stopEditButton, x, y, false)) {
    typingCalls.commitEditor(this);
    return 1;
  }
  if (hitButton(b.stopShiftButton, x, y, false)) {
    state.horizontalOffset = 0;
    composeAndRedraw();
    return 1;
  }
  if (hitButton(b.postponedReloadButton, x, y, false)) {
    postponedAutoReload = 0;
    autoReloadPostponed = 0;
    logMessage("[blue] reload using autoreload filter");
    (void)reloadScan(RELOAD_POSTPONED, nullptr, nullptr, 0, false);   // reported by the reload
    return 1;
  }
  if (hitButton(b.largeReloadButton, x, y, false)) {
    pendingLocalReload = 0;
    reloadSkippedFiles = 0;
    reloadSkippedMb = 0;
    logMessage("[blue] reload with large files");
    (void)reloadScan(RELOAD_LARGE, nullptr, nullptr, 0, false);   // reported by the reload
    return 1;
  }
  if (hitButton(b.openButton, x, y, false)) {
    if (ctrlDown) (void)loadClipboardFileNames(false);   // reported by the load
    else if (right) (void)openOrAppend(0, nullptr);      // reported by the open
    else {
      openMenu.shown = openMenu.shown ? 0 : 1;
      redraw();
    }
    return 1;
  }
  if (hitButton(b.openAreaButton, x, y, false)) {
    (void)openOrAppend(0, nullptr);   // reported by the open
    return 1;
  }
  if (hitButton(b.nextResultButton, x, y, false) || hitButton(b.nextRowButton, x, y, false)) {
    gotoNextHit();
    return 1;
  }
  if (hitButton(b.previousResultButton, x, y, false) || hitButton(b.previousRowButton, x, y, false)) {
    gotoPreviousHit();
    return 1;
  }
  if (hitButton(b.backButton, x, y, false)) {
    if (ctrlDown) run(this, CMD_HISTORY_JUMP);
    else (void)useUndo(false);   // at the oldest position nothing happens
    return 1;
  }
  if (hitButton(b.forwardButton, x, y, false)) {
    (void)useRedo(false);   // at the newest position nothing happens
    return 1;
  }
  if (hitButton(b.caseButton, x, y, false)) {
    releaseCaseButton(this, right);
    return 1;
  }
  if (hitButton(b.noopsButton, x, y, false)) {
    toggleSearchOperators(*this);
    return 1;
  }
  if (hitButton(b.noseqButton, x, y, false)) {
    toggleWordSequence(*this);
    return 1;
  }
  if (hitButton(b.clearFindButton, x, y, false)) {
    (void)setFindMask("", false);   // with only the intro text there is no mask to clear
    return 1;
  }
  if (hitButton(b.clearPathButton, x, y, false)) {
    setPathMask("", false);
    return 1;
  }
  if (hitButton(b.localButton, x, y, false)) {
    toggleSubfileMask(shiftDown != 0);
    return 1;
  }
  if (hitButton(b.pathUpButton, x, y, false)) {
    pathMaskUp(*this);
    return 1;
  }
  if (hitButton(b.resetButton, x, y, false)) {
    cycleFindMaskReset(*this, right);
    return 1;
  }
  if (hitButton(b.filterIconButton, x, y, false)) {
    releaseFilterButton(this, b.filterIconButton, right, x, y);
    return 1;
  }
  if (hitButton(b.filterButton, x, y, false)) {
    releaseFilterButton(this, b.filterButton, right, x, y);
    return 1;
  }
  if (hitButton(b.listButton, x, y, false) || hitButton(b.listRowButton, x, y, false)) {
    toggleFileList();
    return 1;
  }
  if (hitButton(b.statisticsButton, x, y, false)) {
    showStatistics(false, x, y);
    return 1;
  }
  if (isInfoBoxShown() && hitButton(b.infoBoxClose, x, y, false)) {
    showInfoBox(nullptr, 0);
    redraw();
    return 1;
  }
  return 0;
}

int View::onButtonPress(int32_t x, int32_t y, bool right) {
  ViewButtons& b = buttons;
  if (hitButton(b.reloadButton, x, y, false)) {
    pressReloadButton(this, right);
    return 1;
  }
  if (hitButton(b.bookmarkSetFilterButton, x, y, false)) {
    bookmarkPane.compactSetRow = bookmarkPane.compactSetRow ? 0 : 1;   // sets without a file hide or show
    redraw();
    return 1;
  }
  if (hitButton(b.stopButton, x, y, false)) {
    if (busyMode != 0) userAbort = 1;
    return 1;
  }
  if (hitButton(b.showbmButton, x, y, false)) {
    toggleBookmarkPane(*this, right);
    return 1;
  }
  if (hitButton(b.helpButton, x, y, false)) {
    if (right) {
      liveConfig.listUserCommands();
      redraw();
    } else {
      openHelp(shiftDown ? "1" : nullptr);
    }
    return 1;
  }
  if (hitButton(b.searchSettingsButton, x, y, false)) {
    pressSearchSettingsButton(this, right);
    return 1;
  }
  if (hitButton(b.setupButton, x, y, false)) {
    pressSetupButton(this, right);
    return 1;
  }
  if (hitButton(b.logButton, x, y, false)) {
    pressLogButton(this, right);
    return 1;
  }
  if (hitButton(b.loadingFilterButton, x, y, false)) {
    (void)openSetupWorkspacePage(this);   // a second opening says so in the status line
    redraw();
    return 1;
  }
  if (hitButton(b.clipButton, x, y, false)) {
    pressClipButton(this, right);
    return 1;
  }
  if (hitButton(b.assistButton, x, y, false)) {
    pressAssistButton(this, right);
    return 1;
  }
  if (hitButton(b.showtabButton, x, y, false)) {
    toggleShowBlanks(*this);
    return 1;
  }
  if (hitButton(b.shighButton, x, y, false)) {
    toggleResultHighlight(*this);
    return 1;
  }
  if (hitButton(b.focusButton, x, y, false)) {
    cycleResultFocus(*this);
    return 1;
  }
  if (hitButton(b.findButton, x, y, false)) {
    pressFindButton(this);
    return 1;
  }
  if (hitButton(b.copyHintButton, x, y, false)) {
    pressCopyHintButton(this);
    return 1;
  }
  if (hitButton(b.bookmarkHintButton, x, y, false)) {
    pressBookmarkHintButton(this);
    return 1;
  }
  if (ctrlDown && shiftDown && hitButton(b.statisticsButton, x, y, false)) {
    startEasySettings(this);
    return 1;
  }
  return 0;
}
