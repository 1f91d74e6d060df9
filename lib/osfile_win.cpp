// Win32 body of the operating-system file calls of lib/osfile.h: the
// library's paths are already Windows paths, so they go to the system as
// they are. A path too long for the classic calls (MAX_PATH) goes to the
// wide calls in its "\\?\" form, which takes up to SYSTEM_PATH_SIZE
// characters here.
#include <io.h>
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "lib/md5.h"
#include "lib/osfile.h"
#include "lib/result.h"
#include "lib/widepath_win.h"

// ---- path translation ----------------------------------------------------------

// "\\?\" before an absolute path with '\' separators and no "." or ".."
// names: the form in which the system takes every name as it stands, a
// device name too. The folder part is made absolute by the system (a device
// name in it names no device); the last name is kept as it is. False when
// it does not fit.
static bool writeLiteralPath(const char* path, char* out, long size) {
  if (hasPrefix(path, "\\\\?\\") || hasPrefix(path, "\\\\.\\")) return false;
  const char* base = path;
  for (const char* p = path; *p; p++)
    if (*p == '\\' || *p == '/') base = p + 1;
  char folder[SYSTEM_PATH_SIZE];
  size_t folderLength = (size_t)(base - path);
  if (folderLength == 0) {
    if (path[0] && path[1] == ':') return false;   // "c:aux.c": the drive's own current folder
    copyString(folder, ".", sizeof(folder));
  } else {
    if (folderLength >= sizeof(folder)) return false;
    memcpy(folder, path, folderLength);
    folder[folderLength] = '\0';
  }
  char full[SYSTEM_PATH_SIZE];
  DWORD length = GetFullPathNameA(folder, (DWORD)sizeof(full), full, nullptr);
  if (length == 0 || length >= sizeof(full)) return false;
  bool network = full[0] == '\\' && full[1] == '\\';
  const char* join = full[length - 1] == '\\' ? "" : "\\";
  int written = network ? snprintf(out, (size_t)size, "\\\\?\\UNC\\%s%s%s", full + 2, join, base)
                        : snprintf(out, (size_t)size, "\\\\?\\%s%s%s", full, join, base);
  return written > 0 && written < size;
}

bool toSystemPath(const char* path, char* out, long size) {
  size_t length = strlen(path);
  if ((long)length >= size) {
    if (size > 0) out[0] = '\0';
    return false;
  }
  if (isDeviceName(path) && writeLiteralPath(path, out, size)) return true;
  memcpy(out, path, length + 1);
  return true;
}

const char* pathRefusalReason(const char* path) {
  return strlen(path) >= (size_t)SYSTEM_PATH_SIZE ? " (path too long)" : "";
}

// ---- long paths ------------------------------------------------------------------

// From this length on a path passes the classic limit, less the room a
// folder listing's pattern or a file name inside the folder may add.
static const size_t LONG_PATH_FROM = MAX_PATH - 14;

