// What the bookmarks do around a rebuild of the texts: each question names
// the load target of the view it is asked for, and the answer works on that
// view of the table of views.
#include "bookmarks/textrebuilds.h"

#include "bookmarks/bookmarkfiles.h"
#include "bookmarks/bookmarkstore.h"
#include "bookmarks/viewbookmarks.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/loadtarget.h"
#include "view/view.h"
#include "view/viewset.h"

namespace {
// The view whose load target asks, when it has bookmarks; null (logged) for
// one outside the table, null (silently) for a view without a bookmark store.
View* viewAsking(LoadTarget& target, const char* question) {
  for (int32_t i = 0; i < viewCount; i++) {
    const LoadTarget* own = &views[i]->load;
    if (own == &target) return views[i]->bookmarkStore ? views[i] : nullptr;
  }
  logError("bookmarks: %s asked for a view outside the table of views", question);
  return nullptr;
}

struct BookmarksAroundRebuilds final : RebuildBookmarks {
  void anchorBeforeReload(LoadTarget& target) override {
    if (View* view = viewAsking(target, "anchoring")) anchorBookmarksBeforeReload(*view);
  }

  void reanchorAfterReload(LoadTarget& target, bool readjust) override {
    if (View* view = viewAsking(target, "re-anchoring")) reanchorBookmarksAfterReload(*view, readjust);
  }

  void clearForOpen(LoadTarget& target) override {
    if (View* view = viewAsking(target, "clearing")) clearTextsAndBookmarks(*view);
  }

  int32_t saveBeforeOpen(LoadTarget& target) override {
    View* view = viewAsking(target, "saving");
    if (!view) return 0;
    int32_t set = view->bookmarkStore->openSet;
    if (set == -1 || !vlConfig.hasBookmarkPath() || !hasBookmarksToSave(*view, true)) return 0;
    return saveBookmarkSet(*view, set, false) > BOOKMARKS_DECLINED ? BOOKMARKS_FAILED : 0;
  }

  void openAfterLoad(LoadTarget& target) override {
    View* view = viewAsking(target, "opening set 1");
    if (!view) return;
    view->bookmarkStore->openSet = -1;
    (void)openBookmarkSet(*view, 1);   // said in the status line
    if (liveConfig.checkBookFiles) scanBookmarkSets(*view);
  }
};
}  // namespace

RebuildBookmarks& bookmarksAroundRebuilds() {
  static BookmarksAroundRebuilds answer;
  return answer;
}
