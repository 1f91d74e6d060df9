// The command dispatcher (see commands.h): one table of ids per menu, the
// TAB size cycles, the highlight switches, the remark lines, editing the
// configuration file and the per-view search switches of the setup dialog.
#include "app/commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/appcalls.h"
#include "app/closeexit.h"
#include "app/configcommands.h"
#include "app/editorinput.h"
#include "app/finddialog.h"
#include "app/handoff.h"
#include "app/modetoggles.h"
#include "app/mouse.h"
#include "app/setupcalls.h"
#include "bookmarks/bookmarkstore.h"
#include "bookmarks/viewbookmarks.h"
#include "editor/sessions.h"
#include "lib/port.h"
#include "lib/result.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/clipboard.h"
#include "text/loadcore.h"
#include "text/reload.h"
#include "text/viewtimers.h"
#include "view/displaycache.h"
#include "view/masterframe.h"
#include "view/screen.h"
#include "view/inputstate.h"
#include "view/typing.h"
#include "view/view.h"
#include "view/viewset.h"

const int32_t NOTIFY_REDRAW = 3;   // the view notification that redraws
const int32_t TAB_SIZE_HOLD_MS = 500;
const int32_t TAB_SIZE_CYCLE_START = 3;         // the size after one not in the cycle
const int32_t WIDE_TAB_SIZE_CYCLE_START = 20;   // the same for the wide cycle

// ---- the TAB size cycles -------------------------------------------------------------------

int32_t nextTabSize(int32_t size, bool wide) {
  static const int32_t cycle[][2] = {{3, 4}, {4, 8}, {8, 2}, {2, 3}};
  static const int32_t wideCycle[][2] = {{20, 30}, {30, 40}, {40, 50}, {50, 60}, {60, 20}};
  if (wide) {
    for (const auto& step : wideCycle)
      if (step[0] == size) return step[1];
    return WIDE_TAB_SIZE_CYCLE_START;
  }
  for (const auto& step : cycle)
    if (step[0] == size) return step[1];
  return TAB_SIZE_CYCLE_START;
}

static int cycleTabSize(View* view, bool wide) {
  view->search.state.tabSize = nextTabSize(view->search.state.tabSize, wide);
  snprintf(view->status.statusText, STATUS_TEXT_SIZE, "TAB size %ld", (long)view->search.state.tabSize);
  view->setStatusExpiry(TAB_SIZE_HOLD_MS);
  view->composeAndRedraw(4121201);
  return 0;
}

// ---- commands that need a second view ------------------------------------------------------

static bool isSingleView() { return viewCount < 2; }

static void sayCreateAnotherView(View* view, const char* text) { view->setStatus(text, true, false); }

// ---- the highlight switches -------------------------------------------------------------------

static int toggleWordHitHighlight(View* view) {
  view->display.filterWordHits = view->display.filterWordHits ? 0 : 1;
  view->setStatus(view->display.filterWordHits ? "word hits are higlighted in filter view."
                                       : "no higlight of word hits in filter view.",
                  false, false);
  view->composeAndRedraw(4121202);
  return 0;
}

static int toggleResultLineHighlight(View* view) {
  view->display.highlightResultLine = view->display.highlightResultLine ? 0 : 1;
  int32_t hit = view->search.state.currentHitLine;
  int32_t current = view->clampLine(view->search.state.topLine + view->getFocusOffset());
  bool pendingHit = hit > 0 && hit < view->getLineCount(0) && hit != current;
  if (view->display.highlightResultLine) {
    if (pendingHit) view->search.focusLine = hit;
    else view->setStatus("search result lines will be highlighted.", false, false);
  } else {
    view->search.focusLine = -1;
    if (!pendingHit) view->setStatus("search result highlighting switched off.", false, false);
  }
  view->composeAndRedraw(4121203);
  return 0;
}

// ---- bookmarks ---------------------------------------------------------------------------------

static int saveBookmarksCommand(View* view) { return saveBookmarksCommand(*view, port.isShiftDown()); }

