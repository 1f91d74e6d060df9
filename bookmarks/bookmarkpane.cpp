// The bookmark pane: what the mouse does in the column of bookmarks at the
// right edge of a view. The painter draws the pane and leaves its geometry
// in the view (paneLeft, paneTop, paneRight: the left edge of the row icons,
// paneLineHeight, paneBottom, firstPaneEntry, setRowLeft, setRowTop,
// setIconMask); the functions here hit-test that geometry: rows jump, the
// icon zones of the wide layout toggle the search context or delete, rows
// are dragged to reorder and indent, sideways into another view, the set
// tabs switch sets, and the pane's left edge is a splitter. The links of
// the layers below to the sets and the pane are installed here too.
#include <cstdlib>
#include <cstring>

#include "bookmarks/bookmarkfiles.h"
#include "bookmarks/bookmarkstore.h"
#include "lib/basic.h"
#include "lib/port.h"
#include "settings/bookmarklinks.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "view/inputstate.h"
#include "view/masterframe.h"
#include "view/paintlayers.h"
#include "view/typing.h"
#include "view/view.h"
#include "view/viewset.h"

int32_t dragTargetView = -1;
void (*bookmarkPaneCursorHook)(View* view, int32_t cursor) = nullptr;

namespace {
const int32_t VIEW_TIMER_BOOKMARK_DRAG = 6;
const int32_t DRAG_TIMER_MS = 100;
const int32_t KEY_LEFT_BUTTON = 0x01;
const int32_t KEY_CONTROL = 0x11;
const int32_t ZONE_END = 50;            // the icon zones reach this far right of the icon-zone x
const int32_t DELETE_ZONE_FROM = 22;    // right of this: the delete zone
const int32_t CONTEXT_ZONE_FROM = 4;    // right of this up to DELETE_ZONE_FROM: the search-context zone
const int32_t TAB_BAR_HEIGHT = 12;
const int32_t SPLITTER_LEFT = 10, SPLITTER_RIGHT = 5;
const int32_t SPLITTER_DEAD = 5;        // moves this small do not change the width
const int32_t PANE_MIN_WIDTH = 66;
const int32_t DRAG_STEPS_TO_INDENT = 5;
const int32_t SIDEWAYS_NEAR = 10;       // a sideways drag this near its start goes to the right neighbour
const int32_t SIDEWAYS_PER_VIEW = 25;   // pixels per view of a sideways drag

// The pane width of the view's layout.
int32_t& paneWidthOf(const View* view) {
  return view->isTwoThirdsWide() ? bookmarkPane.paneWidthWide : bookmarkPane.paneWidthNarrow;
}

void setPaneCursor(View* view, int32_t cursor) {
  if (cursor == BOOKMARK_CURSOR_NORMAL) view->setNormalCursor();
  else if (bookmarkPaneCursorHook) bookmarkPaneCursorHook(view, cursor);
}

// The pane in the view: a set is open, the pane is not hidden, and the view
// carries it (every view in the stacked layout, else the maximized one or the last).
bool carriesPane(const View* view) {
  if (::openBookmarkSet == -1 || bookmarksHidden) return false;
  return viewsStacked || view->maximized || view->index == viewCount - 1;
}

// The painter's copy of the store and the sets, refreshed at every paint.
void syncBookmarkPane() {
  bookmarkPane.basePath = vlConfig.getBookmarkPath();
  bookmarkPane.slots = bookmarkSlots;
  bookmarkPane.openSet = ::openBookmarkSet;
  bookmarkPane.setMask = bookmarkSetMask;
  bookmarkPane.selected = selectedBookmark;
  bookmarkPane.loading = bookmarkLoading > 0;
}
}  // namespace

void installBookmarkFiles() {
  bookmarkLinks.openBookmarkSet = []() -> int32_t { return ::openBookmarkSet; };
  showsBookmarkListHook = carriesPane;
  bookmarkPane.carriesList = [](const View* view) {
    syncBookmarkPane();
    return carriesPane(view);
  };
  syncBookmarkPane();
  typingCalls.getMouseBookDelay = [](View* view) -> int32_t {
    return view->hoveredBookmarkRow >= 0 && view->showsBookmarkList() ? getMouseBookDelay() : 0;
  };
}

// ---- rows -----------------------------------------------------------------------------------

