// Stand-ins for what typing, the filter modes, the navigation and the jumps
// ask of parts that are not built yet: the command and start-up layer (the
// click menu), the bookmark pane's hover delay and the editor's commit and
// find-again. Each answers as a program without
// those parts would: no menu, nothing to commit. They are the defaults of
// typingCalls (view/typing.h); each is replaced when its part is built: the
// click menu with the mouse handling, the hover delay with the bookmarks,
// commit and find-again with the editor.
#pragma once

#include <cstdint>

struct View;

int32_t standInGetMouseBookDelay(View* view);
void standInOpenNoHitHint(View* view, int32_t x, int32_t y);
bool standInShowsNoHitHint(View* view);
void standInFindAgainInEditor(View* view, bool backwards);
