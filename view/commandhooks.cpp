// The View's entries into the command layer: each passes the call on to the
// hook that app/ set, or, without one, does the least its callers rely on.
#include "view/commandhooks.h"

#include "lib/port.h"
#include "lib/result.h"
#include "settings/messagelog.h"
#include "view/masterframe.h"
#include "view/view.h"
#include "view/viewset.h"

ViewCommandHooks viewCommandHooks = {nullptr, nullptr, nullptr, nullptr};

int View::executeCommand(int32_t id, int32_t a, int32_t b) {
  if (viewCommandHooks.executeCommand) return viewCommandHooks.executeCommand(this, id, a, b);
  if (traceMode) logMessage("[blue] command %d not handled", (int)id);
  return RESULT_NOTHING_DONE;
}

// Without the command layer: close the view while others remain; the last
// one ends the program.
int View::closeOrExit(bool force) {
  if (viewCommandHooks.closeOrExit) return viewCommandHooks.closeOrExit(this, force);
  if (viewCount > 1) return masterFrame.closeView(index);
  destroyAllViews();
  masterFrame.destroyWindow();
  port.postQuit();
  return RESULT_DONE;
}

bool View::armFindMaskReset() {
  if (viewCommandHooks.armFindMaskReset) return viewCommandHooks.armFindMaskReset(this);
  return false;
}

// Without the command layer no dialog asks: as if cancelled.
int View::openRemarkDialog(bool editMode) {
  if (viewCommandHooks.openRemarkDialog) return viewCommandHooks.openRemarkDialog(this, editMode);
  return RESULT_NOTHING_DONE;
}
