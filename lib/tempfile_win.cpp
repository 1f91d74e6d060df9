// The Win32 side of the temporary files: the process number.
#include <windows.h>

#include "lib/tempfile.h"

uint32_t getProcessNumber() { return (uint32_t)GetCurrentProcessId(); }
