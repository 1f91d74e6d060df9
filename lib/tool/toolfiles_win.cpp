// File calls of the file-tool commands, Win32 body.
#include "lib/tool/toolfiles.h"

#include <windows.h>

bool removeEmptyDir(const char* path) { return RemoveDirectoryA(path) != 0; }
