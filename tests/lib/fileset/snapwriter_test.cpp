// The snapfile writer: header lines, escapes, long lines, wrapping, binary
// files, snapfiles among the selected files, the sink's calls and the output file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "lib/coi/coi.h"
#include "lib/coi/libfixtures.h"
#include "lib/fileset/snapwriter.h"
#include "lib/fileset/walk.h"
#include "lib/osfile.h"
#include "lib/progress.h"
#include "lib/snapcapture.h"

namespace {

// Writes small files into a temporary folder, sends each through writeSnapEntry and compares the
// lines that a capture sink collected with an expected list. The fixture wraps the path in a Coi,
// hands it over together with the sink's walk, and returns the writer's own result code. Header
// flags, the binary and UTF-16 switches, the wrap column and the scan totals are global, so a test
// sets them before it writes. Callbacks put on the sink show how refusals, stops, whole-file loads
// and progress results come back to the caller. A few tests call buildSnapHeader, writeSnapText or
// isWhiteSpaceOnly directly.
typedef std::vector<std::string> SnapLines;

// Writes one file as an entry through the capture sink.
struct WriterFixture : ::testing::Test {
  // Declared first, so it is constructed before the folder, the sink and the messages and
  // destroyed after them.
  WalkStateGuard state;
  TempDir dir;
  SnapCapture sink;
  LibraryMessages messages;

  // With no flags the header is the bare ":file:", which keeps times and sizes out of the lines
  // that entry() builds.
  void SetUp() override { setSnapHeaderFlags(0); }

  std::string path(const std::string& name) { return libraryPath(dir, name); }

  // The result is the writer's code. Writing the same name again replaces the content, which the
  // wrapping tests rely on when they reuse w.txt.
  int32_t writeFile(const std::string& name, const std::string& content) {
    dir.write(name, content);
    return writeExisting(name);
  }
  // Sends a file through the writer without touching its content, so a test can repeat a file
  // under other switches or name one that does not exist.
  int32_t writeExisting(const std::string& name) {
    Coi file(path(name).c_str(), nullptr);
    return writeSnapEntry(sink.walk, &file);
  }
  // The lines of an entry of name with the bare prefix as its header.
  SnapLines entry(const std::string& name, const SnapLines& body) {
    // An entry is header, name, body and one closing empty line. A body of one line therefore
    // gives four lines, and a test that expects a cut or skipped entry has to spell its lines out
    // instead.
    SnapLines all = {":file:\n", path(name) + "\n"};
    all.insert(all.end(), body.begin(), body.end());
    all.push_back("\n");
    return all;
  }
};

}  // namespace

// ---- header lines ------------------------------------------------------------------

TEST_F(WriterFixture, HeaderWithTimeAndSizeIsPaddedTo78Columns) {
  // Asks for all attributes at once. The file is plain text, so no code attribute shows up in the
  // expected header.
  setSnapHeaderFlags(0xffff);
  // 1233 letters and the line feed make 1234 bytes, the size the header must show.
  dir.write("a.txt", std::string(1233, 'x') + "\n");
  // The time is fixed before the Coi is built, since the header prints it and the expected text
  // has to be constant.
  ASSERT_TRUE(setFileModificationTime(path("a.txt").c_str(), 1234567890));
  Coi file(path("a.txt").c_str(), nullptr);
  char header[SNAP_HEADER_LIMIT + 1];
  int length = buildSnapHeader(&file, header, sizeof(header));
  // 6 + 45 blanks + 17 + 10 characters.
  std::string expected = ":file:" + std::string(45, ' ') + " mtime=1234567890 size=1234";
  EXPECT_EQ(std::string(header), expected);
  EXPECT_EQ(length, 78);
  // Checks the helper expectedHeader against the text spelled out above, because the UTF-16 test
  // takes its headers from that helper.
  EXPECT_EQ(expected, expectedHeader(1234567890, 1234));
}

