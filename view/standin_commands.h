// Stand-ins for what typing, the filter modes, the navigation and the jumps
// ask of a part that is not built yet: the click menu's hint that nothing
// was found. They answer as a program without the menu would. They are
// defaults of typingCalls (view/typing.h) and are replaced when the click
// menu is built.
#pragma once

#include <cstdint>

struct View;

void standInOpenNoHitHint(View* view, int32_t x, int32_t y);
bool standInShowsNoHitHint(View* view);
