// The portable side of drag and drop: the list of dropped names, the drop
// timer and the load of the names (see dragdrop.h).
#include "text/dragdrop.h"

#include "lib/tables.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/loadcore.h"
#include "text/loadtarget.h"
#include "text/reloadsupport.h"

// The option row of "appenddragdrop" (the setup dialog's control id).
static const int32_t OPTION_APPEND_DRAG_DROP = 157;

StringTable dropList;
uint8_t appendDrop = 0;

void finishDrop() {
  if (dropList.getCount() == 0) return;
  if (LoadTarget* first = viewListAt(0))
    first->startDropTimer();
  else
    dropList.reset();
}

void LoadTarget::startDropTimer() { setViewWindowTimer(this, VIEW_TIMER_DROPPED_FILES, DROP_TIMER_MS); }

void LoadTarget::loadDrop() {
  if (dropList.getCount() == 0) return;
  bool append = vlConfig.getFlag(OPTION_APPEND_DRAG_DROP) || appendDrop;
  (void)loadIntoStore("", append ? LOAD_APPEND : 0, &dropList);   // reported there; the drop is done either way
  dropList.reset();
}

#ifndef _WIN32
struct DropTarget {};
// No OLE outside Windows: nothing to register.
void initDragDrop(void*, int32_t, DropTarget** outTarget) {
  if (outTarget) *outTarget = nullptr;
}
void revokeDropTarget(void*, DropTarget*) {}
void* getDropTargetInterface(DropTarget*) { return nullptr; }
#endif
