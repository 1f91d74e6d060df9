// Path texts (joining, absolute test, the part below a root, the last component,
// slash conversion, the search of a program along PATH), the user-abort flag
// that every long library loop polls and whole-file loading into one
// zero-terminated buffer. The release of the library's global data is
// cleanupLibrary (lib/fileset/dirparams.h), above everything it releases.
//
// Paths are library (Windows) paths: '\' separates, "X:" is a drive.
#pragma once

#include <atomic>
#include <cstdint>

#include "lib/basic.h"

// ---- the stop request --------------------------------------------------------------

// Set by the host (stop buttons, closing, ESCAPE during a load) or by
// checkUserAbort; cleared by the host before each new load. Written by the
// user-interface thread and read by the loader thread.
extern std::atomic<uint8_t> userAbort;
extern uint8_t abortAnnounced;   // the console abort message was printed

const int KEY_ESCAPE = 27;

// The virtual-key code of one pending console key event, or -1. Mode 1 only
// presses, 2 only releases, 0 both. -1 without a console (always on POSIX).
int32_t readConsoleKey(int mode);
bool checkUserAbort(bool quiet, bool waitForRelease);

// ---- paths ------------------------------------------------------------------------

const int FIND_IN_PATH_SIZE = 4096;      // characters of a found path
const int BACKSLASH_COPY_CHARS = 511;
const int FORWARD_SLASH_COPY_CHARS = 1013;

// Separator of the PATH variable's entries (';' on Windows, ':' on POSIX).
#ifdef _WIN32
const char PATH_LIST_SEPARATOR = ';';
#else
const char PATH_LIST_SEPARATOR = ':';
#endif

// Writes directory, a '\' unless the directory is empty or ends in ':' or '\',
// and as much of name as fits; the result is always terminated. 0.
int joinPath(char* buffer, long size, const char* directory, const char* name);
// The same with the sub-directory "zz-shadow-01" between directory and name.
int joinShadowPath(char* buffer, long size, const char* directory, const char* name);

bool isAbsolutePath(const char* path);
// Pointer into path behind root and its '\'; the path itself (with a warning)
// when it does not lie below the root.
const char* pathRelativeTo(const char* root, const char* path);
const char* getPathNamePart(const char* path);
const char* toBackslashCopy(const char* path);      // static copy, '/' made '\'
const char* toForwardSlashCopy(const char* path);   // static copy, '\' made '/'
// The current directory (unless skipped), then every PATH entry; a static
// buffer that the next call overwrites, or null.
const char* findInPath(const char* fileName, bool skipCurrentDir);
int findInPathExt(const char* baseName, bool quiet);
// Whether a file of that name can be written. An existing file is opened for
// update only (never truncated, never removed); a new one is created, closed
// and removed again.
bool canCreateFile(const char* path);
[[nodiscard]] int checkArgumentCount(int count, int needed);

// ---- whole files -------------------------------------------------------------------

const int LOAD_FILE_PADDING = 14;   // bytes allocated behind the data, all zero

// The file's bytes, then zero bytes (a NUL at offset size); the caller frees it.
char* loadFile(const char* path, bool quiet);
char* loadFileWithSize(const char* path, num* outSize);

// ---- library life -------------------------------------------------------------------

void afterLoadHook();
