// The bookmark store (see bookmarkstore.h): adding, filling, deleting,
// moving, selecting and jumping, and the conversion of a position between
// global line numbers and text index plus line in text.
#include "bookmarks/bookmarkstore.h"
#include "bookmarks/viewbookmarks.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "bookmarks/bookmarkfiles.h"
#include "bookmarks/textrebuilds.h"
#include "lib/basic.h"
#include "lib/port.h"
#include "lib/result.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/textblock.h"
#include "text/textstore.h"
#include "text/viewtimers.h"
#include "view/masterframe.h"
#include "view/view.h"
#include "view/viewset.h"

// ---- the store ------------------------------------------------------------------------

int32_t BookmarkStore::count() const {
  int32_t count = 0;
  while (count < BOOKMARK_LIST_SLOTS && slots[count].valid) count++;
  return count;
}

void BookmarkStore::clearSlots() {
  memset(static_cast<void*>(slots), 0, sizeof(slots));
  selected = -1;
}

BookmarkStore& bookmarkStoreOf(const View& view) {
  if (view.bookmarkStore) return *view.bookmarkStore;
  // A view made by a frame that was handed no store: it reads and writes an
  // empty store of its own kind, with no set open, so nothing is loaded into
  // or saved from a set through it. Said once; it is the program's fault.
  static bool said = false;
  if (!said) {
    said = true;
    logError("int. #7101002 view without bookmark store");
  }
  static BookmarkStore standIn;
  standIn.openSet = -1;
  return standIn;
}

BookmarkPaneState& bookmarkPaneState(View& view) {
  if (!view.bookmarkPart) view.bookmarkPart.reset(new BookmarkPaneState());
  return static_cast<BookmarkPaneState&>(*view.bookmarkPart);
}

void installBookmarkStore(BookmarkStore& store) {
  // Every view, those in the table now and those made later, keeps its
  // bookmarks across rebuilds of the texts.
  viewSet.bookmarksForViews = &bookmarksAroundRebuilds();
  for (int32_t i = 0; i < viewCount; i++)
    if (views[i]) views[i]->load.bookmarks = viewSet.bookmarksForViews;
  installBookmarkFiles(store);
}

// ---- helpers ---------------------------------------------------------------------------

static bool isValidListIndex(int32_t index) { return index >= 0 && index < BOOKMARK_LIST_SLOTS; }

static bool isSelectionValid(const BookmarkStore& bookmarks) {
  return isValidListIndex(bookmarks.selected) && bookmarks.slots[bookmarks.selected].valid;
}

// Leading blanks of a title; 0 when its first character is not printable.
static int32_t countLeadingBlanks(const char* title) {
  if (!isprint((unsigned char)title[0])) return 0;
  int32_t count = 0;
  while (title[count] == ' ') count++;
  return count;
}

// In the stacked layout every view is redrawn, else this one.
static void redrawAfterListChange(View* view) {
  if (viewsStacked) View::redrawAllViews(false);
  else view->composeAndRedraw();
}

// ---- adding --------------------------------------------------------------------------------

int addBookmark(View& view, int32_t line, int32_t mode) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  if (bookmarksHidden) {
    view.setStatus("Press CTRL+Q first to unhide bookmarks.", true, false);
    return RESULT_NOTHING_DONE;
  }
  if (!view.isBookmarkListShown()) return RESULT_NOTHING_DONE;

  if ((mode == 2 || !vlConfig.getFlag(OPT_ADD_BM_BOTTOM)) && isSelectionValid(bookmarks)) {
    int32_t selected = bookmarks.selected;
    if (mode == 2 && bookmarks.slots[selected].isRemark) {
      fillBookmarkSlot(view, selected, line, mode);
      return RESULT_DONE;
    }
    // The slots behind the selection move one down; a full list has no
    // room for that and would lose its last bookmark.
    int32_t count = bookmarks.count();
    if (count >= BOOKMARK_LIST_SLOTS) {
      view.showStatusf("the bookmark list is full (%ld bookmarks).", (long)BOOKMARK_LIST_SLOTS);
      return RESULT_NOTHING_DONE;
    }
    for (int32_t i = count; i > selected + 1; i--) bookmarks.slots[i] = bookmarks.slots[i - 1];
    memset(static_cast<void*>(&bookmarks.slots[selected + 1]), 0, sizeof(Bookmark));
    bookmarks.selected = selected + 1;
    fillBookmarkSlot(view, selected + 1, line, mode);
    return RESULT_DONE;
  }

  for (int32_t slot = 0; slot < BOOKMARK_FREE_SLOTS; slot++) {
    if (bookmarks.slots[slot].valid) continue;
    bookmarks.selected = slot;
    fillBookmarkSlot(view, slot, line, mode);
    return RESULT_DONE;
  }
  return RESULT_NOTHING_DONE;
}

