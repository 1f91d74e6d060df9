// The little-endian readers read the least significant byte first.
#include <gtest/gtest.h>

#include "lib/littleendian.h"

TEST(ByteReaders, LittleEndianNumbersReadTheLowByteFirst) {
  const unsigned char bytes[] = {0x34, 0x12, 0xFF, 0x80};
  EXPECT_EQ(readU16LE(bytes), 0x1234u);
  EXPECT_EQ(readU32LE(bytes), 0x80FF1234u);
  EXPECT_EQ(readU16LE(bytes + 2), 0x80FFu);
}