bool View::clickBookmarkList(int32_t x, int32_t y, bool deleteClick, int32_t mode, int32_t* outRow, int32_t* outX) {
  if (outX) *outX = -1;
  if (!showsBookmarkList() || paneLeft <= 0 || x < paneLeft || x > paneRight + ZONE_END) return false;
  bool contextZone = false;
  if (isTwoThirdsWide()) {
    if (x > paneRight + DELETE_ZONE_FROM) deleteClick = true;
    else if (x > paneRight + CONTEXT_ZONE_FROM) contextZone = true;
  }
  int32_t lh = paneLineHeight;
  if (y < paneTop || lh <= 0) return false;
  int32_t row = -1;
  for (int32_t r = firstPaneEntry < 0 ? 0 : firstPaneEntry; r < BOOKMARK_LIST_SLOTS && bookmarkSlots[r].valid; r++) {
    int64_t top = paneTop + (int64_t)(r - firstPaneEntry) * lh;
    if (paneBottom > 0 && top + lh > paneBottom) break;
    if (y >= top && y < top + lh) {
      row = r;
      break;
    }
  }
  if (row < 0) return false;
  if (outRow) {
    if (contextZone || deleteClick) return false;
    *outRow = row;
    return true;
  }
  if (deleteClick) {
    deleteBookmark(row, false);
    lastLeftReleaseTick = 0;   // the next click is no double click
    return true;
  }
  Bookmark& bookmark = bookmarkSlots[row];
  if (contextZone) {
    if (bookmark.usesSearchContext()) {
      bookmark.ignoreSearchContext = 1;
      logMessage("[note] ignoring search context.");
    } else if (!bookmark.hasSearchContext()) {
      logMessage("[note] this bookmark has no search context.");
    } else {
      bookmark.ignoreSearchContext = 0;
      logMessage("[note] using search context.");
    }
    bookmarksChanged = true;
    redraw();
    return true;
  }
  bool shift = port.isShiftDown();
  bool sidewaysStarted = false;
  if (mode != 0) {
    View* target = nullptr;
    if (mode == 2) target = lviewOrLast();
    else if (maximized) target = rviewOrFirst();
    if (mode == 2 || maximized) {
      if (!target || target == this) return false;
      resetViews(false);
      target->activate(true);
      (void)target->gotoBookmark(row, shift, true);   // a remark or a missing slot does not move it
      paneDrag.sideways = 0;
      return true;
    }
    paneDrag.sideways = 1;
    paneDrag.sidewaysRow = row;
    paneDrag.sidewaysStartX = x;
    (void)pickDragTargetView(x, x);   // the first target; the painter shows it
    resetViews(false);
    sidewaysStarted = true;
  }
  if (port.isKeyHeld(KEY_CONTROL)) {
    (void)selectBookmark(row);   // a row is a valid slot
    port.setTimer(window, VIEW_TIMER_BOOKMARK_DRAG, DRAG_TIMER_MS);
    return true;
  }
  if (sidewaysStarted) return true;
  if (gotoBookmark(row, shift, true) != 0) return true;
  port.setTimer(window, VIEW_TIMER_BOOKMARK_DRAG, DRAG_TIMER_MS);
  return true;
}

void View::onBookmarkDragTimer() {
  port.killTimer(window, VIEW_TIMER_BOOKMARK_DRAG);
  if (!port.isKeyHeld(KEY_LEFT_BUTTON) || selectedBookmark < 0) return;
  int32_t x = lastMouseX, y = lastMouseY;
  if (x <= 0 || y < 1) return;
  int32_t row = -1;
  if (clickBookmarkList(x, y, false, 0, &row, nullptr) && row == selectedBookmark) startBookmarkDrag(x, y);
}

// ---- reordering by dragging -----------------------------------------------------------------

void View::startBookmarkDrag(int32_t x, int32_t y) {
  paneDrag.bookmark = 1;
  setPaneCursor(this, BOOKMARK_CURSOR_HAND);
  paneDrag.lastX = x;
  paneDrag.lastY = y;
  paneDrag.steps = 0;
}

void View::dragBookmark(int32_t x, int32_t y) {
  if (!paneDrag.bookmark) return;
  int32_t row = -1;
  if (!clickBookmarkList(x, y, false, 0, &row, nullptr)) {
    setPaneCursor(this, BOOKMARK_CURSOR_NORMAL);
    return;
  }
  setPaneCursor(this, BOOKMARK_CURSOR_HAND);
  int32_t previousX = paneDrag.lastX;
  paneDrag.lastX = x;
  paneDrag.lastY = y;
  if (row != selectedBookmark) {
    paneDrag.steps = 0;
    moveBookmark(row < selectedBookmark ? 'u' : 'd', false, false);
    return;
  }
  if (x > previousX) paneDrag.steps++;
  else if (x < previousX) paneDrag.steps--;
  if (paneDrag.steps > DRAG_STEPS_TO_INDENT) {
    moveBookmark('r', false, false);
    paneDrag.steps = 0;
  } else if (paneDrag.steps < -DRAG_STEPS_TO_INDENT) {
    moveBookmark('l', false, false);
    paneDrag.steps = 0;
  }
}

