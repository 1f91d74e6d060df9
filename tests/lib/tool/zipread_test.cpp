// Zip archive reading: the central directory list (comments, directory
// entries, damaged and hostile length fields, zip64), the local header walk
// with its digest, data descriptors and the check against a file list, and
// DOS times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "lib/filelist.h"
#include "lib/md5.h"
#include "lib/message_capture.h"
#include "lib/result.h"
#include "lib/tables.h"
#include "lib/tool/file_checks.h"
#include "lib/tool/tool_walk_driver.h"
#include "lib/tool/zip_builder.h"
#include "lib/tool/zipread.h"
#include "support/fixtures.h"

namespace {

// Feeds small archives, built in memory and written to a temporary folder, to the two zip readers
// and checks the names, sizes, times, digests and messages that come back. listZipCentralDir fills
// a list from the directory at the end, while checkZipLocalEntries walks the entries from the
// first byte and either collects them or, with false as its last argument, checks them off against
// a given list. Names come back with backslashes where the archive stores slashes. The time zone
// is fixed for each test, because DOS times carry none and are read as local time.
void setTimeZone(const char* zone) {
#ifdef _WIN32
  // With _putenv an empty value removes the variable, so a null zone has the same effect here as
  // unsetenv in the other branch.
  std::string setting = std::string("TZ=") + (zone ? zone : "");
  _putenv(setting.c_str());
  _tzset();
#else
  if (zone)
    setenv("TZ", zone, 1);
  else
    unsetenv("TZ");
  tzset();
#endif
}

// The time zone fixed to UTC for one test.
struct UtcZone {
  std::string saved;
  // Keeps an unset variable apart from one that was set, so the destructor knows whether to write
  // the saved value back or to remove TZ.
  bool had;
  UtcZone() {
    const char* now = getenv("TZ");
    had = now != nullptr;
    // Copied at once, because the text getenv points to may change or vanish when the variable is
    // set below.
    if (had) saved = now;
    setTimeZone("UTC0");
  }
  ~UtcZone() { setTimeZone(had ? saved.c_str() : nullptr); }
};

// Copies the names in list order, so a comparison with the result checks the order as well as the
// names.
std::vector<std::string> namesOf(FileList& list) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < list.getCount(); i++) names.push_back(list.names.getEntry(i, __LINE__));
  return names;
}

struct ZipReadTest : ::testing::Test {
  ToolWalkGuard guard;
  TempDir dir;
  MessageCapture messages;
  UtcZone utc;
  // The second is even because DOS times count in steps of two seconds; an odd one would not
  // survive the conversion.
  const uint32_t when = dosWord(2020, 5, 17, 13, 45, 30);

  // The loops reuse the default name, so each round writes its archive over the one before.
  std::string archive(const std::string& bytes, const std::string& name = "test.zip") { return dir.write(name, bytes); }
  std::vector<ZipTestEntry> twoFiles() {
    return {{"a.txt", "abc", when, false, false, ""}, {"sub/b.txt", "hello", when, false, false, ""}};
  }
};

}  // namespace

TEST_F(ZipReadTest, DosTimesConvertAsLocalTime) {
  // The high half 0x0021 is the date: year 0 after 1980, month 1 in the bits from 5 up, day 1. The
  // low half is midnight.
  EXPECT_EQ(dosTimeToTime(0x00210000), 315532800);   // 1980-01-01 00:00:00
  // The date is 40 << 9 | 5 << 5 | 17 = 0x50B1 and the time 13 << 11 | 45 << 5 | 15 = 0x6DAF; the
  // 15 stands for 30 seconds.
  EXPECT_EQ(dosTimeToTime(dosWord(2020, 5, 17, 13, 45, 30)), 1589723130);
}

TEST_F(ZipReadTest, TheCentralDirectoryIsFoundBehindATrailingComment) {
  // The end record is 22 bytes long and the comment follows it, so its place has to be searched
  // for: with 3000 characters it starts 3022 bytes before the end of the file.
  for (const std::string& comment : {std::string(), std::string("made by a test"), std::string(3000, 'c')}) {
    std::string path = archive(buildZip(twoFiles(), comment));
    FileList list;
    EXPECT_EQ(listZipCentralDir(path.c_str(), list), RESULT_DONE);
    ASSERT_EQ(namesOf(list), (std::vector<std::string>{"a.txt", "sub\\b.txt"})) << comment.size();
    EXPECT_EQ(list.sizes.getEntry(1, __LINE__), 5);
    EXPECT_EQ(list.times.getEntry(0, __LINE__), 1589723130);
    EXPECT_STREQ(list.rootNames.getEntry(0, __LINE__), "");
  }
}