// As soon as one flag is set the header is filled to 78 columns with the attributes at the right
// edge: 6 + 65 + 7 for the size, 6 + 61 + 11 for the time. An attribute that does not apply leaves
// blanks, 6 + 72, while flags of 0 give no padding at all.
TEST_F(WriterFixture, HeaderAttributesFollowTheFlags) {
  dir.write("a.txt", "abc\n");
  ASSERT_TRUE(setFileModificationTime(path("a.txt").c_str(), 1000));
  struct Case {
    int32_t flags;
    std::string expected;
  } cases[] = {
      {0, ":file:"},
      {SNAP_HEADER_SIZE, ":file:" + std::string(65, ' ') + " size=4"},
      {SNAP_HEADER_MTIME, ":file:" + std::string(61, ' ') + " mtime=1000"},
      {SNAP_HEADER_CODE, ":file:" + std::string(72, ' ')},   // not a UTF-16 file
  };
  for (const Case& c : cases) {
    setSnapHeaderFlags(c.flags);
    Coi file(path("a.txt").c_str(), nullptr);
    char header[SNAP_HEADER_LIMIT + 1];
    buildSnapHeader(&file, header, sizeof(header));
    EXPECT_EQ(std::string(header), c.expected) << "flags " << c.flags;
  }
}

// The size in the header is that of the raw file: a mark of 2 bytes and three characters of 2
// bytes are 8. The body arrives converted, so both byte orders yield the same "hi" line.
TEST_F(WriterFixture, Utf16FilesNameTheirByteOrderInTheHeader) {
  setSnapHeaderFlags(0xffff);
  setDetectUtf16(true);
  // The length is given because the text holds zero bytes; built from the literal alone, the
  // string would end at the first of them.
  dir.write("le.txt", std::string("\xFF\xFE" "h\0i\0\n\0", 8));
  dir.write("be.txt", std::string("\xFE\xFF" "\0h\0i\0\n", 8));
  ASSERT_TRUE(setFileModificationTime(path("le.txt").c_str(), 1234567890));
  ASSERT_TRUE(setFileModificationTime(path("be.txt").c_str(), 1234567890));
  EXPECT_EQ(writeExisting("le.txt"), 0);
  EXPECT_EQ(writeExisting("be.txt"), 0);
  SnapLines expected = {expectedHeader(1234567890, 8, " code=utf16le") + "\n", path("le.txt") + "\n", "hi\n", "\n",
                        expectedHeader(1234567890, 8, " code=utf16be") + "\n", path("be.txt") + "\n", "hi\n", "\n"};
  EXPECT_EQ(sink.lines, expected);
  // The switch is global and not part of the fixture, so the test turns it off itself.
  setDetectUtf16(false);
}

TEST_F(WriterFixture, LongPrefixAndHeaderStayWithinTheirLimits) {
  setSnapHeaderFlags(0xffff);
  dir.write("a.txt", "x\n");
  Coi file(path("a.txt").c_str(), nullptr);
  char small[20];
  int length = buildSnapHeader(&file, small, sizeof(small));
  // The buffer of 20 holds 19 characters and the closing zero. The cut falls inside the padding, 6
  // + 13, before any attribute, and the returned length is that of the shortened text.
  EXPECT_EQ(length, 19);
  EXPECT_EQ(std::string(small), ":file:" + std::string(13, ' '));
}

// ---- text lines --------------------------------------------------------------------

TEST_F(WriterFixture, HeaderLikeLinesGetAnApostrophe) {
  // A line gets the apostrophe when it begins with one of the three record markers, because a
  // reader of the snapfile would otherwise take it for a new record. A marker further inside the
  // line is harmless, and a line that already starts with an apostrophe does not get a second one.
  EXPECT_EQ(writeFile("a.txt", ":file:x\n:snapfile kft,1\n:cluster kft,2\nplain :file:\n'kept\n"), 0);
  EXPECT_EQ(sink.lines, entry("a.txt", {"':file:x\n", "':snapfile kft,1\n", "':cluster kft,2\n", "plain :file:\n",
                                        "'kept\n"}));
}

// The sink sees one form of line end whatever the file uses. The added end after "last" keeps the
// entry's closing empty line from being joined to the text.
TEST_F(WriterFixture, CrLfArrivesAsLfAndALastLineWithoutLfGetsALineEnd) {
  EXPECT_EQ(writeFile("a.txt", "one\r\ntwo\r\nlast"), 0);
  EXPECT_EQ(sink.lines, entry("a.txt", {"one\n", "two\n", "last\n"}));
}