void fillBookmarkSlot(View& view, int32_t slot, int32_t line, int32_t mode) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  if (!view.isBookmarkListShown()) return;
  if (!isValidListIndex(slot) || line == -1) {
    view.setStatus("int. error #1", true, false);
    return;
  }
  view.search.state.ignoreSearchContext = 1;
  Bookmark& bookmark = bookmarks.slots[slot];
  bookmark = view.search.state;
  bookmark.valid = 1;
  bookmark.lost = 0;
  bookmark.spotLine = line;
  bookmark.cachedBlock = nullptr;
  if (mode == 1 || mode == 2) {
    copyString(bookmark.remarkText, view.search.state.findExpr.maskText, STATE_TEXT_CHARS + 1);
    bookmark.isRemark = 1;
    // Redrawn only: a remark line leaves the view's search alone.
    (void)view.setFindMask("", true);   // refused only over the intro text, where no remark is made from
    if (mode == 1) view.setStatus("bookmark remark created.", false, false);
  }
  copyString(bookmark.lineText, view.getLineText(line, 1), STATE_TEXT_CHARS + 1);
  view.composeAndRedraw();
  bookmarks.changed = true;
}

// ---- deleting, moving, selecting --------------------------------------------------------------

void deleteBookmark(View& view, int32_t index, bool noRedraw) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  if (!view.isBookmarkListShown() || !isValidListIndex(index)) return;
  if (bookmarks.slots[index].spotLine == view.search.state.spotLine) {
    view.search.state.valid = 0;
    view.search.state.lost = 0;
  }
  for (int32_t i = index; i < BOOKMARK_LIST_SLOTS - 1; i++) bookmarks.slots[i] = bookmarks.slots[i + 1];
  memset(static_cast<void*>(&bookmarks.slots[BOOKMARK_LIST_SLOTS - 1]), 0, sizeof(Bookmark));
  bookmarks.selected = index;
  while (bookmarks.selected >= 0 && !bookmarks.slots[bookmarks.selected].valid) bookmarks.selected--;
  if (!noRedraw) redrawAfterListChange(&view);
  bookmarks.changed = true;
}

void swapBookmarks(View& view, int32_t a, int32_t b) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  if (!isValidListIndex(a) || !isValidListIndex(b)) return;
  bookmarkPaneState(view).swapSlot = bookmarks.slots[a];
  bookmarks.slots[a] = bookmarks.slots[b];
  bookmarks.slots[b] = bookmarkPaneState(view).swapSlot;
}

