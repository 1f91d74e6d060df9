// The high-resolution interval clock: a start value of the performance
// counter, and the milliseconds since it. It rests on the library's counter
// (lib/basic.h), which holds the only OS calls; the millisecond clock of the
// program is getTicks (lib/basic.h).
#pragma once

#include <cstdint>

// The current value of the high-resolution performance counter.
uint64_t getPerfCounter();
// Milliseconds since the start counter value; never below 1.
int64_t getElapsedMs(uint64_t start);