TEST_F(WriterFixture, AnEmptyFileSendsOneEmptyLineAndIsNotCounted) {
  EXPECT_EQ(writeFile("empty.txt", ""), 0);
  // Neither header nor name is sent for an empty file, just a single line end, so entry() cannot
  // be used for the comparison.
  EXPECT_EQ(sink.lines, SnapLines({"\n"}));
  EXPECT_EQ(scanProgress.getFiles(), 0u);
  // A file with content raises the count to 1, which shows that the 0 before came from the empty
  // file and not from an idle counter.
  EXPECT_EQ(writeFile("one.txt", "x\n"), 0);
  EXPECT_EQ(scanProgress.getFiles(), 1u);
}

TEST_F(WriterFixture, LinesAndBytesAreCounted) {
  EXPECT_EQ(writeFile("a.txt", "abc\nde\n"), 0);
  EXPECT_EQ(globalOptions.scanTotalLines, 2u);
  // Line ends count as bytes: 4 for "abc" and 3 for "de" make 7.
  EXPECT_EQ(scanTotalBytes, 7);
}

TEST_F(WriterFixture, ALineWithoutLineEndsIsSplitAt4086) {
  std::string text;
  // The repeating alphabet makes a shifted cut visible: 4086 leaves a remainder of 4 when divided
  // by 26, so the second piece has to begin with "e". The 10000 characters fall into 4086, 4086
  // and 1828.
  for (int i = 0; i < 10000; i++) text += (char)('a' + i % 26);
  EXPECT_EQ(writeFile("long.txt", text), 0);
  SnapLines expected =
      entry("long.txt", {text.substr(0, 4086) + "\n", text.substr(4086, 4086) + "\n", text.substr(8172) + "\n"});
  EXPECT_EQ(sink.lines, expected);
}

// One warning per file, however often its lines split: the line of the
// first split and how many splits there were.
TEST_F(WriterFixture, SplitsAreWarnedAboutOncePerFileWithTheirCount) {
  std::string piece(4086, 'p');
  struct Case {
    std::string content;
    bool snapfile;         // copied as a snapfile, not read as a text
    std::string ending;    // of the warning, after the file name
  } cases[] = {
      {std::string(10000, 'a'), false, ", line 1 (2 times)"},
      {std::string(100 * 4086 + 5, 'b'), false, ", line 1 (100 times)"},
      {"short\n" + std::string(9000, 'c') + "\nmid\n" + std::string(5000, 'd') + "\n", false, ", line 2 (3 times)"},
      {piece + "x\n", false, ", line 1"},
      {":snapfile kft,1.0.7,lprefix=:file:\n:file:\none.txt\n" + piece + piece + "y\n\n", true, ", line 4 (2 times)"},
  };
  // Without it the last case, a snapfile, would be skipped with a note and never reach the
  // splitting.
  sink.walk.resnap = 1;
  int n = 0;
  for (const Case& c : cases) {
    std::string name = "split" + std::to_string(n++) + (c.snapfile ? ".snp" : ".txt");
    SCOPED_TRACE(name);
    // only() is checked against a single message, so those of the previous case have to go first.
    messages.clear();
    EXPECT_EQ(writeFile(name, c.content), 0);
    EXPECT_EQ(messages.only(), "max line length 4096 reached, splitting. file " + path(name) + c.ending);
  }
}

// The limit of 4086 applies to the text without its line feed. A line that just fits raises no
// warning and still counts as one line.
TEST_F(WriterFixture, ALineOfExactlyTheMaximumIsNotSplit) {
  std::string line(4086, 'q');
  EXPECT_EQ(writeFile("exact.txt", line + "\nnext\n"), 0);
  EXPECT_EQ(sink.lines, entry("exact.txt", {line + "\n", "next\n"}));
  EXPECT_EQ(messages.count(), 0u);
  EXPECT_EQ(globalOptions.scanTotalLines, 2u);
}

