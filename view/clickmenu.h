// The click menu: a small radial menu of skin-sprite buttons that opens
// around the mouse after a click into a view's text while assistance mode is
// on. Its buttons depend on the kind of click: navigation and search scope
// for a plain click, what to do with a selection, jumps in a filtered view.
// The buttons fade in after the opening click is released, grow when
// hovered, show their tooltip after 600 ms, and the menu closes when the
// mouse moves too far away. The view's mouse handling opens it, feeds it
// moves and asks which button was released on; runClickMenuAction
// (app/clickmenuactions.cpp) performs the action. A layout whose sprite is
// missing closes the menu: a menu without buttons would swallow clicks.
#pragma once

#include <cstdint>

struct View;
struct SkinSprite;

const int32_t CLICK_MENU_CLOSED = 0;
const int32_t CLICK_MENU_PLAIN = 1;      // a plain click into the text
const int32_t CLICK_MENU_SELECTION = 2;  // a selection
const int32_t CLICK_MENU_FILTERED = 3;   // a filtered view or a list of files

const int32_t CLICK_MENU_NO_HITS = 3;    // opening flags of the filtered view without results

const int32_t CLICK_MENU_BUTTONS = 10;
const int32_t CLICK_MENU_TIP_DELAY_MS = 600;
const int32_t CLICK_MENU_FADE_START_MS = 100;   // nothing drawn before
const int32_t CLICK_MENU_FADE_MS = 300;         // transparency levels at 128 after
const int32_t CLICK_MENU_HINT_LIMIT = 3;        // times each hint is shown per run

struct ClickMenuButton {
  int32_t x, y, width, height;   // client pixels; the sprite's size
  int32_t resid;                 // skin sprite 0 .. 58
  uint8_t state;                 // always 0: the button shrinks when not hovered
  int64_t hoverStamp;            // ms tick; 0 not hovered, -1 tooltip shown
};

struct ClickMenu {
  View* view;          // the owning view, set when the view is constructed
  int32_t mode;        // CLICK_MENU_CLOSED .. CLICK_MENU_FILTERED
  int32_t flags;       // the opening flags without bit 2 (the kind is mode x 100 + flags)
  int64_t openTick;    // ms; restamped while the opening button is held
  int32_t anchorX, anchorY;
  int32_t clickX, clickY;
  int32_t distanceAnchorX;   // where the closing distances are measured from
  int32_t lastMouseX, lastMouseY;
  uint8_t openedByLeft;
  uint8_t fresh;             // set on opening, cleared by the first draw
  int32_t fileEndCount;      // uses of button 103 since the opening
  int32_t buttonCount;       // 0 .. CLICK_MENU_BUTTONS
  ClickMenuButton buttons[CLICK_MENU_BUTTONS];

  void setView(View* owner) { view = owner; }
  bool isOpen() const { return mode != CLICK_MENU_CLOSED; }
  void close(int32_t /*callerTag*/) { mode = CLICK_MENU_CLOSED; }
  int32_t getKind() const { return mode * 100 + flags; }

  // Opens the menu at (x, y); returns the opening tick.
  int64_t open(int32_t x, int32_t y, int32_t rawY, bool byLeftClick, int32_t openFlags);
  // Builds the buttons of the mode around the anchor; a missing sprite
  // closes the menu.
  void layout();
  // A mouse move while open: follows a growing selection, closes when the
  // mouse is too far away, and tracks hovering and tooltips.
  void track(int32_t x, int32_t y);
  // The action code (mode x 100 + button index) of the first button holding
  // the point at x 1 or more; 0 none. Closes the menu unless keepOpen.
  int32_t hitTest(int32_t x, int32_t y, bool keepOpen);
  // The transparency of the buttons t ms after the opening: 255 before the
  // fade starts (nothing drawn), then 255 - t x 128 / 300, levelling at 128.
  static int32_t transparencyAt(int64_t t);
  // Whether button i shrinks to 60 % when not hovered.
  bool shrinks(int32_t i) const;

  static const SkinSprite* getSprite(int32_t resid);
  // Where getSprite looks sprites up: the skin sprite table (a test may
  // point it elsewhere).
  static const SkinSprite* (*spriteLookup)(int32_t resid);

 private:
  bool addButton(int32_t resid, int32_t x, int32_t y);
  int32_t spriteWidth(int32_t resid) const;
};
