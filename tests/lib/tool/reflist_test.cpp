// Reference lists: collecting targets and sources (walks 15 and 14), the scan
// of a source for target names with its counts, kept references and detail
// lines, and the reference chains.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/coi/coi.h"
#include "lib/fileset/fileset.h"
#include "lib/message_capture.h"
#include "lib/result.h"
#include "lib/tool/reflist.h"
#include "lib/tool/tool_walk_driver.h"
#include "lib/tool/toolwalk.h"
#include "support/fixtures.h"

namespace {

// Gives the form in which targets are stored and printed: lower case with backslashes. The cast to
// unsigned char is needed because tolower is undefined for negative values.
std::string normalised(std::string name) {
  for (char& c : name) c = c == '/' ? '\\' : (char)tolower((unsigned char)c);
  return name;
}

// The lists and their settings are global. The settings are saved while the fixture is
// constructed, before SetUp overwrites them, and put back in TearDown; members are destroyed in
// reverse order, so guard goes last.
struct RefListTest : ::testing::Test {
  ToolWalkGuard guard;
  RefSettings savedSettings = refList.settings;
  TempDir dir;
  MessageCapture messages;

  void SetUp() override {
    resetRefLists();
    // The baseline is given by position, while the tests change single fields by name; inserting
    // or reordering a field of RefSettings shifts what these values mean.
    refList.settings = {0, 0, 1, 0, 0, 0};
    globalOptions.quiet = 1;
  }
  void TearDown() override {
    resetRefLists();
    refList.settings = savedSettings;
  }
  // Returns void because ASSERT_EQ needs that; a failure leaves this helper but not the test that
  // called it. The Coi is gone on return, so the list cannot rely on it afterwards.
  void target(const std::string& name) {
    Coi file(name.c_str(), nullptr);
    ASSERT_EQ(addRefTarget(&file), RESULT_DONE);
  }
  // Writes the source and scans it; the library name of the source.
  std::string scan(const std::string& name, const std::string& text) {
    dir.write(name, text);
    std::string path = libraryName(dir.path, name);
    EXPECT_EQ(scanRefSource(path.c_str(), nullptr, 1, 1), RESULT_DONE);
    return path;
  }
  // dst holds one column per target, in the order they were added: a name row, a count row, then
  // the kept sources from REF_FIRST_SOURCE_ROW down.
  int32_t countOf(int32_t column) { return refList.dst.getLongAt(REF_COUNT_ROW, column, __LINE__); }
  std::string keptOf(int32_t column, int32_t index) {
    const char* entry = refList.dst.getStringAt(REF_FIRST_SOURCE_ROW + index, column);
    // An empty cell is a null pointer, which std::string must not be built from.
    return entry ? entry : "<none>";
  }
};

}  // namespace

TEST_F(RefListTest, ATargetMentionedByTwelveSourcesKeepsTenOfThem) {
  target("lib\\common.h");
  for (int i = 0; i < 12; i++) scan("src" + std::to_string(i) + ".c", "#include \"common.h\"\n");
  // Counting goes on past the limit on kept sources: src0 to src9 fill rows 0 to 9, src10 and
  // src11 raise the count alone.
  EXPECT_EQ(countOf(0), 12);
  EXPECT_EQ(keptOf(0, 0), libraryName(dir.path, "src0.c"));
  EXPECT_EQ(keptOf(0, 9), libraryName(dir.path, "src9.c"));
  EXPECT_EQ(refList.dst.getStringAt(REF_FIRST_SOURCE_ROW + 10, 0), nullptr);
  // Two sources found no room, yet the value is 1, so it is not a count of dropped sources.
  EXPECT_EQ(refList.overflow, 1);
}

TEST_F(RefListTest, ASourceNeverCountsItself) {
  // The target is added under the same libraryName form that scan() passes as the source, so the
  // two names can be recognised as one file.
  std::string self = libraryName(dir.path, "self.txt");
  target(self);
  scan("self.txt", "this is self.txt speaking");
  EXPECT_EQ(countOf(0), 0);
  scan("other.txt", "see self.txt");
  EXPECT_EQ(countOf(0), 1);
}