// What is left after a split becomes a line of its own in the snapfile, so it needs the same check
// for record markers as a line read from the file.
TEST_F(WriterFixture, TheRestOfASplitLineIsEscapedWhenItLooksLikeARecord) {
  std::string head(4086, 'h');
  EXPECT_EQ(writeFile("split.txt", head + ":file:tail\nline 2\n"), 0);
  EXPECT_EQ(sink.lines, entry("split.txt", {head + "\n", "':file:tail\n", "line 2\n"}));
  std::string warning = "max line length 4096 reached, splitting. file " + path("split.txt") + ", line 1";
  EXPECT_EQ(messages.only(), warning);
}

// ---- wrapping ----------------------------------------------------------------------

TEST_F(WriterFixture, WrappedLinesBreakAfterTheLastBlankTabOrComma) {
  // Within ten columns the break goes behind the last blank, tab or comma, which stays on the
  // first piece: "aaaa,bbbbb" breaks after the comma. With no such character the text is cut at
  // column 10, and a line of exactly 10 is left whole.
  globalOptions.wrapColumn = 10;
  struct Case {
    std::string line;
    SnapLines pieces;
  } cases[] = {
      {"aaaa bbbb cccc\n", {"aaaa bbbb \n", "cccc\n"}},
      {"aaaa,bbbbbbbbbb\n", {"aaaa,\n", "bbbbbbbbbb\n"}},
      {"aa\tbbbbbbbbbb\n", {"aa\t\n", "bbbbbbbbbb\n"}},
      {"0123456789abcdefghijXY\n", {"0123456789\n", "abcdefghij\n", "XY\n"}},
      {"exactly10!\n", {"exactly10!\n"}},
      {"no line end at all", {"no line \n", "end at all\n"}},
      // A piece of white space shorter than five characters is dropped.
      {"aaaaaaaaaa    bbbbbbbbbb\n", {"aaaaaaaaaa\n", "bbbbbbbbbb\n"}},
  };
  for (const Case& c : cases) {
    // All cases share one sink, and its lines would otherwise pile up from case to case.
    sink.clear();
    EXPECT_EQ(writeFile("w.txt", c.line), 0);
    EXPECT_EQ(sink.lines, entry("w.txt", c.pieces)) << c.line;
  }
}

// Covers a marker that comes to the front after a break at a blank, after a hard cut, and at the
// start of the line itself.
TEST_F(WriterFixture, AWrapPieceThatBeginsLikeARecordIsEscaped) {
  globalOptions.wrapColumn = 10;
  EXPECT_EQ(writeFile("w.txt", "abcdefghi :file:xyz\n0123456789:file:\n:cluster kft,1\n"), 0);
  EXPECT_EQ(sink.lines, entry("w.txt", {"abcdefghi \n", "':file:xyz\n", "0123456789\n", "':file:\n",
                                        // the line's own escape counts towards the column
                                        "':cluster \n", "kft,1\n"}));
  sink.clear();
  // The wider column leaves room for the whole ":snapfile kft,x" piece, 16 characters with its
  // apostrophe, so the escape can be seen without a further break.
  globalOptions.wrapColumn = 20;
  EXPECT_EQ(writeFile("w.txt", "01234567890123456789:snapfile kft,x\n"), 0);
  EXPECT_EQ(sink.lines, entry("w.txt", {"01234567890123456789\n", "':snapfile kft,x\n"}));
}

// ---- binary files -----------------------------------------------------------------------

TEST_F(WriterFixture, BinaryFilesAreSkippedAndCountedUnlessIncluded) {
  std::string binary = std::string("\x01\x02\x00\x03", 4) + "readable words here" + std::string("\x00\x05", 2);
  // Skipping a binary file is no error: the result is 0, and the skip shows up in the counter and
  // the list of extensions.
  EXPECT_EQ(writeFile("data.bin", binary), 0);
  EXPECT_TRUE(sink.lines.empty());
  EXPECT_EQ(scanProgress.getSkippedBinary(), 1u);
  // Looks at the first four characters alone, so whatever follows the extension in that list does
  // not matter.
  EXPECT_EQ(std::string(scanProgress.getSkippedExtensions()).substr(0, 4), ".bin");
  EXPECT_EQ(scanProgress.getFiles(), 0u);

  setIncludeBinaries(true);
  EXPECT_EQ(writeExisting("data.bin"), 0);
  EXPECT_EQ(sink.lines, entry("data.bin", {"readable words here \n"}));
  EXPECT_EQ(scanProgress.getFiles(), 1u);
  // Fits the 19 characters of readable text and one more, not the 25 bytes on disk; the skipped
  // first attempt has added nothing.
  EXPECT_EQ(scanTotalBytes, 20);
  setIncludeBinaries(false);
}

