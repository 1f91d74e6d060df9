// Text blocks: line-mode appending, closing into a line index, record prefix
// lines, lookups out of range, whole-file loads and adopted buffers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/allocation.h"
#include "lib/result.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "text/lineclassifier.h"
#include "text/textblock.h"
#include "text/textstore.h"

namespace {
std::string bufferOf(const TextBlock& b) { return std::string(b.text, (size_t)b.used); }

std::vector<std::string> linesOf(const TextBlock& b) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < b.lineCount; i++) out.push_back(b.getLine(i));
  return out;
}

typedef std::vector<std::string> BlockLines;
}  // namespace

TEST(TextBlockAppend, LineModeEndsEveryLineInABlankAndLF) {
  struct Case {
    std::vector<std::string> pieces;
    std::string stored;
  } cases[] = {
      {{"abc"}, "abc \n"},
      {{"abc\n"}, "abc \n"},
      {{"abc \n"}, "abc  \n"},      // a line's own blank stays before the added one
      {{""}, "\n"},                 // an empty piece into an empty buffer
      {{"x", ""}, "x \n \n"},
      {{"a\r\n"}, "a\r \n"},        // CR kept before the blank
      {{"a\n\n"}, "a\n \n"},        // trailing LFs: the last LF becomes a blank
  };
  for (const Case& c : cases) {
    TextStore store;
    TextBlock b(&store);
    ASSERT_EQ(b.openForAdding(), 0);
    for (const std::string& p : c.pieces) ASSERT_EQ(b.addText(p.c_str(), true), 0);
    EXPECT_EQ(bufferOf(b), c.stored) << c.pieces[0];
    EXPECT_EQ(b.text[b.used], '\0');
    EXPECT_EQ(b.lineCount, c.pieces.size());   // counts the calls while open
  }
}

TEST(TextBlockAppend, PlainModeAddsOnlyAMissingLF) {
  TextStore store;
  TextBlock b(&store);
  EXPECT_EQ(b.openForAdding(), 0);
  EXPECT_EQ(b.addText("abc", false), 0);
  EXPECT_EQ(b.addText("def\n", false), 0);
  EXPECT_EQ(b.addText("ghij", false, 2), 0);
  EXPECT_EQ(bufferOf(b), "abc\ndef\ngh\n");
}

TEST(TextBlockAppend, GrowsPastManyBuffersWithoutLosingText) {
  TextStore store;
  TextBlock b(&store);
  EXPECT_EQ(b.openForAdding(), 0);
  std::string line(1000, 'q');
  for (int i = 0; i < 5000; i++) ASSERT_EQ(b.addText(line.c_str(), true), 0);
  EXPECT_EQ(b.used, 5000 * 1002);
  EXPECT_GE(b.capacity, b.used + 1);
  ASSERT_EQ(b.close(), 0);
  EXPECT_EQ(b.lineCount, 5000u);
  EXPECT_EQ(std::string(b.getLine(4999)), line + " ");
  EXPECT_LE(b.capacity, b.used + 10);   // shrunk on close
}

TEST(TextBlockAppend, MisuseIsRefusedAndReported) {
  TextStore store;
  TextBlock b(&store);
  EXPECT_EQ(b.addText("x", true), RESULT_REPORTED);
  EXPECT_TRUE(logHas("add on non-open textblock", 1));
  EXPECT_EQ(b.close(), RESULT_REPORTED);
  EXPECT_TRUE(logHas("close on closed text block", 1));
  EXPECT_EQ(b.openForAdding(), 0);
  EXPECT_EQ(b.openForAdding(), RESULT_REPORTED);
  EXPECT_TRUE(logHas("text block opened twice for adding", 1));
  EXPECT_EQ(b.addText("hello", true), 0);
  EXPECT_EQ(b.reserve(b.used + 5), RESULT_REPORTED);
  EXPECT_TRUE(logHas("int. #2912281", 1));
  EXPECT_EQ(bufferOf(b), "hello \n");
}

