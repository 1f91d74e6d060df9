// Stand-in answers of the command layer for typing, the filter modes, the
// navigation and the jumps (see standin_commands.h); replaced when the
// click menu is built.
#include "view/standin_commands.h"

#include "view/view.h"

void standInOpenNoHitHint(View*, int32_t, int32_t) {}
bool standInShowsNoHitHint(View*) { return false; }
