// The view's font dialog as the commands open it: the view's own dialog on
// Windows (View::chooseFont); elsewhere there is no dialog and the choice
// is cancelled, so that native tests run the font commands without a
// window. The calls out of the program (questions, the message loop, other
// programs) are the platform port's (lib/port.h).
#pragma once

#include <cstdint>

struct View;

// The font dialog for a font slot of the view: 0 chosen, 5 cancelled,
// 6 no font, 7 not of fixed pitch.
int chooseFontOfView(View* view, int32_t slot);
