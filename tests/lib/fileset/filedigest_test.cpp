// Whole-file digests, big-endian packing and the throughput figures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/fileset/filedigest.h"
#include "lib/md5.h"
#include "lib/fileset/walk.h"
#include "support/fixtures.h"

namespace {

// The digest must hold 16 bytes: they become 32 hex digits, and the 33rd character takes the
// terminator that the conversion to std::string relies on.
std::string hexOf(const uint8_t* digest) {
  char text[33];
  digestToHex(digest, text);
  return text;
}

TEST(FileDigest, DigestsOfWholeFilesAndAMissingFile) {
  TempDir dir;
  struct Case {
    std::string content;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {std::string(250000, 'a'), nullptr},   // more than two read blocks
  };
  for (const Case& c : cases) {
    std::string path = dir.write("f.txt", c.content);
    uint8_t digest[MD5_DIGEST_SIZE];
    // scanTotalBytes is a running total shared by all reads, so only its growth during this one
    // call is compared with the file size.
    num before = scanTotalBytes;
    ASSERT_EQ(getFileDigest(path.c_str(), digest), 0);
    EXPECT_EQ(scanTotalBytes - before, (num)c.content.size());
    KFTMD5 whole;
    whole.update(c.content.data(), (uint32_t)c.content.size());
    EXPECT_EQ(hexOf(digest), hexOf(whole.digest()));
    if (c.digest) {
      EXPECT_EQ(hexOf(digest), c.digest);
    }
    uint8_t unbuffered[MD5_DIGEST_SIZE];
    ASSERT_EQ(getFileDigestUnbuffered(path.c_str(), unbuffered, nullptr), 0);
    EXPECT_EQ(hexOf(unbuffered), hexOf(digest));
  }
  // The 0x5A filling shows that a failed open leaves the caller's buffer unwritten.
  uint8_t untouched[MD5_DIGEST_SIZE];
  memset(untouched, 0x5A, sizeof(untouched));
  EXPECT_EQ(getFileDigest(dir.file("missing.txt").c_str(), untouched), DIGEST_CANNOT_OPEN);
  for (uint8_t b : untouched) EXPECT_EQ(b, 0x5A);
}

// Feeding "ab" and then "c" must give the digest of "abc", so file boundaries leave no trace in
// the result.
TEST(FileDigest, SeveralFilesFeedOneDigest) {
  TempDir dir;
  std::string a = dir.write("a.txt", "ab"), b = dir.write("b.txt", "c");
  KFTMD5 digest;
  ASSERT_EQ(addFileToDigest(a.c_str(), &digest, true, false), 0);
  ASSERT_EQ(addFileToDigest(b.c_str(), &digest, true, false), 0);
  EXPECT_EQ(hexOf(digest.digest()), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(addFileToDigest(dir.file("none").c_str(), &digest, true, false), DIGEST_CANNOT_OPEN);
}

TEST(BigEndian, NumbersPackMostSignificantByteFirst) {
  uint8_t four[4];
  // 16909060 is 0x01020304, so the bytes run 1, 2, 3, 4.
  writeBE32(16909060, four);
  EXPECT_EQ(four[0], 1);
  EXPECT_EQ(four[3], 4);
  EXPECT_EQ(readBE32(four), 16909060u);
  const uint8_t eight[8] = {0, 0, 0, 0, 0, 0, 1, 0};
  EXPECT_EQ(readBE64(eight), 256);
  uint8_t pair[16];
  // The negative number shows that the sign survives the round trip. The second number starts at
  // byte 8, where its top byte is 1.
  writeBE64Pair(-2, 0x0102030405060708LL, pair);
  int64_t a = 0, b = 0;
  readBE64Pair(pair, &a, &b);
  EXPECT_EQ(a, -2);
  EXPECT_EQ(b, 0x0102030405060708LL);
  EXPECT_EQ(pair[8], 1);
}

TEST(Throughput, TheElapsedTimeIsAtLeastOneMillisecond) {
  int64_t savedStart = commandStartTick;
  num savedBytes = scanTotalBytes;
  // With one millisecond elapsed, 5000000 bytes are 5000000 per millisecond, or 5000 megabytes of
  // 1000000 bytes per second.
  commandStartTick = (int64_t)getTicks() + 1000;   // elapsed below 0 counts as 1
  scanTotalBytes = 5000000;
  EXPECT_EQ(getBytesPerMsec(), 5000000);
  EXPECT_EQ(getMBytesPerSec(), 5000);
  commandStartTick = savedStart;
  scanTotalBytes = savedBytes;
}

TEST(Throughput, TheFirstReadingStartsTheClockWhenNoCommandDid) {
  int64_t savedStart = commandStartTick;
  // A start tick of zero means that no start was recorded; getElapsedMsec then stores one itself.
  commandStartTick = 0;
  EXPECT_LT(getElapsedMsec(), 1000);   // not the time since the system started
  EXPECT_NE(commandStartTick, 0);
  commandStartTick = savedStart;
}

}  // namespace
