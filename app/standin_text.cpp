// Stand-in for the text-store services of start-up (see standin_text.h):
// no clipboard automation, no drag and drop, no file monitor yet.
#include "app/standin_text.h"

void* clipViewerOwn = nullptr;
void* clipViewerNext = nullptr;
int64_t clipOwnWriteUntil = 0;
int32_t clipPhaseCount = 0;

bool standInClipAutomationActive() { return false; }
void standInClearClipAutomation() {}
int32_t standInClipRereadDelay() { return 0; }
void standInSetClipViewer(View*) {}
int32_t standInFileMonitorPeriod(View*) { return 0; }
void* standInInitDragDrop(View*) { return nullptr; }
void standInRevokeDropTarget(View*, void*) {}
void standInClearClipboardRecord() {}
