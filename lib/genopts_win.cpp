// Win32 body of the thread priority of lib/genopts.h.
#include <windows.h>

#include "lib/genopts.h"

// ---- small services ------------------------------------------------------------------------

void setThreadPriority(int32_t priority) { SetThreadPriority(GetCurrentThread(), (int)priority); }
