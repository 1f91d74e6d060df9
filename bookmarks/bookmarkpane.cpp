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
#include "bookmarks/bookmarkhover.h"
#include "bookmarks/bookmarkstore.h"
#include "bookmarks/viewbookmarks.h"
#include "lib/basic.h"
#include "lib/port.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/viewtimers.h"
#include "view/inputstate.h"
#include "view/masterframe.h"
#include "view/paintlayers.h"
#include "view/view.h"
#include "view/viewset.h"


namespace {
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

void setPaneCursor(View* view, int32_t cursor) { view->surroundings->setPaneCursor(view, cursor); }

// The painter's copy of the store and the sets, refreshed at every paint.
void syncBookmarkPane(BookmarkStore& bookmarks) {
  bookmarkPane.basePath = vlConfig.getBookmarkPath();
  bookmarkPane.slots = bookmarks.slots;
  bookmarkPane.openSet = bookmarks.openSet;
  bookmarkPane.setMask = bookmarks.setMask;
  bookmarkPane.selected = bookmarks.selected;
  bookmarkPane.loading = bookmarks.loading > 0;
}
}  // namespace

bool carriesBookmarkPane(const View* view) {
  if (!view->bookmarkStore || view->bookmarkStore->openSet == -1 || bookmarksHidden) return false;
  return viewsStacked || view->place.maximized || view->place.index == viewCount - 1;
}

int32_t bookmarkHoverDelay(View* view) {
  return view->hover.hoveredBookmarkRow >= 0 && view->showsBookmarkList() ? getMouseBookDelay() : 0;
}

void installBookmarkFiles(BookmarkStore& store) {
  syncBookmarkPane(store);
  bookmarkPane.carriesList = [](const View* view) {
    if (view->bookmarkStore) syncBookmarkPane(*view->bookmarkStore);
    return carriesBookmarkPane(view);
  };
}

// ---- rows -----------------------------------------------------------------------------------

bool clickBookmarkList(View& view, int32_t x, int32_t y, bool deleteClick, int32_t mode, int32_t* outRow, int32_t* outX) {
  BookmarkPaneDrag& drag = bookmarkPaneState(view).paneDrag;
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  if (outX) *outX = -1;
  if (!view.showsBookmarkList() || view.painter.paneLeft <= 0 || x < view.painter.paneLeft || x > view.painter.paneRight + ZONE_END) return false;
  bool contextZone = false;
  if (view.isTwoThirdsWide()) {
    if (x > view.painter.paneRight + DELETE_ZONE_FROM) deleteClick = true;
    else if (x > view.painter.paneRight + CONTEXT_ZONE_FROM) contextZone = true;
  }
  int32_t lh = view.painter.paneLineHeight;
  if (y < view.painter.paneTop || lh <= 0) return false;
  int32_t row = -1;
  for (int32_t r = view.painter.firstPaneEntry < 0 ? 0 : view.painter.firstPaneEntry; r < BOOKMARK_LIST_SLOTS && bookmarks.slots[r].valid; r++) {
    int64_t top = view.painter.paneTop + (int64_t)(r - view.painter.firstPaneEntry) * lh;
    if (view.painter.paneBottom > 0 && top + lh > view.painter.paneBottom) break;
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
    deleteBookmark(view, row, false);
    view.hover.lastLeftReleaseTick = 0;   // the next click is no double click
    return true;
  }
  Bookmark& bookmark = bookmarks.slots[row];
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
    bookmarks.changed = true;
    view.redraw();
    return true;
  }
  bool shift = port.isShiftDown();
  bool sidewaysStarted = false;
  if (mode != 0) {
    View* target = nullptr;
    if (mode == 2) target = view.lviewOrLast();
    else if (view.place.maximized) target = view.rviewOrFirst();
    if (mode == 2 || view.place.maximized) {
      if (!target || target == &view) return false;
      view.resetViews(false);
      target->activate(true);
      (void)gotoBookmark(*target, row, shift, true);   // a remark or a missing slot does not move it
      drag.sideways = 0;
      return true;
    }
    drag.sideways = 1;
    drag.sidewaysRow = row;
    drag.sidewaysStartX = x;
    // The first target; the painter marks it.
    bool targetChanged = pickDragTargetView(view, x, x);
    view.resetViews(false);
    if (targetChanged) (void)View::redrawAllViews(true);   // the count is not needed
    sidewaysStarted = true;
  }
  if (port.isKeyHeld(KEY_CONTROL)) {
    (void)selectBookmark(view, row);   // a row is a valid slot
    port.setTimer(view.load.window, VIEW_TIMER_BOOKMARK_DRAG, DRAG_TIMER_MS);
    return true;
  }
  if (sidewaysStarted) return true;
  if (gotoBookmark(view, row, shift, true) != 0) return true;
  port.setTimer(view.load.window, VIEW_TIMER_BOOKMARK_DRAG, DRAG_TIMER_MS);
  return true;
}

