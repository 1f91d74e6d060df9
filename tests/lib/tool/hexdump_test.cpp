// Hex dumps: the row layout of every form, the compare rows, the block write
// check and walk command 17.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/basic.h"
#include "lib/fileset/dirparams.h"
#include "lib/message_capture.h"
#include "lib/result.h"
#include "lib/tool/hexdump.h"
#include "lib/tool/tool_capture.h"
#include "lib/tool/toolwalk.h"
#include "support/fixtures.h"

namespace {

// Fresh settings for each test; restored afterwards.
struct HexdumpTest : ::testing::Test {
  // The settings are copied while the fixture is constructed, which happens before SetUp clears
  // them, so TearDown can put back what was there before the test.
  HexdumpSettings savedSettings = hexdumpSettings;
  uint8_t savedNoFileNames = globalOptions.noFileNames;
  int32_t savedVerbose = globalOptions.verbose;
  TempDir dir;

  // Zero turns the switches off and sets start, length and row size to 0, so a test sets just the
  // fields it is about.
  void SetUp() override { memset(&hexdumpSettings, 0, sizeof(hexdumpSettings)); }
  void TearDown() override {
    hexdumpSettings = savedSettings;
    globalOptions.noFileNames = savedNoFileNames;
    globalOptions.verbose = savedVerbose;
  }
  // Dumps from memory, so the name is just a label. The result is checked with EXPECT because
  // ASSERT needs a function that returns void.
  std::string dumpOf(const std::string& bytes) {
    ToolCapture capture;
    EXPECT_EQ(hexdumpFile("memory", (const uint8_t*)bytes.data(), (num)bytes.size()), RESULT_DONE);
    return capture.console;
  }
};

// One full row of 16 bytes and a rest of four, G to J.
std::string twentyBytes() { return "0123456789ABCDEFGHIJ"; }

}  // namespace

TEST_F(HexdumpTest, ATwentyByteFileHasTwoRowsWithTheMarkersInPlace) {
  std::string path = dir.write("twenty.bin", twentyBytes());
  ToolCapture capture;
  ASSERT_EQ(hexdumpFile(path.c_str(), nullptr, 0), RESULT_DONE);
  ASSERT_EQ(capture.lines.size(), 3u);
  EXPECT_EQ(capture.lines[0], path + " :");
  // The name line has a single attribute throughout; the 2 covers the " :" behind the path.
  EXPECT_EQ(capture.attributes[0], std::string(path.size() + 2, 'f'));
  const std::string& first = capture.lines[1];
  // Columns of a normal row: '>' at 1, then 32 hex digits in four groups with three blanks between
  // them (35 columns, 2 to 36), '<' at 37, the text from 39 to 54 and the offset from 56.
  EXPECT_EQ(first, " >30313233 34353637 38394142 43444546< 0123456789ABCDEF 00000000");
  EXPECT_EQ(first.find('<'), 37u);
  EXPECT_EQ(first.substr(39, 16), "0123456789ABCDEF");
  EXPECT_EQ(first.substr(56), "00000000");
  const std::string& second = capture.lines[2];
  EXPECT_EQ(second.find('<'), 10u);   // directly behind the eighth hex digit
  EXPECT_EQ(second.substr(1, 9), ">4748494A");
  // In a short row the closing marker moves left behind the last byte, but text and offset keep
  // their columns, so rows stay aligned. The offset is hexadecimal: 16 bytes in gives 00000010.
  EXPECT_EQ(second.substr(39, 4), "GHIJ");
  EXPECT_EQ(second.substr(56), "00000010");
  EXPECT_EQ(capture.attributes[2][1], 'i');
  EXPECT_EQ(capture.attributes[2][39], 'i');
}

