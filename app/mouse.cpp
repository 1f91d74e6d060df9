// The mouse's tables (see mouse.h): clicks, the CONTROL tap, the release
// actions, the wheel arithmetic and the route of a send.
#include "app/mouse.h"

#include "view/screen.h"
#include "view/view.h"

// Shared, mutable state: onMouseMessage overwrites doubleClickMs on each message it converts, so
// that initializer holds only until then, while the two tolerances and clickMs keep their values
// there.
ClickRules clickRules = {3, 3, 500, DEFAULT_DOUBLE_CLICK_MS};

static int32_t distance(int32_t a, int32_t b) { return a > b ? a - b : b - a; }

// ---- clicks -----------------------------------------------------------------------------------

bool isClick(const MouseState& mouse, const ClickRules& rules, int32_t x, int32_t y, int64_t now, int32_t topLine) {
  // The bound is inclusive: with a tolerance of 3, a release 3 pixels away still counts and 4 does
  // not. Each axis is tested on its own, so the area is a square.
  if (distance(x, mouse.pressX) > rules.tolerance || distance(y, mouse.pressY) > rules.tolerance) return false;
  if (mouse.pressTick < 0) return false;
  // Text that scrolled under a resting pointer puts another line there, so a shift of two lines or
  // more rules out a click; one line is tolerated.
  if (distance(topLine, mouse.topAtPress) >= 2) return false;
  return now - mouse.pressTick < rules.clickMs;
}

bool isDoubleClick(const ClickRules& rules, int32_t lastX, int32_t lastY, int64_t lastUpTick, int32_t x, int32_t y,
                   int64_t now) {
  if (lastUpTick < 0) return false;
  if (distance(x, lastX) > rules.doubleTolerance || distance(y, lastY) > rules.doubleTolerance) return false;
  return now - lastUpTick < rules.doubleClickMs;
}

// Division drops the part cell: with textLeft 10 and charWidth 8, x = 27 gives 17 / 8 = column 2.
// Row and column have no upper limit here, so a point below or right of the text yields a cell
// beyond it.
MouseCell cellAt(const View& view, int32_t x, int32_t y) {
  MouseCell cell = {0, 0, 0};
  if (view.charWidth > 0 && x > view.textLeft) cell.column = (x - view.textLeft) / view.charWidth;
  if (view.lineHeight > 0 && y > view.textTop) cell.row = (y - view.textTop) / view.lineHeight;
  cell.line = view.search.state.topLine + cell.row;
  return cell;
}

int32_t columnCountOf(const View& view) {
  int32_t count = view.charWidth > 0 ? (view.clientW - view.textLeft) / view.charWidth : 800;
  if (view.isWide()) count -= 3;
  return count;
}

// ---- the CONTROL tap --------------------------------------------------------------------------

void noteControlPressed(MouseState& mouse, int64_t now, bool altHeld) { mouse.controlPressTick = altHeld ? 0 : now; }

// A tapTick of 0 is what marks "no tap"; the coordinates cannot, since (0, 0) is a valid point.
void clearControlTap(MouseState& mouse) {
  mouse.tapX = mouse.tapY = 0;
  mouse.tapTick = 0;
}

bool noteControlReleased(MouseState& mouse, int64_t now, int32_t x, int32_t y, bool overThisView, bool altHeld) {
  if (altHeld) {
    clearControlTap(mouse);
    return false;
  }
  // Tested before the press length, so the second tap may be held longer than the first. A first
  // release at 1200 pairs with one up to 2199. Clearing the memory makes a third tap start a new
  // pair.
  if (mouse.tapTick != 0 && x == mouse.tapX && y == mouse.tapY && overThisView && now < mouse.tapTick + CONTROL_TAP_MS) {
    clearControlTap(mouse);
    return true;
  }
  // A short press that completes no pair, for instance at another place, replaces the remembered
  // tap and can itself be the first half of the next one.
  if (mouse.controlPressTick != 0 && now <= mouse.controlPressTick + CONTROL_TAP_MS) {
    mouse.tapX = x;
    mouse.tapY = y;
    mouse.tapTick = now;
  } else {
    clearControlTap(mouse);
  }
  return false;
}

