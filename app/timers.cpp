// The view timer dispatcher and the search of timer 1 (see timers.h).
#include "app/timers.h"

#include "app/closeexit.h"
#include "app/configcommands.h"
#include "app/commands.h"
#include "app/schedule.h"
#include "app/tooltips.h"
#include "bookmarks/viewbookmarks.h"
#include "lib/basic.h"
#include "lib/port.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "view/screen.h"
#include "view/typing.h"
#include "view/view.h"

const int32_t timerDispatchOrder[] = {
    VIEW_TIMER_UNUSED_20,      VIEW_TIMER_SEARCH,         VIEW_TIMER_USER_HOOK,     VIEW_TIMER_REFRESH,
    VIEW_TIMER_BUTTON_PRESS,   VIEW_TIMER_BUTTON_TIP,     VIEW_TIMER_AUTO_RELOAD,   VIEW_TIMER_CONFIG_CHECK,
    VIEW_TIMER_BOOKMARK_DRAG,  VIEW_TIMER_BACKGROUND,     VIEW_TIMER_WORD_MARKER,   VIEW_TIMER_COPIED_LINE,
    VIEW_TIMER_HOVER_WORD,     VIEW_TIMER_CLIPBOARD,      VIEW_TIMER_DROPPED_FILES, VIEW_TIMER_FIND_MASK_RESET,
    VIEW_TIMER_FILE_MONITOR};
const int32_t timerDispatchOrderLength = (int32_t)(sizeof(timerDispatchOrder) / sizeof(timerDispatchOrder[0]));

const int32_t DEFAULT_FOCUS_OFFSET = 3;   // rows above a selected file's first line

bool isDispatchedTimer(int32_t id) {
  for (int32_t i = 0; i < timerDispatchOrderLength; i++)
    if (timerDispatchOrder[i] == id) return true;
  return false;
}

// ---- timer 1 ----------------------------------------------------------------------------

// The pointer shape goes back to normal once after a search moved the view.
static void setNormalCursorOnce(View* view) {
  static uint8_t cursorSet = 0;
  if (cursorSet) return;
  cursorSet = 1;
  view->setNormalCursor();
}

// Leaves the filter mode for the line: top line at the focus offset above it.
static void leaveFilterForLine(View* view, int32_t line, int32_t offset) {
  view->leaveFilterMode(false);
  view->search.state.topLine = line > offset ? line - offset : 0;
}

void runDelayedSearch(View* view) {
  view->search.searchTimerArmed = 0;
  view->hover.searchHeldOnBookmarks = 0;   // it runs now
  typingState.forcedSearchDelay = 0;
  view->typing.oneShotSearchDelay = 0;
  view->switchFileListToFilter();
  if (view->isEditing()) return;
  if (view->typing.pendingFindText[0]) {
    char text[PENDING_FIND_SIZE];
    copyString(text, view->typing.pendingFindText, sizeof(text));
    (void)view->setFindMask(text, true);   // over the intro text there is no mask to set
    view->typing.pendingFindText[0] = '\0';
  }
  setUndo(*view, "before search");
  view->search.searchStartTick = (int64_t)port.getTicks();
  view->search.searchStartPerf = readPerfCounter();

  bool emptyFind = view->search.state.findExpr.maskText[0] == '\0';
  if (view->filter.autoFilter && view->getFilterMode(false) == FILTER_MODE_NONE && (view->load.hasFileRecords || !emptyFind)) {
    if (emptyFind) {
      (void)view->buildPathSelection(true);   // out of memory, reported there: the counts below stay as they were
      if (traceMode)
        logMessage("%ld files, 1stline=%ld", (long)view->search.state.selectedFiles, (long)view->search.state.firstSelectedLine);
      if (view->search.state.selectedFiles == 1) {
        if (traceMode) view->setStatus("single file match.", true, false);
        view->scrollToFirstSelectedFile(true);
        return;
      }
      if (view->search.state.selectedFiles == 0) {
        view->composeMaskRows();
        view->redraw();
        return;
      }
      // reported there; the view then stays unfiltered and the search below runs in it
      (void)view->enterFilterMode(FILTER_MODE_FILE_LIST, false);
    } else {
      (void)view->enterFilterMode(FILTER_MODE_FILTERED, false);   // as above
    }
  }

  if (view->getFilterMode(false) != FILTER_MODE_NONE) {
    if (emptyFind) view->filter.filterMode = FILTER_MODE_FILE_LIST;
    if (view->ufview(false, false, 4121101) == 0) {
      const ViewState& state = view->search.state;
      if (state.hitCount == 0 && emptyFind && view->subfileSelection && state.selectedFiles == 1 &&
          state.firstSelectedLine >= 0) {
        int32_t first = state.firstSelectedLine;
        leaveFilterForLine(view, first, state.focusOffset > 0 ? state.focusOffset : DEFAULT_FOCUS_OFFSET);
        view->search.focusLine = view->load.shortPrefix ? first : first + 1;
        setNormalCursorOnce(view);
        view->composeScreen(4121102);
        view->redraw();
      } else if (state.hitCount == 1 && view->filter.singleHitLine >= 0 && liveConfig.exitFilterOnSingleHit) {
        int32_t hit = view->filter.singleHitLine;
        view->leaveFilterMode(false);
        int32_t offset = view->getFocusOffset();
        view->search.state.topLine = hit > offset ? hit - offset : 0;
        view->setStatus("straight match.", false, false);
        view->search.focusLine = -1;
        setNormalCursorOnce(view);
        view->composeScreen(4121103);
        view->redraw();
      } else if (traceMode) {
        logMessage("mh=%ld ls=%d mf=%ld ff=%ld", (long)state.hitCount, (int)view->subfileSelection,
                   (long)state.selectedFiles, (long)state.firstSelectedLine);
      }
    }
  }
  if (view->getFilterMode(false) == FILTER_MODE_NONE) view->runSearchPass(false);
  if (findMaskResetOn && findMaskResetPeriod > 0)
    port.setTimer(view->load.window, VIEW_TIMER_FIND_MASK_RESET, findMaskResetPeriod);
}

