// Whole-file MD5 digests, the byte and time bookkeeping of reading files,
// and big-endian packing of 32- and 64-bit numbers.
//
// The digests read the file in large blocks into KFTMD5 (lib/md5.h) and add
// what they read to scanTotalBytes (lib/fileset/walk.h). The unbuffered digest has a
// Win32 body (filedigest_win.cpp) reading with FILE_FLAG_NO_BUFFERING; the
// POSIX body is the buffered digest.
#pragma once

#include <cstdint>

#include "lib/basic.h"

struct KFTMD5;

const int32_t DIGEST_READ_BLOCK = 100090;        // bytes per read of the buffered digest
const int32_t UNBUFFERED_DIGEST_BLOCK = 128000;  // bytes per unbuffered read (a multiple of 512)

// Results of the digests besides RESULT_DONE.
enum DigestResult : int32_t {
  DIGEST_STOPPED = 8,        // stopped by the user
  DIGEST_CANNOT_OPEN = 9,    // the file cannot be opened (no message)
  DIGEST_READ_FAILED = 10,
  DIGEST_NO_BUFFER = 11,
};

// The MD5 of the whole file into out16: 0, 9 when it cannot be opened or 10
// when a read failed (no message; out16 is then untouched).
[[nodiscard]] int32_t getFileDigest(const char* path, uint8_t* out16);
// Feeds the whole file into digest: 0, or 9 (cannot be opened) or 10 (a read
// failed) with "cannot read: %s\n" (unless quiet).
[[nodiscard]] int32_t addFileToDigest(const char* path, KFTMD5* digest, bool quiet, bool showProgress);
// The same digest by unbuffered reads: 0, 8, 9, 10 or 11.
[[nodiscard]] int32_t getFileDigestUnbuffered(const char* path, uint8_t* out16, void* abortContext);

uint32_t readBE32(const uint8_t* bytes);
void writeBE32(uint32_t value, uint8_t* bytes);
int64_t readBE64(const uint8_t* bytes);
void writeBE64(int64_t value, uint8_t* bytes);
void readBE64Pair(const uint8_t* bytes, int64_t* outA, int64_t* outB);
void writeBE64Pair(int64_t a, int64_t b, uint8_t* bytes);

// The tick at which the current file-tool command started (ms; 0 until a
// command runner sets it or the first reading of the elapsed time, which then
// starts the clock).
extern int64_t commandStartTick;
int64_t getElapsedMsec();   // ms since commandStartTick
int32_t getBytesPerMsec();   // scanTotalBytes per elapsed ms (the divisor at least 1)
int32_t getMBytesPerSec();
