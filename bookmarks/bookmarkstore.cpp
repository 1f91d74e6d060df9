// The bookmark store (see bookmarkstore.h): adding, filling, deleting,
// moving, selecting and jumping, and the conversion of a position between
// global line numbers and text index plus line in text.
#include "bookmarks/bookmarkstore.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "bookmarks/bookmarkfiles.h"
#include "bookmarks/recenterrors.h"
#include "bookmarks/textrebuilds.h"
#include "lib/basic.h"
#include "lib/port.h"
#include "lib/result.h"
#include "settings/bookmarklinks.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/textblock.h"
#include "text/textstore.h"
#include "view/masterframe.h"
#include "view/typing.h"
#include "view/view.h"
#include "view/viewset.h"

// ---- the store ------------------------------------------------------------------------

Bookmark bookmarkSlots[BOOKMARK_SLOT_COUNT];
int32_t selectedBookmark = -1;
bool bookmarksChanged = false;
bool bookmarkHintPending = true;
int32_t bookmarkLoading = 0;
char bookmarkSubfileName[BOOKMARK_SUBFILE_NAME_SIZE];

int32_t countBookmarks() {
  int32_t count = 0;
  while (count < BOOKMARK_LIST_SLOTS && bookmarkSlots[count].valid) count++;
  return count;
}

void clearBookmarkSlots() {
  memset(static_cast<void*>(bookmarkSlots), 0, sizeof(bookmarkSlots));
  selectedBookmark = -1;
}

void installBookmarkStore() {
  // Every view, those in the table now and those made later, keeps its
  // bookmarks across rebuilds of the texts.
  bookmarksForViews = &bookmarksAroundRebuilds();
  for (int32_t i = 0; i < viewCount; i++)
    if (views[i]) views[i]->bookmarks = bookmarksForViews;
  typingCalls.setUndo = [](View* view, const char* reason) { view->setUndo(reason); };
  bookmarkLinks.clearBookmarkSlots = clearBookmarkSlots;
  bookmarkLinks.addRecentError = [](const char* text) { (void)addRecentErrorSilently("%s", text); };   // reported there
  installBookmarkFiles();
}

// ---- helpers ---------------------------------------------------------------------------

static bool isValidListIndex(int32_t index) { return index >= 0 && index < BOOKMARK_LIST_SLOTS; }

static bool isSelectionValid() { return isValidListIndex(selectedBookmark) && bookmarkSlots[selectedBookmark].valid; }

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

int View::addBookmark(int32_t line, int32_t mode) {
  if (bookmarksHidden) {
    setStatus("Press CTRL+Q first to unhide bookmarks.", true, false);
    return RESULT_NOTHING_DONE;
  }
  if (!isBookmarkListShown()) return RESULT_NOTHING_DONE;

  if ((mode == 2 || !vlConfig.getFlag(OPT_ADD_BM_BOTTOM)) && isSelectionValid()) {
    int32_t selected = selectedBookmark;
    if (mode == 2 && bookmarkSlots[selected].isRemark) {
      fillBookmarkSlot(selected, line, mode);
      return RESULT_DONE;
    }
    // The slots behind the selection move one down; a full list has no
    // room for that and would lose its last bookmark.
    int32_t count = countBookmarks();
    if (count >= BOOKMARK_LIST_SLOTS) {
      showStatusf("the bookmark list is full (%ld bookmarks).", (long)BOOKMARK_LIST_SLOTS);
      return RESULT_NOTHING_DONE;
    }
    for (int32_t i = count; i > selected + 1; i--) bookmarkSlots[i] = bookmarkSlots[i - 1];
    memset(static_cast<void*>(&bookmarkSlots[selected + 1]), 0, sizeof(Bookmark));
    selectedBookmark = selected + 1;
    fillBookmarkSlot(selected + 1, line, mode);
    return RESULT_DONE;
  }

  for (int32_t slot = 0; slot < BOOKMARK_FREE_SLOTS; slot++) {
    if (bookmarkSlots[slot].valid) continue;
    selectedBookmark = slot;
    fillBookmarkSlot(slot, line, mode);
    return RESULT_DONE;
  }
  return RESULT_NOTHING_DONE;
}

