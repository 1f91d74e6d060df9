// Stand-in for the other input and command parts (see app/standins.h):
// mouse gestures and scrolling, the mode toggles, tooltips and the info box,
// the how-to texts, the button tooltips and the background's time-of-day
// schedule. Each is replaced when its part is built: the mouse handling, the
// button bar and the background schedule.
#include "app/standins.h"

#include "lib/result.h"
#include "view/masterframe.h"
#include "view/view.h"
#include "view/viewset.h"

void standInInputPart(View* view, const char* feature) { view->showStatusf("%s is not available yet.", feature); }

void standInButtonTip(View*) {}

void standInBackgroundSchedule(View*) {}

void standInModifierGesture(View*, int32_t, bool) {}

void standInScrollLines(View* view, int32_t lines) {
  int32_t count = view->getLineCount(0);
  int64_t top = (int64_t)view->state.topLine + lines;
  if (top > count - 1) top = count - 1;
  if (top < 0) top = 0;
  view->state.topLine = (int32_t)top;
}

bool standInIsInfoBoxShown(View*) { return false; }
void standInCloseInfoBox(View*) {}
int standInShowHowTo(View*, int32_t) { return 0; }

View* standInCloneView(View* view) {
  View* clone = masterFrame.createView(view->index + 1);
  if (!clone) return nullptr;
  clone->copyStateFrom(*view, true);
  clone->activate(true);
  clone->composeAndRedraw(4121601);
  return clone;
}