TEST_F(ZipReadTest, DirectoryEntriesAreListedOnlyUnderWithDirs) {
  std::vector<ZipTestEntry> entries = {{"sub/", "", when, false, false, ""},
                                       {"sub/b.txt", "x", when, false, false, ""}};
  std::string path = archive(buildZip(entries));
  FileList plain, withDirs;
  EXPECT_EQ(listZipCentralDir(path.c_str(), plain), 0);
  EXPECT_EQ(namesOf(plain), (std::vector<std::string>{"sub\\b.txt"}));
  // Switched on between the two calls, so the same archive gives one name without the option and
  // two with it.
  globalOptions.withDirs = 1;
  EXPECT_EQ(listZipCentralDir(path.c_str(), withDirs), 0);
  EXPECT_EQ(namesOf(withDirs), (std::vector<std::string>{"sub\\", "sub\\b.txt"}));
}

TEST_F(ZipReadTest, AnEmptyEntryWithAHeaderLookalikeInItsExtraFieldIsNotMisread) {
  // The fixed part of a central record is 46 bytes, the signature and 42 more, so this extra field
  // looks like a whole record. A reader that searched for the next signature, instead of stepping
  // over the lengths, would stop inside it.
  std::string fake;
  putLe32(fake, 0x02014b50);
  fake += std::string(42, '\0');
  fake += "fake";
  std::vector<ZipTestEntry> entries = {{"empty.txt", "", when, false, false, fake},
                                       {"next.txt", "data", when, false, false, ""}};
  std::string path = archive(buildZip(entries));
  FileList list;
  EXPECT_EQ(listZipCentralDir(path.c_str(), list), RESULT_DONE);
  EXPECT_EQ(namesOf(list), (std::vector<std::string>{"empty.txt", "next.txt"}));
}

TEST_F(ZipReadTest, ALengthBeyondTheArchiveEndsTheListWithWhatWasRead) {
  std::string bytes = buildZip(twoFiles());
  // Local headers start with PK\x03\x04, so the inner search finds the central record of a.txt and
  // the outer one, starting a byte later, that of sub/b.txt.
  size_t second = bytes.find(std::string("PK\x01\x02", 4), bytes.find(std::string("PK\x01\x02", 4)) + 1);
  ASSERT_NE(second, std::string::npos);
  // Both fields have two bytes, so the damage makes a length of 65535, far more than this archive
  // holds. The entry read before it stays in the list and the result is still success.
  for (size_t field : {28u, 30u}) {   // name length, extra length
    std::string damaged = bytes;
    damaged[second + field] = '\xff';
    damaged[second + field + 1] = '\xff';
    std::string path = archive(damaged);
    FileList list;
    EXPECT_EQ(listZipCentralDir(path.c_str(), list), RESULT_DONE);
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"a.txt"})) << field;
  }
}

TEST_F(ZipReadTest, Zip64ArchivesAreRefusedWithAMessage) {
  // An offset of 0xffffffff is the format's mark for a value that is kept in a zip64 record
  // instead.
  std::string path = archive(buildZip(twoFiles(), "", 0xffffffffu));
  FileList list;
  EXPECT_EQ(listZipCentralDir(path.c_str(), list), RESULT_REPORTED);
  EXPECT_EQ(messages.take(), "1:zip64 archive not supported: " + path);
  EXPECT_EQ(list.getCount(), 0);
}

TEST_F(ZipReadTest, AMissingArchiveCannotBeOpened) {
  std::string path = dir.file("none.zip");
  FileList list;
  EXPECT_EQ(listZipCentralDir(path.c_str(), list), RESULT_REPORTED);
  EXPECT_EQ(checkZipLocalEntries(path.c_str(), nullptr, list, true), RESULT_REPORTED);
  // Each of the two readers reports the failure itself, and the captured messages come joined by a
  // bar.
  EXPECT_EQ(messages.take(), "1:unable to open: " + path + "|1:unable to open: " + path);
}

TEST_F(ZipReadTest, TextThatIsNoArchiveListsNothing) {
  std::string path = archive("just some text, no archive at all\n");
  FileList list;
  // Finding no end record is not an error here: the result is success and the list stays empty.
  EXPECT_EQ(listZipCentralDir(path.c_str(), list), RESULT_DONE);
  EXPECT_EQ(list.getCount(), 0);
}

