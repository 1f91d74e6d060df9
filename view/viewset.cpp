// The set of views: the table, creating and closing views with renumbering,
// activation, redraw, broadcasts, neighbours, title markers and the rotation
// of contents. The window calls go through the small window services of
// viewset.h; their POSIX bodies at the end of this file have no windows.
#include "lib/port.h"
#include "text/filtermode.h"
#include "text/viewtimers.h"
#include "view/viewset.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "lib/basic.h"
#include "lib/result.h"
#include "settings/busyguard.h"
#include "settings/messagebox.h"
#include "settings/messagelog.h"
#include "text/textstore.h"
#include "view/filtermemory.h"
#include "view/masterframe.h"

View* views[MAX_VIEWS];
int32_t viewCount = 0;
ViewSetState viewSet;

namespace {
const int32_t BUSY_LOADING = 1;
const int32_t MIN_VIEW_WINDOW_PX = 100;
const int32_t MIN_CLIENT_PX = 10;
const int32_t ISOLATED_BORDER_X = 20;
const int32_t ISOLATED_BORDER_Y = 40;

// Gives every view from `from` on its slot number and index text.
void renumberViews(int32_t from) {
  for (int32_t i = from; i < viewCount; i++) {
    if (!views[i]) continue;
    views[i]->place.index = i;
    snprintf(views[i]->place.indexText, sizeof(views[i]->place.indexText), "%d", i + 1);
  }
}
}  // namespace

// ---- creating and closing -------------------------------------------------------------

View* MasterFrame::createView(int32_t index) {
  if (viewCount >= MAX_VIEWS) {
    logError("no room for another view (%d views)", (int)viewCount);
    return nullptr;
  }
  if (index < 0) index = 0;
  if (index > viewCount) index = viewCount;
  if (isMasterMode() && !window && createWindow() != RESULT_DONE) return nullptr;   // reported there
  bool hasPrefix = false, isShort = false;
  textStore.getRecordPrefix(&hasPrefix, &isShort);
  View* view = new (std::nothrow) View(*surroundings);
  if (!view) {
    reportOutOfMemory(2154601, (num)sizeof(View));
    return nullptr;
  }
  view->setSubfileFlags(hasPrefix, isShort);
  view->bookmarkStore = bookmarkStore;
  for (int32_t i = viewCount; i > index; i--) views[i] = views[i - 1];
  views[index] = view;
  viewCount++;
  renumberViews(index);
  // a rectangle refused is reported there; the new view is there to place
  (void)computeTiling();
  (void)placeViews(false);
  void* parent = isMasterMode() ? window : nullptr;
  if (view->createWindow(parent, view->place.windowX, view->place.windowY, view->place.windowW, view->place.windowH) != RESULT_DONE) {
    // A view without a window would be a slot nobody can see or close.
    showMessageBox("error", "cannot create window.");
    for (int32_t i = index; i + 1 < viewCount; i++) views[i] = views[i + 1];
    viewCount--;
    views[viewCount] = nullptr;
    renumberViews(index);
    if (viewSet.lastActiveView == view) viewSet.lastActiveView = nullptr;
    delete view;
    // reported there, or no view is left to tile
    (void)computeTiling();
    (void)placeViews(true);
    return nullptr;
  }
  (void)placeViews(true);   // the new view is there to place
  refreshAllViewTitles();
  return view;
}

int MasterFrame::closeView(int32_t index) {
  if (busyMode == BUSY_LOADING) return logError("close blocked, load ongoing") + RESULT_REPORTED;
  if (index < 0 || index >= viewCount) return logError("int. #2154636") + RESULT_REPORTED;
  View* removed = views[index];
  if (!removed) return logError("int. #2154637") + RESULT_REPORTED;
  for (int32_t i = index; i + 1 < viewCount; i++) {
    views[i] = views[i + 1];
    views[i]->place.weight = DEFAULT_WEIGHT;
  }
  viewCount--;
  views[viewCount] = nullptr;
  renumberViews(index);
  while (index > viewCount - 1 && index > 0) index--;
  if (viewSet.lastActiveView == removed) viewSet.lastActiveView = nullptr;
  // The Find dialog moves on to the last view; without views it closes itself.
  if (viewSet.findDialogView >= viewCount) viewSet.findDialogView = viewCount - 1;
  removed->deleteSelf();
  if (isMasterMode()) {
    for (int32_t i = 0; i < viewCount && views[i]; i++) {
      View* view = views[i];
      view->place.noRedraw = 0;
      if (i == index) {
        focusNativeWindow(view->load.window);
        view->setActive(true);
        showNativeWindow(view->load.window, SHOW_SHOW);
      } else {
        view->setActive(false);
        showNativeWindow(view->load.window, SHOW_NOACTIVATE);
      }
    }
  }
  for (int32_t i = 0; i < viewCount && views[i]; i++) views[i]->resetMaskRowLimit();
  // reported there, or no view is left to tile
  (void)computeTiling();
  (void)placeViews(true);
  refreshAllViewTitles();
  return RESULT_DONE;
}

