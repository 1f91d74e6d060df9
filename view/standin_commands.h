// Stand-ins for what typing, the filter modes, the navigation and the jumps
// ask of parts that are not built yet: the command and start-up layer (the
// clipboard status line) and the editor's commit and find-again. Each
// answers as a program without those parts would: nothing to commit. They are the defaults of typingCalls (view/typing.h);
// each is replaced when its part is built: commit and find-again with the
// editor.
#pragma once

#include <cstdint>

struct View;

void standInFindAgainInEditor(View* view, bool backwards);
