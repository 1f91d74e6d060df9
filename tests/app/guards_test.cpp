// The in-use counts of the views and the counter guard: nested handling of
// one view keeps one entry with its depth, the entry goes with the last
// guard, and a guard whose entry vanished says so once.
#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "text/inuse.h"
#include "view/view.h"

namespace {
// Two distinct addresses stand for the load targets of two views; the guards
// never read them.
const LoadTarget* const VIEW_A = reinterpret_cast<const LoadTarget*>(0x1000);
const LoadTarget* const VIEW_B = reinterpret_cast<const LoadTarget*>(0x2000);
}  // namespace

TEST(InUseCounts, NestedHandlingOfOneViewKeepsOneEntryWithItsDepth) {
  ASSERT_EQ(countViewsInUse(), 0);
  {
    ViewInUseGuard outer(VIEW_A);
    EXPECT_EQ(getViewInUseCount(VIEW_A), 1);
    {
      ViewInUseGuard inner(VIEW_A);
      EXPECT_EQ(countViewsInUse(), 1);
      EXPECT_EQ(getViewInUseCount(VIEW_A), 2);
      ViewInUseGuard other(VIEW_B);
      EXPECT_EQ(countViewsInUse(), 2);
    }
    EXPECT_EQ(countViewsInUse(), 1);
    EXPECT_EQ(getViewInUseCount(VIEW_A), 1);
    EXPECT_EQ(getViewInUseCount(VIEW_B), 0);
  }
  EXPECT_EQ(countViewsInUse(), 0);
}

TEST(InUseCounts, AGuardWhoseEntryVanishedReportsIt) {
  {
    ViewInUseGuard guard(VIEW_A);
    viewInUseCounts.reset();
  }
  EXPECT_TRUE(logHas("int. #2156606", 1)) << newestLogLine();
  EXPECT_EQ(countViewsInUse(), 0);
}

TEST(CountGuard, CountsUpForItsLifetime) {
  int32_t loading = 0;
  {
    CountGuard first(&loading);
    CountGuard second(&loading);
    EXPECT_EQ(loading, 2);
  }
  EXPECT_EQ(loading, 0);
}
