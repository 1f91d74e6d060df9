// File objects: names, references, lazy status, the content check, lines,
// raw reads and writes, the whole-file cache, archive names and the transfer
// record, on small files made in a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/coi/coi.h"
#include "lib/coi/libfixtures.h"
#include "lib/fsquery.h"
#include "lib/osfile.h"
#include "lib/result.h"

namespace {

// Every line readLine gives for the file, read with the buffer length.
std::vector<std::string> readAllLines(Coi& coi, const char* mode, int32_t length = 4096) {
  std::vector<std::string> lines;
  // A failed open gives the same empty list as an empty file, so an expected empty result does not
  // tell the two apart.
  if (coi.open(mode) != 0) return lines;
  std::vector<char> buffer((size_t)length);
  // The bound ends the test with a wrong result instead of a hang should readLine never return 0.
  for (int guard = 0; guard < 100000; guard++) {
    int32_t n = coi.readLine(buffer.data(), length);
    // Stops at the first 0, because one more readLine after the end is reported as an internal
    // error.
    if (n == 0) break;
    // The count has to match the string length, so no NUL may be left inside a line that is handed
    // out.
    EXPECT_EQ((size_t)n, strlen(buffer.data()));
    lines.push_back(buffer.data());
  }
  coi.close();
  return lines;
}

// The saved value is initialized before the constructor body changes the setting, and the
// destructor puts it back. Declare it ahead of the file objects whose content check should see the
// setting.
struct Utf16Switch {
  uint8_t saved = globalOptions.detectUtf16;
  explicit Utf16Switch(bool on) { setDetectUtf16(on); }
  ~Utf16Switch() { setDetectUtf16(saved != 0); }
};

// Puts a zero high byte behind each byte, which is right for characters up to 255 only. "Hi"
// becomes FF FE 48 00 69 00; without the mark the first two bytes are left out.
std::string utf16le(const std::string& text, bool mark = true) {
  std::string out = mark ? std::string("\xFF\xFE", 2) : std::string();
  for (char c : text) {
    out += c;
    out += '\0';
  }
  return out;
}

// The same with the high byte first: "Hi" becomes FE FF 00 48 00 69.
std::string utf16be(const std::string& text) {
  std::string out("\xFE\xFF", 2);
  for (char c : text) {
    out += '\0';
    out += c;
  }
  return out;
}

}  // namespace

// ---- names -------------------------------------------------------------------------

TEST(CoiNames, LeadingDotBackslashIsDroppedButDotDotIsKept) {
  // Only the form with the backslash is shortened; a leading "./" stays in the name.
  Coi a(".\\x\\y.txt", nullptr), b("..\\y.txt", nullptr), c("./y.txt", nullptr);
  EXPECT_STREQ(a.getName(), "x\\y.txt");
  EXPECT_STREQ(b.getName(), "..\\y.txt");
  EXPECT_STREQ(c.getName(), "./y.txt");
}

// The object stays usable after the message: getName gives an empty string, not null.
TEST(CoiNames, NullNameIsReportedAndLeavesAnEmptyName) {
  LibraryMessages capture;
  Coi coi(nullptr, nullptr);
  EXPECT_EQ(capture.only(), "int. #21161820");
  EXPECT_STREQ(coi.getName(), "");
}

// The colon counts only when there is no backslash, as in "C:x.txt". A name that ends in a
// backslash has an empty base name.
TEST(CoiNames, BaseNameAfterLastBackslashElseColon) {
  struct Case {
    const char* name;
    const char* base;
  } cases[] = {{"C:\\a\\b.txt", "b.txt"}, {"C:x.txt", "x.txt"}, {"plain", "plain"}, {"a\\b\\", ""},
               {"\\\\srv\\share", "share"}};
  for (const Case& c : cases) {
    Coi coi(c.name, nullptr);
    EXPECT_STREQ(coi.getBaseName(), c.base) << c.name;
  }
}

TEST(CoiNames, RootRefAndExtraTexts) {
  Coi coi("C:\\a\\b\\c.txt", "C:\\a");
  EXPECT_STREQ(coi.getRoot(false), "C:\\a");
  // The argument chooses the answer for a text that is not set: null for true, an empty string for
  // false. Setting null, as further down, clears the text again.
  EXPECT_EQ(coi.getRef(true), nullptr);
  EXPECT_STREQ(coi.getRef(false), "");
  EXPECT_EQ(coi.setRef("D:\\other"), 0);
  EXPECT_STREQ(coi.getRef(true), "D:\\other");
  EXPECT_EQ(coi.setRef(nullptr), 0);
  EXPECT_EQ(coi.getRef(true), nullptr);
  EXPECT_EQ(coi.setExtra("sort line"), 0);
  EXPECT_STREQ(coi.getExtra(), "sort line");
  // The root and the backslash behind it are cut off, so "C:\a\b\c.txt" under "C:\a" gives
  // "b\c.txt". Without a root the whole name comes back.
  EXPECT_STREQ(coi.rootrelname(), "b\\c.txt");
  Coi loose("x\\y.txt", nullptr);
  EXPECT_EQ(loose.getRoot(true), nullptr);
  EXPECT_STREQ(loose.rootrelname(), "x\\y.txt");
  EXPECT_EQ(loose.setNameAndRoot("C:\\r\\z.txt", "C:\\r"), 0);
  EXPECT_STREQ(loose.rootrelname(), "z.txt");
}

// ---- references and life -----------------------------------------------------------