TEST(TextBlockIndex, LinesWithAndWithoutFinalNewline) {
  struct Case {
    std::string text;
    BlockLines lines;
  } cases[] = {
      {"", {}},
      {"a\nb\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"\n", {""}},
      {"a\r\nb\r\n", {"a\r", "b\r"}},
      {"\n\nx", {"", "", "x"}},
  };
  for (const Case& c : cases) {
    TextStore store;
    TextBlock b(&store);
    EXPECT_EQ(b.openForAdding(), 0);
    if (!c.text.empty()) {
      EXPECT_EQ(b.addText(c.text.c_str(), false, (num)c.text.size()), 0);
    }
    if (!c.text.empty() && c.text.back() != '\n') {
      b.used--;   // drop the LF plain mode added, to test a final piece without LF
      b.text[b.used] = '\0';
    }
    ASSERT_EQ(b.close(), 0);
    EXPECT_EQ(linesOf(b), c.lines) << c.text;
    EXPECT_LE(b.lineCount, b.indexCapacity);
  }
}

TEST(TextBlockIndex, ReopeningUndoesTheSplit) {
  TextStore store;
  TextBlock b(&store);
  EXPECT_EQ(b.openForAdding(), 0);
  EXPECT_EQ(b.addText("one", true), 0);
  EXPECT_EQ(b.addText("two", true), 0);
  EXPECT_EQ(b.close(), 0);
  ASSERT_EQ(b.openForAdding(), 0);
  EXPECT_EQ(bufferOf(b), "one \ntwo \n");
  EXPECT_EQ(b.addText("three", true), 0);
  EXPECT_EQ(b.close(), 0);
  EXPECT_EQ(linesOf(b), (BlockLines{"one ", "two ", "three "}));
}

TEST(TextBlockIndex, ColourTextKeepsOnlyTheTextLines) {
  TextStore store;
  store.colourText = true;
  TextBlock b(&store);
  EXPECT_EQ(b.openForAdding(), 0);
  EXPECT_EQ(b.addText("<interleaved-attributes-text version=\"1.0\" prefix=\"\">\ntext1\nattr1\ntext2\nattr2\ndangling", false), 0);
  b.used--;   // no final LF
  b.text[b.used] = '\0';
  EXPECT_EQ(b.close(), 0);
  EXPECT_EQ(linesOf(b), (BlockLines{"text1", "text2"}));
  EXPECT_TRUE(logHas("[info] wrong color text ending", 3));

  TextBlock c(&store);
  EXPECT_EQ(c.openForAdding(), 0);
  EXPECT_EQ(c.addText("t1\na1\nt2\na2\n", false), 0);
  EXPECT_EQ(c.close(), 0);
  EXPECT_EQ(linesOf(c), (BlockLines{"t1", "t2"}));
}

TEST(TextBlockIndex, RecordPrefixLinesCarryTimeSizeAndName) {
  TextStore store;
  store.setRecordPrefix(":file:", false);
  TextBlock b(&store);
  EXPECT_EQ(b.openForAdding(), 0);
  EXPECT_EQ(b.addText(":file: mtime=123 size=456", true), 0);
  EXPECT_EQ(b.addText("dir\\name.txt   ", true), 0);
  EXPECT_EQ(b.addText("body", true), 0);
  ASSERT_EQ(b.close(), 0);
  EXPECT_EQ(b.mtime, 123);
  EXPECT_EQ(b.size, 456);
  EXPECT_EQ(b.seenSize, 456);
  EXPECT_STREQ(b.getFileName(), "dir\\name.txt   ");   // the name's own blanks kept, the added one removed
  EXPECT_EQ(std::string(b.getLine(0)), ":file:" + std::string(20, ' '));   // fields blanked
  // Renumbered by the store normally; here the block stands alone at line 10.
  b.firstLine = 10;
  EXPECT_EQ(b.getPrefixLineNumber(nullptr), 10);
  EXPECT_EQ(b.getNameLineNumber(nullptr), 11);
}

TEST(TextBlockIndex, FlagWordsJoinSignatureAndRecordKind) {
  struct LengthsAndNames final : LineClassifier {
    uint32_t lineSignature(const char* line, size_t length) const override {
      return (uint32_t)(length == strlen(line) ? length : 0xFFFF) << 8 | 0xFF;
    }
    uint32_t recordKind(const char* name, const char*) const override { return strstr(name, ".c") ? 3 : 1; }
  } classifier;
  TextStore store(&classifier);
  store.setRecordPrefix(":file:", true);
  TextBlock b(&store);
  EXPECT_EQ(b.openForAdding(), 0);
  EXPECT_EQ(b.addText("head", true), 0);
  EXPECT_EQ(b.addText(":file:a.c", true), 0);
  EXPECT_EQ(b.addText("x", true), 0);
  EXPECT_EQ(b.addText("y", true), 0);
  EXPECT_EQ(b.close(), 0);
  uint32_t flags = 0;
  b.getLineAndFlags(0, &flags);
  EXPECT_EQ(flags, 5u << 8);   // before the first prefix line: kind 0
  b.getLineAndFlags(1, &flags);
  EXPECT_EQ(flags, 10u << 8 | 3);
  b.getLineAndFlags(3, &flags);
  EXPECT_EQ(flags, 2u << 8 | 3);
  EXPECT_EQ(b.getNameLineNumber(nullptr), 0 + 1);   // short prefix: on the prefix line
}

namespace {
// A signature that tells every byte and the length apart, so that a line
// signed from a wrong start or to a wrong end shows.
uint32_t hashSignature(const char* line, size_t length) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < length; i++) hash = (hash ^ (uint8_t)line[i]) * 16777619u;
  return hash;
}

