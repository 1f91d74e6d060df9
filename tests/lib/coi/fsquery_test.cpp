// File-system questions, time texts and the date parsers, on a temporary folder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/coi/coi.h"
#include "lib/coi/libfixtures.h"
#include "lib/fsquery.h"
#include "lib/osfile.h"
#include "lib/result.h"

// ---- existence and directories -------------------------------------------------

TEST(FileQueries, DirectoriesFilesAndWildcards) {
  TempDir dir;
  dir.write("sub/f.txt", "abc");
  // Paths are joined with backslashes here, although the fixture's write call takes a forward
  // slash.
  std::string sub = libraryPath(dir, "sub"), file = libraryPath(dir, "sub\\f.txt");
  EXPECT_TRUE(isDir(sub.c_str()));
  EXPECT_TRUE(isDir((sub + "\\").c_str()));
  EXPECT_FALSE(isDir(file.c_str()));
  // Both patterns would match "sub" if they were expanded, so a directory search that accepts
  // wildcards must not be taken as proof that the directory exists.
  EXPECT_FALSE(isDir((libraryPath(dir) + "\\s*").c_str()));
  EXPECT_FALSE(isDir((libraryPath(dir) + "\\su?").c_str()));
  EXPECT_FALSE(isDir(libraryPath(dir, "none").c_str()));
  EXPECT_TRUE(fileExists(file.c_str(), false));
  // The second argument decides whether a directory counts as existing; with false only a file
  // does. pathExists follows the same rule.
  EXPECT_FALSE(fileExists(sub.c_str(), false));
  EXPECT_TRUE(fileExists(sub.c_str(), true));
  EXPECT_FALSE(fileExists(libraryPath(dir, "none").c_str(), true));
  EXPECT_TRUE(pathExists(file.c_str(), false));
  EXPECT_FALSE(pathExists(sub.c_str(), false));
  EXPECT_TRUE(pathExists(sub.c_str(), true));
  // In this mode isDir no longer reflects the disk: a name that does not exist is accepted and the
  // real folder is refused.
  generalSwitches.selfTestMode = 1;
  EXPECT_TRUE(isDir("."));
  EXPECT_TRUE(isDir("no\\such\\dirname"));
  EXPECT_FALSE(isDir(sub.c_str()));
  // The switch is global, so it has to be put back or later tests in the same process would get
  // these answers too. The checks above are EXPECTs, which do not return early, so this line is
  // reached even if one fails.
  generalSwitches.selfTestMode = 0;
}

TEST(FileQueries, DirectoryLikeNamesByTheirTextOnly) {
  struct Case {
    const char* text;
    bool dirLike;
  } cases[] = {{".", true}, {"..", true}, {"a\\", true}, {"C:", true}, {"", false}, {"a", false}, {"...", false},
               {"a/", false}};
  // Nothing is looked up on disk. A trailing backslash or a drive such as "C:" is enough, but a
  // trailing forward slash is not, and three dots are an ordinary name.
  for (const Case& c : cases) EXPECT_EQ(isDirLikeName(c.text), c.dirLike) << c.text;
}

// ---- status --------------------------------------------------------------------

TEST(FileQueries, StatusOfFilesAndDirectories) {
  TempDir dir;
  dir.write("f.txt", "hello");
  std::string file = libraryPath(dir, "f.txt");
  // The start values are the opposite of what is expected, so an output that the call failed to
  // write would show up.
  bool isDirectory = true, readable = false, writable = false;
  num mtime = 0, size = 0;
  FileTimes times = {0, 0};
  ASSERT_EQ(getFileStat(file.c_str(), &isDirectory, &readable, &writable, &mtime, &size, &times, nullptr, 0, 0), 0);
  EXPECT_FALSE(isDirectory);
  EXPECT_TRUE(readable);
  EXPECT_TRUE(writable);
  EXPECT_EQ(size, 5);
  // 1500000000 seconds after 1970 falls in July 2017, which rules out a zero or unset time.
  EXPECT_GT(mtime, 1500000000);
  EXPECT_GT(times.creationTime, 0);
  EXPECT_GT(times.lastAccessTime, 0);
  EXPECT_EQ(getFileSize(file.c_str()), 5);
  EXPECT_EQ(getFileSizeBySeek(file.c_str()), 5);
  EXPECT_EQ(getFileTime(file.c_str()), mtime);
  EXPECT_LE(getFileAge(file.c_str()), 600);
  // Each output pointer may be null when the caller does not want that value; here only the
  // directory answer is asked for.
  ASSERT_EQ(getFileStat(libraryPath(dir).c_str(), &isDirectory, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        0, 0),
            0);
  EXPECT_TRUE(isDirectory);
  // The attributes call answers the same questions.
  num attrSize = 0, attrTime = 0;
  // isDirectory is still true from the folder query above, so the false expected next must come
  // from this call. The time has to equal the one from the default method to the second, so
  // callers can mix both.
  ASSERT_EQ(getFileStat(file.c_str(), &isDirectory, &readable, &writable, &attrTime, &attrSize, nullptr, nullptr, 0,
                        STAT_BY_ATTRIBUTES),
            0);
  EXPECT_FALSE(isDirectory);
  EXPECT_EQ(attrSize, 5);
  EXPECT_EQ(attrTime, mtime);
}

