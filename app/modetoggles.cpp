// The view's mode switches, each confirmed in the status line with the
// follow-up the switch needs (a new search, a rebuilt filtered view, a
// redraw), and the commands that move text between the clipboard and the
// view: copying the view's text, pasting into a mask or the bookmarks.
#include "app/modetoggles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/configcommands.h"
#include "app/viewinput.h"
#include "bookmarks/bookmarkstore.h"
#include "bookmarks/viewbookmarks.h"
#include "lib/basic.h"
#include "lib/port.h"
#include "res/commandids.h"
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

uint8_t viewsMinimized = 0;

namespace {

bool optionOn(int32_t row) { return vlConfig.getFlag(row) != 0; }

void setOption(int32_t row, bool on) { (void)vlConfig.setFlag(row, on ? 1 : 0); }   // a known row: always set

// The first line of at most 499 characters of a text, in the title text of
// the view's state (the window title stays as it is).
const char* takeFirstLine(View* view, const char* text) {
  static_assert(PASTE_TEXT_CHARS < STATE_TEXT_SIZE, "the state's title holds a whole pasted line");
  char* title = view->search.state.remarkText;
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

// Why an import kept the list as it was: the line that was no bookmark line
// (importKeptTheList), whatever else the paste held.
const char* keptListReason(int32_t flags) {
  if (flags == BOOKMARK_IMPORT_FAILED) return "wrong format";
  if (flags & BOOKMARK_WRONG_FORMAT) return "wrong line format";
  return "line(s) too short";
}

}  // namespace

void redrawOtherViews(View& view) { view.notifyOtherViews(NOTIFY_REDRAW, 0, 0); }

void toggleBookmarkPane(View& view, bool rightClick) {
  if (shiftDown) {
    bookmarksHidden = 0;
    bool on = !optionOn(OPT_TEXT_OVER_BOOK);
    setOption(OPT_TEXT_OVER_BOOK, on);
    if (on) {
      view.showStatusf("text over bookmarks enabled.");
      logMessage("mouse gestures: leave bookmarks to the left");
      logMessage("to keep them permanently visible. leave them");
      logMessage("to the bottom to allow text over bookmarks.");
      view.display.bookmarkTextSpace = 0;
    } else {
      view.showStatusf("text over bookmarks disabled.");
      view.display.bookmarkTextSpace = 2;
    }
    view.redraw();
    redrawOtherViews(view);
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
    view.hover.hoveredBookmarkRow = -1;
    bookmarkStoreOf(view).dragTargetView = -1;
  } else {
    view.display.bookmarkTextSpace = 2;
  }
  // Nothing stays selected, so no key moves a bookmark the user cannot see.
  bookmarkStoreOf(view).selected = -1;
  view.composeScreen();
  view.redraw();
  redrawOtherViews(view);
}

void toggleAutoReload(View& view) {
  bool on = !optionOn(OPT_AUTO_RELOAD);
  setOption(OPT_AUTO_RELOAD, on);
  view.showStatusf("auto reload %s", on ? "on" : "off");
}

void toggleAutoFilter(View& view) {
  view.filter.autoFilter = view.filter.autoFilter ? 0 : 1;
  view.setStatus(view.filter.autoFilter ? "autofilter on." : "autofilter off, will jump to first result.", false, false);
  view.composeMaskRows();
  view.redraw();
}

void minimizeAll(View& view) {
  if (masterFrame.isMasterMode()) (void)masterFrame.toggleMinimized();   // the frame shows its own state
  else minimizeOrRestoreViews(view);
}

// The views' windows came back when one of them was activated (the
// activation restores the others once while the request stands).
static void forgetViewsRestoredByActivation() {
  if (viewsMinimized && !viewSet.restoreViewsPending) viewsMinimized = 0;
}

void minimizeOrRestoreViews(View& view) {
  forgetViewsRestoredByActivation();
  int32_t show = viewsMinimized ? SHOW_RESTORE : SHOW_MINIMIZED;
  for (int32_t i = 0; i < viewCount && views[i]; i++)
    if (views[i]->load.window) showNativeWindow(views[i]->load.window, show);
  viewsMinimized = viewsMinimized ? 0 : 1;
  viewSet.restoreViewsPending = viewsMinimized;
}

void restoreMinimizedViews(View& view) {
  forgetViewsRestoredByActivation();
  viewSet.restoreViewsPending = 0;
  if (!viewsMinimized) return;
  viewsMinimized = 0;
  raiseNativeWindow(&view);
  for (int32_t i = 0; i < viewCount && views[i]; i++)
    if (views[i] != &view && views[i]->load.window) showNativeWindow(views[i]->load.window, SHOW_RESTORE);
}

void togglePositionHighlight(View& view) {
  if (inputOf(view).positionHighlightActive) {
    view.search.positionHighlight = 0;
    inputOf(view).positionHighlightActive = 0;
  } else {
    view.search.positionHighlight = view.search.positionHighlight ? 0 : 1;
    inputOf(view).positionHighlightActive = view.search.positionHighlight;
  }
  if (view.search.positionHighlight) {
    view.display.positionHighlightWithLine = shiftDown ? 1 : 0;   // SHIFT held: the block shows the line too
    view.setStatus("position highlight on", false, false);
    if (view.hover.lastMouseX > 0 && view.hover.lastMouseY > 0) (void)view.updateMousePosition(view.hover.lastMouseX, view.hover.lastMouseY, nullptr);   // what changed is not needed
  } else {
    view.setStatus("position highlight off", false, false);
    view.search.focusLine = -1;
    view.composeScreen();
  }
  view.redraw();
}

void cycleResultFocus(View& view) {
  int32_t oldFocused = view.search.state.topLine + view.getFocusOffset();
  const char* message = nullptr;
  switch (view.search.state.focusMode) {
    case 0: view.search.state.focusMode = 1; message = "middle result focus"; break;
    case 1: view.search.state.focusMode = 2; message = "bottom result focus"; break;
    case 2: view.search.state.focusMode = 0; message = "top result focus"; break;
    default: break;
  }
  if (message) view.setStatus(message, false, false);
  if (view.search.state.focusMode >= 0 && view.search.state.focusMode < 3) view.search.state.focusOffset = view.focusOffsets[view.search.state.focusMode];
  int32_t newFocused = view.search.state.topLine + view.getFocusOffset();
  int32_t top = view.search.state.topLine - (newFocused - oldFocused);
  if (top < 0) top = 0;
  if ((uint32_t)top < (uint32_t)(view.getLineCount(0) - 5)) view.search.state.topLine = top;
  view.composer.flashLine = view.search.state.topLine + view.search.state.focusOffset;
  view.composer.flashUntil = (int64_t)port.getTicks() + FOCUS_MARK_MS;
  view.composeAndRedraw();
}

void toggleFilenameDisplay(View& view) {
  if (view.filter.filterMode != FILTER_MODE_FILTERED) {
    view.setStatus("no filtered view is active.", false, false);
    view.composeMaskRows();
    view.redraw();
    return;
  }
  view.filter.showFileTitles = view.filter.showFileTitles ? 0 : 1;
  view.setStatus(view.filter.showFileTitles ? "filename display enabled." : "filename display disabled.", false, false);
  (void)view.ufview(false, false, 0);   // a failed rebuild reports itself
}

void toggleWordSequence(View& view) {
  view.search.searchSequence = view.search.searchSequence ? 0 : 1;
  view.setStatus(view.search.searchSequence ? "checking search word sequence." : "ignoring search word sequence.", false, false);
  view.setStatusExpiry(1000);
  view.scheduleSearch(false);
}

void toggleResultHighlight(View& view) {
  (void)view.executeCommand(view.filter.filterMode != FILTER_MODE_NONE ? CMD_WORD_HIT_HIGHLIGHT : CMD_RESULT_LINE_HIGHLIGHT, 0, 0);   // shown by the command
}

void toggleShowBlanks(View& view) {
  view.display.highlightTabs = view.display.highlightTabs ? 0 : 1;
  view.setStatus(view.display.highlightTabs ? "[blue] TABs are shown in blue, spaces in yellow." : "[blue] TABs highlighting off.", false,
            false);
  view.setStatusExpiry(1500);
  view.composeAndRedraw();
}

void toggleSearchOperators(View& view) {
  view.search.allowOperators = view.search.allowOperators ? 0 : 1;
  view.setStatus(view.search.allowOperators ? "[blue] AND OR NOT * used as operators." : "[blue] AND OR NOT * treated as search text.",
            false, false);
  view.setStatusExpiry(1500);
  view.composeMaskRows();
  view.redraw();
  if (!view.isEditing()) view.scheduleSearch(false);
}

void resetFonts(View& view) {
  (void)vlConfig.setDefaultFonts();   // the defaults are known rows
  recreateProgramFonts();
  view.runCommandInAllViews(CMD_UPDATE_FONT_METRICS, 0, 0);
  view.runCommandInAllViews(CMD_CLEAR_DISPLAY_CACHE, 0, 0);
  view.runCommandInAllViews(CMD_COMPOSE_AND_REDRAW, 0, 0);
}

void insertIntoMask(View& view, const char* text) {
  const char* insert = takeFirstLine(&view, text);
  bool path = view.search.state.pathFieldActive != 0;
  char* mask = path ? view.search.state.pathMask : view.search.state.findExpr.maskText;
  int32_t* cursor = path ? &view.search.state.pathCursor : &view.search.state.findCursor;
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
  (void)view.updateMaskScroll();   // the new scroll is in the state
  view.composeMaskRows();
  view.redraw();
}

void copyViewText(View& view, bool all) {
  if (all) (void)view.copyAllText();   // the copy shows its own result
  else view.copyScreenText();
}

int pasteClipboard(View& view, bool fromMenu) {
  int32_t rc = 0;
  char* text = clipboard.getText(&rc, false, nullptr, false);
  if (!text) return 0;
  if (strncmp(text, BOOKMARK_LIST_HEADER, strlen(BOOKMARK_LIST_HEADER)) == 0) {
    int32_t flags = importBookmarks(view, text);
    bool kept = importKeptTheList(flags);
    // The pasted list becomes set 1 when no set is open; set 1's file is
    // not read, the next save writes the pasted list into it.
    BookmarkStore& bookmarks = bookmarkStoreOf(view);
    if (!kept && bookmarks.openSet == -1) {
      bookmarks.openSet = 1;
      redrawOtherViews(view);
    }
    if (kept)
      view.showStatusf("%s during import, the bookmark list stays as it was. setup for details.",
                       keptListReason(flags));
    else if (flags != 0)
      view.showStatusf("%s during import, some bookmarks lost. setup for details.", importFailureReason(flags));
    else view.showStatusf("bookmarks imported.");
    view.setStatusExpiry(3000);
  } else if (fromMenu) {
    (void)port.messageBox(0, "cannot import bookmarks",
                          "no suitable text found in clipboard:\n- text must be ASCII (no rich text format)\n- it must "
                          "start with \":velmora-view-bookmarks\"\n");   // an OK box: nothing to decide
  } else if (view.mouse.maskPasteMode) {
    insertIntoMask(view, text);
  } else {
    const char* line = takeFirstLine(&view, text);
    if (view.search.state.pathFieldActive) view.setPathMask(line, false);
    else (void)view.setFindMask(line, false);   // over the intro text there is no mask to fill
  }
  free(text);
  return 0;
}
