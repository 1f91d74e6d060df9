// Stand-in for the text-store services that start-up and the view message
// handler need and that are not built yet: the clipboard-viewer chain and
// clipboard automation, drag and drop, the file monitor's period and the
// clipboard record. Each does the least that keeps start-up, the message
// handler and shutdown correct while clipboard automation, drag and drop and
// the file monitor do not exist; their code replaces this file.
#pragma once

#include <cstdint>

struct View;

// The window that joined the clipboard-viewer chain (HWND), null when none;
// the next window in the chain, null when none.
extern void* clipViewerOwn;
extern void* clipViewerNext;
// Clipboard changes are ignored until this ms tick (after own writes).
extern int64_t clipOwnWriteUntil;
// Clipboard changes seen since the automation was switched on; 0 at first.
extern int32_t clipPhaseCount;

// Any clipboard-automation switch is on.
bool standInClipAutomationActive();
// Switches every clipboard-automation switch off.
void standInClearClipAutomation();
// The current clipboard re-read delay, ms (0: read at once).
int32_t standInClipRereadDelay();
// Joins the clipboard-viewer chain with the view's window.
void standInSetClipViewer(View* view);
// The view's file monitor period when its monitor runs, else 0 (ms).
int32_t standInFileMonitorPeriod(View* view);
// Registers the view's window for dropped files; the drop target or null.
void* standInInitDragDrop(View* view);
void standInRevokeDropTarget(View* view, void* dropTarget);
// Empties the clipboard record and the list of dropped names.
void standInClearClipboardRecord();
