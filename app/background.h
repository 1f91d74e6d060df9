// The background picture named by the background setting: found on PATH
// when the name has no folder, decoded from its JPEG file into the view's
// background record, from which buildBackgroundBitmap lays it out.
#pragma once

#include <cstdint>

extern uint8_t backgroundLoaded;   // the background picture was decoded

// 0 when the picture was loaded, 1 otherwise (logged).
int32_t loadBackgroundPicture();
