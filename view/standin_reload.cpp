// Stand-in for the reload support (see standin_reload.h).
#include "view/standin_reload.h"

#include "view/view.h"
#include "view/viewset.h"

// Views do not count themselves busy yet: nobody to wait for.
bool standInWaitWhileBusy(View*, const char*) { return true; }

// The filtered views are rebuilt by the filter code; until it remembers
// them, leaving means the full text and nothing is restored.
void standInLeaveAllFilterModes() {
  for (int32_t i = 0; i < viewCount; i++)
    if (views[i]) views[i]->filterMode = 0;
}
void standInRestoreAllFilterModes() {}

void standInKillAllViewTimers() {
  for (int32_t i = 0; i < viewCount; i++)
    if (views[i]) {
      views[i]->searchTimerArmed = 0;
      views[i]->searchPhase = 0;
    }
}

// No bookmarks are kept yet.
void standInAnchorBookmarksBeforeReload() {}
void standInReanchorBookmarksAfterReload() {}

int View::waitWhileBusy(const char* operationName) { return standInWaitWhileBusy(this, operationName) ? 0 : 1; }
// No automatic reload and no clipboard automation yet.
void View::onActivateApp(bool) {}
void View::handleClipboardChange() {}
bool standInClipboardHasContent() { return false; }

static void notYet(View* view, const char* what) { view->showStatusf("%s is not available yet.", what); }
void standInReloadScan(View* view, int32_t) { notYet(view, "reloading changed files"); }
void standInReloadCurrentFile(View* view) { notYet(view, "reloading the current file"); }
void standInWrapCurrentFile(View* view, bool) { notYet(view, "wrapping text"); }
void standInLoadDroppedFiles(View* view) { notYet(view, "loading dropped files"); }
void standInCheckMonitoredFile(View* view) { notYet(view, "the file monitor"); }
void standInStopFileMonitor(View* view) { notYet(view, "the file monitor"); }
