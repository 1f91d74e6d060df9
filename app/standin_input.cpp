// Stand-in for the other input and command parts (see app/standins.h): user
// key commands, the mode toggles, tooltips and the info box, the how-to
// texts, the Find, remark and highlight dialogs and the configuration-file
// commands, the button tooltips and the background's time-of-day schedule.
// Each is replaced when its part is built: the button bar, the dialogs and
// the external command runner.
#include "app/standins.h"

#include "lib/result.h"
#include "view/view.h"

void standInInputPart(View* view, const char* feature) { view->showStatusf("%s is not available yet.", feature); }

bool standInTryUserKey(View*, const char*) { return false; }

void standInButtonTip(View*) {}

void standInBackgroundSchedule(View*) {}


bool standInIsFindDialogOpen() { return false; }
void standInCloseFindDialog() {}
bool standInIsInfoBoxShown(View*) { return false; }
void standInCloseInfoBox(View*) {}
bool standInIsUserCommandWaiting() { return false; }
int standInShowHowTo(View*, int32_t) { return 0; }

int standInReloadConfig(View* view, bool, bool* outExists) {
  if (outExists) *outExists = true;
  standInInputPart(view, "reloading the configuration file");
  return RESULT_NOTHING_DONE;
}
