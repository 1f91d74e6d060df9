// File-system questions: status with 64-bit size and times.
#pragma once

#include "lib/basic.h"

struct FileTimes {
  num creationTime;     // seconds since 1970
  num lastAccessTime;   // seconds since 1970
};

// 0, -1 when the path has no status, 9 for a raw buffer under 56 bytes.
int getFileStat(const char* path, bool* isDir, bool* readable, bool* writable, num* mtime, num* size,
                FileTimes* times, void* rawStatus, int rawSize, int flags);
num getFileTime(const char* path);