TEST(CoiLife, ReferencedObjectIsNeverDestroyedNorFreed) {
  LibraryMessages capture;
  Coi* coi = new Coi("kept.txt", nullptr);
  EXPECT_EQ(coi->incRef(), 1);
  // With a reference open, destroy refuses, reports and leaves the object as it was.
  EXPECT_EQ(coi->destroy(), RESULT_REPORTED);
  EXPECT_EQ(capture.only(), "url has 1 refs open, cannot dtr: kept.txt");
  coi->deleteSelf(1);   // refused again: the object stays allocated and usable
  EXPECT_STREQ(coi->getName(), "kept.txt");
  EXPECT_EQ(capture.count(), 2u);
  // Drops the count from 1 to 0 and frees the object, so the pointer must not be used after this.
  // The message count stays at 2, since this time nothing is refused.
  releaseCoi(coi);      // the last reference frees it
  EXPECT_EQ(capture.count(), 2u);
}

TEST(CoiLife, ReferenceUnderflowWarns) {
  LibraryMessages capture;
  Coi coi("u.txt", nullptr);
  EXPECT_EQ(coi.decRef(), -1);
  EXPECT_TRUE(capture.hasWarning("ref.cnt underflow (-1): u.txt"));
  // Brings the count from -1 back to 0 before the destructor runs.
  coi.incRef();
}

TEST(CoiLife, CopyTakesNamesAndStatusButNoReferencesNorIo) {
  TempDir dir;
  dir.write("f.txt", "abc");
  Coi coi(libraryPath(dir, "f.txt").c_str(), "root");
  EXPECT_EQ(coi.setRef("partner"), 0);
  EXPECT_EQ(coi.setExtra("extra"), 0);
  // The original holds one reference while it is copied, so the twin's count of 0 shows that the
  // count is not carried over. The decRef at the end balances it before the destructor.
  coi.incRef();
  // Reads the status before the copy, so that the twin has a status to take over.
  ASSERT_EQ(coi.stat(), 1);
  coi.snapfile = 1;
  // Opened so that the original has an I/O record when it is copied; the twin must come without
  // one, or two objects would share a stream.
  ASSERT_EQ(coi.open("rb"), 0);
  Coi* twin = coi.copy();
  coi.close();
  ASSERT_NE(twin, nullptr);
  EXPECT_STREQ(twin->getName(), coi.getName());
  EXPECT_STREQ(twin->getRoot(true), "root");
  EXPECT_STREQ(twin->getRef(true), "partner");
  EXPECT_STREQ(twin->getExtra(), "extra");
  EXPECT_EQ(twin->getStatStatus(), 1);
  EXPECT_EQ(twin->getSize(), 3);
  EXPECT_EQ(twin->getRefCount(), 0);
  EXPECT_EQ(twin->snapfile, 1);
  EXPECT_FALSE(twin->hasIoState());
  twin->deleteSelf(1);
  coi.decRef();
}

// A copy answers the content questions as its original did, without reading:
// the probe's results and the flag that says they are known travel together.
TEST(CoiLife, CopyKeepsTheContentProbeWithItsKnownFlag) {
  TempDir dir;
  dir.write("snap.txt", ":snapfile kft,1\n:file:\nx\n");
  Coi coi(libraryPath(dir, "snap.txt").c_str(), nullptr);
  // This call examines the content and sets the known flag that the twin is checked for below.
  EXPECT_FALSE(coi.isBinary());
  ASSERT_TRUE(coi.isSnapfile());
  Coi* twin = coi.copy();
  ASSERT_NE(twin, nullptr);
  EXPECT_TRUE(twin->knownFlags & COI_KNOWN_CONTENT);
  EXPECT_TRUE(twin->isSnapfile());
  EXPECT_FALSE(twin->isBinary());
  EXPECT_FALSE(twin->hasIoState());   // answered from the copied probe
  twin->deleteSelf(1);
}

TEST(CoiLife, DestroyingWithAnOpenFileReportsAndCloses) {
  TempDir dir;
  dir.write("open.txt", "x");
  LibraryMessages capture;
  std::string path = libraryPath(dir, "open.txt");
  {
    Coi coi(path.c_str(), nullptr);
    ASSERT_EQ(coi.open("rb"), 0);
  }
  EXPECT_EQ(capture.only(), "missing close on " + path);
}

// The I/O record is dropped on request only while nothing is open through
// it; the content read stays known (the probe's answer) and a later read
// makes a new record.
TEST(CoiLife, TheIoRecordIsDroppedOnlyWhenNothingIsOpen) {
  TempDir dir;
  dir.write("f.txt", "abc\n");
  Coi coi(libraryPath(dir, "f.txt").c_str(), nullptr);
  ASSERT_EQ(coi.open("rb"), 0);
  coi.dropIoState();
  EXPECT_TRUE(coi.isFileOpen());   // refused: the file is open
  // The content is examined here, while the file is open, so the answer is already known when the
  // record goes.
  EXPECT_FALSE(coi.isBinary());
  coi.close();
  coi.dropIoState();
  EXPECT_FALSE(coi.hasIoState());
  EXPECT_FALSE(coi.isBinary());
  ASSERT_EQ(coi.open("rb"), 0);
  char line[16] = {};
  EXPECT_EQ(coi.readLine(line, (int32_t)sizeof(line)), 4);
  EXPECT_STREQ(line, "abc\n");
  coi.close();
}

// ---- status ------------------------------------------------------------------------

