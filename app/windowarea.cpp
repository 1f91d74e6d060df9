// A view follows its window (see windowarea.h). The window rectangle comes
// from the system (windowarea_win.cpp); the rules are here.
#include "app/windowarea.h"

#include "view/masterframe.h"
#include "view/view.h"
#include "view/viewset.h"

int applyWindowRect(View* view, int32_t left, int32_t top, int32_t width, int32_t height, bool mayMoveFrame) {
  bool wasMaximized = view->isMaximized();
  int32_t clientWidth = width - masterFrame.borderAllowanceX;
  int32_t clientHeight = height - masterFrame.borderAllowanceY;
  // A minimized window or one pushed off the screen is no geometry to keep.
  if (left < 0 || top < 0 || width < MIN_STORED_SIDE_PX || height < MIN_STORED_SIDE_PX ||
      clientWidth < MIN_STORED_SIDE_PX || clientHeight < MIN_STORED_SIDE_PX)
    return 0;
  if (clientWidth < MIN_CLIENT_SIDE_PX) clientWidth = MIN_CLIENT_SIDE_PX;
  if (clientHeight < MIN_CLIENT_SIDE_PX) clientHeight = MIN_CLIENT_SIDE_PX;
  view->place.windowX = left;
  view->place.windowY = top;
  view->place.windowW = width;
  view->place.windowH = height;
  view->clientW = clientWidth;
  view->clientH = clientHeight;
  view->recalc();
  if (mayMoveFrame && wasMaximized && viewCount == 1 && width >= MIN_FRAME_AREA_W_PX &&
      height >= MIN_FRAME_AREA_H_PX) {
    masterFrame.setArea(left, top, width, height, masterFrame.areaExtra, true);
    return 1;
  }
  return 0;
}
