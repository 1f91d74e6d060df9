// The source-code generator: the packed format, byte rows, and generated C
// and Java source that compiles and rebuilds the bytes (where the host has
// the compilers).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lib/tool/sourcegen.h"
#include "lib/tool/tool_capture.h"
#include "support/fixtures.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// packRunLength returns a buffer that the caller must release with free, so the bytes are copied
// out first. A buffer is expected even for an empty block, whose packed length is 0.
Bytes pack(const Bytes& block) {
  int32_t length = -1;
  uint8_t* packed = packRunLength(block.data(), (int32_t)block.size(), &length);
  EXPECT_NE(packed, nullptr);
  Bytes out(packed, packed + length);
  free(packed);
  return out;
}

// Has the same ownership rule as pack. The length starts at -1, so a call that did not set it
// could not pass for an empty result.
Bytes unpack(const Bytes& packed) {
  int32_t length = -1;
  uint8_t* bytes = unpackRunLength(packed.data(), (int32_t)packed.size(), &length);
  EXPECT_NE(bytes, nullptr);
  Bytes out(bytes, bytes + length);
  free(bytes);
  return out;
}

Bytes fromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The same size and seed give the same block on each host, because the noise comes from this
// arithmetic and not from rand. The state moves on with each byte, also outside the noise.
Bytes mixedBlock(size_t size, unsigned seed) {
  Bytes block(size);
  unsigned state = seed;
  for (size_t i = 0; i < size; i++) {
    state = state * 1103515245u + 12345u;
    // Long stretches of runs and repeated pairs between noise.
    size_t phase = (i / 97) % 4;
    block[i] = phase == 0 ? (uint8_t)(state >> 16) : phase == 1 ? 'x' : phase == 2 ? (uint8_t)("ab"[i % 2]) : 0;
  }
  return block;
}

// Asks the shell, so the compile tests are skipped where the tool is not installed. On Windows the
// answer is no, because their command lines use POSIX quoting.
bool haveTool(const char* name) {
#ifdef _WIN32
  (void)name;
  return false;
#else
  std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return system(command.c_str()) == 0;
#endif
}

// The capture has to exist before the writer runs, since the source text is taken from its raw
// output. The name "demo" becomes the prefix of the generated identifiers, which the test program
// below relies on.
std::string generatedC(const Bytes& block, bool pack, bool hex) {
  ToolCapture capture;
  EXPECT_EQ(writeCBlock(block.data(), (int32_t)block.size(), pack, "demo", hex), 0);
  return capture.raw;
}

std::string generatedJava(const Bytes& block, int32_t rowBytes) {
  ToolCapture capture;
  EXPECT_EQ(writeJavaBlock(block.data(), (int32_t)block.size(), "Demo", true, rowBytes), 0);
  return capture.raw;
}

// The closing 0 follows the last comma and keeps the initializer valid for an empty block. The
// comparison uses the block size, so this extra element does not count.
std::string cArrayOf(const Bytes& block) {
  std::string text = "static const unsigned char expected[] = {";
  for (uint8_t b : block) text += std::to_string(b) + ",";
  return text + "0};\n";
}

}  // namespace

// The two top bits of a command give the pattern length and the low six bits the repeat count.
// 0xFC is 60 times three bytes, 0x53 is 19 times one byte and 0x01 is one plain byte: 180 + 19 + 1
// = 200.
TEST(SourceGen, TwoHundredEqualBytesPackIntoThreeCommands) {
  Bytes block(200, 'X');
  EXPECT_EQ(pack(block), (Bytes{0xFC, 'X', 'X', 'X', 0x53, 'X', 0x01, 'X'}));
  EXPECT_EQ(unpack(pack(block)), block);
}

