// Text surfing and the partner view (see mouse.h): a left drag on the text
// flies through it. The first pixels of the drag decide the direction, one-
// pixel trembles are ignored, and every step in one direction goes a little
// faster; the window side pins the pointer so that the drag never runs out
// of screen.
#include <cstdlib>

#include "app/mouse.h"
#include "app/viewswitches.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "view/inputstate.h"
#include "view/view.h"

const double SURF_INCREMENT = 0.02;        // the vertical speed's first growth per step
const double SURF_INCREMENT_GROWTH = 0.001;
const double SURF_HORIZONTAL_GROWTH = 0.05;

void resetSurf(TextSurf& surf) {
  surf.state = SURF_IDLE;
  surf.horizontalDirection = surf.verticalDirection = 0;
  surf.horizontalSpeed = surf.verticalSpeed = 0.0;
  surf.verticalIncrement = SURF_INCREMENT;
}

namespace {

// A one-pixel move that reverses the last one within the jitter time. A
// tremble goes on as long as its reversals follow within that time, so each
// of them counts as jitter, not only every second one.
bool isJitter(TextSurf& surf, int64_t now, int32_t d, int32_t* lastD) {
  if (d != 1 && d != -1) return false;
  bool jitter = surf.jitterTick != 0 && now - surf.jitterTick < SURF_JITTER_MS && d == -*lastD;
  if (jitter) surf.lastJitterTick = now;
  surf.jitterTick = now;
  *lastD = d;
  return jitter;
}

void decide(TextSurf& surf, const SurfStep& step, int32_t x, int32_t y) {
  int32_t dx = x - surf.anchorX, dy = y - surf.anchorY;
  if (surf.state == SURF_VERTICAL || surf.state == SURF_HORIZONTAL) {
    surf.accumulatedDx += dx;
    surf.accumulatedDy += dy;
    dx = surf.accumulatedDx;
    dy = surf.accumulatedDy;
  }
  if (abs(dy) >= step.sensitivity) {
    if (surf.state != SURF_VERTICAL) {
      surf.verticalDirection = 0;
      surf.verticalSpeed = 0.0;
      surf.verticalIncrement = SURF_INCREMENT;
    }
    surf.state = SURF_VERTICAL;
    surf.anchorX = surf.anchorY = 0;
  } else if (abs(dx) >= step.sensitivity) {
    if (surf.state != SURF_HORIZONTAL) {
      surf.horizontalDirection = 0;
      surf.horizontalSpeed = 0.0;
    }
    surf.state = SURF_HORIZONTAL;
    surf.anchorX = surf.anchorY = 0;
  }
  surf.restartTick = step.now;
}

void restartVertical(TextSurf& surf) {
  surf.verticalSpeed = 0.0;
  surf.verticalIncrement = SURF_INCREMENT;
}

void grow(TextSurf& surf, const SurfStep& step) {
  if (surf.verticalSpeed >= step.visibleRows) {
    surf.verticalSpeed = step.visibleRows;
    return;
  }
  surf.verticalSpeed += surf.verticalIncrement;
  surf.verticalIncrement += SURF_INCREMENT_GROWTH;
}

void moveTop(SurfStep& step, int32_t top) {
  int32_t delta = top - *step.topLine;
  *step.topLine = top;
  if (step.shift && step.followPartner && delta != 0) step.followPartner(step.context, delta);
}

int32_t stepVertical(TextSurf& surf, SurfStep& step, int32_t dy) {
  int32_t direction = dy < 0 ? -1 : 1;
  surf.restartTick = step.now;
  if (surf.verticalDirection != direction) {
    surf.verticalDirection = direction;
    restartVertical(surf);
  }
  int32_t speed = (int32_t)surf.verticalSpeed;
  int32_t top = *step.topLine;
  if (direction < 0) {
    if (top > speed) {
      moveTop(step, top - (int32_t)(surf.verticalSpeed + 1.0));
      grow(surf, step);
      return 2;
    }
    if (top == 0) return 0;
    moveTop(step, 0);
    restartVertical(surf);
    return 2;
  }
  if (top + step.visibleRows + speed < step.lineCount + step.reservedRows) {
    moveTop(step, top + (int32_t)(surf.verticalSpeed + 1.0));
    grow(surf, step);
    return 2;
  }
  int32_t last = step.lineCount + step.reservedRows - step.visibleRows;
  if (last < 0) last = 0;
  restartVertical(surf);
  if (last == top) return 0;
  moveTop(step, last);
  return 2;
}

int32_t stepHorizontal(TextSurf& surf, SurfStep& step, int32_t dx) {
  int32_t direction = dx < 0 ? -1 : 1;
  surf.restartTick = step.now;
  if (surf.horizontalDirection != direction) {
    surf.horizontalDirection = direction;
    surf.horizontalSpeed = 0.0;
  }
  int32_t& offset = *step.horizontalOffset;
  int32_t speed = (int32_t)surf.horizontalSpeed;
  if (direction < 0) {
    if (offset > speed) {
      offset -= speed + 1;
      surf.horizontalSpeed += SURF_HORIZONTAL_GROWTH;
      return 2;
    }
    bool moved = offset != 0;
    offset = 0;
    resetSurf(surf);
    return moved ? 2 : 0;
  }
  if (offset >= SURF_OFFSET_LIMIT) return 0;
  offset += speed + 1;
  if (offset > SURF_OFFSET_LIMIT) offset = SURF_OFFSET_LIMIT;   // never past the limit, however fast
  surf.horizontalSpeed += SURF_HORIZONTAL_GROWTH;
  return 2;
}

}  // namespace

