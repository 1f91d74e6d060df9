// The small view switches the keys, the button bar and the command
// dispatcher call: the user-key layout against the default keyboard layout,
// graying excluded files, the line match of two neighbouring views and the
// view's slot in the last row; logText logs a text as it is.
#pragma once

#include <cstdint>

extern uint8_t userKeysOn;        // the user-key layout is in use
extern int32_t lineMatchLeft;     // view indexes whose lines the line match pairs
extern int32_t lineMatchRight;

// The column (0 or 1) of view index of count views in the last, incomplete
// row when the views are counted in rows of three, else -1.
int32_t lastRowSlot(int32_t index, int32_t count);

void logText(const char* text);
