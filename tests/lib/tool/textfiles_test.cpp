// The text file commands: tab expansion and compression at tab sizes 4 and 8
// over every kind of line end, line-end conversion that keeps every line,
// the -yes/-sim gate, refusals of binary and too large files, rewrites that
// fail part-way and leave the original, the tab report, deleting with and
// without write protection, and version records.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/coi/coi.h"
#include "lib/fsquery.h"
#include "lib/genopts.h"
#include "lib/message_capture.h"
#include "lib/result.h"
#include "lib/tool/file_checks.h"
#include "lib/tool/saferewrite.h"
#include "lib/tool/textfiles.h"
#include "lib/tool/tool_capture.h"
#include "lib/tool/tool_walk_driver.h"
#include "support/fixtures.h"

namespace {

// The option and limit copies are taken when the fixture is constructed, before SetUp changes
// anything, so TearDown can put back the values that were there before the test.
struct TextFilesTest : ::testing::Test {
  LibraryOptions savedOptions = globalOptions;
  num savedLimit = generalSwitches.memoryLimit;
  TempDir dir;
  MessageCapture messages;

  void SetUp() override {
    // The settings and counters of textFiles outlive a test. Zeroing both gives each test known
    // modes and lets it check exact counter values, whatever ran before it.
    memset(&textFiles.settings, 0, sizeof(textFiles.settings));
    resetTextFileCounters();
    // These two values together let the rewrite commands write. Tests of the gate change them
    // again in their own body.
    globalOptions.yes = 1;
    globalOptions.simulate = 0;
    globalOptions.quiet = 0;
    globalOptions.verbose = 0;
    globalOptions.tabSize = 8;
    stopFailingWrites();
  }
  void TearDown() override {
    globalOptions = savedOptions;
    generalSwitches.memoryLimit = savedLimit;
    memset(&textFiles.settings, 0, sizeof(textFiles.settings));
    // A write limit left in place would make file writes of later tests fail, so it is lifted here
    // even if a test stopped early.
    stopFailingWrites();
  }
  int filesInDir() { return filesIn(dir.path); }
};

// The detab and entab tables share this form. The label is only printed when a check fails, to
// tell which row it was.
struct TabCase {
  const char* label;
  int32_t tabSize;
  std::string input;
  std::string expected;
};

}  // namespace

// A tab becomes as many blanks as the next stop needs: at size 8, "ab\tc" stands at column 2 and
// gets six. A tab that already stands on a stop gets a full step, so "abcd\te" at size 4 gets
// four. A lone CR restarts the column count just as LF does, which is why "c\td" after it gets
// three.
TEST_F(TextFilesTest, DetabExpandsToTabStopsAndKeepsLineEnds) {
  std::vector<TabCase> cases = {
      {"inner tab", 4, "a\tb\n", "a   b\n"},
      {"leading tab", 4, "\tx\n", "    x\n"},
      {"tab at a stop", 4, "abcd\te\n", "abcd    e\n"},
      {"tab size 8", 8, "ab\tc\n", "ab      c\n"},
      {"crlf kept", 4, "a\tb\r\nc\r\n", "a   b\r\nc\r\n"},
      {"cr only kept", 4, "a\tb\rc\td\r", "a   b\rc   d\r"},
      {"mixed ends kept", 4, "\ta\rb\n\tc\r\n", "    a\rb\n    c\r\n"},
      {"last line gets an end", 4, "a\n\tb", "a\n    b\n"},
      {"0x1A kept", 4, "\t\x1A\n", "    \x1A\n"},
  };
  for (const TabCase& c : cases) {
    globalOptions.tabSize = c.tabSize;
    std::string path = dir.write("t.txt", c.input);
    // A null output path means the file is rewritten in place, so the result is read back from the
    // same path.
    EXPECT_EQ(detabFile(path.c_str(), nullptr), RESULT_DONE) << c.label;
    EXPECT_EQ(readAll(path), c.expected) << c.label;
  }
  // Every round used the same name, so a second file here would be a working copy that a rewrite
  // left behind.
  EXPECT_EQ(filesInDir(), 1);
}

TEST_F(TextFilesTest, DetabLineExpands) {
  char target[32];
  detabLine("a\tb", target, sizeof(target), 4);
  EXPECT_STREQ(target, "a   b");
  // Two tabs at size 4 ask for eight blanks, but the target holds six bytes. The result is cut to
  // five blanks and the terminator.
  detabLine("\t\t", target, 6, 4);
  EXPECT_STREQ(target, "     ");
}

