// The Win32 bodies of saving a file whole (see wholesave.h). Every name goes
// to the wide calls, past the classic limit in its "\\?\" form. The temporary
// file is created with CREATE_NEW and held from that moment until the rename
// by a second handle that reads it: the sweep of another save opens a
// leftover only when no one reads it, so it never takes a live save's file.
// The new file is created with the target's security (under Wine: its Unix
// mode), so no one reads it who could not read the target, and gets the
// target's creation time and attributes before it is moved over the target
// in one rename, which never leaves the target's name empty.
#define _CRT_RAND_S
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "lib/widepath_win.h"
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

// A name in its wide form, for the calls below.
struct WideName {
  wchar_t text[WIDE_PATH_CHARS];
  bool valid;
  explicit WideName(const char* name) : valid(toWidePath(name, text, WIDE_PATH_CHARS)) {}
};

DWORD attributesOf(const char* name) {
  WideName wide(name);
  return wide.valid ? GetFileAttributesW(wide.text) : INVALID_FILE_ATTRIBUTES;
}

// The final name of what the handle names, as the program writes it, into
// out; 0 when there is none, more than size when it does not fit.
DWORD finalNameOf(HANDLE handle, char* out, DWORD size) {
  wchar_t wide[WIDE_PATH_CHARS];
  DWORD length = GetFinalPathNameByHandleW(handle, wide, (DWORD)WIDE_PATH_CHARS, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= (DWORD)WIDE_PATH_CHARS) return length == 0 ? 0 : size + 1;
  int bytes = WideCharToMultiByte(CP_ACP, 0, wide, -1, out, (int)size, nullptr, nullptr);
  if (bytes <= 0) return size + 1;
  dropLongPrefix(out);
  return (DWORD)strlen(out);
}

// The last part of a path, after its last '\\' or '/'.
const char* lastPart(const char* path) {
  const char* part = path;
  for (const char* p = path; *p; p++)
    if (*p == '\\' || *p == '/') part = p + 1;
  return part;
}

}  // namespace

FileStamp takeFileStamp(const char* path) {
  FileStamp stamp = {true, false, 0, 0, hashOfPath(path)};
  WideName wide(path);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!wide.valid || !GetFileAttributesExW(wide.text, GetFileExInfoStandard, &data)) return stamp;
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

void clearStreamError() {
  errno = 0;
  SetLastError(ERROR_SUCCESS);
}

long streamError(int runtimeError, const char* name, num unwritten) {
  // The C runtime gives its own number for what the system said, and a
  // plain "invalid argument" where the system said nothing: Wine's write
  // on a full disk comes back short without an error.
  DWORD code = GetLastError();
  if (runtimeError != 0 && reasonOfError(runtimeError) != SAVE_REASON_OTHER) return runtimeError;
  if (code != ERROR_SUCCESS && reasonOfError((long)code) != SAVE_REASON_OTHER) return (long)code;
  // No reason given: a disk without room for what was left to write is full.
  char folder[SYSTEM_PATH_SIZE];
  copyString(folder, name, sizeof(folder));
  char* part = (char*)lastPart(folder);
  *part = '\0';
  WideName wide(folder[0] ? folder : ".");
  ULARGE_INTEGER available;
  const num FULL_BELOW = 65536;   // bytes: less than a stream's buffer or a write left
  if (wide.valid && GetDiskFreeSpaceExW(wide.text, &available, nullptr, nullptr) &&
      available.QuadPart < (ULONGLONG)(unwritten > FULL_BELOW ? unwritten : FULL_BELOW))
    return (long)ERROR_DISK_FULL;
  return runtimeError ? runtimeError : (long)ERROR_DISK_FULL;
}

