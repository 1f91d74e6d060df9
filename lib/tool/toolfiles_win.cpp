// File calls of the file-tool commands, Win32 body.
#include "lib/tool/toolfiles.h"

#include <windows.h>

bool carryFileIdentity(const char* original, const char* replacement) {
  DWORD attributes = GetFileAttributesA(original);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  bool done = true;
  HANDLE from = CreateFileA(original, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE to = CreateFileA(replacement, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  FILETIME created;
  if (from == INVALID_HANDLE_VALUE || to == INVALID_HANDLE_VALUE || !GetFileTime(from, &created, nullptr, nullptr) ||
      !SetFileTime(to, &created, nullptr, nullptr)) {
    done = false;
  }
  if (from != INVALID_HANDLE_VALUE) CloseHandle(from);
  if (to != INVALID_HANDLE_VALUE) CloseHandle(to);
  // The read-only bit would keep the rename from replacing anything later.
  if (!SetFileAttributesA(replacement, attributes & ~(DWORD)FILE_ATTRIBUTE_READONLY)) done = false;
  return done;
}

bool removeEmptyDir(const char* path) { return RemoveDirectoryA(path) != 0; }
