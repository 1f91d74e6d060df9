// The interval clock on the library's performance counter (see intervalclock.h).
#include "lib/intervalclock.h"

#include "lib/basic.h"

uint64_t getPerfCounter() { return (uint64_t)readPerfCounter(); }

int64_t getElapsedMs(uint64_t start) {
  int64_t difference = (int64_t)(getPerfCounter() - start);
  return perfCounterToMs(difference);   // 1 for a bad frequency or a result <= 0
}