// A wide row holds 32 bytes: 64 digits and seven blanks fill columns 2 to 72, which puts '<' at
// 73, the text at 75 and the offset at 108. Forty bytes therefore need a second row, at offset
// 0x20.
TEST_F(HexdumpTest, WideRowsPlaceTextAndOffsetFurtherRight) {
  hexdumpSettings.wide = 1;
  std::string bytes(40, 'w');
  bytes[0] = '\x01';
  ToolCapture capture;
  ASSERT_EQ(hexdumpFile("m", (const uint8_t*)bytes.data(), 40), RESULT_DONE);
  // Two lines for two rows: a dump from memory has no name line, unlike the dump of a file above.
  ASSERT_EQ(capture.lines.size(), 2u);
  const std::string& row = capture.lines[0];
  EXPECT_EQ(row.find('<'), 73u);
  EXPECT_EQ(row.substr(75, 32), "." + std::string(31, 'w'));
  EXPECT_EQ(row.substr(108), "00000000");
  EXPECT_EQ(capture.attributes[0][75], ' ');   // not printable
  EXPECT_EQ(capture.lines[1].substr(108), "00000020");
}

TEST_F(HexdumpTest, MarkedLineEndsGetTheErrorAttribute) {
  hexdumpSettings.markLineEnds = 1;
  ToolCapture capture;
  ASSERT_EQ(hexdumpFile("m", (const uint8_t*)"a\r\nb", 4), RESULT_DONE);
  const std::string& attributes = capture.attributes[0];
  // The bytes 61 0D 0A 62 take two columns each from column 2, so CR and LF cover columns 4 to 7.
  // In the text they are columns 40 and 41, shown as dots but marked as errors, while a and b keep
  // the normal attribute.
  EXPECT_EQ(attributes.substr(2, 8), "  eeee  ");
  EXPECT_EQ(attributes.substr(39, 4), "ieei");
  EXPECT_EQ(capture.lines[0].substr(39, 4), "a..b");
}

TEST_F(HexdumpTest, ByteListFormsAndTheirCommas) {
  const struct {
    int32_t form;
    // Row size 0 selects a default, which here is large enough for all five values.
    int32_t rowSize;
    // HEX_COMMA_DROP_LAST removes the comma behind the final byte of the dump, HEX_COMMA_DROP_ROW
    // the one at the end of each row; 0 keeps even the final comma.
    int32_t commaFlags;
    // Length 0 dumps to the end of the file. With length 3 the byte 0x43 is the last one dumped,
    // so it loses the comma it has when 0x45 follows.
    num length;
    const char* expected;
  } cases[] = {
      {HEXDUMP_HEX, 4, 0, 0, "41424344\n45\n"},
      {HEXDUMP_C_HEX, 2, HEX_COMMA_DROP_LAST, 0, "0x41,0x42,\n0x43,0x44,\n0x45\n"},
      {HEXDUMP_C_HEX, 2, HEX_COMMA_DROP_LAST, 3, "0x41,0x42,\n0x43\n"},
      {HEXDUMP_C_DECIMAL, 2, HEX_COMMA_DROP_ROW, 0, "65,66\n67,68\n69\n"},
      {HEXDUMP_C_DECIMAL, 0, 0, 0, "65,66,67,68,69,\n"},
  };
  for (const auto& c : cases) {
    hexdumpSettings.form = c.form;
    hexdumpSettings.rowSize = c.rowSize;
    hexdumpSettings.commaFlags = c.commaFlags;
    hexdumpSettings.length = c.length;
    std::string path = dir.write("list.bin", "ABCDE");
    // Without the name line the console holds nothing but the rows and can be compared as a whole.
    globalOptions.noFileNames = 1;
    ToolCapture capture;
    ASSERT_EQ(hexdumpFile(path.c_str(), nullptr, 0), RESULT_DONE);
    EXPECT_EQ(capture.console, c.expected) << c.form << " " << c.commaFlags << " " << c.length;
  }
}

TEST_F(HexdumpTest, RawTextSkipsTheRestOfARowAfterANul) {
  hexdumpSettings.form = HEXDUMP_TEXT;
  hexdumpSettings.rowSize = 8;
  // Three rows of eight bytes. The explicit length 8 keeps the NUL inside the second row, where a
  // plain literal would end. That NUL and the five letters behind it are the 6 skipped bytes; the
  // third row then starts normally and merely loses its \x01.
  std::string text = std::string("abc\tdef") + "\n" + std::string("ij\0klmno", 8) + "pq\x01rstuv";
  EXPECT_EQ(dumpOf(text), "abc\tdef\nij [binary, skipping 6 bytes]\npqrstuv");
}

