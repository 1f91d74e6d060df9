// Integer clamps (see clamp.h).
#include "lib/clamp.h"

#include <climits>

// Holds integers within limits without overflow; clampToRange applies the upper cap last, so 7
// with low 5 and high 3 gives 2.
int clampToRange(int value, int low, int high) {
  if (low < 0 || high <= 0) return 0;
  if (value < low) value = low;
  if (value > high - 1) value = high - 1;
  return value;
}

int clampInPlace(int& value, int low, int high) {
  value = clampToRange(value, low, high);
  return value;
}

int absValue(int value) {
  if (value == INT_MIN) return INT_MAX;
  return value < 0 ? -value : value;
}
