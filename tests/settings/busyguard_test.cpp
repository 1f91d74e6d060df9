// The busy guard: leaving its scope, early or by an exception, gives the
// state before it back.
#include <gtest/gtest.h>

#include "settings/busyguard.h"

namespace {
LoadTarget* const someView = reinterpret_cast<LoadTarget*>(0x1000);
LoadTarget* const otherView = reinterpret_cast<LoadTarget*>(0x2000);

// Returns early from inside a guarded scope.
int guardedWork(bool leaveEarly) {
  BusyGuard guard(2, someView);
  if (leaveEarly) return 1;
  return busyMode;
}
}  // namespace

TEST(BusyGuard, LeavingTheScopeAlwaysEndsTheBusyState) {
  ASSERT_EQ(busyMode, 0);
  {
    BusyGuard guard(1, someView);
    EXPECT_EQ(busyMode, 1);
    EXPECT_EQ(busyView, someView);
  }
  EXPECT_EQ(busyMode, 0);
  EXPECT_EQ(busyView, nullptr);
  EXPECT_EQ(guardedWork(true), 1);
  EXPECT_EQ(busyMode, 0);
  EXPECT_EQ(guardedWork(false), 2);
  EXPECT_EQ(busyView, nullptr);
  try {
    BusyGuard guard(2, someView);
    throw 5;
  } catch (int) {
  }
  EXPECT_EQ(busyMode, 0);
}

TEST(BusyGuard, AGuardMadeInsideAnotherGivesTheOuterStateBack) {
  BusyGuard outer(1, someView);
  {
    BusyGuard inner(2, otherView);
    EXPECT_EQ(busyMode, 2);
  }
  EXPECT_EQ(busyMode, 1);   // the load still runs
  EXPECT_EQ(busyView, someView);
}