TEST(SourceGen, RepetitionsEndBeforeTheLastByte) {
  // The third "abc" would take in the last byte, so only two repetitions are packed and the rest
  // follows as a plain run of three.
  EXPECT_EQ(pack(fromText("abcabcabc")), (Bytes{0xC2, 'a', 'b', 'c', 0x03, 'a', 'b', 'c'}));
  // On equal gains the smaller pattern wins: "aaaa" + "b" packs the run.
  EXPECT_EQ(pack(fromText("aaaaab")), (Bytes{0x45, 'a', 0x01, 'b'}));
  EXPECT_EQ(pack(Bytes{}), Bytes{});
  EXPECT_EQ(pack(fromText("q")), (Bytes{0x01, 'q'}));
}

TEST(SourceGen, PlainRunsHoldAtMostSixtyBytes) {
  Bytes block;
  // 37 is odd, so no value comes twice within 256 steps and nothing can be packed as a repetition.
  // The 130 bytes split into 60 + 60 + 10, with the run lengths at offsets 0, 61 and 122.
  for (int i = 0; i < 130; i++) block.push_back((uint8_t)(i * 37 + 1));
  Bytes packed = pack(block);
  ASSERT_GE(packed.size(), 3u);
  EXPECT_EQ(packed[0], 60);
  EXPECT_EQ(packed[61], 60);
  EXPECT_EQ(packed[122], 10);
  EXPECT_EQ(unpack(packed), block);
}

TEST(SourceGen, UnpackingRestoresEveryPackedBlock) {
  std::vector<Bytes> blocks = {Bytes(1, 0), Bytes(2, 7), Bytes(3, 7), Bytes(61, 'z'), fromText("ababababab"),
                               fromText("abcabcabcabcx"), mixedBlock(5000, 1), mixedBlock(777, 2)};
  for (const Bytes& block : blocks) EXPECT_EQ(unpack(pack(block)), block) << block.size();
}

TEST(SourceGen, UnpackingAShortenedStreamStaysInsideIt) {
  Bytes packed = pack(mixedBlock(3000, 3));
  // Steps of 7 make the cuts fall both between commands and inside their data.
  for (size_t cut = 0; cut < packed.size(); cut += 7) {
    Bytes part(packed.begin(), packed.begin() + cut);
    Bytes out = unpack(part);   // the address sanitizer watches the reads
    // One command gives at most 63 repetitions of three bytes, which is the 189 added here.
    EXPECT_LE(out.size(), 3000u + 189u);
  }
  // A plain run that announces five bytes gives the two that are there; a repetition whose
  // three-byte pattern is incomplete gives nothing.
  EXPECT_EQ(unpack(Bytes{0x05, 'a', 'b'}), fromText("ab"));
  EXPECT_EQ(unpack(Bytes{0xC3, 'a', 'b'}), Bytes{});
}

TEST(SourceGen, ByteRowsInTheirThreeForms) {
  const uint8_t bytes[] = {0, 10, 255, 1, 2, 3, 4};
  const struct {
    int32_t form;
    int32_t count;
    const char* expected;
  } cases[] = {
      {BYTE_ROW_DECIMAL, 3, "0,10,255,\n"},
      {BYTE_ROW_HEX, 3, "0,0xa,0xff,\n"},
      {BYTE_ROW_JAVA, 7, "\t\"\\n\\uff01\\u0203\\u04ff\",\n"},
      {BYTE_ROW_JAVA, 0, "\t\"\",\n"},
  };
  for (const auto& c : cases) {
    ToolCapture capture;
    writeByteRow(bytes, c.count, c.form);
    EXPECT_EQ(capture.raw, c.expected) << c.form;
  }
}

TEST(SourceGen, JavaRowsNeverCarryEscapesThatJavaTranslatesFirst) {
  Bytes block = {0x00, 0x0a, 0x00, 0x0d, 0x00, 0x22, 0x00, 0x5c, 0x5c, 0x00, 0x0a, 0x00};
  std::string text = generatedJava(block, 32);
  for (const char* forbidden : {"\\u000a", "\\u000d", "\\u0022", "\\u005c", "\\u000A", "\\u000D", "\\u005C"}) {
    EXPECT_EQ(text.find(forbidden), std::string::npos) << forbidden;
  }
  EXPECT_NE(text.find("\t\"\\n\\r\\\"\\\\\\u5c00\\u0a00\","), std::string::npos) << text;
}

