// The Win32 body of the edit buffer's save: the temporary file replaces the
// file through the call that keeps the replaced file's attributes (hidden,
// system, archive), its security and its creation time. A file that does not
// exist yet is plainly moved there.
#include <windows.h>

#include "editor/editbuffer.h"
#include "settings/configsave.h"

bool replaceKeepingAttributes(const char* from, const char* to, long* errorNumber) {
  if (GetFileAttributesA(to) == INVALID_FILE_ATTRIBUTES) return replaceFileWith(from, to, errorNumber);
  if (ReplaceFileA(to, from, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) return true;
  *errorNumber = (long)GetLastError();
  return false;
}
