// The buffered line reader and small text routines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lib/linereader.h"
#include "lib/output.h"
#include "support/fixtures.h"
#include "support/messagehost.h"

namespace {
// Reads files through the buffered line reader and compares the pieces it returns, then checks the
// small text helpers on short buffers. The reader keeps its buffer between calls, so
// resetLineReader has to run before a new file is read. A positive result is a piece's length and
// ends up in the list, while zero or an error ends the loop. The optional flag tells the caller
// that a NUL byte was met.
std::vector<std::string> readLinesBuffered(const std::string& path, int outSize, bool* nul = nullptr) {
  FILE* f = fopen(path.c_str(), "rb");
  resetLineReader();
  std::vector<std::string> lines;
  std::vector<char> out((size_t)outSize);
  int n;
  while ((n = readBufferedLine(out.data(), outSize, f, nul)) > 0) lines.push_back(std::string(out.data(), (size_t)n));
  // The loop also stops on a negative result, so this separates a normal end of file from an
  // error.
  EXPECT_EQ(n, 0);
  fclose(f);
  return lines;
}
}  // namespace

TEST(BufferedLineReader, LineEndsFinalPiecesAndNulBytes) {
  TempDir dir;
  struct Case {
    // Carriage returns vanish, NUL and 0x1A bytes arrive as dots, and a last line without a
    // newline is returned without one.
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\nb\n", {"a\n", "b\n"}},
      {"a\r\nlast", {"a\n", "last"}},
      {"", {}},
      {"\r\r\r\nx\n", {"\n", "x\n"}},
      {"only CRs\r\r\r", {"only CRs"}},
      {std::string("n\0l\x1A\n", 5), {"n.l.\n"}},
  };
  for (const Case& c : cases) {
    std::string path = dir.write("f.txt", c.content);
    EXPECT_EQ(readLinesBuffered(path, 100), c.lines) << c.content;
  }
  bool nul = false;
  readLinesBuffered(dir.write("g.txt", std::string("a\0b\n", 4)), 100, &nul);
  EXPECT_TRUE(nul);
}

TEST(BufferedLineReader, LongLinesArriveInPiecesWithoutLoss) {
  TempDir dir;
  std::string longLine(50000, 'x');
  std::string path = dir.write("long.txt", longLine + "\nend\n");
  std::vector<std::string> lines = readLinesBuffered(path, 4096);
  std::string joined;
  for (const std::string& l : lines) {
    // A piece stays at least ten below the buffer size of 4096, so the 50000 characters need 13
    // pieces or more.
    EXPECT_LE(l.size(), 4086u);
    joined += l;
  }
  EXPECT_EQ(joined, longLine + "\nend\n");
}

TEST(BufferedLineReader, AnErrorIsNotALineLength) {
  MessageHost quiet([](int32_t, const char*) {});
  resetLineReader();
  char out[100];
  EXPECT_EQ(readBufferedLine(out, sizeof(out), nullptr, nullptr), READ_LINE_ERROR);
  EXPECT_STREQ(getLastErrorText(), "int. #1515066 missing file handle");
  TempDir dir;
  std::string path = dir.write("nine.txt", "123456789");   // a line of nine characters
  FILE* f = fopen(path.c_str(), "rb");
  EXPECT_EQ(readBufferedLine(out, sizeof(out), f, nullptr), 9);
  EXPECT_EQ(readBufferedLine(out, sizeof(out), f, nullptr), 0);
  // The end is announced once with 0; asking again is an error.
  EXPECT_EQ(readBufferedLine(out, sizeof(out), f, nullptr), READ_LINE_ERROR);   // past the end
  fclose(f);
}

TEST(SmallTextRoutines, SlashesColumnsAndCuts) {
  char path[] = "a/b/c";
  toBackslashes(path);
  EXPECT_STREQ(path, "a\\b\\c");
  char buf[10] = "ab";
  padToColumn(buf, sizeof(buf), '.', 5);
  EXPECT_STREQ(buf, "ab...");
  // Ten columns plus the terminator would need eleven bytes.
  padToColumn(buf, sizeof(buf), '.', 10);   // outside the buffer: unchanged
  EXPECT_STREQ(buf, "ab...");
  char line[] = "text\r\nmore";
  removeCRLF(line);
  EXPECT_STREQ(line, "text");
  TempDir dir;
  // The explicit length keeps the NUL and the 'c' behind it in the string.
  EXPECT_TRUE(hasNulByte(dir.write("bin", std::string("ab\0c", 4)).c_str()));
  EXPECT_FALSE(hasNulByte(dir.write("txt", "abc").c_str()));
  EXPECT_FALSE(hasNulByte(dir.file("missing").c_str()));
}
