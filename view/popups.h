// The popup menus a view draws over itself: the open/append menu below the
// "open" button, the clip-URL menu below the "clip" button and the spare
// edit-mode menu. Their layout is pixel arithmetic over measured texts; the
// painter draws them (view/paintlayers.cpp) and the mouse handler tests them.
#pragma once

#include <cstdint>

#include "view/buttonrect.h"

// Measures a text in the menu font: width and height in pixels.
typedef void (*MenuTextMeasure)(void* dc, const char* text, int32_t* outW, int32_t* outH);

const int32_t OPEN_MENU_ITEMS = 11;
const int32_t CLIP_MENU_ITEMS = 4;
const int32_t CLIP_MENU_TEXT_SIZE = 50;
const int32_t CLIP_MENU_TEXT_CHARS = 39;
const int32_t EDIT_MENU_ITEMS = 9;

struct PopupItem {
  ButtonRect rect;
  const char* text;
  int32_t value;
};

// The open/append popup below the "open" button.
struct OpenMenu {
  uint8_t shown;
  PopupItem items[OPEN_MENU_ITEMS];
  int32_t columnBottom;          // bottom of the left column after layout
  OpenMenu();
  void init();
  void setTexts(bool longTexts);
  void layout(int32_t anchorX, int32_t anchorY, bool longTexts, void* dc, MenuTextMeasure measure);
  bool closeIfMouseAway(int32_t x, int32_t y, int32_t topLimit);
  int32_t hitTest(int32_t x, int32_t y, bool hide);   // item number 1 .. 11, 0 none
  static bool isHiddenItem(int32_t i) { return i == 2 || i == 7; }
};

// The clip-URL popup below the "clip" button.
struct ClipUrlMenu {
  uint8_t shown;
  PopupItem items[CLIP_MENU_ITEMS];
  int32_t bottom;                // bottom of the first row after layout
  char texts[CLIP_MENU_ITEMS][CLIP_MENU_TEXT_SIZE];
  ClipUrlMenu();
  void init();
  // Opens the menu with the open and append items named by the offer's labels.
  void showOffer(const char* openLabel, const char* appendLabel);
  void layout(int32_t anchorX, int32_t anchorY, void* dc, MenuTextMeasure measure);
  bool closeIfMouseAway(int32_t x, int32_t y, int32_t topLimit);
  int32_t hitTest(int32_t x, int32_t y, bool hide);   // 1 .. 4, 0 none
};

// A spare popup of the edit mode.
struct EditModeMenu {
  uint8_t shown, multiSelect;
  PopupItem items[EDIT_MENU_ITEMS];
  uint8_t toggles[EDIT_MENU_ITEMS];
  EditModeMenu();
  void clearRects();
  void reset();
  uint8_t getToggle(int32_t i) const { return i >= 0 && i < EDIT_MENU_ITEMS ? toggles[i] : 0; }
  void setItemRect(int32_t i, int32_t left, int32_t top, int32_t right, int32_t bottom);
  int32_t hitTest(int32_t x, int32_t y) const;   // 0 .. 8, -1 none
  int32_t hitTestToggle(int32_t x, int32_t y);
};
