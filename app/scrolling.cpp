// Scrolling a view by line and by wheel, and the wheel's result jumps (see
// mouse.h). None of the scrolling operations recomposes or redraws; the
// wheel does, after it moved.
#include "app/mouse.h"
#include "settings/config.h"
#include "view/inputstate.h"
#include "view/view.h"
#include "view/viewset.h"

const int32_t SHIFT_LINE_STEP = 5;   // lines UP and DOWN move with SHIFT

static bool noSelection(const View* view) { return !hasSelection(view->gesture); }

void scrollLineUp(View& view) {
  uint32_t top = (uint32_t)view.search.state.topLine;
  if (noSelection(&view) && shiftDown && top >= (uint32_t)SHIFT_LINE_STEP)
    view.search.state.topLine = (int32_t)(top - SHIFT_LINE_STEP);
  else if (top > 0)
    view.search.state.topLine = (int32_t)(top - 1);
}

void scrollLineDown(View& view, int32_t pageRows) {
  uint32_t top = (uint32_t)view.search.state.topLine;
  uint32_t total = (uint32_t)view.getLineCount(2) + SCROLL_BOTTOM_ALLOWANCE;
  uint32_t page = pageRows > 0 ? (uint32_t)pageRows : 1;
  if (noSelection(&view) && shiftDown && top + page + SHIFT_LINE_STEP < total)
    view.search.state.topLine = (int32_t)(top + SHIFT_LINE_STEP);
  else if (top + page < total)
    view.search.state.topLine = (int32_t)(top + 1);
}

void scrollToLine(View& view, int32_t line) {
  int32_t focus = view.getFocusOffset();
  int32_t count = view.getLineCount(2);
  if (line < focus) view.search.state.topLine = 0;
  else if (line + 1 < count) view.search.state.topLine = line - focus;
  else if (count > 0) view.search.state.topLine = count - 1;
  else view.search.state.topLine = 0;
}

static void redrawAfterWheel(View* view) {
  if (lineMatchOn) {
    for (int32_t i = 0; i < viewCount && views[i]; i++) views[i]->composeAndRedraw(4118001);
  } else {
    view->composeAndRedraw(4118002);
  }
}

void onMouseWheel(View& view, int32_t delta) {
  bool jump = (liveConfig.jumpByShiftWheel && shiftDown) || (liveConfig.jumpByLeftButtonWheel && leftButtonDown);
  if (hasSelection(view.gesture) || view.painter.thumbDragged || view.search.state.hitCount <= 0) jump = false;
  if (view.clickMenu.isOpen()) {
    resetGesture(view);
    view.closeClickMenu(4118003);
    view.composeAndRedraw(4118004);
  }
  if (jump) {
    // Results are stepped by whole notches; a part of one waits.
    view.mouse.wheelDelta += delta;
    if (view.mouse.wheelDelta < WHEEL_NOTCH && view.mouse.wheelDelta > -WHEEL_NOTCH) return;
    bool previous = view.mouse.wheelDelta > 0;
    view.mouse.wheelDelta = 0;
    view.setWheelJumpMode(true);
    view.setNormalCursor();
    if (previous) view.gotoPreviousHit();
    else view.gotoNextHit();
    return;
  }
  int32_t lines = wheelLines(&view.mouse.wheelDelta, delta);
  if (lines == 0) return;
  int32_t before = view.search.state.topLine;
  view.search.state.topLine = wheelScrolledTop(view.search.state.topLine, lines, view.rows, view.getLineCount(2));
  // lines counts upward, the partner's delta downward; the partner shows its
  // move at once (with line match every view is redrawn below anyway).
  if (shiftDown) scrollPartnerView(view, -lines, !lineMatchOn);
  if (view.search.state.topLine != before || shiftDown) redrawAfterWheel(&view);
}
