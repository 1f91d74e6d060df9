// MD5 digests against the published test suite, in any split of updates, and
// the chunked reads and writes with their digest, progress and abort.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lib/genopts.h"
#include "lib/md5.h"
#include "lib/paths.h"
#include "support/fixtures.h"

namespace {

// Compares MD5 digests as hex text with known values, then uses the same class to check the
// chunked file routines, which feed the bytes they move into a digest. Bytes go in through update
// or addByte, and digest closes the calculation, so it belongs after the last of them. File time
// conversion is tested in between. Two global switches, oldMd5 and userAbort, are set by single
// tests and must be cleared again.
std::string hexDigest(KFTMD5& md5) {
  // 16 digest bytes make 32 hex digits, plus the terminator.
  char text[33];
  digestToHex(md5.digest(), text);
  return text;
}

std::string digestOf(const std::string& data) {
  KFTMD5 md5;
  md5.update(data.data(), (uint32_t)data.size());
  return hexDigest(md5);
}

struct Vector {
  std::string data;
  const char* digest;
};

// The lengths matter: MD5 works on 64-byte blocks and adds a mark byte and an 8-byte length. The
// 62-character text leaves no room for these and needs a second block, and the 80-character text
// fills a block before padding begins.
const Vector rfcSuite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// Gives the bytes 3, 10, 17 and so on, the same on each run. The series repeats after 256 bytes.
std::string patternBytes(size_t n) {
  std::string data(n, '\0');
  for (size_t i = 0; i < n; i++) data[i] = (char)((i * 7 + 3) & 255);
  return data;
}

}  // namespace

TEST(Md5, PublishedSuiteInOneUpdateAndByteByByte) {
  for (const Vector& v : rfcSuite) {
    EXPECT_EQ(digestOf(v.data), v.digest) << v.data;
    KFTMD5 bytewise;
    for (char c : v.data) bytewise.addByte((uint8_t)c);
    EXPECT_EQ(hexDigest(bytewise), v.digest) << v.data;
    // Runs the same texts with the other setting of the switch, which must not change any digest.
    generalSwitches.oldMd5 = 1;
    EXPECT_EQ(digestOf(v.data), v.digest) << v.data;
    generalSwitches.oldMd5 = 0;
  }
}

TEST(Md5, AnySplitOfUpdatesGivesTheSameDigest) {
  std::string data = patternBytes(200);
  const std::string whole = "4c79b81ac94bad7a875519ce6b964c66";
  ASSERT_EQ(digestOf(data), whole);
  // The sizes lie around the 64-byte block: one short, exact and one over, plus an empty update.
  // Together they leave the inner buffer empty, partly filled and just full between the calls.
  const size_t pieces[] = {1, 63, 64, 65, 0, 7};
  for (size_t first : pieces) {
    for (size_t second : pieces) {
      // Keeps the third length from going below zero; the largest pair, 65 + 65 = 130, leaves 70
      // bytes.
      if (first + second > data.size()) continue;
      KFTMD5 md5;
      md5.update(data.data(), (uint32_t)first);
      md5.update(data.data() + first, (uint32_t)second);
      md5.update(data.data() + first + second, (uint32_t)(data.size() - first - second));
      EXPECT_EQ(hexDigest(md5), whole) << first << "+" << second;
    }
  }
}

