// The mouse buttons on the bookmark pane (see bookmarkclicks.h).
#include "app/bookmarkclicks.h"

#include "app/mouse.h"
#include "bookmarks/viewbookmarks.h"
#include "view/inputstate.h"
#include "view/view.h"

bool routeBookmarkPaneClick(View* view, uint32_t message, int32_t x, int32_t y) {
  bool pressed = message == MOUSE_LEFT_DOWN || message == MOUSE_RIGHT_DOWN;
  if (pressed && startBookmarkSplitterDrag(*view, x, y)) return true;
  if (!view->showsBookmarkList()) return false;
  if (pressed && view->isHalfWidth(false) && clickBookmarkSetTab(*view, x, y, nullptr)) return true;
  if (message == MOUSE_RIGHT_UP) {
    // The press acted already; the release on a row is only taken.
    int32_t row = -1;
    return view->isHalfWidth(false) && clickBookmarkList(*view, x, y, false, 0, &row, nullptr);
  }
  int32_t mode = message == MOUSE_MIDDLE_DOWN ? 2 : message == MOUSE_RIGHT_DOWN ? 1 : -1;
  if (message == MOUSE_LEFT_DOWN) mode = 0;
  if (mode < 0) return false;
  bool wasMaximized = view->place.maximized != 0;
  view->hover.lastLeftReleaseTick = view->mouse.lastLeftUpTick;
  bool taken = clickBookmarkList(*view, x, y, false, mode, nullptr, nullptr);
  if (!taken) return false;
  // A delete click forgets the last release: the next click is no double click.
  if (view->hover.lastLeftReleaseTick == 0) view->mouse.lastLeftUpTick = -1;
  // A bookmark opened in a neighbour ends the press that opened it.
  if (mode == 2) middleButtonDown = 0;
  if (mode == 1 && wasMaximized) rightButtonDown = 0;
  return true;
}

void endBookmarkDrags(View* view) {
  const BookmarkPaneDrag& paneDrag = bookmarkPaneState(*view).paneDrag;
  if (paneDrag.bookmark) endBookmarkDrag(*view);
  if (paneDrag.splitter) endBookmarkSplitterDrag(*view);
}