View* MasterFrame::findActiveView() {
  for (int32_t i = 0; i < viewCount; i++)
    if (views[i] && views[i]->place.active) return views[i];
  return nullptr;
}

View* MasterFrame::menuTarget() {
  if (currentView >= 0 && currentView < viewCount && views[currentView]) return views[currentView];
  return viewCount > 0 ? views[0] : nullptr;
}

void destroyAllViews() {
  while (viewCount > 0) {
    viewCount--;
    View* view = views[viewCount];
    views[viewCount] = nullptr;
    if (view) view->deleteSelf();
  }
  viewSet.lastActiveView = nullptr;
}

int View::createWindow(void* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (instanceId[0]) setTitle(false, "%.100s_%lu", instanceId, (unsigned long)(place.index + 1));
  else if (place.index != 0) setTitle(false, "velm_%lu", (unsigned long)(place.index + 1));
  else setTitle(false, "velm");
  if (load.store != &textStore) attachStore(load.store);
  place.windowX = x;
  place.windowY = y;
  place.windowW = (uint32_t)w < (uint32_t)MIN_VIEW_WINDOW_PX ? MIN_VIEW_WINDOW_PX : w;
  place.windowH = (uint32_t)h < (uint32_t)MIN_VIEW_WINDOW_PX ? MIN_VIEW_WINDOW_PX : h;
  int32_t kind = VIEW_WINDOW_CHILD;
  if (!parent) {
    if (masterFrame.isolatedFrame) {
      masterFrame.borderAllowanceX = ISOLATED_BORDER_X;
      masterFrame.borderAllowanceY = ISOLATED_BORDER_Y;
      kind = VIEW_WINDOW_ISOLATED;
    } else {
      masterFrame.borderAllowanceX = 0;
      masterFrame.borderAllowanceY = 0;
      kind = VIEW_WINDOW_POPUP;
    }
  }
  clientW = place.windowW - masterFrame.borderAllowanceX;
  clientH = place.windowH - masterFrame.borderAllowanceY;
  if (clientW < MIN_CLIENT_PX) clientW = MIN_CLIENT_PX;
  if (clientH < MIN_CLIENT_PX) clientH = MIN_CLIENT_PX;
  snprintf(place.indexText, sizeof(place.indexText), "%d", place.index + 1);
  load.window = createNativeViewWindow(this, parent, kind, place.windowX, place.windowY, place.windowW, place.windowH);
  if (!load.window) return RESULT_REPORTED;
  updateFontMetrics(nullptr);
  showNativeWindow(load.window, viewSet.startShowCommand);
  if (parent) focusNativeWindow(load.window);
  setActive(true);
  viewSet.lastActiveView = this;
  if (place.index == 0 && viewSet.backgroundScheduleOn) port.setTimer(load.window, VIEW_TIMER_BACKGROUND, BACKGROUND_SCHEDULE_MS);
  redraw();
  return RESULT_DONE;
}

void View::destroyWindow() {
  if (!load.window) return;
  void* old = load.window;
  load.window = nullptr;
  destroyNativeWindow(old);
}

void View::deleteSelf() { delete this; }

// ---- titles ---------------------------------------------------------------------------------

void View::setTitle(bool updateWindow, const char* format, ...) {
  if (format) {
    va_list args;
    va_start(args, format);
    vsnprintf(place.title, sizeof(place.title), format, args);
    va_end(args);
  }
  if (!updateWindow || !load.window) return;
  char shown[VIEW_TITLE_SIZE + 8];
  snprintf(shown, sizeof(shown), "%s%s", getTitleMarker(), place.title);
  setNativeWindowText(load.window, shown);
  if (masterFrame.isMasterMode()) masterFrame.setTitle(place.title);
}

