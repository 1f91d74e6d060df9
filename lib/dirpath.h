// Directory creation: before a file is written into a directory that may not
// exist yet, the missing directories along its path are created one level
// after the other, from the top down. Drives ("C:"), the server level of a
// network path and directories that exist are skipped.
//
// The first directory that cannot be created ends the work with "cannot
// create dir: %s"; directories made before it stay (nothing is rolled back)
// and createdDirs names exactly those that createDirPath made, in the order
// they were made, so that the file tool can report or remove them.
#pragma once

#include <cstdint>

#include "lib/tables.h"

const int DIR_PATH_SIZE = 4096;   // bytes of a path to create, terminator included

// Every directory that createDirPath created (library paths).
extern StringTable createdDirs;
inline int32_t getCreatedDirCount() { return createdDirs.getCount(); }

// Creates every missing directory of base + '\' + subPath (the last one
// included). RESULT_DONE or RESULT_REPORTED.
[[nodiscard]] int32_t createDirPath(const char* base, const char* subPath);
// Creates every missing directory of the file path's directory part (the
// text before its last '\'); a path without '\' needs nothing. These are not
// added to createdDirs. RESULT_DONE or RESULT_REPORTED.
[[nodiscard]] int32_t createParentDirs(const char* filePath);
// True for "\\server" and "\\server\": the server level of a network path.
bool isUncRoot(const char* path);

// ---- system call (POSIX and Win32 bodies) ----------------------------------------

// Creates one directory; false when it cannot be created.
bool makeDirectory(const char* path);
