// The interval clock counts whole milliseconds, never fewer than one.
#include <gtest/gtest.h>

#include "lib/intervalclock.h"

TEST(SharedClock, ElapsedTimeIsNeverBelowOne) {
  uint64_t now = getPerfCounter();
  EXPECT_EQ(getElapsedMs(now), 1);
  EXPECT_EQ(getElapsedMs(now + 1000000000000ull), 1);   // a start in the future
  EXPECT_GE(getPerfCounter(), now);
}