TEST(CoiStatus, MissingFileGivesMinusOneAndIsNotAskedAgain) {
  TempDir dir;
  std::string path = libraryPath(dir, "late.txt");
  Coi coi(path.c_str(), nullptr);
  // The first question reads the status and the failure is remembered. Size and time then stay at
  // -1 for this object although the file is created afterwards.
  EXPECT_EQ(coi.getSize(), -1);
  EXPECT_EQ(coi.getTime(), -1);
  EXPECT_EQ(coi.getStatStatus(), RESULT_REPORTED);
  dir.write("late.txt", "now it exists");
  EXPECT_EQ(coi.getSize(), -1);
  EXPECT_FALSE(coi.isDir());
  EXPECT_TRUE(coi.exists(true));   // the one question that asks again
  // A new object has no remembered failure and reads the status itself. The text written has 13
  // characters.
  Coi fresh(path.c_str(), nullptr);
  EXPECT_TRUE(fresh.exists(false));
  EXPECT_EQ(fresh.getSize(), 13);
}

TEST(CoiStatus, SizeTimesAndDirectoryOfRealEntries) {
  TempDir dir;
  dir.write("sub/f.txt", "12345");
  Coi file(libraryPath(dir, "sub\\f.txt").c_str(), nullptr);
  // Nothing is read when the object is made. The first question, getSize, fills in everything at
  // once, which is why all five low flags are set afterwards.
  EXPECT_FALSE(file.hasKnownProperties());
  EXPECT_EQ(file.getSize(), 5);
  EXPECT_EQ(file.getStatStatus(), 1);
  EXPECT_EQ(file.knownFlags & 0x1F, 0x1Fu);
  EXPECT_GT(file.getTime(), 0);
  EXPECT_FALSE(file.isDir());
  EXPECT_TRUE(file.isWriteableFile());
  Coi folder(libraryPath(dir, "sub").c_str(), nullptr);
  EXPECT_TRUE(folder.isDir());
  EXPECT_FALSE(folder.isWriteableFile());
  // With true a directory counts as existing, with false only a file does.
  EXPECT_TRUE(folder.exists(true));
  EXPECT_FALSE(folder.exists(false));
}

TEST(CoiStatus, SettersMarkWhatIsKnown) {
  // There is no such file, so a status read would fail and give -1. The values that come back can
  // only be the ones set here.
  Coi coi("nowhere\\x.txt", nullptr);
  coi.setSize(77);
  coi.setTimes(1000, 500);
  coi.setIsDir(false);
  EXPECT_EQ(coi.getSize(), 77);
  EXPECT_EQ(coi.getTime(), 1000);
  // The option chooses between the two times given to setTimes: 1000, the first, by default and
  // 500, the creation time, when it is on. It is global, so it is switched back at once.
  globalOptions.useCreationTime = 1;
  EXPECT_EQ(coi.getTime(), 500);
  globalOptions.useCreationTime = 0;
  EXPECT_FALSE(coi.isDir());
  EXPECT_EQ(coi.getStatStatus(), 0);   // nothing had to be read
}

TEST(CoiStatus, SelfTestModeNamesDirectoriesByTheirText) {
  // In this mode the answer comes from the name: "." and a path containing "mydir" count as
  // directories without any on the disk. The switch is global and is put back at the end.
  generalSwitches.selfTestMode = 1;
  Coi dot(".", nullptr), named("a\\mydir\\x", nullptr), other("a\\b", nullptr);
  EXPECT_TRUE(dot.isDir());
  EXPECT_TRUE(named.isDir());
  EXPECT_FALSE(other.isDir());
  generalSwitches.selfTestMode = 0;
}

TEST(CoiStatus, TimesAfter2038AndSizesPast2GB) {
  TempDir dir;
  dir.write("big.bin", "");
  std::string path = libraryPath(dir, "big.bin");
  // Both values lie above 2,147,483,647, the largest signed 32-bit number. The LL makes the
  // product itself 64 bits wide; in plain int it would overflow before the assignment.
  const num size = 3LL * 1024 * 1024 * 1024 + 5;
  const num time = 2300000000LL;   // 2042-11-18
  ASSERT_TRUE(setFileSize(path.c_str(), size));
  ASSERT_TRUE(setFileModificationTime(path.c_str(), time));
  Coi coi(path.c_str(), nullptr);
  EXPECT_EQ(coi.getSize(), size);
  EXPECT_EQ(coi.getTime(), time);
  EXPECT_EQ(getFileSize(path.c_str()), size);
  EXPECT_EQ(getFileSizeBySeek(path.c_str()), size);
  EXPECT_EQ(getFileTime(path.c_str()), time);
  // "r+b" keeps the existing content. "wb" would cut the file to nothing, and the size under test
  // would be gone.
  ASSERT_EQ(coi.open("r+b"), 0);
  ASSERT_EQ(coi.seek(size - 3, SEEK_SET), 0);
  EXPECT_EQ(coi.write("xyz", 3), 3);
  coi.close();
  ASSERT_EQ(coi.open("rb"), 0);
  // Starts one byte before the text written above. Of the 8 bytes asked for 4 are left: a zero
  // from the enlarged file, then xyz.
  ASSERT_EQ(coi.seek(size - 4, SEEK_SET), 0);
  char tail[8] = {};
  EXPECT_EQ(coi.read(tail, 8), 4);
  EXPECT_EQ(std::string(tail, 4), std::string("\0xyz", 4));
  coi.close();
}

// ---- lines -------------------------------------------------------------------------

