// Stand-in for the reload support the help and fixed-text loads share with
// reloading: waiting for other views, leaving and restoring every view's
// filter mode, stopping the view timers and anchoring the bookmarks across
// a change of the store. Each does the least that keeps the store and the
// views consistent while those parts do not exist.
#pragma once

struct View;

// True when no other view is busy (false: timed out).
bool standInWaitWhileBusy(View* view, const char* operation);
void standInLeaveAllFilterModes();
void standInRestoreAllFilterModes();
void standInKillAllViewTimers();
void standInAnchorBookmarksBeforeReload();
void standInReanchorBookmarksAfterReload();
// Text or dropped files on the clipboard (the clipboard record's answer).
bool standInClipboardHasContent();