TEST(SourceGen, OddJavaRowLengthsKeepTheBytesInOrder) {
  // Rows are raised to an even number of bytes: only the very last pair is padded.
  std::string text = generatedJava(fromText("abcdefg"), 3);
  EXPECT_NE(text.find("\t\"\\u6162\\u6364\",\n\t\"\\u6566\\u67ff\",\n"), std::string::npos) << text;
  // The size counts the real bytes, not the 0xff added behind the g.
  EXPECT_NE(text.find("public static int Demo_BlockSize = 7;"), std::string::npos);
}

TEST(SourceGen, GeneratedCBlocksCompileAndGiveTheBytesBack) {
  if (!haveTool("cc")) GTEST_SKIP() << "no C compiler on this host";
  TempDir dir;
  Bytes block = mixedBlock(1500, 4);
  block.push_back(0x42);
  const struct {
    bool pack;
    bool hex;
  } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const auto& c : cases) {
    // string.h comes first because the appended main uses memcmp.
    std::string source = "#include <string.h>\n" + generatedC(block, c.pack, c.hex) + cArrayOf(block);
    if (c.pack) {
      // Each failed check has its own exit code. The last one passes one byte too little room and
      // expects the generated function to refuse with 9.
      source +=
          "int main(void) {\n"
          "  static unsigned char out[demo_BLOCK_SIZE + 1];\n"
          "  if (demo_getBlock(out, demo_BLOCK_SIZE) != 0) return 2;\n"
          "  if (memcmp(out, expected, demo_BLOCK_SIZE) != 0) return 3;\n"
          "  if (demo_getBlock(out, demo_BLOCK_SIZE - 1) != 9) return 4;\n"
          "  return 0;\n}\n";
    } else {
      source +=
          "int main(void) {\n"
          "  if (sizeof(demo_abRawBlock) != demo_BLOCK_SIZE) return 2;\n"
          "  return memcmp(demo_abRawBlock, expected, demo_BLOCK_SIZE) != 0 ? 3 : 0;\n}\n";
    }
    dir.write("block.c", source);
    // With -Werror a mere warning in the generated source fails the test too. The program runs
    // only if the compiler succeeded.
    std::string command = "cc -std=c99 -Wall -Werror -o '" + dir.file("block") + "' '" + dir.file("block.c") +
                          "' && '" + dir.file("block") + "'";
    EXPECT_EQ(system(command.c_str()), 0) << "pack " << c.pack << " hex " << c.hex;
  }
}

TEST(SourceGen, GeneratedJavaClassCompilesAndWritesTheBytes) {
  if (!haveTool("javac") || !haveTool("java")) GTEST_SKIP() << "no Java compiler on this host";
  TempDir dir;
  Bytes block = {0x00, 0x0a, 0x00, 0x0d, 0x00, 0x22, 0x00, 0x5c};   // the characters written as escapes
  // The eight bytes before keep the pairs aligned. Counting up puts even values into the high half
  // and odd ones into the low half, counting down does the reverse, so each byte value is tried in
  // both halves.
  for (int i = 0; i < 256; i++) block.push_back((uint8_t)i);
  for (int i = 0; i < 256; i++) block.push_back((uint8_t)(255 - i));
  block.push_back(0x5c);   // odd length: the last pair is padded
  dir.write("Demo.java", generatedJava(block, 32));
  std::string command = "cd '" + dir.path + "' && javac Demo.java 2>&1 && java -cp . Demo out.bin";
  ASSERT_EQ(system(command.c_str()), 0);
  FILE* in = fopen(dir.file("out.bin").c_str(), "rb");
  ASSERT_NE(in, nullptr);
  // Ten places more than needed, so a file that is too long shows up as a different size instead
  // of being cut to fit.
  Bytes written(block.size() + 10);
  size_t got = fread(written.data(), 1, written.size(), in);
  fclose(in);
  written.resize(got);
  EXPECT_EQ(written, block);
}
