// The widths the POSIX bodies of the library count with: file sizes and
// offsets, inode numbers and times in 64 bits, also in a 32-bit build. Without
// them a 32-bit build refuses files past 2 GB, lists no directory entry whose
// inode number is above 2^32 (readdir fails with EOVERFLOW) and takes no time
// after January 2038. The build asks for them (_FILE_OFFSET_BITS=64,
// _TIME_BITS=64); these checks fail to compile when they are missing.
// The Windows bodies use the Win32 calls and their own 64-bit records.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>

static_assert(sizeof(off_t) == 8, "file offsets must be 64-bit (_FILE_OFFSET_BITS=64)");
static_assert(sizeof(ino_t) == 8, "inode numbers must be 64-bit (_FILE_OFFSET_BITS=64)");
static_assert(sizeof(time_t) == 8, "times must be 64-bit (_TIME_BITS=64)");
static_assert(sizeof(((struct stat*)nullptr)->st_size) == 8, "stat sizes must be 64-bit");
static_assert(sizeof(((struct dirent*)nullptr)->d_ino) == 8, "directory entries must carry 64-bit inodes");

TEST(PosixWidths, TimesAfter2038ConvertBothWays) {
  struct tm parts = {};
  parts.tm_year = 2040 - 1900;
  parts.tm_mon = 4;
  parts.tm_mday = 6;
  parts.tm_hour = 12;
  parts.tm_isdst = -1;
  const time_t when = mktime(&parts);
  ASSERT_NE(when, (time_t)-1);
  EXPECT_GT((long long)when, 2147483647LL);
  struct tm back = {};
  ASSERT_NE(localtime_r(&when, &back), nullptr);
  EXPECT_EQ(back.tm_year, 2040 - 1900);
  EXPECT_EQ(back.tm_mday, 6);
}
#endif
