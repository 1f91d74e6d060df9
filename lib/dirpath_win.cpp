// The Win32 side of directory creation.
#include <windows.h>

#include "lib/dirpath.h"

bool makeDirectory(const char* path) { return CreateDirectoryA(path, nullptr) != 0; }
