// The small view switches the keys, the button bar and the command
// dispatcher call: the user-key layout against the default keyboard layout,
// graying excluded files, the line match of two neighbouring views and the
// view's slot in the last row; logText logs a text as it is.
#pragma once

#include <cstdint>

// The switches' program-wide values, one record owned by app/viewswitches.cpp.
struct ViewSwitchState {
  uint8_t userKeysOn = 0;       // the user-key layout is in use
  int32_t lineMatchLeft = 0;    // view indexes whose lines the line match pairs
  int32_t lineMatchRight = 1;
};
extern ViewSwitchState viewSwitches;

// The column (0 or 1) of view index of count views in the last, incomplete
// row when the views are counted in rows of three, else -1.
int32_t lastRowSlot(int32_t index, int32_t count);

void logText(const char* text);