TEST_F(RefListTest, UnderRelativeNamesTheSelfTestComparesRelativeNames) {
  dir.write("one.txt", "one.txt and two.txt");
  dir.write("two.txt", "nothing");
  // Must be set before the walk, which records the targets as "one.txt" and "two.txt" instead of
  // full paths.
  globalOptions.relativeNames = 1;
  resetFileSelection();
  std::string parameters = "-dir " + dir.path + " -file *.txt";
  ASSERT_EQ(processFlatDirParms(nullptr, parameters.c_str(), DIRPARAMS_COMPLETE_FILE_MASKS), 0);
  int32_t files = 0, dirs = 0;
  num bytes = 0;
  ASSERT_EQ(walkFileSet(toolWalk, WALK_REF_TARGETS, files, dirs, bytes), 0);
  ASSERT_EQ(refList.targetCount, 2u);
  fileSet.selectRoot(0);
  std::string one = libraryName(dir.path, "one.txt");
  refList.settings.detail = 1;
  EXPECT_EQ(scanRefSource(one.c_str(), dir.path.c_str(), 1, 1), RESULT_DONE);
  // The column a file lands in depends on the order of the walk, so each is identified by its name
  // row.
  for (int32_t column = 0; column < 2; column++) {
    std::string name = refList.dst.getStringAt(REF_NAME_ROW, column);
    if (name == "one.txt") {
      EXPECT_EQ(countOf(column), 0);
    }
    if (name == "two.txt") {
      EXPECT_EQ(countOf(column), 1);
      // A detail entry is source, target and matched text, separated by tabs; here the source is
      // written relative too, although the scan was given its full path.
      EXPECT_EQ(keptOf(column, 0), "one.txt\ttwo.txt\t[by text \"two.txt\"]");
    }
  }
  resetFileSelection();
}

TEST_F(RefListTest, TheNamePartIsSearchedAndTheWholeWordAroundItNamed) {
  target("c:\\dir\\Sub\\Name.TXT");
  refList.settings.detail = 1;
  std::string source = scan("see.txt", "see c:\\other\\name.txt, please");
  EXPECT_EQ(countOf(0), 1);
  // The mention names another directory but still counts, since just "name.txt" is searched. The
  // reported word stretches over the name characters around the hit and stops before the comma.
  EXPECT_EQ(keptOf(0, 0), source + "\tc:\\dir\\sub\\name.txt\t[by text \"name.txt\" within \"c:\\other\\name.txt\"]");
}

TEST_F(RefListTest, TheSearchedNameFollowsTheSettings) {
  // The text is a std::string because the last case has a NUL in it: 12 characters, the NUL and 14
  // more make the 27 given there, and the name after the NUL must still be found.
  struct Case {
    uint8_t namePartOnly;
    uint8_t baseName;
    uint8_t caseSensitive;
    std::string text;
    int32_t count;
  } cases[] = {
      {1, 0, 0, "uses NAME.TXT", 1},
      {1, 0, 1, "uses NAME.TXT", 0},
      {1, 0, 1, "uses Name.TXT", 1},
      {0, 0, 0, "uses name.txt", 0},
      {0, 0, 0, "uses c:/dir/sub/name.txt", 1},
      {1, 1, 0, "a name here", 1},
      {1, 0, 0, "a name here", 0},
      {1, 0, 0, std::string("before a NUL\0 then name.txt", 27), 1},
  };
  for (const Case& c : cases) {
    // Clearing the lists keeps column 0 the target of the current case, so countOf(0) does not
    // read an earlier one.
    resetRefLists();
    refList.settings.namePartOnly = c.namePartOnly;
    refList.settings.baseName = c.baseName;
    globalOptions.caseSensitive = c.caseSensitive;
    target("c:\\dir\\Sub\\Name.TXT");
    scan("s.txt", c.text);
    EXPECT_EQ(countOf(0), c.count) << c.text;
  }
}

TEST_F(RefListTest, WordsModeKeepsOnlyTargetCharacters) {
  target("ab.c");
  refList.settings.wordsMode = 1;
  refList.settings.detail = 1;
  std::string source = scan("w.txt", "xyz AB.C!!");
  EXPECT_EQ(countOf(0), 1);
  // Every run of other characters became one 0xFF: the word is just the name.
  EXPECT_EQ(keptOf(0, 0), source + "\tab.c\t[by text \"ab.c\"]");
}

