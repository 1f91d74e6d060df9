// Stand-in for the library's digest over several files (see the header).
#include "lib/tool/standin_library.h"

#include <cstdio>
#include <new>

#include "lib/coi/osfile.h"
#include "lib/md5.h"
#include "lib/output.h"
#include "lib/result.h"
#include "lib/walk.h"

const uint32_t DIGEST_BLOCK_BYTES = 100090;   // bytes per read

int32_t standInAddFileToDigest(const char* path, KFTMD5& digest, bool quiet) {
  FILE* file = openFile(path, "rb");
  char* block = new (std::nothrow) char[DIGEST_BLOCK_BYTES];
  int32_t result = RESULT_DONE;
  if (!file || !block) {
    if (!quiet) reportError("cannot read: %s\n", path);
    result = RESULT_REPORTED;
  }
  while (result == RESULT_DONE) {
    size_t got = fread(block, 1, DIGEST_BLOCK_BYTES, file);
    if (got == 0) {
      if (ferror(file)) {
        if (!quiet) reportError("cannot read: %s\n", path);
        result = RESULT_REPORTED;
      }
      break;
    }
    digest.update(block, (uint32_t)got);
    scanTotalBytes += (num)got;
  }
  if (file) fclose(file);
  delete[] block;
  return result;
}
