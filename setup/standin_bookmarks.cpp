// Stand-in for the bookmark sets (load from, save to, clear) and the
// bookmark list on the clipboard (copy, import), as the setup dialog calls
// them (see setup/standins.h); replaced when the bookmark files and sets and
// the bookmark list as clipboard text are built.
#include "setup/standins.h"

#include "lib/result.h"
#include "view/view.h"

static int notYet(View* view, const char* feature) {
  view->showStatusf("%s is not available yet.", feature);
  return RESULT_NOTHING_DONE;
}

int standInLoadBookmarksFrom(View* view) { return notYet(view, "loading bookmarks from a file"); }
int standInSaveBookmarksTo(View* view) { return notYet(view, "saving bookmarks to a file"); }
int standInClearBookmarkSet(View* view) { return notYet(view, "clearing the bookmark set"); }
int standInCopyBookmarksToClipboard(View* view) { return notYet(view, "copying bookmarks to the clipboard"); }
int standInImportBookmarksFromClipboard(View* view) { return notYet(view, "importing bookmarks from the clipboard"); }
