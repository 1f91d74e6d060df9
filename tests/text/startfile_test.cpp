// The start-up load of one snapfile or colour text from disk: exact blocks and
// global line numbers, CR LF and NUL bytes, long lines split or cut, the
// attribute letters of colour text and the refusal of an incomplete one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/result.h"
#include "settings/messagelog.h"
#include "store_fixtures.h"
#include "support/fixtures.h"
#include "support/testport.h"
#include "text/startfile.h"
#include "text/textstore.h"

namespace {
// The header must be the first line of the file for it to be taken as colour text. It is one line,
// so a complete file has an odd number of lines.
const std::string COLOUR_HEADER = "<interleaved-attributes-text version=\"1.0\" prefix=\"\">";

// The attribute line the store keeps behind a text line's terminator.
std::string attributesOf(const char* textLine) { return textLine + strlen(textLine) + 1; }

std::string boxTitle, boxText;
// Takes the place of port.messageBox, so that the test can read the title and text instead of
// having a box shown. Both strings outlive a test and need clearing before use.
bool rememberBox(int32_t, const char* title, const char* text) {
  boxTitle = title;
  boxText = text;
  return true;
}
}  // namespace

TEST(StartFile, KindComesFromTheFirstLine) {
  TempDir dir;
  // A header counts on the first line alone: the fourth file has one on its second line and is
  // still START_FILE_OTHER, as is an empty file.
  struct Case {
    const char* content;
    StartFileKind kind;
  } cases[] = {
      {":snapfile kft,1.0.7,lprefix=:file:,memory\r\nx\r\n", START_FILE_SNAPFILE},
      {":cluster kft,1.0,prefix=#\n", START_FILE_SNAPFILE},
      {"<interleaved-attributes-text version=\"1.0\" prefix=\"\">\nt\na\n", START_FILE_COLOUR_TEXT},
      {"just text\n:snapfile kft,1.0\n", START_FILE_OTHER},
      {"", START_FILE_OTHER},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string path = dir.write("kind" + std::to_string(n++), c.content);
    EXPECT_EQ(getStartFileKind(path.c_str()), c.kind) << c.content;
  }
  // Asking for the kind of a missing file gives the same answer as for plain text; the failure is
  // reported by loadStartFile.
  EXPECT_EQ(getStartFileKind(dir.file("missing").c_str()), START_FILE_OTHER);
}

TEST(StartFile, SnapfileGivesExactBlocksNamesAndLineNumbers) {
  TempDir dir;
  // The explicit length 13 (6 + NUL + 4 + CR LF) is needed because a string built from the bare
  // literal would end at the NUL. The store shows that NUL as a dot.
  std::string content = std::string(":snapfile kft,1.0.7,lprefix=:file:,memory\r\n") + "\r\n" +
                        ":file:" + std::string(17, ' ') + "mtime=1600000000 size=10\r\n" + "c:\\a\\one.txt\r\n" +
                        "first line\r\n" + std::string("second\0line\r\n", 13) + "\r\n" + ":file:\n" +
                        "c:\\a\\two.txt\n" + "last line without LF";
  std::string path = dir.write("two.snap", content);
  TextStore store;
  ASSERT_EQ(loadStartFile(store, path.c_str()), 0);
  ASSERT_EQ(store.finishLoad(), 0);
  // In the prefix line of block 1, 17 blanks stood there before and 24 replace "mtime=1600000000
  // size=10" (16 + 1 + 7). CR LF and bare LF files give the same line ends, and the last line
  // needs no LF.
  EXPECT_EQ(describeStore(store),
            "block 0 lines 0-2 name -\n"
            "  |:snapfile kft,1.0.7,lprefix=:file:,memory |\n"
            "  | |\n"
            "block 1 lines 2-7 name c:\\a\\one.txt\n"
            "  |:file:" + std::string(17 + 24, ' ') + " |\n"
            "  |c:\\a\\one.txt |\n"
            "  |first line |\n"
            "  |second.line |\n"
            "  | |\n"
            "block 2 lines 7-10 name c:\\a\\two.txt\n"
            "  |:file: |\n"
            "  |c:\\a\\two.txt |\n"
            "  |last line without LF |\n");
  EXPECT_EQ(store.getBlock(1)->mtime, 1600000000);
  // The size comes from the attribute on the prefix line and is not measured from the text, which
  // is longer than 10 bytes.
  EXPECT_EQ(store.getBlock(1)->size, 10);
  EXPECT_FALSE(store.colourText);
  EXPECT_STREQ(store.getLine(9), "last line without LF ");
  EXPECT_EQ(store.getBlockForLine(8, nullptr, nullptr, 0), store.getBlock(2));
}