void moveBookmark(View& view, int32_t code, bool selectOnly, bool withControl) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  // A hidden list is not changed: the user could not see what moved.
  if (bookmarksHidden) {
    view.setStatus("Press CTRL+Q first to unhide bookmarks.", true, false);
    return;
  }
  if (!isSelectionValid(bookmarks)) return;
  int32_t selected = bookmarks.selected;
  if (selectOnly && (code == 'u' || code == 'd')) {
    if (code == 'u' && selected > 0) bookmarks.selected = selected - 1;
    if (code == 'd' && selected + 1 < BOOKMARK_LIST_SLOTS && bookmarks.slots[selected + 1].valid)
      bookmarks.selected = selected + 1;
    redrawAfterListChange(&view);
    return;
  }
  if (code == 'u') {
    if (selected == 0) return;
    swapBookmarks(view, selected, selected - 1);
    bookmarks.selected = selected - 1;
  } else if (code == 'd') {
    if (selected + 1 >= BOOKMARK_LIST_SLOTS || !bookmarks.slots[selected + 1].valid) return;
    swapBookmarks(view, selected, selected + 1);
    bookmarks.selected = selected + 1;
  } else if (code == 'l' || code == 'r') {
    int32_t previousBlanks = -1;
    for (int32_t i = selected; i < BOOKMARK_LIST_SLOTS && bookmarks.slots[i].valid; i++) {
      char* title = bookmarks.slots[i].remarkText;
      int32_t blanks = countLeadingBlanks(title);
      // The group: the selected line and the lines nested under it.
      if (i > selected && (blanks == 0 || blanks < previousBlanks)) break;
      previousBlanks = blanks;
      if (code == 'l') {
        if (title[0] != ' ') break;
        memmove(title, title + 1, strlen(title));
      } else {
        size_t length = strlen(title);
        if (length >= (size_t)STATE_TEXT_CHARS) break;
        memmove(title + 1, title, length + 1);
        title[0] = ' ';
      }
      if (withControl) break;
    }
  } else {
    return;
  }
  bookmarks.changed = true;
  redrawAfterListChange(&view);
}

int selectBookmark(View& view, int32_t index) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  if (!isValidListIndex(index) || !bookmarks.slots[index].valid) return RESULT_NOTHING_DONE;
  bookmarks.selected = index;
  return RESULT_DONE;
}

bool hasBookmarksToSave(View& view, bool changedOnly) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  if (view.surroundings->openBookmarkSet() == -1) return false;
  // A list emptied by clearing or deleting is a change to save like any other.
  if (changedOnly) return bookmarks.changed;
  return bookmarks.slots[0].valid || bookmarks.changed;
}

// ---- text positions ------------------------------------------------------------------------------

void recordTextPosition(View& view, ViewState& position) {
  position.blockIndex = 0;
  position.lineInBlock = 0;
  position.cachedBlock = nullptr;
  position.spotLine = view.clampLine(position.topLine + view.getFocusOffset());
  int notFound = 0;
  int32_t index = view.load.store->getBlockIndexForLine(position.spotLine, &notFound);
  if (notFound || index < 0) return;
  TextBlock* block = view.load.store->getBlock(index);
  int32_t lineInBlock = position.spotLine - block->firstLine;
  int32_t limit = (int32_t)block->lineCount - 3;
  if (lineInBlock > limit) lineInBlock = limit;
  if (lineInBlock < 0) lineInBlock = 0;
  position.blockIndex = index;
  position.lineInBlock = lineInBlock;
}

void restoreTextPosition(View& view, ViewState& position) {
  position.cachedBlock = nullptr;
  if (position.blockIndex >= 0 && position.blockIndex < (int32_t)view.load.store->getTextCount()) {
    TextBlock* block = view.load.store->getBlock(position.blockIndex);
    position.spotLine = block ? view.clampLine(block->firstLine + position.lineInBlock) : 0;
    position.topLine = view.clampLine(position.spotLine - view.getFocusOffset());
    position.spotLine = 0;   // the view derives it again
    return;
  }
  position.blockIndex = 0;
  position.spotLine = 0;
  position.topLine = 0;
  position.valid = 0;
}

// ---- jumping ------------------------------------------------------------------------------------

// The path mask becomes the name of the text that holds the spot line.
static void focusFileOfSpotLine(View* view) {
  if (!view->hasSubfiles()) return;
  int32_t index = -1;
  TextBlock* block = view->load.store->getBlockForLine(view->search.state.spotLine, nullptr, &index, 7101001);
  if (index < 0 || !block || !block->getFileName()) return;
  copyString(view->search.state.pathMask, block->getFileName(), PATH_MASK_CHARS + 1);
  view->search.state.pathCursor = (int32_t)strlen(view->search.state.pathMask);
  view->search.state.selectedFiles = 1;
  view->search.state.firstSelectedLine = block->getPrefixLineNumber(nullptr);
  view->search.state.pathFieldActive = 0;
  (void)view->updateMaskScroll();   // no font yet or too narrow a window: nothing to fit
}

