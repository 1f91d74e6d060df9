// File and directory listing (walk command 8): the size listing and its
// minimum, the plain listing in every layout, "[dir]", marks, quotes, the
// sorted collection, archive entries and the console colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/coi/coi.h"
#include "lib/fsquery.h"
#include "lib/message_capture.h"
#include "lib/result.h"
#include "lib/tool/filelisting.h"
#include "lib/tool/tool_capture.h"
#include "lib/tool/tool_walk_driver.h"
#include "lib/tool/zip_builder.h"
#include "support/fixtures.h"

namespace {

// Lists small temporary folders, mostly through a whole walk and in places by calling the printing
// functions directly, and compares complete lines, so every blank in an expected string counts.
// The settings, counters and sorted table live in the global listing; SetUp resets them, and a
// test then changes single settings before it walks. walkLines has the output collected as chain
// text, while the tests of colours read it from a ToolCapture. Counters add up over the walks of
// one test, and some expected totals rely on that.
struct FileListingTest : ::testing::Test {
  ToolWalkGuard guard;
  // Copied when the fixture is constructed, which is before SetUp overwrites the settings with
  // defaults.
  ListSettings savedSettings = listing.settings;
  TempDir dir;

  void SetUp() override {
    listing.settings = ListSettings();
    listing.counters = ListCounters();
    listing.table.reset();
    globalOptions.quiet = 0;
    globalOptions.noHead = 1;
  }
  void TearDown() override {
    listing.settings = savedSettings;
    listing.table.reset();
  }
  // A folder with a small file at the top and a larger one in a sub-folder.
  void makeTree() {
    // 5 and 2500 bytes add up to the 2505 of the top folder, and a minimum of 1000 falls between
    // them, so it drops only the small file.
    dir.write("small.txt", "12345");
    dir.write("sub/large.txt", std::string(2500, 'x'));
  }
  std::vector<std::string> walkLines(const std::string& extra = "") {
    // Has to precede the walk so that its lines are collected; tests that walk repeatedly expect
    // just the lines of the latest walk.
    collectChainText();
    EXPECT_EQ(runToolWalk(WALK_LIST, "-dir " + dir.path + " " + extra + " -file *").result, 0);
    return collectedLines();
  }
  bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
    // Compares whole lines but ignores their order, for tests that do not depend on the order of
    // the walk.
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }
};

}  // namespace

TEST_F(FileListingTest, WithAMinimumOfZeroTheSizeListingShowsOnlyDirectories) {
  makeTree();
  listing.settings.mode = LIST_MODE_SIZES;
  listing.settings.sizeUnit = 'b';
  std::vector<std::string> lines = walkLines();
  // Both files are counted though neither is printed. The sub-folder comes first because the total
  // of its parent, 2500 + 5, includes it; its line has one more blank after "files," for its depth
  // of 1.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "        2500,     1 files,  " + libraryName(dir.path, "sub"));
  EXPECT_EQ(lines[1], "        2505,     2 files, " + dir.path);
  EXPECT_EQ(listing.counters.files, 2);
  EXPECT_EQ(listing.counters.dirs, 2);
}

TEST_F(FileListingTest, TheSizeListingShowsFilesFromTheMinimumOnInEachUnit) {
  makeTree();
  listing.settings.mode = LIST_MODE_SIZES;
  listing.settings.minimumSize = 1000;
  struct Case {
    char unit;
    std::string fileLine;
    std::string dirLine;
  } cases[] = {
      {'b', "        2500,                " + libraryName(dir.path, "sub\\large.txt"),
       "        2500,     1 files,  " + libraryName(dir.path, "sub")},
      {'k', "         2 kb,                " + libraryName(dir.path, "sub\\large.txt"),
       "         2 kb,     1 files,  " + libraryName(dir.path, "sub")},
      {'m', "    0 mb,                 " + libraryName(dir.path, "sub\\large.txt"),
       "    0 mb,     1 files,  " + libraryName(dir.path, "sub")},
  };
  for (const Case& c : cases) {
    // The unit changes only what is shown: 2500 bytes appear as 2 kb and 0 mb, with the fraction
    // cut off. The minimum stays in bytes, so the file is listed in all three units.
    listing.settings.sizeUnit = c.unit;
    std::vector<std::string> lines = walkLines();
    EXPECT_TRUE(hasLine(lines, c.fileLine)) << c.unit << ": " << (lines.empty() ? "" : lines[0]);
    EXPECT_TRUE(hasLine(lines, c.dirLine)) << c.unit;
    // One line for the large file, one for its folder and one for the top folder.
    EXPECT_EQ(lines.size(), 3u) << c.unit;   // the small file stays out
  }
}

