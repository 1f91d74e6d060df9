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

void View::scrollLineUp() {
  uint32_t top = (uint32_t)state.topLine;
  if (noSelection(this) && shiftDown && top >= (uint32_t)SHIFT_LINE_STEP)
    state.topLine = (int32_t)(top - SHIFT_LINE_STEP);
  else if (top > 0)
    state.topLine = (int32_t)(top - 1);
}

void View::scrollLineDown(int32_t pageRows) {
  uint32_t top = (uint32_t)state.topLine;
  uint32_t total = (uint32_t)getLineCount(2) + SCROLL_BOTTOM_ALLOWANCE;
  uint32_t page = pageRows > 0 ? (uint32_t)pageRows : 1;
  if (noSelection(this) && shiftDown && top + page + SHIFT_LINE_STEP < total)
    state.topLine = (int32_t)(top + SHIFT_LINE_STEP);
  else if (top + page < total)
    state.topLine = (int32_t)(top + 1);
}

void View::scrollToLine(int32_t line) {
  int32_t focus = getFocusOffset();
  int32_t count = getLineCount(2);
  if (line < focus) state.topLine = 0;
  else if (line + 1 < count) state.topLine = line - focus;
  else if (count > 0) state.topLine = count - 1;
  else state.topLine = 0;
}

static void redrawAfterWheel(View* view) {
  if (lineMatchOn) {
    for (int32_t i = 0; i < viewCount && views[i]; i++) views[i]->composeAndRedraw(4118001);
  } else {
    view->composeAndRedraw(4118002);
  }
}

void View::onMouseWheel(int32_t delta) {
  bool jump = (liveConfig.jumpByShiftWheel && shiftDown) || (liveConfig.jumpByLeftButtonWheel && leftButtonDown);
  if (hasSelection(gesture) || thumbDragged || state.hitCount <= 0) jump = false;
  if (clickMenu.isOpen()) {
    resetGesture();
    closeClickMenu(4118003);
    composeAndRedraw(4118004);
  }
  if (jump) {
    // Results are stepped by whole notches; a part of one waits.
    mouse.wheelDelta += delta;
    if (mouse.wheelDelta < WHEEL_NOTCH && mouse.wheelDelta > -WHEEL_NOTCH) return;
    bool previous = mouse.wheelDelta > 0;
    mouse.wheelDelta = 0;
    setWheelJumpMode(true);
    setNormalCursor();
    if (previous) gotoPreviousHit();
    else gotoNextHit();
    return;
  }
  int32_t lines = wheelLines(&mouse.wheelDelta, delta);
  if (lines == 0) return;
  int32_t before = state.topLine;
  state.topLine = wheelScrolledTop(state.topLine, lines, rows, getLineCount(2));
  // lines counts upward, the partner's delta downward; the partner shows its
  // move at once (with line match every view is redrawn below anyway).
  if (shiftDown) scrollPartnerView(-lines, !lineMatchOn);
  if (state.topLine != before || shiftDown) redrawAfterWheel(this);
}
