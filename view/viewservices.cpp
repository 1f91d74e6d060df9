// What the search asks of the window, the screen composer, the painter and
// start-up before those exist. Each does the least that is true without a
// window: nothing is composed or painted, so these only keep their promises
// about the view's own fields.
#include "view/viewservices.h"

uint8_t viewsStacked = 0;

// The mask rows and the screen are composed from the state by the composer;
// without a screen buffer there is nothing to compose.
void composeViewMaskRows(View*) {}
void composeViewScreen(View*) {}

// Painting needs a window; a view without one has nothing to invalidate.
void redrawView(View*) {}

// The mouse cursor belongs to the window.
void setViewNormalCursor(View*) {}