TEST_F(FileListingTest, QuietSizeListingShowsOnlyTheTopLevelTotal) {
  makeTree();
  listing.settings.mode = LIST_MODE_SIZES;
  // Both files reach this minimum, so it is quiet that keeps them and the sub-folder out. No unit
  // is set, and the 2505 bytes come out as 0 mb.
  listing.settings.minimumSize = 1;
  globalOptions.quiet = 1;
  std::vector<std::string> lines = walkLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "    0 mb " + dir.path);
}

TEST_F(FileListingTest, ThePlainListingHasOneLayoutPerColumnOrder) {
  std::string path = dir.write("one.txt", "1234567");
  // The expected lines are built from the time the file really has, so the test does not depend on
  // when it runs.
  num time = getFileTime(path.c_str());
  std::string name = libraryName(dir.path, "one.txt");
  std::string local = formatTime(time, 0);
  std::string compact = formatTime(time, 3);
  struct Case {
    int32_t layout;
    uint8_t tab;
    uint8_t compactTime;
    // 0 gives the default of 12 places, 3 gives "  7", and 999 is cut to 190 places, that is 189
    // blanks and the digit.
    int32_t width;
    std::string line;   // "" for no line
  } cases[] = {
      {LIST_LAYOUT_NAME, 0, 0, 0, name},
      {LIST_LAYOUT_SIZE, 0, 0, 0, "           7 " + name},
      {LIST_LAYOUT_SIZE, 1, 0, 3, "  7\t" + name},
      {LIST_LAYOUT_SIZE, 0, 0, 999, std::string(189, ' ') + "7 " + name},
      {LIST_LAYOUT_TIME, 0, 0, 0, local + " " + name},
      {LIST_LAYOUT_TIME, 0, 1, 0, compact + " " + name},
      {LIST_LAYOUT_SIZE_TIME, 0, 0, 0, "           7 " + local + " " + name},
      {LIST_LAYOUT_TIME_SIZE, 0, 1, 2, compact + "  7 " + name},
      {3, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    // Starts each case from the defaults, so that a width or tab from the case before does not
    // carry over.
    listing.settings = ListSettings();
    listing.settings.mode = LIST_MODE_PLAIN;
    listing.settings.layout = c.layout;
    listing.settings.tabSeparator = c.tab;
    listing.settings.compactTime = c.compactTime;
    listing.settings.sizeWidth = c.width;
    std::vector<std::string> lines = walkLines();
    // Layout 3 matches none of the named layouts: the walk still returns 0 but prints no line.
    if (c.line.empty()) {
      EXPECT_TRUE(lines.empty()) << c.layout;
    } else {
      ASSERT_EQ(lines.size(), 1u) << c.layout;
      EXPECT_EQ(lines[0], c.line) << c.layout;
    }
  }
}

TEST_F(FileListingTest, DirectoriesGetTheirOwnLinesUnderWithDirsWithDirInTheSizeColumn) {
  makeTree();
  listing.settings.mode = LIST_MODE_PLAIN;
  listing.settings.layout = LIST_LAYOUT_SIZE;
  std::vector<std::string> lines = walkLines("-withdirs");
  EXPECT_TRUE(hasLine(lines, "       [dir] " + libraryName(dir.path, "sub")));
  EXPECT_TRUE(hasLine(lines, "           5 " + libraryName(dir.path, "small.txt")));
  // One place more than the widest column, for the terminating zero.
  char column[LIST_SIZE_WIDTH_MAX + 1];
  formatSizeColumn(0, true, 8, column);
  EXPECT_STREQ(column, "   [dir]");
  // Called directly, a width of 0 means no padding at all, unlike the setting of 0 in a walk,
  // which gives 12 places.
  formatSizeColumn(12345, false, 0, column);
  EXPECT_STREQ(column, "12345");
}

TEST_F(FileListingTest, NamesAreQuotedOrRelativeAndMarkedByTheirReferenceFlags) {
  dir.write("m.txt", "x");
  std::string path = libraryName(dir.path, "m.txt");
  listing.settings.mode = LIST_MODE_PLAIN;
  // The second argument is the folder that the relative name further down is cut against, leaving
  // "m.txt".
  Coi file(path.c_str(), dir.path.c_str());
  struct Case {
    // A line gets one mark at most: added wins over differing content, which wins over a differing
    // time. With pure set there is no mark even for an added file.
    int32_t flags;
    uint8_t pure;
    std::string mark;
  } cases[] = {{0, 0, ""},
               {LIST_TIME_DIFFERS, 0, "[tim] "},
               {LIST_CONTENT_DIFFERS | LIST_TIME_DIFFERS, 0, "[dif] "},
               {LIST_ADDED | LIST_CONTENT_DIFFERS, 0, "[add] "},
               {LIST_ADDED, 1, ""}};
  for (const Case& c : cases) {
    listing.settings.pure = c.pure;
    collectChainText();
    EXPECT_EQ(printListEntry(1, &file, nullptr, false, c.flags), RESULT_DONE);
    ASSERT_EQ(collectedLines().size(), 1u);
    EXPECT_EQ(collectedLines()[0], c.mark + path) << c.flags;
  }
  generalSwitches.quoteNames = 1;
  globalOptions.relativeNames = 1;
  collectChainText();
  // The quotes enclose the relative name. pure is still 1 from the last case, which does not
  // matter, as flags of 0 give no mark.
  EXPECT_EQ(printListEntry(1, &file, nullptr, false, 0), 0);
  EXPECT_EQ(collectedLines()[0], "\"m.txt\"");
  Coi nameless("", nullptr);
  MessageCapture messages;
  EXPECT_EQ(printListEntry(1, &nameless, nullptr, false, 0), RESULT_REPORTED);
  EXPECT_EQ(messages.take(), "1:list entry without a name");
}

TEST_F(FileListingTest, ASortSettingCollectsTheLinesAndNameSortWinsOverTime) {
  // Written in the order b, a, c, so that the order by name differs from the order of writing.
  dir.write("b.txt", "22");
  dir.write("a.txt", "333");
  dir.write("c.txt", "1");
  listing.settings.mode = LIST_MODE_PLAIN;
  listing.settings.layout = LIST_LAYOUT_SIZE;
  listing.settings.sizeWidth = 2;
  listing.settings.sortByTime = 1;
  listing.settings.sortByName = 1;
  std::vector<std::string> lines = walkLines();
  EXPECT_TRUE(lines.empty());
  ASSERT_EQ(listing.table.getCount(), 3);
  // The entry keeps its listing line as extra text behind five digits and a blank; the size 3 in a
  // width of 2 gives " 3".
  EXPECT_STREQ(listing.table.getEntry(0, __LINE__)->getExtra(), ("00003  3 " + libraryName(dir.path, "a.txt")).c_str());
  EXPECT_STREQ(listing.table.getEntry(1, __LINE__)->getBaseName(), "b.txt");
  EXPECT_STREQ(listing.table.getEntry(2, __LINE__)->getBaseName(), "c.txt");
  // Lines that go into the table are counted as well, though none was printed.
  EXPECT_EQ(listing.counters.lines, 3u);

  // Emptied by hand, so that the count of 3 below comes from the second walk alone.
  listing.table.reset();
  listing.settings.sortByName = 0;
  // sortByTime is still 1, so size wins over time too: the sizes 3, 2 and 1 put a.txt first and
  // c.txt last.
  listing.settings.sortBySize = -1;   // downwards
  walkLines();
  ASSERT_EQ(listing.table.getCount(), 3);
  EXPECT_STREQ(listing.table.getEntry(0, __LINE__)->getBaseName(), "a.txt");
  EXPECT_STREQ(listing.table.getEntry(2, __LINE__)->getBaseName(), "c.txt");
}

TEST_F(FileListingTest, ArchiveEntriesAreListedBehindTheArchiveNameUnderArc) {
  uint32_t when = dosWord(2021, 1, 2, 3, 4, 6);
  std::string archive = dir.write("pack.zip", buildZip({{"inner/name.txt", "hello", when, false, false, ""},
                                                        {"inner/", "", when, false, false, ""}}));
  listing.settings.mode = LIST_MODE_PLAIN;
  listing.settings.layout = LIST_LAYOUT_SIZE;
  std::vector<std::string> plain = walkLines();
  // Without -arc the archive is listed as one ordinary file.
  EXPECT_EQ(plain.size(), 1u);
  std::vector<std::string> lines = walkLines("-arc");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "           5 " + libraryName(dir.path, "pack.zip") + "\\\\inner\\name.txt");
  std::vector<std::string> withDirs = walkLines("-arc -withdirs");
  EXPECT_TRUE(hasLine(withDirs, "       [dir] " + libraryName(dir.path, "pack.zip") + "\\\\inner\\"));
  // The counter runs on over the three walks: the archive alone, then archive and entry, then both
  // with the folder entry "inner/" as the third.
  EXPECT_EQ(listing.counters.files, 1 + 2 + 3);
}

