// The stream reader of the text store: snapfile and cluster headers, records
// cut into blocks with names and global line numbers, colour text through
// addLine, and whole files loaded as records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/result.h"
#include "settings/messagelog.h"
#include "store_fixtures.h"
#include "support/fixtures.h"
#include "text/lineclassifier.h"
#include "text/textstore.h"

namespace {
const char* const SNAP_READ_HEADER = ":snapfile kft,1.0.7,lprefix=:file:,memory";
}

// A value ends at a comma, CR LF or the end of the header. In a :cluster header only prefix=
// counts, and "create " is appended after the value has been cut to 90 characters.
TEST(SnapfileHeader, FieldsGiveThePrefix) {
  std::string longValue(100, 'p');
  struct Case {
    std::string header;
    std::string prefix;
    bool hasPrefix;
    bool isShort;
  } cases[] = {
      {SNAP_READ_HEADER, ":file:", true, false},
      {":snapfile kft,1.0,prefix=#,x", "#", true, true},
      {":snapfile kft,1.0,prefix=#,lprefix=@@", "@@", true, false},   // the long form is looked for first
      {":snapfile kft,1.0,memory", "", false, false},
      {":snapfile kft,1.0,lprefix=:f:\r\n", ":f:", true, false},
      {":snapfile kft,1.0,lprefix=,memory", "", false, false},   // an empty value names no prefix
      {":snapfile kft,1.0,lprefix=" + longValue, longValue.substr(0, 90), true, false},
      {":cluster kft,1.0,prefix=c", "ccreate ", true, true},
      {":cluster kft,1.0,prefix=" + longValue + ",x", longValue.substr(0, 90) + "create ", true, true},
      {":cluster kft,1.0,lprefix=c", "", false, false},
      {":cluster kft,1.0", "", false, false},
  };
  for (const Case& c : cases) {
    TextStore store;
    // An older prefix is set first, so a header that names none must clear it; otherwise "old"
    // would turn up in the cases that expect an empty prefix.
    store.setRecordPrefix("old", true);
    ASSERT_EQ(store.parseSnapfileHeader(c.header.c_str()), 0);
    bool hasPrefix = false, isShort = false;
    EXPECT_EQ(std::string(store.getRecordPrefix(&hasPrefix, &isShort)), c.prefix) << c.header;
    EXPECT_EQ(hasPrefix, c.hasPrefix) << c.header;
    EXPECT_EQ(isShort, c.isShort) << c.header;
    // The length includes the appended word: prefix=c gives 1 + 7 = 8, and the cut value gives 90
    // + 7 = 97, more than the 90 kept from the header.
    EXPECT_EQ(store.getRecordPrefixLength(), (int32_t)c.prefix.size()) << c.header;
  }
  TextStore store;
  store.setRecordPrefix("old", false);
  // A null header also drops the earlier prefix, so a line starting with "old" no longer counts as
  // a prefix line.
  store.parseSnapfileHeader(nullptr);
  EXPECT_STREQ(store.getRecordPrefixText(), "");
  EXPECT_FALSE(store.startsWithRecordPrefix("old"));
}

TEST(SnapfileStream, DefaultHeaderAndOneRecordGiveTwoBlocks) {
  TextStore store;
  ASSERT_TRUE(feedLines(store, {SNAP_READ_HEADER, "", ":file:", "dir\\a.txt   ", "alpha", ""}));
  ASSERT_EQ(store.finishLoad(), 0);
  EXPECT_TRUE(store.snapfileStyle);
  EXPECT_EQ(describeStore(store),
            "block 0 lines 0-2 name -\n"
            "  |:snapfile kft,1.0.7,lprefix=:file:,memory |\n"
            "  | |\n"
            "block 1 lines 2-6 name dir\\a.txt   \n"
            "  |:file: |\n"
            "  |dir\\a.txt    |\n"
            "  |alpha |\n"
            "  | |\n");
  // Block 1 holds four lines, but its prefix line, name line and closing empty line are not body,
  // which leaves "alpha".
  EXPECT_EQ(store.getBlock(1)->getBodyLineCount(), 1u);
  EXPECT_EQ(store.getFileCount(), 1u);
  EXPECT_EQ(store.getLineCount(), 6);
}

