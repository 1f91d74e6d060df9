// The background picture named by the background setting: found on PATH
// when the name has no folder, decoded from its JPEG file into the view's
// background record, from which buildBackgroundBitmap lays it out.
#pragma once

#include <cstdint>

extern uint8_t backgroundLoaded;   // the background picture was decoded

// The results of loadBackgroundPicture.
const int32_t BACKGROUND_PICTURE_LOADED = 0;
const int32_t BACKGROUND_PICTURE_NOT_LOADED = 1;   // none set, not found or not decoded (logged)
// BACKGROUND_PICTURE_LOADED, or BACKGROUND_PICTURE_NOT_LOADED.
[[nodiscard]] int32_t loadBackgroundPicture();