TEST_F(FileListingTest, ConsoleLinesTakeTheColourOfTheirFlags) {
  std::string path = dir.write("c.txt", "x");
  listing.settings.mode = LIST_MODE_PLAIN;
  Coi file(path.c_str(), nullptr);
  struct Case {
    // Of two flags one decides the colour: added goes before a differing time, and no-follow
    // before hidden.
    int32_t flags;
    char letter;
  } cases[] = {{0, ' '}, {LIST_TIME_DIFFERS, 't'}, {LIST_ADDED | LIST_TIME_DIFFERS, 'w'}, {LIST_HIDDEN, 'f'},
               {LIST_NO_FOLLOW | LIST_HIDDEN, 'l'}};
  // Keeps the marks out, so the captured line is the bare path even for the flags that would add
  // one.
  listing.settings.pure = 1;
  for (const Case& c : cases) {
    ToolCapture capture;
    EXPECT_EQ(emitListLine("", path.c_str(), &file, nullptr, c.flags, "%s", ""), RESULT_DONE);
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0], path);
    // There is one letter per character, so the whole line must have the colour, not just its
    // start.
    EXPECT_EQ(capture.attributes[0], std::string(path.size(), c.letter)) << c.flags;
  }
  EXPECT_EQ(listing.counters.lines, 0u);   // console lines are not counted
}

