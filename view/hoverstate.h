// What lies under the mouse in a view (view/viewhelpers.cpp, the input
// handler): the line, its column and its text's name, the last position and
// left-button release, and the bookmark row hovered.
#pragma once

#include <cstdint>

#include "view/screen.h"

struct HoverState {
  int32_t hoveredBookmarkRow = -1;   // bookmark row under the mouse, -1 none
  uint8_t searchHeldOnBookmarks = 0;   // a search was held back while the mouse was on the bookmark list
  int32_t mouseLine = -1;        // global line under the mouse, -1 none
  int32_t mouseLineInFile = 0;   // that line relative to its text's first line
  int32_t mouseColumn = 0;       // text column under the mouse from 1, offset included
  int32_t lastMouseX = -1, lastMouseY = -1;   // last mouse position, client pixels; -1 none
  char currentFile[CURRENT_FILE_SIZE]{};   // name of the text under the mouse
  int64_t lastLeftReleaseTick = 0;   // ms tick of the last left-button release, 0 none (double clicks)
};