TEST_F(HexdumpTest, StartOffsetLengthAndTheVerboseRange) {
  std::string path = dir.write("range.bin", "0123456789");
  hexdumpSettings.form = HEXDUMP_HEX;
  hexdumpSettings.startOffset = 2;
  hexdumpSettings.length = 3;
  globalOptions.noFileNames = 1;
  globalOptions.verbose = 1;
  ToolCapture capture;
  ASSERT_EQ(hexdumpFile(path.c_str(), nullptr, 0), RESULT_DONE);
  // The end of the range is exclusive: start 2 and length 3 give the bytes at 2, 3 and 4, the
  // digits 2, 3 and 4, with hex codes 32 to 34.
  EXPECT_EQ(capture.console, "dump from 2 to 5 a total of 3 bytes\n323334\n");
}

TEST_F(HexdumpTest, UnreadableFilesAndOversizedRowsAreRefused) {
  MessageCapture messages;
  std::string missing = dir.file("missing.bin");
  EXPECT_EQ(hexdumpFile(missing.c_str(), nullptr, 0), 1);
  EXPECT_EQ(messages.take(), "2:" + missing + " : cannot read - skipping");
  hexdumpSettings.form = HEXDUMP_C_HEX;
  // One byte above the limit is refused even though the input has a single byte: the row size
  // itself is checked, not the amount of data.
  hexdumpSettings.rowSize = HEX_ROW_SIZE_LIMIT + 1;
  EXPECT_EQ(hexdumpFile("m", (const uint8_t*)"x", 1), RESULT_REPORTED);
  EXPECT_NE(messages.take().find("hex dump rows hold at most 1024 bytes"), std::string::npos);
  // The largest row fits its buffer in every form.
  std::string big(HEX_ROW_SIZE_LIMIT, '\xFF');
  // Exactly the limit is accepted. 0xFF gives the longest decimal value, "255,", and the C hex
  // form needs five characters a byte, so a full row there takes 5120 characters.
  hexdumpSettings.rowSize = HEX_ROW_SIZE_LIMIT;
  for (int32_t form : {HEXDUMP_HEX, HEXDUMP_C_HEX, HEXDUMP_C_DECIMAL, HEXDUMP_TEXT}) {
    hexdumpSettings.form = form;
    std::string out = dumpOf(big);
    EXPECT_GE(out.size(), (size_t)HEX_ROW_SIZE_LIMIT) << form;
  }
}

// A compare row holds eight bytes of both sides: left hex in columns 1 to 17, the two texts at 20
// and 29, right hex in 39 to 55 and the offset at 58.
TEST_F(HexdumpTest, CompareRowsMarkOnlyTheDifferences) {
  const uint8_t left[10] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};
  uint8_t right[10];
  memcpy(right, left, 10);
  {
    ToolCapture capture;
    // The last argument is the offset shown for the first byte, so the second row, eight bytes on,
    // shows 0x108.
    printHexCompare(left, right, 10, 0x100);
    ASSERT_EQ(capture.lines.size(), 2u);
    for (const std::string& attributes : capture.attributes) EXPECT_EQ(attributes.find('e'), std::string::npos);
    const std::string& row = capture.lines[0];
    EXPECT_EQ(row[0], '>');
    EXPECT_EQ(row[18], '<');
    EXPECT_EQ(row.substr(1, 17), "61626364 65666768");
    EXPECT_EQ(row.substr(20, 8), "abcdefgh");
    EXPECT_EQ(row.substr(29, 8), "abcdefgh");
    EXPECT_EQ(row[38], '>');
    EXPECT_EQ(row.substr(39, 17), "61626364 65666768");
    EXPECT_EQ(row[56], '<');
    EXPECT_EQ(row.substr(58), "00000100");
    EXPECT_EQ(capture.lines[1].substr(58), "00000108");
  }
  // Byte 2 differs, so four places are marked: hex columns 1 + 4 = 5 on the left and 39 + 4 = 43
  // on the right, text columns 20 + 2 = 22 and 29 + 2 = 31. The neighbour at 21 must stay
  // unmarked.
  right[2] = 'X';
  ToolCapture capture;
  printHexCompare(left, right, 10, 0);
  const std::string& attributes = capture.attributes[0];
  EXPECT_EQ(attributes.substr(5, 2), "ee");
  EXPECT_EQ(attributes.substr(43, 2), "ee");
  EXPECT_EQ(attributes[22], 'e');
  EXPECT_EQ(attributes[31], 'e');
  EXPECT_EQ(attributes[21], 'i');
  EXPECT_EQ(capture.lines[0].substr(43, 2), "58");
}

