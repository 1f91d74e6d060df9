// Stand-in answers of the command layer, the bookmark pane and the editor
// for typing, the filter modes, the navigation and the jumps (see
// standin_commands.h); replaced when the mouse handling, the bookmarks and
// the editor are built.
#include "view/standin_commands.h"

#include "view/view.h"

void standInFindAgainInEditor(View*, bool) {}
