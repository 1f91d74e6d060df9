// The limits of a view's own texts (the status line, the pending find text,
// the file-reference template, the title) and of its tiling in the frame.
#pragma once

#include <cstdint>

const int STATUS_TEXT_SIZE = 4096;
const int STATUS_FORMAT_SIZE = 4097;
const int FIND_MASK_CHARS = 303;       // the find mask and a pending find text
const int PENDING_FIND_SIZE = 304;
const int FILE_REF_TEMPLATE_SIZE = 4186;
const int VIEW_TITLE_SIZE = 200;       // the window title without its marker
const int VIEW_TITLE_CHARS = 199;
const int INDEX_TEXT_SIZE = 100;
const int64_t TILE_UNITS = 100000;     // relative rectangles: units of the frame's width and height
const int64_t DEFAULT_WEIGHT = 1000;   // tiling weight of a view that was never resized
const int32_t NEW_VIEW_SIZE_PX = 100;   // window and client size before the first tiling
const int KEY_RING_SIZE = 10;   // keys the adaptive search delay looks back on