// The hash as the signature of every line; every record of kind 0.
struct HashSignatures final : LineClassifier {
  uint32_t lineSignature(const char* line, size_t length) const override { return hashSignature(line, length); }
  uint32_t recordKind(const char*, const char*) const override { return 0; }
};

// What a plain split of text builds: the LFs counted first for the entries,
// then line by line a NUL for each LF, the prefix fields blanked and each
// line signed up to its first NUL.
struct PlainIndex {
  std::string buffer;
  uint32_t capacity = 0;
  std::vector<size_t> starts;
  std::vector<uint32_t> flags;
};

PlainIndex splitPlainly(const std::string& text, bool signedLines) {
  PlainIndex out;
  out.buffer = text;
  uint32_t lineFeeds = 0;
  for (char c : text) lineFeeds += c == '\n';
  out.capacity = lineFeeds + 10;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t lf = text.find('\n', pos);
    out.starts.push_back(pos);
    if (lf == std::string::npos) break;
    out.buffer[lf] = '\0';
    pos = lf + 1;
  }
  for (size_t start : out.starts) {
    char* line = &out.buffer[start];
    if (signedLines && strncmp(line, ":file:", 6) == 0)
      for (const char* field : {"mtime=", "size="})
        if (char* f = strstr(line, field))
          for (; *f && *f != ' ' && *f != '\t'; f++) *f = ' ';
    out.flags.push_back(signedLines ? hashSignature(line, strlen(line)) & ~LINE_KIND_MASK : 0);
  }
  return out;
}

// Lines of the given lengths, each of bytes that differ from line to line,
// with or without the LF of the last.
std::string linesOfLengths(std::initializer_list<size_t> lengths, bool finalLineFeed) {
  std::string text;
  size_t n = 0;
  for (size_t length : lengths) {
    for (size_t i = 0; i < length; i++) text += (char)(i % 7 == 6 ? 0xE9 - (int)(n % 3) : 'a' + (int)((i + n) % 26));
    text += '\n';
    n++;
  }
  if (!finalLineFeed && !text.empty()) text.pop_back();
  return text;
}
}  // namespace

