// Clamps hold a value inside its range; the absolute value never overflows.
#include <gtest/gtest.h>

#include <climits>

#include "lib/clamp.h"

// The upper bound is exclusive: 5 in 0 to 5 becomes 4. When low 8 lies above high 5, the upper
// bound wins and gives 4.
TEST(Clamps, ValuesAreHeldBetweenLowAndHighMinusOne) {
  struct Case {
    int value, low, high, result;
  } cases[] = {
      {5, 0, 5, 4}, {-3, 0, 10, 0}, {7, 2, 10, 7}, {3, -1, 10, 0}, {3, 8, 5, 4},
      {0, 0, 0, 0}, {1, 2, 10, 2}, {INT_MAX, 0, 100, 99}, {9, 0, 10, 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clampToRange(c.value, c.low, c.high), c.result) << c.value << " " << c.low << " " << c.high;
    int inPlace = c.value;
    EXPECT_EQ(clampInPlace(inPlace, c.low, c.high), c.result);
    EXPECT_EQ(inPlace, c.result);
  }
  EXPECT_EQ(absValue(-5), 5);
  EXPECT_EQ(absValue(5), 5);
  EXPECT_EQ(absValue(0), 0);
  // Negating INT_MIN overflows an int, so the result is INT_MAX, one below the true magnitude.
  EXPECT_EQ(absValue(INT_MIN), INT_MAX);
}