void onBookmarkDragTimer(View& view) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  port.killTimer(view.load.window, VIEW_TIMER_BOOKMARK_DRAG);
  if (!port.isKeyHeld(KEY_LEFT_BUTTON) || bookmarks.selected < 0) return;
  int32_t x = view.hover.lastMouseX, y = view.hover.lastMouseY;
  if (x <= 0 || y < 1) return;
  int32_t row = -1;
  if (clickBookmarkList(view, x, y, false, 0, &row, nullptr) && row == bookmarks.selected) startBookmarkDrag(view, x, y);
}

// ---- reordering by dragging -----------------------------------------------------------------

void startBookmarkDrag(View& view, int32_t x, int32_t y) {
  BookmarkPaneDrag& drag = bookmarkPaneState(view).paneDrag;
  drag.bookmark = 1;
  setPaneCursor(&view, BOOKMARK_CURSOR_HAND);
  drag.lastX = x;
  drag.lastY = y;
  drag.steps = 0;
}

void dragBookmark(View& view, int32_t x, int32_t y) {
  BookmarkPaneDrag& drag = bookmarkPaneState(view).paneDrag;
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  if (!drag.bookmark) return;
  int32_t row = -1;
  if (!clickBookmarkList(view, x, y, false, 0, &row, nullptr)) {
    setPaneCursor(&view, BOOKMARK_CURSOR_NORMAL);
    return;
  }
  setPaneCursor(&view, BOOKMARK_CURSOR_HAND);
  int32_t previousX = drag.lastX;
  drag.lastX = x;
  drag.lastY = y;
  if (row != bookmarks.selected) {
    drag.steps = 0;
    moveBookmark(view, row < bookmarks.selected ? 'u' : 'd', false, false);
    return;
  }
  if (x > previousX) drag.steps++;
  else if (x < previousX) drag.steps--;
  if (drag.steps > DRAG_STEPS_TO_INDENT) {
    moveBookmark(view, 'r', false, false);
    drag.steps = 0;
  } else if (drag.steps < -DRAG_STEPS_TO_INDENT) {
    moveBookmark(view, 'l', false, false);
    drag.steps = 0;
  }
}

void endBookmarkDrag(View& view) {
  BookmarkPaneDrag& drag = bookmarkPaneState(view).paneDrag;
  drag.bookmark = 0;
  drag.lastX = drag.lastY = 0;
  drag.steps = 0;
  setPaneCursor(&view, BOOKMARK_CURSOR_NORMAL);
}

// ---- set tabs ---------------------------------------------------------------------------------