bool resolveTarget(const char* path, char* out, long size, int32_t* reason, long* error) {
  if (strlen(path) >= (size_t)size) {
    *reason = SAVE_REASON_PATH_TOO_LONG;
    return false;
  }
  copyString(out, path, size);
  WideName wide(path);
  if (!wide.valid) return true;   // the create says what is wrong
  DWORD attributes = GetFileAttributesW(wide.text);
  bool link = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  if (attributes == INVALID_FILE_ATTRIBUTES && !link) return true;   // a new file
  // The file the path finally names is the one replaced: a link (and, under
  // Wine, a Linux link, which shows as the file it leads to) stays a link.
  HANDLE handle = CreateFileW(wide.text, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    if (!link) return true;   // the replace call says what is wrong
    *error = (long)GetLastError();
    *reason = reasonOfError(*error);
    return false;
  }
  char final[SYSTEM_PATH_SIZE];
  DWORD length = finalNameOf(handle, final, (DWORD)sizeof(final));
  DWORD code = GetLastError();
  CloseHandle(handle);
  if (length == 0 || length >= (DWORD)sizeof(final) || length >= (DWORD)size) {
    if (!link) return true;
    *reason = length == 0 ? reasonOfError((long)code) : SAVE_REASON_PATH_TOO_LONG;
    *error = (long)code;
    return false;
  }
  copyString(out, final, size);
  return true;
}

