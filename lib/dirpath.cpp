// Directory creation (see dirpath.h). makeDirectory has its POSIX body at
// the end and its Win32 body in dirpath_win.cpp.
#include "lib/dirpath.h"

#include <cstring>

#include "lib/basic.h"
#include "lib/console.h"
#include "lib/fsquery.h"
#include "lib/osfile.h"
#include "lib/output.h"
#include "lib/paths.h"
#include "lib/result.h"

#ifndef _WIN32
#include <cerrno>
#include <sys/stat.h>
#endif

StringTable createdDirs;

bool isUncRoot(const char* path) {
  if (!(path[0] == '\\' && path[1] == '\\')) return false;
  const char* separator = strchr(path + 2, '\\');
  return !separator || separator[1] == '\0';
}

static bool isDriveOnly(const char* prefix) { return strlen(prefix) == 2 && prefix[1] == ':'; }

// Creates one prefix of the path unless it needs none; records it when asked.
static int32_t createPrefix(const char* prefix, const char* traceFormat, bool record) {
  if (!prefix[0] || isDriveOnly(prefix) || isUncRoot(prefix) || isDir(prefix)) return RESULT_DONE;
  if (globalOptions.verbose) printConsole(traceFormat, prefix);
  if (!makeDirectory(prefix)) {
    // Another process may have made it in the meantime: then it exists, but not by us.
    if (isDir(prefix)) return RESULT_DONE;
    return reportError("cannot create dir: %s\n", prefix) + RESULT_REPORTED;
  }
  if (record && createdDirs.addEntry(prefix) != 0) return RESULT_REPORTED;
  return RESULT_DONE;
}

// Creates every prefix of path ending before a '\' from the second character
// on, then the whole path.
static int32_t createEveryLevel(char* path, const char* prefixTrace, const char* wholeTrace, bool record) {
  size_t length = strlen(path);
  for (size_t i = 1; i < length; i++) {
    if (path[i] != '\\') continue;
    path[i] = '\0';
    int32_t result = createPrefix(path, prefixTrace, record);
    path[i] = '\\';
    if (result) return result;
  }
  return createPrefix(path, wholeTrace, record);
}

int32_t createDirPath(const char* base, const char* subPath) {
  char path[DIR_PATH_SIZE];
  joinPath(path, DIR_PATH_SIZE, base, subPath);
  size_t baseLength = strlen(base), subLength = strlen(subPath);
  if (baseLength + 1 + subLength >= (size_t)DIR_PATH_SIZE)
    return reportError("cannot create dir: %s\n", path) + RESULT_REPORTED;
  return createEveryLevel(path, "mkdir.1: %s\n", "mkdir.2: %s\n", true);
}

int32_t createParentDirs(const char* filePath) {
  const char* last = strrchr(filePath, '\\');
  if (!last) return RESULT_DONE;
  size_t length = (size_t)(last - filePath);
  if (length >= (size_t)DIR_PATH_SIZE)
    return reportError("cannot create dir: %.200s\n", filePath) + RESULT_REPORTED;
  char path[DIR_PATH_SIZE];
  memcpy(path, filePath, length);
  path[length] = '\0';
  return createEveryLevel(path, "mkdir.3: %s\n", "mkdir.4: %s\n", false);
}

// ---- system call: POSIX body -------------------------------------------------------

#ifndef _WIN32
bool makeDirectory(const char* path) {
  char systemPath[SYSTEM_PATH_SIZE];
  if (!toSystemPath(path, systemPath, SYSTEM_PATH_SIZE)) return false;
  return mkdir(systemPath, 0777) == 0;
}
#endif