// A snapfile named at start-up that ends inside a record loads what came
// before and says in which record it ends.
TEST(StartFile, ASnapfileCutShortSaysInWhichRecordItEnds) {
  TempDir dir;
  const std::string whole = ":snapfile kft,1.0.7,lprefix=:file:,memory\n:file:\none.txt\na\n\n:file:\ntwo.txt\nb\n\n";
  // The text ends in "b", LF, LF. Cutting one byte removes the closing empty line, cutting two
  // also removes the LF after "b", and the last case stops after "two" in the name line.
  struct Case {
    const char* what;
    size_t cutAt;
    bool warned;
  } cases[] = {
      {"whole", whole.size(), false},
      {"inside the text", whole.size() - 2, true},
      {"before the closing line", whole.size() - 1, true},
      {"inside the name", whole.find("two.txt") + 3, true},
  };
  for (const Case& c : cases) {
    std::string path = dir.write("cut.snap", whole.substr(0, c.cutAt));
    // The cases reuse one path, so a warning left from an earlier case would have the same text
    // and be found again.
    clearMessageLog();
    TextStore store;
    ASSERT_EQ(loadStartFile(store, path.c_str()), 0) << c.what;
    ASSERT_EQ(store.finishLoad(), 0);
    // A record counts from its prefix line on, so even the cut inside the name leaves two files.
    // Block 0 is not counted, which is why the warning speaks of record 2.
    EXPECT_EQ(store.getFileCount(), 2u) << c.what;
    // Comparing with c.warned also checks the opposite: the complete file must give no such
    // warning.
    EXPECT_EQ(logHas("[note] warn: the snapfile ends inside record 2, cut short: " + path, 5), c.warned)
        << c.what << ": " << newestLogLine();
  }
}

TEST(StartFile, LongSnapfileLinesAreSplitAndCannotStartARecord) {
  TempDir dir;
  // A line of exactly START_FILE_LINE_LIMIT characters is still whole; its CR LF does not count
  // towards the length.
  std::string exact(START_FILE_LINE_LIMIT, 'e');
  // With a limit of 4086 this line splits into 4086 a's, then ":file:" with 4080 b's, then 10 c's.
  // The prefix thus falls exactly at the start of the second piece.
  std::string longLine = std::string(START_FILE_LINE_LIMIT, 'a') + ":file:" + std::string(START_FILE_LINE_LIMIT - 6, 'b') +
                         std::string(10, 'c');
  std::string path = dir.write("long.snap", ":snapfile kft,1.0.7,lprefix=:file:,memory\n:file:\nlong.txt\n" + exact +
                                                "\r\n" + longLine + "\nend\n\n");
  TextStore store;
  ASSERT_EQ(loadStartFile(store, path.c_str()), 0);
  // The note counts lines of the file, not pieces: one line was split, though it became three.
  EXPECT_TRUE(logHas("[note] 1 lines longer than 4086 characters were split", 1));
  EXPECT_EQ(store.finishLoad(), 0);
  // The second piece opened no block. It was stored with an apostrophe in front, which makes it
  // one character longer than the limit.
  ASSERT_EQ(store.getTextCount(), 2u);
  Lines lines = globalLines(store);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[3], exact + " ");
  EXPECT_EQ(lines[4], std::string(START_FILE_LINE_LIMIT, 'a') + " ");
  EXPECT_EQ(lines[5], "':file:" + std::string(START_FILE_LINE_LIMIT - 6, 'b') + " ");
  EXPECT_EQ(lines[6], std::string(10, 'c') + " ");
  EXPECT_EQ(lines[7], "end ");
}

TEST(StartFile, ColourTextMapsAttributeLettersBehindEachTextLine) {
  TempDir dir;
  // The letters are mapped one by one and case matters: B C G M R Y become 8 a 7 A 6 9, and b c g
  // m r y become 2 4 1 5 0 3. The z has no mapping and stays.
  std::string path = dir.write("colour.txt", COLOUR_HEADER + "\nHello!\nBCGMRY\r\nworld x\nbcgmryz\n");
  TextStore store;
  ASSERT_EQ(loadStartFile(store, path.c_str()), 0);
  EXPECT_EQ(store.finishLoad(), 0);
  EXPECT_TRUE(store.colourText);
  EXPECT_FALSE(store.hasRecordPrefix);
  ASSERT_EQ(store.getTextCount(), 1u);
  // Two empty pairs after the header, then the file's pairs.
  EXPECT_EQ(globalLines(store), (Lines{" ", " ", "Hello! ", "world x "}));
  // The two pairs put in front are empty in both halves, so their attribute line holds just the
  // added blank.
  EXPECT_EQ(attributesOf(store.getLine(0)), " ");
  EXPECT_EQ(attributesOf(store.getLine(2)), "8a7A69 ");
  EXPECT_EQ(attributesOf(store.getLine(3)), "241503z ");
}

