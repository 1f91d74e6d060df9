// Stand-in for the bookmarks, the editor and the dialogs (see standin_later.h).
#include "app/standin_later.h"

void standInScanBookmarkSets(View*) {}
void standInLoadStartBookmarkSet(View*, int32_t) {}
int32_t standInSaveBookmarksAtExit(View*) { return 0; }
void standInFreeRecentBookmarkErrors() {}
void standInStartEditor(View*) {}
bool standInEditorHandleMessage(View*, uint32_t, uintptr_t, intptr_t, intptr_t*, int32_t* outFlags) {
  *outFlags = 0;
  return false;
}
void standInCloseFindDialog(View*) {}
bool standInHitStopButton(View*, int32_t, int32_t) { return false; }
