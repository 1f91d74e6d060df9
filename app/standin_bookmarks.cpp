// Stand-in for bookmarks and the position history (see app/standins.h).
#include "app/standins.h"

#include "view/view.h"

void standInBookmarks(View* view, const char* feature) { view->showStatusf("%s is not available yet.", feature); }