// ---- the dispatcher ----------------------------------------------------------------------

void onTimer(View& view, int32_t id) {
  clearSpentStopRequest();
  if (id == VIEW_TIMER_UNUSED_20) return;   // nothing arms it, and nothing answers it
  if (!isDispatchedTimer(id)) return;   // not a timer of the view: left to whoever armed it
  port.killTimer(view.load.window, id);
  switch (id) {
    case VIEW_TIMER_SEARCH:
      runDelayedSearch(&view);
      break;
    case VIEW_TIMER_USER_HOOK:
      break;
    case VIEW_TIMER_REFRESH:
      view.typing.refreshArmTick = 0;
      if (view.hover.lastMouseX >= 0 && view.hover.lastMouseY >= 0 && !isMouseOverWindow(view.load.window)) view.hover.lastMouseX = view.hover.lastMouseY = -1;
      if (view.clickMenu.isOpen() && view.hover.lastMouseX >= 0) view.clickMenu.track(view.hover.lastMouseX, view.hover.lastMouseY);
      view.redraw();
      break;
    case VIEW_TIMER_BUTTON_PRESS:
      view.easySettingsNotice = 0;
      view.redraw();
      break;
    case VIEW_TIMER_BUTTON_TIP:
      // A mouse that left the window is on no button: its tip goes.
      if (view.hover.lastMouseX >= 0 && view.hover.lastMouseY >= 0 && !isMouseOverWindow(view.load.window)) view.hover.lastMouseX = view.hover.lastMouseY = -1;
      (void)updateButtonTips(view, view.hover.lastMouseX, view.hover.lastMouseY);   // the hover pass always visits every button
      break;
    case VIEW_TIMER_AUTO_RELOAD:
      if (view.isEditing()) {
        view.showBlueStatus("Editor active, autoreload skipped.", true);
        view.load.autoReloadPostponed = 1;
      } else {
        (void)view.executeCommand(CMD_AUTO_RELOAD_TICK, 0, 0);   // the reload reports its own failures
      }
      break;
    case VIEW_TIMER_CONFIG_CHECK:
      if (view.isEditing()) break;
      if (liveConfig.autoLoadConfig) {
        bool exists = true;
        (void)reloadConfig(&view, &exists, false);   // reported there; only whether the file exists counts here
        if (!exists) liveConfig.autoLoadConfig = 0;
      }
      break;
    case VIEW_TIMER_BOOKMARK_DRAG:
      onBookmarkDragTimer(view);
      break;
    case VIEW_TIMER_BACKGROUND:
      applyBackgroundSchedule(view);
      port.setTimer(view.load.window, VIEW_TIMER_BACKGROUND, BACKGROUND_SCHEDULE_REPEAT_MS);
      break;
    case VIEW_TIMER_WORD_MARKER:
      view.clearWordMarker();
      view.composeScreen(4121104);
      view.redraw();
      break;
    case VIEW_TIMER_COPIED_LINE:
      view.composer.copiedLine = -1;
      view.composeAndRedraw(4121105);
      break;
    case VIEW_TIMER_HOVER_WORD:
      // The mouse rested on the word: the highlight shows until the word changes.
      port.killTimer(view.load.window, VIEW_TIMER_HOVER_WORD);
      composerState.hoverHighlightActive = 1;
      View::redrawAllViews(false);
      break;
    case VIEW_TIMER_CLIPBOARD:
      view.handleClipboardChange();
      break;
    case VIEW_TIMER_DROPPED_FILES:
      if (!view.isEditing()) view.loadDroppedFiles();
      break;
    case VIEW_TIMER_FIND_MASK_RESET:
      if (view.isEditing()) break;
      view.typing.findMaskResetArmed = 1;
      view.composeMaskRows();
      view.redraw();
      break;
    case VIEW_TIMER_FILE_MONITOR:
      if (view.isEditing()) {
        view.stopFileMonitor(false);
        logMessage("[note] stopping file monitor because in edit mode");
      } else {
        view.checkMonitoredFile();
      }
      break;
  }
}