TEST(CoiReadLine, FixturesGiveTheirLines) {
  // In "rb" mode a CR is dropped, while NUL and 1A each become a dot, so a line keeps its length.
  // In "r" mode the NUL at the start of a line ends the reading, and "cd" is not returned.
  struct Case {
    const char* what;
    std::string content;
    const char* mode;
    std::vector<std::string> lines;
  } cases[] = {
      {"text", "one\ntwo\n", "rb", {"one\n", "two\n"}},
      {"no final line end", "one\ntwo", "rb", {"one\n", "two"}},
      {"CRLF", "one\r\ntwo\r\n\r\n", "rb", {"one\n", "two\n", "\n"}},
      {"CR inside a line", "a\rb\n", "rb", {"ab\n"}},
      {"NUL and EOF byte", std::string("a\0b\x1A" "c\n", 6), "rb", {"a.b.c\n"}},
      {"NUL in text mode", std::string("ab\n\0cd\n", 7), "r", {"ab\n"}},
      {"empty", "", "rb", {}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    dir.write("f.txt", c.content);
    // Each case needs its own object although the file name is the same, because an object
    // remembers the status and content it has seen.
    Coi coi(libraryPath(dir, "f.txt").c_str(), nullptr);
    EXPECT_EQ(readAllLines(coi, c.mode), c.lines) << c.what;
  }
}

// A 20-byte buffer gives pieces of at most 10 characters. The first line has 26 with its LF and
// comes as 10, 10 and 6; the LF is on the last piece only, so a caller can tell where the line
// ends.
TEST(CoiReadLine, ShortBufferSplitsALineIntoPieces) {
  TempDir dir;
  dir.write("f.txt", "abcdefghijKLMNOPQRSTuvwxy\nz\n");
  Coi coi(libraryPath(dir, "f.txt").c_str(), nullptr);
  std::vector<std::string> expected = {"abcdefghij", "KLMNOPQRST", "uvwxy\n", "z\n"};
  EXPECT_EQ(readAllLines(coi, "rb", 20), expected);
}

TEST(CoiReadLine, LineLongerThanTheWindowComesInPiecesWithOneLineEnd) {
  TempDir dir;
  std::string longLine(50000, 'q');
  dir.write("f.txt", longLine + "\nend\n");
  Coi coi(libraryPath(dir, "f.txt").c_str(), nullptr);
  std::vector<std::string> lines = readAllLines(coi, "rb", 100000);
  // The long line needs at least three pieces, and "end" makes the fourth entry.
  ASSERT_GE(lines.size(), 4u);
  std::string joined;
  for (size_t i = 0; i + 1 < lines.size(); i++) {
    joined += lines[i];
    // Every piece before the line's last one must hold no LF. The last piece, next to last in the
    // list, must hold it as its final character.
    EXPECT_EQ(lines[i].find('\n'), i + 2 < lines.size() ? std::string::npos : lines[i].size() - 1);
    EXPECT_LE(lines[i].size(), (size_t)LINE_WINDOW_DATA);
  }
  EXPECT_EQ(joined, longLine + "\n");
  EXPECT_EQ(lines.back(), "end\n");
}

// The 30,000 CRs are more than one window holds, and all of them are dropped. A window that yields
// no text must lead to the next read; returning 0 would tell the caller that the file had ended.
TEST(CoiReadLine, LongRunOfCarriageReturnsIsNoEndOfFile) {
  TempDir dir;
  dir.write("f.txt", "a\n" + std::string(30000, '\r') + "b\n");
  Coi coi(libraryPath(dir, "f.txt").c_str(), nullptr);
  std::vector<std::string> expected = {"a\n", "b\n"};
  EXPECT_EQ(readAllLines(coi, "rb"), expected);
}

TEST(CoiReadLine, SeekStartsTheLinesAfresh) {
  TempDir dir;
  dir.write("f.txt", "first\nsecond\nthird\n");
  Coi coi(libraryPath(dir, "f.txt").c_str(), nullptr);
  ASSERT_EQ(coi.open("rb"), 0);
  char buffer[100];
  EXPECT_EQ(coi.readLine(buffer, 100), 6);
  // The first readLine already took the whole small file into the window, so the seek has to
  // discard it or "second" would come next. Position 13 is 6 bytes of "first" plus 7 of "second",
  // line ends included.
  ASSERT_EQ(coi.seek(13, SEEK_SET), 0);
  EXPECT_EQ(coi.readLine(buffer, 100), 6);
  EXPECT_STREQ(buffer, "third\n");
  ASSERT_EQ(coi.seek(0, SEEK_SET), 0);
  EXPECT_EQ(coi.readLine(buffer, 100), 6);
  EXPECT_STREQ(buffer, "first\n");
  coi.close();
}

TEST(CoiReadLine, ReadingOnAfterTheEndIsAnInternalError) {
  TempDir dir;
  dir.write("f.txt", "x\n");
  Coi coi(libraryPath(dir, "f.txt").c_str(), nullptr);
  ASSERT_EQ(coi.open("rb"), 0);
  char buffer[100];
  EXPECT_EQ(coi.readLine(buffer, 100), 2);
  // The first 0 is the normal end of the file. Only the call after it counts as misuse, so a
  // reader loop must stop at the first 0.
  EXPECT_EQ(coi.readLine(buffer, 100), 0);
  LibraryMessages capture;
  EXPECT_EQ(coi.readLine(buffer, 100), 0);
  EXPECT_EQ(capture.only(), "int. #65");
  // The refused call adds nothing: the count stays at the 2 bytes of the one line.
  EXPECT_EQ(coi.io->lineBytes, 2);
  coi.close();
}

// readLine keeps 10 bytes of the buffer for itself, so a buffer of 10 leaves no room for text. It
// reports that and returns 0, which a caller could take for the end of the file.
TEST(CoiReadLine, BufferWithoutRoomForACharacterIsRefused) {
  TempDir dir;
  dir.write("f.txt", "x\n");
  Coi coi(libraryPath(dir, "f.txt").c_str(), nullptr);
  ASSERT_EQ(coi.open("rb"), 0);
  LibraryMessages capture;
  char buffer[10];
  EXPECT_EQ(coi.readLine(buffer, 10), 0);
  EXPECT_EQ(capture.only(), "int. #66 10");
  coi.close();
}

// ---- the content check and UTF-16 ------------------------------------------------------

TEST(CoiContent, BinarySnapfileAndDatabaseFixtures) {
  struct Case {
    const char* name;
    std::string content;
    bool binary, snapfile;
  } cases[] = {
      {"text.txt", "plain text\n", false, false},
      {"zero.bin", std::string("ab\0cd", 5), true, false},
      {"empty.txt", "", false, false},
      {"snap.txt", ":snapfile kft,1\n:file:\nx\n", false, true},
      {"cluster.txt", ":cluster kft,2\n", false, true},
      {"bare.txt", ":snapfile kft,", false, false},   // the header alone is too short
      {"own.vldb", ":velmora-view-database,1\n", true, false},
      {"own.txt", ":velmora-view-database,1\n", false, false},
  };
  TempDir dir;
  for (const Case& c : cases) {
    dir.write(c.name, c.content);
    Coi coi(libraryPath(dir, c.name).c_str(), nullptr);
    EXPECT_EQ(coi.isBinary(), c.binary) << c.name;
    EXPECT_EQ(coi.isSnapfile(), c.snapfile) << c.name;
    // The check may open the file to read it, but must not leave it open.
    EXPECT_FALSE(coi.isFileOpen()) << c.name;
  }
}

TEST(CoiContent, ExaminedOnceOnly) {
  TempDir dir;
  dir.write("f.txt", "text\n");
  Coi coi(libraryPath(dir, "f.txt").c_str(), nullptr);
  EXPECT_FALSE(coi.isBinary());
  // The new content is binary, yet the object keeps its first answer. A new object is needed to
  // see the change.
  dir.write("f.txt", std::string("\0\0\0", 3));
  EXPECT_FALSE(coi.isBinary());
  Coi missing(libraryPath(dir, "none.txt").c_str(), nullptr);
  EXPECT_FALSE(missing.isBinary());
  // The false for a missing file is not a finding that it is text. Only the flag tells an examined
  // file from one that could not be read.
  EXPECT_EQ(missing.knownFlags & COI_KNOWN_CONTENT, 0u);   // nothing recorded
}

TEST(CoiContent, Utf16WithByteOrderMarkReadsAsText) {
  Utf16Switch on(true);
  TempDir dir;
  dir.write("le.txt", utf16le("Hello\r\nWorld\r\n"));
  dir.write("be.txt", utf16be("Hello\nWorld\n"));
  for (const char* name : {"le.txt", "be.txt"}) {
    Coi coi(libraryPath(dir, name).c_str(), nullptr);
    // The counters are global and run on over the tests, so the increase is checked. Checking and
    // reading a file together count it once.
    int32_t readBefore = localOptions.utf16FilesRead;
    EXPECT_FALSE(coi.isBinary()) << name;
    EXPECT_EQ(coi.getUtf16Mode(), name[0] == 'l' ? UTF16_LITTLE_ENDIAN : UTF16_BIG_ENDIAN);
    std::vector<std::string> expected = {"Hello\n", "World\n"};
    EXPECT_EQ(readAllLines(coi, "rb"), expected) << name;
    EXPECT_EQ(localOptions.utf16FilesRead, readBefore + 1);
  }
}

// The zero high bytes make the file look binary once detection is off. The mark is still noticed,
// as the detected counter shows, but the mode stays 0.
TEST(CoiContent, Utf16IsBinaryWhenDetectionIsOff) {
  Utf16Switch off(false);
  TempDir dir;
  dir.write("le.txt", utf16le("Hello\n"));
  Coi coi(libraryPath(dir, "le.txt").c_str(), nullptr);
  int32_t detectedBefore = localOptions.utf16FilesDetected;
  EXPECT_TRUE(coi.isBinary());
  EXPECT_EQ(coi.getUtf16Mode(), 0);
  EXPECT_EQ(localOptions.utf16FilesDetected, detectedBefore + 1);
}

TEST(CoiContent, OnlyAByteOrderMarkCountsAsUtf16) {
  Utf16Switch on(true);
  TempDir dir;
  dir.write("mark.txt", "\xFF\xFE");
  Coi coi(libraryPath(dir, "mark.txt").c_str(), nullptr);
  EXPECT_FALSE(coi.isBinary());
  EXPECT_EQ(coi.getUtf16Mode(), UTF16_LITTLE_ENDIAN);
  // The mark is not part of the text, so a file of just these two bytes has no line.
  EXPECT_EQ(readAllLines(coi, "rb"), std::vector<std::string>{});
}

TEST(CoiContent, Utf16AboveLatin1IsMarkedNotTurnedIntoAnotherLetter) {
  Utf16Switch on(true);
  TempDir dir;
  // "ab", e-acute (U+00E9), Cyrillic small a (U+0430, low byte 0x30 = '0'), LF.
  dir.write("mixed.txt", std::string("\xFF\xFE" "a\0b\0\xE9\0\x30\x04\n\0", 12));
  Coi coi(libraryPath(dir, "mixed.txt").c_str(), nullptr);
  EXPECT_FALSE(coi.isBinary());
  // E9 fits into one byte and is kept. The Cyrillic letter does not; keeping its low byte would
  // turn it into a '0', so it becomes '?'.
  std::vector<std::string> expected = {"ab\xE9?\n"};
  EXPECT_EQ(readAllLines(coi, "rb"), expected);
}

TEST(CoiContent, Utf16RefusesWritesAndOneByteReads) {
  Utf16Switch on(true);
  TempDir dir;
  dir.write("le.txt", utf16le("abc"));
  std::string path = libraryPath(dir, "le.txt");
  Coi coi(path.c_str(), nullptr);
  // The content check comes first because it finds the UTF-16 mode on which the refusals below
  // depend.
  ASSERT_FALSE(coi.isBinary());
  LibraryMessages capture;
  EXPECT_EQ(coi.open("wb"), RESULT_REPORTED);
  EXPECT_EQ(capture.only(), "write to utf-16 file not supported: " + path);
  capture.clear();
  ASSERT_EQ(coi.open("rb"), 0);
  char one[2];
  EXPECT_EQ(coi.read(one, 1), 0);
  EXPECT_EQ(capture.only(), "cannot read ucs-2, buffer too small: " + path);
  char three[3] = {};
  // Returning 0 is not the end of the file here. Of 3 bytes asked for 2 are read, and they are the
  // mark, which is dropped; the next read gives the three characters.
  EXPECT_EQ(coi.read(three, 3), 0);   // an odd size drops a byte: only the mark was read
  char rest[8] = {};
  EXPECT_EQ(coi.read(rest, 8), 3);
  EXPECT_STREQ(rest, "abc");
  coi.close();
}

// ---- raw input and output ---------------------------------------------------------------

TEST(CoiIo, WriteThenReadAndUpdateInPlace) {
  TempDir dir;
  std::string path = libraryPath(dir, "w.bin");
  Coi coi(path.c_str(), nullptr);
  ASSERT_EQ(coi.open("wb"), 0);
  EXPECT_EQ(coi.write("hello world", 11), 11);
  coi.close();
  ASSERT_EQ(coi.open("r+b"), 0);
  ASSERT_EQ(coi.seek(6, SEEK_SET), 0);
  // Overwrites the five bytes behind "hello " in place; the length stays 11, as the read below
  // confirms.
  EXPECT_EQ(coi.write("WORLD", 5), 5);
  coi.close();
  ASSERT_EQ(coi.open("rb"), 0);
  char buffer[32] = {};
  EXPECT_EQ(coi.read(buffer, sizeof(buffer)), 11);
  EXPECT_STREQ(buffer, "hello WORLD");
  EXPECT_EQ(coi.io->bytesRead, 11);
  EXPECT_GE(coi.msSinceOpen(), 0);
  coi.close();
}

// Without an open file, read and write return 0 and seek returns RESULT_REPORTED. The expected
// messages are listed in the order of the calls, so a new call here needs its text at the same
// place in the list.
TEST(CoiIo, MisuseIsReportedInTheLibrarysWords) {
  TempDir dir;
  dir.write("f.txt", "abc");
  std::string path = libraryPath(dir, "f.txt");
  Coi coi(path.c_str(), nullptr);
  LibraryMessages capture;
  char buffer[8];
  EXPECT_EQ(coi.read(buffer, 8), 0);
  EXPECT_EQ(coi.write("x", 1), 0);
  EXPECT_EQ(coi.seek(0, SEEK_SET), RESULT_REPORTED);
  coi.close();
  EXPECT_EQ(coi.open("a"), RESULT_REPORTED);
  ASSERT_EQ(coi.open("rb"), 0);
  EXPECT_EQ(coi.seek(0, SEEK_END), RESULT_REPORTED);
  coi.close();
  std::vector<std::string> expected = {"read on non-open file: " + path,  "write on non-open file: " + path,
                                       "seek on non-open file: " + path,  "close on non-open file: " + path,
                                       "unsupported mode \"a\": " + path, "internal: seek: supports only SEEK_SET"};
  // An ASSERT, because the loop would read past the end of the messages if there were fewer than
  // expected.
  ASSERT_EQ(capture.count(), expected.size());
  for (size_t i = 0; i < expected.size(); i++) EXPECT_EQ(capture.messages[i].text, expected[i]);
}

// open stays silent when the file is missing, so the caller has to report the failure itself if it
// matters.
TEST(CoiIo, OpeningAMissingFileFailsWithoutAMessage) {
  TempDir dir;
  LibraryMessages capture;
  Coi coi(libraryPath(dir, "none.txt").c_str(), nullptr);
  EXPECT_EQ(coi.open("rb"), RESULT_REPORTED);
  EXPECT_FALSE(coi.isFileOpen());
  EXPECT_EQ(capture.count(), 0u);
}

TEST(CoiIo, ReopeningKeepsOneStream) {
  TempDir dir;
  dir.write("f.txt", "one\n");
  Coi coi(libraryPath(dir, "f.txt").c_str(), nullptr);
  ASSERT_EQ(coi.open("rb"), 0);
  ASSERT_EQ(coi.open("rb"), 0);   // the first stream is closed, not leaked
  char buffer[16];
  EXPECT_EQ(coi.readLine(buffer, 16), 4);
  // One close is enough after two opens, since the second open replaced the first stream.
  coi.close();
  EXPECT_FALSE(coi.isFileOpen());
}

#ifndef _WIN32
TEST(CoiIo, DriveLetterPathsAreRefusedWithAReasonOnPosix) {
  Coi coi("C:\\data\\x.txt", nullptr);
  EXPECT_EQ(coi.open("rb"), RESULT_REPORTED);
  // The detail starts with a blank, so it can be put straight behind a message, and it is empty
  // when there is nothing to add.
  EXPECT_STREQ(coi.lastErrorDetail(), " (drive letters have no meaning on this system)");
  EXPECT_EQ(coi.getSize(), -1);
  Coi network("\\\\server\\share\\x.txt", nullptr);
  // Known without an open, so the reason comes from the form of the name. A relative path with
  // backslashes is accepted.
  EXPECT_STREQ(network.lastErrorDetail(), " (network paths have no meaning on this system)");
  Coi relative("sub\\x.txt", nullptr);
  EXPECT_STREQ(relative.lastErrorDetail(), "");
}
#endif

// ---- the whole-file cache --------------------------------------------------------------

TEST(CoiCache, LoadedContentServesLaterOpens) {
  TempDir dir;
  dir.write("c.txt", "line1\nline2\n");
  std::string path = libraryPath(dir, "c.txt");
  Coi coi(path.c_str(), nullptr);
  char* data = nullptr;
  num size = 0;
  // Gives the cached bytes and their number, 12 here, with a NUL behind them, so data can also be
  // used as a string.
  ASSERT_EQ(coi.loadContent(&data, &size), 0);
  EXPECT_EQ(size, 12);
  EXPECT_STREQ(data, "line1\nline2\n");
  // With the file gone, the lines below can come only from the cache.
  ASSERT_TRUE(removeFile(path.c_str()));
  std::vector<std::string> expected = {"line1\n", "line2\n"};
  EXPECT_EQ(readAllLines(coi, "rb"), expected);
  EXPECT_EQ(readAllLines(coi, "rb"), expected);   // close rewinds the cache
  LibraryMessages capture;
  ASSERT_EQ(coi.open("rb"), 0);
  EXPECT_EQ(coi.seek(6, SEEK_SET), 0);
  char buffer[8] = {};
  EXPECT_EQ(coi.read(buffer, 5), 5);
  EXPECT_STREQ(buffer, "line2");
  // 13 lies behind the end of the 12 cached bytes and is refused. The write below is refused as
  // well, since it would leave cache and file with different content.
  EXPECT_EQ(coi.seek(13, SEEK_SET), RESULT_REPORTED);
  EXPECT_EQ(coi.write("x", 1), 0);
  coi.close();
  EXPECT_EQ(capture.messages.size(), 2u);
  EXPECT_TRUE(capture.hasError("cannot seek to position 13"));
  EXPECT_TRUE(capture.hasError("write: conflict with cached data"));
  EXPECT_EQ(coi.releaseContent(), 0);
  EXPECT_EQ(coi.open("rb"), RESULT_REPORTED);   // the file itself is gone
}

// Once the file is opened for writing the cached bytes are out of date. If they were kept, the
// last read would give "old" instead of "new!".
TEST(CoiCache, OpeningForWritingDropsTheCache) {
  TempDir dir;
  dir.write("c.txt", "old");
  Coi coi(libraryPath(dir, "c.txt").c_str(), nullptr);
  char* data = nullptr;
  ASSERT_EQ(coi.loadContent(&data, nullptr), 0);
  ASSERT_EQ(coi.open("wb"), 0);
  EXPECT_EQ(coi.io->cache, nullptr);
  EXPECT_EQ(coi.write("new!", 4), 4);
  coi.close();
  EXPECT_EQ(readAllLines(coi, "rb"), std::vector<std::string>{"new!"});
}

TEST(CoiCache, ContentWithinABlockIsReadAndFreedWithTheBlock) {
  // A reader thread's buffer: room for a header, then the content. Each way
  // the cache ends must free the block itself (a sanitizer build sees a
  // wrong pointer given back).
  TempDir dir;
  std::string path = libraryPath(dir, "never-written.txt");
  const std::vector<std::string> expected = {"line1\n", "line2\n"};
  // One round for each way the cache can end: released by hand, dropped by an open for writing, or
  // ended with the object.
  for (int end = 0; end < 3; end++) {
    SCOPED_TRACE(end);
    char* block = (char*)malloc(32);
    ASSERT_NE(block, nullptr);
    memcpy(block, "header", 6);
    // Copies 13 bytes, the 12 of text and their NUL; setContentWithin below is told 12. The text
    // starts 6 bytes into the block.
    memcpy(block + 6, "line1\nline2\n", 13);
    Coi coi(path.c_str(), nullptr);
    // Takes over the block: the test does not free it. The start of the block and the offset are
    // passed separately because free needs the address malloc gave, not that of the text.
    coi.setContentWithin(block, 6, 12, 0, true);
    // The lines have to come from the block. In the first round the file does not exist, and in
    // the third it is the empty one that the second round's "wb" created.
    EXPECT_EQ(readAllLines(coi, "rb"), expected);
    EXPECT_FALSE(coi.isBinary());
    if (end == 0) {
      EXPECT_EQ(coi.releaseContent(), 0);
    }
    if (end == 1) {
      ASSERT_EQ(coi.open("wb"), 0);
      EXPECT_EQ(coi.io->cache, nullptr);
      coi.close();
    }
    // end 2: the file object's end frees it
  }
}

TEST(CoiCache, MissingFileCannotBeLoaded) {
  TempDir dir;
  std::string path = libraryPath(dir, "none.txt");
  Coi coi(path.c_str(), nullptr);
  LibraryMessages capture;
  char* data = nullptr;
  EXPECT_EQ(coi.loadContent(&data, nullptr), RESULT_REPORTED);
  EXPECT_EQ(coi.loadContent(nullptr, nullptr), RESULT_REPORTED);
  // Both calls fail but only one message appears, the one for the unreadable file; a null result
  // pointer is refused silently.
  EXPECT_EQ(capture.only(), "unable to read: " + path);
}

// ---- archive names -----------------------------------------------------------------------

TEST(ArchiveNames, BuiltInExtensionsAndWebQueries) {
  // The case of the letters does not matter. For an http name the query is cut off first, so
  // "a.zip?x=1" counts and "a.txt?f=.zip" does not. In a local name the '?' is an ordinary
  // character and the last extension decides.
  struct Case {
    const char* name;
    bool archive;
  } cases[] = {
      {"a.zip", true},        {"A.ZIP", true},         {"lib.jar", true},        {"x.ear", true},
      {"x.war", true},        {"x.aar", true},         {"x.xpi", true},          {"a.zip.txt", false},
      {"zip", false},         {"", false},             {"http://h/a.zip?x=1", true},
      {"http://h/a.txt?f=.zip", false},                {"c:\\a.txt?x.zip", true},
  };
  for (const Case& c : cases) EXPECT_EQ(isArchiveName(c.name), c.archive) << c.name;
  // A leading '!' makes the token no archive name, even with a matching extension.
  EXPECT_FALSE(isArchiveToken("!a.zip"));
  EXPECT_TRUE(isArchiveToken("a.zip"));
}

TEST(ArchiveNames, EnvironmentAddsWordsOfLettersAndDigits) {
  EnvironmentGuard guard("KFT_ZIP_EXT");
  // A word ends at the first character that is no letter or digit, so ".tar.gz" adds "tar" and the
  // "gz" behind it is not taken.
  setEnvironment("KFT_ZIP_EXT", ".7z .rar;.tar.gz");
  loadArchiveExtensions();
  EXPECT_TRUE(isArchiveName("x.7z"));
  EXPECT_TRUE(isArchiveName("x.RAR"));
  EXPECT_TRUE(isArchiveName("x.tar"));
  EXPECT_FALSE(isArchiveName("x.gz"));
  int count = 0;
  while (archiveExtensions[count]) count++;
  // Six built-in extensions plus 7z, rar and tar.
  EXPECT_EQ(count, 9);
  std::string many;
  // Forty words are more than the table takes. The surplus is left out and the first ones, such as
  // .e0, are kept.
  for (int i = 0; i < 40; i++) many += ".e" + std::to_string(i);
  setEnvironment("KFT_ZIP_EXT", many.c_str());
  loadArchiveExtensions();   // prints its complaint to standard error
  // Bounded by the slots as well, so the count cannot run out of the table should its closing null
  // be missing.
  count = 0;
  while (count < ARCHIVE_EXTENSION_SLOTS && archiveExtensions[count]) count++;
  EXPECT_LE(count, ARCHIVE_EXTENSION_MAX);
  EXPECT_TRUE(isArchiveName("a.e0"));
  setEnvironment("KFT_ZIP_EXT", nullptr);
  // The table is global, and changing the variable does nothing until it is loaded again. This
  // reload leaves the built-in list for the tests that follow.
  loadArchiveExtensions();
  EXPECT_FALSE(isArchiveName("a.e0"));
  EXPECT_TRUE(isArchiveName("a.zip"));
}

// ---- the transfer record --------------------------------------------------------------------

TEST(TransferRecord, StartCountAndReset) {
  num elapsed = -1, done = -1, total = -1;
  resetTransferStats();
  EXPECT_EQ(getTransferStats(&elapsed, &done, &total), nullptr);
  startTransfer("copy");
  addTransferDone(10);
  // Returns the new sum, 10 + 5, not the amount added.
  EXPECT_EQ(addTransferDone(5), 15);
  setTransferTotal(100);
  const TransferStats* stats = getTransferStats(&elapsed, &done, &total);
  ASSERT_NE(stats, nullptr);
  EXPECT_STREQ(stats->name, "copy");
  EXPECT_GE(elapsed, 0);
  EXPECT_EQ(done, 15);
  EXPECT_EQ(total, 100);
  std::string longName(300, 'n');
  startTransfer(longName.c_str());
  // A name of 300 characters is cut to what the record can hold.
  EXPECT_EQ(strlen(transferStats.name), (size_t)TRANSFER_NAME_CHARS);
  // A null name ends the record: the statistics are null again, as after a reset.
  startTransfer(nullptr);
  EXPECT_EQ(getTransferStats(&elapsed, &done, &total), nullptr);
  startTransfer("read");
  TempDir dir;
  dir.write("f.txt", "x");
  Coi coi(libraryPath(dir, "f.txt").c_str(), nullptr);
  // Opening a file clears the record, so a transfer has to be started after the open.
  ASSERT_EQ(coi.open("rb"), 0);   // opening resets the record
  EXPECT_EQ(getTransferStats(&elapsed, &done, &total), nullptr);
  coi.close();
}

TEST(TextBytes, ControlCharactersThatCountAsText) {
  // Counts in int because a uint8_t can never reach 256 and the loop would not end.
  for (int b = 0; b < 256; b++) {
    // From 28 up every byte counts as text, those above 127 included. Below that only these seven
    // do; 11, between LF and form feed, is not among them.
    bool expected = b >= 28 || b == 8 || b == 9 || b == 10 || b == 12 || b == 13 || b == 26 || b == 27;
    EXPECT_EQ(isTextByte((uint8_t)b), expected) << b;
  }
}

// A device under a file's name (any "aux.*" on Windows) does not open, and
// the caller's message can say why.
TEST(CoiDevice, ADeviceDoesNotOpenAndSaysWhatItIs) {
  TempDir dir;
#ifdef _WIN32
  const std::string device = "\\\\.\\NUL";
#else
  const std::string device = "/dev/null";
#endif
  Coi coi(device.c_str(), nullptr);
  // The system itself can open this name, so the refusal comes from open, which tells a device
  // from a file.
  EXPECT_NE(coi.open("rb"), 0);
  EXPECT_STREQ(coi.lastErrorDetail(), " (a device, not a file)");
  Coi plain(dir.write("plain.txt", "text\n").c_str(), nullptr);
  EXPECT_EQ(plain.open("rb"), 0);
  // An ordinary file that opened has no detail to give.
  EXPECT_STREQ(plain.lastErrorDetail(), "");
  plain.close();
}
