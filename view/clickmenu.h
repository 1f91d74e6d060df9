// The part of a view's click menu that the view itself reads: whether it is
// open, for what kind of click, and closing it. Opening it, its buttons,
// drawing and the actions belong to the mouse handling, which keeps the rest
// of the menu's state beside these fields.
#pragma once

#include <cstdint>

struct View;

const int32_t CLICK_MENU_CLOSED = 0;
const int32_t CLICK_MENU_PLAIN = 1;      // a plain click into the text
const int32_t CLICK_MENU_SELECTION = 2;  // a selection
const int32_t CLICK_MENU_FILTERED = 3;   // a filtered view or a list of files

struct ClickMenu {
  View* view;        // the owning view, set when the view is constructed
  int32_t mode;      // CLICK_MENU_CLOSED .. CLICK_MENU_FILTERED
  int32_t flags;     // the opening flags (the menu's kind is mode x 100 + flags)

  void setView(View* owner) { view = owner; }
  bool isOpen() const { return mode != CLICK_MENU_CLOSED; }
  void close(int32_t /*callerTag*/) { mode = CLICK_MENU_CLOSED; }
};