// Remark (2060) and spacer (2061) lines are made from the view's state with
// the find mask emptied; the view keeps its own state.
static int makeRemarkLine(View* view, bool spacer) {
  port.killTimer(view->load.window, VIEW_TIMER_SEARCH);
  view->search.searchTimerArmed = 0;
  typingState.forcedSearchDelay = 0;
  view->filter.scratchState = view->search.state;
  memset(view->search.state.findExpr.maskText, 0, sizeof(view->search.state.findExpr.maskText));
  // A spacer is a remark with an empty text; a remark's text comes from the
  // remark dialog, which leaves it in the find mask.
  if (spacer || openRemarkDialog(view, false) == 0)
    (void)addBookmark(*view, 0, 1);   // refused while the pane is hidden (said there) or no list shows
  view->search.state = view->filter.scratchState;
  view->composeMaskRows();
  view->redraw();
  view->notifyOtherViews(NOTIFY_REDRAW, 0, 0);
  return 0;
}

// ---- the configuration file ----------------------------------------------------------------------

static int editConfigCommand(View* view) {
  bool exists = false;
  if (reloadConfig(view, &exists, false) >= RESULT_REPORTED) return 0;
  const char* path = liveConfig.getConfigPath(0, &exists);
  if (!path || !path[0]) {
    logError("unable to find location for config file");
    return 0;
  }
  if (!exists) {
    logMessage("[error] no config file exists for editing.");
    return 0;
  }
  (void)openInNotepad(view, path);   // a failure is in the status line
  liveConfig.autoLoadConfig = liveConfig.autoLoadConfigSetting;
  return 0;
}

static int reloadConfigForced(View* view) {
  bool exists = false;
  if (reloadConfig(view, &exists, true) == CONFIG_RELOADED) view->setStatus("config file reloaded.", true, true);
  return 0;
}

static int autoReloadTick(View* view) {
  (void)view->reloadScan(RELOAD_AUTOMATIC, nullptr, nullptr, 0, false);   // the number reloaded; failures are logged
  if (liveConfig.autoLoadConfig) {
    bool exists = true;
    (void)reloadConfig(view, &exists, false);   // reported there; only whether the file exists counts here
    if (!exists) liveConfig.autoLoadConfig = 0;
  }
  return 0;
}

// ---- the update web page ------------------------------------------------------------------------

// The page that tells whether a newer program exists; it reads the version
// the program sends along (the last word of the product title).
const char* const UPDATE_PAGE_ADDRESS = "https://www.tessaly.example/velmora-view/update?version=%s";

static int openUpdatePage(View* view) {
  const char* version = strrchr(productTitle, ' ');
  char address[200];
  snprintf(address, sizeof(address), UPDATE_PAGE_ADDRESS, version ? version + 1 : productTitle);
  if (!port.startProgram(HAND_OFF_ASSOCIATED, address)) {
    view->showStatusf("cannot open %s", address);
    return RESULT_REPORTED;
  }
  return RESULT_DONE;
}

// ---- the per-view search switches of the setup dialog -------------------------------------------

static int setSearchSwitch(View* view, int32_t controlId, int32_t value) {
  uint8_t byte = (uint8_t)value;
  switch (controlId) {
    case 222: view->filter.autoFilter = byte; break;
    case 223: view->search.state.findExpr.caseSensitive = byte; break;
    case 224: view->search.searchSequence = byte; break;
    case 225: view->display.caseSensitiveHighlights = byte; break;
    case 226: view->search.accentSensitive = byte; break;
    case 227: view->search.allowOperators = byte; break;
    case 228: view->search.punctSensitive = byte; break;
    case 229: view->display.oneClickSearch = byte; break;
    case 230: view->display.highlightResultLine = byte; break;
    case 231: view->display.markExcluded = byte; break;
    default: break;
  }
  return 0;
}

// ---- clearing history and clipboard ---------------------------------------------------------------

static int clearHistoryAndClipboard(View* view) {
  view->surroundings->putClipboardText("");
  for (int32_t i = 0; i < viewCount && views[i]; i++) {
    HistoryRing& history = bookmarkPaneState(*views[i]).history;
    memset(static_cast<void*>(history.slots), 0, sizeof(history.slots));
    bookmarkStoreOf(*views[i]).selected = -1;
    views[i]->redraw();
  }
  return 0;
}

// ---- the dispatcher ---------------------------------------------------------------------------------

