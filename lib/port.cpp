// The platform port's one instance, the table of the platform's bodies, and
// their POSIX side: no window system, so no input waits, no key is down, no
// timer runs, no box is shown (every question is answered NO) and no other
// program starts; the clock and sleeping are the library's.
#include "lib/port.h"

#include "lib/basic.h"
#include "lib/fsquery.h"

// ---- the platform's bodies (Win32: lib/port_win.cpp) -----------------------------------

uint64_t systemTicks() { return getTicks(); }
void systemSleep(int32_t ms) { sleepMs(ms); }

#ifndef _WIN32
bool systemInputPending() { return false; }
bool systemShiftDown() { return false; }
bool systemKeyHeld(int32_t) { return false; }
void systemPumpMessages() {}
void systemSetTimer(void*, int32_t, int32_t) {}
void systemKillTimer(void*, int32_t) {}
void systemPostQuit() {}
bool systemMessageBox(int32_t, const char*, const char*) { return false; }
bool systemStartProgram(HandOffKind, const char*) { return false; }
#endif

static bool systemFileExists(const char* path, bool directoryAllowed) { return fileExists(path, directoryAllowed); }

// ---- the table and the port --------------------------------------------------------------

constexpr Port systemPort = {
    systemTicks,    systemInputPending, systemShiftDown,    systemKeyHeld,   systemSleep,
    systemPumpMessages, systemSetTimer, systemKillTimer,    systemPostQuit,  systemMessageBox,
    systemStartProgram, systemFileExists,
};

Port port = systemPort;
