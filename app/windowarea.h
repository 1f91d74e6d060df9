// A view follows its window: when the window was moved or sized, the view
// stores the new geometry and recalculates its rows and columns; after the
// user moved or sized the one maximized view outside the master frame, the
// window's rectangle becomes the frame's window-creation area.
#pragma once

#include <cstdint>

struct View;

const int32_t MIN_STORED_SIDE_PX = 300;    // smaller windows or client areas are not stored
const int32_t MIN_CLIENT_SIDE_PX = 10;
const int32_t MIN_FRAME_AREA_W_PX = 400;   // a smaller window never becomes the creation area
const int32_t MIN_FRAME_AREA_H_PX = 300;

// The window rectangle (screen pixels) applied to the view as
// updateWindowArea does; 1 when it became the creation area.
int applyWindowRect(View* view, int32_t left, int32_t top, int32_t width, int32_t height, bool mayMoveFrame);
