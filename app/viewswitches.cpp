// The view switches (see viewswitches.h).
#include "app/viewswitches.h"

#include "app/modetoggles.h"
#include "app/viewinput.h"
#include "settings/messagelog.h"
#include "view/inputstate.h"
#include "view/view.h"
#include "view/viewset.h"

// Switches the user-key layout, the gray marking and the line match. The layout spans all views
// through oneClickSearch and viewSwitches, while the values to restore lie in the input record of
// the view that left it.
ViewSwitchState viewSwitches;

// ---- the user-key layout ---------------------------------------------------------------

void userKeysOff(View& view) {
  if (view.getFilterMode() != FILTER_MODE_NONE) {
    view.leaveFilterMode(false);
    view.composeScreen(4112201);
  }
  // Saved before the loop below, which zeroes oneClickSearch in this view too.
  inputOf(view).rememberedAutoFilter = view.filter.autoFilter;
  inputOf(view).rememberedOneClick = view.display.oneClickSearch;
  for (int32_t i = 0; i < viewCount; i++)
    if (views[i]) views[i]->display.oneClickSearch = 0;
  viewSwitches.userKeysOn = 0;
  view.filter.autoFilter = 0;
}

void toggleUserKeys(View& view) {
  // Either flag alone counts as on, so the first toggle then switches off.
  if (view.display.oneClickSearch || viewSwitches.userKeysOn) {
    userKeysOff(view);
  } else {
    for (int32_t i = 0; i < viewCount; i++)
      if (views[i]) views[i]->display.oneClickSearch = inputOf(view).rememberedOneClick;
    viewSwitches.userKeysOn = 1;
    // An autoFilter set in the meantime wins over the remembered one.
    if (!view.filter.autoFilter) view.filter.autoFilter = inputOf(view).rememberedAutoFilter;
  }
  (void)View::redrawAllViews(true);
}

// ---- gray excluded files and the line match ---------------------------------------------

void toggleGrayExcluded(View& view) {
  view.display.markExcluded = view.display.markExcluded ? 0 : 1;
  view.showBlueStatus(view.display.markExcluded ? "marking excluded files in gray" : "normal color for excluded files", false);
  view.composeScreen(4112202);
  view.redraw();
}

void toggleLineMatch(View& view) {
  if (viewCount < 2) {
    lineMatchOn = 0;
    return;
  }
  lineMatchOn = lineMatchOn ? 0 : 1;
  (void)view.setStatus(lineMatchOn ? "Line Match On. Press SHIFT to surf both views." : "Line Match Off.", false, true);
  viewSwitches.lineMatchLeft = view.place.index;
  viewSwitches.lineMatchRight = view.place.index + 1;
  // The last view has no right neighbour: with 3 views, index 1 pairs 1 and 2, but index 2 falls
  // back to 0 and 1.
  if (viewSwitches.lineMatchRight >= viewCount) {
    viewSwitches.lineMatchLeft = 0;
    viewSwitches.lineMatchRight = 1;
  }
  (void)View::redrawAllViews(false);
}

// Passed as an argument, so percent signs in the text are not read as formats.
void logText(const char* text) { logMessage("%s", text); }
