// The start-up reset of what the views share program-wide: the bookmark
// slots (kept by the bookmark store, reached through the surroundings), the
// hover words, the recent-errors list and the find-mask auto reset.
#include <cstring>

#include "settings/config.h"
#include "view/inputstate.h"
#include "view/view.h"
#include "view/viewhelpers.h"

void initViewGlobals(ViewSurroundings& surroundings) {
  surroundings.clearBookmarkSlots();
  memset(hoverWord, 0, sizeof(hoverWord));
  memset(previousHoverWord, 0, sizeof(previousHoverWord));
  surroundings.addRecentError("");
  findMaskResetPeriod = liveConfig.autoResetFind;
  if (findMaskResetPeriod != 0) findMaskResetOn = 1;
}