TEST_F(RefListTest, AnUnreadableOrEmptySourceIsSkipped) {
  target("x.txt");
  std::string missing = libraryName(dir.path, "missing.txt");
  EXPECT_EQ(scanRefSource(missing.c_str(), nullptr, 1, 2), RESULT_DONE);
  // The failure is reported but the scan still returns RESULT_DONE, so one unreadable source does
  // not end a run. An empty source gives no message at all.
  EXPECT_EQ(messages.take(), "1:cannot read: " + missing);
  scan("empty.txt", "");
  EXPECT_EQ(countOf(0), 0);
  EXPECT_EQ(messages.take(), "");
}

TEST_F(RefListTest, AChainPrintsEveryFileOnceAlsoInACycle) {
  std::string a = libraryName(dir.path, "a.txt"), b = libraryName(dir.path, "b.txt"),
              c = libraryName(dir.path, "c.txt");
  for (uint8_t detail : {0, 1}) {
    resetRefLists();
    refList.settings.detail = detail;
    // The texts below hold full paths, so the whole name is searched.
    refList.settings.namePartOnly = 0;
    for (const std::string& name : {a, b, c}) target(name);
    scan("a.txt", "needs " + b);
    // This closes the cycle: a names b and b names a. The visited table is what ends the
    // recursion, and it finishes with three names.
    scan("b.txt", "needs " + a + " and " + c);
    scan("c.txt", "needs nothing");
    collectChainText();
    StringTable visited;
    uint8_t state = 0;
    EXPECT_EQ(printRefChain(visited, a.c_str(), 0, true, &state), RESULT_DONE) << (int)detail;
    std::vector<std::string> lines = collectedLines();
    ASSERT_EQ(lines.size(), 1u) << (int)detail;
    // The targets are printed by their normalised names.
    EXPECT_EQ(lines[0], a + " " + normalised(b) + " " + normalised(c)) << (int)detail;
    EXPECT_EQ(visited.getCount(), 3);
  }
}

TEST_F(RefListTest, ChainNamesBeyondTheirLimitAreRefused) {
  StringTable visited;
  uint8_t state = 0;
  std::string line = std::string(200, 'n') + "\tmore";
  EXPECT_EQ(printRefChain(visited, line.c_str(), 0, false, &state), RESULT_REPORTED);
  // The name ends at the tab, so its length is reported as 200 without the text behind it.
  EXPECT_EQ(messages.take(), "1:buffer overflow #ld01 196 200");
}

TEST_F(RefListTest, NameCharactersAndListMembership) {
  for (char c : std::string("azAZ09#-./:\\_")) EXPECT_TRUE(isRefNameChar(c)) << c;
  for (char c : std::string(" \t,;\"'()*")) EXPECT_FALSE(isRefNameChar(c)) << c;
  // Words mode puts 0xFF between words, so it must end a name.
  EXPECT_FALSE(isRefNameChar(0xFF));
  StringTable list;
  EXPECT_EQ(list.addEntry("one"), 0);
  EXPECT_TRUE(isInList("one", list));
  EXPECT_FALSE(isInList("One", list));
}

TEST_F(RefListTest, WalksFourteenAndFifteenCollectSourcesAndTargets) {
  dir.write("a.txt", "1");
  dir.write("b.txt", "2");
  refList.settings.secondList = 1;
  EXPECT_EQ(runToolWalk(WALK_REF_SOURCES, "-dir " + dir.path + " -file *.txt").result, 0);
  EXPECT_EQ(refList.sourceCount, 2u);
  EXPECT_EQ(refList.sources.getCount(), 2);
  EXPECT_EQ(refList.secondSources.getCount(), 2);
  EXPECT_EQ(runToolWalk(WALK_REF_TARGETS, "-dir " + dir.path + " -file a.txt").result, 0);
  EXPECT_EQ(refList.targetCount, 1u);
  EXPECT_EQ(refList.dst.getRowSize(REF_NAME_ROW), 1);
  // The last row for kept sources already has a column although nothing was scanned: adding a
  // target widens the kept rows too, which lets later reads find an empty cell there.
  EXPECT_EQ(refList.dst.getRowSize(REF_FIRST_SOURCE_ROW + REF_KEPT_LIMIT - 1), 1);
}
