// Stand-in for the utility library's file-digest and command-clock services,
// which the file-tool commands use and the library does not offer yet:
// digesting a whole file in blocks, the digest of one file, and the elapsed
// time and throughput since the command started. They are whole and work;
// they live here only until the library carries them, and then this file goes.
#pragma once

#include <cstdint>

#include "lib/basic.h"

struct KFTMD5;

const int32_t DIGEST_BLOCK_BYTES = 100090;   // bytes read per block

// Adds every byte of the file to the digest and to scanTotalBytes (lib/fileset/walk.h).
// RESULT_DONE, or "cannot read: %s\n" (unless quiet) and RESULT_REPORTED.
int32_t addFileToDigest(const char* path, KFTMD5& digest, bool quiet);
// The 16-byte MD5 of a file into out16. RESULT_DONE, or RESULT_REPORTED
// (unless quiet, "cannot read: %s\n"); out16 is then zeroed.
int32_t getFileDigest(const char* path, uint8_t* out16, bool quiet);

// The command clock: markCommandStart notes the start (the first use notes it
// when nobody did); the elapsed milliseconds since then (at least 1) and the
// bytes of scanTotalBytes per millisecond.
void markCommandStart();
num getElapsedMsec();
num getBytesPerMsec();
