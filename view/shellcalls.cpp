// Shell calls (see shellcalls.h); the system call
// has a POSIX body here and a Win32 body in shellcalls_win.cpp.
#include "view/shellcalls.h"

#include <cstring>

#include "lib/result.h"
#include "settings/messagelog.h"

bool checkShellTarget(const char* target) {
  if (!target || !target[0]) {
    logError("nothing to open.");
    return false;
  }
  if (strlen(target) > (size_t)SHELL_TARGET_CHARS) {
    logError("name too long to open.");
    return false;
  }
  for (const char* p = target; *p; p++)
    if ((unsigned char)*p < 0x20 || *p == 0x7F) {
      logError("refused to open a name with control characters.");
      return false;
    }
  return true;
}

int32_t shellOpen(const char* target) {
  if (!checkShellTarget(target)) return RESULT_REFUSED;
  return shellExecute("open", target);
}

int32_t shellExplore(const char* folder) {
  if (!checkShellTarget(folder)) return RESULT_REFUSED;
  return shellExecute("explore", folder);
}

#ifndef _WIN32
// No desktop shell to hand targets to outside Windows.
int32_t shellExecute(const char* verb, const char* target) {
  logError("cannot %s %s here.", verb, target);
  return RESULT_REPORTED;
}
#endif