TEST_F(WriterFixture, ExplicitlyNamedBinaryFilesAreExtracted) {
  // A file named by the user is extracted although binary files are not included. The extracted
  // text passes through the same escaping as ordinary lines.
  sink.walk.explicitList = 1;
  EXPECT_EQ(writeFile("x.dat", std::string("\x00\x00", 2) + ":file: inside binary" + std::string("\x00", 1)), 0);
  EXPECT_EQ(sink.lines, entry("x.dat", {"':file: inside binary \n"}));
}

// Kept outside the test because the callback is a lambda without captures and can reach only what
// has static storage. The path is copied into a std::string, so it stays valid after the call.
static std::vector<std::pair<std::string, ContentNotice>> notices;

TEST_F(WriterFixture, AFileThatIsNotPlainTextIsNoticedOnceWithWhatWasDone) {
  const std::string utf16 = std::string("\xFF\xFE" "h\0e\0l\0l\0o\0\n\0", 14);
  const std::string binary = std::string("\x00\x00", 2) + "readable words here" + std::string("\x00", 1);
  struct Case {
    const char* what;
    const std::string* content;
    bool named;          // named itself, not found in a folder
    bool binaries;       // binary files included
    bool readUtf16;      // UTF-16 read as text
    int expected;        // the notice, 0 none
  } cases[] = {
      {"UTF-16 named, reading off", &utf16, true, false, false, CONTENT_UTF16_AS_BYTES},
      {"UTF-16 in a folder, reading off", &utf16, false, false, false, CONTENT_UTF16_SKIPPED},
      {"UTF-16 in a folder with binaries", &utf16, false, true, false, CONTENT_UTF16_AS_BYTES},
      {"UTF-16 read as text", &utf16, true, false, true, 0},
      {"binary named", &binary, true, false, false, CONTENT_BINARY_STRINGS},
      {"binary in a folder, skipped", &binary, false, false, false, 0},
      {"binary in a folder with binaries", &binary, false, true, false, 0},
  };
  sink.onNotice = [](const char* path, ContentNotice notice) { notices.push_back({path, notice}); };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    notices.clear();
    // All three switches are set in each case, also to off, so that no case inherits a setting
    // from the one before.
    sink.walk.explicitList = c.named ? 1 : 0;
    setIncludeBinaries(c.binaries);
    setDetectUtf16(c.readUtf16);
    std::string name = "f" + std::to_string(index++) + ".dat";
    EXPECT_EQ(writeFile(name, *c.content), 0);
    if (c.expected == 0) {
      // A skipped binary file in a folder stays silent here, whereas a skipped UTF-16 file is
      // reported.
      EXPECT_TRUE(notices.empty());
    } else {
      // Ends the test when the count is wrong, since the next lines read element 0.
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_EQ(notices[0].first, path(name));
      EXPECT_EQ((int)notices[0].second, c.expected);
    }
  }
  sink.onNotice = nullptr;
  sink.walk.explicitList = 0;
  setIncludeBinaries(false);
  setDetectUtf16(false);
}

// The filter is asked even though binary files are included. Its refusal counts as a skipped
// binary with result 0, unlike the refusal of a text file, which returns 1.
TEST_F(WriterFixture, TheFilterCallbackExcludesAnIncludedBinaryFile) {
  setIncludeBinaries(true);
  sink.onFilter = [](const char*) -> int32_t { return 1; };
  EXPECT_EQ(writeFile("data.bin", std::string("\x00xyzabc", 7)), 0);
  EXPECT_TRUE(sink.lines.empty());
  EXPECT_EQ(scanProgress.getSkippedBinary(), 1u);
  setIncludeBinaries(false);
}