TEST_F(FileListingTest, ListingNamesGoToTheChainAsFilesWhenItCollectsThem) {
  dir.write("f.txt", "x");
  listing.settings.mode = LIST_MODE_PLAIN;
  commandChain.reset();
  commandChain.collectFiles = 1;
  // With both switches on, the listing hands on the name as a file and adds no text.
  commandChain.collectText = 1;
  EXPECT_EQ(runToolWalk(WALK_LIST, "-dir " + dir.path + " -file f.txt").result, 0);
  ASSERT_EQ(commandChain.outFiles->getCount(), 1);
  EXPECT_STREQ(commandChain.outFiles->getEntry(0, __LINE__)->getBaseName(), "f.txt");
  EXPECT_EQ(commandChain.outText->getCount(), 0);
}

TEST_F(FileListingTest, DirectoryLinesUpToTheColourDepthPrintInTheFileColour) {
  listing.settings.mode = LIST_MODE_SIZES;
  listing.settings.sizeUnit = 'b';
  listing.settings.colorDepth = 1;
  // The folder is not created on disk; listDirSize gets the file count and the size as arguments.
  Coi folder(libraryName(dir.path, "sub").c_str(), nullptr);
  struct Case {
    int32_t depth;
    char letter;
  } cases[] = {{0, 'f'}, {1, 'f'}, {2, ' '}};
  for (const Case& c : cases) {
    ToolCapture capture;
    EXPECT_EQ(listDirSize(&folder, c.depth, 3, 1234), RESULT_DONE);
    ASSERT_EQ(capture.lines.size(), 1u);
    // One blank per level of depth follows the usual one, so depth 2 has three blanks between
    // "files," and the name.
    EXPECT_EQ(capture.lines[0], "        1234,     3 files, " + std::string((size_t)c.depth, ' ') + folder.getName());
    EXPECT_EQ(capture.attributes[0][0], c.letter) << c.depth;
  }
  listing.settings.noDirSizes = 1;
  ToolCapture quiet;
  // With noDirSizes set the call still succeeds but prints nothing, even for the top level.
  EXPECT_EQ(listDirSize(&folder, 0, 3, 1234), 0);
  EXPECT_TRUE(quiet.lines.empty());
}