bool hasCommandRow(int32_t id) {
  static const int32_t rows[] = {
      // files and editing
      CMD_NEW_UNTITLED_TEXT, CMD_OPEN, CMD_APPEND, CMD_SAVE_ALL_EDITS, CMD_SAVE_ALL_CLOSE_EDITORS, CMD_SAVE_BOOKMARKS,
      CMD_SAVE_TEXT_AS, CMD_CLOSE, CMD_EXIT, CMD_RELOAD_SCAN, CMD_TOGGLE_AUTO_RELOAD, CMD_REEDIT_FIRST, CMD_REEDIT_NEXT,
      CMD_SAVE_FILE, CMD_REVERT_FILE, CMD_STOP_FILE_MONITOR, CMD_AUTO_RELOAD_TICK, CMD_SAVE_ALL_END_EDIT,
      CMD_DISCARD_ALL_END_EDIT,
      // search
      CMD_FIND_DIALOG, CMD_FIND_NEXT, CMD_FIND_PREVIOUS, CMD_TOGGLE_FILTER_VIEW, CMD_TOGGLE_AUTO_FILTER,
      CMD_COPY_SCREEN_TEXT, CMD_CLEAR_FIND_MASK, CMD_CLEAR_PATH_MASK, CMD_TOGGLE_FILENAMES_IN_FILTER,
      CMD_TOGGLE_FILE_LIST, CMD_MINIMIZE_ALL, CMD_WORD_HIT_HIGHLIGHT, CMD_RESULT_LINE_HIGHLIGHT,
      CMD_TOGGLE_CASE_SENSITIVE,
      // views and layout
      CMD_HIGHLIGHT_DIALOG, CMD_MAXIMIZE_VIEW, CMD_HORIZONTAL_LAYOUT, CMD_RESET_VIEWS, CMD_TOGGLE_ISOLATED_VIEWS,
      CMD_OVERSCAN_MODE, CMD_SET_MAIN_FONT, CMD_SET_BOOKMARK_FONT, CMD_RESET_FONTS, CMD_TOGGLE_SHOW_BLANKS,
      CMD_ENLARGE_LEFT, CMD_ENLARGE_RIGHT, CMD_TOGGLE_MAIN_FONT, CMD_TOGGLE_BOOK_FONT, CMD_TAB_SIZE_CYCLE,
      CMD_WIDE_TAB_SIZE_CYCLE,
      // bookmarks
      CMD_REMARK_LINE, CMD_SPACER_LINE, CMD_TOGGLE_BOOKMARK_PANE, CMD_EXPORT_BOOKMARKS, CMD_IMPORT_BOOKMARKS,
      // settings, help and the internal commands
      CMD_SETUP_DIALOG, CMD_EDIT_CONFIG, CMD_RELOAD_CONFIG, CMD_SAVE_CONFIG, CMD_CLEAR_HISTORY_AND_CLIPBOARD,
      CMD_TOGGLE_CLIP_GROUP_MATCH, CMD_ABOUT_CLIP_GROUP_MATCH, CMD_TOGGLE_LINE_MATCH, CMD_ABOUT_LINE_MATCH,
      CMD_HELP_TEXT, CMD_ABOUT, CMD_CHECK_FOR_UPDATES, CMD_UPDATE_FONT_METRICS, CMD_COMPOSE_AND_REDRAW,
      CMD_CLEAR_DISPLAY_CACHE, CMD_SET_SEARCH_SWITCH, CMD_CLONE_VIEW,
  };
  for (int32_t row : rows)
    if (row == id) return true;
  return false;
}

bool isEditorOnlyId(int32_t id) {
  switch (id) {
    case CMD_REPEAT_EDIT_TWO_STEPS: case CMD_REPEAT_EDIT_ONE_STEP:
    case CMD_EDIT_UNDO: case CMD_EDIT_CUT: case CMD_EDIT_COPY: case CMD_EDIT_PASTE:
    case CMD_EDIT_REINDENT_RIGHT: case CMD_EDIT_REINDENT_LEFT: case CMD_EDIT_DUPLICATE_LINE:
    case CMD_EDIT_DELETE_LINE: case CMD_EDIT_INSERT_BLANK_LINE: case CMD_EDIT_DELETE_TO_LINE_END:
      return true;
    default:
      return false;
  }
}