// The folders of path made absolute on the current folder, "." and ".."
// resolved, '/' written as '\'; the root ("C:\", "\\server\share\") in
// front. False when it does not fit.
static bool makeAbsolutePath(const char* path, char* out, size_t size) {
  char joined[SYSTEM_PATH_SIZE * 2];
  bool driveAbsolute = isalpha((unsigned char)path[0]) && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
  bool network = (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/');
  if (driveAbsolute || network) {
    if (strlen(path) >= sizeof(joined)) return false;
    copyString(joined, path, sizeof(joined));
  } else {
    char current[SYSTEM_PATH_SIZE];
    if (!readCurrentDir(current, sizeof(current))) return false;
    int written = path[0] == '\\' || path[0] == '/' ? snprintf(joined, sizeof(joined), "%.2s%s", current, path)
                                                       : snprintf(joined, sizeof(joined), "%s\\%s", current, path);
    if (written < 0 || written >= (int)sizeof(joined)) return false;
  }
  for (char* p = joined; *p; p++)
    if (*p == '/') *p = '\\';
  // The root stays; the names after it are taken one by one.
  size_t rootLength = 3;
  if (joined[0] == '\\' && joined[1] == '\\') {
    const char* server = strchr(joined + 2, '\\');
    const char* share = server ? strchr(server + 1, '\\') : nullptr;
    rootLength = share ? (size_t)(share - joined) + 1 : strlen(joined);
  }
  if (rootLength >= size) return false;
  memcpy(out, joined, rootLength);
  size_t used = rootLength;
  out[used] = '\0';
  for (char* name = joined + rootLength; *name;) {
    char* end = strchr(name, '\\');
    size_t length = end ? (size_t)(end - name) : strlen(name);
    if (length == 2 && name[0] == '.' && name[1] == '.') {
      while (used > rootLength && out[used - 1] == '\\') used--;
      while (used > rootLength && out[used - 1] != '\\') used--;
    } else if (length > 0 && !(length == 1 && name[0] == '.')) {
      if (used > rootLength && out[used - 1] != '\\') out[used++] = '\\';
      if (used + length >= size) return false;
      memcpy(out + used, name, length);
      used += length;
    }
    out[used] = '\0';
    name += length + (end ? 1 : 0);
  }
  return true;
}

// The "\\?\" form of a long path in wide characters; false for a path
// the classic calls take (or one that cannot be put so, which they then
// refuse with their own reason).
static bool toLongWidePath(const char* path, wchar_t* out, int size) {
  if (strlen(path) < LONG_PATH_FROM) return false;
  char literal[WIDE_PATH_CHARS];
  if (hasPrefix(path, "\\\\?\\") || hasPrefix(path, "\\\\.\\")) {
    copyString(literal, path, sizeof(literal));
  } else {
    char absolute[SYSTEM_PATH_SIZE];
    if (!makeAbsolutePath(path, absolute, sizeof(absolute))) return false;
    bool network = absolute[0] == '\\' && absolute[1] == '\\';
    int written = network ? snprintf(literal, sizeof(literal), "\\\\?\\UNC\\%s", absolute + 2)
                          : snprintf(literal, sizeof(literal), "\\\\?\\%s", absolute);
    if (written < 0 || written >= (int)sizeof(literal)) return false;
  }
  return MultiByteToWideChar(CP_ACP, 0, literal, -1, out, size) > 0;
}

bool toWidePath(const char* systemPath, wchar_t* out, int size) {
  if (toLongWidePath(systemPath, out, size)) return true;
  if (size > 0 && MultiByteToWideChar(CP_ACP, 0, systemPath, -1, out, size) > 0) return true;
  if (size > 0) out[0] = 0;
  return false;
}

FILE* openSystemStream(const char* systemPath, const char* mode) {
  wchar_t wide[WIDE_PATH_CHARS];
  if (!toLongWidePath(systemPath, wide, WIDE_PATH_CHARS)) return fopen(systemPath, mode);
  wchar_t wideMode[16];
  int i = 0;
  for (; mode[i] && i < 15; i++) wideMode[i] = (wchar_t)(unsigned char)mode[i];
  wideMode[i] = 0;
  return _wfopen(wide, wideMode);
}

// CreateFile for a path of any length.
static HANDLE createFileAnyLength(const char* systemPath, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  wchar_t wide[WIDE_PATH_CHARS];
  if (toLongWidePath(systemPath, wide, WIDE_PATH_CHARS))
    return CreateFileW(wide, access, share, nullptr, disposition, flags, nullptr);
  return CreateFileA(systemPath, access, share, nullptr, disposition, flags, nullptr);
}

// ---- streams ------------------------------------------------------------------

bool isDeviceStream(FILE* file) {
  HANDLE handle = (HANDLE)_get_osfhandle(_fileno(file));
  if (handle == INVALID_HANDLE_VALUE) return false;
  return GetFileType(handle) != FILE_TYPE_DISK;
}

int seekFile(FILE* file, num offset) { return _fseeki64(file, (__int64)offset, SEEK_SET) == 0 ? 0 : -1; }

num sizeOfOpenFile(FILE* file) {
  if (_fseeki64(file, 0, SEEK_END) != 0) return -1;
  return (num)_ftelli64(file);
}

// ---- reading whole files -------------------------------------------------------

intptr_t openFileToRead(const char* path) {
  char systemPath[SYSTEM_PATH_SIZE];
  if (!toSystemPath(path, systemPath, SYSTEM_PATH_SIZE)) return NO_FILE_HANDLE;
  HANDLE h = createFileAnyLength(systemPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL);
  if (h == INVALID_HANDLE_VALUE) return NO_FILE_HANDLE;
  // What names no file on a disk (a device, a pipe) is refused, as openFile refuses it.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return NO_FILE_HANDLE;
  }
  return (intptr_t)h;
}

num readOpenFile(intptr_t file, void* buffer, num size) {
  num done = 0;
  while (done < size) {
    num piece = size - done < 0x40000000 ? size - done : 0x40000000;
    DWORD got = 0;
    if (!ReadFile((HANDLE)file, (char*)buffer + done, (DWORD)piece, &got, nullptr)) return -1;
    done += (num)got;
    if ((num)got < piece) break;   // a short read of a disk file is its end
  }
  return done;
}

