// The pattern search and the alias batch listing: hit lines with every
// occurrence marked (the last column too), names only with and without hit
// counts, the first hit, the chain's text, empty pattern words, and alias
// batches with any line end and without a final one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/coi/coi.h"
#include "lib/fileset/chain.h"
#include "lib/fileset/dirparams.h"
#include "lib/genopts.h"
#include "lib/message_capture.h"
#include "lib/result.h"
#include "lib/tables.h"
#include "lib/tool/patternsearch.h"
#include "lib/tool/tool_capture.h"
#include "lib/tool/tool_walk_driver.h"
#include "support/fixtures.h"

namespace {

struct PatternSearchTest : ::testing::Test {
  ToolWalkGuard guard;
  TempDir dir;
  MessageCapture messages;

  void SetUp() override {
    // All settings and options start switched off, so a test turns on just the one it examines.
    memset(&patternSearchState.settings, 0, sizeof(patternSearchState.settings));
    resetPatternSearch();
    globalOptions.caseSensitive = 0;
    globalOptions.namesOnly = 0;
    globalOptions.firstHit = 0;
    globalOptions.noFileNames = 0;
  }
  void TearDown() override { memset(&patternSearchState.settings, 0, sizeof(patternSearchState.settings)); }
  // The words go last on the command line, behind -pat, and are separated by blanks: "a b"
  // searches for two words, not for one phrase.
  ToolWalkResult search(const std::string& words, const std::string& mask = "*.txt") {
    return runToolWalk(WALK_PATTERN_SEARCH, "-dir " + dir.path + " -file " + mask + " -pat " + words);
  }
  std::string name(const std::string& relative) { return libraryName(dir.path, relative); }
};

}  // namespace

// A line must contain all the words, so "only a" is not listed for lack of a b. Listed lines are
// indented by three columns, and the attributes shift with them.
TEST_F(PatternSearchTest, LinesWithEveryWordAreListedWithEveryOccurrenceMarked) {
  dir.write("a.txt", "aa b\nonly a\nb then aa\n");
  ToolCapture capture;
  EXPECT_EQ(search("a b").result, RESULT_DONE);
  ASSERT_EQ(capture.lines.size(), 3u) << capture.console;
  EXPECT_EQ(capture.lines[0], name("a.txt") + " :");
  EXPECT_EQ(capture.lines[1], "   aa b");
  EXPECT_EQ(capture.attributes[1], "   ii i");
  EXPECT_EQ(capture.lines[2], "   b then aa");
  // The two literals together put i at column 3 and at 10 and 11; the last mark falls on the final
  // character of the line.
  EXPECT_EQ(capture.attributes[2], "   i    " "  ii");
  EXPECT_EQ(patternSearchState.counters.files, 1u);
  // The line counter includes lines without a hit, while hit is 1 although two lines matched.
  EXPECT_EQ(patternSearchState.counters.lines, 3u);
  EXPECT_EQ(patternSearchState.counters.hit, 1);
}

TEST_F(PatternSearchTest, CaseOnlyUnderTheCaseOption) {
  dir.write("a.txt", "Word\nword\n");
  {
    // The inner block ends this capture before the second search starts its own.
    ToolCapture capture;
    search("word");
    // The name line and both spellings; with the case option on, "Word" drops out and two lines
    // remain.
    EXPECT_EQ(capture.lines.size(), 3u) << capture.console;
  }
  globalOptions.caseSensitive = 1;
  ToolCapture capture;
  search("word");
  ASSERT_EQ(capture.lines.size(), 2u) << capture.console;
  EXPECT_EQ(capture.lines[1], "   word");
}

TEST_F(PatternSearchTest, LineNumbersAndPure) {
  dir.write("a.txt", "x\nhit\n");
  patternSearchState.settings.lineNumbers = 1;
  {
    ToolCapture capture;
    search("hit");
    ASSERT_EQ(capture.lines.size(), 2u);
    // Line numbers count from 1 and are padded to four digits behind the indent.
    EXPECT_EQ(capture.lines[1], "   0002 hit");
  }
  patternSearchState.settings.lineNumbers = 0;
  patternSearchState.settings.pure = 1;
  ToolCapture capture;
  search("hit");
  // Pure output drops the name line and the indent, leaving the bare text of the line.
  EXPECT_EQ(capture.lines, std::vector<std::string>({"hit"}));
}

TEST_F(PatternSearchTest, NamesWithAndWithoutCounts) {
  dir.write("a.txt", "hit\nhit\nmiss\nhit\n");
  dir.write("b.txt", "miss\n");
  globalOptions.namesOnly = 1;
  {
    ToolCapture capture;
    search("hit");
    EXPECT_EQ(capture.lines, std::vector<std::string>({name("a.txt")}));
    EXPECT_EQ(patternSearchState.counters.lines, 2u);   // a.txt up to its first hit, b.txt
  }
  patternSearchState.settings.hitCount = 1;
  ToolCapture capture;
  search("hit");
  EXPECT_EQ(capture.lines, std::vector<std::string>({"00003 : " + name("a.txt")}));
}

