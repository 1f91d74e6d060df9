// The Win32 side of the file status records: the raw Windows times and
// attributes, and local calendar times.
#include <windows.h>

#include <cstring>

#include "lib/filestat.h"
#include "lib/osfile.h"

// Reads and writes a file's raw Windows times and attribute word, and turns a local calendar time
// into seconds since 1970. Two converters join or split the 32-bit halves of a FILETIME, so that
// the rest of the library handles one 64-bit count of 100 ns units. Failures come back as a system
// error number or false, without a message, so reporting is left to the caller.
static num fromFileTime(const FILETIME& t) { return (num)(((uint64_t)t.dwHighDateTime << 32) | t.dwLowDateTime); }

static FILETIME toFileTime(num value) {
  FILETIME t;
  t.dwLowDateTime = (DWORD)((uint64_t)value & 0xFFFFFFFFu);
  t.dwHighDateTime = (DWORD)((uint64_t)value >> 32);
  return t;
}

bool readRawFileTimes(const char* path, RawFileTimes* out, uint32_t* outError) {
  char systemPath[SYSTEM_PATH_SIZE];
  if (!toSystemPath(path, systemPath, SYSTEM_PATH_SIZE)) {
    *outError = ERROR_FILENAME_EXCED_RANGE;
    return false;
  }
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(systemPath, GetFileExInfoStandard, &data)) {
    *outError = (uint32_t)GetLastError();
    return false;
  }
  out->attributes = data.dwFileAttributes;
  out->writeTime = fromFileTime(data.ftLastWriteTime);
  out->creationTime = fromFileTime(data.ftCreationTime);
  out->accessTime = fromFileTime(data.ftLastAccessTime);
  return true;
}

uint32_t writeRawFileTimes(const char* path, num writeTime, num creationTime, num accessTime) {
  // Backup semantics let CreateFileA open a directory too, and write-attributes access is all that
  // SetFileTime needs.
  HANDLE h = CreateFileA(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return (uint32_t)GetLastError();
  FILETIME written = toFileTime(writeTime), created = toFileTime(creationTime), accessed = toFileTime(accessTime);
  uint32_t error = 0;
  // A null pointer leaves that time as it is, which is how a 0 argument comes to mean unchanged.
  if (!SetFileTime(h, creationTime ? &created : nullptr, accessTime ? &accessed : nullptr,
                   writeTime ? &written : nullptr))
    error = (uint32_t)GetLastError();
  // The error number was taken before this call, since CloseHandle may replace the thread's last
  // error.
  CloseHandle(h);
  return error;
}

uint32_t writeRawAttributes(const char* path, uint32_t attributes) {
  return SetFileAttributesA(path, (DWORD)attributes) ? 0 : (uint32_t)GetLastError();
}

bool isAccessDenied(uint32_t error) { return error == ERROR_ACCESS_DENIED; }

bool localTimeToSeconds(int year, int month, int day, int hour, int minute, int second, num* out) {
  SYSTEMTIME local;
  memset(&local, 0, sizeof(local));
  local.wYear = (WORD)year;
  local.wMonth = (WORD)month;
  local.wDay = (WORD)day;
  local.wHour = (WORD)hour;
  local.wMinute = (WORD)minute;
  local.wSecond = (WORD)second;
  FILETIME localTime, utcTime;
  // SystemTimeToFileTime refuses impossible dates such as 30 February, and then out stays
  // unwritten.
  if (!SystemTimeToFileTime(&local, &localTime) || !LocalFileTimeToFileTime(&localTime, &utcTime)) return false;
  *out = windowsTimeToSeconds(fromFileTime(utcTime));
  return true;
}