// Wide compare rows hold 16 bytes a side, so the hex takes 35 columns instead of 17 and everything
// behind it moves right.
TEST_F(HexdumpTest, WideAndShortCompareRows) {
  std::string bytes(16, 'z');
  hexdumpSettings.wide = 1;
  {
    ToolCapture capture;
    printHexCompare((const uint8_t*)bytes.data(), (const uint8_t*)bytes.data(), 16, 0);
    const std::string& row = capture.lines[0];
    EXPECT_EQ(row[36], '<');
    EXPECT_EQ(row.substr(38, 16), bytes);
    EXPECT_EQ(row.substr(55, 16), bytes);
    EXPECT_EQ(row[72], '>');
    EXPECT_EQ(row[108], '<');
    EXPECT_EQ(row.substr(110), "00000000");
  }
  hexdumpSettings.compareShort = 1;
  ToolCapture capture;
  printHexCompare((const uint8_t*)bytes.data(), (const uint8_t*)bytes.data(), 16, 0);
  // The short form puts the offset at column 55, where the second text stood before, and the row
  // ends behind its eight digits.
  EXPECT_EQ(capture.lines[0].size(), 55u + 8u);
  EXPECT_EQ(capture.lines[0].substr(55), "00000000");
}

TEST_F(HexdumpTest, BlockWriteChecksSizeAndTheWrite) {
  MessageCapture messages;
  std::string path = dir.file("block.bin");
  // Zero, a negative size and one byte above the limit. The casts give the list a single element
  // type, without which the loop would not compile.
  for (num size : {(num)0, (num)-5, BLOCK_WRITE_LIMIT + 1}) {
    EXPECT_EQ(testBlockWrite(path.c_str(), size), RESULT_REPORTED) << size;
    EXPECT_EQ(messages.take(), "1:illegal size");
  }
  {
    ToolCapture capture;
    EXPECT_EQ(testBlockWrite(path.c_str(), 3000), RESULT_DONE);
    EXPECT_EQ(capture.console, "expected / written: 3000 3000\n");
  }
  EXPECT_EQ(testBlockWrite(dir.file("no/such/folder/x").c_str(), 10), RESULT_REPORTED);
  EXPECT_EQ(messages.take(), "1:cannot open");
#ifndef _WIN32
  // A full device takes the bytes into the stream's buffer and fails them at the close.
  ToolCapture capture;
  // This failure is reported on the console. The device exists on Linux but not on Windows, hence
  // the condition around the block.
  EXPECT_EQ(testBlockWrite("/dev/full", 3000), RESULT_REPORTED);
  EXPECT_NE(capture.console.find("... block write failed"), std::string::npos);
#endif
}

TEST_F(HexdumpTest, WalkCommandSeventeenDumpsEverySelectedFile) {
  installToolWalkCommands();
  dir.write("one.txt", "1");
  dir.write("two.txt", "22");
  hexdumpSettings.form = HEXDUMP_HEX;
  // The selection is global: a leftover from an earlier test would change the file count, and the
  // reset at the end keeps this one from leaking onwards.
  resetFileSelection();
  std::string parameters = "-dir " + dir.path + " -file .txt";
  ASSERT_EQ(processFlatDirParms(nullptr, parameters.c_str(), DIRPARAMS_COMPLETE_FILE_MASKS), 0);
  ToolCapture capture;
  int32_t files = 0, dirs = 0;
  num bytes = 0;
  EXPECT_EQ(walkFileSet(toolWalk, WALK_HEXDUMP, files, dirs, bytes), 0);
  EXPECT_EQ(files, 2);
  // The rows are searched for rather than compared as a whole, so the order of the walk and any
  // name lines do not matter.
  EXPECT_NE(capture.console.find("31\n"), std::string::npos);
  EXPECT_NE(capture.console.find("3232\n"), std::string::npos);
  resetFileSelection();
}
