// The Win32 body of the edit buffer's save: the temporary file replaces the
// file through the call that keeps the replaced file's security and creation
// time, and the file's hidden, system and not-indexed attributes are set
// again afterwards (not every system's replace keeps them). A written file
// is marked for archiving, as any write marks it. A file that does not exist
// yet is plainly moved there.
#include <windows.h>

#include "editor/editbuffer.h"
#include "settings/configsave.h"

bool replaceKeepingAttributes(const char* from, const char* to, long* errorNumber) {
  DWORD old = GetFileAttributesA(to);
  if (old == INVALID_FILE_ATTRIBUTES) return replaceFileWith(from, to, errorNumber);
  if (!ReplaceFileA(to, from, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    *errorNumber = (long)GetLastError();
    return false;
  }
  const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  // The content is on the disk already: an attribute that cannot be set
  // again is no reason to call the save failed.
  SetFileAttributesA(to, (old & kept) | FILE_ATTRIBUTE_ARCHIVE);
  return true;
}
