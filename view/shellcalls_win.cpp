// Win32 body of the shell calls: the target is the file argument of
// ShellExecuteA, with no parameters, so nothing of it reaches a command line.
#include <windows.h>
#include <shellapi.h>

#include "lib/result.h"
#include "settings/messagelog.h"
#include "view/shellcalls.h"

int32_t shellExecute(const char* verb, const char* target) {
  HINSTANCE result = ShellExecuteA(nullptr, verb, target, nullptr, nullptr, SW_SHOWNORMAL);
  if ((INT_PTR)result <= 32) {
    logError("cannot %s %s (%ld)", verb, target, (long)(INT_PTR)result);
    return RESULT_REPORTED;
  }
  return RESULT_DONE;
}