TEST(FileQueries, MissingPathsAnswerQuietly) {
  TempDir dir;
  std::string none = libraryPath(dir, "none.txt");
  LibraryMessages capture;
  EXPECT_EQ(getFileStat(none.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0), -1);
  EXPECT_EQ(getFileStat(none.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 1), -1);
  EXPECT_EQ(getFileSize(none.c_str()), -1);
  EXPECT_EQ(getFileSizeBySeek(none.c_str()), -1);
  // A missing file gives time 0 but size -1, since 0 is a valid size for an empty file.
  EXPECT_EQ(getFileTime(none.c_str()), 0);
  EXPECT_EQ(capture.count(), 0u);
}

TEST(FileQueries, RawStatusBufferMustHoldTheRecord) {
  TempDir dir;
  dir.write("f.txt", "x");
  std::string file = libraryPath(dir, "f.txt");
  unsigned char small[40], large[256];
  memset(small, 0xAA, sizeof(small));
  LibraryMessages capture;
  // A buffer that is too small gives 9 and a message, unlike the quiet -1 for a missing path. The
  // 0xAA fill shows that the buffer is cleared even though the call fails.
  EXPECT_EQ(getFileStat(file.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, small, sizeof(small), 0),
            9);
  EXPECT_EQ(capture.only(), "internal #1090: statbuf too small");
  EXPECT_EQ(small[0], 0);   // zeroed over its whole size
  EXPECT_EQ(small[39], 0);
  memset(large, 0xAA, sizeof(large));
  EXPECT_EQ(getFileStat(file.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, large, sizeof(large), 0),
            0);
  // The last byte shows that the clearing covers the whole size passed in, not just the part the
  // status record fills.
  EXPECT_EQ(large[255], 0);
}

TEST(FileQueries, ServerWithoutShareHasNoStatus) {
  // A server name alone names no file or folder, so the answer is -1 with either style of slash.
  EXPECT_EQ(getFileStat("\\\\server", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0), -1);
  EXPECT_EQ(getFileStat("//server", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0), -1);
}

TEST(FileQueries, WritableProbeNeverTouchesAnExistingFile) {
  TempDir dir;
  std::string existing = dir.write("keep.txt", "precious");
  std::string keep = libraryPath(dir, "keep.txt"), fresh = libraryPath(dir, "fresh.txt");
  EXPECT_TRUE(isWritablePath(keep.c_str(), 1));
  // "precious" is 8 bytes long, so an unchanged size shows that the probe did not truncate the
  // file.
  EXPECT_EQ(getFileSize(keep.c_str()), 8);
  EXPECT_TRUE(isWritablePath(fresh.c_str(), 0));
  EXPECT_FALSE(fileExists(fresh.c_str(), true));
  EXPECT_TRUE(isWritablePath(fresh.c_str(), 1));
  EXPECT_FALSE(fileExists(fresh.c_str(), true));   // the probe file is gone again
  // With the parent folders missing, the probe file cannot be created, and the path counts as not
  // writable.
  EXPECT_FALSE(isWritablePath(libraryPath(dir, "no\\such\\x.txt").c_str(), 1));
}

TEST(FileQueries, ClearReadOnlyMakesAFileWritable) {
  TempDir dir;
  dir.write("ro.txt", "x");
  std::string file = libraryPath(dir, "ro.txt");
  ASSERT_TRUE(writeFileAttributes(file.c_str(), ATTRIBUTE_READONLY));
  // Starting with true means the false below can only come from the call, which sees the read-only
  // attribute.
  bool writable = true;
  getFileStat(file.c_str(), nullptr, nullptr, &writable, nullptr, nullptr, nullptr, nullptr, 0, 0);
  EXPECT_FALSE(writable);
  EXPECT_EQ(clearReadOnly(file.c_str()), 0);
  getFileStat(file.c_str(), nullptr, nullptr, &writable, nullptr, nullptr, nullptr, nullptr, 0, 0);
  EXPECT_TRUE(writable);
  // Unlike the status queries, clearing the attribute of a missing file is an error that gets
  // reported.
  EXPECT_EQ(clearReadOnly(libraryPath(dir, "none.txt").c_str()), RESULT_REPORTED);
}

