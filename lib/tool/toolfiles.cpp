// File calls of the file-tool commands, POSIX body.
#ifndef _WIN32
#include "lib/tool/toolfiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include "lib/osfile.h"

bool carryFileIdentity(const char* original, const char* replacement) {
  char from[SYSTEM_PATH_SIZE], to[SYSTEM_PATH_SIZE];
  if (!toSystemPath(original, from, SYSTEM_PATH_SIZE) || !toSystemPath(replacement, to, SYSTEM_PATH_SIZE)) return false;
  struct stat st;
  if (stat(from, &st) != 0) return false;
  // The owner can be kept only by a privileged process; the bits always.
  if (chown(to, st.st_uid, st.st_gid) != 0) {
    // Not the owner's to give: the new file stays the caller's.
  }
  return chmod(to, st.st_mode & 07777) == 0;
}
bool removeEmptyDir(const char* path) {
  char systemPath[SYSTEM_PATH_SIZE];
  if (!toSystemPath(path, systemPath, SYSTEM_PATH_SIZE)) return false;
  return rmdir(systemPath) == 0;
}
#endif
