// What the search and the composer ask of the painter: the left edge of the
// scroll track as the painter drew it last.
#include "view/view.h"

// The scroll track is the one the painter drew last (none before the first
// paint).
int32_t View::scrollTrackX() const { return painter.scrollTrackRight > 0 ? painter.scrollTrackLeft : clientW; }

// The input handler shows the arrow, or the wheel's result-jump cursor while
// that mode is on; without a window nothing shows.
void View::setNormalCursor() { surroundings->setNormalCursor(this); }
