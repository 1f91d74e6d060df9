// What a button release over the open click menu does.
#pragma once

#include <cstdint>

struct View;

// true when the release was the menu's: the opening click's own release, or
// a button whose action ran (the menu stays open after the codes that step
// through the text, 101 102 103 106 107 300, and closes after the others).
// false when no button lies under the point.
bool releaseOverClickMenu(View* view, int32_t x, int32_t y);
