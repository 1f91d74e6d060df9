// Temporary files: a TempFile gives a command a file of its own in the
// temporary directory (-tmpdir, else TEMP, else TMP) and deletes it when the
// holder is released, unless its creator asked for it to stay.
//
// The one idea: the name is "zz-tmp-kft-" + the holder's number (or the
// process id) + a random part + the extension, and the file is created with
// create-new semantics when the path is first asked for. So no other user can
// predict or pre-create it, and two holders, even with the same number, never
// share a file: a name that exists already is never taken, another random
// part is tried instead.
#pragma once

#include <cstdint>

const int TEMP_PATH_SIZE = 4106;       // bytes of the path buffer
const int TEMP_JOIN_LIMIT = 4076;      // characters of directory + '\' + prefix at most
const int TEMP_CREATE_ATTEMPTS = 16;   // random parts tried before giving up
const char* const TEMP_NAME_PREFIX = "zz-tmp-kft-";

struct TempFile {
  uint8_t deleteOnRelease;   // 1 unless the creator asked to keep the file
  uint32_t number;           // makes the name unique per holder; 0 stands for the process id
  const char* extension;     // appended to the name (".txt"); not owned, may be null
  char* path;                // owned; null until first asked for (or when that failed)

  TempFile(const char* givenExtension, bool keep, uint32_t givenNumber);
  ~TempFile();   // deletes the file unless kept (or -keeptmp is given); frees the path
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // The path of the created (empty) file, the same on every call; null after
  // a reported error ("cannot create temporary file: no TEMP or TMP
  // environment variable found.", "cannot create temporary file.").
  const char* getPath();

 private:
  uint8_t failed;   // the first attempt failed (reported); later calls give null silently
  char* makePath();   // the created file's path (owned by the caller), or null after a report
};

// Sets the temporary directory of -tmpdir (a copy; null or "" unsets it).
void setTempDir(const char* directory);

// ---- system calls (POSIX and Win32 bodies) --------------------------------------

uint32_t getProcessNumber();
