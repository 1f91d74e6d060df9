// Stand-in for the other input and command parts (see app/standins.h): the
// mode toggles, tooltips and the info box, the how-to texts, the button
// tooltips and the background's time-of-day schedule. Each is replaced when
// its part is built: the button bar and the background schedule.
#include "app/standins.h"

#include "lib/result.h"
#include "view/view.h"

void standInInputPart(View* view, const char* feature) { view->showStatusf("%s is not available yet.", feature); }

void standInButtonTip(View*) {}

void standInBackgroundSchedule(View*) {}


bool standInIsInfoBoxShown(View*) { return false; }
void standInCloseInfoBox(View*) {}
int standInShowHowTo(View*, int32_t) { return 0; }