int32_t moveSurf(TextSurf& surf, SurfStep& step, int32_t x, int32_t y, int32_t px, int32_t py) {
  int32_t dx = x - px, dy = y - py;
  bool jitter = isJitter(surf, step.now, dy, &surf.lastUnitDy);
  if (step.horizontalSurf) {
    if (isJitter(surf, step.now, dx, &surf.lastUnitDx)) jitter = true;
    if (!jitter) {
      if (surf.state == SURF_IDLE) {
        surf.state = SURF_ARMED;
        surf.anchorX = x;
        surf.anchorY = y;
        surf.accumulatedDx = surf.accumulatedDy = 0;
      } else if (surf.state == SURF_ARMED) {
        decide(surf, step, x, y);
      } else if (surf.restartTick == 0 || step.now - surf.restartTick > SURF_PAUSE_MS) {
        surf.anchorX = x;
        surf.anchorY = y;
        surf.accumulatedDx = surf.accumulatedDy = 0;
        surf.restartTick = step.now;
      } else if (surf.anchorX != 0 && surf.anchorY != 0) {
        decide(surf, step, x, y);
      }
    }
  } else if (dy != 0) {
    if (surf.state != SURF_VERTICAL) {
      surf.verticalDirection = 0;
      restartVertical(surf);
    }
    surf.state = SURF_VERTICAL;
  }
  if (jitter) return 0;
  int32_t verticalBefore = (int32_t)surf.verticalSpeed, horizontalBefore = (int32_t)surf.horizontalSpeed;
  int32_t result = 0;
  if (surf.state == SURF_VERTICAL && dy != 0) result = stepVertical(surf, step, dy);
  else if (surf.state == SURF_HORIZONTAL && dx != 0) result = stepHorizontal(surf, step, dx);
  if (traceMode && ((int32_t)surf.verticalSpeed != verticalBefore || (int32_t)surf.horizontalSpeed != horizontalBefore))
    logMessage("speed %ld", (long)(int32_t)surf.verticalSpeed);
  return result;
}

// ---- the partner view ---------------------------------------------------------------------------------

void scrollPartnerView(View& view, int32_t delta, bool redraw) {
  // With line match only the two views of the matched pair move each
  // other; without it the right neighbour (the first view for the last) follows.
  View* partner = view.rviewOrFirst();
  if (lineMatchOn) {
    if (view.place.index == viewSwitches.lineMatchLeft) partner = view.rviewOrFirst();
    else if (view.place.index == viewSwitches.lineMatchRight) partner = view.lview();
    else partner = nullptr;
  }
  if (!partner || partner == &view) return;
  int32_t count = partner->getLineCount(0);
  int32_t top = partner->search.state.topLine + delta;
  if (top > count - 1) top = count - 1;
  if (top < 0) top = 0;
  partner->search.state.topLine = top;
  if (redraw) partner->composeAndRedraw();
}