int32_t checkTarget(const char* target, long* error) {
  DWORD attributes = attributesOf(target);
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

namespace {

// What the replaced file kept of the old one: its security (the Unix mode
// under Wine), creation time and the attributes a save keeps, put on the
// new file through the hold. A part that cannot be had or set is left: the
// content is what the save is about.
void keepTargetsOwnership(const wchar_t* target, HANDLE hold) {
  const SECURITY_INFORMATION parts = DACL_SECURITY_INFORMATION;
  DWORD needed = 0;
  GetFileSecurityW(target, parts, nullptr, 0, &needed);
  if (needed > 0) {
    void* descriptor = malloc(needed);
    if (descriptor && GetFileSecurityW(target, parts, (PSECURITY_DESCRIPTOR)descriptor, needed, &needed))
      (void)SetKernelObjectSecurity(hold, parts, (PSECURITY_DESCRIPTOR)descriptor);
    free(descriptor);
  }
  WIN32_FILE_ATTRIBUTE_DATA old;
  if (!GetFileAttributesExW(target, GetFileExInfoStandard, &old)) return;
  const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  FILE_BASIC_INFO basic;
  memset(&basic, 0, sizeof(basic));   // zero times: left as they are
  basic.CreationTime.LowPart = old.ftCreationTime.dwLowDateTime;
  basic.CreationTime.HighPart = (LONG)old.ftCreationTime.dwHighDateTime;
  basic.FileAttributes = (old.dwFileAttributes & kept) | FILE_ATTRIBUTE_ARCHIVE;
  (void)SetFileInformationByHandle(hold, FileBasicInfo, &basic, sizeof(basic));
}

// Under Wine the Linux mode is what guards the file, and a security
// descriptor cannot carry the group's part of it: the new file gets the
// target's mode through the Linux calls (these programs are Linux
// processes there). Nothing elsewhere.
#if defined(__x86_64__)
const long LINUX_STAT = 4, LINUX_CHMOD = 90, LINUX_ACCESS = 21;   // stat, chmod and access
const int LINUX_STAT_MODE_AT = 24;                                // st_mode in the stat record
#elif defined(__i386__)
const long LINUX_STAT = 195, LINUX_CHMOD = 15, LINUX_ACCESS = 33;   // stat64, chmod and access
const int LINUX_STAT_MODE_AT = 16;                                  // st_mode in the stat64 record
#endif
const long LINUX_WRITE_OK = 2, LINUX_READ_ONLY_FILE_SYSTEM = 30;   // W_OK and EROFS

long linuxCall(long number, const void* first, const void* second) {
  long result = -1;
#if defined(__x86_64__)
  __asm__ volatile("syscall" : "=a"(result) : "0"(number), "D"(first), "S"(second) : "rcx", "r11", "memory");
#elif defined(__i386__)
  __asm__ volatile("int $0x80" : "=a"(result) : "0"(number), "b"(first), "c"(second) : "memory");
#else
  (void)number, (void)first, (void)second;
#endif
  return result;
}

void keepLinuxModeUnderWine(const wchar_t* target, const wchar_t* temp) {
#if defined(__x86_64__) || defined(__i386__)
  typedef char*(CDECL * UnixNameCall)(LPCWSTR);
  UnixNameCall unixName = (UnixNameCall)(void*)GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name");
  if (!unixName) return;
  char* targetName = unixName(target);
  char* tempName = unixName(temp);
  alignas(8) unsigned char status[256] = {};
  if (targetName && tempName && linuxCall(LINUX_STAT, targetName, status) == 0) {
    unsigned int mode = 0;
    memcpy(&mode, status + LINUX_STAT_MODE_AT, sizeof(mode));
    (void)linuxCall(LINUX_CHMOD, tempName, (const void*)(uintptr_t)(mode & 07777));
  }
  if (targetName) HeapFree(GetProcessHeap(), 0, targetName);
  if (tempName) HeapFree(GetProcessHeap(), 0, tempName);
#else
  (void)target;
  (void)temp;
#endif
}

// Under Wine a file system mounted read-only refuses a write with "access
// denied": Linux tells which it is. The folder of name is asked (the name
// itself may not exist yet). False elsewhere.
bool onReadOnlyFileSystemUnderWine(const wchar_t* name) {
#if defined(__x86_64__) || defined(__i386__)
  typedef char*(CDECL * UnixNameCall)(LPCWSTR);
  UnixNameCall unixName = (UnixNameCall)(void*)GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name");
  if (!unixName) return false;
  char* linuxName = unixName(name);
  if (!linuxName) return false;
  char* cut = strrchr(linuxName, '/');
  if (cut && cut != linuxName) *cut = '\0';
  bool readOnly = linuxCall(LINUX_ACCESS, linuxName, (const void*)(uintptr_t)LINUX_WRITE_OK) == -LINUX_READ_ONLY_FILE_SYSTEM;
  HeapFree(GetProcessHeap(), 0, linuxName);
  return readOnly;
#else
  (void)name;
  return false;
#endif
}

// The reason of a refused create or rename of name: a denial on a
// read-only file system is read-only, as the system says it elsewhere.
int32_t reasonOfRefusal(DWORD code, const wchar_t* name) {
  if (code == ERROR_ACCESS_DENIED && onReadOnlyFileSystemUnderWine(name)) return SAVE_REASON_READ_ONLY;
  return reasonOfError((long)code);
}

// Another program holds the file open without letting it be replaced: it
// cannot be opened for deleting while others share it.
bool heldOpenByAnother(const wchar_t* name) {
  HANDLE handle = CreateFileW(name, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    CloseHandle(handle);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

const int32_t RENAME_ATTEMPTS = 60;   // about a second

// The target's access list as a security descriptor for a new file, in
// descriptor (to be freed); false when the target has none to give (a new
// file, or one whose security cannot be read).
bool targetsSecurity(const wchar_t* target, SECURITY_ATTRIBUTES* attributes, void** descriptor) {
  *descriptor = nullptr;
  const SECURITY_INFORMATION parts = DACL_SECURITY_INFORMATION;
  DWORD needed = 0;
  GetFileSecurityW(target, parts, nullptr, 0, &needed);
  if (needed == 0) return false;
  *descriptor = malloc(needed);
  if (!*descriptor || !GetFileSecurityW(target, parts, (PSECURITY_DESCRIPTOR)*descriptor, needed, &needed)) {
    free(*descriptor);
    *descriptor = nullptr;
    return false;
  }
  attributes->nLength = sizeof(*attributes);
  attributes->lpSecurityDescriptor = *descriptor;
  attributes->bInheritHandle = FALSE;
  return true;
}

}  // namespace

FILE* createExclusive(const char* name, const char* target, bool textMode, intptr_t* lock, bool* exists,
                      int32_t* reason, long* error) {
  *lock = -1;
  WideName wide(name), targetWide(target);
  if (!wide.valid) {
    *error = (long)ERROR_FILENAME_EXCED_RANGE;
    *reason = SAVE_REASON_PATH_TOO_LONG;
    return nullptr;
  }
  // The new file is created with the target's access list (under Wine: a
  // Linux mode no wider than the target's), and takes the target's exact
  // Linux mode before a byte is written: a save stopped before its rename
  // leaves no copy that others may read where they could not read the file.
  SECURITY_ATTRIBUTES security;
  void* descriptor = nullptr;
  bool existing = targetWide.valid && GetFileAttributesW(targetWide.text) != INVALID_FILE_ATTRIBUTES;
  bool secured = existing && targetsSecurity(targetWide.text, &security, &descriptor);
  // Read access is the hold: a sweep opens a leftover without sharing it
  // for reading. Deleting is shared, for the rename over the target.
  HANDLE handle = CreateFileW(wide.text, GENERIC_READ | GENERIC_WRITE | READ_CONTROL | WRITE_DAC,
                              FILE_SHARE_READ | FILE_SHARE_DELETE, secured ? &security : nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD code = GetLastError();
  free(descriptor);
  if (handle == INVALID_HANDLE_VALUE) {
    *exists = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
    *error = (long)code;
    *reason = reasonOfRefusal(code, wide.text);
    return nullptr;
  }
  if (existing) keepLinuxModeUnderWine(targetWide.text, wide.text);
  HANDLE hold = INVALID_HANDLE_VALUE;
  if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &hold, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    *error = (long)GetLastError();
    *reason = reasonOfError(*error);
    CloseHandle(handle);
    DeleteFileW(wide.text);
    return nullptr;
  }
  int fd = _open_osfhandle((intptr_t)handle, textMode ? _O_TEXT : _O_BINARY);
  FILE* file = fd >= 0 ? _fdopen(fd, textMode ? "w" : "wb") : nullptr;
  if (!file) {
    *error = (long)ERROR_TOO_MANY_OPEN_FILES;
    *reason = SAVE_REASON_OTHER;
    if (fd >= 0) _close(fd);
    else CloseHandle(handle);
    DeleteFileW(wide.text);
    CloseHandle(hold);
    return nullptr;
  }
  *lock = (intptr_t)hold;
  return file;
}

bool flushToDisk(FILE* file, int32_t* reason, long* error) {
  HANDLE handle = (HANDLE)_get_osfhandle(_fileno(file));
  if (handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle)) return true;
  *error = (long)GetLastError();
  *reason = reasonOfError(*error);
  return false;
}

void releaseLock(intptr_t lock) {
  if (lock != -1) CloseHandle((HANDLE)lock);
}

bool replaceTarget(const char* temp, intptr_t lock, const char* target, int32_t* reason, long* error) {
  WideName from(temp), to(target);
  if (!from.valid || !to.valid) {
    *error = (long)ERROR_FILENAME_EXCED_RANGE;
    *reason = SAVE_REASON_PATH_TOO_LONG;
    return false;
  }
  if (lock != -1 && GetFileAttributesW(to.text) != INVALID_FILE_ATTRIBUTES) {
    keepTargetsOwnership(to.text, (HANDLE)lock);
    keepLinuxModeUnderWine(to.text, from.text);
  }
  // One rename on the volume: the name holds the old file until it holds
  // the new one. A target someone has open for a moment (a reader, a
  // scanner, another save's look at it) refuses to be replaced: tried again
  // for a while.
  for (int32_t attempt = 0;; attempt++) {
    if (MoveFileExW(from.text, to.text, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    DWORD code = GetLastError();
    if ((code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION) || attempt >= RENAME_ATTEMPTS) {
      // Wine says "access denied" where another program holds the file.
      if (code == ERROR_ACCESS_DENIED && heldOpenByAnother(to.text)) code = ERROR_SHARING_VIOLATION;
      *error = (long)code;
      *reason = reasonOfRefusal(code, to.text);
      return false;
    }
    Sleep((DWORD)(attempt < 10 ? 1 : 20));
  }
}

void removeIfStale(const char* name) {
  DWORD attributes = attributesOf(name);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
    return;
  WideName wide(name);
  // Opened only when no one reads it: a live save holds its file for
  // reading, so the open fails there and the file stays.
  HANDLE handle = CreateFileW(wide.text, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  // A link under one of our names is left alone: under Wine a Linux link
  // shows as the file it leads to, and deleting it would delete that file.
  // Its final name is another one.
  char final[SYSTEM_PATH_SIZE];
  DWORD length = finalNameOf(handle, final, (DWORD)sizeof(final));
  if (length > 0 && length < (DWORD)sizeof(final) && _stricmp(lastPart(final), lastPart(name)) == 0) {
    FILE_DISPOSITION_INFO disposition;
    disposition.DeleteFile = TRUE;
    (void)SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof(disposition));
  }
  CloseHandle(handle);
}

bool leftoverIsLive(const char* name) {
  WideName wide(name);
  // Asks for deleting without sharing reading, as the sweep does: refused
  // where a live save holds the file.
  HANDLE handle = CreateFileW(wide.text, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
  CloseHandle(handle);
  return false;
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

bool removeName(const char* name) {
  WideName wide(name);
  return wide.valid && DeleteFileW(wide.text) != 0;
}

}  // namespace wholesave
