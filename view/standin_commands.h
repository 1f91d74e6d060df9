// Stand-ins for what typing, the filter modes, the navigation and the jumps
// ask of parts that are not built yet: the command and start-up layer (the
// click menu, the clipboard status line) and the editor's commit and
// find-again. Each answers as a program without those parts would: no menu,
// nothing to commit. They are the defaults of typingCalls (view/typing.h);
// each is replaced when its part is built: the click menu with the mouse
// handling, commit and find-again with the editor.
#pragma once

#include <cstdint>

struct View;

void standInOpenNoHitHint(View* view, int32_t x, int32_t y);
bool standInShowsNoHitHint(View* view);
void standInFindAgainInEditor(View* view, bool backwards);