// A run of blanks is replaced only as far as it reaches a stop. In "ab  cd      e" at size 4, the
// first run ends at stop 4 and gives one tab; the second covers columns 6 to 11, passing stop 8
// and ending at stop 12, and gives two. Seven blanks at size 8 end one column short and stay.
TEST_F(TextFilesTest, EntabCompressesBlanksThatReachAStop) {
  std::vector<TabCase> cases = {
      {"eight blanks", 8, "        x\n", "\tx\n"},
      {"seven blanks stay", 8, "       x\n", "       x\n"},
      {"tab size 4", 4, "ab  cd      e\n", "ab\tcd\t\te\n"},
      {"cr only kept", 8, "        a\r        b\r", "\ta\r\tb\r"},
      {"crlf kept", 8, "        a\r\n", "\ta\r\n"},
  };
  for (const TabCase& c : cases) {
    globalOptions.tabSize = c.tabSize;
    std::string path = dir.write("t.txt", c.input);
    EXPECT_EQ(entabFile(path.c_str()), RESULT_DONE) << c.label;
    EXPECT_EQ(readAll(path), c.expected) << c.label;
  }
}

TEST_F(TextFilesTest, EntabCountsOnlyFilesThatGetTabs) {
  std::string plain = dir.write("plain.txt", "a b\n");
  std::string indented = dir.write("ind.txt", "        a\n");
  EXPECT_EQ(entabFile(plain.c_str()), RESULT_DONE);
  EXPECT_EQ(entabFile(indented.c_str()), RESULT_DONE);
  // Both files count as handled, but the single blank in "a b" reaches no stop, so only the
  // indented file raises the two tab counters.
  EXPECT_EQ(textFiles.counters.files, 2);
  EXPECT_EQ(textFiles.counters.tabFiles, 1);
  EXPECT_EQ(textFiles.counters.tabs, 1);
}

TEST_F(TextFilesTest, RewritesRefuseNulAndTooLargeFiles) {
  // The length is given because the text holds a NUL; built from the literal alone, the string
  // would end after "\ta".
  std::string binary = std::string("\ta\0b\n", 5);
  std::string path = dir.write("b.bin", binary);
  // Refusals differ by command: detab answers with its own skip code, while entab and the line-end
  // conversion return RESULT_REPORTED. Callers that compare results must keep the two apart.
  EXPECT_EQ(detabFile(path.c_str(), nullptr), TEXT_FILE_SKIPPED);
  EXPECT_EQ(entabFile(path.c_str()), RESULT_REPORTED);
  EXPECT_EQ(convertLineEnds(path.c_str(), nullptr), RESULT_REPORTED);
  EXPECT_EQ(readAll(path), binary);
  EXPECT_NE(messages.take().find("text contains null byte(s)"), std::string::npos);
  std::string big = dir.write("big.txt", std::string(200, '\t'));
  // The limit of 100 lies below the 200 bytes of the file, so the size alone causes the refusal.
  generalSwitches.memoryLimit = 100;
  EXPECT_EQ(detabFile(big.c_str(), nullptr), TEXT_FILE_SKIPPED);
  EXPECT_EQ(convertLineEnds(big.c_str(), nullptr), RESULT_REPORTED);
  // Two commands refused the big file but the counter stands at 1, so not every size refusal is
  // counted here.
  EXPECT_EQ(textFiles.counters.tooLarge, 1);
  EXPECT_EQ(readAll(big), std::string(200, '\t'));
}

// Mode 1 writes LF, mode 2 writes CRLF and mode 0 writes no end at all, which joins the lines. In
// "a\rb\nc" the lone CR has to split the line, or "b" would be lost or merged; the last line gets
// an end although it had none.
TEST_F(TextFilesTest, LineEndsSplitAtEveryKindOfEnd) {
  struct Case {
    const char* label;
    int32_t mode;
    std::string input;
    std::string expected;
  } cases[] = {
      {"to lf keeps b", 1, "a\rb\nc", "a\nb\nc\n"},
      {"to crlf", 2, "a\nb\n", "a\r\nb\r\n"},
      {"cr only", 1, "a\rb\r", "a\nb\n"},
      {"crlf to lf", 1, "a\r\nb\r\n", "a\nb\n"},
      {"no line ends", 0, "a\nb\n", "ab"},
  };
  for (const Case& c : cases) {
    textFiles.settings.lineEndMode = c.mode;
    std::string path = dir.write("e.txt", c.input);
    EXPECT_EQ(convertLineEnds(path.c_str(), nullptr), RESULT_DONE) << c.label;
    EXPECT_EQ(readAll(path), c.expected) << c.label;
  }
}

