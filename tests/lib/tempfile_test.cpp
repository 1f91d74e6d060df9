// Temporary files: where they are made, that their names cannot be
// foreseen, that they are created exclusively, and when they are deleted.
#include <gtest/gtest.h>

#include <string>

#include "console_capture.h"
#include "lib/coi/libfixtures.h"
#include "lib/fsquery.h"
#include "lib/tempfile.h"

namespace {

// TEMP points into a fresh folder; TMP and -tmpdir are unset.
struct TempFolder {
  TempDir dir;
  // Declared after dir, so the guards are destroyed before the folder is.
  EnvironmentGuard temp{"TEMP"}, tmp{"TMP"};
  TempFolder() {
    setEnvironment("TEMP", dir.path.c_str());
    setEnvironment("TMP", nullptr);
    setTempDir(nullptr);
  }
  // The setting is global and would otherwise carry the folder of one test into the next.
  ~TempFolder() { setTempDir(nullptr); }
};

TEST(TempFile, NameHasTheNumberARandomPartAndTheExtension) {
  TempFolder folder;
  TempFile file(".txt", false, 7);
  const char* path = file.getPath();
  ASSERT_NE(path, nullptr);
  std::string name(path), prefix = libraryPath(folder.dir, "zz-tmp-kft-007-");
  EXPECT_EQ(name.compare(0, prefix.size(), prefix), 0) << name;
  // After the number, padded to three digits, come 8 random characters and the 4 of ".txt".
  EXPECT_EQ(name.size(), prefix.size() + 8 + 4) << name;
  EXPECT_EQ(name.substr(name.size() - 4), ".txt");
  EXPECT_TRUE(fileExists(path, false));
  // A second call returns the same pointer, so one holder stands for one file.
  EXPECT_EQ(file.getPath(), path);
}

TEST(TempFile, HoldersWithTheSameNumberNeverShareAFile) {
  TempFolder folder;
  // With number and extension equal, only the random part can keep the names apart.
  TempFile first(".txt", false, 7), second(".txt", false, 7);
  ASSERT_NE(first.getPath(), nullptr);
  ASSERT_NE(second.getPath(), nullptr);
  EXPECT_STRNE(first.getPath(), second.getPath());
}

TEST(TempFile, NumberZeroStandsForTheProcess) {
  TempFolder folder;
  TempFile file("", false, 0);
  ASSERT_NE(file.getPath(), nullptr);
  char expected[40];
  // At least three digits, so a longer process number appears in full.
  snprintf(expected, sizeof(expected), "zz-tmp-kft-%03u-", (unsigned)getProcessNumber());
  EXPECT_NE(std::string(file.getPath()).find(expected), std::string::npos);
}

TEST(TempFile, ReleaseDeletesTheFileUnlessKept) {
  TempFolder folder;
  // Copies of the paths, because the holders are gone when the files are looked for.
  std::string dropped, kept;
  {
    // The second argument asks to keep the file, so only the one of a may vanish at the end of the
    // scope.
    TempFile a(".tmp", false, 1), b(".tmp", true, 2);
    dropped = a.getPath();
    kept = b.getPath();
  }
  EXPECT_FALSE(fileExists(dropped.c_str(), false));
  EXPECT_TRUE(fileExists(kept.c_str(), false));
  // Keeps the file of a holder that did not ask for it. The switch has to stay on until c is
  // released.
  generalSwitches.keepTemp = 1;
  {
    TempFile c(".tmp", false, 3);
    dropped = c.getPath();
  }
  generalSwitches.keepTemp = 0;
  EXPECT_TRUE(fileExists(dropped.c_str(), false));
}

TEST(TempFile, TheTmpdirOptionComesFirstThenTempThenTmp) {
  TempFolder folder;
  TempDir other, third;
  setTempDir(other.path.c_str());
  // TEMP still names a valid folder here, so landing in other shows that the option wins.
  TempFile a(".x", false, 3);
  EXPECT_EQ(std::string(a.getPath()).rfind(libraryPath(other, "zz-tmp-kft-003-"), 0), 0u);
  setTempDir(nullptr);
  setEnvironment("TEMP", nullptr);
  setEnvironment("TMP", third.path.c_str());
  TempFile b(".x", false, 3);
  EXPECT_EQ(std::string(b.getPath()).rfind(libraryPath(third, "zz-tmp-kft-003-"), 0), 0u);
}

TEST(TempFile, WithoutAnyTemporaryFolderNoPathIsMade) {
  TempFolder folder;
  LibraryMessages messages;
  setEnvironment("TEMP", nullptr);
  TempFile file(".txt", false, 7);
  EXPECT_EQ(file.getPath(), nullptr);
  // The failure is remembered: a second request gives null again but adds no second message.
  EXPECT_EQ(file.getPath(), nullptr);
  EXPECT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.only(), "cannot create temporary file: no TEMP or TMP environment variable found.");
}

TEST(TempFile, AFolderThatCannotTakeTheFileIsReported) {
  TempFolder folder;
  LibraryMessages messages;
  // The folder named here does not exist, so a place is known but creating the file fails, which
  // has its own, shorter message.
  setTempDir(libraryPath(folder.dir, "missing").c_str());
  TempFile file(".txt", false, 7);
  EXPECT_EQ(file.getPath(), nullptr);
  EXPECT_EQ(messages.only(), "cannot create temporary file.");
}

TEST(TempFile, ShowTempPrintsThePathInUse) {
  TempFolder folder;
  ConsoleCapture capture;
  generalSwitches.showTemp = 1;
  TempFile file(".txt", false, 4);
  // Asked for before the output is taken, so the line has been printed by then.
  std::string path = file.getPath();
  EXPECT_EQ(capture.take(), "using temporary file: " + path + "\n");
}

}  // namespace
