// Where a view stands among the views (view/viewset.cpp,
// view/masterframe.cpp): its place in the table, its tiled rectangle and
// weight, whether it is maximized or active, its window's position and size,
// and its title.
#pragma once

#include <cstdint>

#include "view/viewlimits.h"

struct ViewPlace {
  int32_t index = 0;             // place in the table of views
  int64_t relX = 0, relY = 0, relW = 0, relH = 0;   // tiled rectangle in TILE_UNITS of the frame, side by side
  int64_t weight = DEFAULT_WEIGHT;   // tiling weight, DEFAULT_WEIGHT; 200 .. 2000
  uint8_t maximized = 0;         // the view fills the whole frame
  uint8_t noRedraw = 0;          // redraw does nothing (hidden behind a maximized view)
  uint8_t moving = 0;            // the program itself moves the window
  uint8_t active = 0;            // the active view
  uint8_t wasActive = 0;         // marks the formerly active content while contents rotate
  uint8_t covered = 0;           // findCoveringWindow: 0 unknown, 1 own window seen, 2 covered
  int32_t windowX = 0, windowY = 0;   // window position, frame client or screen pixels
  int32_t windowW = NEW_VIEW_SIZE_PX, windowH = NEW_VIEW_SIZE_PX;   // window size, pixels, at least 100
  int32_t savedFocusLine = 0;    // global line (or filtered row) kept at its place across a re-tiling
  int32_t savedLeadInRows = 0;   // the filtered list's empty rows before its first file then
  char indexText[INDEX_TEXT_SIZE]{};   // index + 1 in decimal
  char title[VIEW_TITLE_SIZE]{};   // window title without its position marker
};

extern uint8_t bookmarksHidden;   // the user hid the bookmark pane

// The views stand one above the other (the frame's horizontal layout); the
// master frame's stacked field.
extern uint8_t& viewsStacked;
