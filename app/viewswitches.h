// The small view switches the keys, the button bar and the command
// dispatcher call: the user-key layout against the default keyboard layout,
// graying excluded files and the line match of two neighbouring views;
// logText logs a text as it is.
#pragma once

#include <cstdint>

// The switches' program-wide values, one record owned by app/viewswitches.cpp.
struct ViewSwitchState {
  uint8_t userKeysOn = 0;       // the user-key layout is in use
  int32_t lineMatchLeft = 0;    // view indexes whose lines the line match pairs
  int32_t lineMatchRight = 1;
};
extern ViewSwitchState viewSwitches;

void logText(const char* text);
