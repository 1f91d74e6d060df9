// The Win32 bodies of saving a file whole (see wholesave.h). The temporary
// file is created with CREATE_NEW and shared for reading only, so a live
// save's file cannot be deleted by the sweep of another save; an existing
// target is replaced through the call that keeps its security, creation time
// and attributes, a new one is moved there with write-through.
#define _CRT_RAND_S
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "lib/wholesave.h"

namespace {

const char* const LONG_PREFIX = "\\\\?\\";
const char* const LONG_UNC_PREFIX = "\\\\?\\UNC\\";

// The form GetFinalPathNameByHandle gives ("\\?\C:\x", "\\?\UNC\srv\x") as
// the program writes it ("C:\x", "\\srv\x").
void dropLongPrefix(char* path) {
  size_t unc = strlen(LONG_UNC_PREFIX), plain = strlen(LONG_PREFIX);
  if (strncmp(path, LONG_UNC_PREFIX, unc) == 0) {
    memmove(path + 2, path + unc, strlen(path + unc) + 1);
  } else if (strncmp(path, LONG_PREFIX, plain) == 0 && path[plain] && path[plain + 1] == ':') {
    memmove(path, path + plain, strlen(path + plain) + 1);
  }
}

}  // namespace

FileStamp takeFileStamp(const char* path) {
  FileStamp stamp = {true, false, 0, 0, hashOfPath(path)};
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return stamp;
  stamp.existed = true;
  stamp.size = (num)(((uint64_t)data.nFileSizeHigh << 32) | data.nFileSizeLow);
  stamp.modified = (int64_t)(((uint64_t)data.ftLastWriteTime.dwHighDateTime << 32) | data.ftLastWriteTime.dwLowDateTime);
  return stamp;
}

namespace wholesave {

int32_t reasonOfError(long error) {
  switch ((DWORD)error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_NOT_ENOUGH_QUOTA: return SAVE_REASON_NO_ROOM;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD: return SAVE_REASON_ACCESS_DENIED;
    case ERROR_WRITE_PROTECT: return SAVE_REASON_READ_ONLY;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW: return SAVE_REASON_PATH_TOO_LONG;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return SAVE_REASON_NOT_FOUND;
    case ERROR_DIRECTORY: return SAVE_REASON_IS_FOLDER;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return SAVE_REASON_IN_USE;
    case ERROR_CANT_RESOLVE_FILENAME: return SAVE_REASON_TOO_MANY_LINKS;
    case ERROR_CRC:
    case ERROR_IO_DEVICE: return SAVE_REASON_INPUT_OUTPUT;
    default: break;
  }
  // The C runtime's numbers, from the stream calls.
  switch (error) {
    case ENOSPC: return SAVE_REASON_NO_ROOM;
    case EACCES: return SAVE_REASON_ACCESS_DENIED;
    case EIO: return SAVE_REASON_INPUT_OUTPUT;
    default: return SAVE_REASON_OTHER;
  }
}

bool resolveTarget(const char* path, char* out, long size, int32_t* reason, long* error) {
  if (strlen(path) >= (size_t)size) {
    *reason = SAVE_REASON_PATH_TOO_LONG;
    return false;
  }
  copyString(out, path, size);
  DWORD attributes = GetFileAttributesA(path);
  bool link = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  if (attributes == INVALID_FILE_ATTRIBUTES && !link) return true;   // a new file
  // The file the path finally names is the one replaced: a link (and, under
  // Wine, a Linux link, which shows as the file it leads to) stays a link.
  HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    if (!link) return true;   // the replace call says what is wrong
    *error = (long)GetLastError();
    *reason = reasonOfError(*error);
    return false;
  }
  char final[SYSTEM_PATH_SIZE];
  DWORD length = GetFinalPathNameByHandleA(handle, final, (DWORD)sizeof(final), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  DWORD code = GetLastError();
  CloseHandle(handle);
  if (length == 0 || length >= (DWORD)sizeof(final)) {
    if (!link) return true;
    *reason = length == 0 ? reasonOfError((long)code) : SAVE_REASON_PATH_TOO_LONG;
    *error = (long)code;
    return false;
  }
  dropLongPrefix(final);
  if (strlen(final) >= (size_t)size) {
    *reason = SAVE_REASON_PATH_TOO_LONG;
    return false;
  }
  copyString(out, final, size);
  return true;
}

int32_t checkTarget(const char* target, long* error) {
  DWORD attributes = GetFileAttributesA(target);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) return SAVE_REASON_NONE;   // a new file: its folder decides
    *error = (long)code;
    int32_t reason = reasonOfError((long)code);
    return reason == SAVE_REASON_NOT_FOUND ? SAVE_REASON_NONE : reason;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return SAVE_REASON_IS_FOLDER;
  if (attributes & FILE_ATTRIBUTE_READONLY) return SAVE_REASON_READ_ONLY;
  return SAVE_REASON_NONE;
}

