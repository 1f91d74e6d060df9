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

// Turns a command id into an action on a view. runViewCommand offers the id to the open editor
// first, then looks it up in commandRows and calls that row's function with the view and the two
// arguments. An id without a row does nothing when it belongs to the editor, and otherwise goes to
// showHowTo. The functions above the table do the work that is too long for a row: they change the
// state of the view or the configuration and see to the redraw or the message where one is needed.
// The last function finds, or creates, the view that another command can send to.
const int32_t NOTIFY_REDRAW = 3;   // the view notification that redraws
const int32_t TAB_SIZE_HOLD_MS = 500;
const int32_t TAB_SIZE_CYCLE_START = 3;         // the size after one not in the cycle
const int32_t WIDE_TAB_SIZE_CYCLE_START = 20;   // the same for the wide cycle

// ---- the TAB size cycles -------------------------------------------------------------------

int32_t nextTabSize(int32_t size, bool wide) {
  // Pairs of current and next size: 2, 3, 4, 8 and back to 2. A size outside the cycle, such as 5
  // or the wide 40, gives 3.
  static const int32_t cycle[][2] = {{3, 4}, {4, 8}, {8, 2}, {2, 3}};
  // Runs 20, 30, 40, 50, 60 and back to 20. Coming from a normal size such as 4 it starts at 20.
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
  // The size is part of this view's search state, so other views keep theirs.
  view->search.state.tabSize = nextTabSize(view->search.state.tabSize, wide);
  snprintf(view->status.statusText, STATUS_TEXT_SIZE, "TAB size %ld", (long)view->search.state.tabSize);
  view->setStatusExpiry(TAB_SIZE_HOLD_MS);
  // Comes last so that the new picture takes in both the new size and the status text written
  // above.
  view->composeAndRedraw(4121201);
  return 0;
}

// ---- commands that need a second view ------------------------------------------------------

static bool isSingleView() { return viewCount < 2; }

// Only tells the user. Whether the command still goes on is up to the caller.
static void sayCreateAnotherView(View* view, const char* text) { view->setStatus(text, true, false); }

// ---- the highlight switches -------------------------------------------------------------------

static int toggleWordHitHighlight(View* view) {
  // Changes only how hits are drawn, so the screen is composed again but no search is scheduled.
  view->display.filterWordHits = view->display.filterWordHits ? 0 : 1;
  view->setStatus(view->display.filterWordHits ? "word hits are higlighted in filter view."
                                       : "no higlight of word hits in filter view.",
                  false, false);
  view->composeAndRedraw(4121202);
  return 0;
}