TEST(SnapfileStream, RecordsGetExactNamesTimesAndGlobalLineNumbers) {
  // As the snapfile writer produces it: attributes on the prefix lines, an
  // escaped text line that looks like a prefix line, an empty file.
  std::string attributed = ":file:" + std::string(44, ' ') + " mtime=1700000000 size=1234";
  TextStore store;
  ASSERT_TRUE(feedLines(store, {SNAP_READ_HEADER, "", attributed, "c:\\src\\main.c", "int main() {",
                                "':file: not a record", "}", "", ":file:", "c:\\src\\empty.txt", "",
                                ":file: mtime=0x10 size=0x20", "c:\\src\\hex.txt", "one", "two", ""}));
  ASSERT_EQ(store.finishLoad(), 0);
  ASSERT_EQ(store.getTextCount(), 4u);

  // endLine is exclusive and equals the next block's firstLine, so 2 to 8 covers six lines. The
  // times and sizes of hex.txt are hexadecimal: 0x10 is 16 and 0x20 is 32.
  struct Expected {
    const char* name;
    int32_t firstLine, endLine;
    num mtime, size;
  } expected[] = {
      {nullptr, 0, 2, 0, 0},
      {"c:\\src\\main.c", 2, 8, 1700000000, 1234},
      {"c:\\src\\empty.txt", 8, 11, 0, 0},
      {"c:\\src\\hex.txt", 11, 16, 16, 32},
  };
  for (uint32_t i = 0; i < 4; i++) {
    TextBlock* block = store.getBlock((int32_t)i);
    if (expected[i].name)
      EXPECT_STREQ(block->getFileName(), expected[i].name);
    else
      EXPECT_EQ(block->getFileName(), nullptr);
    EXPECT_EQ(block->firstLine, expected[i].firstLine) << i;
    EXPECT_EQ(block->endLine, expected[i].endLine) << i;
    EXPECT_EQ(block->mtime, expected[i].mtime) << i;
    EXPECT_EQ(block->size, expected[i].size) << i;
  }
  // The attribute fields are blanked in the shown prefix line.
  EXPECT_EQ(std::string(store.getLine(2)), ":file:" + std::string(44 + 28, ' '));
  EXPECT_STREQ(store.getLine(5), "':file: not a record ");
  EXPECT_STREQ(store.getLine(9), "c:\\src\\empty.txt ");
  EXPECT_STREQ(store.getLine(14), "two ");
  // The result is 5: three text lines of main.c and two of hex.txt. The other eleven are the two
  // lines of block 0 and three lines (prefix, name, closing) for each of the three records.
  EXPECT_EQ(store.getContentLineCount(), 16 - 12 + 1);
  for (int32_t line = 0; line < 16; line++) {
    // No block has index -2, so a lookup that leaves the output unwritten fails the comparison.
    int32_t index = -2;
    store.getBlockForLine(line, nullptr, &index, 1);
    EXPECT_EQ(index, line < 2 ? 0 : line < 8 ? 1 : line < 11 ? 2 : 3) << line;
  }
}

TEST(SnapfileStream, ShortPrefixNamesTheRecordFromItsPrefixLine) {
  TextStore store;
  // With prefix= the name follows the prefix on the same line, and its trailing blanks are
  // dropped. The lprefix form keeps them, as "dir\\a.txt   " shows above.
  ASSERT_TRUE(feedLines(store, {":snapfile kft,1.0,prefix=##", "##src/name.c  ", "text", "", "##only", "x"}));
  EXPECT_EQ(store.finishLoad(), 0);
  ASSERT_EQ(store.getTextCount(), 3u);
  EXPECT_STREQ(store.getBlock(1)->getFileName(), "src/name.c");
  // A name is taken only when two more lines follow the prefix line.
  EXPECT_EQ(store.getBlock(2)->getFileName(), nullptr);
  // The missing name costs no text: "##only" and "x" both stay in the block.
  EXPECT_EQ(store.getBlock(2)->lineCount, 2u);
}

