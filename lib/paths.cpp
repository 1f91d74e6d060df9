// Paths, the user abort and whole-file loading.
// The console key reader is the only OS call here (Win32 and POSIX bodies).
#include "lib/paths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/fsquery.h"
#include "lib/md5.h"
#include "lib/osfile.h"
#include "lib/output.h"
#include "lib/result.h"

// Gives library code a stop flag, path text helpers, a search along PATH and whole-file loading.
// Once checkUserAbort has seen ESCAPE, userAbort stays set until other code clears it; nothing
// here resets it or abortAnnounced. findInPathExt runs findInPath for the extensions in PATHEXT,
// and findInPath builds its candidates in one buffer per thread, so a result must be used before
// the next call. Both load functions go through loadWholeFile and differ in which failures they
// report.
std::atomic<uint8_t> userAbort{0};
uint8_t abortAnnounced = 0;

// ---- the stop request --------------------------------------------------------------

#ifndef _WIN32
// Console programs on POSIX stop through their signal handler instead.
int32_t readConsoleKey(int mode) { return -1; }
#endif

// A flag already set answers without touching the console. Otherwise one key event is polled, and
// with mode 0 the release of ESCAPE counts as well as the press.
bool checkUserAbort(bool quiet, bool waitForRelease) {
  if (userAbort) return true;
  if (readConsoleKey(0) != KEY_ESCAPE) return false;
  if (!quiet && !abortAnnounced) {
    clearConsoleProgressLine();
    printf("[aborted by user]%.50s\n", "                                                  ");
    abortAnnounced = 1;
  }
  // Takes further ESCAPE events out of the queue until a poll gives something else, -1 for an
  // empty queue included. userAbort is set only afterwards, so other threads see the stop after
  // the wait.
  if (waitForRelease) {
    do {
      sleepMs(200);
    } while (readConsoleKey(0) == KEY_ESCAPE);
  }
  userAbort = 1;
  return true;
}

// ---- paths ------------------------------------------------------------------------

int joinPath(char* buffer, long size, const char* directory, const char* name) {
  if (size <= 0) return 0;
  // The four bytes held back leave room for the separator and the start of the name when the
  // directory is long. The return value is 0 even if the name was cut.
  copyString(buffer, directory, size - 4);
  size_t used = strlen(buffer);
  if (used > 0 && buffer[used - 1] != ':' && buffer[used - 1] != '\\' && (long)used + 1 < size) {
    buffer[used++] = '\\';
    buffer[used] = '\0';
  }
  copyString(buffer + used, name, size - (long)used);
  return 0;
}

int joinShadowPath(char* buffer, long size, const char* directory, const char* name) {
  // The constant brings its own trailing backslash, so name can follow directly: "C:\a" and "b"
  // give "C:\a\zz-shadow-01\b". size must be positive, because joinPath otherwise leaves the
  // buffer as it was and strlen still reads it.
  joinPath(buffer, size, directory, "zz-shadow-01\\");
  size_t used = strlen(buffer);
  copyString(buffer + used, name, size - (long)used);
  return 0;
}

