// File-system questions. The status call has a POSIX and a Win32 body.
#include "lib/fsquery.h"

#include <cstring>
#include <sys/stat.h>

#include "lib/output.h"

#ifdef _WIN32
typedef struct _stat64 StatRecord;
static int statPath(const char* path, StatRecord* st) { return _stat64(path, st); }
#else
typedef struct stat StatRecord;
static int statPath(const char* path, StatRecord* st) { return stat(path, st); }
#endif

int getFileStat(const char* path, bool* isDir, bool* readable, bool* writable, num* mtime, num* size,
                FileTimes* times, void* rawStatus, int rawSize, int flags) {
  StatRecord st;
  if (statPath(path, &st) != 0) return -1;
  if (isDir) *isDir = (st.st_mode & 0x4000) != 0;
  if (readable) *readable = (st.st_mode & 0x100) != 0;
  if (writable) *writable = (st.st_mode & 0x80) != 0;
  if (mtime) *mtime = (num)st.st_mtime;
  if (size) *size = (num)st.st_size;
  if (times) {
    times->creationTime = (num)st.st_ctime;
    times->lastAccessTime = (num)st.st_atime;
  }
  if (rawStatus) {
    memset(rawStatus, 0, (size_t)rawSize);
    if (rawSize < 56) return reportError("internal #1090: statbuf too small\n") + 9;
    memcpy(rawStatus, &st, sizeof(st) < (size_t)rawSize ? sizeof(st) : (size_t)rawSize);
  }
  return 0;
}

num getFileTime(const char* path) {
  num mtime = 0;
  if (getFileStat(path, nullptr, nullptr, nullptr, &mtime, nullptr, nullptr, nullptr, 0, 0) != 0) return 0;
  return mtime;
}
