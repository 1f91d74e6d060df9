// What a search pass asks of the world outside the store: the clock, whether
// user input waits, and the view timer that runs the next pass. Tests replace
// the hooks to drive a pass that gives way; the program keeps the defaults
// (the tick counter, the thread's input queue, view timer 1).
#pragma once

#include <cstdint>

struct View;

struct SearchPassHooks {
  uint64_t (*getTicks)();                               // ms clock
  bool (*isInputPending)();                             // keys or clicks are waiting
  void (*armSearchTimer)(View* view, int32_t delayMs);  // set view timer 1
};

extern SearchPassHooks searchPassHooks;