num readOpenFileAt(intptr_t file, void* buffer, num size, num offset) {
  num done = 0;
  while (done < size) {
    num slice = size - done < 0x40000000 ? size - done : 0x40000000;
    // An offset of its own on a handle opened for synchronous reads: the
    // system takes each such read whole, whatever other threads read.
    OVERLAPPED at = {};
    at.Offset = (DWORD)((uint64_t)(offset + done) & 0xFFFFFFFFu);
    at.OffsetHigh = (DWORD)((uint64_t)(offset + done) >> 32);
    DWORD got = 0;
    if (!ReadFile((HANDLE)file, (char*)buffer + done, (DWORD)slice, &got, &at)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return -1;
    }
    if (got == 0) break;
    done += (num)got;
  }
  return done;
}

void closeFileHandle(intptr_t handle) {
  if (handle != NO_FILE_HANDLE) CloseHandle((HANDLE)handle);
}

// ---- status and attributes -------------------------------------------------

int readSystemStatus(const char* path, SystemStatus* out, void* raw, int rawSize) {
  char systemPath[SYSTEM_PATH_SIZE];
  if (!toSystemPath(path, systemPath, SYSTEM_PATH_SIZE)) return -1;
  struct _stat64 st;
  wchar_t wide[WIDE_PATH_CHARS];
  if (toLongWidePath(systemPath, wide, WIDE_PATH_CHARS) ? _wstat64(wide, &st) != 0 : _stat64(systemPath, &st) != 0)
    return -1;
  out->isDir = (st.st_mode & 0x4000) != 0;
  out->readable = (st.st_mode & 0x100) != 0;
  out->writable = (st.st_mode & 0x80) != 0;
  out->size = (num)st.st_size;
  out->mtime = (num)st.st_mtime;
  out->creationTime = (num)st.st_ctime;
  out->accessTime = (num)st.st_atime;
  copyRaw(raw, rawSize, &st, sizeof(st));
  return 0;
}

static num fileTimeToSeconds(const FILETIME& t) { return fileTimeToUnix(t.dwLowDateTime, t.dwHighDateTime); }

bool readFileAttributes(const char* path, FileAttributeData* out) {
  char systemPath[SYSTEM_PATH_SIZE];
  if (!toSystemPath(path, systemPath, SYSTEM_PATH_SIZE)) return false;
  WIN32_FILE_ATTRIBUTE_DATA data;
  wchar_t wide[WIDE_PATH_CHARS];
  bool known = toLongWidePath(systemPath, wide, WIDE_PATH_CHARS)
                   ? GetFileAttributesExW(wide, GetFileExInfoStandard, &data) != 0
                   : GetFileAttributesExA(systemPath, GetFileExInfoStandard, &data) != 0;
  if (!known) return false;
  out->attributes = data.dwFileAttributes;
  out->size = (num)(((uint64_t)data.nFileSizeHigh << 32) | data.nFileSizeLow);
  out->creationTime = fileTimeToSeconds(data.ftCreationTime);
  out->lastWriteTime = fileTimeToSeconds(data.ftLastWriteTime);
  out->lastAccessTime = fileTimeToSeconds(data.ftLastAccessTime);
  return true;
}

bool pathHasAttributes(const char* path, uint32_t* attributes) {
  char systemPath[SYSTEM_PATH_SIZE];
  if (!toSystemPath(path, systemPath, SYSTEM_PATH_SIZE)) return false;
  wchar_t wide[WIDE_PATH_CHARS];
  DWORD found = toLongWidePath(systemPath, wide, WIDE_PATH_CHARS) ? GetFileAttributesW(wide) : GetFileAttributesA(systemPath);
  if (found == INVALID_FILE_ATTRIBUTES) return false;
  if (attributes) *attributes = found;
  return true;
}

bool writeFileAttributes(const char* path, uint32_t attributes) {
  return SetFileAttributesA(path, attributes) != 0;
}

// ---- creating, removing, renaming ------------------------------------------

int createNewFile(const char* path) {
  HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    return (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) ? 1 : 9;
  }
  CloseHandle(h);
  return 0;
}

bool removeFile(const char* path) { return DeleteFileA(path) != 0; }
bool renameFile(const char* from, const char* to) { return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0; }