TEST(StartFile, ColourTextWithAnEvenNumberOfLinesIsRefused) {
  TempDir dir;
  boxTitle.clear();
  // The header and one text line make two lines, so the last text line has no attribute line and
  // the whole file is refused.
  std::string path = dir.write("half.txt", COLOUR_HEADER + "\ntext without attributes\n");
  TextStore store;
  {
    TestPort testPort;
    port.messageBox = rememberBox;
    EXPECT_EQ(loadStartFile(store, path.c_str()), RESULT_REPORTED);
  }
  EXPECT_EQ(boxTitle, "error");
  EXPECT_EQ(boxText, "wrong number of lines");
  EXPECT_EQ(store.getTextCount(), 0u);   // nothing was loaded
  EXPECT_FALSE(store.colourText);
  // Finishing an empty store still succeeds and gives it blocks of its own, so block 1 exists
  // although the load brought nothing.
  EXPECT_EQ(store.finishLoad(), 0);
  EXPECT_STREQ(store.getBlock(1)->getFileName(), "// intro");
}

TEST(StartFile, LongColourLinesAreCutSoThatPairsStayTogether) {
  TempDir dir;
  // Splitting as in a snapfile would put the rest of the text where its attribute line belongs and
  // shift the pairs after it. Text and attributes are therefore both cut at the same length.
  std::string text(5000, 't');
  std::string attributes(5000, 'R');
  std::string path = dir.write("wide.txt", COLOUR_HEADER + "\n" + text + "\n" + attributes + "\nnext\nyyyy\n");
  TextStore store;
  ASSERT_EQ(loadStartFile(store, path.c_str()), 0);
  // The text line and its attribute line are counted separately, so one wide pair gives 2.
  EXPECT_TRUE(logHas("[note] 2 lines longer than 4086 characters were cut", 1));
  EXPECT_EQ(store.finishLoad(), 0);
  Lines lines = globalLines(store);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], std::string(START_FILE_LINE_LIMIT, 't') + " ");
  EXPECT_EQ(attributesOf(store.getLine(2)), std::string(START_FILE_LINE_LIMIT, '6') + " ");
  // "next" with its own "3333" shows that the pairs after the cut one are still matched.
  EXPECT_EQ(lines[3], "next ");
  EXPECT_EQ(attributesOf(store.getLine(3)), "3333 ");
}

TEST(StartFile, AMissingFileIsReported) {
  TempDir dir;
  TextStore store;
  EXPECT_EQ(loadStartFile(store, dir.file("nothing.snap").c_str()), RESULT_REPORTED);
  EXPECT_TRUE(logHas("cannot read:", 1));
  EXPECT_EQ(store.getTextCount(), 0u);
}

namespace {
int32_t linesTaken = 0;
int32_t stopAfterLines = 0;
// Asks for a stop at the call numbered stopAfterLines. Both counters are globals, so a test must
// set them before each load.
struct CountAndStop final : StartFileLines {
  int takeLine(const char*, int) override { return ++linesTaken >= stopAfterLines ? 1 : 0; }
};
}  // namespace

TEST(StartFile, AStopAskedByStartFileLinesEndsTheLoadAfterACompletePair) {
  TempDir dir;
  std::string colour = dir.write("pairs.txt", COLOUR_HEADER + "\nfirst\nRRRRR\nsecond\nGGGGGG\nthird\nBBBBB\n");
  std::string plain = dir.write("plain.snap", ":snapfile kft,1.0.7,lprefix=:file:,memory\none\ntwo\nthree\n");
  // In colour text a call stands for a pair: a stop at 2 keeps "first" and "second". In a snapfile
  // the header counts too, so a stop at 2 keeps it and "one". Nine is never reached, and the whole
  // file loads.
  struct Case {
    std::string path;
    int32_t stopAfter;
    Lines lines;
  } cases[] = {
      {colour, 1, {" ", " ", "first "}},
      {colour, 2, {" ", " ", "first ", "second "}},
      {colour, 9, {" ", " ", "first ", "second ", "third "}},
      {plain, 2, {":snapfile kft,1.0.7,lprefix=:file:,memory ", "one "}},
  };
  for (const Case& c : cases) {
    TextStore store;
    linesTaken = 0;
    stopAfterLines = c.stopAfter;
    CountAndStop countAndStop;
    // A requested stop is not a failure: the load returns 0 and the store can be finished as
    // usual.
    EXPECT_EQ(loadStartFile(store, c.path.c_str(), &countAndStop), 0);
    EXPECT_EQ(store.finishLoad(), 0);
    EXPECT_EQ(globalLines(store), c.lines) << c.path << " " << c.stopAfter;
  }
  // The attribute line of the last text line came in before the stop.
  TextStore store;
  linesTaken = 0;
  stopAfterLines = 1;
  CountAndStop countAndStop;
  ASSERT_EQ(loadStartFile(store, colour.c_str(), &countAndStop), 0);
  EXPECT_EQ(store.finishLoad(), 0);
  EXPECT_EQ(attributesOf(store.getLine(2)), "66666 ");
}
