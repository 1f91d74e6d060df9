// The interval clock counts whole milliseconds, never fewer than one.
#include <gtest/gtest.h>

#include "lib/intervalclock.h"

TEST(SharedClock, ElapsedTimeIsNeverBelowOne) {
  uint64_t now = getPerfCounter();
  int64_t first = getElapsedMs(now);
  int64_t later = getElapsedMs(now);
  // However long a loaded machine takes between the calls: at least one,
  // and never less than an earlier answer for the same start.
  EXPECT_GE(first, 1);
  EXPECT_GE(later, first);
  EXPECT_EQ(getElapsedMs(now + 1000000000000ull), 1);   // a start in the future
  EXPECT_GE(getPerfCounter(), now);
}
