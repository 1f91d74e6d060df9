// The click menu (see clickmenu.h): opening, the layouts of the three modes,
// tracking the mouse and the hit test. The painter draws it
// (view/paintlayers.cpp).
#include "view/clickmenu.h"

#include <cstdlib>
#include <cstring>

#include "lib/basic.h"
#include "lib/port.h"
#include "settings/optiontable.h"
#include "view/painting.h"
#include "view/inputstate.h"
#include "view/view.h"

// Puts sprite buttons around a clicked point and turns a later click into a number. open picks the
// mode from the gesture and filter state, stores the anchors and calls layout, which fills the
// button array that track and hitTest then read. track follows the mouse: it moves a held
// selection menu, closes a menu the mouse has left and shows tips. The order in which layout adds
// buttons matters, since hitTest returns a button's index and shrinks compares it.
static int64_t now() { return (int64_t)port.getTicks(); }

const int32_t OPT_POPUP_EXT_EDITOR = 243;
const int32_t HINT_TOOLTIP_MS = 3000;
const int32_t OPEN_FLAG_HINT = 4;   // bit 2 of the opening flags: the filtered-view hint

static int32_t hintsShown[3];   // per hint, this run

static void showHint(View* view, int32_t which, const char* text, int32_t x, int32_t y) {
  if (hintsShown[which] >= CLICK_MENU_HINT_LIMIT) return;
  hintsShown[which]++;
  // The expiry is written after setTooltip, so the hint's own time holds whatever that call
  // stored.
  view->setTooltip(text, 0, false, x, y);
  view->painter.tooltip.expiry = now() + HINT_TOOLTIP_MS;
}

int64_t ClickMenu::open(int32_t x, int32_t y, int32_t rawY, bool byLeftClick, int32_t openFlags) {
  openedByLeft = byLeftClick ? 1 : 0;
  fresh = 1;
  clickX = anchorX = distanceAnchorX = x;
  anchorY = y;
  clickY = rawY;
  fileEndCount = 0;
  if (view->gesture.firstLine >= 0) mode = CLICK_MENU_SELECTION;
  else if (view->getFilterMode() != FILTER_MODE_NONE) mode = CLICK_MENU_FILTERED;
  else mode = CLICK_MENU_PLAIN;
  // The hint bit is dropped because layout, track and shrinks compare flags with 0: opened with 4
  // alone, a filtered menu still gets its five buttons.
  flags = openFlags & ~OPEN_FLAG_HINT;
  if ((openFlags & OPEN_FLAG_HINT) && view->search.state.hitCount > 0) {
    showHint(view, 0, "!click into a line to jump.\nright click nearby text for more.\n", anchorX, anchorY + 30);
  } else if (getKind() == 303) {
    if (view->search.state.pathMask[0])
      showHint(view, 1, "!no results found\nwithin current search path.\n", anchorX, anchorY + 30);
    else
      showHint(view, 2, "!no results found.\npress INSERT to type another word.\n", anchorX, anchorY + 30);
  }
  layout();
  openTick = now();
  return openTick;
}

const SkinSprite* (*ClickMenu::spriteLookup)(int32_t resid) = getSkinSprite;

const SkinSprite* ClickMenu::getSprite(int32_t resid) { return spriteLookup(resid); }

int32_t ClickMenu::spriteWidth(int32_t resid) const {
  const SkinSprite* sprite = getSprite(resid);
  return sprite ? sprite->getWidth() : 0;
}

bool ClickMenu::addButton(int32_t resid, int32_t x, int32_t y) {
  const SkinSprite* sprite = getSprite(resid);
  if (!sprite || buttonCount >= CLICK_MENU_BUTTONS) return false;
  ClickMenuButton& b = buttons[buttonCount++];
  b.x = x;
  b.y = y;
  b.width = sprite->getWidth();
  b.height = sprite->getHeight();
  b.resid = resid;
  b.state = 0;
  b.hoverStamp = 0;
  return true;
}

// The horizontal middle of the selection on screen, in client pixels.
static int32_t selectionMiddle(const View& view, int32_t* outLeft, int32_t* outRight) {
  // The last column belongs to the selection, hence the + 1. With textLeft 10, charWidth 8, no
  // shift and columns 5 to 9, the span is 50 to 90 and the middle 70.
  int32_t shift = view.search.state.horizontalOffset;
  int32_t left = view.textLeft + (view.gesture.firstColumn - shift) * view.charWidth;
  int32_t right = view.textLeft + (view.gesture.lastColumn + 1 - shift) * view.charWidth;
  if (outLeft) *outLeft = left;
  if (outRight) *outRight = right;
  return (left + right) / 2;
}

