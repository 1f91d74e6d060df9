// The program's bookmarks as a rebuild of the texts asks them
// (text/rebuildbookmarks.h): anchored before the change and looked up again
// after it, emptied with the store before a fresh Open, the open set saved
// before it and set 1 of the new texts opened after it.
#pragma once

#include "text/rebuildbookmarks.h"

// The one answer of the program's bookmarks; installBookmarkStore hands it
// to the views.
RebuildBookmarks& bookmarksAroundRebuilds();
