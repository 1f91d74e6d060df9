// The program path and the portable-mode test, with the one system call in a
// POSIX body and a Win32 body side by side.
#include "settings/startupenv.h"

#include <cerrno>
#include <cstring>

#include "lib/basic.h"
#include "settings/messagelog.h"

#ifndef _WIN32
#include <unistd.h>
#endif

uint8_t portableMode = 0;
uint8_t startupDone = 0;
uint32_t comctlVersion = 0;
uint32_t shellVersion = 0;
OwnExePathHook ownExePathHook = nullptr;

static char ownExePath[OWN_EXE_PATH_SIZE];

// ---- the program path -------------------------------------------------------

const char* getOwnExePath() {
  if (ownExePathHook) {
    const char* path = ownExePathHook();
    if (!path) {
      logError("cannot find own executable path (%ld)", 0L);
      return nullptr;
    }
    copyString(ownExePath, path, sizeof(ownExePath));
    return ownExePath;
  }
  long errorNumber = 0;
  if (!readOwnExePath(ownExePath, sizeof(ownExePath), &errorNumber)) {
    ownExePath[0] = '\0';
    logError("cannot find own executable path (%ld)", errorNumber);
    return nullptr;
  }
  return ownExePath;
}

void detectPortableMode() {
  const char* path = getOwnExePath();
  if (path && strstr(path, PORTABLE_EXE_MARK)) {
    portableMode = 1;
    logMessage("using PortableApps mode.");
  }
}

// ---- platform bodies ----------------------------------------------------------

#ifndef _WIN32
bool readOwnExePath(char* buffer, int32_t size, long* errorNumber) {
  ssize_t length = readlink("/proc/self/exe", buffer, (size_t)size);
  if (length <= 0 || length >= size) {
    *errorNumber = length <= 0 ? (long)errno : (long)ENAMETOOLONG;
    return false;
  }
  buffer[length] = '\0';
  return true;
}
#endif
