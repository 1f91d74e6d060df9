// What the search and the composer ask of the window, the painter and
// start-up before those exist. Each does the least that is true without a
// window: nothing is painted, so these only keep their promises about the
// view's own fields.
#include "view/view.h"

uint8_t viewsStacked = 0;

// Painting needs a window; a view without one has nothing to invalidate.
void View::redraw() {}

// The mouse cursor belongs to the window.
void View::setNormalCursor() {}