TEST_F(PatternSearchTest, FirstHitStopsTheFile) {
  dir.write("a.txt", "hit 1\nhit 2\n");
  globalOptions.firstHit = 1;
  ToolCapture capture;
  search("hit");
  // The name line and "hit 1"; the second matching line is not listed.
  EXPECT_EQ(capture.lines.size(), 2u) << capture.console;
}

TEST_F(PatternSearchTest, ChainGetsHeaderAndJoinedLines) {
  dir.write("a.txt", "a hit\n");
  // Collecting must be switched on before the search, whose lines then go to the chain's text.
  // There the header reads ":file name" instead of "name :".
  collectChainText();
  search("hit");
  std::vector<std::string> expected = {":file " + name("a.txt"), "   a hit"};
  EXPECT_EQ(collectedLines(), expected);
  const char* letters = nullptr;
  commandChain.outText->getLine(1, &letters);
  // The attributes travel with the text: three columns of indent and "a " make five blanks before
  // the marked word.
  EXPECT_STREQ(letters, "     iii");
}

TEST_F(PatternSearchTest, EmptyWordIsRefused) {
  std::string path = dir.write("a.txt", "abc\n");
  // The word table is filled by hand, as the test needs an empty word in it. The table is global,
  // so it is reset again at the end to keep that word out of later searches.
  patternWords.reset();
  EXPECT_EQ(patternWords.addStringToRow(0, ""), 0);
  Coi file(path.c_str(), nullptr);
  EXPECT_EQ(findPatternsInFile(&file), RESULT_REPORTED);
  EXPECT_NE(messages.take().find("empty word after -pat"), std::string::npos);
  patternWords.reset();
}

TEST(AliasBatch, CommandLinesInARow) {
  TempDir dir;
  // The first line marks the file as an alias batch. The lines behind it are joined with " , " and
  // lose a leading @, and the alias takes the file's name without .bat.
  struct Case {
    const char* label;
    std::string content;
    std::string expected;
  } cases[] = {
      {"lf", "@rem kft alias batch\n@kft list %*\necho done\n", "ls\t= kft list %* , echo done\n"},
      {"crlf", "@rem kft alias batch\r\n@kft list %*\r\necho done\r\n", "ls\t= kft list %* , echo done\n"},
      {"no final line end", "@rem kft alias batch\n@kft list\necho x", "ls\t= kft list , echo x\n"},
  };
  for (const Case& c : cases) {
    std::string path = libraryName(dir.path, "ls.bat");
    dir.write("ls.bat", c.content);
    ToolCapture capture;
    // Starts at 0, so the 1 expected below must have been set by the call.
    uint8_t isAlias = 0;
    EXPECT_EQ(listAliasBatch(path.c_str(), &isAlias), RESULT_DONE) << c.label;
    EXPECT_EQ(isAlias, 1) << c.label;
    EXPECT_EQ(capture.console, c.expected) << c.label;
  }
}

TEST(AliasBatch, AtMostTenCommandsAndOtherFilesPrintNothing) {
  TempDir dir;
  std::string content = "@rem kft alias batch\n";
  std::string expected = "many\t= ";
  // Twelve commands, c0 to c11, are written, but the expected text stops at c9. The surplus is
  // dropped without an error: the call still returns RESULT_DONE, here with a null flag pointer.
  for (int i = 0; i < 12; i++) {
    content += "@c" + std::to_string(i) + "\n";
    if (i < 10) expected += (i ? " , c" : "c") + std::to_string(i);
  }
  dir.write("many.bat", content);
  ToolCapture capture;
  EXPECT_EQ(listAliasBatch(libraryName(dir.path, "many.bat").c_str(), nullptr), RESULT_DONE);
  EXPECT_EQ(capture.console, expected + "\n");
  dir.write("other.bat", "echo hi\n");
  dir.write("empty.bat", "");
  ToolCapture other;
  uint8_t isAlias = 0;
  EXPECT_EQ(listAliasBatch(libraryName(dir.path, "other.bat").c_str(), &isAlias), RESULT_DONE);
  // An empty file returns 1, just like a missing one, whereas a readable batch without the marker
  // line is no error.
  EXPECT_EQ(listAliasBatch(libraryName(dir.path, "empty.bat").c_str(), &isAlias), 1);
  EXPECT_EQ(listAliasBatch(libraryName(dir.path, "missing.bat").c_str(), &isAlias), 1);
  // One check covers all three calls, as none of them may set the flag.
  EXPECT_EQ(isAlias, 0);
  EXPECT_EQ(other.console, "");
}
