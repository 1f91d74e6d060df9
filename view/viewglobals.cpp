// The start-up reset of what the views share program-wide: the bookmark
// slots (kept by the bookmark store, reached through the surroundings), the
// hover words, the recent-errors list and the find-mask auto reset.
#include <cstring>

#include "settings/config.h"
#include "view/view.h"
#include "view/viewhelpers.h"

void initViewGlobals(ViewSurroundings& surroundings) {
  surroundings.clearBookmarkSlots();
  memset(composerState.hoverWord, 0, sizeof(composerState.hoverWord));
  memset(composerState.previousHoverWord, 0, sizeof(composerState.previousHoverWord));
  surroundings.addRecentError("");
  findMaskResetPeriod = liveConfig.autoResetFind;
  if (findMaskResetPeriod != 0) findMaskResetOn = 1;
}