TEST_F(ZipReadTest, TheLocalWalkCollectsEveryEntryAndDigestsTheWholeArchive) {
  std::vector<ZipTestEntry> entries = twoFiles();
  // The data contain a local header signature on purpose. The local header gives size 0, so the
  // end must be found from the descriptor, and stopping at the first PK\x03\x04 would cut the 26
  // bytes short.
  entries.push_back({"described.txt", "sizes follow PK\x03\x04 the data", when, true, true, "xx"});
  // The descriptor's signature is optional; without it the walk has only the descriptor's own
  // fields to go by.
  entries.push_back({"unsigned.txt", "no signature", when, true, false, ""});
  entries.push_back({"last.txt", "z", when, false, false, ""});
  std::string bytes = buildZip(entries, "comment");
  std::string path = archive(bytes);
  FileList list;
  KFTMD5 digest;
  // The total is global and keeps growing over the tests, so only the difference is compared.
  num before = scanTotalBytes;
  EXPECT_EQ(checkZipLocalEntries(path.c_str(), &digest, list, true), RESULT_DONE);
  EXPECT_EQ(namesOf(list),
            (std::vector<std::string>{"a.txt", "sub\\b.txt", "described.txt", "unsigned.txt", "last.txt"}));
  EXPECT_EQ(list.sizes.getEntry(2, __LINE__), 26);
  EXPECT_EQ(list.sizes.getEntry(3, __LINE__), 12);
  char hex[33];
  digestToHex(digest.digest(), hex);
  // The digest covers the file to its last byte, with the central directory and the comment, not
  // just the walked entries.
  EXPECT_EQ(hex, md5Hex(bytes));
  EXPECT_EQ(scanTotalBytes - before, (num)bytes.size());
}

TEST_F(ZipReadTest, AShortTailIsDigestedToo) {
  // Both inputs end in fewer bytes than the four of a signature: two in all, or three behind a
  // complete archive. They must still go into the digest.
  for (const std::string& bytes : {std::string("PP"), buildZip(twoFiles()) + "PK\x01"}) {
    FileList list;
    KFTMD5 digest;
    EXPECT_EQ(checkZipLocalEntries(archive(bytes).c_str(), &digest, list, true), RESULT_DONE);
    char hex[33];
    digestToHex(digest.digest(), hex);
    EXPECT_EQ(hex, md5Hex(bytes)) << bytes.size();
  }
}

TEST_F(ZipReadTest, TheLocalWalkStopsAtForeignOrCutShortData) {
  std::string bytes = buildZip(twoFiles());
  FileList list;
  // The walk expects a header at byte 0 and does not search for one, so four foreign bytes in
  // front are enough to stop it.
  EXPECT_EQ(checkZipLocalEntries(archive("JUNK" + bytes).c_str(), nullptr, list, true), ZIP_FOREIGN_SIGNATURE);
  // The fixed fields take 30 bytes, the name a.txt fills 30 to 34 and the data 35 to 37. A cut at
  // 36 therefore leaves one of the three data bytes.
  for (size_t cut : {10u, 33u, 36u}) {   // inside the fields, the name, the data
    std::string path = archive(bytes.substr(0, cut), "cut.zip");
    FileList partial;
    EXPECT_EQ(checkZipLocalEntries(path.c_str(), nullptr, partial, true), RESULT_REPORTED) << cut;
  }
  std::string zip64 = bytes;
  // The compressed size starts at byte 18, after the signature, three 2-byte fields, the time and
  // the checksum. All bits set mark a zip64 size, which is refused.
  zip64[18] = zip64[19] = zip64[20] = zip64[21] = '\xff';   // compressed size of the first entry
  FileList refused;
  EXPECT_EQ(checkZipLocalEntries(archive(zip64, "big.zip").c_str(), nullptr, refused, true), RESULT_REPORTED);
}

