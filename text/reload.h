// The reload scan, the reload of one text and the automatic reload when the
// program becomes active again (LoadTarget::scanTextsForReload,
// reloadOneText and noteApplicationActive in text/reload.cpp, which the View
// methods reloadScan, reloadText and onActivateApp call).
//
// The one idea: a reload writes the file through the snapfile writer into a
// fresh block and hands the new text over to the old block only when the
// whole file was read, so a file that cannot be read leaves its loaded text
// as it was. The scan also drives wrapping texts at a column.
#pragma once

#include <cstdint>

#include "lib/basic.h"

// Flags of View::reloadScan.
const int32_t RELOAD_NO_TIME_LIMIT = 0x01;   // run past "reload-scan-max-time"
const int32_t RELOAD_AUTOMATIC = 0x02;       // the auto reload mask and the size delay apply
const int32_t RELOAD_IGNORE_SIZE = 0x04;     // no size delay
const int32_t RELOAD_FORCE = 0x08;           // reload without checking for a change

const int32_t RELOAD_REDRAW_MS = 500;        // redraws of a long scan at most this often
const int32_t RELOAD_PUMP_EVERY = 16;        // texts between message pumps of a long scan
const int32_t WRAP_STATUS_HOLD_MS = 1500;    // a wrap's status line stays this long
const int32_t ACTIVATE_TIMER_MS = 200;       // timers 4 and 5 after the activation
const num RELOAD_MB = 1000000;               // bytes of a megabyte of the size delay

// Virtual-key codes of the keys that hold back an auto reload.
const int32_t KEY_CODE_SHIFT_HELD = 0x10;
const int32_t KEY_CODE_CONTROL_HELD = 0x11;
const int32_t KEY_CODE_ALT_HELD = 0x12;

// The last activation state the views saw (View::onActivateApp).
extern bool applicationActive;