TEST_F(TextFilesTest, RewritesNeedYesAndNotSim) {
  textFiles.settings.lineEndMode = 1;
  std::string path = dir.write("e.txt", "a\r\n\tb\r\n");
  // Round 0 has neither -yes nor -sim, round 1 has both. The file must stay unchanged in each, so
  // -sim wins over -yes.
  for (int variant = 0; variant < 2; variant++) {
    globalOptions.yes = variant == 0 ? 0 : 1;
    globalOptions.simulate = variant == 0 ? 0 : 1;
    EXPECT_EQ(detabFile(path.c_str(), nullptr), RESULT_DONE);
    EXPECT_EQ(convertLineEnds(path.c_str(), nullptr), RESULT_DONE);
    EXPECT_EQ(entabFile(path.c_str()), RESULT_DONE);
    EXPECT_EQ(readAll(path), "a\r\n\tb\r\n") << variant;
  }
  // The file holds one tab and goes through two rounds, which makes 2.
  EXPECT_EQ(textFiles.counters.tabs, 2);   // counted without writing
}

TEST_F(TextFilesTest, FailedWritesLeaveTheOriginal) {
  std::string original;
  // Each line has a tab to expand, a run of blanks to compress and a CRLF to convert, so all three
  // commands have real work. With 300 lines the output is long enough that even the limit of 2000
  // is hit before the end.
  for (int i = 0; i < 300; i++) original += "\tline        " + std::to_string(i) + "\r\n";
  std::string path = dir.write("t.txt", original);
  textFiles.settings.lineEndMode = 1;
  for (num limit : {(num)0, (num)7, (num)2000}) {
    failWritesAfter(limit);
    EXPECT_EQ(detabFile(path.c_str(), nullptr), RESULT_REPORTED) << limit;
    // The limit is set anew before each command, so that each one starts with the same allowance.
    failWritesAfter(limit);
    EXPECT_EQ(entabFile(path.c_str()), RESULT_REPORTED) << limit;
    failWritesAfter(limit);
    EXPECT_EQ(convertLineEnds(path.c_str(), nullptr), RESULT_REPORTED) << limit;
    EXPECT_EQ(readAll(path), original) << limit;
    // Only the original may remain: a rewrite that fails has to remove its partly written copy as
    // well.
    EXPECT_EQ(filesInDir(), 1) << limit;
  }
}

TEST_F(TextFilesTest, DetabToAnOutputPathCreatesItsFolder) {
  std::string path = dir.write("t.txt", "\tx\n");
  // The target is named with backslashes, and the result is then looked up with slashes, so the
  // command must map the name to the system's form and create both folder levels.
  std::string target = libraryName(dir.path, "out/sub/t.txt");
  EXPECT_EQ(detabFile(path.c_str(), target.c_str()), RESULT_DONE);
  EXPECT_EQ(readAll(dir.file("out/sub/t.txt")), "        x\n");
  EXPECT_EQ(readAll(path), "\tx\n");
}

TEST_F(TextFilesTest, DetabListOnlyNamesTabFiles) {
  textFiles.settings.listOnly = 1;
  std::string tabbed = dir.write("a.txt", "\tx\n");
  std::string plain = dir.write("b.txt", "x\n");
  ToolCapture capture;
  EXPECT_EQ(detabFile(tabbed.c_str(), nullptr), RESULT_DONE);
  EXPECT_EQ(detabFile(plain.c_str(), nullptr), RESULT_DONE);
  // The heading comes once, before the first name, and the file without tabs adds nothing.
  // Although -yes is set, listing leaves the tabs in place.
  EXPECT_EQ(capture.console, "list of files containing tabs:\n" + tabbed + "\n");
  EXPECT_EQ(readAll(tabbed), "\tx\n");
}

TEST_F(TextFilesTest, TabReportListsTabFilesAndIndentSteps) {
  std::string tabbed = dir.write("a.txt", "x\n\ty\n");
  std::string indented = dir.write("b.txt", "a\n    b\n        c\n    d\n");
  std::string binary = dir.write("c.bin", std::string("\t\0\n", 3));
  ToolCapture capture;
  EXPECT_EQ(scanFileForTabs(tabbed.c_str(), nullptr), RESULT_DONE);
  EXPECT_EQ(scanFileForTabs(indented.c_str(), nullptr), RESULT_DONE);
  // A file with a NUL is passed over without an error: it is neither listed nor counted, although
  // it holds a tab.
  EXPECT_EQ(scanFileForTabs(binary.c_str(), nullptr), RESULT_DONE);
  EXPECT_EQ(capture.console, "list of files containing tabs:\n" + tabbed + "\n");
  EXPECT_EQ(textFiles.counters.tabFiles, 1);
  // The indent goes 0, 4, 8, 4, so it rises by four twice, yet the counter is 1: the file is
  // counted, not each step.
  EXPECT_EQ(textFiles.counters.indentSteps[4], 1);
  textFiles.settings.indentFilter = 4;
  // The newer capture becomes the active one, so the filtered output does not mix with the text
  // checked above. With the filter set, names come without the heading.
  ToolCapture filtered;
  EXPECT_EQ(scanFileForTabs(indented.c_str(), nullptr), RESULT_DONE);
  EXPECT_EQ(filtered.console, indented + "\n");
  EXPECT_EQ(scanFileForTabs(dir.file("missing.txt").c_str(), nullptr), RESULT_REPORTED);
}

