// Stand-ins for what keeping texts current asks of parts that are not built
// yet, one group per missing part:
//   - the filter modes' memory: leaving every view's filter mode before the
//     store changes and entering it again afterwards;
//   - the bookmarks: anchoring them to their lines before texts are reloaded
//     and re-anchoring them afterwards.
// Each does the least that keeps the store and the views consistent while
// its part does not exist; each is replaced when its part is built: the
// filter modes' memory when the filter views learn to remember their modes,
// the bookmarks' when the bookmarks are built.
#pragma once

struct TextBlock;
struct LoadTarget;

// filter modes
void standInLeaveAllFilterModes();
void standInRestoreAllFilterModes();

// bookmarks
void standInAnchorBookmarksBeforeReload();
// adjust: something was reloaded, so the lines may have moved.
void standInReanchorBookmarksAfterReload(bool adjust = true);
