// The table of view services that loading and searching call (view/ fills
// it) and the bookmarks' hooks around rebuilds (the bookmark store fills them).
#include "text/viewhooks.h"

#include "lib/result.h"
#include "text/loadcore.h"

ViewHooks viewHooks = {};
BookmarkHooks bookmarkHooks = {};

void leaveAllFilterModes(bool remember) {
  if (viewHooks.leaveFilterModesAll) viewHooks.leaveFilterModesAll(remember);
}

void restoreAllFilterModes(int32_t callerTag) {
  if (viewHooks.restoreFilterModesAll) viewHooks.restoreFilterModesAll(callerTag);
}

int32_t saveBookmarksBeforeOpen(LoadTarget* view) {
  return bookmarkHooks.saveBeforeOpen ? bookmarkHooks.saveBeforeOpen(view) : RESULT_DONE;
}

void openBookmarksAfterLoad(LoadTarget* view) {
  if (bookmarkHooks.openAfterLoad) bookmarkHooks.openAfterLoad(view);
}

void anchorBookmarksBeforeReload(LoadTarget* view) {
  if (bookmarkHooks.anchorBeforeReload) bookmarkHooks.anchorBeforeReload(view);
}

void reanchorBookmarksAfterReload(LoadTarget* view, bool readjust) {
  if (bookmarkHooks.reanchorAfterReload) bookmarkHooks.reanchorAfterReload(view, readjust);
}
