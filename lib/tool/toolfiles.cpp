// File calls of the file-tool commands, POSIX body.
#ifndef _WIN32
#include "lib/tool/toolfiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include "lib/osfile.h"

bool removeEmptyDir(const char* path) {
  char systemPath[SYSTEM_PATH_SIZE];
  if (!toSystemPath(path, systemPath, SYSTEM_PATH_SIZE)) return false;
  return rmdir(systemPath) == 0;
}
#endif
