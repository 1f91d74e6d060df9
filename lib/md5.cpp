// MD5 exactly as RFC 1321 publishes it: the four initial words, the auxiliary
// functions F, G, H, I, the sine-table constants, the 0x80-and-zeros fill and
// the little-endian bit length. Whole blocks are hashed straight from the
// caller's data; only the ragged ends go byte by byte.
// Also the chunked reads and writes and the file-time conversion.
#include "lib/md5.h"

#include <cstring>

#include "lib/genopts.h"
#include "lib/paths.h"


// ---- MD5 ------------------------------------------------------------------------

KFTMD5::KFTMD5() {
  countHigh = countLow = 0;
  blockPointer = block;
  blockLength = MD5_BLOCK_SIZE;
  blockPosition = 0;
  digestPointer = digestBytes;
  digestLength = MD5_DIGEST_SIZE;
  memset(block, 0, sizeof(block));
  memset(digestBytes, 0, sizeof(digestBytes));
  a = 0x67452301;
  b = 0xefcdab89;
  c = 0x98badcfe;
  d = 0x10325476;
  memset(scratch, 0, sizeof(scratch));
  finalized = 0;
}

// n must lie in 1..31, as a shift by 32 is undefined; the shifts table holds 4 to 23.
static inline uint32_t rotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
static inline uint32_t functionF(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
static inline uint32_t functionG(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
static inline uint32_t functionH(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
static inline uint32_t functionI(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// The sine table: floor(abs(sin(i + 1)) * 2^32).
static const uint32_t sineTable[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Indexed by round and by step modulo 4.
static const int shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// Expects a full block and mixes it into a, b, c and d. It leaves the byte count and blockPosition
// alone, so each caller maintains them.
void KFTMD5::transform() {
  for (int i = 0; i < 16; i++)
    scratch[i] = (uint32_t)block[i * 4] | ((uint32_t)block[i * 4 + 1] << 8) |
                 ((uint32_t)block[i * 4 + 2] << 16) | ((uint32_t)block[i * 4 + 3] << 24);
  uint32_t wa = a, wb = b, wc = c, wd = d;
  for (int i = 0; i < 64; i++) {
    int round = i / 16;
    uint32_t f;
    int word;
    switch (round) {
      case 0: f = functionF(wb, wc, wd); word = i; break;
      // The odd multipliers make each round use all 16 words once; here i = 16, 17, 18 select
      // words 1, 6, 11.
      case 1: f = functionG(wb, wc, wd); word = (5 * i + 1) % 16; break;
      case 2: f = functionH(wb, wc, wd); word = (3 * i + 5) % 16; break;
      default: f = functionI(wb, wc, wd); word = (7 * i) % 16; break;
    }
    // Computed before the four working words move on, because it needs their old values. The sums
    // are meant to wrap at 32 bits.
    uint32_t next = wb + rotateLeft(wa + f + sineTable[i] + scratch[word], shifts[round][i % 4]);
    wa = wd;
    wd = wc;
    wc = wb;
    wb = next;
  }
  a += wa;
  b += wb;
  c += wc;
  d += wd;
}

// Counts bytes, not bits. A sum smaller than before shows a wrap: 0xFFFFFFC0 + 64 gives 0 and
// carries one into countHigh. That detects any single addition of up to 32 bits.
static void addToCount(KFTMD5* md5, uint32_t bytes) {
  uint32_t before = md5->countLow;
  md5->countLow += bytes;
  if (md5->countLow < before) md5->countHigh++;
}

// Also used for the padding in digest(), so padding bytes enter the count too.
void KFTMD5::addByte(uint8_t byte) {
  block[blockPosition++] = byte;
  if (blockPosition == MD5_BLOCK_SIZE) {
    transform();
    blockPosition = 0;
  }
  addToCount(this, 1);
}

void KFTMD5::update(const void* data, uint32_t length) {
  const uint8_t* bytes = (const uint8_t*)data;
  // The bytewise path feeds the same bytes in the same order, so both paths give the same digest.
  if (generalSwitches.oldMd5) {
    for (uint32_t i = 0; i < length; i++) addByte(bytes[i]);
    return;
  }
  uint32_t done = 0;
  if (blockPosition > 0) {
    // Completes a block begun by an earlier call: with 60 bytes waiting and 10 new ones, 4 fill
    // the block and 6 remain. Shorter data is used up here, and the loops below do nothing.
    uint32_t fill = (uint32_t)(MD5_BLOCK_SIZE - blockPosition);
    if (fill > length) fill = length;
    for (; done < fill; done++) addByte(bytes[done]);
  }
  // If 64 bytes are still left, the block is empty at this point, so the copy overwrites no
  // waiting bytes. The subtraction cannot underflow, whereas done + 64 could overflow.
  while (length - done >= (uint32_t)MD5_BLOCK_SIZE) {
    memcpy(block, bytes + done, MD5_BLOCK_SIZE);
    transform();
    addToCount(this, MD5_BLOCK_SIZE);
    done += MD5_BLOCK_SIZE;
  }
  // The remainder waits in block for the next update or for digest().
  for (; done < length; done++) addByte(bytes[done]);
}

static void putWord(uint8_t* out, uint32_t word) {
  for (int i = 0; i < 4; i++) out[i] = (uint8_t)(word >> (8 * i));
}

const uint8_t* KFTMD5::digest() {
  // Padding changes the state, so it may run only once; later calls return the stored result.
  if (finalized) return digestBytes;
  // Must be taken before the padding, which addByte would count as data.
  uint64_t bits = (((uint64_t)countHigh << 32) | countLow) * 8;
  // After 3 data bytes this makes 4, 52 zeros lead to 56, and the 8 length bytes close the block
  // at 64. After 60 data bytes the zeros run past 64 up to 120, which adds a second block.
  addByte(0x80);
  while (countLow % 64 != 56) addByte(0);
  for (int i = 0; i < 8; i++) addByte((uint8_t)(bits >> (8 * i)));
  if (blockPosition != 0) fprintf(stderr, "ERROR: KFTMD5 internal #1\n");
  putWord(digestBytes, a);
  putWord(digestBytes + 4, b);
  putWord(digestBytes + 8, c);
  putWord(digestBytes + 12, d);
  finalized = 1;
  return digestBytes;
}

// Needs room for 33 characters. The high half of each byte comes first, so 0x0A becomes "0a".
void digestToHex(const uint8_t* digest, char* out33) {
  static const char hex[] = "0123456789abcdef";
  for (int i = 0; i < MD5_DIGEST_SIZE; i++) {
    out33[i * 2] = hex[digest[i] >> 4];
    out33[i * 2 + 1] = hex[digest[i] & 15];
  }
  out33[32] = '\0';
}

// ---- chunked reads and writes ---------------------------------------------

uint32_t freadProgress(void* buffer, uint32_t size, FILE* stream, num total, num offset, KFTMD5* digest,
                       ChunkProgress* progress) {
  uint8_t* bytes = (uint8_t*)buffer;
  uint32_t done = 0;
  // The abort flag is looked at between chunks, so a chunk in progress is finished and the caller
  // sees a short count.
  while (size > 0 && !userAbort) {
    uint32_t chunk = size < CHUNK_BYTES ? size : CHUNK_BYTES;
    size_t got = fread(bytes + done, 1, chunk, stream);
    // End of file and a read error both end here. A merely short chunk does not: the loop asks
    // again for the rest.
    if (got == 0) break;
    done += (uint32_t)got;
    size -= (uint32_t)got;
    if (total > 0 && progress) progress->moved(total, offset + done);
  }
  // Fed once after the loop, also after an abort, so the digest covers exactly the bytes counted
  // in the result.
  if (done > 0 && digest) digest->update(bytes, done);
  return done;
}

uint32_t fwriteProgress(const void* buffer, uint32_t size, FILE* stream, num total, num offset, KFTMD5* digest,
                        ChunkProgress* progress) {
  const uint8_t* bytes = (const uint8_t*)buffer;
  uint32_t done = 0;
  while (size > 0 && !userAbort) {
    uint32_t chunk = size < CHUNK_BYTES ? size : CHUNK_BYTES;
    size_t put = fwrite(bytes + done, 1, chunk, stream);
    done += (uint32_t)put;
    // A short write returns at once, before the progress call and without feeding the digest.
    if (put < chunk) return done;
    size -= chunk;
    if (total > 0 && progress) progress->moved(total, offset + done);
  }
  if (done > 0 && digest) digest->update(bytes, done);
  return done;
}

uint32_t freadAll(void* buffer, uint32_t elementSize, uint32_t count, FILE* stream) {
  // Total 0 and the null pointers switch off progress and digest; userAbort still ends the read
  // early.
  return freadProgress(buffer, count, stream, 0, 0, nullptr, nullptr);
}

uint32_t fwriteAll(const void* buffer, uint32_t elementSize, uint32_t count, FILE* stream) {
  return fwriteProgress(buffer, count, stream, 0, 0, nullptr, nullptr);
}

// ---- file times -------------------------------------------------------------

void unixTimeToFileTime(num seconds, FileTime* out) {
  // File times count steps of 100 nanoseconds, 10000000 to the second, so one second after the
  // Unix epoch is FILETIME_UNIX_EPOCH + 10000000.
  uint64_t value = (uint64_t)(seconds * 10000000 + FILETIME_UNIX_EPOCH);
  out->lowDateTime = (uint32_t)value;
  out->highDateTime = (uint32_t)(value >> 32);
}

num fileTimeToUnix(uint32_t lowDateTime, uint32_t highDateTime) {
  num value = (num)(((uint64_t)highDateTime << 32) | lowDateTime);
  // The division drops fractions toward zero: half a second before the Unix epoch is -5000000
  // steps and gives 0, not -1.
  return (value - FILETIME_UNIX_EPOCH) / 10000000;
}

num fileTimeToUnixAt(const FileTime* fileTime) {
  return fileTimeToUnix(fileTime->lowDateTime, fileTime->highDateTime);
}