void ClickMenu::layout() {
  buttonCount = 0;
  int32_t a = anchorX, y = anchorY;
  bool stacked = viewsStacked != 0;
  bool complete = true;
  // One missing sprite or a full array stops all further adding, so indices never shift to other
  // buttons; the menu is closed at the end instead.
  auto add = [&](int32_t resid, int32_t x, int32_t top) {
    if (complete && !addButton(resid, x, top)) complete = false;
  };
  auto w = [&](int32_t resid) { return spriteWidth(resid); };
  if (mode == CLICK_MENU_PLAIN) {
    int32_t r4 = stacked ? 21 : 19, r5 = stacked ? 22 : 20;
    add(15, a - 64, y + 30);
    add(16, a - 64, y - 38);
    add(23, a + 38, y - 33);
    add(25, a + 39, y + 36);
    add(r4, a + 30, y);
    add(r5, stacked ? a - w(r5) - 40 : a - w(r5) - 30, stacked ? y - 1 : y + 2);
    add(27, a - w(27) / 2 - 12, y - 35);
    add(28, a - w(28) / 2 - 12, y + 50);
    add(18, a + 8, y + 43);
    add(17, a, y - 48);
  } else if (mode == CLICK_MENU_SELECTION) {
    if (view->gesture.firstColumn >= 0 && view->charWidth > 0) a = selectionMiddle(*view, nullptr, nullptr);
    // Taken before the edge corrections below, so track measures from the selection's middle even
    // when the buttons are pushed aside.
    distanceAnchorX = a;
    int32_t o = 12;
    int32_t wl = w(1), wr = w(2);
    int32_t leftEnd = a - wl / 2 - wl, rightEnd = a + wr / 2 + wr;
    int32_t rightEdge = view->clientW;
    // Near an edge the gap o is given up first, then the menu moves. With a = 50 and wl = 40,
    // leftEnd is -10, so a becomes 61 and the left button starts at 1, the smallest x hitTest
    // accepts.
    if (leftEnd - 12 < 0) {
      o = 0;
      if (leftEnd < 1) a += 1 - leftEnd;
    }
    if (rightEnd + o > rightEdge) {
      o = 0;
      if (rightEnd >= rightEdge) a -= rightEnd - rightEdge + 1;
    }
    int32_t r1 = stacked ? 4 : 2, r2 = stacked ? 3 : 1;
    add(0, a - w(0) / 2, y - 42);
    add(r1, a + w(r1) / 2 + o, y - 22);
    add(r2, a - w(r2) / 2 - w(r2) - o, y - 22);
    add(9, a + o + 24, y + 30);
    add(8, a - 12, y + 38);
    add(10, a - o - 47, y + 30);
    int32_t editX = a + 2 * o + 49;
    // Keeps the button from appearing under the mouse: with a = 200 and o = 12 it belongs at 273,
    // but a mouse at 280 sends it to 313.
    if (view->hover.lastMouseX > editX && view->hover.lastMouseX < editX + 30) editX += 40;
    add(29, editX, y + 3);
  } else if (mode == CLICK_MENU_FILTERED) {
    int32_t h = view->lineHeight / 2 - 4;
    if (flags == 0) {
      add(16, a + 5, y - 35);
      add(17, a - w(17) - 5, y - 42);
      add(5, a - w(5) / 2, y + h - 5);
      add(7, a + w(5) / 2 + 2, y + h);
      add(6, a - w(5) / 2 - w(6) - 7, y + h);
    } else {
      add(16, a + 25, y - 15);
      add(17, a - w(17) - 25, y - 22);
      // Sprite 11 only lends its width for centring. Missing, it would measure 0 and misplace the
      // button, so the menu is given up.
      if (!getSprite(11)) complete = false;
      add(12, a - w(11) / 2, y - 42);
    }
  }
  if (!complete) {
    buttonCount = 0;
    mode = CLICK_MENU_CLOSED;   // a menu without buttons would swallow every click
  }
}

// ---- tracking -------------------------------------------------------------------------

static bool inside(const ClickMenuButton& b, int32_t x, int32_t y) {
  return x >= b.x && x <= b.x + b.width && y >= b.y && y <= b.y + b.height;
}