static int fileCommand(View* view, int32_t id, bool* handled) {
  *handled = true;
  switch (id) {
    case CMD_NEW_UNTITLED_TEXT: return newUntitledText(view);
    case CMD_OPEN: return view->openOrAppend(0, nullptr);
    case CMD_APPEND: return view->openOrAppend(LOAD_APPEND, nullptr);
    case CMD_SAVE_ALL_EDITS: return saveOrRevertAllEdits(view, EDITS_SAVE, false, nullptr);
    case CMD_SAVE_ALL_CLOSE_EDITORS: return saveOrRevertAllEdits(view, EDITS_SAVE, true, nullptr);
    case CMD_SAVE_BOOKMARKS: return saveBookmarksCommand(view);
    case CMD_SAVE_TEXT_AS: return saveTextAs(view);
    case CMD_CLOSE: return view->closeOrExit(true);
    case CMD_EXIT:
      shiftDown = 1;
      return view->closeOrExit(true);
    case CMD_RELOAD_SCAN: return view->reloadScan(RELOAD_NO_TIME_LIMIT, nullptr, nullptr, 0, false);
    case CMD_TOGGLE_AUTO_RELOAD: toggleAutoReload(*view); return 0;
    case CMD_REEDIT_FIRST: return editFirstChangedText(view);
    case CMD_REEDIT_NEXT: return editNextChangedText(view);
    case CMD_SAVE_FILE: return closeEditor(view);
    case CMD_REVERT_FILE: return revertAndCloseEditor(view);
    case CMD_STOP_FILE_MONITOR: view->stopFileMonitor(false); return 0;
    case CMD_AUTO_RELOAD_TICK: return autoReloadTick(view);
    case CMD_SAVE_ALL_END_EDIT: return saveOrRevertAllEdits(view, EDITS_SAVE, true, nullptr);
    case CMD_DISCARD_ALL_END_EDIT: return saveOrRevertAllEdits(view, EDITS_REVERT_ASKING, true, nullptr);
    default: *handled = false; return 0;
  }
}

static int searchCommand(View* view, int32_t id, bool* handled) {
  *handled = true;
  switch (id) {
    case CMD_FIND_DIALOG: openFindDialog(view); return 0;
    case CMD_FIND_NEXT: view->gotoNextHit(); return 0;
    case CMD_FIND_PREVIOUS: view->gotoPreviousHit(); return 0;
    case CMD_TOGGLE_FILTER_VIEW: view->toggleFilterView(); return 0;
    case CMD_TOGGLE_AUTO_FILTER: toggleAutoFilter(*view); return 0;
    case CMD_COPY_SCREEN_TEXT: view->copyScreenText(); return 0;
    case CMD_CLEAR_FIND_MASK:
      view->recordKeystroke(KEY_MASK_CLEARED);
      (void)view->setFindMask("", false);   // over the intro text there is no mask to clear
      return 0;
    case CMD_CLEAR_PATH_MASK:
      view->recordKeystroke(KEY_MASK_CLEARED);
      view->setPathMask("", false);
      return 0;
    case CMD_TOGGLE_FILENAMES_IN_FILTER: toggleFilenameDisplay(*view); return 0;
    case CMD_TOGGLE_FILE_LIST: view->toggleFileList(); return 0;
    case CMD_MINIMIZE_ALL: minimizeAll(*view); return 0;
    case CMD_WORD_HIT_HIGHLIGHT: return toggleWordHitHighlight(view);
    case CMD_RESULT_LINE_HIGHLIGHT: return toggleResultLineHighlight(view);
    case CMD_TOGGLE_CASE_SENSITIVE:
      view->search.state.findExpr.caseSensitive = view->search.state.findExpr.caseSensitive ? 0 : 1;
      view->scheduleSearch(false);
      return 0;
    default: *handled = false; return 0;
  }
}

static int layoutCommand(View* view, int32_t id, bool* handled) {
  *handled = true;
  switch (id) {
    case CMD_HIGHLIGHT_DIALOG: (void)openHighlightDialog(view); return 0;   // Cancel changes nothing
    case CMD_MAXIMIZE_VIEW:
      if (isSingleView()) sayCreateAnotherView(view, "please create another view first.");
      view->toggleMaximize(false);
      return 0;
    case CMD_HORIZONTAL_LAYOUT:
      if (isSingleView()) sayCreateAnotherView(view, "please create another view first.");
      masterFrame.toggleHorizontalLayout();
      return 0;
    case CMD_RESET_VIEWS:
      if (isSingleView()) sayCreateAnotherView(view, "please create another view first.");
      view->resetViews(false);
      return 0;
    case CMD_TOGGLE_ISOLATED_VIEWS: return masterFrame.switchFrameMode(false);
    case CMD_OVERSCAN_MODE: return masterFrame.switchFrameMode(true);
    case CMD_SET_MAIN_FONT: return chooseFontOfView(view, 0);
    case CMD_SET_BOOKMARK_FONT: return chooseFontOfView(view, 2);
    case CMD_RESET_FONTS: resetFonts(*view); return 0;
    case CMD_TOGGLE_SHOW_BLANKS: toggleShowBlanks(*view); return 0;
    case CMD_ENLARGE_LEFT:
      if (isSingleView()) {
        sayCreateAnotherView(view, "create another view first, then use this in second view.");
        return 0;
      }
      return view->enlarge(-1);
    case CMD_ENLARGE_RIGHT:
      if (isSingleView()) {
        sayCreateAnotherView(view, "create another view first, then use this in first view.");
        return 0;
      }
      return view->enlarge(1);
    case CMD_TOGGLE_MAIN_FONT: view->toggleMainFont(); return 0;
    case CMD_TOGGLE_BOOK_FONT: view->toggleBookFont(); return 0;
    case CMD_TAB_SIZE_CYCLE: return cycleTabSize(view, false);
    case CMD_WIDE_TAB_SIZE_CYCLE: return cycleTabSize(view, true);
    default: *handled = false; return 0;
  }
}

