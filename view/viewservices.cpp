// What the search and the composer ask of the window, the painter and
// start-up before those exist. Each does the least that is true without a
// window: nothing is painted, so these only keep their promises about the
// view's own fields.
#include "view/view.h"

// The mouse cursor belongs to the window.
void View::setNormalCursor() {}

// The scroll bar, its track and the click menu are drawn by the painter;
// until it draws them the track lies at the client's right edge and there
// is no menu to close.
int32_t View::scrollTrackX() const { return clientW; }
void View::closeClickMenu() {}