TEST(SnapfileStream, ClusterRecordsStartWithCreate) {
  TextStore store;
  // The header's "+" becomes the prefix "+create ", so a line must start with that whole text to
  // open a record, and the name is what follows it.
  ASSERT_TRUE(feedLines(store, {":cluster kft,2.0,prefix=+", "+create my.txt", "body", "", "+create b.txt", "x", ""}));
  EXPECT_EQ(store.finishLoad(), 0);
  EXPECT_STREQ(store.getRecordPrefixText(), "+create ");
  ASSERT_EQ(store.getTextCount(), 3u);
  EXPECT_STREQ(store.getBlock(1)->getFileName(), "my.txt");
  EXPECT_STREQ(store.getBlock(2)->getFileName(), "b.txt");
  EXPECT_STREQ(store.getLine(1), "+create my.txt ");
}

TEST(SnapfileStream, HeaderWithoutPrefixKeepsEverythingInBlockZero) {
  // This classifier signs any line with a nonzero value, so flags that stay 0 show that the
  // signature was not stored. The low byte is zero because that is where the record kind goes.
  struct OneSignature final : LineClassifier {
    uint32_t lineSignature(const char*, size_t) const override { return 0x12345600; }
    uint32_t recordKind(const char*, const char*) const override { return 0; }
  } classifier;
  TextStore store(&classifier);
  ASSERT_TRUE(feedLines(store, {":snapfile kft,1.0,memory", ":file:", "name", "text"}));
  EXPECT_EQ(store.finishLoad(), 0);
  EXPECT_FALSE(store.hasRecordPrefix);
  ASSERT_EQ(store.getTextCount(), 1u);
  EXPECT_EQ(store.getLineCount(), 4);
  // Line signatures depend on a record prefix; with none set, the flag words stay 0 even though
  // the store has a classifier.
  for (int32_t line = 0; line < 4; line++) EXPECT_EQ(*store.getLineFlags(line), 0u) << line;
}

TEST(SnapfileStream, PlainLinesWithoutHeaderGoIntoBlockZero) {
  TextStore store;
  // ":file:" has no meaning until a header names it as prefix, so here it is ordinary text and
  // opens no second block.
  ASSERT_TRUE(feedLines(store, {"first", ":file:", "third"}));
  EXPECT_EQ(store.finishLoad(), 0);
  EXPECT_FALSE(store.snapfileStyle);
  EXPECT_EQ(describeStore(store), "block 0 lines 0-3 name -\n  |first |\n  |:file: |\n  |third |\n");
}

TEST(SnapfileStream, TwoPrefixLinesInARowAndReuseOfAnEmptyOpenBlock) {
  TextStore store;
  // The second prefix line closes the block of the first, which gives block 0, a block of one line
  // and the block of a.txt.
  ASSERT_TRUE(feedLines(store, {SNAP_READ_HEADER, ":file:", ":file:", "a.txt", "x", ""}));
  ASSERT_EQ(store.getTextCount(), 3u);
  EXPECT_EQ(store.getBlock(1)->lineCount, 1u);   // only its prefix line

  // An empty block left open at the end takes the next record.
  ASSERT_EQ(store.closeLastBlock(), 0);
  // The spare block gets index 3 and is opened without text, the state in which the next prefix
  // line should fill it rather than append another block.
  TextBlock* spare = store.appendBlock();
  ASSERT_NE(spare, nullptr);
  EXPECT_EQ(spare->openForAdding(), 0);
  // traceMode is shared by the whole program, so it is raised just for the feed whose reuse
  // message is checked and then put back.
  uint8_t savedTrace = traceMode;
  traceMode = 1;
  ASSERT_TRUE(feedLines(store, {":file:", "b.txt", "y", ""}));
  traceMode = savedTrace;
  EXPECT_TRUE(logHas("reuse otx 3", 5));
  // The count is the three earlier blocks plus the spare; a fifth block would mean that the spare
  // had been left empty.
  ASSERT_EQ(store.getTextCount(), 4u);
  EXPECT_EQ(store.finishLoad(), 0);
  EXPECT_STREQ(store.getBlock(3)->getFileName(), "b.txt");
  EXPECT_EQ(store.getBlock(3), spare);
}

