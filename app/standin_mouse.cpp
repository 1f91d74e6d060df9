// Stand-in for the parts the mouse buttons reach that are not built yet (see
// app/standins.h): the button bar (replaced by the button bar), the click
// menu (replaced by the click menu), the bookmark pane (replaced by the
// bookmarks) and the editor on a double click (replaced by the editor).
#include "app/standins.h"

#include "view/view.h"

int standInButtonPress(View*, int32_t, int32_t, bool) { return 0; }
bool standInButtonRelease(View*, int32_t, int32_t, bool) { return false; }
bool standInIsOnBarButton(View*, int32_t, int32_t) { return false; }
void standInOpenClickMenu(View*, int32_t, int32_t, bool, int32_t) {}
int32_t standInClickMenuHit(View*, int32_t, int32_t) { return 0; }
bool standInBookmarkPaneClick(View*, uint32_t, int32_t, int32_t) { return false; }
void standInEndBookmarkDrags(View*, int32_t, int32_t) {}
