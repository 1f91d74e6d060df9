// The file monitor: a view watches one loaded file, like a log that grows.
// Timer 16 of the view window runs View::checkMonitoredFile, which reloads
// the text when the file changed (time, size, and with the deep check its
// MD5), keeps the view on the text (at its end with "bottom"), doubles the
// wait when reloads are slow and stops after "filemonwait" ms without a
// change. The timer dispatcher kills timer 16 before each check, so the
// check alone decides whether it runs again.
#pragma once

#include <cstdint>

#include "lib/basic.h"

const int32_t MONITOR_MIN_DELAY_MS = 300;
const int32_t MONITOR_BOTTOM_MARGIN = 5;   // rows: with "bottom" the text's end stands this far up
const int32_t MONITOR_TOP_MARGIN = 5;      // lines above the text's start otherwise
const int32_t MONITOR_SHORT_MARGIN = 2;    // above a text shorter than the view

// The deep check: the file's MD5 is compared as well (the "monitor" command sets it).
extern uint8_t fileMonitorDeepCheck;

// The file's size by opening it and seeking to its end; -1 when it cannot be
// opened, -2 when seeking fails, -3 when the position cannot be read.
num getFileSize64(const char* path);

// Some view monitors a file.
bool anyFileMonitorActive();
// Stops the monitor of every view that has one.
void stopAllFileMonitors(bool verbose);