static int bookmarkCommand(View* view, int32_t id, bool* handled) {
  *handled = true;
  switch (id) {
    case CMD_REMARK_LINE: return makeRemarkLine(view, false);
    case CMD_SPACER_LINE: return makeRemarkLine(view, true);
    case CMD_TOGGLE_BOOKMARK_PANE: toggleBookmarkPane(*view, false); return 0;
    case CMD_EXPORT_BOOKMARKS: return copyBookmarksToClipboard(*view);
    case CMD_IMPORT_BOOKMARKS: return pasteClipboard(*view, true);
    default: *handled = false; return 0;
  }
}

static int settingsCommand(View* view, int32_t id, int32_t a, int32_t b, bool* handled) {
  *handled = true;
  switch (id) {
    case CMD_SETUP_DIALOG: (void)openSetupDialog(view); return 0;   // a second opening says so in the status line
    case CMD_EDIT_CONFIG: return editConfigCommand(view);
    case CMD_RELOAD_CONFIG: return reloadConfigForced(view);
    case CMD_SAVE_CONFIG: return liveConfig.saveAndReport();
    case CMD_CLEAR_HISTORY_AND_CLIPBOARD: return clearHistoryAndClipboard(view);
    case CMD_TOGGLE_CLIP_GROUP_MATCH: view->toggleClipWordMatch(); return 0;
    case CMD_ABOUT_CLIP_GROUP_MATCH: return showHowTo(*view, id);
    case CMD_TOGGLE_LINE_MATCH: toggleLineMatch(*view); return 0;
    case CMD_ABOUT_LINE_MATCH: return showHowTo(*view, id);
    case CMD_HELP_TEXT: view->openHelp(nullptr); return 0;
    case CMD_ABOUT: showAbout(*view); return 0;
    case CMD_CHECK_FOR_UPDATES: return openUpdatePage(view);
    case CMD_UPDATE_FONT_METRICS: view->updateFontMetrics(nullptr); return 0;
    case CMD_COMPOSE_AND_REDRAW: view->composeAndRedraw(a); return 0;
    case CMD_CLEAR_DISPLAY_CACHE:
      if (view->displayCache) view->displayCache->clear();
      return 0;
    case CMD_SET_SEARCH_SWITCH: return setSearchSwitch(view, a, b);
    case CMD_CLONE_VIEW: return sendToRightView(*view, "", -1, -1, 'b', SEND_NEW_VIEW, a) ? 0 : 1;
    default: *handled = false; return 0;
  }
}

int runViewCommand(View* view, int32_t id, int32_t a, int32_t b) {
  if (view->isEditing() && runEditorMenuCommand(view, id)) return 0;
  if (!hasCommandRow(id)) return isEditorOnlyId(id) ? 0 : showHowTo(*view, id);
  bool handled = false;
  int result = fileCommand(view, id, &handled);
  if (!handled) result = searchCommand(view, id, &handled);
  if (!handled) result = layoutCommand(view, id, &handled);
  if (!handled) result = bookmarkCommand(view, id, &handled);
  if (!handled) result = settingsCommand(view, id, a, b, &handled);
  return result;
}

View* otherViewOf(View* view) {
  switch (chooseSendRoute('r', view->rview() != nullptr, viewCount, false, false)) {
    case SEND_FIRST: return viewCount > 0 ? views[0] : nullptr;
    case SEND_RIGHT: return view->rview() ? view->rview() : sendToRightView(*view, "", -1, -1, 'r', SEND_NO_ACTIVATE, 4121602);
    default: return nullptr;
  }
}