TEST(FileQueries, VolumeOfATemporaryFolder) {
  TempDir dir;
  dir.write("f.txt", "x");
  num total = 0, available = 0;
  char fileSystem[64], label[64];
  uint32_t serial = 0;
  ASSERT_EQ(getVolumeInfoOfPath(libraryPath(dir, "f.txt").c_str(), &total, &available, fileSystem, sizeof(fileSystem),
                                label, sizeof(label), &serial),
            0);
  EXPECT_GT(total, 0);
  EXPECT_GE(available, 0);
  EXPECT_LE(available, total);
  char expected[16];
  // The label text starts with the serial number as eight hex digits and a space, which makes the
  // nine characters compared below. A serial of 0x1A2B would give "00001A2B ".
  snprintf(expected, sizeof(expected), "%08lX ", (unsigned long)serial);
  EXPECT_EQ(std::string(label).substr(0, 9), expected);
  // A network share path yields -1, so callers must be ready to go without volume data.
  EXPECT_EQ(getVolumeInfoOfPath("\\\\server\\share\\x", &total, &available, fileSystem, sizeof(fileSystem), label,
                                sizeof(label), &serial),
            -1);
}

TEST(FileQueries, VolumeThatCannotBeReadIsReported) {
  TempDir dir;
  std::string missing = libraryPath(dir, "none\\deeper");
  num total = 0, available = 0;
  char fileSystem[64], label[64];
  // The 7 and the unfilled label array show that a failure still writes the outputs: serial
  // becomes 0, the sizes -1 and the label an empty string. Callers therefore never read leftovers.
  uint32_t serial = 7;
  LibraryMessages capture;
  EXPECT_EQ(getVolumeInfo(missing.c_str(), &total, &available, fileSystem, sizeof(fileSystem), label, sizeof(label),
                          &serial),
            9);
  EXPECT_EQ(capture.only(), "unable to get volume information for " + missing);
  EXPECT_EQ(total, -1);
  EXPECT_EQ(serial, 0u);
  EXPECT_STREQ(label, "");
}

// ---- time texts ------------------------------------------------------------------

TEST(TimeTexts, FormatsOfFormatTime) {
  num time = 0;
  ASSERT_EQ(parseDateTime("2040-05-06 07:08:09", &time), 0);
  struct Case {
    int flags;
    const char* text;
  } cases[] = {{0, "2040-05-06 07:08:09"}, {4, "2040-05-06\t07:08:09"}, {1, "20400506070809"},
               {5, "20400506070809"},      {3, "20400506 070809"},      {7, "20400506\t070809"}};
  // The flags are bits: 1 drops the punctuation, 2 keeps a gap between date and time in that
  // compact form, and 4 turns the gap into a tab. Flag 5 has no gap to change, so it gives the
  // same text as 1.
  for (const Case& c : cases) EXPECT_STREQ(formatTime(time, c.flags), c.text) << c.flags;
}

TEST(TimeTexts, ParsedFormsReadBackTheSame) {
  struct Case {
    const char* text;
    const char* formatted;
  } cases[] = {
      {"2040-05-06 07:08:09", "2040-05-06 07:08:09"},
      {"20400506070809", "2040-05-06 07:08:09"},
      {"2040-05-06", "2040-05-06 00:00:00"},
      {"20400506", "2040-05-06 00:00:00"},
      {"06 May 2040 07:08:09 GMT", "2040-05-06 07:08:09"},
      {"06 Dec 2039 23:59:58 +0000", "2039-12-06 23:59:58"},
      {"May 06 2040", "2040-05-06 00:00:00"},
      {"May 06  2040", "2040-05-06 00:00:00"},
      {"2099-12-31 23:59:59", "2099-12-31 23:59:59"},
      {"1999-02-03 04:05:06", "1999-02-03 04:05:06"},
  };
  // Formatting the parsed time gives back the same clock fields even for texts ending in GMT or
  // +0000, so the zone suffix causes no shift. A date without a time means midnight.
  for (const Case& c : cases) {
    num time = 0;
    ASSERT_EQ(parseDateTime(c.text, &time), 0) << c.text;
    EXPECT_STREQ(formatTime(time, 0), c.formatted) << c.text;
  }
}

TEST(TimeTexts, MonthAndDayWithTimeTakeTheCurrentYear) {
  num time = 0;
  // This form has neither year nor seconds: the year comes from the clock and the seconds become
  // 0.
  ASSERT_EQ(parseDateTime("Mar 04 05:06", &time), 0);
  std::string now = formatTime(getCurrentTime(), 0);
  EXPECT_EQ(std::string(formatTime(time, 0)), now.substr(0, 4) + "-03-04 05:06:00");
}

