// File-system questions (existence, directories, status with 64-bit size and
// times, volumes), times as text and date texts as times.
//
// All times are 64-bit seconds since 1970-01-01 UTC, so nothing here stops at
// January 2038; texts are formatted and parsed in local time. Status questions
// answer -1, 0 or false without messages; only the volume functions and the
// date parsers report errors. Paths are library (Windows) paths, handed to the
// system through osfile.h.
#pragma once

#include <cstdint>

#include "lib/basic.h"

struct FileTimes {
  num creationTime;     // seconds since 1970
  num lastAccessTime;   // seconds since 1970
};

const int RAW_STATUS_MIN = 56;     // smallest raw status buffer getFileStat accepts
const int TIME_TEXT_SIZE = 190;    // static buffer of formatTime
const int VOLUME_NAME_SIZE = 190;  // volume name read by getVolumeInfo
const int VOLUME_PATH_CHARS = 511; // characters of a path getVolumeInfoOfPath looks at

// Flags of getFileStat.
const int STAT_BY_ATTRIBUTES = 1;   // use the attributes call instead of the status call

bool isDir(const char* path);
bool fileExists(const char* path, bool allowDir);
bool isDirLikeName(const char* text);

// 0, -1 when the path has no status, 9 for a raw buffer under 56 bytes.
int getFileStat(const char* path, bool* isDir, bool* readable, bool* writable, num* mtime, num* size,
                FileTimes* times, void* rawStatus, int rawSize, int flags);
num getFileSize(const char* path);
num getFileSizeBySeek(const char* path);
num getFileTime(const char* path);
num getFileAge(const char* path);
bool isWritablePath(const char* path, int probe);
[[nodiscard]] int clearReadOnly(const char* path);

int getVolumeInfo(const char* root, num* total, num* available, char* fileSystem, int fileSystemSize, char* label,
                  int labelSize, uint32_t* serial);
int getVolumeInfoOfPath(const char* path, num* total, num* available, char* fileSystem, int fileSystemSize,
                        char* label, int labelSize, uint32_t* serial);

// Flags of formatTime: bit 0 digits only, bit 1 (with bit 0) a blank between
// date and time, bit 2 a TAB instead of that blank.
const char* formatTime(num time, int flags);
bool parseRelativeTime(const char* text, num* time);
int parseDateTime(const char* text, num* time);

int readInputChar();
