// File digests, big-endian packing and throughput (see filedigest.h).
#include "lib/fileset/filedigest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/osfile.h"
#include "lib/md5.h"
#include "lib/output.h"
#include "lib/paths.h"
#include "lib/result.h"
#include "lib/fileset/walk.h"

// Feeds files block by block into an MD5, packs numbers with the highest byte first, and derives
// the reading speed from bytes and time. The digest functions open the file, pass it to
// digestOpenFile and close it again whether or not the read succeeded. digestOpenFile adds each
// block to scanTotalBytes as it goes, and getBytesPerMsec divides that total by the time since
// commandStartTick, so the speed describes the whole run and not one file.
int64_t commandStartTick = 0;

// ---- digests ----------------------------------------------------------------------

// Reads the open file into digest block by block; the bytes read, or -1
// when a read failed.
static num digestOpenFile(FILE* file, KFTMD5* digest) {
  static char* block = nullptr;   // the shared read block, allocated once
  // A failed allocation leaves the pointer null: this call reads through the 4096-byte stack
  // buffer, and the next call tries the allocation again.
  if (!block) block = (char*)malloc(DIGEST_READ_BLOCK);
  num total = 0;
  char fallback[4096];
  char* buffer = block ? block : fallback;
  size_t room = block ? (size_t)DIGEST_READ_BLOCK : sizeof(fallback);
  for (;;) {
    size_t n = fread(buffer, 1, room, file);
    if (n == 0) break;
    digest->update(buffer, (uint32_t)n);
    scanTotalBytes += (num)n;
    total += (num)n;
  }
  // fread returns 0 both at the end of the file and on an error, so ferror has to tell them apart.
  // An empty file gives 0, not -1.
  return ferror(file) ? -1 : total;
}

int32_t getFileDigest(const char* path, uint8_t* out16) {
  FILE* file = openFile(path, "rb");
  if (!file) return DIGEST_CANNOT_OPEN;
  KFTMD5 digest;
  num read = digestOpenFile(file, &digest);
  fclose(file);
  // Leaving before the copy is what keeps out16 untouched after a failed read.
  if (read < 0) return DIGEST_READ_FAILED;
  memcpy(out16, digest.digest(), MD5_DIGEST_SIZE);
  return RESULT_DONE;
}

int32_t addFileToDigest(const char* path, KFTMD5* digest, bool quiet, bool showProgress) {
  FILE* file = openFile(path, "rb");
  if (!file) {
    if (!quiet) reportError("cannot read: %s\n", path);
    return DIGEST_CANNOT_OPEN;
  }
  (void)showProgress;   // the viewer shows no progress line
  num read = digestOpenFile(file, digest);
  fclose(file);
  if (read >= 0) return RESULT_DONE;
  if (!quiet) reportError("cannot read: %s\n", path);
  return DIGEST_READ_FAILED;
}

#ifndef _WIN32
// No unbuffered reads here: the buffered digest, with the abort asked once.
int32_t getFileDigestUnbuffered(const char* path, uint8_t* out16, void*) {
  int32_t result = getFileDigest(path, out16);
  // A failure code takes precedence over the abort. When stopped, out16 already holds the finished
  // digest.
  if (result == 0 && userAbort) return DIGEST_STOPPED;
  return result;
}
#endif

// ---- big-endian packing ----------------------------------------------------------------

uint32_t readBE32(const uint8_t* bytes) {
  return ((uint32_t)bytes[0] << 24) | ((uint32_t)bytes[1] << 16) | ((uint32_t)bytes[2] << 8) | bytes[3];
}

void writeBE32(uint32_t value, uint8_t* bytes) {
  // Filled from the last byte backwards: 0x01020304 puts 04 into bytes[3] first and ends as 01 02
  // 03 04.
  for (int i = 3; i >= 0; i--) {
    bytes[i] = (uint8_t)(value & 0xFF);
    value >>= 8;
  }
}

int64_t readBE64(const uint8_t* bytes) {
  uint64_t value = 0;
  for (int i = 0; i < 8; i++) value = (value << 8) | bytes[i];
  return (int64_t)value;
}

void writeBE64(int64_t value, uint8_t* bytes) {
  uint64_t v = (uint64_t)value;
  for (int i = 7; i >= 0; i--) {
    bytes[i] = (uint8_t)(v & 0xFF);
    v >>= 8;
  }
}

void readBE64Pair(const uint8_t* bytes, int64_t* outA, int64_t* outB) {
  *outA = readBE64(bytes);
  *outB = readBE64(bytes + 8);
}

void writeBE64Pair(int64_t a, int64_t b, uint8_t* bytes) {
  writeBE64(a, bytes);
  writeBE64(b, bytes + 8);
}

// ---- throughput ----------------------------------------------------------------------------

int64_t getElapsedMsec() {
  if (commandStartTick == 0) commandStartTick = (int64_t)getTicks();
  return (int64_t)getTicks() - commandStartTick;
}

int32_t getBytesPerMsec() {
  int64_t elapsed = getElapsedMsec();
  if (elapsed < 1) elapsed = 1;
  return (int32_t)(scanTotalBytes / elapsed);
}

// Bytes per ms divided by 1000 are millions of bytes per second: 52000 gives 52, and anything
// under 1000 gives 0.
int32_t getMBytesPerSec() { return getBytesPerMsec() / 1000; }