const char* View::getTitleMarker() {
  int32_t i = place.index % 3;
  bool hasRight = place.index + 1 < viewCount;
  if (!masterFrame.stacked) {
    if (i == 0) return hasRight ? "< " : "";
    if (i == 1) return hasRight ? "| " : "> ";
    return "> ";
  }
  if (i == 0) return hasRight ? "/\\ " : "";
  if (i == 1) return hasRight ? "= " : "\\/ ";
  return "\\/ ";
}

void refreshAllViewTitles() {
  for (int32_t i = 0; i < viewCount && views[i]; i++) views[i]->setTitle(true, nullptr);
}

// ---- activation and redraw --------------------------------------------------------------------

void View::setActive(bool on) {
  place.active = on ? 1 : 0;
  if (on) {
    masterFrame.setCurrentView(place.index);
  } else {
    closeClickMenu();
    hover.hoveredBookmarkRow = -1;
  }
}

int32_t View::activateAmongViews(View* target) {
  int32_t visited = 0;
  for (int32_t i = 0; i < viewCount; i++) {
    View* view = views[i];
    if (!view) break;
    visited++;
    uint8_t wanted = view == target ? 1 : 0;
    if (view->place.active == wanted) continue;
    view->setActive(wanted != 0);
    view->redraw();
  }
  return visited;
}

void View::handleActivate(bool activated) {
  bool wasActiveBefore = place.active != 0;
  if (activated) {
    setActive(true);
    if (traceMode) logMessage("[blue] view %lu active", (unsigned long)(place.index + 1));
    viewSet.lastActiveView = this;
    if (viewSet.findDialogWindow) {
      int32_t previous = viewSet.findDialogView;
      viewSet.findDialogView = place.index;
      if (previous != place.index) redrawViewByIndex(previous, true);
      postToNativeWindow(viewSet.findDialogWindow, FIND_DIALOG_RETARGET);
    }
    if (viewSet.restoreViewsPending) {
      viewSet.restoreViewsPending = 0;
      showNativeWindow(load.window, SHOW_NOACTIVATE);
      for (int32_t i = 0; i < viewCount && views[i]; i++)
        if (views[i] != this) showNativeWindow(views[i]->load.window, SHOW_RESTORE);
    }
    bool redrawn = false;
    if (!isEditing()) redrawn = armFindMaskReset();
    else surroundings->clearEditorLineCache(this);
    if (!wasActiveBefore && !redrawn) redraw();
  } else {
    setActive(false);
    if (traceMode) logMessage("[blue] view %lu inactive", (unsigned long)(place.index + 1));
    setTooltip(nullptr);
    if (wasActiveBefore) redraw();
  }
  (void)masterFrame.updateMenuStates();   // the menu only follows the states; nothing to report
}

void View::redraw() {
  if (place.noRedraw) return;
  if (load.window) repaintNativeWindow(load.window);
  scheduleRefreshTimer();
}

void View::redrawViewByIndex(int32_t n, bool noCompose) {
  for (int32_t i = 0; i < viewCount && views[i]; i++) {
    if (views[i]->place.index != n) continue;
    if (!noCompose) views[i]->composeScreen();
    views[i]->redraw();
  }
}

int32_t View::redrawAllViews(bool noCompose) {
  for (int32_t i = 0; i < viewCount && views[i]; i++) {
    if (!noCompose) views[i]->composeScreen();
    views[i]->redraw();
  }
  return viewCount;
}

bool View::isHiddenByMaximized() const {
  if (!masterFrame.isMasterMode()) return false;
  if (place.noRedraw) return true;
  for (int32_t i = 0; i < viewCount && views[i]; i++)
    if (views[i]->place.maximized) return views[i] != this;
  return false;
}

// ---- broadcasts -------------------------------------------------------------------------------

int View::notify(int32_t code, int32_t a) {
  switch (code) {
    case 1: saveFocusLine(); break;
    case 2: restoreFocusLine(); break;
    case 3: redraw(); break;
    case 4: composeMaskRows(); break;
    case 5: composeScreen(); redraw(); break;
    case 6: composeScreen(); break;
    default: break;
  }
  return RESULT_DONE;
}

void View::notifyAllViews(int32_t code, int32_t a, int32_t b) {
  for (int32_t i = 0; i < viewCount && views[i]; i++) views[i]->notify(code, a);
}

void View::notifyOtherViews(int32_t code, int32_t a, int32_t b) {
  for (int32_t i = 0; i < viewCount && views[i]; i++)
    if (views[i] != this) views[i]->notify(code, a);
}

void View::runCommandInAllViews(int32_t id, int32_t a, int32_t b) {
  // each view reports its own failure; the others still run the command
  for (int32_t i = 0; i < viewCount && views[i]; i++) (void)views[i]->executeCommand(id, a, b);
}

