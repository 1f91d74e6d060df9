// Directory creation: only the missing levels are made, each is listed, and
// the first failure ends the work with its message.
#include <gtest/gtest.h>

#include <string>

#include "lib/coi/libfixtures.h"
#include "lib/dirpath.h"
#include "lib/fsquery.h"
#include "lib/result.h"

namespace {

// The list of created directories outlives a test, so it is emptied on entry and again on exit.
// Declared first in each test, the guard is destroyed last, after the temporary directory and the
// message capture. Entries left by another test would shift the counts and indexes checked here.
struct CreatedDirs {
  CreatedDirs() { createdDirs.reset(); }
  ~CreatedDirs() { createdDirs.reset(); }
  std::string entry(int32_t i) { return createdDirs.getEntry(i, __LINE__); }
};

TEST(DirCreation, ParentDirsMakeOnlyTheMissingMiddleDirectory) {
  CreatedDirs list;
  TempDir dir;
  dir.write("top/keep.txt", "x");
  std::string file = libraryPath(dir, "top\\middle\\file.txt");
  EXPECT_EQ(createParentDirs(file.c_str()), RESULT_DONE);
  EXPECT_TRUE(isDir(libraryPath(dir, "top\\middle").c_str()));
  EXPECT_FALSE(fileExists(file.c_str(), true));
  // createParentDirs makes the directory but adds nothing to the list, unlike createDirPath below.
  EXPECT_EQ(getCreatedDirCount(), 0);
  // A name without a folder part has no parent to make, which counts as done rather than as an
  // error.
  EXPECT_EQ(createParentDirs("file-without-folder.txt"), RESULT_DONE);
}

TEST(DirCreation, DirPathListsEveryDirectoryItMade) {
  CreatedDirs list;
  TempDir dir;
  dir.write("a/x.txt", "x");
  std::string base = libraryPath(dir);
  EXPECT_EQ(createDirPath(base.c_str(), "a\\b\\c"), RESULT_DONE);
  EXPECT_TRUE(isDir(libraryPath(dir, "a\\b\\c").c_str()));
  // The folder a exists already because of a/x.txt, so two of the three levels are new. They are
  // listed parent first, as full paths.
  ASSERT_EQ(getCreatedDirCount(), 2);
  EXPECT_EQ(list.entry(0), libraryPath(dir, "a\\b"));
  EXPECT_EQ(list.entry(1), libraryPath(dir, "a\\b\\c"));
  // A second call finds the whole path in place: it succeeds and lists nothing twice.
  EXPECT_EQ(createDirPath(base.c_str(), "a\\b\\c"), RESULT_DONE);
  EXPECT_EQ(getCreatedDirCount(), 2);
}

TEST(DirCreation, ATrailingBackslashCreatesUpToTheLastComponent) {
  CreatedDirs list;
  TempDir dir;
  EXPECT_EQ(createDirPath(libraryPath(dir).c_str(), "d\\e\\"), RESULT_DONE);
  EXPECT_TRUE(isDir(libraryPath(dir, "d\\e").c_str()));
  // The two entries are d and d\e; the text after the last backslash is empty and makes no third
  // level.
  EXPECT_EQ(getCreatedDirCount(), 2);
}

TEST(DirCreation, TheFirstFailureIsReportedAndWhatWasMadeStaysListed) {
  CreatedDirs list;
  LibraryMessages messages;
  TempDir dir;
  std::string tooLong(300, 'x');   // no file system takes a name this long
  std::string base = libraryPath(dir);
  // The work runs from left to right: made is created, the 300-character name fails, and the
  // single message names that level and not the one below it.
  EXPECT_EQ(createDirPath(base.c_str(), ("made\\" + tooLong + "\\deeper").c_str()), RESULT_REPORTED);
  EXPECT_EQ(messages.only(), "cannot create dir: " + libraryPath(dir, "made\\" + tooLong));
  ASSERT_EQ(getCreatedDirCount(), 1);
  EXPECT_EQ(list.entry(0), libraryPath(dir, "made"));
  EXPECT_TRUE(isDir(libraryPath(dir, "made").c_str()));
}

TEST(DirCreation, AFileInThePathStopsTheCreation) {
  CreatedDirs list;
  LibraryMessages messages;
  TempDir dir;
  dir.write("a/blocker", "a file where a directory should go");
  std::string blocker = libraryPath(dir, "a\\blocker");
  // The blocking level is an existing file, so the message names a\blocker itself, although the
  // missing folder is sub.
  EXPECT_EQ(createParentDirs((blocker + "\\sub\\f.txt").c_str()), RESULT_REPORTED);
  EXPECT_EQ(messages.only(), "cannot create dir: " + blocker);
  EXPECT_EQ(getCreatedDirCount(), 0);
}

TEST(DirCreation, ServerLevelOfANetworkPath) {
  struct Case {
    const char* path;
    bool root;
  } cases[] = {{"\\\\server", true},        {"\\\\server\\", true}, {"\\\\server\\share", false},
               {"\\\\server\\share\\", false}, {"\\server", false},   {"C:\\", false}, {"", false}};
  // A root has two leading backslashes and a server name, with or without one closing backslash. A
  // share behind the server, a single leading backslash, a drive or an empty text gives false.
  for (const Case& c : cases) EXPECT_EQ(isUncRoot(c.path), c.root) << c.path;
}

}  // namespace
