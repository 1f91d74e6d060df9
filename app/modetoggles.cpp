// The view's mode switches, each confirmed in the status line with the
// follow-up the switch needs (a new search, a rebuilt filtered view, a
// redraw), and the commands that move text between the clipboard and the
// view: copying the view's text, pasting into a mask or the bookmarks.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/configcommands.h"
#include "bookmarks/bookmarkfiles.h"
#include "bookmarks/bookmarkstore.h"
#include "bookmarks/viewbookmarks.h"
#include "lib/basic.h"
#include "lib/port.h"
#include "res/commandids.h"
#include "settings/bookmarklinks.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/clipboard.h"
#include "view/fontmetrics.h"
#include "view/masterframe.h"
#include "view/inputstate.h"
#include "view/typing.h"
#include "view/view.h"
#include "view/viewset.h"

const int32_t NOTIFY_REDRAW = 3;
const int32_t PASTE_TEXT_CHARS = 499;
const int64_t FOCUS_MARK_MS = 1000;
const char* const BOOKMARK_LIST_HEADER = ":velmora-view-bookmarks,";

static_assert(FIND_MASK_TYPED_LIMIT < SEARCH_MASK_SIZE && PATH_MASK_TYPED_LIMIT < PATH_MASK_SIZE,
              "a mask filled to its limit keeps its terminator");

static uint8_t viewsMinimized = 0;   // every view window was minimized by the program

namespace {

bool optionOn(int32_t row) { return vlConfig.getFlag(row) != 0; }

void setOption(int32_t row, bool on) { (void)vlConfig.setFlag(row, on ? 1 : 0); }   // a known row: always set

// The first line of at most 499 characters of a text, in the title text of
// the view's state (the window title stays as it is).
const char* takeFirstLine(View* view, const char* text) {
  static_assert(PASTE_TEXT_CHARS < STATE_TEXT_SIZE, "the state's title holds a whole pasted line");
  char* title = view->state.remarkText;
  copyString(title, text, PASTE_TEXT_CHARS + 1);
  title[strcspn(title, "\r\n")] = '\0';
  return title;
}

const char* importFailureReason(int32_t flags) {
  if (flags & 0x800) return "internal error";
  if (flags & 0x80) return "content mismatch";
  if (flags & 0x20) return "wrong line format";
  if (flags & 0x40) return "filename(s) mismatch";
  if (flags & 0x10) return "line(s) too short";
  return "";
}

}  // namespace

void View::redrawOtherViews() { notifyOtherViews(NOTIFY_REDRAW, 0, 0); }

void View::toggleBookmarkPane(bool rightClick) {
  if (shiftDown) {
    bookmarksHidden = 0;
    bool on = !optionOn(OPT_TEXT_OVER_BOOK);
    setOption(OPT_TEXT_OVER_BOOK, on);
    if (on) {
      showStatusf("text over bookmarks enabled.");
      logMessage("mouse gestures: leave bookmarks to the left");
      logMessage("to keep them permanently visible. leave them");
      logMessage("to the bottom to allow text over bookmarks.");
      bookmarkTextSpace = 0;
    } else {
      showStatusf("text over bookmarks disabled.");
      bookmarkTextSpace = 2;
    }
    redraw();
    redrawOtherViews();
    return;
  }
  if (rightClick) {
    fontSet.bookmarkStyle = (fontSet.bookmarkStyle + 1) & 3;
    for (int32_t i = 0; i < viewCount && views[i]; i++) {
      views[i]->updateFontMetrics(nullptr);
      views[i]->redraw();
    }
    return;
  }
  bookmarksHidden = bookmarksHidden ? 0 : 1;
  if (bookmarksHidden) {
    hoveredBookmarkRow = -1;
    bookmarkStoreOf(*this).dragTargetView = -1;
  } else {
    bookmarkTextSpace = 2;
  }
  // Nothing stays selected, so no key moves a bookmark the user cannot see.
  bookmarkStoreOf(*this).selected = -1;
  composeScreen();
  redraw();
  redrawOtherViews();
}

