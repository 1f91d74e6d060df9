// The external command runner: starts another program from a command line
// for the user commands and the configuration file's hand-off to Notepad.
// It can wait for the program while the user interface stays alive (the
// wait runs in slices, with the message pump between them, and ESCAPE ends
// it without ending the program), and it explains a failed start in a box
// that shows the PATH.
//
// The command line goes to the system as it is (the platform port's
// process calls, lib/port.h): whoever builds it quotes outside text in it.
#pragma once

#include <cstdint>

#include "view/inputstate.h"

struct View;

const int32_t EXTERNAL_WAIT_SLICE_MS = 250;    // one wait of the loop
const int32_t EXTERNAL_WAIT_NOTICE_MS = 2000;  // a wait this long shows the notice
const int32_t EXTERNAL_BOX_RESERVE = 1100;     // bytes of the failure box beside command and PATH

// userCommandWaiting (view/inputstate.h) is set while the runner waits for a program.

// View::runExternalCommand: a leading "-min " or "-minimized " starts the
// rest minimized. 1 when the program was started (*outExitCode is its exit
// code, -1 when not waited for, stopped, or not ended), 0 when it was not
// (after the box "cannot run this command:" unless quiet).
[[nodiscard]] int runExternalCommand(View* view, const char* commandLine, int32_t* outExitCode, bool wait, bool quiet);
