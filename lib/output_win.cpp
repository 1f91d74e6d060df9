// Win32 body of the last system error text that the error writer appends.
#include <windows.h>

#include "lib/output.h"
#include "lib/basic.h"

unsigned long lastSystemError(char* text, int size) {
  DWORD code = GetLastError();
  char* message = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), (LPSTR)&message, 0, nullptr);
  copyString(text, message ? message : "", size);
  if (message) LocalFree(message);
  return code;
}
