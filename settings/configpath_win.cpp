// Win32 body of the folder creation of the configuration-path search.
#include <windows.h>

#include "lib/basic.h"
#include "lib/fsquery.h"
#include "lib/osfile.h"
#include "lib/paths.h"
#include "lib/result.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/startupenv.h"

// ---- platform bodies ----------------------------------------------------------------------

bool createFolder(const char* path) { return CreateDirectoryA(path, nullptr) != 0; }