// ---- snapfiles among the files -------------------------------------------------------

TEST_F(WriterFixture, ASnapfileIsSkippedWithANoteUnlessResnapIsOn) {
  // The snapfile holds its own header line, an intro line and two entries; the second entry has a
  // content line that looks like a snapfile header.
  std::string snap = ":snapfile kft,1.0.7,lprefix=:file:\nintro line\n:file:\none.txt\ntext 1\n\n"
                     ":file:\ntwo.txt\n:snapfile kft, inner\n\n";
  EXPECT_EQ(writeFile("old.snp", snap), 0);
  EXPECT_TRUE(sink.lines.empty());
  EXPECT_TRUE(messages.has(3, "skipping snap file: " + path("old.snp") + "\n"));

  // Now the entries are copied: the header and intro lines are dropped, the record lines pass
  // unescaped, and the marker inside the second entry gets its apostrophe. The count of 2 is that
  // of the entries, not of the snapfile.
  sink.walk.resnap = 1;
  EXPECT_EQ(writeExisting("old.snp"), 0);
  EXPECT_EQ(sink.lines, SnapLines({":file:\n", "one.txt\n", "text 1\n", "\n", ":file:\n", "two.txt\n",
                                   "':snapfile kft, inner\n", "\n"}));
  EXPECT_EQ(scanProgress.getFiles(), 2u);
}

// ---- the sink's calls and results ----------------------------------------------------

TEST_F(WriterFixture, TheSinksFilterRefusesATextFile) {
  sink.onFilter = [](const char*) -> int32_t { return 1; };
  // The refusal comes back as 1 and is decided before the header goes out, so no half entry is
  // left in the sink.
  EXPECT_EQ(writeFile("a.txt", "x\n"), 1);
  EXPECT_TRUE(sink.lines.empty());
}

namespace {
std::string loadedPath;
// Reports 3 lines and 30 bytes whatever the file holds. The test file has 6 bytes, so a total of
// 30 can only stem from this callback.
int32_t loadWhole(const char* path, int32_t* outLines, num* outBytes) {
  loadedPath = path;
  *outLines = 3;
  *outBytes = 30;
  return 0;
}
}  // namespace

TEST_F(WriterFixture, TheWholeFileCallbackLoadsTextFilesInstead) {
  // Adds the bit to those the capture sink already has, rather than replacing them.
  sink.takes |= SINK_WHOLE_FILES;
  sink.onLoadFile = loadWhole;
  EXPECT_EQ(writeFile("a.txt", "x\ny\nz\n"), 0);
  EXPECT_TRUE(sink.lines.empty());
  EXPECT_EQ(loadedPath, path("a.txt"));
  EXPECT_EQ(globalOptions.scanTotalLines, 3u);
  EXPECT_EQ(scanTotalBytes, 30);
  EXPECT_EQ(scanProgress.getFiles(), 1u);
}

// The load's sink could not read the file (it went after the walk listed
// it): the file and its lines are not counted with what was loaded.
TEST_F(WriterFixture, AFileTheWholeFileCallbackCouldNotReadIsNotCounted) {
  sink.takes |= SINK_WHOLE_FILES;
  sink.onLoadFile = [](const char*, int32_t* outLines, num* outBytes) -> int32_t {
    *outLines = 9;   // what it read before the file went
    *outBytes = 90;
    return 1;
  };
  // The callback's 9 lines and 90 bytes are discarded together with its failure, and its code 1 is
  // passed on.
  EXPECT_EQ(writeFile("a.txt", "x\ny\nz\n"), 1);
  EXPECT_EQ(globalOptions.scanTotalLines, 0u);
  EXPECT_EQ(scanTotalBytes, 0);
  EXPECT_EQ(scanProgress.getFiles(), 0u);
}

