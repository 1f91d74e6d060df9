// Temporary files (see tempfile.h). The process number has a POSIX body here
// and a Win32 body in tempfile_win.cpp.
#include "lib/tempfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "lib/basic.h"
#include "lib/console.h"
#include "lib/fsquery.h"
#include "lib/osfile.h"
#include "lib/output.h"
#include "lib/paths.h"
#include "lib/progressline.h"
#include "lib/strtest.h"

#ifndef _WIN32
#include <unistd.h>
#endif

// Creating a TempFile does not touch the disk: the first getPath has makePath pick a directory,
// build a name and create the file, and the holder then owns the stored path. Later calls return
// that path, and the destructor removes the file if neither the holder nor the general switches
// keep it. setTempDir affects only holders whose path has not been made yet.
TempFile::TempFile(const char* givenExtension, bool keep, uint32_t givenNumber)
    : deleteOnRelease(keep ? 0 : 1), number(givenNumber), extension(givenExtension), path(nullptr), failed(0) {}

TempFile::~TempFile() {
  // path is null when getPath was not called or failed, so there is nothing to remove. The
  // existence test covers a file that is already gone.
  if (path && deleteOnRelease && !generalSwitches.keepTemp && fileExists(path, false)) removeFile(path);
  free(path);
}

void setTempDir(const char* directory) {
  // The old copy is freed before directory is read, so directory must not point into it.
  free(generalSwitches.tempDir);
  generalSwitches.tempDir = nullptr;
  if (directory && directory[0]) generalSwitches.tempDir = dupBytes(directory, (long)strlen(directory));
}

// 32 bits nobody else can guess.
static uint32_t randomPart() {
  // One device is opened at the first call and shared by all holders.
  static std::random_device source;
  return (uint32_t)source();
}

char* TempFile::makePath() {
  const char* directory = generalSwitches.tempDir;
  if (!directory || !directory[0]) directory = getenv("TEMP");
  if (!directory || !directory[0]) directory = getenv("TMP");
  if (!directory || !directory[0])
    return reportError("cannot create temporary file: no TEMP or TMP environment variable found.\n"), nullptr;
  char* buffer = (char*)malloc(TEMP_PATH_SIZE);
  if (!buffer) return reportError("cannot create temporary file.\n"), nullptr;
  joinPath(buffer, TEMP_PATH_SIZE, directory, TEMP_NAME_PREFIX);
  size_t base = strlen(buffer);
  // 4106 - 4076 leaves 30 bytes: up to 10 digits, a hyphen, 8 hex digits and the terminator take
  // 20, so 10 remain for the extension. The suffix test catches a prefix that did not survive the
  // join whole.
  if (base > (size_t)TEMP_JOIN_LIMIT || !endsWith(buffer, TEMP_NAME_PREFIX)) {
    free(buffer);
    return reportError("cannot create temporary file.\n"), nullptr;
  }
  uint32_t shown = number ? number : getProcessNumber();
  for (int attempt = 0; attempt < TEMP_CREATE_ATTEMPTS; attempt++) {
    // Number 7, random part 0x1a2b and ".txt" append "007-00001a2b.txt". Each attempt overwrites
    // the previous ending from base on.
    snprintf(buffer + base, (size_t)(TEMP_PATH_SIZE - (int)base), "%03u-%08x%s", (unsigned)shown,
             (unsigned)randomPart(), extension ? extension : "");
    int created = createNewFile(buffer);
    if (created == 0) return buffer;
    if (created != 1) break;   // not a name clash: another name will not help
  }
  reportError("cannot create temporary file.\n");
  free(buffer);
  return nullptr;
}

const char* TempFile::getPath() {
  // failed stops later calls from trying again and repeating the report.
  if (!path && !failed) {
    path = makePath();
    if (!path) failed = 1;
  }
  // This is shown on every call, not just on the one that creates the file.
  if (path && generalSwitches.showTemp) {
    progressLine.clear();
    setTextColor(consoleState.colorRoles.time);
    printConsole("using temporary file: %s\n", path);
    setTextColor(COLOR_RESTORE);
  }
  return path;
}

// ---- system calls: POSIX bodies -----------------------------------------------------

#ifndef _WIN32
uint32_t getProcessNumber() { return (uint32_t)getpid(); }
#endif
