// What the commands ask of the view's font dialog: the one call of the
// command layer into the view that tests stand in for, so that native tests
// run the font commands without a window; the program keeps the default
// (View::chooseFont on Windows), tests put their own. The calls out of the
// program (questions, the message loop, other programs) are the platform
// port's (lib/port.h).
#pragma once

#include <cstdint>

struct View;

struct AppCalls {
  // The font dialog for a font slot of the view: 0 chosen, 5 cancelled,
  // 6 no font, 7 not of fixed pitch.
  int (*chooseFont)(View* view, int32_t slot);
};

extern AppCalls appCalls;
extern const AppCalls defaultAppCalls;