TEST_F(WriterFixture, AStopFromTheSinkEndsReadingAndIsReturned) {
  sink.stopAfter = 3;   // header, name, first line
  EXPECT_EQ(writeFile("a.txt", "1\n2\n3\n4\n"), WALK_STOP);
  // The closing empty line still arrives after the stop, so the cut entry stays properly ended.
  // The file is not counted.
  EXPECT_EQ(sink.lines, SnapLines({":file:\n", path("a.txt") + "\n", "1\n", "\n"}));
  EXPECT_EQ(scanProgress.getFiles(), 0u);
}

TEST_F(WriterFixture, AnUnreadableFileIsWarnedAboutAndSkipped) {
  // An unreadable file gives a warning with its reason and result 0, so one missing file does not
  // end a whole run.
  EXPECT_EQ(writeExisting("missing.txt"), 0);
  EXPECT_TRUE(sink.lines.empty());
  EXPECT_EQ(messages.only(), "cannot read: " + path("missing.txt") + " (not found)");
}

namespace {
struct ProgressCall {
  bool hasFile;
  uint32_t files, lines;
};
std::vector<ProgressCall> progressCalls;
int32_t recordProgress(Coi* file, uint32_t files, uint32_t lines, uint32_t, uint32_t, const char*) {
  progressCalls.push_back({file != nullptr, files, lines});
  return 0;
}
}  // namespace

TEST_F(WriterFixture, TheFirstFileReportsProgressAndItsResultJoins) {
  progressCalls.clear();
  sink.takes |= SINK_PROGRESS;
  sink.onProgress = recordProgress;
  EXPECT_EQ(writeFile("a.txt", "x\ny\n"), 0);
  ASSERT_EQ(progressCalls.size(), 1u);
  EXPECT_TRUE(progressCalls[0].hasFile);
  // The counters already include the file when the call is made: 1 file and its 2 lines.
  EXPECT_EQ(progressCalls[0].files, 1u);
  EXPECT_EQ(progressCalls[0].lines, 2u);

  sink.onProgress = [](Coi*, uint32_t, uint32_t, uint32_t, uint32_t, const char*) -> int32_t { return WALK_STOP; };
  // Starts the counters afresh, so the next file is again the first and triggers a report, whose
  // WALK_STOP becomes the writer's result.
  resetScanProgress();
  EXPECT_EQ(writeExisting("a.txt"), WALK_STOP);
}

// ---- output without a sink ---------------------------------------------------------------

TEST_F(WriterFixture, WithoutASinkTheLinesGoToTheOutputFileWithItsLineEnd) {
  WalkSink output;   // a sink that keeps the walk's own text line
  FileWalk bare(output);
  std::string out = dir.file("out.snp");
  // Binary mode keeps the C library from translating line ends; on Windows the "\n" of "\r\n"
  // would otherwise be written as a second pair.
  FILE* file = fopen(out.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  snapOutputFile = file;
  globalOptions.lineEnd = "\r\n";
  // A length of 0 writes the whole text, while 2 in the next call writes just "de". The last
  // argument decides whether the configured line end follows.
  EXPECT_EQ(writeSnapText(bare, "abc", 0, true), 0);
  EXPECT_EQ(writeSnapText(bare, "defgh", 2, false), 0);
  // The global pointer is cleared before the file is closed, so it does not refer to a closed
  // file.
  snapOutputFile = nullptr;
  fclose(file);
  char buffer[32] = {};
  FILE* back = fopen(out.c_str(), "rb");
  ASSERT_NE(back, nullptr);
  size_t got = fread(buffer, 1, sizeof(buffer) - 1, back);
  fclose(back);
  EXPECT_EQ(std::string(buffer, got), "abc\r\nde");
}

TEST(SnapWriterText, WhiteSpaceOnlyLooksAtTheFirstCharacters) {
  EXPECT_TRUE(isWhiteSpaceOnly(" \t\n", 3));
  EXPECT_TRUE(isWhiteSpaceOnly("  x", 2));
  EXPECT_FALSE(isWhiteSpaceOnly("  x", 3));
  // The check ends at the closing zero when the text is shorter than the given length. An empty
  // text counts as white space.
  EXPECT_TRUE(isWhiteSpaceOnly(" ", 10));
  EXPECT_TRUE(isWhiteSpaceOnly("", 0));
}
