// File status records: reading, the comparison with its tolerances, the
// names of the differences, the volume root of a path and the write-back.
#include <gtest/gtest.h>

#include <string>

#include "lib/coi/libfixtures.h"
#include "lib/filestat.h"
#include "lib/genopts.h"
#include "lib/osfile.h"
#include "lib/result.h"

namespace {

// A record as read from a file with Windows times, written ageDays ago.
FileStat recordAt(num ageDays, num offsetSeconds, num size = 10) {
  FileStat record;
  record.windowsTimes = 2;
  // The clock is read anew for every record, so two records made in a row can end up a second
  // further apart than their offsets say. The Windows time is derived from mtime, which keeps both
  // clocks of one record in agreement.
  record.mtime = getCurrentTime() - ageDays * SECONDS_PER_DAY + offsetSeconds;
  record.writeTime = secondsToWindowsTime(record.mtime);
  record.size = size;
  record.readable = record.writable = 1;
  record.attributes = 0x20;
  return record;
}

// Sets the global switch for the enclosing scope, so a test that returns early still clears it.
// The destructor writes 0 and not the earlier value, so these guards do not nest.
struct Ignore3600 {
  explicit Ignore3600(uint8_t on) { generalSwitches.ignore3600 = on; }
  ~Ignore3600() { generalSwitches.ignore3600 = 0; }
};

// The tolerance is strict: 2 seconds either way are equal, 3 are not. In newer mode an older
// record gives DIFFER_NONE, yet the older flag is still filled in, so a caller can tell older from
// equal.
TEST(FileStat, TimesCloserThanThreeSecondsCountAsEqual) {
  struct Case {
    num ageDays, offset;   // of the new record against the reference
    bool newer;
    int32_t code;
    uint8_t older;
    const char* name;
  } cases[] = {
      {0, 2, false, DIFFER_NONE, 0, "none"},
      {0, -2, false, DIFFER_NONE, 0, "none"},
      {0, 3, false, DIFFER_TIME_WINDOWS, 0, "time, wft by 3 sec"},
      {0, -3, false, DIFFER_TIME_WINDOWS, OLDER_BY_TIME, "time, wft by -3 sec"},
      {0, 3, true, DIFFER_NEWER_WINDOWS, 0, "newer, wft by 3 sec"},
      {0, -3, true, DIFFER_NONE, OLDER_BY_TIME, "none"},
      {0, -3600, true, DIFFER_NONE, OLDER_BY_ONE_HOUR, "none"},
      {40, 3600, false, DIFFER_TIME_WINDOWS, 0, "time, wft by 3600 sec"},
  };
  for (const Case& c : cases) {
    FileStat reference = recordAt(c.ageDays, 0), changed = recordAt(c.ageDays, c.offset);
    // Rebuilds the write time from the reference, because a clock tick between the two recordAt
    // calls would turn a distance of 2 seconds into 3 and change the expected code.
    changed.writeTime = reference.writeTime + c.offset * WINDOWS_TICKS_PER_SECOND;
    uint8_t older = 0;
    EXPECT_EQ(changed.differs(reference, c.newer, &older), c.code) << c.offset << " " << c.newer;
    EXPECT_EQ(older, c.older) << c.offset;
    // The seconds in the name come from the comparison this record has just made, so differs has
    // to run first. A record that compared nothing gives "time, wft" without them.
    EXPECT_STREQ(changed.getDifferenceName(c.code), c.name) << c.offset;
  }
}

TEST(FileStat, IgnoringOneHourHoldsOnlyForOldFiles) {
  Ignore3600 on(1);
  // A clock tick between the two records makes the distance 3599 or 3601 at worst, still inside
  // the window of 3598 to 3602 seconds.
  FileStat oldReference = recordAt(40, 0), oldChanged = recordAt(40, 3600);
  EXPECT_EQ(oldChanged.differs(oldReference, false), DIFFER_NONE);
  FileStat recentReference = recordAt(1, 0), recentChanged = recordAt(1, 3600);
  EXPECT_EQ(recentChanged.differs(recentReference, false), DIFFER_TIME_WINDOWS);
  // 3660 seconds lie outside that window, so the switch does not excuse them even at an age of 40
  // days.
  FileStat hourAndAMinute = recordAt(40, 3660);
  EXPECT_EQ(hourAndAMinute.differs(oldReference, false), DIFFER_TIME_WINDOWS);
}

// Size and time both differ here (10 against 20 bytes, 60 seconds), so the result shows which
// check comes first in each mode.
TEST(FileStat, SizeWinsInTimeModeAndTimeInNewerMode) {
  FileStat reference = recordAt(0, 0, 10), changed = recordAt(0, 60, 20);
  EXPECT_EQ(changed.differs(reference, false), DIFFER_SIZE);
  EXPECT_EQ(changed.differs(reference, true), DIFFER_NEWER_WINDOWS);
}

TEST(FileStat, FlagsAndAttributesDifferInThisOrder) {
  FileStat reference = recordAt(0, 0);
  FileStat changed = recordAt(0, 0);
  // Both flags are wrong at once, and each step below repairs the one just reported. That uncovers
  // the next check and proves the order, not merely that each difference is found.
  changed.readable = 0;
  changed.writable = 0;
  EXPECT_EQ(changed.differs(reference, false), DIFFER_READABLE);
  changed.readable = 1;
  EXPECT_EQ(changed.differs(reference, false), DIFFER_WRITABLE);
  changed.writable = 1;
  // 0x21 is the 0x20 of recordAt plus the read-only bit 0x01, so one compared bit is enough for a
  // difference.
  changed.attributes = 0x21;
  EXPECT_EQ(changed.differs(reference, false), DIFFER_ATTRIBUTES);
  changed.attributes = 0x00;   // only the archive bit differs: not compared
  EXPECT_EQ(changed.differs(reference, false), DIFFER_NONE);
}

TEST(FileStat, WithoutWindowsTimesTheRuntimeTimesCount) {
  FileStat reference = recordAt(0, 0), changed = recordAt(0, 5);
  // One record without Windows times is enough to make the comparison fall back to mtime; the
  // other still has them.
  reference.windowsTimes = 0;
  EXPECT_EQ(changed.differs(reference, false), DIFFER_TIME_RUNTIME);
  EXPECT_STREQ(changed.getDifferenceName(DIFFER_TIME_RUNTIME), "time, uft by 5 sec");
  EXPECT_EQ(changed.differs(reference, true), DIFFER_NEWER_RUNTIME);
  EXPECT_STREQ(changed.getDifferenceName(DIFFER_NEWER_RUNTIME), "newer, uft by 5 sec");
}

// The codes are written as bare numbers, so renumbering the constants shows up here. Codes without
// a name, such as 2 and 42, give "unknown".
TEST(FileStat, DifferenceNames) {
  FileStat record;
  struct Case {
    int32_t code;
    const char* name;
  } cases[] = {{0, "none"},      {1, "size"},       {3, "isreadable"}, {4, "iswriteable"}, {5, "attributes"},
               {7, "time, wft"}, {8, "newer, wft"}, {9, "newer, uft"}, {10, "time, uft"},  {2, "unknown"},
               {42, "unknown"}};
  for (const Case& c : cases) EXPECT_STREQ(record.getDifferenceName(c.code), c.name) << c.code;
}

// The window is signed: 3600 passes and -3600 does not, so the order of the subtraction matters to
// a caller.
TEST(FileStat, AboutOneHour) {
  for (num s : {3598, 3600, 3602}) EXPECT_TRUE(isAboutOneHour(s)) << s;
  for (num s : {3597, 3603, 0, -3600}) EXPECT_FALSE(isAboutOneHour(s)) << s;
}

// A drive path gives its drive, and a path without one gives a lone backslash. A server path loses
// only its last name, and only if it is a file, so directories below the share stay in the root.
TEST(FileStat, VolumeRootOfAPath) {
  struct Case {
    const char* path;
    bool isDirectory;
    const char* root;
  } cases[] = {{"C:\\dir\\file.txt", false, "C:\\"},  {"d:", true, "d:\\"},
               {"dir\\file.txt", false, "\\"},         {"\\abs\\file.txt", false, "\\"},
               {"\\\\server\\share\\dir\\f.txt", false, "\\\\server\\share\\dir\\"},
               {"\\\\server\\share", true, "\\\\server\\share\\"}, {"", false, "\\"}};
  for (const Case& c : cases) {
    char root[FILESTAT_VOLUME_PATH_SIZE];
    getVolumeRoot(c.path, c.isDirectory, root, sizeof(root));
    EXPECT_STREQ(root, c.root) << c.path;
  }
}

TEST(FileStat, ReadingAMissingPathLeavesTheRecordReset) {
  TempDir dir;
  // Starts from a filled record, so the zeros below can only come from read clearing it before it
  // gives up.
  FileStat record = recordAt(0, 0);
  EXPECT_EQ(record.read(libraryPath(dir, "none.txt").c_str(), false, true), FILESTAT_NO_STATUS);
  EXPECT_EQ(record.size, 0);
  EXPECT_EQ(record.windowsTimes, 0);
  EXPECT_EQ(record.mtime, 0);
}

TEST(FileStat, WriteTimesTwoAndThreeSecondsApart) {
  TempDir dir;
  // Both files hold the same four bytes, because a size difference would win over the time in this
  // mode.
  dir.write("a.txt", "same");
  dir.write("b.txt", "same");
  std::string pathA = libraryPath(dir, "a.txt"), pathB = libraryPath(dir, "b.txt");
  num base = getCurrentTime() - 1000;
  struct Case {
    num apart;
    int32_t code;
  } cases[] = {{2, DIFFER_NONE}, {3, DIFFER_TIME_WINDOWS}};
  for (const Case& c : cases) {
    ASSERT_TRUE(setFileModificationTime(pathA.c_str(), base));
    ASSERT_TRUE(setFileModificationTime(pathB.c_str(), base + c.apart));
    FileStat first, second;
    ASSERT_EQ(first.read(pathA.c_str(), true, false), FILESTAT_READ);
    ASSERT_EQ(second.read(pathB.c_str(), false, false), FILESTAT_READ);
    EXPECT_EQ(first.windowsTimes, 2);
    EXPECT_EQ(first.size, 4);
    EXPECT_FALSE(first.isDir);
    EXPECT_EQ(second.differs(first, false), c.code) << c.apart;
  }
}

TEST(FileStat, TimesWriteBackOntoAnotherFile) {
  TempDir dir;
  dir.write("source.txt", "x");
  // The content differs from the source but the length does not, so the final comparison depends
  // on the times and attributes alone.
  dir.write("target.txt", "y");
  std::string source = libraryPath(dir, "source.txt"), target = libraryPath(dir, "target.txt");
  num when = getCurrentTime() - 5 * SECONDS_PER_DAY;
  ASSERT_TRUE(setFileModificationTime(source.c_str(), when));
  FileStat record, check;
  ASSERT_EQ(record.read(source.c_str(), false, false), FILESTAT_READ);
  EXPECT_EQ(record.writeTimes(target.c_str()), RESULT_DONE);
  ASSERT_EQ(check.read(target.c_str(), false, false), FILESTAT_READ);
  EXPECT_EQ(check.mtime, when);
  EXPECT_EQ(check.differs(record, false), DIFFER_NONE);
  // The record and the file have to stay in step: a fresh read below must find the same mtime that
  // check holds after this call.
  EXPECT_EQ(check.setLocalWriteTime(target.c_str(), 2020, 6, 15, 12, 0, 0), RESULT_DONE);
  FileStat later;
  ASSERT_EQ(later.read(target.c_str(), false, false), FILESTAT_READ);
  EXPECT_EQ(later.mtime, check.mtime);
}

TEST(FileStat, WriteBackAndRawStatusReportTheirErrors) {
  LibraryMessages messages;
  TempDir dir;
  dir.write("f.txt", "x");
  std::string path = libraryPath(dir, "f.txt");
  FileStat empty;
  EXPECT_EQ(empty.writeAttributes(path.c_str()), RESULT_REPORTED);
  EXPECT_EQ(messages.only(), "no attributes to set for " + path);
  messages.clear();
  // One byte more than the raw status needs, so the oversized length passed below is true of the
  // buffer and still refused. The exact size is accepted.
  char raw[RAW_STATUS_SIZE + 1];
  EXPECT_EQ(empty.readRawStatus(path.c_str(), raw, RAW_STATUS_SIZE + 1), RESULT_REPORTED);
  EXPECT_EQ(messages.only(), "internal 612112005");
  EXPECT_EQ(empty.readRawStatus(path.c_str(), raw, RAW_STATUS_SIZE), RESULT_DONE);
}

TEST(FileStat, AttributeText) {
  FileStat record;
  EXPECT_STREQ(record.getAttributeText(), "---- ");
  // Each letter has a fixed place and a missing attribute leaves a dash, so r, s and a give
  // "r-sa". The trailing space belongs to the text.
  record.attributes = 0x01 | 0x04 | 0x20;
  EXPECT_STREQ(record.getAttributeText(), "r-sa ");
}

}  // namespace
