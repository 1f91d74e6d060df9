// The mouse over the bookmark list, with no button held: which row is under
// it, the hover state the pane keeps for text over bookmarks, and what
// becomes of a search held back while the mouse was on the rows.
//
// The one idea: a search typed while the mouse rests on the bookmark list
// waits (positive bookmark delay) or does not run (negative); leaving the rows
// decides: a waiting search is scheduled at the normal pace, a held one is
// dropped and the status line says so.
#pragma once

#include <cstdint>

struct View;

// Hover states of a view (BookmarkPaneState::hoverState, viewbookmarks.h).
const uint8_t BOOKMARK_HOVER_NONE = 0;
const uint8_t BOOKMARK_HOVER_ON_ROW = 1;
const uint8_t BOOKMARK_HOVER_LEFT_SIDEWAYS = 2;   // left the rows outside the list's x range (or a set key)

const char* const BOOKMARKS_LEFT_NO_SEARCH = "bookmarks left, no search.";

// One mouse move with no button held at (x, y), client pixels: sets the
// view's hovered row (-1 off the rows) and hover state, and settles a search
// held back on the rows once the mouse left them. Returns 2 when the view
// must be recomposed (the on-rows state changed), else 0.
int32_t trackBookmarkHover(View& view, int32_t x, int32_t y);
