// Stand-in for what of the bookmarks is not built yet: hiding and showing
// the pane (CONTROL+Q, command 2083; see app/standins.h); replaced when the
// mode toggles are built. The store, the files, the sets, the clipboard text, the pane and
// the history are bookmarks/.
#include "app/standins.h"

#include "view/view.h"

void standInBookmarks(View* view, const char* feature) { view->showStatusf("%s is not available yet.", feature); }
