// The position history of a view: a short ring of earlier positions, each a
// whole ViewState, stored before a search runs, before a bookmark jump,
// before a filtered view is entered and at the other points the callers
// choose, so that the user can step back (CONTROL+Z) and forward (CONTROL+Y,
// CONTROL+SHIFT+Z). Each stored position keeps its text index and line in
// text, so it survives renumbered lines. The restore itself is
// gotoBookmark with slot -1 (bookmarkstore.cpp).
#include <cstring>

#include "bookmarks/bookmarkstore.h"
#include "bookmarks/viewbookmarks.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "view/view.h"
#include "view/viewset.h"

// ---- the slot rule and the index arithmetic -------------------------------------------------

int32_t historySlotCount() {
  int32_t slots = vlConfig.getHistorySteps();
  return slots > HISTORY_SLOTS ? HISTORY_SLOTS : slots;
}

int32_t wrapHistoryIndex(int32_t i) {
  int32_t n = historySlotCount();
  if (n < 2) return 0;
  int32_t wrapped = i % n;
  return wrapped < 0 ? wrapped + n : wrapped;
}

int32_t prevHistoryIndex(int32_t i) {
  int32_t n = historySlotCount();
  if (n < 2) return 0;
  return i > 0 ? (i - 1) % n : n - 1;
}

int32_t nextHistoryIndex(int32_t i) {
  int32_t n = historySlotCount();
  if (n < 2) return 0;
  return (i + 1) % n;
}

// ---- storing and stepping ------------------------------------------------------------------------

void setUndo(View& view, const char* reason) {
  HistoryRing& history = bookmarkPaneState(view).history;
  if (historySlotCount() < 2 || view.filter.filterMode != FILTER_MODE_NONE) return;
  int32_t i = wrapHistoryIndex(history.nextSlot);
  history.nextSlot = i;
  const ViewState& before = history.slots[prevHistoryIndex(i)];
  if (before.valid && before.topLine == view.search.state.topLine) return;
  ViewState& slot = history.slots[i];
  slot = view.search.state;
  slot.cachedBlock = nullptr;
  slot.valid = 1;
  view.search.state.ignoreSearchContext = 0;
  recordTextPosition(view, slot);
  if (traceMode) logMessage("undo.set %d %s", (int)i, reason);
  history.nextSlot = nextHistoryIndex(i);
  // Storing a position cuts off the forward history.
  history.slots[history.nextSlot].valid = 0;
}

int useUndo(View& view, bool testOnly) {
  HistoryRing& history = bookmarkPaneState(view).history;
  if (historySlotCount() < 2) return 0;
  int32_t i = wrapHistoryIndex(history.nextSlot);
  int32_t p = prevHistoryIndex(i);
  if (!history.slots[p].valid) {
    if (!testOnly) view.setStatus("no further history steps.", true, false);
    return 0;
  }
  if (testOnly) return 1;
  if (!history.slots[i].valid) {
    // The position shown was not stored since the last step: store it, so
    // that stepping forward comes back to it.
    history.nextSlot = i;
    setUndo(view, "before step back");
    if (!history.slots[p].valid) {
      logError("int. #21112101");
      return 0;
    }
  }
  history.nextSlot = p;
  if (traceMode) logMessage("undo.use %d", (int)p);
  (void)gotoBookmark(view, -1, false, false);   // a position that cannot be restored says so in the status line
  return 1;
}

int useRedo(View& view, bool testOnly) {
  HistoryRing& history = bookmarkPaneState(view).history;
  if (historySlotCount() < 2) return 0;
  int32_t f = nextHistoryIndex(history.nextSlot);
  if (!history.slots[f].valid) {
    if (!testOnly) view.setStatus("no further history steps.", true, false);
    return 0;
  }
  if (testOnly) return 1;
  history.nextSlot = f;
  (void)gotoBookmark(view, -1, false, false);   // as above
  return 1;
}

void clearHistoryIfStepsChanged(int32_t notedSlots) {
  if (vlConfig.getHistorySteps() == notedSlots) return;
  for (int32_t v = 0; v < viewCount; v++) {
    View* view = views[v];
    if (!view) continue;
    HistoryRing& history = bookmarkPaneState(*view).history;
    memset(static_cast<void*>(history.slots), 0, sizeof(history.slots));
    view->redraw();
  }
}
