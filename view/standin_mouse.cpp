// Stand-in for the mouse handling of the view message handler (buttons,
// moves, the wheel and the mouse cursor); replaced when the mouse handling is
// built. Until then every mouse message goes on to the default window
// procedure, and the cursor stays the one the window class gives.
#include "view/view.h"

bool View::onMouseMessage(uint32_t, uintptr_t, intptr_t, intptr_t*) { return false; }

// The arrow, or the wheel's result-jump cursor while that mode is on: the
// window class's arrow is all there is until the wheel jumps exist.
void View::setNormalCursor() {}
