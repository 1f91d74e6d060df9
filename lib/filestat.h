// File status records: everything the library knows about one file's status
// (the C-runtime status, the Windows attribute word and the three Windows file
// times, optionally the file system of its volume), and the comparison of two
// records that tells whether and how they differ, with tolerances for clock
// differences (under 3 seconds) and daylight-saving shifts (one hour, on old
// files, with -ignore3600). Also the write-back of times and attributes.
//
// The system calls that read and write the raw times and attributes sit in
// small functions with a POSIX body (filestat.cpp) and a Win32 body
// (filestat_win.cpp).
#pragma once

#include <cstdint>

#include "lib/basic.h"

const int FILESTAT_VOLUME_PATH_SIZE = 500;
const int FILESTAT_VOLUME_PATH_CHARS = 490;   // characters of the path the volume root is taken from
const int FILESTAT_TEXT_SIZE = 200;
const int FILESTAT_ATTRIBUTE_TEXT_SIZE = 50;
const int FILESTAT_DIFFERENCE_SIZE = 100;

const num WINDOWS_TICKS_PER_SECOND = 10000000;   // 100 ns units of a Windows file time
const num WINDOWS_EPOCH_OFFSET = 11644473600;    // seconds from 1601-01-01 to 1970-01-01
const num SECONDS_PER_DAY = 86400;
const num SAME_TIME_TOLERANCE = 3;               // write times closer than this count as equal

// Results of FileStat::read.
enum FileStatReadResult : int32_t {
  FILESTAT_READ = 0,
  FILESTAT_NO_STATUS = 10,       // the runtime status cannot be read
  FILESTAT_NO_VOLUME = 11,       // the volume information cannot be read
  FILESTAT_NO_ATTRIBUTES = 12,   // the Windows attributes cannot be read
};

// Difference codes of FileStat::differs.
enum FileDifference : int32_t {
  DIFFER_NONE = 0,
  DIFFER_SIZE = 1,
  DIFFER_READABLE = 3,
  DIFFER_WRITABLE = 4,
  DIFFER_ATTRIBUTES = 5,
  DIFFER_TIME_WINDOWS = 7,    // "time, wft"
  DIFFER_NEWER_WINDOWS = 8,   // "newer, wft"
  DIFFER_NEWER_RUNTIME = 9,   // "newer, uft"
  DIFFER_TIME_RUNTIME = 10,   // "time, uft"
};

// Out older flag of FileStat::differs.
const uint8_t OLDER_BY_TIME = 1;
const uint8_t OLDER_BY_ONE_HOUR = 2;

const uint32_t COMPARED_ATTRIBUTE_BITS = 0x1F;   // read-only, hidden, system, volume label, directory

struct FileStat {
  int32_t isDir, readable, writable;   // flags of the runtime status
  num mtime, ctime, atime;             // seconds since 1970; ctime is the creation time
  num writeTime, creationTime, accessTime;   // Windows file times, 100 ns since 1601
  int32_t windowsTimes;                // 2 when the Windows times and attributes were read, else 0
  num size;                            // bytes
  uint32_t attributes;                 // the Windows attribute word
  uint8_t ntfs;                        // the volume's file system is "NTFS"
  char volumePath[FILESTAT_VOLUME_PATH_SIZE];   // the volume root derived from the path
  char fileSystem[FILESTAT_TEXT_SIZE];          // file system name
  char volumeText[FILESTAT_TEXT_SIZE];          // volume description
  char timeText[FILESTAT_TEXT_SIZE];
  char timeScratch[FILESTAT_TEXT_SIZE];
  char attributeText[FILESTAT_ATTRIBUTE_TEXT_SIZE];
  char difference[FILESTAT_DIFFERENCE_SIZE];    // how the last comparison found a time difference

  FileStat() { reset(); }
  void reset();

  // FILESTAT_READ, or FILESTAT_NO_... ("cannot read attributes: %s (rc %u)"
  // unless quiet). A path without status leaves the record reset.
  [[nodiscard]] int32_t read(const char* path, bool withVolume, bool quiet);
  // This record (the new file) against other (the reference): a DIFFER_...
  // code. In newer mode only a newer time counts; *outOlder (when given)
  // tells a file older by OLDER_BY_TIME or by about OLDER_BY_ONE_HOUR.
  int32_t differs(const FileStat& other, bool newerMode, uint8_t* outOlder = nullptr);
  const char* getDifferenceName(int32_t code) const;

  // "---- " with 'r', 'h', 's', 'a' for read-only, hidden, system, archive.
  const char* getAttributeText();
  // Copies the runtime's own status record of the path; the size must be
  // RAW_STATUS_SIZE ("internal 612112005" and RESULT_REPORTED otherwise).
  [[nodiscard]] int32_t readRawStatus(const char* path, void* buffer, int32_t bufferSize);

  // Write-back. Each reports its failure and returns RESULT_REPORTED.
  [[nodiscard]] int32_t writeTimes(const char* path);        // the three Windows times of the record
  [[nodiscard]] int32_t writeAttributes(const char* path);   // the attribute word of the record
  // Sets the write time from a local calendar time (month 1..12).
  [[nodiscard]] int32_t setLocalWriteTime(const char* path, int year, int month, int day, int hour, int minute, int second);
};

// True for 3598 to 3602 seconds (either sign is the caller's business).
bool isAboutOneHour(num seconds);
// The volume root of a path: "C:\" of "C:\dir\file.txt"; "\" of a relative
// or rooted path; a network path keeps everything up to its last '\'. A
// directory is taken as ending in '\'. Always terminated within size.
void getVolumeRoot(const char* path, bool isDirectory, char* out, int size);

// Seconds since 1970 of a Windows file time, and back.
num windowsTimeToSeconds(num windowsTime);
num secondsToWindowsTime(num seconds);

// ---- system calls (POSIX and Win32 bodies) --------------------------------------

struct RawFileTimes {
  uint32_t attributes;   // the Windows attribute word (POSIX: derived, see osfile.h)
  num writeTime;         // 100 ns since 1601
  num creationTime;
  num accessTime;
};

// False with the system's error number when the path cannot be read.
bool readRawFileTimes(const char* path, RawFileTimes* out, uint32_t* outError);
// Sets the times (0 leaves one unchanged). 0, or the system's error number.
uint32_t writeRawFileTimes(const char* path, num writeTime, num creationTime, num accessTime);
// Sets the attribute word. 0, or the system's error number.
uint32_t writeRawAttributes(const char* path, uint32_t attributes);
// True for the system's "access denied" error number.
bool isAccessDenied(uint32_t error);
// A local calendar time as seconds since 1970; false when it cannot be converted.
bool localTimeToSeconds(int year, int month, int day, int hour, int minute, int second, num* out);