TEST(TextBlockIndex, TheOnePassSplitBuildsExactlyWhatAPlainSplitBuilds) {
  using namespace std::string_literals;
  std::vector<std::string> texts = {
      "",
      "x",
      "\n",
      std::string(40, '\n'),
      linesOfLengths({15, 16, 17, 31, 32, 33, 0, 0, 47, 48, 49}, true),
      linesOfLengths({15, 16, 17, 31, 32, 33, 0, 0, 47, 48, 49}, false),
      linesOfLengths({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, true),
      linesOfLengths({7, 8, 9}, false),
      linesOfLengths({100, 0, 64, 65, 1}, false),
      std::string(70, 'q'),                                     // one line, no LF at all
      "ab\0cd\nef\n"s,                                          // a NUL ends the signed part
      std::string(15, 'n') + "\0"s + std::string(20, 'm') + "\n\0\n"s + "\0"s,
      std::string(16, 'n') + "\0\0"s + "\n" + std::string(31, 'o') + "\0"s,
      ":file: mtime=12 size=34 \nname.c \nbody \n:file: size=5 \nb.h \n \n",
  };
  HashSignatures classifier;
  for (bool signedLines : {false, true})
    for (const std::string& text : texts) {
      PlainIndex expected = splitPlainly(text, signedLines);
      // Lines known before (exactly, too many, none: the guess goes by the
      // bytes, and the entries grow many times for the LF-only text).
      for (uint32_t linesBefore : {(uint32_t)expected.starts.size(), 5000u, 0u}) {
        TextStore store(&classifier);
        if (signedLines) store.setRecordPrefix(":file:", false);
        TextBlock b(&store);
        ASSERT_EQ(b.openForAdding(), 0);
        ASSERT_EQ(b.reserve((num)text.size() + 10), 0);
        memcpy(b.text, text.data(), text.size());
        b.used = (num)text.size();
        b.text[b.used] = '\0';
        b.closeText();
        b.lineCount = linesBefore;
        ASSERT_EQ(b.buildLineIndex(nullptr), 0);
        std::string label = "case \"" + text.substr(0, 20) + "\" signed " + std::to_string(signedLines) +
                            " lines before " + std::to_string(linesBefore);
        EXPECT_EQ(std::string(b.text, (size_t)b.used + 1), expected.buffer + std::string(1, '\0')) << label;
        ASSERT_EQ(b.indexCapacity, expected.capacity) << label;
        ASSERT_EQ(b.lineCount, expected.starts.size()) << label;
        for (uint32_t j = 0; j < b.indexCapacity; j++) {
          if (j < b.lineCount) {
            EXPECT_EQ(b.lineStarts[j] - b.text, (num)expected.starts[j]) << label << " line " << j;
            EXPECT_EQ(b.lineFlags[j], expected.flags[j]) << label << " line " << j;
          } else {
            EXPECT_EQ(b.lineStarts[j], nullptr) << label << " spare " << j;
            EXPECT_EQ(b.lineFlags[j], 0u) << label << " spare " << j;
          }
        }
      }
    }
}

// Entries that cannot grow or be fitted leave the block without an index and
// its text as it was, every LF in place, and name the entries the whole
// text needed.
TEST(TextBlockIndex, AnIndexThatFindsNoMemoryLeavesTheTextAsItWas) {
  std::string text = linesOfLengths({3, 0, 20, 15, 16, 17, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 40}, false);
  for (int i = 0; i < 80; i++) text += "\n ";
  uint32_t lineFeeds = 0;
  for (char c : text) lineFeeds += c == '\n';
  HashSignatures classifier;
  int failures = 0;
  for (bool signedLines : {false, true})
    for (int32_t failing = 1; failing <= 12; failing++) {
      TextStore store(&classifier);
      if (signedLines) store.setRecordPrefix(":file:", false);
      TextBlock b(&store);
      ASSERT_EQ(b.openForAdding(), 0);
      ASSERT_EQ(b.reserve((num)text.size() + 10), 0);
      memcpy(b.text, text.data(), text.size() + 1);
      b.used = (num)text.size();
      b.closeText();
      b.lineCount = 0;   // the guess goes by the bytes: the entries grow
      IndexFailure failure = {0, 0};
      allocationFailureCountdown = failing;
      int result = b.buildLineIndex(nullptr, &failure);
      bool failed = allocationFailureCountdown == 0;
      allocationFailureCountdown = 0;
      std::string label = "signed " + std::to_string(signedLines) + " failing " + std::to_string(failing);
      if (!failed) {
        EXPECT_EQ(result, 0) << label;
        EXPECT_EQ(b.indexCapacity, lineFeeds + 10) << label;
        continue;
      }
      if (result == 0) continue;   // a fitting that could not shrink keeps the larger entries
      failures++;
      EXPECT_EQ(result, RESULT_REPORTED) << label;
      EXPECT_EQ(failure.tag, 3101003) << label;
      EXPECT_EQ(failure.size, (num)(lineFeeds + 10) * 8) << label;
      EXPECT_EQ(bufferOf(b), text) << label;
      EXPECT_EQ(b.lineStarts, nullptr) << label;
      EXPECT_EQ(b.lineFlags, nullptr) << label;
      EXPECT_EQ(b.lineCount, 0u) << label;
      EXPECT_EQ(b.indexCapacity, 0u) << label;
    }
  EXPECT_GE(failures, 6);
}

TEST(TextBlockLookup, OutOfRangeLinesNeverFail) {
  TextStore store;
  TextBlock b(&store);
  EXPECT_EQ(b.openForAdding(), 0);
  EXPECT_EQ(b.addText("a", true), 0);
  EXPECT_EQ(b.addText("b", true), 0);
  EXPECT_EQ(b.close(), 0);
  EXPECT_STREQ(b.getLine(2), "[null2]");
  uint32_t flags = 77;
  EXPECT_STREQ(b.getLineAndFlags(2, &flags), "[null9]");
  EXPECT_EQ(flags, 0u);
  *b.getLineFlagsPtrForUpdate(2) = 5;   // a writable dummy word
  EXPECT_EQ(b.getLineFlagsPtrForUpdate(2), &b.spareFlagsForUpdate);
  EXPECT_EQ(b.getLineFlagsPtr(100), &b.spareFlags);
  EXPECT_EQ(b.getBodyLineCount(), 0u);
  b.firstLine = 7;
  EXPECT_EQ(b.getLineNumberAt(b.getLine(1)), 8);
  EXPECT_EQ(b.getLineNumberAt(b.getLine(1) + 1), -1);
  EXPECT_EQ(b.getLineNumberAt("elsewhere"), -1);
  EXPECT_EQ(b.getPrefixLineNumber("x"), 0);   // no record prefix in this store
}

TEST(TextBlockLookup, LinesAtTheLengthLimitStayWhole) {
  TextStore store;
  TextBlock b(&store);
  EXPECT_EQ(b.openForAdding(), 0);
  std::string longest(4095, 'L');
  EXPECT_EQ(b.addText(longest.c_str(), true), 0);
  EXPECT_EQ(b.addText("after", true), 0);
  EXPECT_EQ(b.close(), 0);
  EXPECT_EQ(strlen(b.getLine(0)), 4096u);
  EXPECT_STREQ(b.getLine(1), "after ");
}

TEST(TextBlockReset, KeepModes) {
  TextStore store;
  TextBlock b(&store);
  EXPECT_EQ(b.setFileName("f.txt"), 0);
  b.mtime = 5;
  b.size = 6;
  b.wrapColumn = 80;
  EXPECT_EQ(b.openForAdding(), 0);
  EXPECT_EQ(b.addText("x", true), 0);
  EXPECT_EQ(b.close(), 0);
  b.reset(2);
  EXPECT_STREQ(b.getFileName(), "f.txt");
  EXPECT_EQ(b.mtime, 5);
  EXPECT_EQ(b.wrapColumn, 80);
  EXPECT_EQ(b.text, nullptr);
  EXPECT_EQ(b.languageCache, -1);
  b.reset(1);
  EXPECT_EQ(b.mtime, 0);
  EXPECT_STREQ(b.getFileName(), "f.txt");
  b.reset(0);
  EXPECT_EQ(b.getFileName(), nullptr);
  EXPECT_EQ(b.store, &store);
}

TEST(TextBlockFiles, WholeFileLoadTurnsCRIntoBlanksAndReadsTheStatus) {
  TempDir dir;
  std::string path = dir.write("a.txt", "one\r\ntwo\r\nlast");
  TextStore store;
  TextBlock b(&store);
  ASSERT_EQ(b.loadWholeFile(path.c_str(), 0), 0);
  EXPECT_EQ(linesOf(b), (BlockLines{"", ":file:", path, "one ", "two ", "last"}));
  EXPECT_EQ(b.size, 14);
  EXPECT_GT(b.mtime, 0);
  EXPECT_FALSE(b.isOpen());

  TextBlock small(&store);
  EXPECT_EQ(small.loadWholeFile(path.c_str(), 5), -1);
  EXPECT_EQ(small.loadWholeFile(dir.file("missing").c_str(), 0), 1);
  EXPECT_TRUE(logHas("cannot read: " + dir.file("missing") + " (not found)", 1));

  int reason = 0;
  EXPECT_EQ(b.checkFileChanged(&reason), 0);
  EXPECT_EQ(reason, 6);
  dir.write("a.txt", "one\r\ntwo\r\nlast plus more");
  EXPECT_EQ(b.checkFileChanged(&reason), 1);
  EXPECT_TRUE(reason == 4 || reason == 5);
}

TEST(TextBlockFiles, AdoptedBufferGainsBlanksBeforeBareLineEnds) {
  const char* content = ":file:\nname.txt\r\nbody\n";
  size_t n = strlen(content);
  char* buffer = (char*)malloc(n + 20);
  memcpy(buffer, content, n + 1);
  TextStore store;
  TextBlock b(&store);
  ASSERT_EQ(b.adoptBuffer("x", buffer, (num)n, (num)n + 20), 0);
  EXPECT_EQ(linesOf(b), (BlockLines{":file: ", "name.txt ", "body "}));
}

// adoptBuffer takes the buffer whatever happens: every refusal frees it (the
// sanitizer runs of the tests see a leak or a double free), reports once and
// leaves the block as it was.
TEST(TextBlockFiles, RefusedBuffersAreFreedAndReportedOnce) {
  struct Case {
    const char* content;
    int32_t failingAllocation;   // allocationFailureCountdown; 0 none
    const char* message;
  };
  const Case cases[] = {
      {"nothing", 0, "wrong text format while loading"},
      {":file:\nname.txt\nbody\n", 1, "out of mem while loading"},
  };
  for (const Case& c : cases) {
    TextStore store;
    TextBlock b(&store);
    ASSERT_EQ(b.setFileName("kept"), 0);
    size_t n = strlen(c.content);
    char* buffer = (char*)malloc(n + 1);
    memcpy(buffer, c.content, n + 1);
    clearMessageLog();
    allocationFailureCountdown = c.failingAllocation;
    EXPECT_EQ(b.adoptBuffer("refused", buffer, (num)n, (num)n + 1), RESULT_REPORTED) << c.content;
    allocationFailureCountdown = 0;
    EXPECT_TRUE(logHas(c.message, 1)) << c.content;
    EXPECT_EQ(newestLogLine().find("failed to load content"), std::string::npos);
    EXPECT_STREQ(b.name, "kept") << c.content;
    EXPECT_EQ(b.text, nullptr) << c.content;
  }
}

TEST(TextBlockFiles, RecordHeaderIsAddedToAnAlmostEmptyReload) {
  TextStore store;
  store.setRecordPrefix(":file:", false);
  TextBlock b(&store);
  EXPECT_EQ(b.openForAdding(), 0);
  EXPECT_EQ(b.addText("  \t", false), 0);
  EXPECT_EQ(b.ensureRecordHeader(), 0);
  EXPECT_EQ(b.close(), 0);
  EXPECT_EQ(linesOf(b), (BlockLines{":file: ", "// tmp ", " "}));
  EXPECT_TRUE(isBlank(""));
  EXPECT_TRUE(isBlank(" \t\r\n"));
  EXPECT_FALSE(isBlank(" x"));
}