void View::toggleAutoReload() {
  bool on = !optionOn(OPT_AUTO_RELOAD);
  setOption(OPT_AUTO_RELOAD, on);
  showStatusf("auto reload %s", on ? "on" : "off");
}

void View::toggleAutoFilter() {
  autoFilter = autoFilter ? 0 : 1;
  setStatus(autoFilter ? "autofilter on." : "autofilter off, will jump to first result.", false, false);
  composeMaskRows();
  redraw();
}

void View::minimizeAll() {
  if (masterFrame.isMasterMode()) (void)masterFrame.toggleMinimized();   // the frame shows its own state
  else minimizeOrRestoreViews();
}

void View::minimizeOrRestoreViews() {
  int32_t show = viewsMinimized ? SHOW_RESTORE : SHOW_MINIMIZED;
  for (int32_t i = 0; i < viewCount && views[i]; i++)
    if (views[i]->window) showNativeWindow(views[i]->window, show);
  viewsMinimized = viewsMinimized ? 0 : 1;
}

void View::togglePositionHighlight() {
  if (positionHighlightActive) {
    positionHighlight = 0;
    positionHighlightActive = 0;
  } else {
    positionHighlight = positionHighlight ? 0 : 1;
    positionHighlightActive = positionHighlight;
  }
  if (positionHighlight) {
    positionHighlightShift = shiftDown;
    setStatus("position highlight on", false, false);
    if (lastMouseX > 0 && lastMouseY > 0) (void)updateMousePosition(lastMouseX, lastMouseY, nullptr);   // what changed is not needed
  } else {
    setStatus("position highlight off", false, false);
    focusLine = -1;
    composeScreen();
  }
  redraw();
}

void View::cycleResultFocus() {
  int32_t oldFocused = state.topLine + getFocusOffset();
  const char* message = nullptr;
  switch (state.focusMode) {
    case 0: state.focusMode = 1; message = "middle result focus"; break;
    case 1: state.focusMode = 2; message = "bottom result focus"; break;
    case 2: state.focusMode = 0; message = "top result focus"; break;
    default: break;
  }
  if (message) setStatus(message, false, false);
  if (state.focusMode >= 0 && state.focusMode < 3) state.focusOffset = focusOffsets[state.focusMode];
  int32_t newFocused = state.topLine + getFocusOffset();
  int32_t top = state.topLine - (newFocused - oldFocused);
  if (top < 0) top = 0;
  if ((uint32_t)top < (uint32_t)(getLineCount(0) - 5)) state.topLine = top;
  flashLine = state.topLine + state.focusOffset;
  flashUntil = (int64_t)port.getTicks() + FOCUS_MARK_MS;
  composeAndRedraw();
}

void View::toggleFilenameDisplay() {
  if (filterMode != FILTER_MODE_FILTERED) {
    setStatus("no filtered view is active.", false, false);
    composeMaskRows();
    redraw();
    return;
  }
  showFileTitles = showFileTitles ? 0 : 1;
  setStatus(showFileTitles ? "filename display enabled." : "filename display disabled.", false, false);
  (void)ufview(false, false, 0);   // a failed rebuild reports itself
}

void View::toggleWordSequence() {
  searchSequence = searchSequence ? 0 : 1;
  setStatus(searchSequence ? "checking search word sequence." : "ignoring search word sequence.", false, false);
  setStatusExpiry(1000);
  scheduleSearch(false);
}

void View::toggleResultHighlight() {
  int32_t command = filterMode != FILTER_MODE_NONE ? CMD_WORD_HIT_HIGHLIGHT : CMD_RESULT_LINE_HIGHLIGHT;
  (void)executeCommand(command, 0, 0);   // shown by the command
}