void View::leaveFilterModesAll(bool remember) {
  for (int32_t i = 0; i < viewCount; i++) {
    View* view = views[i];
    if (!view) continue;
    view->filter.rememberedFilterMode = remember ? view->filter.filterMode : FILTER_MODE_NONE;
    if (view->filter.filterMode != FILTER_MODE_NONE) view->leaveFilterMode(remember);
  }
}

// The filtered view is built anew over the changed texts, quietly: the
// change itself reports what happened.
void View::restoreFilterModesAll(int32_t callerTag) {
  for (int32_t i = 0; i < viewCount; i++) {
    View* view = views[i];
    if (!view) continue;
    int32_t mode = view->filter.rememberedFilterMode;
    view->filter.rememberedFilterMode = FILTER_MODE_NONE;
    if (mode != FILTER_MODE_NONE && view->filter.filterMode == FILTER_MODE_NONE) view->toggleFilterMode(mode, true, callerTag);
  }
}

bool anyViewEditing() {
  for (int32_t i = 0; i < viewCount; i++)
    if (views[i] && views[i]->isEditing()) return true;
  return false;
}

bool hasTwoOrThreeViews() { return viewCount == 2 || viewCount == 3; }

// ---- neighbours ---------------------------------------------------------------------------------

View* View::lview() {
  if (place.index == 0) return nullptr;
  if (place.index >= viewCount) {
    logError("int. #21560622");
    return nullptr;
  }
  View* left = views[place.index - 1];
  if (!left) {
    logError("int. #21560623");
    return nullptr;
  }
  if (left->place.index != place.index - 1) logError("lview index error %d %d", (int)left->place.index, (int)(place.index - 1));
  return left;
}

View* View::rview() {
  if (place.index + 1 >= viewCount) return nullptr;
  View* right = views[place.index + 1];
  if (!right) {
    logError("int. #21560624");
    return nullptr;
  }
  if (right->place.index != place.index + 1) logError("rview index error %d %d", (int)right->place.index, (int)(place.index + 1));
  return right;
}

View* View::lviewOrLast() {
  View* left = lview();
  if (left || viewCount <= 1) return left;
  if (!views[viewCount - 1]) logError("int. #217150537");
  return views[viewCount - 1];
}

View* View::rviewOrFirst() {
  View* right = rview();
  if (right || viewCount <= 1) return right;
  if (!views[0]) logError("int. #217150538");
  return views[0];
}

View* viewByNumber(int32_t n) {
  if (n < 1 || n > viewCount) return nullptr;
  if (!views[n - 1]) logError("int. #217150539");
  return views[n - 1];
}

// ---- focus line and contents ------------------------------------------------------------------

// The line at the focus row is kept across a re-tiling; a text shorter than
// the focus row keeps its top line instead, so it never scrolls out of sight.
void View::saveFocusLine() {
  int32_t spot = search.state.topLine + getFocusOffset();
  if (spot >= getLineCount(2)) spot = search.state.topLine;
  place.savedFocusLine = spot;
  place.savedLeadInRows = filter.leadInRows;
}

// In a filter mode the empty rows before the first file depend on the rows
// of the window: a short list is laid out again and the kept line moves with
// the change of those rows.
void View::restoreFocusLine() {
  if (getFilterMode() != FILTER_MODE_NONE) {
    if (search.state.hitCount < rows) (void)ufview(true, true, 5120101);   // reported there; the line is kept below
    search.state.topLine =
        clampLine(place.savedFocusLine + filter.leadInRows - getFocusOffset() - place.savedLeadInRows);
  } else {
    search.state.topLine = clampLine(place.savedFocusLine - getFocusOffset());
  }
  setTitle(true, nullptr);
  composeScreen();
  redraw();
}

