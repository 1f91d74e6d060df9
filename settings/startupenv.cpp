// The program path and the portable-mode test; the path is the platform
// port's answer (lib/port.h).
#include "settings/startupenv.h"

#include <cstring>

#include "lib/basic.h"
#include "lib/port.h"
#include "settings/messagelog.h"

uint8_t portableMode = 0;
uint8_t startupDone = 0;
uint32_t comctlVersion = 0;
uint32_t shellVersion = 0;

static char ownExePath[OWN_EXE_PATH_SIZE];

// ---- the program path -------------------------------------------------------

const char* getOwnExePath() {
  long errorNumber = 0;
  if (!port.readOwnPath(ownExePath, sizeof(ownExePath), &errorNumber)) {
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
