// Win32 body of the thread priority of lib/genopts.h.
#include <windows.h>

#include "lib/genopts.h"
#include "lib/charclass.h"
#include "lib/coi/coi.h"
#include "lib/coi/coitable.h"
#include "lib/console.h"
#include "lib/fileset/dirparams.h"
#include "lib/fsquery.h"
#include "lib/md5.h"
#include "lib/output.h"
#include "lib/result.h"
#include "lib/strtest.h"

// ---- small services ------------------------------------------------------------------------

void setThreadPriority(int32_t priority) { SetThreadPriority(GetCurrentThread(), (int)priority); }
