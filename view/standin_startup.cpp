// Stand-in for start-up, input and commands: the services the views ask of
// the view message handler and the command dispatcher before those exist;
// replaced when the mouse handling, the button bar's commands (tooltips,
// the mask rows' limit) and the editor (the word under a cell) are built.
// Each does the least that keeps the views' own promises.
#include "view/masterframe.h"
#include "view/view.h"
#include "view/viewset.h"

void View::toggleMaximize(bool clearOnly) {
  maximized = clearOnly ? 0 : (maximized ? 0 : 1);
  for (int32_t i = 0; i < viewCount && views[i]; i++) {
    View* view = views[i];
    if (view == this) continue;
    view->noRedraw = maximized;
    if (masterFrame.isMasterMode()) showNativeWindow(view->window, maximized ? SHOW_HIDE : SHOW_NOACTIVATE);
  }
  // at least this view is there; a rectangle refused is reported there
  (void)masterFrame.computeTiling();
  (void)masterFrame.placeViews(true);
}

void View::resetMaskRowLimit() {}
void View::setTooltip(const char*) {}
// Word under a cell while editing: the editor is not there yet, so blanks.
int32_t View::checkWordAtCell(int32_t, int32_t) { return 0; }