TEST(Md5, DigestIsFinalOnItsFirstCall) {
  KFTMD5 md5;
  md5.update("abc", 3);
  const uint8_t* first = md5.digest();
  // Copied because digest returns a pointer, and the second call might write to the same memory.
  std::vector<uint8_t> copy(first, first + MD5_DIGEST_SIZE);
  md5.update("more", 4);
  const uint8_t* second = md5.digest();
  EXPECT_EQ(std::vector<uint8_t>(second, second + MD5_DIGEST_SIZE), copy);
  EXPECT_EQ(hexDigest(md5), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, ByteCountCarriesIntoItsHighHalf) {
  KFTMD5 md5;
  // Sets the counter directly instead of hashing 4 GiB: 0xFFFFFFC0 plus 64 is exactly 2 to the
  // power of 32, so the low half wraps to 0 and the high half becomes 1.
  md5.countLow = 0xFFFFFFC0u;
  std::string block(64, 'x');
  md5.update(block.data(), 64);
  EXPECT_EQ(md5.countHigh, 1u);
  EXPECT_EQ(md5.countLow, 0u);
}

// ---- file times ----------------------------------------------------------------------

TEST(FileTimes, EpochAndSecondsBothWays) {
  // File times count units of 100 nanoseconds from 1601, and this number is the start of 1970.
  // Adding 10000000 units, as in the next check, makes one second.
  EXPECT_EQ(fileTimeToUnix((uint32_t)(116444736000000000ULL & 0xFFFFFFFF), (uint32_t)(116444736000000000ULL >> 32)), 0);
  EXPECT_EQ(fileTimeToUnix((uint32_t)(116444736010000000ULL & 0xFFFFFFFF), (uint32_t)(116444736010000000ULL >> 32)), 1);
  // Includes the values on both sides of the signed 32-bit limit and a day before 1970.
  for (num seconds : {0LL, 1LL, 2147483647LL, 2147483648LL, 4102444800LL, -86400LL}) {
    FileTime converted;
    unixTimeToFileTime(seconds, &converted);
    EXPECT_EQ(fileTimeToUnixAt(&converted), seconds) << seconds;
  }
  FileTime early;
  unixTimeToFileTime(-1, &early);   // 1969: the division truncates towards zero
  // Half a second is 5000000 units, so the time is now -0.5 seconds, which truncates to 0 where
  // rounding down would give -1.
  uint64_t raw = ((uint64_t)early.highDateTime << 32 | early.lowDateTime) + 5000000;
  EXPECT_EQ(fileTimeToUnix((uint32_t)raw, (uint32_t)(raw >> 32)), 0);
}

// ---- chunked reads and writes ------------------------------------------------------

namespace {
struct RecordedProgress final : ChunkProgress {
  std::vector<num> seen;
  void moved(num total, num done) override { seen.push_back(done); }
};
}  // namespace

TEST(ChunkedIo, LargeReadGoesInChunksWithProgressAndDigest) {
  TempDir dir;
  // Two and a half chunks of 10000000 bytes, so the last chunk is a short one. The progress values
  // are running totals, not chunk sizes.
  const uint32_t size = 25000000;
  std::string data = patternBytes(size);
  std::string path = dir.write("big.bin", data);
  FILE* file = fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::vector<char> buffer(size);
  KFTMD5 digest;
  RecordedProgress progress;
  EXPECT_EQ(freadProgress(buffer.data(), size, file, size, 0, &digest, &progress), size);
  fclose(file);
  EXPECT_EQ(progress.seen, (std::vector<num>{10000000, 20000000, 25000000}));
  EXPECT_EQ(memcmp(buffer.data(), data.data(), size), 0);
  EXPECT_EQ(hexDigest(digest), digestOf(data));
}

TEST(ChunkedIo, WriteThenReadAllBack) {
  TempDir dir;
  std::string path = dir.file("w.bin");
  std::string data = patternBytes(1000);
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  KFTMD5 digest;
  EXPECT_EQ(fwriteProgress(data.data(), 1000, file, 0, 0, &digest, nullptr), 1000u);
  fclose(file);
  EXPECT_EQ(hexDigest(digest), digestOf(data));
  file = fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::vector<char> back(2000);
  EXPECT_EQ(freadAll(back.data(), 1, 2000, file), 1000u);   // a short file gives what it has
  fclose(file);
  EXPECT_EQ(std::string(back.data(), 1000), data);
  file = fopen(path.c_str(), "wb");
  EXPECT_EQ(fwriteAll("", 1, 0, file), 0u);
  fclose(file);
}

TEST(ChunkedIo, UserAbortStopsBeforeTheNextChunk) {
  TempDir dir;
  std::string path = dir.write("f.bin", "some data");
  FILE* file = fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char buffer[16];
  KFTMD5 digest;
  // A global flag that the routines look at before they move a chunk, so even the first one is not
  // started.
  userAbort = 1;
  EXPECT_EQ(freadProgress(buffer, sizeof(buffer), file, 0, 0, &digest, nullptr), 0u);
  EXPECT_EQ(fwriteProgress(buffer, sizeof(buffer), file, 0, 0, &digest, nullptr), 0u);
  userAbort = 0;
  EXPECT_EQ(digest.countLow, 0u);
  // All nine bytes are still there, so the aborted read took nothing from the file. Digest and
  // progress may both be null.
  EXPECT_EQ(freadProgress(buffer, sizeof(buffer), file, 0, 0, nullptr, nullptr), 9u);
  fclose(file);
}
