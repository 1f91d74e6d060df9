// MD5 digests (RFC 1321) and the chunked file reads and writes that can feed
// them, stop on a user abort and report their progress; and the conversion
// between Windows file times and Unix times.
//
// The chunked functions move at most CHUNK_BYTES per C-runtime call, so one
// call stays bounded and `userAbort` is polled between chunks. Short reads and
// writes are reported only through the returned count.
#pragma once

#include <cstdint>
#include <cstdio>

#include "lib/basic.h"

// ---- MD5 ------------------------------------------------------------------------

const int MD5_BLOCK_SIZE = 64;    // bytes per compression
const int MD5_DIGEST_SIZE = 16;   // bytes of a digest

// One running digest. Feed it with update or addByte; digest() finalizes on
// its first call and answers the same 16 bytes from then on.
struct KFTMD5 {
  uint32_t countHigh;        // bytes added, high half
  uint32_t countLow;         // bytes added, low half
  uint8_t* blockPointer;     // the block buffer below
  int32_t blockLength;       // MD5_BLOCK_SIZE
  int32_t blockPosition;     // bytes waiting in the block, 0..63
  uint8_t* digestPointer;    // the digest bytes below
  int32_t digestLength;      // MD5_DIGEST_SIZE
  uint8_t block[MD5_BLOCK_SIZE];
  uint8_t digestBytes[MD5_DIGEST_SIZE];
  uint32_t a, b, c, d;       // state words
  uint32_t scratch[16];      // message words of the transform
  uint8_t finalized;

  KFTMD5();
  ~KFTMD5() {}
  KFTMD5(const KFTMD5&) = delete;   // the pointers point into the record itself
  KFTMD5& operator=(const KFTMD5&) = delete;

  void update(const void* data, uint32_t length);
  void addByte(uint8_t byte);
  void transform();
  const uint8_t* digest();
};

// Under -oldmd5 (generalSwitches.oldMd5, lib/genopts.h) update feeds every
// byte through addByte (same digest, slower).

// Writes the 32 lower-case hexadecimal digits of a digest and a terminator.
void digestToHex(const uint8_t* digest, char* out33);

// ---- chunked reads and writes ---------------------------------------------

const uint32_t CHUNK_BYTES = 10000000;

// What a chunked read or write tells whoever shows its progress (a console
// progress line; the viewer shows none).
struct ChunkProgress {
  virtual ~ChunkProgress() = default;
  // offset + the bytes moved so far, of total.
  virtual void moved(num total, num done) = 0;
};

// Read or write size bytes in chunks; with a progress and total > 0 it sees
// (offset + bytes so far) of total after each chunk; with a digest, the bytes
// moved are added.
uint32_t freadProgress(void* buffer, uint32_t size, FILE* stream, num total, num offset, KFTMD5* digest,
                       ChunkProgress* progress);
uint32_t fwriteProgress(const void* buffer, uint32_t size, FILE* stream, num total, num offset, KFTMD5* digest,
                        ChunkProgress* progress);
uint32_t freadAll(void* buffer, uint32_t elementSize, uint32_t count, FILE* stream);
uint32_t fwriteAll(const void* buffer, uint32_t elementSize, uint32_t count, FILE* stream);

// ---- file times -------------------------------------------------------------

// A Windows FILETIME: 100-ns units since 1601-01-01 UTC, as two halves.
struct FileTime {
  uint32_t lowDateTime;
  uint32_t highDateTime;
};

const int64_t FILETIME_UNIX_EPOCH = 116444736000000000LL;   // 1970-01-01 in FILETIME units

// Seconds are 64-bit, so times after January 2038 convert as well.
void unixTimeToFileTime(num seconds, FileTime* out);
num fileTimeToUnix(uint32_t lowDateTime, uint32_t highDateTime);
num fileTimeToUnixAt(const FileTime* fileTime);
