// The view timers: every view multiplexes its delayed and periodic work on
// the timer ids of its own window, and onTimer dispatches them. Each
// handler first stops its own timer; whoever wants another firing arms it
// again.
#pragma once

#include <cstdint>

#include "text/viewtimers.h"

struct View;

const int32_t BACKGROUND_SCHEDULE_REPEAT_MS = 10000;   // timer 7 after its first firing

// The order in which the dispatcher tests the ids; an id not in it is
// stopped and does nothing.
extern const int32_t timerDispatchOrder[];
extern const int32_t timerDispatchOrderLength;
// Whether the dispatcher handles the id.
bool isDispatchedTimer(int32_t id);

// Timer 1: the search after typing, with the decision between the path
// selection, the filtered view, the list of files and a full search pass.
void runDelayedSearch(View* view);

// The timer dispatcher: every WM_TIMER of the view's window outside a load.
void onTimer(View& view, int32_t id);