TEST_F(TextFilesTest, DeleteWriteProtectedNeedsTheOption) {
  std::string plain = dir.write("a.txt", "a");
  std::string locked = dir.write("b.txt", "b");
  ASSERT_TRUE(writeFileAttributes(locked.c_str(), ATTRIBUTE_READONLY));
  ToolCapture capture;
  EXPECT_EQ(deleteFile(plain.c_str()), RESULT_DONE);
  // The refusal leaves the file and prints no line, as the console check further down shows by
  // listing only the two successful deletions.
  EXPECT_EQ(deleteFile(locked.c_str()), 1);
  EXPECT_TRUE(std::filesystem::exists(locked));
  textFiles.settings.deleteWriteProtected = 1;
  EXPECT_EQ(deleteFile(locked.c_str()), RESULT_DONE);
  EXPECT_FALSE(std::filesystem::exists(locked));
  EXPECT_EQ(capture.console, "DEL : " + plain + "\nDEL : " + locked + "   (was write protected)\n");
  // The remark stands in the colour of times.
  ASSERT_EQ(capture.attributes.size(), 1u);
  std::string head = "DEL : " + locked + "   ";
  EXPECT_EQ(capture.attributes[0], std::string(head.size(), ' ') + std::string(strlen("(was write protected)"), 't'));
  EXPECT_EQ(textFiles.counters.deletedFiles, 2);
  // The protected file is included in the total of two deleted files, so the counters overlap and
  // must not be added.
  EXPECT_EQ(textFiles.counters.deletedProtectedFiles, 1);
}

TEST_F(TextFilesTest, DeleteUnderSimOnlyReports) {
  std::string path = dir.write("a.txt", "a");
  globalOptions.simulate = 1;
  ToolCapture capture;
  EXPECT_EQ(deleteFile(path.c_str()), RESULT_DONE);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(capture.console, "DEL : " + path + "\n");
}

TEST_F(TextFilesTest, DeleteWalkRemovesFilesAndEmptyFolders) {
  dir.write("sub/a.txt", "a");
  dir.write("b.txt", "b");
  globalOptions.quiet = 1;
  // The guard is local, so it ends before TearDown; it puts back the options it found and resets
  // the chain and the file selection.
  ToolWalkGuard guard;
  globalOptions.withDirs = 1;
  globalOptions.quiet = 1;
  // The folder "sub" is empty only once its file is gone, so the walk has to remove the files
  // first. The option withDirs set above includes folders.
  ToolWalkResult walk = runToolWalk(WALK_DELETE, "-dir " + dir.path + " -file *");
  EXPECT_EQ(walk.result, RESULT_DONE) << messages.take();
  EXPECT_FALSE(std::filesystem::exists(dir.file("sub/a.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("b.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("sub")));
}

TEST_F(TextFilesTest, VersionRecords) {
  // The length of 56 takes in the terminator of the literal. The record stands behind an earlier
  // NUL, so the search must run over the bytes and not stop at the first NUL as a C string would.
  std::string path = dir.write("v.bin", std::string("xx\0yy$version:name=tool,vernum=1.2,fix=3,title=T,$ rest", 56));
  Coi file(path.c_str(), nullptr);
  textFiles.settings.versionNumberOnly = 1;
  {
    ToolCapture capture;
    EXPECT_EQ(printVersionRecord(&file), RESULT_DONE);
    EXPECT_EQ(capture.console, "1.2.3\n");
  }
  textFiles.settings.versionNumberOnly = 0;
  {
    ToolCapture capture;
    EXPECT_EQ(printVersionRecord(&file), RESULT_DONE);
    // Fields that the record does not have stay as empty columns, so each value keeps its place
    // between the tabs.
    EXPECT_EQ(capture.console, path + "\ttool\t\t\t1.2\t3\tT\t\t\n");
  }
  std::string none = dir.write("n.txt", "nothing here");
  Coi plain(none.c_str(), nullptr);
  EXPECT_EQ(printVersionRecord(&plain), VERSION_NOT_FOUND);
  // The version number ends in a dot already, so the fix number follows directly: "2." and "7"
  // give "2.7", not "2..7".
  std::string dotted = dir.write("d.txt", "$version:vernum=2.,fix=7,$");
  Coi dottedFile(dotted.c_str(), nullptr);
  textFiles.settings.versionNumberOnly = 1;
  ToolCapture capture;
  EXPECT_EQ(printVersionRecord(&dottedFile), RESULT_DONE);
  EXPECT_EQ(capture.console, "2.7\n");
}
