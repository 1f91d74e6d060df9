// What a view keeps of the keys typed into its masks (view/typing.cpp): the
// search waiting to run, the ring of recent keys the adaptive delay reads,
// the refresh timer's arming, and the cursor keys held down with the last
// input seen waiting (view/inputstate.cpp).
#pragma once

#include <cstdint>

#include "view/viewlimits.h"

struct ViewTyping {
  char pendingFindText[PENDING_FIND_SIZE]{};   // becomes the find mask when timer 1 fires
  int32_t oneShotSearchDelay = 0;   // ms for the next scheduled search only; 0 none
  uint8_t findMaskResetArmed = 0;   // the next typed character replaces the find mask
  int32_t lastMoveKind = 0;      // 1 search started, 2 bookmark or history jump
  int64_t keyTicks[KEY_RING_SIZE]{};   // ms ticks of the last keys typed into a mask, newest first
  int32_t keyCodes[KEY_RING_SIZE]{};   // their codes (KEY_MASK_CLEARED, KEY_FROM_FIND_DIALOG marks)
  int64_t lastTypingTick = 0;    // ms tick of the last key that changed the find mask; 0 none
  int64_t refreshArmTick = 0;    // ms tick timer 2 was last armed; 0 none
  uint8_t refreshRequested = 0;  // a part asked for one more refresh tick
  int32_t heldCursorKeys = 0;    // bit n set while cursor key n is down (1 left, 2 right, 3 up, 4 down, 5 home, 6 end)
  int64_t heldCursorKeysStamp = 0;   // ms tick of the last change of heldCursorKeys; 0 none
  int64_t inputStamp = 0;        // ms tick input was last seen waiting; 0 none
};

// The find-mask auto reset (view timer 14): on, and its period in ms.
extern uint8_t findMaskResetOn;
extern int32_t findMaskResetPeriod;
