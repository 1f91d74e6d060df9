// Win32 body of the operating-system file calls of lib/osfile.h: the
// library's paths are already Windows paths, so they go to the system as
// they are.
#include <io.h>
#include <windows.h>

#include <cstring>
#include <sys/stat.h>

#include "lib/md5.h"
#include "lib/osfile.h"
#include "lib/result.h"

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

const char* pathRefusalReason(const char* path) { return ""; }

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
  HANDLE h = CreateFileA(systemPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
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
  if (_stat64(systemPath, &st) != 0) return -1;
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
  if (!GetFileAttributesExA(systemPath, GetFileExInfoStandard, &data)) return false;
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
  DWORD found = GetFileAttributesA(systemPath);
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
  HANDLE h = CreateFileA(systemPath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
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
  HANDLE h = CreateFileA(systemPath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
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

intptr_t findFirstEntry(const char* pattern, FindRecord* out) {
  WIN32_FIND_DATAA data;
  HANDLE handle = FindFirstFileExA(pattern, FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
  if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_INVALID_PARAMETER)
    handle = FindFirstFileExA(pattern, FindExInfoStandard, &data, FindExSearchNameMatch, nullptr, 0);
  if (handle == INVALID_HANDLE_VALUE) return NO_FIND_HANDLE;
  fillFindRecord(data, out);
  return (intptr_t)handle;
}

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