void ClickMenu::track(int32_t x, int32_t y) {
  if (!isOpen()) return;
  lastMouseX = x;
  lastMouseY = y;
  bool held = rightButtonDown || (openedByLeft && leftButtonDown);
  // While the button is held the menu is laid out anew at each move, and the return skips the
  // distance check that could close it.
  if (mode == CLICK_MENU_SELECTION && held) {
    anchorX = x;
    layout();
    return;
  }
  int32_t dx = abs(x - distanceAnchorX), dy = abs(y - anchorY);
  int32_t overLeft = 0, overRight = 0;
  if (view->gesture.firstLine >= 0 && view->gesture.firstColumn >= 0 && view->charWidth > 0) {
    int32_t spanLeft = 0, spanRight = 0;
    selectionMiddle(*view, &spanLeft, &spanRight);
    // For a wide selection the distance counts from its ends. With the anchor at 300 and a span of
    // 150 to 450, a mouse at 470 keeps the menu open and one at 481 closes it.
    if (spanLeft <= distanceAnchorX - 100 && spanRight >= distanceAnchorX + 100) {
      dx = 0;
      overLeft = spanLeft - x;
      overRight = x - spanRight;
    }
  }
  bool closeIt = false;
  // A filtered menu with nonzero flags matches no case here, so distance does not close it.
  if (mode == CLICK_MENU_PLAIN) closeIt = dx > 100 || dy > 80;
  else if (mode == CLICK_MENU_SELECTION) closeIt = dx > 100 || overLeft > 30 || overRight > 30 || dy > 70;
  else if (mode == CLICK_MENU_FILTERED && flags == 0) closeIt = dx > 80 || dy > 50;
  if (closeIt) {
    bool selection = mode == CLICK_MENU_SELECTION;
    mode = CLICK_MENU_CLOSED;
    if (selection) {
      clearGesture(view->gesture);   // what resetGesture does (app/), reached from here
      composerState.hoverWord[0] = '\0';
      view->composeAndRedraw(4113301);
    }
    return;
  }
  bool anyHovered = false;
  int64_t t = now();
  for (int32_t i = 0; i < buttonCount; i++) {
    ClickMenuButton& b = buttons[i];
    if (!inside(b, x, y)) {
      b.hoverStamp = 0;
      continue;
    }
    anyHovered = true;
    // The stamp goes from 0 to the entry tick, then to -1 once the tip was shown, so a tip comes
    // once per stay.
    if (b.hoverStamp == 0) {
      b.hoverStamp = t;
    } else if (b.hoverStamp != -1 && t - b.hoverStamp > CLICK_MENU_TIP_DELAY_MS) {
      b.hoverStamp = -1;
      const SkinSprite* sprite = getSprite(b.resid);
      const char* tip = b.resid == 29 && vlConfig.getFlag(OPT_POPUP_EXT_EDITOR) ? "edit text\nin external editor"
                                                                                 : (sprite ? sprite->tooltip : "");
      view->setTooltip(tip, 0, false, x + 10, y + 10);
    }
  }
  if (!anyHovered) {
    const char* tip = view->painter.tooltip.text;
    int32_t kind = getKind();
    // These prefixes must match the hint texts in open, or the first move off the buttons would
    // remove the hint.
    bool hint = (kind == 303 && strncmp(tip, "!no results", 11) == 0) || (kind >= 300 && strncmp(tip, "!click into", 11) == 0);
    if (!hint && tip[0]) view->setTooltip(nullptr);
  }
}

int32_t ClickMenu::hitTest(int32_t x, int32_t y, bool keepOpen) {
  int32_t code = 0;
  // The first button hit wins where two overlap. The code needs mode, so the menu is closed only
  // afterwards, even when nothing was hit and 0 is returned.
  for (int32_t i = 0; i < buttonCount && code == 0; i++)
    if (buttons[i].x >= 1 && inside(buttons[i], x, y)) code = mode * 100 + i;
  if (!keepOpen) mode = CLICK_MENU_CLOSED;
  return code;
}

int32_t ClickMenu::transparencyAt(int64_t t) {
  // Falls from 255 at t = 0 through 191 at half the fade time, then stays at 128.
  if (t < CLICK_MENU_FADE_MS) return 255 - (int32_t)(t * 128 / CLICK_MENU_FADE_MS);
  return 128;
}

bool ClickMenu::shrinks(int32_t i) const {
  if (mode == CLICK_MENU_PLAIN) return true;
  // Indices follow the add order in layout: 3 to 5 are sprites 9, 8 and 10.
  if (mode == CLICK_MENU_SELECTION) return i >= 3 && i <= 5;
  if (mode == CLICK_MENU_FILTERED && flags == 0) return i <= 1;
  return false;
}