bool clickBookmarkSetTab(View& view, int32_t x, int32_t y, int32_t* outSet) {
  if (view.painter.setRowLeft <= 0) return false;
  if (x < view.painter.setRowLeft || y < view.painter.setRowTop || y > view.painter.setRowTop + TAB_BAR_HEIGHT) return false;
  // Tabs are 21.3 pixels wide, packed from the left over the sets shown.
  int32_t position = (x - view.painter.setRowLeft) * 10 / 213;
  if (position > BOOKMARK_SETS_COUNT - 1) return false;
  int32_t shown = -1, set = 0;
  for (; set < BOOKMARK_SETS_COUNT; set++)
    if ((view.painter.setIconMask & (1 << set)) && ++shown == position) break;
  if (set >= BOOKMARK_SETS_COUNT) {
    if (traceMode) logMessage("beyond rightmost, %ld", (long)position);
    return false;
  }
  if (outSet) {
    *outSet = set + 1;
    return true;
  }
  view.hover.hoveredBookmarkRow = -1;
  bookmarkPaneState(view).hoverState = BOOKMARK_HOVER_NONE;
  (void)openBookmarkSet(view, set + 1);   // said in the status line
  return true;
}

// ---- the splitter ---------------------------------------------------------------------------------

// The point lies beside the pane's left edge, between its top and bottom.
static bool onSplitter(const View* view, int32_t x, int32_t y, bool testX) {
  if (!view->showsBookmarkList() || view->painter.paneBottom <= 0) return false;
  if (y < view->painter.paneTop || y > view->painter.paneBottom) return false;
  return !testX || (x >= view->painter.paneLeft - SPLITTER_LEFT && x <= view->painter.paneLeft + SPLITTER_RIGHT);
}

bool startBookmarkSplitterDrag(View& view, int32_t x, int32_t y) {
  BookmarkPaneDrag& drag = bookmarkPaneState(view).paneDrag;
  if (!onSplitter(&view, x, y, true)) return false;
  setPaneCursor(&view, BOOKMARK_CURSOR_SIZE_WE);
  drag.splitter = 1;
  return true;
}

bool dragBookmarkSplitter(View& view, int32_t x, int32_t y) {
  if (!onSplitter(&view, x, y, false)) return false;
  setPaneCursor(&view, BOOKMARK_CURSOR_SIZE_WE);
  int32_t& width = paneWidthOf(&view);
  int32_t third = masterFrame.width / 3;
  int32_t before = width;
  int32_t d = view.painter.paneLeft - x;
  if (d > SPLITTER_DEAD && width < third) {
    width += d;
    if (width > third) width = third;
  } else if (d < -SPLITTER_DEAD && width > PANE_MIN_WIDTH) {
    width += d;
    if (width < PANE_MIN_WIDTH) width = PANE_MIN_WIDTH;
  }
  if (width != before) {
    if (viewsStacked) View::redrawAllViews(false);
    else view.redraw();
  }
  return true;
}

void endBookmarkSplitterDrag(View& view) {
  BookmarkPaneDrag& drag = bookmarkPaneState(view).paneDrag;
  setPaneCursor(&view, BOOKMARK_CURSOR_NORMAL);
  drag.splitter = 0;
}

// ---- sideways drags ---------------------------------------------------------------------------------

bool pickDragTargetView(View& view, int32_t startX, int32_t x) {
  BookmarkStore& bookmarks = bookmarkStoreOf(view);
  int32_t before = bookmarks.dragTargetView;
  bookmarks.dragTargetView = -1;
  if (viewCount <= 0) return false;
  View* target = nullptr;
  int32_t distance = x - startX;
  if (viewCount < 3 || abs(distance) < SIDEWAYS_NEAR) {
    target = view.rviewOrFirst();
  } else {
    int32_t n = distance / SIDEWAYS_PER_VIEW;
    int32_t at = view.place.index;
    int32_t step = n > 0 ? 1 : -1;
    for (int32_t moved = 0; moved < abs(n); moved++) {
      do at = (at + step + viewCount) % viewCount;
      while (at == view.place.index);
    }
    target = views[at];
  }
  if (target) bookmarks.dragTargetView = target->place.index;
  return bookmarks.dragTargetView != before;
}
