// The bookmark base path of a load target: beside a folder or file, inside
// a folder that holds its own bookmarks, or in the central bookmark folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "lib/result.h"
#include "settings/bookmarkbase.h"
#include "settings/config.h"
#include "settings/optiontable.h"
#include "support/fixtures.h"
#include "tests/settings/optiontable_fixture.h"

namespace {

// Each path test hands a target to setBookmarkPathForTarget and reads the base path back from
// vlConfig, where the call leaves it. The choice also depends on the central folder and its use
// flag in liveConfig, so the fixture empties both before and after each test. Accepted targets go
// through pathFor, while refused ones call the function directly, as pathFor expects success.
struct BookmarkBaseTest : OptionTableTest {
  void SetUp() override {
    OptionTableTest::SetUp();
    liveConfig.centralBookDir[0] = '\0';
    liveConfig.centralBookUse = 0;
  }
  void TearDown() override {
    liveConfig.centralBookDir[0] = '\0';
    liveConfig.centralBookUse = 0;
    OptionTableTest::TearDown();
  }
  std::string pathFor(const std::string& target) {
    EXPECT_EQ(setBookmarkPathForTarget(target.c_str()), RESULT_DONE) << target;
    return vlConfig.getBookmarkPath();
  }
};

TEST_F(BookmarkBaseTest, LocalTargetsKeepTheirBookmarksBesideThem) {
  // The name goes between "zz-" and "-bookmarks", after the last separator or drive colon. "C:"
  // has an empty name, hence the two hyphens, and "." adds no name at all.
  struct Case {
    const char* target;
    const char* path;
  } cases[] = {
      {"C:\\work\\docs", "C:\\work\\zz-docs-bookmarks"},
      {"C:\\work\\proj\\notes.txt", "C:\\work\\proj\\zz-notes.txt-bookmarks"},
      {".", "zz-bookmarks"},
      {"C:", "C:zz--bookmarks"},
      {"C:docs", "C:zz-docs-bookmarks"},
      {"docs", "zz-docs-bookmarks"},
  };
  for (const Case& c : cases) EXPECT_EQ(pathFor(c.target), c.path) << c.target;
  EXPECT_TRUE(logHas("using bookmark path:"));
}

TEST_F(BookmarkBaseTest, AFolderHoldingItsOwnBookmarksUsesThem) {
  TempDir dir;
  // The file system functions take the Windows separator on POSIX too.
  std::filesystem::create_directories(dir.path + "/proj/inner");
  std::string target = dir.path + "\\proj\\inner";
  // The file is empty: its name alone marks the folder as holding bookmarks.
  dir.write("proj/inner/zz-bookmarks.1.vlbm", "");
  EXPECT_EQ(pathFor(target), target + "\\zz-bookmarks");
  EXPECT_TRUE(logHas(":using contained bookmarks:"));

  // Bookmarks beside the target win, and nothing is logged then.
  dir.write("proj/zz-inner-bookmarks.1.vlbm", "");
  // The first call's line is still in the log and would fail the last check.
  clearMessageLog();
  EXPECT_EQ(pathFor(target), dir.path + "\\proj\\zz-inner-bookmarks");
  EXPECT_FALSE(logHas("bookmark"));
}

TEST_F(BookmarkBaseTest, WebAddressesNeedTheCentralFolder) {
  for (const char* url : {"http://example.org/a", "https://example.org/a", "ftp://example.org/a"}) {
    // Planted so that the empty path below shows that a refused address clears the old one.
    EXPECT_EQ(vlConfig.setBookmarkPath("old"), 0);
    EXPECT_EQ(setBookmarkPathForTarget(url), RESULT_REPORTED) << url;
    EXPECT_STREQ(vlConfig.getBookmarkPath(), "") << url;
  }
  EXPECT_TRUE(logHas("missing or wrong centralbookdir in config"));
  EXPECT_TRUE(logHas("cannot save url bookmarks."));

  copyString(liveConfig.centralBookDir, "D:\\books", CONFIG_DOCS_PATH_SIZE);
  // The scheme and the trailing slash go, and inner slashes turn into hyphens. centralBookUse is
  // still 0: an address needs just the folder.
  EXPECT_EQ(pathFor("http://example.org/docs/"), "D:\\books\\zz-example.org-docs");
  EXPECT_EQ(pathFor("https://example.org/a/b.txt"), "D:\\books\\zz-example.org-a-b.txt");
  // A port never reads as a drive or stream name.
  EXPECT_EQ(pathFor("https://example.org:8080/x"), "D:\\books\\zz-example.org-8080-x");
  EXPECT_TRUE(logHas("using bookmark base name:"));
  // Local targets stay beside themselves unless "always" is set.
  EXPECT_EQ(pathFor("C:\\work\\docs"), "C:\\work\\zz-docs-bookmarks");
  liveConfig.centralBookUse = 1;
  EXPECT_EQ(pathFor("C:\\work\\docs"), "D:\\books\\zz-C:-work-docs");
}

TEST_F(BookmarkBaseTest, OverlongTargetsFallBackToTheDefault) {
  // 608 characters here and 3003 below: both succeed with the default name instead of failing.
  std::string target = "C:\\work\\" + std::string(600, 'd');
  EXPECT_EQ(pathFor(target), "zz-bookmarks");
  target = "C:\\" + std::string(3000, 'd');
  EXPECT_EQ(pathFor(target), "zz-bookmarks");
}

TEST(TrimTrailingChar, RemovesEveryTrailingOccurrenceOnly) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"a//", "a"}, {"/a/b", "/a/b"}, {"///", ""}, {"", ""}, {"a/b/", "a/b"}};
  for (const Case& c : cases) {
    // trimTrailingChar edits in place, so each literal is copied first.
    char text[16];
    copyString(text, c.in, sizeof(text));
    trimTrailingChar(text, '/');
    EXPECT_STREQ(text, c.out) << c.in;
  }
}

}  // namespace
