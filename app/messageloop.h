// The program's one message queue: the main message loop that runs between
// start-up and shutdown, and the pump that long work on the user-interface
// thread calls (through dispatchPendingMessages of text/loadhooks.h) so that
// windows repaint and ESCAPE is seen while it runs.
#pragma once

#include <cstdint>

// Runs until the quit message; its wParam is the exit code.
int32_t runMessageLoop();
// Dispatches every waiting message. A quit message met here is posted again,
// so that the main loop still ends the program.
void pumpPendingMessages();

struct Port;
// The program's platform port: the platform's own calls, with the pump
// above, so that every wait (loads, the reload scan, the first load, user
// commands and the programs they wait for) translates keys as the main loop
// does. Start-up installs it.
Port programPort();
