// Stand-in for the bookmark files, the sets, the clipboard text of the list,
// the pane and the remark dialog (see app/standins.h); replaced when those
// are built. The store, the re-anchoring and the history are bookmarks/.
#include "app/standins.h"

#include "view/view.h"

void standInBookmarks(View* view, const char* feature) { view->showStatusf("%s is not available yet.", feature); }
void standInScanBookmarkSets(View*) {}
void standInLoadStartBookmarkSet(View*, int32_t) {}
int32_t standInSaveBookmarksAtExit(View*) { return 0; }
void standInBookmarkDragStep(View*) {}