bool readCurrentDir(char* buffer, long size) {
  DWORD n = GetCurrentDirectoryA((DWORD)size, buffer);
  return n > 0 && (long)n < size;
}

bool setFileSize(const char* path, num size) {
  HANDLE h = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER position;
  position.QuadPart = (LONGLONG)size;
  bool done = SetFilePointerEx(h, position, nullptr, FILE_BEGIN) && SetEndOfFile(h);
  CloseHandle(h);
  return done;
}

bool setFileModificationTime(const char* path, num time) {
  HANDLE h = CreateFileA(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  FileTime converted;
  unixTimeToFileTime(time, &converted);
  FILETIME written;
  written.dwLowDateTime = converted.lowDateTime;
  written.dwHighDateTime = converted.highDateTime;
  bool done = SetFileTime(h, nullptr, nullptr, &written) != 0;
  CloseHandle(h);
  return done;
}

// ---- identity -------------------------------------------------------------------

bool readFileIdentity(const char* path, FileIdentity* out) {
  out->volume = out->file = 0;
  char systemPath[SYSTEM_PATH_SIZE];
  if (!toSystemPath(path, systemPath, SYSTEM_PATH_SIZE)) return false;
  // No access is asked for: the handle only reads the file's information,
  // and backup semantics open a folder too.
  HANDLE h = createFileAnyLength(systemPath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  bool known = GetFileInformationByHandle(h, &information) != 0;
  CloseHandle(h);
  if (!known) return false;
  out->volume = (uint64_t)information.dwVolumeSerialNumber + 1;   // a serial number of 0 stays known
  out->file = ((uint64_t)information.nFileIndexHigh << 32) | information.nFileIndexLow;
  return true;
}

struct NtIoStatusBlock {
  union {
    LONG Status;
    PVOID Pointer;
  };
  ULONG_PTR Information;
};

// NtQueryInformationFile's FileInternalInformation: the file index alone,
// which GetFileInformationByHandle gives together with the volume's serial
// number. Looked up once in ntdll.
typedef LONG(WINAPI* NtQueryInformationFileCall)(HANDLE, NtIoStatusBlock*, PVOID, ULONG, ULONG);
const ULONG NT_FILE_INTERNAL_INFORMATION = 6;

static NtQueryInformationFileCall findNtQueryInformationFile() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll ? (NtQueryInformationFileCall)(void*)GetProcAddress(ntdll, "NtQueryInformationFile") : nullptr;
}
static const NtQueryInformationFileCall ntQueryInformationFile = findNtQueryInformationFile();

bool readFileIdentityOnVolume(const char* path, uint64_t volume, FileIdentity* out) {
  if (volume == 0 || !ntQueryInformationFile) return readFileIdentity(path, out);
  out->volume = out->file = 0;
  char systemPath[SYSTEM_PATH_SIZE];
  if (!toSystemPath(path, systemPath, SYSTEM_PATH_SIZE)) return false;
  HANDLE h = createFileAnyLength(systemPath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER index;
  NtIoStatusBlock status;
  LONG code = ntQueryInformationFile(h, &status, &index, (ULONG)sizeof(index), NT_FILE_INTERNAL_INFORMATION);
  CloseHandle(h);
  if (code < 0) return false;
  out->volume = volume;
  out->file = (uint64_t)index.QuadPart;   // the same index as GetFileInformationByHandle's
  return true;
}

// ---- directory listing ------------------------------------------------------

// The listing asks for the basic information only (no short names, which
// Wine makes up for every long name) and fetches its entries in large
// buffers; where the system knows neither, the standard listing. The record
// is the one the C runtime's _findfirst64 made before: attributes (a plain
// file's FILE_ATTRIBUTE_NORMAL as 0), times in seconds since 1970, size.
static void fillFindRecord(const WIN32_FIND_DATAA& data, FindRecord* out) {
  out->attributes = data.dwFileAttributes == FILE_ATTRIBUTE_NORMAL ? 0 : data.dwFileAttributes;
  out->creationTime = fileTimeToSeconds(data.ftCreationTime);
  out->lastWriteTime = fileTimeToSeconds(data.ftLastWriteTime);
  out->size = (num)(((uint64_t)data.nFileSizeHigh << 32) | data.nFileSizeLow);
  out->isLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  out->identity.volume = out->identity.file = 0;   // the listing carries no file index
  copyString(out->name, data.cFileName, FIND_NAME_SIZE);
}

// Why the last listing of this thread found nothing: "" for a folder that
// is merely empty.
static thread_local const char* findFailure = "";

const char* findFailureReason() { return findFailure; }

// The reason of a listing's system error.
static const char* listingFailureReason(DWORD code, const char* pattern) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_NO_MORE_FILES: return "";   // nothing in it, not even "." (a drive's root)
    case ERROR_ACCESS_DENIED: return " (access denied)";
    case ERROR_FILENAME_EXCED_RANGE: return " (path too long)";
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return strlen(pattern) >= MAX_PATH ? " (path too long)" : code == ERROR_PATH_NOT_FOUND ? " (not found)" : " (a name the system refuses)";
    default: {
      // The system's own number, so that a user's report names the cause.
      static thread_local char text[60];
      snprintf(text, sizeof(text), " (the system refused it, error %lu)", (unsigned long)code);
      return text;
    }
  }
}

