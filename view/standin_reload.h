// Stand-in for the reload support the help and fixed-text loads share with
// reloading: waiting for other views, leaving and restoring every view's
// filter mode, stopping the view timers and anchoring the bookmarks across
// a change of the store. Each does the least that keeps the store and the
// views consistent while those parts do not exist.
#pragma once

#include <cstdint>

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

// What the keys, the timers and the commands ask of reloading, the file
// monitor and dropped files: each says in the status line that it is not
// available yet and changes nothing.
void standInReloadScan(View* view, int32_t flags);   // flags 1 no time limit, 2 automatic
void standInReloadCurrentFile(View* view);
void standInWrapCurrentFile(View* view, bool unwrap);
void standInLoadDroppedFiles(View* view);
void standInCheckMonitoredFile(View* view);
void standInStopFileMonitor(View* view);
