// The in-use counts of the views (see inuse.h).
#include "text/inuse.h"

#include "settings/messagelog.h"

KeyMap viewInUseCounts;

static num keyOf(const LoadTarget* view) { return (num)(uintptr_t)view; }

int32_t getViewInUseCount(const LoadTarget* view) {
  return (int32_t)(intptr_t)viewInUseCounts.getNum(keyOf(view));
}

int32_t countViewsInUse() { return viewInUseCounts.getCount(); }

ViewInUseGuard::ViewInUseGuard(const LoadTarget* view) : key(keyOf(view)) {
  intptr_t depth = (intptr_t)viewInUseCounts.getNum(key);
  (void)viewInUseCounts.putNum(key, (void*)(depth + 1));   // reported by the map; the view then counts as not in use
}

ViewInUseGuard::~ViewInUseGuard() {
  if (!viewInUseCounts.isSetNum(key)) {
    logError("int. #2156606");
    return;
  }
  intptr_t depth = (intptr_t)viewInUseCounts.getNum(key) - 1;
  if (depth <= 0) viewInUseCounts.removeNum(key);
  else (void)viewInUseCounts.putNum(key, (void*)depth);   // the key is present: its slot is reused
}