void View::fillBookmarkSlot(int32_t slot, int32_t line, int32_t mode) {
  if (!isBookmarkListShown()) return;
  if (!isValidListIndex(slot) || line == -1) {
    setStatus("int. error #1", true, false);
    return;
  }
  state.ignoreSearchContext = 1;
  Bookmark& bookmark = bookmarkSlots[slot];
  bookmark = state;
  bookmark.valid = 1;
  bookmark.lost = 0;
  bookmark.spotLine = line;
  bookmark.cachedBlock = nullptr;
  if (mode == 1 || mode == 2) {
    copyString(bookmark.remarkText, state.findExpr.maskText, STATE_TEXT_CHARS + 1);
    bookmark.isRemark = 1;
    (void)setFindMask("", false);   // refused only over the intro text, where no remark is made from
    if (mode == 1) setStatus("bookmark remark created.", false, false);
  }
  copyString(bookmark.lineText, getLineText(line, 1), STATE_TEXT_CHARS + 1);
  composeAndRedraw();
  bookmarksChanged = true;
}

// ---- deleting, moving, selecting --------------------------------------------------------------

void View::deleteBookmark(int32_t index, bool noRedraw) {
  if (!isBookmarkListShown() || !isValidListIndex(index)) return;
  if (bookmarkSlots[index].spotLine == state.spotLine) {
    state.valid = 0;
    state.lost = 0;
  }
  for (int32_t i = index; i < BOOKMARK_LIST_SLOTS - 1; i++) bookmarkSlots[i] = bookmarkSlots[i + 1];
  memset(static_cast<void*>(&bookmarkSlots[BOOKMARK_LIST_SLOTS - 1]), 0, sizeof(Bookmark));
  selectedBookmark = index;
  while (selectedBookmark >= 0 && !bookmarkSlots[selectedBookmark].valid) selectedBookmark--;
  if (!noRedraw) redrawAfterListChange(this);
  bookmarksChanged = true;
}

void View::swapBookmarks(int32_t a, int32_t b) {
  if (!isValidListIndex(a) || !isValidListIndex(b)) return;
  swapSlot = bookmarkSlots[a];
  bookmarkSlots[a] = bookmarkSlots[b];
  bookmarkSlots[b] = swapSlot;
}

