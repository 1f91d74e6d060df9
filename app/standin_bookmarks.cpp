// Stand-in for bookmarks and the position history (see app/standins.h);
// replaced when the bookmarks and the position history are built.
#include "app/standins.h"

#include "view/view.h"

void standInBookmarks(View* view, const char* feature) { view->showStatusf("%s is not available yet.", feature); }
void standInScanBookmarkSets(View*) {}
void standInLoadStartBookmarkSet(View*, int32_t) {}
int32_t standInSaveBookmarksAtExit(View*) { return 0; }
void standInFreeRecentBookmarkErrors() {}
void standInBookmarkDragStep(View*) {}
int32_t standInImportBookmarks(View* view, const char*) {
  standInBookmarks(view, "importing bookmarks");
  return -1;
}
