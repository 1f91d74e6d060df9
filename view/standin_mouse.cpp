// Stand-in for the mouse handling of the view message handler (buttons,
// moves, the wheel): every mouse message goes on to the default window
// procedure until the mouse handling exists.
#include "view/view.h"

bool View::onMouseMessage(uint32_t, uintptr_t, intptr_t, intptr_t*) { return false; }
