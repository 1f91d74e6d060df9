// Win32 body of the system's ANSI code page.
#include <windows.h>

#include "search/codepage.h"
#include "settings/messagelog.h"
#include "settings/startupenv.h"
#include "text/textblock.h"

// ---- start-up -------------------------------------------------------------------

int32_t getSystemCodePage() { return (int32_t)GetACP(); }