// Besides flipping the switch this moves the focus: switching on puts it on the current hit when
// that lies on another line, and switching off drops it. A status text appears only when no such
// hit exists.
static int toggleResultLineHighlight(View* view) {
  view->display.highlightResultLine = view->display.highlightResultLine ? 0 : 1;
  int32_t hit = view->search.state.currentHitLine;
  // The line that has the focus now: the top line plus the focus offset, kept within the text.
  int32_t current = view->clampLine(view->search.state.topLine + view->getFocusOffset());
  bool pendingHit = hit > 0 && hit < view->getLineCount(0) && hit != current;
  if (view->display.highlightResultLine) {
    if (pendingHit) view->search.focusLine = hit;
    else view->setStatus("search result lines will be highlighted.", false, false);
  } else {
    // Takes back the line that switching on may have set.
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
  // A search still waiting on this timer would otherwise run with the emptied mask while the
  // remark dialog is open. The armed flag and the forced delay are reset along with it so that
  // they agree with the stopped timer.
  port.killTimer(view->load.window, VIEW_TIMER_SEARCH);
  view->search.searchTimerArmed = 0;
  typingState.forcedSearchDelay = 0;
  // The only copy of the view's state until the restore below. What runs in between must leave
  // scratchState alone, or the view gets a wrong state back.
  view->filter.scratchState = view->search.state;
  // Clears the whole array and not just its first character, so no rest of the old mask stays
  // behind the new text.
  memset(view->search.state.findExpr.maskText, 0, sizeof(view->search.state.findExpr.maskText));
  // A spacer is a remark with an empty text; a remark's text comes from the
  // remark dialog, which leaves it in the find mask.
  if (spacer || openRemarkDialog(view, false) == 0)
    (void)addBookmark(*view, 0, 1);   // refused while the pane is hidden (said there) or no list shows
  // Done whether or not a line was made, so leaving the dialog without a remark brings the old
  // mask back too. Every change made to search.state in between is undone with it.
  view->search.state = view->filter.scratchState;
  view->composeMaskRows();
  view->redraw();
  view->notifyOtherViews(NOTIFY_REDRAW, 0, 0);
  return 0;
}

// ---- the configuration file ----------------------------------------------------------------------

static int editConfigCommand(View* view) {
  bool exists = false;
  // Results are compared by order: from RESULT_REPORTED upwards the reload failed and the command
  // ends. What it wrote to exists is not used, because getConfigPath is given the same variable.
  if (reloadConfig(view, &exists, false) >= RESULT_REPORTED) return 0;
  const char* path = liveConfig.getConfigPath(0, &exists);
  // A null path and an empty one both mean that there is no place for the file, which is a
  // different case from a known path with no file, handled next.
  if (!path || !path[0]) {
    logError("unable to find location for config file");
    return 0;
  }
  if (!exists) {
    logMessage("[error] no config file exists for editing.");
    return 0;
  }
  (void)openInNotepad(view, path);   // a failure is in the status line
  // autoReloadTick turns this flag off when the file is missing. The file exists at this point, so
  // the flag goes back to the configured setting.
  liveConfig.autoLoadConfig = liveConfig.autoLoadConfigSetting;
  return 0;
}

static int reloadConfigForced(View* view) {
  bool exists = false;
  // Only a reload that really took place is announced; other outcomes add no message here. The
  // command returns 0 either way.
  if (reloadConfig(view, &exists, true) == CONFIG_RELOADED) view->setStatus("config file reloaded.", true, true);
  return 0;
}

static int autoReloadTick(View* view) {
  (void)view->reloadScan(RELOAD_AUTOMATIC, nullptr, nullptr, 0, false);   // the number reloaded; failures are logged
  if (liveConfig.autoLoadConfig) {
    // Starts as true, so that a reload which leaves it unset does not switch the automatic reload
    // off.
    bool exists = true;
    (void)reloadConfig(view, &exists, false);   // reported there; only whether the file exists counts here
    // Stops later ticks from asking for a file that is gone. Only the working flag is cleared;
    // autoLoadConfigSetting keeps the user's choice, and editing the configuration restores the
    // flag from it.
    if (!exists) liveConfig.autoLoadConfig = 0;
  }
  return 0;
}

// ---- the update web page ------------------------------------------------------------------------

// The page that tells whether a newer program exists; it reads the version
// the program sends along (the last word of the product title).
const char* const UPDATE_PAGE_ADDRESS = "https://www.tessaly.example/velmora-view/update?version=%s";

static int openUpdatePage(View* view) {
  // The version is what follows the last blank of the title: "Name X" gives "X". A title without a
  // blank is sent whole.
  const char* version = strrchr(productTitle, ' ');
  char address[200];
  // The address constant serves as the format, so it must keep exactly one %s and no other percent
  // sign.
  snprintf(address, sizeof(address), UPDATE_PAGE_ADDRESS, version ? version + 1 : productTitle);
  if (!port.startProgram(HAND_OFF_ASSOCIATED, address)) {
    view->showStatusf("cannot open %s", address);
    return RESULT_REPORTED;
  }
  return RESULT_DONE;
}

// ---- the per-view search switches of the setup dialog -------------------------------------------

static int setSearchSwitch(View* view, int32_t controlId, int32_t value) {
  // Only the low byte is kept, so 1 stays 1 but 256 would become 0.
  uint8_t byte = (uint8_t)value;
  // The ids must match the controls of the setup dialog; an unknown one is ignored and still
  // returns 0. Nothing is searched or drawn again here, so the caller has to see to that. Control
  // 230 sets the same field as toggleResultLineHighlight but leaves focusLine alone.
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
  // Done once, before the loop, while the history is cleared in each view separately.
  view->surroundings->putClipboardText("");
  // The view table is filled from the front, and the loop also ends at an empty slot below
  // viewCount.
  for (int32_t i = 0; i < viewCount && views[i]; i++) {
    HistoryRing& history = bookmarkPaneState(*views[i]).history;
    // sizeof covers all slots only as long as slots is an array inside the ring; with a pointer it
    // would clear just the first few bytes.
    memset(static_cast<void*>(history.slots), 0, sizeof(history.slots));
    // No bookmark stays selected once the history is empty.
    bookmarkStoreOf(*views[i]).selected = -1;
    views[i]->redraw();
  }
  return 0;
}

// ---- the dispatcher ---------------------------------------------------------------------------------

// One row per command the dispatcher runs: its id and what runs it (a and b
// are the command's two arguments). A command is runnable exactly when it has
// a row here.
struct CommandRow {
  // Must be unique: the lookup takes the first match, so a second row with the same id would never
  // run.
  int32_t id;
  // A plain function pointer, so the lambdas in the table may capture nothing; what they need
  // comes through the arguments or from globals.
  int (*run)(View* view, int32_t a, int32_t b);
};

// A row passes on the result of what it calls, or returns 0 itself when there is none to pass on.
// The meaning of the number therefore depends on the command: closing gives a CLOSE_OR_EXIT_ code,
// while cloning a view gives 0 for success and 1 for failure. CMD_EXIT sets shiftDown first, which
// makes the close decision aim at the whole program even with several views open. Only the
// compose, search switch and clone rows read a, and only the search switch row reads b.
static const CommandRow commandRows[] = {
    // files and editing
    {CMD_NEW_UNTITLED_TEXT, [](View* view, int32_t a, int32_t b) { return newUntitledText(view); }},
    {CMD_OPEN, [](View* view, int32_t a, int32_t b) { return view->openOrAppend(0, nullptr); }},
    {CMD_APPEND, [](View* view, int32_t a, int32_t b) { return view->openOrAppend(LOAD_APPEND, nullptr); }},
    {CMD_SAVE_ALL_EDITS, [](View* view, int32_t a, int32_t b) { return saveOrRevertAllEdits(view, EDITS_SAVE, false, nullptr); }},
    {CMD_SAVE_ALL_CLOSE_EDITORS, [](View* view, int32_t a, int32_t b) { return saveOrRevertAllEdits(view, EDITS_SAVE, true, nullptr); }},
    {CMD_SAVE_BOOKMARKS, [](View* view, int32_t a, int32_t b) { return saveBookmarksCommand(view); }},
    {CMD_SAVE_TEXT_AS, [](View* view, int32_t a, int32_t b) { return saveTextAs(view); }},
    {CMD_CLOSE, [](View* view, int32_t a, int32_t b) { return view->closeOrExit(true); }},
    {CMD_EXIT, [](View* view, int32_t a, int32_t b) { shiftDown = 1; return view->closeOrExit(true); }},
    {CMD_RELOAD_SCAN, [](View* view, int32_t a, int32_t b) { return view->reloadScan(RELOAD_NO_TIME_LIMIT, nullptr, nullptr, 0, false); }},
    {CMD_TOGGLE_AUTO_RELOAD, [](View* view, int32_t a, int32_t b) { toggleAutoReload(*view); return 0; }},
    {CMD_REEDIT_FIRST, [](View* view, int32_t a, int32_t b) { return editFirstChangedText(view); }},
    {CMD_REEDIT_NEXT, [](View* view, int32_t a, int32_t b) { return editNextChangedText(view); }},
    {CMD_SAVE_FILE, [](View* view, int32_t a, int32_t b) { return closeEditor(view); }},
    {CMD_REVERT_FILE, [](View* view, int32_t a, int32_t b) { return revertAndCloseEditor(view); }},
    {CMD_STOP_FILE_MONITOR, [](View* view, int32_t a, int32_t b) { view->stopFileMonitor(false); return 0; }},
    {CMD_AUTO_RELOAD_TICK, [](View* view, int32_t a, int32_t b) { return autoReloadTick(view); }},
    {CMD_SAVE_ALL_END_EDIT, [](View* view, int32_t a, int32_t b) { return saveOrRevertAllEdits(view, EDITS_SAVE, true, nullptr); }},
    {CMD_DISCARD_ALL_END_EDIT, [](View* view, int32_t a, int32_t b) { return saveOrRevertAllEdits(view, EDITS_REVERT_ASKING, true, nullptr); }},
    // search
    {CMD_FIND_DIALOG, [](View* view, int32_t a, int32_t b) { openFindDialog(view); return 0; }},
    {CMD_FIND_NEXT, [](View* view, int32_t a, int32_t b) { view->gotoNextHit(); return 0; }},
    {CMD_FIND_PREVIOUS, [](View* view, int32_t a, int32_t b) { view->gotoPreviousHit(); return 0; }},
    {CMD_TOGGLE_FILTER_VIEW, [](View* view, int32_t a, int32_t b) { view->toggleFilterView(); return 0; }},
    {CMD_TOGGLE_AUTO_FILTER, [](View* view, int32_t a, int32_t b) { toggleAutoFilter(*view); return 0; }},
    {CMD_COPY_SCREEN_TEXT, [](View* view, int32_t a, int32_t b) { view->copyScreenText(); return 0; }},
    {CMD_CLEAR_FIND_MASK, [](View* view, int32_t a, int32_t b) {
      // The keystroke is recorded while the old mask is still set; the path mask row below keeps
      // the same order.
      view->recordKeystroke(KEY_MASK_CLEARED);
      (void)view->setFindMask("", false);   // over the intro text there is no mask to clear
      return 0;
    }},
    {CMD_CLEAR_PATH_MASK, [](View* view, int32_t a, int32_t b) {
      view->recordKeystroke(KEY_MASK_CLEARED);
      view->setPathMask("", false);
      return 0;
    }},
    {CMD_TOGGLE_FILENAMES_IN_FILTER, [](View* view, int32_t a, int32_t b) { toggleFilenameDisplay(*view); return 0; }},
    {CMD_TOGGLE_FILE_LIST, [](View* view, int32_t a, int32_t b) { view->toggleFileList(); return 0; }},
    {CMD_MINIMIZE_ALL, [](View* view, int32_t a, int32_t b) { minimizeAll(*view); return 0; }},
    {CMD_WORD_HIT_HIGHLIGHT, [](View* view, int32_t a, int32_t b) { return toggleWordHitHighlight(view); }},
    {CMD_RESULT_LINE_HIGHLIGHT, [](View* view, int32_t a, int32_t b) { return toggleResultLineHighlight(view); }},
    {CMD_TOGGLE_CASE_SENSITIVE, [](View* view, int32_t a, int32_t b) {
      // The hits depend on this flag, so a new search has to be scheduled after the change.
      view->search.state.findExpr.caseSensitive = view->search.state.findExpr.caseSensitive ? 0 : 1;
      view->scheduleSearch(false);
      return 0;
    }},
    // views and layout
    {CMD_HIGHLIGHT_DIALOG, [](View* view, int32_t a, int32_t b) {
      (void)openHighlightDialog(view); return 0;   // Cancel changes nothing
    }},
    {CMD_MAXIMIZE_VIEW, [](View* view, int32_t a, int32_t b) {
      // Only a hint, here and in the next two rows: the layout call still runs with a single view.
      if (isSingleView()) sayCreateAnotherView(view, "please create another view first.");
      view->toggleMaximize(false);
      return 0;
    }},
    {CMD_HORIZONTAL_LAYOUT, [](View* view, int32_t a, int32_t b) {
      if (isSingleView()) sayCreateAnotherView(view, "please create another view first.");
      masterFrame.toggleHorizontalLayout();
      return 0;
    }},
    {CMD_RESET_VIEWS, [](View* view, int32_t a, int32_t b) {
      if (isSingleView()) sayCreateAnotherView(view, "please create another view first.");
      view->resetViews(false);
      return 0;
    }},
    {CMD_TOGGLE_ISOLATED_VIEWS, [](View* view, int32_t a, int32_t b) { return masterFrame.switchFrameMode(false); }},
    {CMD_OVERSCAN_MODE, [](View* view, int32_t a, int32_t b) { return masterFrame.switchFrameMode(true); }},
    {CMD_SET_MAIN_FONT, [](View* view, int32_t a, int32_t b) { return chooseFontOfView(view, 0); }},
    {CMD_SET_BOOKMARK_FONT, [](View* view, int32_t a, int32_t b) { return chooseFontOfView(view, 2); }},
    {CMD_RESET_FONTS, [](View* view, int32_t a, int32_t b) { resetFonts(*view); return 0; }},
    {CMD_TOGGLE_SHOW_BLANKS, [](View* view, int32_t a, int32_t b) { toggleShowBlanks(*view); return 0; }},
    {CMD_ENLARGE_LEFT, [](View* view, int32_t a, int32_t b) {
      // Here the command does end with a single view, since there is no second one to share the
      // width with. The two directions differ only in the sign passed to enlarge.
      if (isSingleView()) {
        sayCreateAnotherView(view, "create another view first, then use this in second view.");
        return 0;
      }
      return view->enlarge(-1);
    }},
    {CMD_ENLARGE_RIGHT, [](View* view, int32_t a, int32_t b) {
      if (isSingleView()) {
        sayCreateAnotherView(view, "create another view first, then use this in first view.");
        return 0;
      }
      return view->enlarge(1);
    }},
    {CMD_TOGGLE_MAIN_FONT, [](View* view, int32_t a, int32_t b) { view->toggleMainFont(); return 0; }},
    {CMD_TOGGLE_BOOK_FONT, [](View* view, int32_t a, int32_t b) { view->toggleBookFont(); return 0; }},
    {CMD_TAB_SIZE_CYCLE, [](View* view, int32_t a, int32_t b) { return cycleTabSize(view, false); }},
    {CMD_WIDE_TAB_SIZE_CYCLE, [](View* view, int32_t a, int32_t b) { return cycleTabSize(view, true); }},
    // bookmarks
    {CMD_REMARK_LINE, [](View* view, int32_t a, int32_t b) { return makeRemarkLine(view, false); }},
    {CMD_SPACER_LINE, [](View* view, int32_t a, int32_t b) { return makeRemarkLine(view, true); }},
    {CMD_TOGGLE_BOOKMARK_PANE, [](View* view, int32_t a, int32_t b) { toggleBookmarkPane(*view, false); return 0; }},
    {CMD_EXPORT_BOOKMARKS, [](View* view, int32_t a, int32_t b) { return copyBookmarksToClipboard(*view); }},
    {CMD_IMPORT_BOOKMARKS, [](View* view, int32_t a, int32_t b) { return pasteClipboard(*view, true); }},
    // settings, help and the internal commands
    {CMD_SETUP_DIALOG, [](View* view, int32_t a, int32_t b) {
      (void)openSetupDialog(view); return 0;   // a second opening says so in the status line
    }},
    {CMD_EDIT_CONFIG, [](View* view, int32_t a, int32_t b) { return editConfigCommand(view); }},
    {CMD_RELOAD_CONFIG, [](View* view, int32_t a, int32_t b) { return reloadConfigForced(view); }},
    {CMD_SAVE_CONFIG, [](View* view, int32_t a, int32_t b) { return liveConfig.saveAndReport(); }},
    {CMD_CLEAR_HISTORY_AND_CLIPBOARD, [](View* view, int32_t a, int32_t b) { return clearHistoryAndClipboard(view); }},
    {CMD_TOGGLE_CLIP_GROUP_MATCH, [](View* view, int32_t a, int32_t b) { view->toggleClipWordMatch(); return 0; }},
    {CMD_ABOUT_CLIP_GROUP_MATCH, [](View* view, int32_t a, int32_t b) { return showHowTo(*view, CMD_ABOUT_CLIP_GROUP_MATCH); }},
    {CMD_TOGGLE_LINE_MATCH, [](View* view, int32_t a, int32_t b) { toggleLineMatch(*view); return 0; }},
    {CMD_ABOUT_LINE_MATCH, [](View* view, int32_t a, int32_t b) { return showHowTo(*view, CMD_ABOUT_LINE_MATCH); }},
    {CMD_HELP_TEXT, [](View* view, int32_t a, int32_t b) { view->openHelp(nullptr); return 0; }},
    {CMD_ABOUT, [](View* view, int32_t a, int32_t b) { showAbout(*view); return 0; }},
    {CMD_CHECK_FOR_UPDATES, [](View* view, int32_t a, int32_t b) { return openUpdatePage(view); }},
    {CMD_UPDATE_FONT_METRICS, [](View* view, int32_t a, int32_t b) { view->updateFontMetrics(nullptr); return 0; }},
    {CMD_COMPOSE_AND_REDRAW, [](View* view, int32_t a, int32_t b) { view->composeAndRedraw(a); return 0; }},
    {CMD_CLEAR_DISPLAY_CACHE, [](View* view, int32_t a, int32_t b) {
      // The view may have no cache. Clearing it draws nothing, so a new picture needs a redraw of
      // its own.
      if (view->displayCache) view->displayCache->clear();
      return 0;
    }},
    {CMD_SET_SEARCH_SWITCH, [](View* view, int32_t a, int32_t b) { return setSearchSwitch(view, a, b); }},
    {CMD_CLONE_VIEW, [](View* view, int32_t a, int32_t b) { return sendToRightView(*view, "", -1, -1, 'b', SEND_NEW_VIEW, a) ? 0 : 1; }},
};

// Returns null for an id without a row. The pointer leads into the static table, so it stays valid
// and must not be freed.
static const CommandRow* commandRowOf(int32_t id) {
  for (const CommandRow& row : commandRows)
    if (row.id == id) return &row;
  return nullptr;
}

// False for the editor's own ids as well, since they have no row; isEditorOnlyId tells those apart
// from unknown ones.
bool hasCommandRow(int32_t id) { return commandRowOf(id) != nullptr; }

// These ids mean something only while a text is being edited. An id added for the editor alone
// belongs in this list too, or choosing it without an open editor would lead to showHowTo.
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

int runViewCommand(View* view, int32_t id, int32_t a, int32_t b) {
  // The editor comes first, so an id that it handles never reaches the table, even if it has a row
  // there. When it does not take the id, the command goes on as if no text were being edited.
  if (view->isEditing() && runEditorMenuCommand(view, id)) return 0;
  const CommandRow* row = commandRowOf(id);
  // CMD_EDIT_CUT with no text being edited quietly returns 0, while an id found in neither place
  // is passed to showHowTo.
  if (!row) return isEditorOnlyId(id) ? 0 : showHowTo(*view, id);
  return row->run(view, a, b);
}

// Not a plain query: when the route leads to the right and no view is there, the call creates one.
// Callers must also be ready for null, which comes back when the route is neither of the two
// handled here or when no view can be given.
View* otherViewOf(View* view) {
  switch (chooseSendRoute('r', view->rview() != nullptr, viewCount, false, false)) {
    case SEND_FIRST: return viewCount > 0 ? views[0] : nullptr;
    // An existing right neighbour is returned as it is. Otherwise a new view is made with an empty
    // text and SEND_NO_ACTIVATE, and the result of that call is passed on unchecked.
    case SEND_RIGHT: return view->rview() ? view->rview() : sendToRightView(*view, "", -1, -1, 'r', SEND_NO_ACTIVATE, 4121602);
    default: return nullptr;
  }
}
