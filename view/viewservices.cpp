// What the search and the composer ask of the window, the painter and
// start-up before those exist. Each does the least that is true without a
// window: nothing is painted, so these only keep their promises about the
// view's own fields.
#include "view/view.h"

// The mouse cursor belongs to the window.
void View::setNormalCursor() {}

// The scroll bar, its track and the click menu are drawn by the painter;
// until it draws them there is no scroll bar to hit and no menu to close.
bool View::isOnScrollBar(int32_t, int32_t) { return false; }
int32_t View::scrollTrackX() const { return clientW; }
void View::closeClickMenu() {}
