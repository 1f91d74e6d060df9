// Stand-in for the other input and command parts (see app/standins.h): the
// how-to texts and the background's time-of-day schedule. Each is replaced
// when its part is built.
#include "app/standins.h"

#include "lib/result.h"
#include "view/view.h"

void standInInputPart(View* view, const char* feature) { view->showStatusf("%s is not available yet.", feature); }

void standInBackgroundSchedule(View*) {}


int standInShowHowTo(View*, int32_t) { return 0; }