TEST(SnapfileStream, ColourTextKeepsOnlyTextLinesInBlockZero) {
  TextStore store;
  ASSERT_TRUE(feedLines(store, {"<interleaved-attributes-text version=\"1.0\" prefix=\"\">", "t1", "a1", "t2", "a2"}));
  EXPECT_EQ(store.finishLoad(), 0);
  EXPECT_TRUE(store.colourText);
  EXPECT_FALSE(store.hasRecordPrefix);
  EXPECT_EQ(describeStore(store), "block 0 lines 0-2 name -\n  |t1 |\n  |t2 |\n");
  // The attribute line lies directly behind the text line's terminator.
  const char* text = store.getLine(0);
  EXPECT_STREQ(text + strlen(text) + 1, "a1 ");
}

TEST(SnapfileStream, WholeFilesBecomeRecordBlocks) {
  TempDir dir;
  // One line ends in CR LF and one in a bare LF, so both endings pass through the whole-file load.
  std::string path = dir.write("whole.txt", "one\r\ntwo\n");
  TextStore store;
  // A whole file is stored as a record, so the store must have seen a stream header first. This
  // call returns an error and adds no block.
  EXPECT_EQ(store.loadWholeFileAsBlock(path.c_str(), nullptr, nullptr), RESULT_REPORTED);   // no stream header yet

  ASSERT_TRUE(feedLines(store, {SNAP_READ_HEADER, ""}));
  int32_t lines = 0;
  num bytes = 0;
  ASSERT_EQ(store.loadWholeFileAsBlock(path.c_str(), &lines, &bytes), 0);
  ASSERT_EQ(store.getTextCount(), 2u);
  TextBlock* whole = store.getBlock(1);
  EXPECT_EQ(lines, (int32_t)whole->lineCount);
  // The byte count is that of the block's buffer, so it also covers the empty line, prefix line
  // and name put before the file's content.
  EXPECT_EQ(bytes, whole->used);
  EXPECT_FALSE(whole->isOpen());
  EXPECT_STREQ(whole->getFileName(), path.c_str());

  // A line after a whole-file record starts a block of its own.
  ASSERT_TRUE(feedLines(store, {":file:", "next.txt", "z", ""}));
  ASSERT_EQ(store.getTextCount(), 3u);

  // A file that cannot be read is reported once, with the reason, and leaves no text.
  EXPECT_EQ(store.loadWholeFileAsBlock(dir.file("missing.txt").c_str(), &lines, &bytes), 1);
  EXPECT_TRUE(logHas("cannot read: " + dir.file("missing.txt") + " (not found)", 1));
  // The failed load adds no block, so the count is still that of block 0, whole.txt and next.txt.
  EXPECT_EQ(store.getTextCount(), 3u);
  EXPECT_EQ(store.finishLoad(), 0);
  // The first row is exactly 25 characters long. The rest is left out of the comparison because it
  // contains the path of the temporary directory.
  EXPECT_EQ(describeStore(store).substr(0, 25), "block 0 lines 0-2 name -\n");
  EXPECT_STREQ(store.getLine(2), "");   // a whole-file record begins with an empty line
  EXPECT_STREQ(store.getLine(3), ":file:");
  EXPECT_STREQ(store.getLine(5), "one ");
}

TEST(SnapfileStream, ClosingTheLastBlockOfAnEmptyStoreIsRefused) {
  TextStore store;
  EXPECT_EQ(store.closeLastBlock(), RESULT_REPORTED);
  EXPECT_TRUE(logHas("int. #21990637", 1));
  // One plain line is enough to create block 0 and leave it open, which gives closeLastBlock
  // something to close.
  feedLines(store, {"x"});
  // The first call closes the block and the second changes nothing. This differs from
  // TextBlock::close, which reports an error on a closed block.
  EXPECT_EQ(store.closeLastBlock(), 0);
  EXPECT_FALSE(store.getBlock(0)->isOpen());
  EXPECT_EQ(store.closeLastBlock(), 0);   // already closed: nothing to do
}
