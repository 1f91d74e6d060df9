// The first load of start-up, as commandline.h decided it: the inline load
// of one snapfile or colour text on this thread, with progress rows, message
// pumping and ESCAPE; the file-set load through the parameter parser and the
// loader thread, with the optional start-up load filters; or the intro text.
// Both loads run under a loading busy guard owned by the first view.
//
// A refused start ends the program before its message loop; its exit code is
// not 0, so that a calling script sees the failure (the box still shows).
#pragma once

#include <cstdint>

#include "app/commandline.h"

struct View;

// Exit code of a start that was refused (wrong parameters, a missing start
// file, a wrong colour text, nothing loaded, a skin that does not decode).
const int32_t EXIT_START_REFUSED = 1;
// Exit code after an out-of-memory report or a start-up failure box.
const int32_t EXIT_START_FAILED = 9;

// Option rows the first load reads.
const int32_t OPT_STARTUP_LOAD_FILTER = 144;
const int32_t OPT_SNAP_AUTO_RELOAD = 259;

// Progress of the inline load.
const int32_t INLINE_PROGRESS_LINES = 16384;   // lines between progress checks
const int32_t INLINE_PROGRESS_MS = 500;        // ms at least between two updates
const int32_t INLINE_PROGRESS_ROW = 7;         // first progress row
const int32_t INLINE_NAME_ROW = 5;             // the "loading" row

// Runs the first load. True: go on to the message loop. False: the start was
// refused or failed (reported); *outExitCode is the program's exit code and
// the first view may be gone (views[0] is null then).
bool runFirstLoad(View* view, char* commandLine, const FirstLoadPlan& plan, int32_t* outExitCode);