void View::moveBookmark(int32_t code, bool selectOnly, bool withControl) {
  // A hidden list is not changed: the user could not see what moved.
  if (bookmarksHidden) {
    setStatus("Press CTRL+Q first to unhide bookmarks.", true, false);
    return;
  }
  if (!isSelectionValid()) return;
  int32_t selected = selectedBookmark;
  if (selectOnly && (code == 'u' || code == 'd')) {
    if (code == 'u' && selected > 0) selectedBookmark = selected - 1;
    if (code == 'd' && selected + 1 < BOOKMARK_LIST_SLOTS && bookmarkSlots[selected + 1].valid)
      selectedBookmark = selected + 1;
    redrawAfterListChange(this);
    return;
  }
  if (code == 'u') {
    if (selected == 0) return;
    swapBookmarks(selected, selected - 1);
    selectedBookmark = selected - 1;
  } else if (code == 'd') {
    if (selected + 1 >= BOOKMARK_LIST_SLOTS || !bookmarkSlots[selected + 1].valid) return;
    swapBookmarks(selected, selected + 1);
    selectedBookmark = selected + 1;
  } else if (code == 'l' || code == 'r') {
    int32_t previousBlanks = -1;
    for (int32_t i = selected; i < BOOKMARK_LIST_SLOTS && bookmarkSlots[i].valid; i++) {
      char* title = bookmarkSlots[i].remarkText;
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
  bookmarksChanged = true;
  redrawAfterListChange(this);
}

int View::selectBookmark(int32_t index) {
  if (!isValidListIndex(index) || !bookmarkSlots[index].valid) return RESULT_NOTHING_DONE;
  selectedBookmark = index;
  return RESULT_DONE;
}

bool View::hasBookmarksToSave(bool changedOnly) {
  if (bookmarkLinks.openBookmarkSet() == -1) return false;
  // A list emptied by clearing or deleting is a change to save like any other.
  if (changedOnly) return bookmarksChanged;
  return bookmarkSlots[0].valid || bookmarksChanged;
}

// ---- text positions ------------------------------------------------------------------------------

void View::recordTextPosition(ViewState& position) {
  position.blockIndex = 0;
  position.lineInBlock = 0;
  position.cachedBlock = nullptr;
  position.spotLine = clampLine(position.topLine + getFocusOffset());
  int notFound = 0;
  int32_t index = store->getBlockIndexForLine(position.spotLine, &notFound);
  if (notFound || index < 0) return;
  TextBlock* block = store->getBlock(index);
  int32_t lineInBlock = position.spotLine - block->firstLine;
  int32_t limit = (int32_t)block->lineCount - 3;
  if (lineInBlock > limit) lineInBlock = limit;
  if (lineInBlock < 0) lineInBlock = 0;
  position.blockIndex = index;
  position.lineInBlock = lineInBlock;
}

void View::restoreTextPosition(ViewState& position) {
  position.cachedBlock = nullptr;
  if (position.blockIndex >= 0 && position.blockIndex < (int32_t)store->getTextCount()) {
    TextBlock* block = store->getBlock(position.blockIndex);
    position.spotLine = block ? clampLine(block->firstLine + position.lineInBlock) : 0;
    position.topLine = clampLine(position.spotLine - getFocusOffset());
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
  TextBlock* block = view->store->getBlockForLine(view->state.spotLine, nullptr, &index, 7101001);
  if (index < 0 || !block || !block->getFileName()) return;
  copyString(view->state.pathMask, block->getFileName(), PATH_MASK_CHARS + 1);
  view->state.pathCursor = (int32_t)strlen(view->state.pathMask);
  view->state.selectedFiles = 1;
  view->state.firstSelectedLine = block->getPrefixLineNumber(nullptr);
  view->state.pathFieldActive = 0;
  (void)view->updateMaskScroll();   // no font yet or too narrow a window: nothing to fit
}

// What every jump ends with, to a bookmark or through the history.
static int finishJump(View* view, int32_t previousTabSize, const char* source) {
  port.killTimer(view->window, TIMER_SEARCH);
  view->searchTimerArmed = 0;
  if (vlConfig.getFlag(OPT_BOOKMARK_TAB_SIZE)) {
    if (view->state.tabSize != previousTabSize)
      view->showStatusf("Tab size %ld set by %s.", (long)view->state.tabSize, source);
  } else {
    view->state.tabSize = previousTabSize;
  }
  view->setLastMoveKind(2);
  view->composeAndRedraw();
  return RESULT_DONE;
}

// A second click on the selected remark: its text in the remark dialog, and
// OK replaces it. The view's own state stays as it was.
static void editSelectedRemark(View* view, const Bookmark& remark) {
  port.killTimer(view->window, TIMER_SEARCH);
  view->searchTimerArmed = 0;
  view->scratchState = view->state;
  copyString(view->state.findExpr.maskText, remark.remarkText, SEARCH_MASK_SIZE);
  if (view->openRemarkDialog(true) == 0)
    (void)view->addBookmark(0, 2);   // refused only while the pane is hidden, which the click rules out
  view->state = view->scratchState;
  view->composeMaskRows();
  View::redrawAllViews(false);
}

int View::gotoBookmark(int32_t slot, bool focusFile, bool recordHistory) {
  int32_t previousTabSize = state.tabSize;
  if (slot == -1) {
    int32_t i = wrapHistoryIndex(history.nextSlot);
    ViewState& position = history.slots[i];
    if (!position.valid) {
      setStatus("no undo position set", true, false);
      return RESULT_NOTHING_DONE;
    }
    if (filterMode != 0) leaveFilterMode(false);
    restoreTextPosition(position);
    if (!position.valid) {
      setStatus("no undo position", true, false);
      return RESULT_NOTHING_DONE;
    }
    state = position;
    return finishJump(this, previousTabSize, "undo");
  }

  stopFileMonitor(false);
  typingCalls.commitEditor(this);
  if (!isValidListIndex(slot) || !bookmarkSlots[slot].valid) return RESULT_NOTHING_DONE;
  Bookmark& bookmark = bookmarkSlots[slot];
  if (!bookmark.isRemark) {
    if (recordHistory) setUndo("before BM select");
    if (filterMode != 0) leaveFilterMode(false);
    if (bookmark.usesSearchContext()) {
      state = bookmark;
      state.lost = 0;
    } else {
      state.copyPosition(bookmark);
    }
    state.cachedBlock = nullptr;
    if (viewsStacked && !hasFullHeight()) state.topLine = clampLine(state.spotLine - getFocusOffset());
  }
  state.isRemark = 0;
  if (bookmark.isRemark) {
    int64_t sinceRelease = (int64_t)port.getTicks() - mouse.lastLeftUpTick;
    if (slot == selectedBookmark && mouse.lastLeftUpTick >= 0 && sinceRelease < REMARK_EDIT_CLICK_MS) {
      editSelectedRemark(this, bookmark);
    } else {
      const char* text = bookmark.remarkText;
      while (*text == ' ') text++;
      showStatusf("%s%.*s", "", REMARK_STATUS_CHARS, text);
    }
  }
  if (focusFile && !bookmark.isRemark) focusFileOfSpotLine(this);
  if (bookmarkHintPending) {
    bookmarkHintPending = false;
    if (!bookmark.isRemark) setStatus("bookmark. ctrl+q to hide list.", false, false);
  }
  selectedBookmark = slot;
  return finishJump(this, previousTabSize, "bookmark");
}
