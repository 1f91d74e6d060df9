// Win32 body of the program path query.
#include <windows.h>

#include "settings/startupenv.h"
#include "lib/basic.h"
#include "settings/messagelog.h"

// ---- platform bodies ----------------------------------------------------------

bool readOwnExePath(char* buffer, int32_t size, long* errorNumber) {
  DWORD length = GetModuleFileNameA(nullptr, buffer, (DWORD)size);
  // A full buffer means the path was cut.
  if (length == 0 || length >= (DWORD)size) {
    *errorNumber = length == 0 ? (long)GetLastError() : (long)ERROR_INSUFFICIENT_BUFFER;
    return false;
  }
  return true;
}