void View::moveContentFrom(View& other) {
  // In a rotation every view gave its content away before it receives one,
  // so nothing of this view's own is overwritten here.
  copyStateFrom(other, true);
  filter.filteredLines = other.filter.filteredLines;
  filter.filteredFlags = other.filter.filteredFlags;
  filter.filteredCount = other.filter.filteredCount;
  // The filter mode goes with its arrays: their size, what builds wrote,
  // what entering saved and leaving puts back.
  filter.filterCapacity = other.filter.filterCapacity;
  filter.filterRowsWritten = other.filter.filterRowsWritten;
  filter.filterMarksSet = other.filter.filterMarksSet;
  filter.savedRawLineCount = other.filter.savedRawLineCount;
  filter.savedHasFileRecords = other.filter.savedHasFileRecords;
  filter.savedShortPrefix = other.filter.savedShortPrefix;
  filter.unfilteredSaved = other.filter.unfilteredSaved;
  filter.unfilteredState = other.filter.unfilteredState;
  // The kept builds describe the marks in the arrays.
  delete filter.filterMemory;
  filter.filterMemory = other.filter.filterMemory;
  other.filter.filterMemory = nullptr;
  search.pathSelection.capacity = other.search.pathSelection.capacity;
  filter.filterMode = other.filter.filterMode;
  other.filter.filteredLines = nullptr;
  other.filter.filteredFlags = nullptr;
  other.filter.filteredCount = 0;
  other.filter.filterCapacity = 0;
  other.filter.filterRowsWritten = 0;
  other.filter.filterMarksSet = 0;
  other.filter.unfilteredSaved = 0;
  other.search.pathSelection.capacity = 0;
  other.filter.filterMode = FILTER_MODE_NONE;
  place.wasActive = other.place.active;
  invalidatePathSelection();
  other.invalidatePathSelection();
}

// Empties the spare view after a rotation: what it lent went on to a view
// with its content, so its destructor frees only what is still its own, and
// it is made afresh in place.
static void clearSpareView() {
  viewSet.spareView.~View();
  new (&viewSet.spareView) View(View::SpareView{});
}

void View::cycleViewContents(int32_t direction) {
  if (viewCount <= 1) {
    setStatus("need more than one window to cycle", true, false);
    return;
  }
  int32_t last = viewCount - 1;
  View* receiver;
  uint8_t firstMovedActive;
  if (direction < 0) {
    firstMovedActive = views[0]->place.active;
    viewSet.spareView.moveContentFrom(*views[0]);
    for (int32_t i = 0; i < last; i++) views[i]->moveContentFrom(*views[i + 1]);
    views[last]->moveContentFrom(viewSet.spareView);
    receiver = views[last];
  } else {
    firstMovedActive = views[last]->place.active;
    viewSet.spareView.moveContentFrom(*views[last]);
    for (int32_t i = last; i >= 1; i--) views[i]->moveContentFrom(*views[i - 1]);
    views[0]->moveContentFrom(viewSet.spareView);
    receiver = views[0];
  }
  receiver->place.wasActive |= firstMovedActive;
  clearSpareView();
  for (int32_t i = 0; i < viewCount && views[i]; i++) {
    if (!views[i]->place.wasActive) continue;
    views[i]->place.wasActive = 0;
    views[i]->activate(false);
    break;
  }
  for (int32_t i = 0; i < viewCount && views[i]; i++) views[i]->place.wasActive = 0;
  redrawAllViews(false);
}

// ---- POSIX bodies -------------------------------------------------------------------------------

#ifndef _WIN32
int registerWindowClasses() { return RESULT_DONE; }
// Without a display a view window is a handle that shows nothing: the view
// itself; viewSet.headlessWindowsRefused makes the creation fail.
void* createNativeViewWindow(View* view, void*, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return viewSet.headlessWindowsRefused ? nullptr : view;
}
void destroyNativeWindow(void*) {}
void setNativeWindowText(void*, const char*) {}
void showNativeWindow(void*, int32_t) {}
void focusNativeWindow(void*) {}
void raiseNativeWindow(View*) {}
void repaintNativeWindow(void*) {}
void postToNativeWindow(void*, uint32_t) {}
void View::moveNativeWindow(int32_t, int32_t, int32_t, int32_t) {}

void View::activate(bool force) {
  if (masterFrame.isMasterMode()) activateAmongViews(this);
}
#endif

// ---- maximizing ------------------------------------------------------------------------------------

void View::toggleMaximize(bool clearOnly) {
  place.maximized = clearOnly ? 0 : (place.maximized ? 0 : 1);
  if (masterFrame.isMasterMode()) {
    for (int32_t i = 0; i < viewCount && views[i]; i++) {
      View* view = views[i];
      view->resetMaskRowLimit();
      if (view == this) {
        view->place.noRedraw = 0;
        continue;
      }
      view->place.noRedraw = place.maximized;
      showNativeWindow(view->load.window, place.maximized ? SHOW_HIDE : SHOW_NOACTIVATE);
    }
  }
  // at least this view is there; a rectangle refused is reported there
  (void)masterFrame.computeTiling();
  (void)masterFrame.placeViews(true);
}