// The record of a wide listing: its name in the program's code page.
static bool fillWideFindRecord(const WIN32_FIND_DATAW& data, FindRecord* out) {
  WIN32_FIND_DATAA narrow;
  memset(&narrow, 0, sizeof(narrow));
  narrow.dwFileAttributes = data.dwFileAttributes;
  narrow.ftCreationTime = data.ftCreationTime;
  narrow.ftLastWriteTime = data.ftLastWriteTime;
  narrow.nFileSizeHigh = data.nFileSizeHigh;
  narrow.nFileSizeLow = data.nFileSizeLow;
  if (WideCharToMultiByte(CP_ACP, 0, data.cFileName, -1, narrow.cFileName, (int)sizeof(narrow.cFileName), nullptr,
                          nullptr) <= 0)
    return false;
  fillFindRecord(narrow, out);
  return true;
}

intptr_t findFirstEntry(const char* pattern, FindRecord* out) {
  findFailure = "";
  if (strlen(pattern) >= (size_t)SYSTEM_PATH_SIZE) {
    findFailure = " (path too long)";
    return NO_FIND_HANDLE;
  }
  wchar_t wide[WIDE_PATH_CHARS];
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (toLongWidePath(pattern, wide, WIDE_PATH_CHARS)) {
    WIN32_FIND_DATAW data;
    handle = FindFirstFileExW(wide, FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_INVALID_PARAMETER)
      handle = FindFirstFileExW(wide, FindExInfoStandard, &data, FindExSearchNameMatch, nullptr, 0);
    if (handle != INVALID_HANDLE_VALUE && !fillWideFindRecord(data, out)) {
      FindClose(handle);
      findFailure = " (a name the system refuses)";
      return NO_FIND_HANDLE;
    }
  } else {
    WIN32_FIND_DATAA data;
    handle = FindFirstFileExA(pattern, FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                              FIND_FIRST_EX_LARGE_FETCH);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_INVALID_PARAMETER)
      handle = FindFirstFileExA(pattern, FindExInfoStandard, &data, FindExSearchNameMatch, nullptr, 0);
    if (handle != INVALID_HANDLE_VALUE) fillFindRecord(data, out);
  }
  if (handle == INVALID_HANDLE_VALUE) {
    findFailure = listingFailureReason(GetLastError(), pattern);
    return NO_FIND_HANDLE;
  }
  return (intptr_t)handle;
}

// The narrow call serves a wide listing too: the names in a folder are
// short whatever the folder's path.
bool findNextEntry(intptr_t handle, FindRecord* out) {
  WIN32_FIND_DATAA data;
  if (!FindNextFileA((HANDLE)handle, &data)) return false;
  fillFindRecord(data, out);
  return true;
}

void findClose(intptr_t handle) {
  if (handle != NO_FIND_HANDLE) FindClose((HANDLE)handle);
}

// ---- volumes ----------------------------------------------------------------

bool readVolumeName(const char* root, char* fileSystem, int fileSystemSize, char* volumeName,
                    int volumeNameSize, uint32_t* serial) {
  DWORD serialNumber = 0, maxLength = 0, flags = 0;
  if (!GetVolumeInformationA(root, volumeName, (DWORD)volumeNameSize, &serialNumber, &maxLength, &flags,
                             fileSystem, (DWORD)fileSystemSize))
    return false;
  *serial = serialNumber;
  return true;
}

bool readVolumeSpace(const char* root, num* total, num* available) {
  ULARGE_INTEGER availableBytes, totalBytes, freeBytes;
  if (!GetDiskFreeSpaceExA(root, &availableBytes, &totalBytes, &freeBytes)) return false;
  *total = (num)totalBytes.QuadPart;
  *available = (num)availableBytes.QuadPart;
  return true;
}
