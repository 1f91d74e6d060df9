// The quick option panel: 18 on/off switches that pop up above the button
// bar's "1click" button, so the most used search and editing options can be
// flipped without the setup dialog. Six switches are options of the option
// table, one the word-highlight delay, eleven flags of this view only; the
// panel keeps no switch state itself. Its layout is pixel arithmetic over
// measured labels; the painter draws it (view/paintlayers.cpp), the button
// bar offers it every release first, and mouse moves hide it when the mouse
// leaves it.
#pragma once

#include <cstdint>

#include "view/popups.h"

struct View;

const int32_t OPTION_PANEL_SWITCHES = 18;
const int32_t OPTION_PANEL_ROWS = 9;          // per column: 0..8 left, 9..17 right

struct OptionPanel {
  uint8_t shown;
  uint8_t entered;          // the mouse was above the anchor's top since the panel was shown
  PopupItem items[OPTION_PANEL_SWITCHES];    // the label areas
  ButtonRect boxes[OPTION_PANEL_SWITCHES];   // the switch boxes (rectangles only)
  int32_t bottom;           // bottom of item 8 after layout, 0 before
  View* view;

  void init(View* owner);
  void toggleShown() {
    shown = shown ? 0 : 1;
    entered = 0;
  }
  void setLabels(bool longLabels);
  // x: the anchor's horizontal centre; y: its top - 4; rightLimit: the right
  // edge the panel keeps inside.
  void layout(int32_t x, int32_t y, int32_t rightLimit, bool longLabels, void* dc, MenuTextMeasure measure);
  bool getSwitch(int32_t i) const;
  void toggleSwitch(int32_t i);
  // 0 hidden or nothing hit; -1 a switch box (toggled, the panel stays);
  // i + 1 the label of switch i (toggled, the panel hides, status said).
  int32_t click(int32_t x, int32_t y);
  // True when it has just hidden the panel.
  bool hideOnMouseLeave(int32_t x, int32_t y, int32_t anchorTop, int32_t anchorBottom);
  // Switches 2 and 3 are drawn grey while assistance mode is on.
  bool isGreyLabel(int32_t i) const;
};
