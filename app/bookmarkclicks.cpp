// The mouse buttons on the bookmark pane (see bookmarkclicks.h).
#include "app/bookmarkclicks.h"

#include "app/mouse.h"
#include "view/inputstate.h"
#include "view/view.h"

bool routeBookmarkPaneClick(View* view, uint32_t message, int32_t x, int32_t y) {
  bool pressed = message == MOUSE_LEFT_DOWN || message == MOUSE_RIGHT_DOWN;
  if (pressed && view->startBookmarkSplitterDrag(x, y)) return true;
  if (!view->showsBookmarkList()) return false;
  if (pressed && view->isHalfWidth(false) && view->clickBookmarkSetTab(x, y, nullptr)) return true;
  if (message == MOUSE_RIGHT_UP) {
    // The press acted already; the release on a row is only taken.
    int32_t row = -1;
    return view->isHalfWidth(false) && view->clickBookmarkList(x, y, false, 0, &row, nullptr);
  }
  int32_t mode = message == MOUSE_MIDDLE_DOWN ? 2 : message == MOUSE_RIGHT_DOWN ? 1 : -1;
  if (message == MOUSE_LEFT_DOWN) mode = 0;
  if (mode < 0) return false;
  bool wasMaximized = view->maximized != 0;
  view->lastLeftReleaseTick = view->mouse.lastLeftUpTick;
  bool taken = view->clickBookmarkList(x, y, false, mode, nullptr, nullptr);
  if (!taken) return false;
  // A delete click forgets the last release: the next click is no double click.
  if (view->lastLeftReleaseTick == 0) view->mouse.lastLeftUpTick = -1;
  // A bookmark opened in a neighbour ends the press that opened it.
  if (mode == 2) middleButtonDown = 0;
  if (mode == 1 && wasMaximized) rightButtonDown = 0;
  return true;
}

void endBookmarkDrags(View* view) {
  if (view->paneDrag.bookmark) view->endBookmarkDrag();
  if (view->paneDrag.splitter) view->endBookmarkSplitterDrag();
}
