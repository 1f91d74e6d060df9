// The Win32 bodies of the configuration save: the written bytes forced to
// the disk, and the temporary file moved over the configuration file in one
// step that replaces it and returns only when the move is on the disk.
#include <windows.h>

#include <io.h>

#include "settings/configsave.h"

bool flushFileToDisk(FILE* file, long* errorNumber) {
  HANDLE handle = (HANDLE)_get_osfhandle(_fileno(file));
  if (handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle)) return true;
  *errorNumber = (long)GetLastError();
  return false;
}

bool replaceFileWith(const char* from, const char* to, long* errorNumber) {
  if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  *errorNumber = (long)GetLastError();
  return false;
}