TEST(TimeTexts, DatesAfter2038AreNotRefused) {
  num early = 0, late = 0;
  ASSERT_EQ(parseDateTime("2038-01-19 03:14:07", &early), 0);
  // 2147483647, the largest signed 32-bit value, is 03:14:07 UTC on 19 January 2038. Going a full
  // day further keeps the result above it even in a zone many hours ahead of UTC.
  ASSERT_EQ(parseDateTime("2038-01-20 03:14:07", &late), 0);
  EXPECT_EQ(late - early, 86400);
  EXPECT_GT(late, 2147483647LL);
}

TEST(TimeTexts, WrongTextsAreReportedWithTheirOwnMessages) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"2040-13-06 07:08:09", "unexpected month: 13 in \"2040-13-06 07:08:09\" 19"},
      {"1969-05-06", "unexpected year: 1969"},
      {"2040-05-32", "unexpected day: 32"},
      {"2040-05-00", "unexpected day: 0"},
      {"2040-05-06 24:00:00", "unexpected hour: 24"},
      {"2040-05-06 23:60:00", "unexpected minute: 60"},
      {"2040-05-06 23:59:60", "unexpected second: 60"},
      {"2040/05/06 07:08:09", "wrong date/time format.1: 2040/05/06 07:08:09"},
      {"2040x506070809", "wrong date/time format.2: 2040x506070809"},
      {"2040/05/06", "wrong date format.7: 2040/05/06"},
      {"2040x506", "wrong date format.8: 2040x506"},
      {"06 Foo 2040 07:08:09 GMT", "wrong date/time format.0: Foo 2040 07:08:09 GMT"},
      {"06 May 20x0 07:08:09 GMT", "wrong date/time format.0: 20x0 07:08:09 GMT"},
      {"Foo 06 05:06", "wrong date/time format.3: Foo 06 05:06"},
      {"May xx  2040", "wrong date/time format.4: xx  2040"},
      {"Foo 06 2040", "wrong date/time format.5: Foo 06 2040"},
      {"May 06 x040", "wrong date/time format.6: 06 x040"},
      {"yesterday", "wrong date and/or time format.9: \"yesterday\""},
  };
  // Values out of range name the offending field, while texts of the wrong shape get a numbered
  // format message. Some of those quote only the rest from the failing part on: "06 May 20x0
  // 07:08:09 GMT" is reported as "20x0 07:08:09 GMT".
  for (const Case& c : cases) {
    // A new capture for each case keeps the messages of earlier texts out of the check for a
    // single message.
    LibraryMessages capture;
    // The odd start value must survive, because a failed parse leaves the caller's time untouched.
    num time = 12345;
    EXPECT_EQ(parseDateTime(c.text, &time), RESULT_REPORTED) << c.text;
    EXPECT_EQ(capture.only(), c.message) << c.text;
    EXPECT_EQ(time, 12345) << c.text;
  }
}

TEST(TimeTexts, RelativeTimes) {
  num now = getCurrentTime(), time = 0;
  EXPECT_TRUE(parseRelativeTime("now", &time));
  EXPECT_LE(time - now, 2);
  EXPECT_TRUE(parseRelativeTime("7d", &time));
  // Relative times count back from now, so the difference is positive. The 5 seconds allow for
  // slow runs, and the hour is added for days and hours but not for minutes and seconds.
  EXPECT_NEAR((double)(now - time), 7 * 86400.0, 3600 + 5);   // a daylight-saving change may lie between
  EXPECT_TRUE(parseRelativeTime("90m", &time));
  EXPECT_NEAR((double)(now - time), 90 * 60.0, 5);
  EXPECT_TRUE(parseRelativeTime("12h", &time));
  EXPECT_NEAR((double)(now - time), 12 * 3600.0, 3600 + 5);
  EXPECT_TRUE(parseRelativeTime("30s", &time));
  EXPECT_NEAR((double)(now - time), 30.0, 5);
  EXPECT_TRUE(parseRelativeTime("today", &time));
  // Skipping 10 characters passes over "YYYY-MM-DD" and leaves the time of day. The offsets 7 and
  // 4 below likewise skip to the day and to the month, showing that each word goes back to the
  // start of its period.
  EXPECT_STREQ(formatTime(time, 0) + 10, " 00:00:00");
  EXPECT_TRUE(parseRelativeTime("tomonth", &time));
  EXPECT_STREQ(formatTime(time, 0) + 7, "-01 00:00:00");
  EXPECT_TRUE(parseRelativeTime("toyear", &time));
  EXPECT_STREQ(formatTime(time, 0) + 4, "-01-01 00:00:00");
  time = 0;
  EXPECT_FALSE(parseRelativeTime("10000d", &time));   // five characters: not a relative time
  EXPECT_LE(time - now, 2);                            // but the current time is still given
  // An absolute date is refused here, although parseDateTime accepts the same text.
  EXPECT_FALSE(parseRelativeTime("2040-05-06", &time));
}
