// Stand-ins for what the setup dialog calls in parts of the program that are
// not built yet. One file per missing part:
//   setup/standin_bookmarks.cpp  bookmark sets, the bookmark list on the
//                                clipboard, the recent bookmark errors and the
//                                position history (setup buttons 116 to 121,
//                                the history depth after the dialog)
// Each says in the status line that the feature is not available yet and
// answers as a program without the part; each file goes when its part is built.
#pragma once

#include <cstdint>

struct View;

// ---- bookmarks and the position history (setup/standin_bookmarks.cpp) ----
// Each returns 1: nothing was done, so the dialog is not refilled.
int standInLoadBookmarksFrom(View* view);
int standInSaveBookmarksTo(View* view);
int standInClearBookmarkSet(View* view);
void standInShowRecentErrors(View* view);
int standInCopyBookmarksToClipboard(View* view);
int standInImportBookmarksFromClipboard(View* view);
// After the dialog: the history rings are emptied when the depth changed;
// without the history there is nothing to empty.
void standInClearHistoryIfStepsChanged(View* view);
