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

bool toSystemPath(const char* path, char* out, long size) {
  size_t length = strlen(path);
  if ((long)length >= size) {
    if (size > 0) out[0] = '\0';
    return false;
  }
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

// ---- status and attributes -------------------------------------------------

int readSystemStatus(const char* path, SystemStatus* out, void* raw, int rawSize) {
  struct _stat64 st;
  if (_stat64(path, &st) != 0) return -1;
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
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return false;
  out->attributes = data.dwFileAttributes;
  out->size = (num)(((uint64_t)data.nFileSizeHigh << 32) | data.nFileSizeLow);
  out->creationTime = fileTimeToSeconds(data.ftCreationTime);
  out->lastWriteTime = fileTimeToSeconds(data.ftLastWriteTime);
  out->lastAccessTime = fileTimeToSeconds(data.ftLastAccessTime);
  return true;
}

bool pathHasAttributes(const char* path, uint32_t* attributes) {
  DWORD found = GetFileAttributesA(path);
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

// ---- directory listing ------------------------------------------------------

static void fillFindRecord(const struct __finddata64_t& data, FindRecord* out) {
  out->attributes = data.attrib;
  out->creationTime = (num)data.time_create;
  out->lastWriteTime = (num)data.time_write;
  out->size = (num)data.size;
  copyString(out->name, data.name, FIND_NAME_SIZE);
}

intptr_t findFirstEntry(const char* pattern, FindRecord* out) {
  struct __finddata64_t data;
  intptr_t handle = _findfirst64(pattern, &data);
  if (handle == -1) return NO_FIND_HANDLE;
  fillFindRecord(data, out);
  return handle;
}

bool findNextEntry(intptr_t handle, FindRecord* out) {
  struct __finddata64_t data;
  if (_findnext64(handle, &data) != 0) return false;
  fillFindRecord(data, out);
  return true;
}

void findClose(intptr_t handle) {
  if (handle != NO_FIND_HANDLE) _findclose(handle);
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
