// Stand-ins for what the setup dialog calls in parts of the program that are
// not built yet. One file per missing part:
//   setup/standin_bookmarks.cpp  bookmark sets and the bookmark list on the
//                                clipboard (setup buttons 116 to 118, 120, 121)
// Each says in the status line that the feature is not available yet and
// answers as a program without the part; each file goes when its part is built.
#pragma once

#include <cstdint>

struct View;

// ---- bookmark sets and the bookmark list on the clipboard (setup/standin_bookmarks.cpp) ----
// Each returns 1: nothing was done, so the dialog is not refilled.
int standInLoadBookmarksFrom(View* view);
int standInSaveBookmarksTo(View* view);
int standInClearBookmarkSet(View* view);
int standInCopyBookmarksToClipboard(View* view);
int standInImportBookmarksFromClipboard(View* view);