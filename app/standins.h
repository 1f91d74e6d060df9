// Stand-ins for what the keys, the timers, the command dispatcher and close
// and exit call in parts of the program that are not built yet. There is one
// file per missing part:
//   app/standin_input.cpp      the other input and command parts: the
//                              how-to texts, the background's time-of-day
//                              schedule
//   app/standin_mouse.cpp      what the mouse buttons reach in parts not built
//                              yet: the click menu
// A feature that does something for the user says in the status line that it
// is not available yet; the answers others wait for are those of a program
// without the part. Each file goes when its part is built.
#pragma once

#include <cstdint>

struct View;

// ---- other input and command parts (app/standin_input.cpp) ----------------------------

// Status "<feature> is not available yet." with a redraw.
void standInInputPart(View* view, const char* feature);
// The how-to text of a command id: none, 0.
int standInShowHowTo(View* view, int32_t id);
// The time-of-day schedule of the background on its timer: none yet.
void standInBackgroundSchedule(View* view);

// ---- what the mouse buttons reach (app/standin_mouse.cpp) ------------------------------

// The click menu: opens nothing; no button is hit.
void standInOpenClickMenu(View* view, int32_t x, int32_t y, bool openedByLeft, int32_t flags);
int32_t standInClickMenuHit(View* view, int32_t x, int32_t y);

