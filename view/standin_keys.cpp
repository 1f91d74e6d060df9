// Stand-in for the keyboard commands and the timer dispatcher of the view
// message handler: no key is interpreted yet, and every timer that fires is
// stopped so that none keeps firing for ever. The key tables and the timer
// dispatcher replace this file.
#include "view/view.h"

bool View::onKeyMessage(uint32_t, uintptr_t, intptr_t, intptr_t*) { return false; }

void View::onTimer(int32_t id) { killViewTimer(this, id); }