// What every jump ends with, to a bookmark or through the history.
static int finishJump(View* view, int32_t previousTabSize, const char* source) {
  port.killTimer(view->load.window, VIEW_TIMER_SEARCH);
  view->search.searchTimerArmed = 0;
  if (vlConfig.getFlag(OPT_BOOKMARK_TAB_SIZE)) {
    if (view->search.state.tabSize != previousTabSize)
      view->showStatusf("Tab size %ld set by %s.", (long)view->search.state.tabSize, source);
  } else {
    view->search.state.tabSize = previousTabSize;
  }
  view->setLastMoveKind(2);
  view->composeAndRedraw();
  return RESULT_DONE;
}

// A second click on the selected remark: its text in the remark dialog, and
// OK replaces it. The view's own state stays as it was.
static void editSelectedRemark(View* view, const Bookmark& remark) {
  port.killTimer(view->load.window, VIEW_TIMER_SEARCH);
  view->search.searchTimerArmed = 0;
  view->filter.scratchState = view->search.state;
  copyString(view->search.state.findExpr.maskText, remark.remarkText, SEARCH_MASK_SIZE);
  if (view->openRemarkDialog(true) == 0)
    (void)addBookmark(*view, 0, 2);   // refused only while the pane is hidden, which the click rules out
  view->search.state = view->filter.scratchState;
  view->composeMaskRows();
  View::redrawAllViews(false);
}

int gotoBookmark(View& view, int32_t slot, bool focusFile, bool recordHistory) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  int32_t previousTabSize = view.search.state.tabSize;
  if (slot == -1) {
    HistoryRing& history = bookmarkPaneState(view).history;
    ViewState& position = history.slots[wrapHistoryIndex(history.nextSlot)];
    if (!position.valid) {
      view.setStatus("no undo position set", true, false);
      return RESULT_NOTHING_DONE;
    }
    if (view.filter.filterMode != FILTER_MODE_NONE) view.leaveFilterMode(false);
    restoreTextPosition(view, position);
    if (!position.valid) {
      view.setStatus("no undo position", true, false);
      return RESULT_NOTHING_DONE;
    }
    view.search.state = position;
    return finishJump(&view, previousTabSize, "undo");
  }

  view.stopFileMonitor(false);
  view.surroundings->commitEditor(&view);
  if (!isValidListIndex(slot) || !bookmarks.slots[slot].valid) return RESULT_NOTHING_DONE;
  Bookmark& bookmark = bookmarks.slots[slot];
  if (!bookmark.isRemark) {
    if (recordHistory) setUndo(view, "before BM select");
    if (view.filter.filterMode != FILTER_MODE_NONE) view.leaveFilterMode(false);
    if (bookmark.usesSearchContext()) {
      view.search.state = bookmark;
      view.search.state.lost = 0;
    } else {
      view.search.state.copyPosition(bookmark);
    }
    view.search.state.cachedBlock = nullptr;
    if (viewsStacked && !view.hasFullHeight()) view.search.state.topLine = view.clampLine(view.search.state.spotLine - view.getFocusOffset());
  }
  view.search.state.isRemark = 0;
  if (bookmark.isRemark) {
    int64_t sinceRelease = (int64_t)port.getTicks() - view.mouse.lastLeftUpTick;
    if (slot == bookmarks.selected && view.mouse.lastLeftUpTick >= 0 && sinceRelease < REMARK_EDIT_CLICK_MS) {
      editSelectedRemark(&view, bookmark);
    } else {
      const char* text = bookmark.remarkText;
      while (*text == ' ') text++;
      view.showStatusf("%s%.*s", "", REMARK_STATUS_CHARS, text);
    }
  }
  if (focusFile && !bookmark.isRemark) focusFileOfSpotLine(&view);
  if (bookmarks.hintPending) {
    bookmarks.hintPending = false;
    if (!bookmark.isRemark) view.setStatus("bookmark. ctrl+q to hide list.", false, false);
  }
  bookmarks.selected = slot;
  return finishJump(&view, previousTabSize, "bookmark");
}