// Only the first characters count: "C:name" is absolute here although no backslash follows the
// colon, while a path with a leading '/' is not.
bool isAbsolutePath(const char* path) {
  if (path[0] && path[1] == ':' &&
      ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z')))
    return true;
  return path[0] == '\\';
}

const char* pathRelativeTo(const char* root, const char* path) {
  if (!root || !root[0] || strcmp(root, ".") == 0) return path;
  if (strcmp(root, path) == 0) return path + strlen(path);
  size_t length = strlen(root);
  bool endsWithColon = root[length - 1] == ':';
  // Makes the roots "C:\a" and "C:\a\" equal: both compare 4 characters, and "C:\a\b" yields "b".
  if (root[length - 1] == '\\') length--;
  if (strncmp(path, root, length) != 0) {
    reportWarning("%s not relative to %s (1)\n", path, root);
    return path;
  }
  if (endsWithColon) return path + length;
  // Without this test "C:\ab" would pass as lying below "C:\a".
  if (path[length] != '\\') {
    reportWarning("%s not relative to \"%s\" (2) %c\n", path, root, path[length]);
    return path;
  }
  return path + length + 1;
}

const char* getPathNamePart(const char* path) {
  // A colon matters only when there is no backslash: "C:a.txt" gives "a.txt".
  const char* slash = strrchr(path, '\\');
  if (slash) return slash + 1;
  const char* colon = strrchr(path, ':');
  return colon ? colon + 1 : path;
}

const char* toBackslashCopy(const char* path) {
  static thread_local char copy[BACKSLASH_COPY_CHARS + 1];
  copyString(copy, path, sizeof(copy));
  for (char* p = copy; *p; p++)
    if (*p == '/') *p = '\\';
  return copy;
}

const char* toForwardSlashCopy(const char* path) {
  static thread_local char copy[FORWARD_SLASH_COPY_CHARS + 1];
  copyString(copy, path, sizeof(copy));
  for (char* p = copy; *p; p++)
    if (*p == '\\') *p = '/';
  return copy;
}

// Writes directory + "\" + name into out; false when it does not fit whole.
static bool buildCandidate(char* out, const char* directory, size_t directoryLength, const char* name) {
  size_t nameLength = strlen(name);
  if (directoryLength + 1 + nameLength >= (size_t)FIND_IN_PATH_SIZE) return false;
  memcpy(out, directory, directoryLength);
  out[directoryLength] = '\\';
  memcpy(out + directoryLength + 1, name, nameLength + 1);
  return true;
}

const char* findInPath(const char* fileName, bool skipCurrentDir) {
  static thread_local char found[FIND_IN_PATH_SIZE + 1];
  bool trace = globalOptions.debug != 0;
  if (!skipCurrentDir) {
    char current[FIND_IN_PATH_SIZE];
    if (readCurrentDir(current, sizeof(current)) && buildCandidate(found, current, strlen(current), fileName) &&
        fileExists(found, false)) {
      if (trace) printf("hit: %s [cwd]\n", found);
      return found;
    }
  }
  const char* pathVariable = getenv("PATH");
  if (!pathVariable) {
    reportError("no PATH variable found.\n");
    return nullptr;
  }
  const char* entry = pathVariable;
  for (;;) {
    const char* end = strchr(entry, PATH_LIST_SEPARATOR);
    size_t length = end ? (size_t)(end - entry) : strlen(entry);
    if (length == 1 && entry[0] == '.' && skipCurrentDir) {
      if (trace) printf("skip: .\n");
    } else if (length > 0) {
      size_t trimmed = length;
      while (trimmed > 1 && entry[trimmed - 1] == '\\') trimmed--;
      if (buildCandidate(found, entry, trimmed, fileName)) {
        if (trace) printf("probe: %s\n", found);
        if (fileExists(found, false)) {
          if (trace) printf("hit: %s\n", found);
          return found;
        }
      }
    }
    if (!end) break;
    entry = end + 1;
  }
  return nullptr;
}

// Counts at most one hit per extension, since findInPath stops at its first. With PATHEXT set the
// bare name is not tried.
int findInPathExt(const char* baseName, bool quiet) {
  const char* extensions = getenv("PATHEXT");
  if (!extensions) {
    const char* hit = findInPath(baseName, false);
    if (!hit) return 0;
    if (!quiet) printf("%s\n", hit);
    return 1;
  }
  int hits = 0;
  const char* extension = extensions;
  for (;;) {
    const char* end = strchr(extension, ';');
    size_t length = end ? (size_t)(end - extension) : strlen(extension);
    char candidate[FIND_IN_PATH_SIZE];
    size_t baseLength = strlen(baseName);
    if (length > 0 && baseLength + length < sizeof(candidate)) {
      memcpy(candidate, baseName, baseLength);
      memcpy(candidate + baseLength, extension, length);
      candidate[baseLength + length] = '\0';
      changeCase(candidate + baseLength, 2);
      const char* hit = findInPath(candidate, false);
      if (hit) {
        hits++;
        if (!quiet) printf("%s\n", hit);
      }
    }
    if (!end) break;
    extension = end + 1;
  }
  return hits;
}

// Opens an existing file for update and closes it again: no byte changes.
static bool canUpdateFile(const char* path) {
  // "r+b" fails on a missing file and does not truncate; a "w" mode would empty the file being
  // tested.
  FILE* file = openFile(path, "r+b");
  if (!file) return false;
  fclose(file);
  return true;
}

bool canCreateFile(const char* path) {
  uint32_t attributes = 0;
  if (pathHasAttributes(path, &attributes))
    return !(attributes & ATTRIBUTE_DIRECTORY) && canUpdateFile(path);
  switch (createNewFile(path)) {
    case 0:
      removeFile(path);   // the file this call created, nothing else
      return true;
    // 1 goes to the update test and not to removeFile, so a file this call did not create is left
    // in place.
    case 1:
      return canUpdateFile(path);
  }
  return false;
}

int checkArgumentCount(int count, int needed) {
  if (count < needed) return reportError("missing arguments. type \"kft\" without parms for help.\n") + RESULT_REPORTED;
  return RESULT_DONE;
}

// ---- whole files -------------------------------------------------------------------

// Reads the whole file; null after the reports that quiet allows.
static char* loadWholeFile(const char* path, bool quiet, bool reportMissing, num* outSize) {
  num size = getFileSize(path);
  if (size < 0) {
    if (reportMissing) reportError("file not found: %s", path);
    return nullptr;
  }
  // Where size_t is 32 bits wide, a huge size plus the padding could wrap round to a small
  // allocation.
  if ((uint64_t)size > (uint64_t)SIZE_MAX - LOAD_FILE_PADDING) {
    reportError("out of memory: %s\n", path);
    return nullptr;
  }
  char* buffer = (char*)malloc((size_t)size + LOAD_FILE_PADDING);
  if (!buffer) {
    reportError("out of memory: %s\n", path);
    return nullptr;
  }
  memset(buffer + size, 0, LOAD_FILE_PADDING);
  FILE* file = openFile(path, "rb");
  if (!file) {
    if (!quiet) reportError("cannot read: %s\n", path);
    free(buffer);
    return nullptr;
  }
  num got = 0;
  while (got < size) {   // freadAll moves at most 4 GB per call
    // Pieces of 1 GiB keep the count within 32 bits: 2.5 GiB takes three calls. A short piece ends
    // the loop, and the size comparison below turns it into a failure.
    num piece = size - got < 0x40000000 ? size - got : 0x40000000;
    uint32_t n = freadAll(buffer + got, 1, (uint32_t)piece, file);
    got += n;
    if ((num)n < piece) break;
  }
  fclose(file);
  if (got != size) {
    if (!quiet) reportError("cannot read: %s (%d %d)\n", path, (int)got, (int)size);
    free(buffer);
    return nullptr;
  }
  buffer[size] = '\0';
  if (outSize) *outSize = size;
  return buffer;
}

char* loadFile(const char* path, bool quiet) { return loadWholeFile(path, quiet, !quiet, nullptr); }

char* loadFileWithSize(const char* path, num* outSize) {
  // Set first so that a failed load leaves 0 rather than an old value. A missing file is not
  // reported here, but one that cannot be read is.
  if (outSize) *outSize = 0;
  return loadWholeFile(path, false, false, outSize);
}

// ---- library life -------------------------------------------------------------------

// Empty: the library has nothing to finish after the viewer's start-up load;
// the viewer calls it once at that point.
void afterLoadHook() {}