TEST_F(ZipReadTest, TheCheckReportsOutdatedAndMismatchedEntriesAndConsumesTheRest) {
  std::vector<ZipTestEntry> entries = {{"a.txt", "abc", when, false, false, ""},
                                       {"old.txt", "xy", when, false, false, ""},
                                       {"older.txt", "xy", when, false, false, ""},
                                       {"b.txt", "hello", when, false, false, ""}};
  std::string path = archive(buildZip(entries));
  FileList expected;
  // This size agrees with the archive's 3 bytes, while b.txt is entered with 4 although the
  // archive holds the 5 of "hello".
  EXPECT_EQ(expected.addFile("a.txt", "", 0, 3, 0), 0);
  EXPECT_EQ(expected.addFile("b.txt", "", 0, 4, 0), 0);
  // Both lists are global, so they are emptied before the check and again at the end, to keep
  // other tests' entries out and these from leaking.
  recordedMessages.reset();
  staleArchives.reset();
  EXPECT_EQ(checkZipLocalEntries(path.c_str(), nullptr, expected, false), RESULT_DONE);
  std::vector<std::string> recorded;
  for (int32_t i = 0; i < recordedMessages.getCount(); i++) recorded.push_back(recordedMessages.getEntry(i, __LINE__));
  auto has = [&](const std::string& text) {
    int n = 0;
    for (const std::string& r : recorded) n += r == text;
    return n;
  };
  EXPECT_EQ(has("info   : outdated file \"old.txt\" in archive \"" + path + "\""), 1);
  EXPECT_EQ(has("info   : outdated file \"older.txt\" in archive \"" + path + "\""), 1);
  // Two outdated entries must not repeat the hint; its absence is accepted too.
  EXPECT_LE(has("info   : if you want to cleanup your archive tree later, see 10-stale-list.txt"), 1);
  EXPECT_EQ(has("error  : size mismatch of \"b.txt\" in archive \"" + path + "\""), 1);
  // The archive has two outdated entries but is noted once.
  EXPECT_EQ(staleArchives.getCount(), 1);
  EXPECT_STREQ(staleArchives.getEntry(0, __LINE__), path.c_str());
  EXPECT_STREQ(expected.names.getEntry(0, __LINE__), "");        // a.txt was found and consumed
  EXPECT_STREQ(expected.names.getEntry(1, __LINE__), "b.txt");   // b.txt differs in size
  recordedMessages.reset();
  staleArchives.reset();
}

TEST_F(ZipReadTest, AnArchiveOfTheSystemsZipToolIsReadAlike) {
#ifdef _WIN32
  GTEST_SKIP() << "the zip tool is used only in the native tree";
#else
  if (system("command -v zip >/dev/null 2>&1") != 0) GTEST_SKIP() << "no zip tool installed";
  dir.write("in/one.txt", "first file\n");
  dir.write("in/deep/two.txt", std::string(5000, 'x'));
  // The -z option makes zip read an archive comment from its input up to a line with a single dot,
  // which the here-document supplies.
  std::string command = "cd '" + dir.path + "/in' && zip -q -r -z ../made.zip . >/dev/null 2>&1 <<'EOF'\nnote\n.\nEOF";
  ASSERT_EQ(system(command.c_str()), 0);
  std::string path = dir.file("made.zip");
  FileList central, local;
  EXPECT_EQ(listZipCentralDir(path.c_str(), central), RESULT_DONE);
  EXPECT_EQ(checkZipLocalEntries(path.c_str(), nullptr, local, true), RESULT_DONE);
  std::vector<std::string> names = namesOf(central);
  // The tool adds files in the order the folder yields them, so the names are sorted before
  // comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"deep\\two.txt", "one.txt"}));
  std::vector<std::string> localNames = namesOf(local);
  std::sort(localNames.begin(), localNames.end());
  // The local walk lists the folder entry as well, unlike the central list above, which leaves it
  // out unless withDirs is set.
  EXPECT_EQ(localNames, (std::vector<std::string>{"deep\\", "deep\\two.txt", "one.txt"}));
  // Written to a pipe, the tool puts the sizes into data descriptors behind the data.
  command = "cd '" + dir.path + "/in' && zip -q -r - . > ../streamed.zip 2>/dev/null";
  ASSERT_EQ(system(command.c_str()), 0);
  FileList streamed;
  EXPECT_EQ(checkZipLocalEntries(dir.file("streamed.zip").c_str(), nullptr, streamed, true), RESULT_DONE);
  std::vector<std::string> streamedNames = namesOf(streamed);
  std::sort(streamedNames.begin(), streamedNames.end());
  EXPECT_EQ(streamedNames, localNames);
  for (int32_t i = 0; i < streamed.getCount(); i++) {
    if (std::string(streamed.names.getEntry(i, __LINE__)) == "deep\\two.txt") {
      // The tool compresses this run of equal letters, so 5000 shows that the list holds the
      // unpacked size, taken from the descriptor.
      EXPECT_EQ(streamed.sizes.getEntry(i, __LINE__), 5000);
    }
  }
#endif
}

TEST_F(ZipReadTest, FilePositionsAreSixtyFourBit) {
  std::string path = archive(std::string(100, 'q'));
  FILE* file = fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // Starts at a value no position can have, so the check below fails if nothing is stored.
  num position = -1;
  EXPECT_EQ(setFilePos(file, 40, "f"), RESULT_DONE);
  EXPECT_EQ(getFilePos(file, &position, "f"), RESULT_DONE);
  EXPECT_EQ(position, 40);
  // A position before the start of the file cannot be set; the failure is reported under the name
  // passed in.
  EXPECT_EQ(setFilePos(file, -1, "f"), RESULT_REPORTED);
  EXPECT_EQ(messages.take(), "1:setpos failed on f");
  fclose(file);
}
