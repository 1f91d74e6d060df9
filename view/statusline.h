// A view's status line (view/status.cpp): its text, the format it came
// from, and how long it is held before it clears.
#pragma once

#include <cstdint>

#include "view/viewlimits.h"

struct StatusLine {
  char statusText[STATUS_TEXT_SIZE]{};
  char statusFormat[STATUS_FORMAT_SIZE]{};
  int64_t statusHoldUntil = 0;   // tick after which the status line is cleared; 0 none
  uint8_t statusHoldAsked = 0;   // setStatusExpiry asked for statusHoldUntil; the next status line keeps it
};