void View::endBookmarkDrag() {
  paneDrag.bookmark = 0;
  paneDrag.lastX = paneDrag.lastY = 0;
  paneDrag.steps = 0;
  setPaneCursor(this, BOOKMARK_CURSOR_NORMAL);
}

// ---- set tabs ---------------------------------------------------------------------------------

bool View::clickBookmarkSetTab(int32_t x, int32_t y, int32_t* outSet) {
  if (setRowLeft <= 0) return false;
  if (x < setRowLeft || y < setRowTop || y > setRowTop + TAB_BAR_HEIGHT) return false;
  // Tabs are 21.3 pixels wide, packed from the left over the sets shown.
  int32_t position = (x - setRowLeft) * 10 / 213;
  if (position > BOOKMARK_SETS_COUNT - 1) return false;
  int32_t shown = -1, set = 0;
  for (; set < BOOKMARK_SETS_COUNT; set++)
    if ((setIconMask & (1 << set)) && ++shown == position) break;
  if (set >= BOOKMARK_SETS_COUNT) {
    if (traceMode) logMessage("beyond rightmost, %ld", (long)position);
    return false;
  }
  if (outSet) {
    *outSet = set + 1;
    return true;
  }
  hoveredBookmarkRow = -1;
  (void)openBookmarkSet(set + 1);   // said in the status line
  return true;
}

// ---- the splitter ---------------------------------------------------------------------------------

// The point lies beside the pane's left edge, between its top and bottom.
static bool onSplitter(const View* view, int32_t x, int32_t y, bool testX) {
  if (!view->showsBookmarkList() || view->paneBottom <= 0) return false;
  if (y < view->paneTop || y > view->paneBottom) return false;
  return !testX || (x >= view->paneLeft - SPLITTER_LEFT && x <= view->paneLeft + SPLITTER_RIGHT);
}

bool View::startBookmarkSplitterDrag(int32_t x, int32_t y) {
  if (!onSplitter(this, x, y, true)) return false;
  setPaneCursor(this, BOOKMARK_CURSOR_SIZE_WE);
  paneDrag.splitter = 1;
  return true;
}

bool View::dragBookmarkSplitter(int32_t x, int32_t y) {
  if (!onSplitter(this, x, y, false)) return false;
  setPaneCursor(this, BOOKMARK_CURSOR_SIZE_WE);
  int32_t& width = paneWidthOf(this);
  int32_t third = masterFrame.width / 3;
  int32_t before = width;
  int32_t d = paneLeft - x;
  if (d > SPLITTER_DEAD && width < third) {
    width += d;
    if (width > third) width = third;
  } else if (d < -SPLITTER_DEAD && width > PANE_MIN_WIDTH) {
    width += d;
    if (width < PANE_MIN_WIDTH) width = PANE_MIN_WIDTH;
  }
  if (width != before) {
    if (viewsStacked) View::redrawAllViews(false);
    else redraw();
  }
  return true;
}

void View::endBookmarkSplitterDrag() {
  setPaneCursor(this, BOOKMARK_CURSOR_NORMAL);
  paneDrag.splitter = 0;
}

// ---- sideways drags ---------------------------------------------------------------------------------

bool View::pickDragTargetView(int32_t startX, int32_t x) {
  int32_t before = dragTargetView;
  dragTargetView = -1;
  if (viewCount <= 0) return false;
  View* target = nullptr;
  int32_t distance = x - startX;
  if (viewCount < 3 || abs(distance) < SIDEWAYS_NEAR) {
    target = rviewOrFirst();
  } else {
    int32_t n = distance / SIDEWAYS_PER_VIEW;
    int32_t at = index;
    int32_t step = n > 0 ? 1 : -1;
    for (int32_t moved = 0; moved < abs(n); moved++) {
      do at = (at + step + viewCount) % viewCount;
      while (at == index);
    }
    target = views[at];
  }
  if (target) dragTargetView = target->index;
  return dragTargetView != before;
}
