// Stand-in for the library's file-digest and command-clock services (see the
// header): whole-file digests in blocks, and the command clock.
#include "lib/tool/standin_library.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "lib/fileset/walk.h"
#include "lib/md5.h"
#include "lib/osfile.h"
#include "lib/output.h"
#include "lib/result.h"

// Digests whole files block by block and measures the time and throughput of a command.
// getFileDigest reads through addFileToDigest, which also adds the bytes to scanTotalBytes;
// getBytesPerMsec divides that total by the time since commandStartTick. A start tick of 0 means
// that no start was noted yet.
static num commandStartTick = 0;

int32_t addFileToDigest(const char* path, KFTMD5& digest, bool quiet) {
  FILE* file = openFile(path, "rb");
  uint8_t* block = file ? new (std::nothrow) uint8_t[DIGEST_BLOCK_BYTES] : nullptr;
  int32_t result = RESULT_DONE;
  if (!file || !block) {
    result = RESULT_REPORTED;
  } else {
    for (;;) {
      size_t got = fread(block, 1, (size_t)DIGEST_BLOCK_BYTES, file);
      if (got > 0) {
        digest.update(block, (uint32_t)got);
        scanTotalBytes += (num)got;
      }
      // A short read is the end of the file or an error, and only ferror tells which. Bytes read
      // before an error are already in the digest.
      if (got < (size_t)DIGEST_BLOCK_BYTES) {
        if (ferror(file)) result = RESULT_REPORTED;
        break;
      }
    }
  }
  if (file) fclose(file);
  delete[] block;
  if (result != RESULT_DONE && !quiet) reportError("cannot read: %s\n", path);
  return result;
}

int32_t getFileDigest(const char* path, uint8_t* out16, bool quiet) {
  KFTMD5 digest;
  if (addFileToDigest(path, digest, quiet) != RESULT_DONE) {
    memset(out16, 0, MD5_DIGEST_SIZE);
    return RESULT_REPORTED;
  }
  memcpy(out16, digest.digest(), MD5_DIGEST_SIZE);
  return RESULT_DONE;
}

void markCommandStart() { commandStartTick = (num)getTicks(); }

num getElapsedMsec() {
  if (commandStartTick == 0) markCommandStart();
  num elapsed = (num)getTicks() - commandStartTick;
  // The minimum of 1 keeps the division in getBytesPerMsec from dividing by zero.
  return elapsed > 0 ? elapsed : 1;
}

num getBytesPerMsec() { return scanTotalBytes / getElapsedMsec(); }