void View::toggleShowBlanks() {
  highlightTabs = highlightTabs ? 0 : 1;
  setStatus(highlightTabs ? "[blue] TABs are shown in blue, spaces in yellow." : "[blue] TABs highlighting off.", false,
            false);
  setStatusExpiry(1500);
  composeAndRedraw();
}

void View::toggleSearchOperators() {
  allowOperators = allowOperators ? 0 : 1;
  setStatus(allowOperators ? "[blue] AND OR NOT * used as operators." : "[blue] AND OR NOT * treated as search text.",
            false, false);
  setStatusExpiry(1500);
  composeMaskRows();
  redraw();
  if (!isEditing()) scheduleSearch(false);
}

void View::resetFonts() {
  (void)vlConfig.setDefaultFonts();   // the defaults are known rows
  recreateProgramFonts();
  runCommandInAllViews(CMD_UPDATE_FONT_METRICS, 0, 0);
  runCommandInAllViews(CMD_CLEAR_DISPLAY_CACHE, 0, 0);
  runCommandInAllViews(CMD_COMPOSE_AND_REDRAW, 0, 0);
}

void View::insertIntoMask(const char* text) {
  const char* insert = takeFirstLine(this, text);
  bool path = state.pathFieldActive != 0;
  char* mask = path ? state.pathMask : state.findExpr.maskText;
  int32_t* cursor = path ? &state.pathCursor : &state.findCursor;
  // The typing limits of the masks; both buffers hold them with their terminator.
  int32_t limit = path ? PATH_MASK_TYPED_LIMIT : FIND_MASK_TYPED_LIMIT;
  int32_t length = (int32_t)strlen(mask), count = (int32_t)strlen(insert);
  if (length + count > limit) {
    logError("insert text too long");
  } else {
    int32_t at = *cursor < 0 ? 0 : *cursor > length ? length : *cursor;
    memmove(mask + at + count, mask + at, (size_t)(length - at + 1));
    memcpy(mask + at, insert, (size_t)count);
    *cursor = at + count;
  }
  (void)updateMaskScroll();   // the new scroll is in the state
  composeMaskRows();
  redraw();
}

void View::copyViewText(bool all) {
  if (all) (void)copyAllText();   // the copy shows its own result
  else copyScreenText();
}

int View::pasteClipboard(bool fromMenu) {
  int32_t rc = 0;
  char* text = clipboard.getText(&rc, false, nullptr, false);
  if (!text) return 0;
  if (strncmp(text, BOOKMARK_LIST_HEADER, strlen(BOOKMARK_LIST_HEADER)) == 0) {
    int32_t flags = importBookmarks(*this, text);
    bool kept = importKeptTheList(flags);
    // The pasted list becomes set 1 when no set is open; set 1's file is
    // not read, the next save writes the pasted list into it.
    BookmarkStore& bookmarks = bookmarkStoreOf(*this);
    if (!kept && bookmarks.openSet == -1) {
      bookmarks.openSet = 1;
      redrawOtherViews();
    }
    if (kept)
      showStatusf("%s during import, the bookmark list stays as it was. setup for details.",
                  flags == BOOKMARK_IMPORT_FAILED ? "wrong format" : importFailureReason(flags));
    else if (flags != 0)
      showStatusf("%s during import, some bookmarks lost. setup for details.", importFailureReason(flags));
    else showStatusf("bookmarks imported.");
    setStatusExpiry(3000);
  } else if (fromMenu) {
    (void)port.messageBox(0, "cannot import bookmarks",
                          "no suitable text found in clipboard:\n- text must be ASCII (no rich text format)\n- it must "
                          "start with \":velmora-view-bookmarks\"\n");   // an OK box: nothing to decide
  } else if (mouse.maskPasteMode) {
    insertIntoMask(text);
  } else {
    const char* line = takeFirstLine(this, text);
    if (state.pathFieldActive) setPathMask(line, false);
    else (void)setFindMask(line, false);   // over the intro text there is no mask to fill
  }
  free(text);
  return 0;
}
