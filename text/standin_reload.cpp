// Stand-ins for the filter modes' memory, the bookmarks and the editor as
// keeping texts current needs them (see standin_reload.h); each is replaced
// when its part is built.
#include "text/standin_reload.h"

#include "text/loadtarget.h"
#include "text/reloadsupport.h"
#include "text/textblock.h"
#include "text/viewhooks.h"

// The filtered views are rebuilt by the filter code; until it remembers
// them, leaving means the full text and nothing is restored.
void standInLeaveAllFilterModes() {
  for (int32_t i = 0; i < viewListCount(); i++)
    if (LoadTarget* view = viewListAt(i)) viewHooks.dropFilterMode(view);
}
void standInRestoreAllFilterModes() {}

// No bookmarks are kept yet.
void standInAnchorBookmarksBeforeReload() {}
void standInReanchorBookmarksAfterReload(bool) {}
