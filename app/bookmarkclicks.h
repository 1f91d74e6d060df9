// The mouse buttons on the bookmark pane: which press or release the pane's
// splitter, set tabs and rows take (bookmarks/bookmarkpane.cpp holds what
// they do), and the end of its drags on the left release.
#pragma once

#include <cstdint>

struct View;

// A press or release at (x, y) of the message (MOUSE_ of app/mouse.h): the
// left and right presses go to the splitter, then (in a view about half the
// frame wide) the set tabs, then the rows with the right button as mode 1;
// the middle press to the rows as mode 2; a right release is taken when it
// lies on a row of a view about half the frame wide. True when taken.
bool routeBookmarkPaneClick(View* view, uint32_t message, int32_t x, int32_t y);
// The left release ends a bookmark drag and a splitter drag.
void endBookmarkDrags(View* view);