FILE* createExclusive(const char* name, bool textMode, intptr_t* lock, bool* exists, int32_t* reason, long* error) {
  *lock = -1;
  HANDLE handle = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    *exists = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
    *error = (long)code;
    *reason = reasonOfError((long)code);
    return nullptr;
  }
  int fd = _open_osfhandle((intptr_t)handle, textMode ? _O_TEXT : _O_BINARY);
  FILE* file = fd >= 0 ? _fdopen(fd, textMode ? "w" : "wb") : nullptr;
  if (!file) {
    *error = (long)ERROR_TOO_MANY_OPEN_FILES;
    *reason = SAVE_REASON_OTHER;
    if (fd >= 0) _close(fd);
    else CloseHandle(handle);
    DeleteFileA(name);
    return nullptr;
  }
  return file;
}

bool flushToDisk(FILE* file, int32_t* reason, long* error) {
  HANDLE handle = (HANDLE)_get_osfhandle(_fileno(file));
  if (handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle)) return true;
  *error = (long)GetLastError();
  *reason = reasonOfError(*error);
  return false;
}

void releaseLock(intptr_t lock) { (void)lock; }

bool replaceTarget(const char* temp, const char* target, int32_t* reason, long* error) {
  DWORD old = GetFileAttributesA(target);
  // The attributes the replace call would leave for the new file.
  SetFileAttributesA(temp, FILE_ATTRIBUTE_NORMAL);
  if (old == INVALID_FILE_ATTRIBUTES) {
    if (MoveFileExA(temp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  } else if (ReplaceFileA(target, temp, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    // The content is on the disk already: an attribute that cannot be set
    // again is no reason to call the save failed.
    SetFileAttributesA(target, (old & kept) | FILE_ATTRIBUTE_ARCHIVE);
    return true;
  }
  *error = (long)GetLastError();
  *reason = reasonOfError(*error);
  return false;
}

// The last part of a path, after its last '\\' or '/'.
static const char* lastPart(const char* path) {
  const char* part = path;
  for (const char* p = path; *p; p++)
    if (*p == '\\' || *p == '/') part = p + 1;
  return part;
}

void removeIfStale(const char* name) {
  DWORD attributes = GetFileAttributesA(name);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
    return;
  // A link under one of our names is left alone: under Wine a Linux link
  // shows as the file it leads to, and deleting it would delete that file.
  // Its final name is another one.
  HANDLE handle = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  char final[SYSTEM_PATH_SIZE];
  DWORD length = GetFinalPathNameByHandleA(handle, final, (DWORD)sizeof(final), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  CloseHandle(handle);
  if (length == 0 || length >= (DWORD)sizeof(final) || _stricmp(lastPart(final), lastPart(name)) != 0) return;
  // A live save shares its file for reading only: the delete fails there.
  DeleteFileA(name);
}

void randomBytes(uint8_t* out, int32_t count) {
  for (int32_t i = 0; i < count; i += 4) {
    unsigned int value = 0;
    if (rand_s(&value) != 0)
      value = (unsigned)GetTickCount() * 2654435761u ^ (unsigned)GetCurrentProcessId() ^ (unsigned)(i * 7919) ^
              (unsigned)clock();
    for (int32_t b = 0; b < 4 && i + b < count; b++) out[i + b] = (uint8_t)(value >> (8 * b));
  }
}

bool removeName(const char* name) { return DeleteFileA(name) != 0; }

}  // namespace wholesave