// Only reads the memory; the tap stays set until it expires, is replaced or is cleared.
bool followsControlTap(const MouseState& mouse, int64_t now, int32_t x, int32_t y) {
  return mouse.tapTick != 0 && x == mouse.tapX && y == mouse.tapY && now < mouse.tapTick + CONTROL_TAP_MS;
}

// ---- the release actions ---------------------------------------------------------------------

static ReleaseAction act(ReleaseDo what, bool search, bool bookmark, char code) {
  ReleaseAction a;
  a.what = what;
  a.searchIntent = search;
  a.bookmarkIntent = bookmark;
  a.code = code;
  return a;
}

static const ReleaseAction NOTHING = {RELEASE_NOTHING, false, false, 0};

ReleaseAction shiftReleaseAction(const MouseGesture& g, bool editing) {
  if (!hasSelection(g)) return NOTHING;
  if (editing && g.kind == GESTURE_EXTRACT) return act(RELEASE_EXTRACT_TO_FIND, true, false, 'x');
  return act(RELEASE_APPLY, true, false, 's');
}

// The order of the tests is the priority: SHIFT overrides each kind, and the two named kinds come
// before the low-bit test so that they keep their own letters whatever their lowest bit is.
ReleaseAction controlReleaseAction(const MouseGesture& g, bool shiftHeld, bool editing) {
  if (!hasSelection(g)) return NOTHING;
  if (shiftHeld) return act(RELEASE_APPLY, true, false, 'c');
  if (g.kind == GESTURE_TO_EDITOR) return act(RELEASE_APPLY, false, false, 'y');
  if (g.kind == GESTURE_WORD_HIGHLIGHT) return act(RELEASE_APPLY, false, false, 'w');
  if (g.kind & 1) return act(RELEASE_APPLY, false, true, 'c');
  if (g.modifierStart && editing) return act(RELEASE_EDITOR_COPY, false, false, 'E');
  if (!editing) return act(RELEASE_APPLY, false, false, 'c');
  return NOTHING;   // the editor's own character selection stays
}

ReleaseAction altReleaseAction(const MouseGesture& g) {
  if (!hasSelection(g)) return NOTHING;
  return act(RELEASE_APPLY, false, true, 'a');
}

// ---- the wheel --------------------------------------------------------------------------------

// One line is a notch's fraction of the delta; the sum keeps what is left
// of a line, of either sign, so a smooth wheel's small deltas add up to the
// same distance as notches.
int32_t wheelLines(int32_t* accumulated, int32_t delta) {
  const int32_t perLine = WHEEL_NOTCH / WHEEL_NOTCH_LINES;
  // Summed in 64 bits so that the addition cannot overflow. With 24 units a line, a delta of 50
  // gives 2 lines and leaves 2; a following -30 makes -28, which gives -1 line and leaves -4.
  int64_t sum = (int64_t)*accumulated + delta;
  int64_t lines = sum / perLine;   // toward zero: the residue keeps the sign of the sum
  *accumulated = (int32_t)(sum - lines * perLine);
  return (int32_t)lines;
}

int32_t wheelScrolledTop(int32_t top, int32_t lines, int32_t rows, int32_t lineCount) {
  uint32_t t = (uint32_t)top;
  if (lines > 0) return t < (uint32_t)lines ? 0 : (int32_t)(t - (uint32_t)lines);
  for (int32_t i = 0; i < -lines; i++) {
    // Checked before each step, so a top already at or past the limit stays where it is instead of
    // being pulled back. With 30 lines and 20 rows the limit is 33, and the top stops at 13.
    if (t + (uint32_t)rows >= (uint32_t)lineCount + SCROLL_BOTTOM_ALLOWANCE) break;
    t++;
  }
  return (int32_t)t;
}

// ---- the route of a send ----------------------------------------------------------------------

SendRoute chooseSendRoute(char mode, bool hasRightNeighbour, int32_t viewCount, bool leftDown, bool rightDown) {
  if (mode == 'm') return SEND_LEFT;
  if (mode == 'y') return SEND_EDITOR;
  // Holding the opposite button with 'l' or 'r' only keeps the send from going to view 0: from the
  // last of three views, 'l' alone gives SEND_FIRST, with the right button down SEND_RIGHT.
  bool forceNew = mode == 'b' || (mode == 'l' && rightDown) || (mode == 'r' && leftDown);
  if (hasRightNeighbour || viewCount < 2 || forceNew) return SEND_RIGHT;
  return SEND_FIRST;
}
