// What the search and the composer ask of the window, the painter and
// start-up before those exist. Each does the least that is true without a
// window: nothing is painted, so these only keep their promises about the
// view's own fields.
#include "view/view.h"

// The mouse cursor belongs to the window.
void View::setNormalCursor() {}

// The scroll track is the one the painter drew last (none before the first
// paint).
int32_t View::scrollTrackX() const { return scrollTrackRight > 0 ? scrollTrackLeft : clientW; }
