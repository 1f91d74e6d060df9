// Path texts, the PATH search, the file-creation probe, the user abort and
// whole-file loading.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "lib/coi/coi.h"
#include "lib/coi/libfixtures.h"
#include "lib/dirpath.h"
#include "lib/fileset/dirparams.h"
#include "lib/fileset/fileset.h"
#include "lib/fsquery.h"
#include "lib/osfile.h"
#include "lib/paths.h"
#include "lib/result.h"
#include "lib/tables.h"

// ---- path texts ----------------------------------------------------------------

TEST(PathTexts, AbsolutePaths) {
  // A letter and a colon are enough, so "c:x" counts without a backslash, while "1:x" and ":x"
  // show that the first character must really be a letter. Only backslashes count as leading
  // separators: "//server" is relative.
  struct Case {
    const char* path;
    bool absolute;
  } cases[] = {{"c:x", true}, {"C:\\x", true}, {"\\\\server\\share", true}, {"\\x", true}, {"x\\y", false},
               {"//server", false}, {"", false}, {"1:x", false}, {":x", false}};
  for (const Case& c : cases) EXPECT_EQ(isAbsolutePath(c.path), c.absolute) << c.path;
}

TEST(PathTexts, RelativePartBelowARoot) {
  struct Case {
    const char* root;
    const char* path;
    const char* relative;
    // Null means that the case must pass without any message at all.
    const char* warning;
  } cases[] = {
      {"C:\\a", "C:\\a\\b\\c.txt", "b\\c.txt", nullptr},
      {"C:\\a\\", "C:\\a\\b\\c.txt", "b\\c.txt", nullptr},
      {"C:", "C:x", "x", nullptr},
      {"C:\\", "C:\\x\\y", "x\\y", nullptr},
      {nullptr, "a\\b", "a\\b", nullptr},
      {"", "a\\b", "a\\b", nullptr},
      {".", "a\\b", "a\\b", nullptr},
      {"C:\\a", "C:\\a", "", nullptr},
      {"C:\\ab", "C:\\x\\c.txt", "C:\\x\\c.txt", "C:\\x\\c.txt not relative to C:\\ab (1)"},
      {"C:\\a", "C:\\ab\\c.txt", "C:\\ab\\c.txt", "C:\\ab\\c.txt not relative to \"C:\\a\" (2) b"},
  };
  for (const Case& c : cases) {
    // One capture for each case, so that a warning of one row cannot spoil the message count of
    // the next.
    LibraryMessages capture;
    // A path outside the root comes back whole, with a warning. The number in it tells the two
    // reasons apart: (1) the text does not start with the root; (2) it does, but the root ends
    // inside a name. "C:\a" matches the first four characters of "C:\ab\c.txt", then "b" follows
    // instead of a backslash, and the warning names that "b".
    EXPECT_STREQ(pathRelativeTo(c.root, c.path), c.relative) << c.path;
    if (c.warning) {
      EXPECT_TRUE(capture.hasWarning(c.warning)) << c.path;
    } else {
      EXPECT_EQ(capture.count(), 0u) << c.path;
    }
  }
}

TEST(PathTexts, RelativePathFollowsTheGivenRootOrTheFileSet) {
  // The file set is global. A root left selected by an earlier test would make the null-root call
  // below return a shortened path.
  resetFileSelection();
  EXPECT_STREQ(getRelativePath("C:\\a\\b.txt", "C:\\a"), "b.txt");
  EXPECT_STREQ(getRelativePath("C:\\a\\b.txt", nullptr), "C:\\a\\b.txt");   // no root yet
  // The order matters: a root is added to the layer begun before it, and is then selected by its
  // index, 0 for the first. Only then does a null root argument fall back on it.
  ASSERT_EQ(fileSet.beginLayer(false), 0);
  ASSERT_EQ(fileSet.addRoot("C:\\a", false), 0);
  fileSet.selectRoot(0);
  EXPECT_STREQ(getRelativePath("C:\\a\\sub\\b.txt", nullptr), "sub\\b.txt");
  resetFileSelection();
}

TEST(PathTexts, NamePartAndSlashCopies) {
  // The colon ends the folder part just as a backslash does. A path ending in a backslash has an
  // empty name part, not the name of its last folder.
  EXPECT_STREQ(getPathNamePart("C:x"), "x");
  EXPECT_STREQ(getPathNamePart("a\\b\\"), "");
  EXPECT_STREQ(getPathNamePart("a\\b\\c.txt"), "c.txt");
  EXPECT_STREQ(getPathNamePart("plain"), "plain");
  EXPECT_STREQ(toBackslashCopy("a/b/c"), "a\\b\\c");
  EXPECT_STREQ(toForwardSlashCopy("a\\b\\c"), "a/b/c");
  // Overlong input is cut to the limit without an error, so a caller with a longer path gets a
  // different path back.
  std::string longPath(3000, 'x');
  EXPECT_EQ(strlen(toBackslashCopy(longPath.c_str())), (size_t)BACKSLASH_COPY_CHARS);
  EXPECT_EQ(strlen(toForwardSlashCopy(longPath.c_str())), (size_t)FORWARD_SLASH_COPY_CHARS);
}

TEST(PathTexts, ArgumentCount) {
  LibraryMessages capture;
  EXPECT_EQ(checkArgumentCount(3, 2), 0);
  EXPECT_EQ(checkArgumentCount(1, 2), 9);
  // Also proves that the sufficient call with 3 arguments was silent, since only() gives "" for
  // two messages.
  EXPECT_EQ(capture.only(), "missing arguments. type \"kft\" without parms for help.");
}

// ---- the PATH search -------------------------------------------------------------

TEST(PathSearch, FirstEntryThatHoldsTheFileWins) {
  // The folder searched first holds only another file, so the hit has to come from the second
  // entry.
  TempDir one, two;
  two.write("tool.exe", "x");
  one.write("other.exe", "y");
  std::string trailing = libraryPath(two) + "\\\\";   // trailing backslashes are removed
  std::string path = libraryPath(one) + PATH_LIST_SEPARATOR + trailing;
  // The guard reads the old value when it is built, so it has to stand before the change.
  EnvironmentGuard guard("PATH");
  setEnvironment("PATH", path.c_str());
  const char* hit = findInPath("tool.exe", true);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(std::string(hit), libraryPath(two, "tool.exe"));
  EXPECT_EQ(findInPath("missing.exe", true), nullptr);
  // Writing a file below it creates dir.exe as a folder, and PATH still lists the parent. The
  // joined path therefore exists, and only the check for a real file rejects it.
  two.write("sub/dir.exe/x", "");   // a directory of that name is no hit
  EXPECT_EQ(findInPath("sub\\dir.exe", true), nullptr);
}

TEST(PathSearch, CurrentDirectoryComesFirstUnlessSkipped) {
  TempDir here, elsewhere;
  here.write("cfg.txt", "here");
  elsewhere.write("cfg.txt", "elsewhere");
  // The current directory belongs to the whole process. It is put back before the first ASSERT
  // below, which could leave the test early and strand later tests in a deleted folder.
  std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(here.path);
  EnvironmentGuard guard("PATH");
  std::string path = std::string(".") + PATH_LIST_SEPARATOR + libraryPath(elsewhere);
  setEnvironment("PATH", path.c_str());
  const char* hit = findInPath("cfg.txt", false);
  // Copied at once, so the result does not depend on the returned pointer surviving the second
  // search.
  std::string first = hit ? hit : "";
  hit = findInPath("cfg.txt", true);   // "." is skipped as well
  std::string second = hit ? hit : "";
  std::filesystem::current_path(saved);
  // The old current directory is back by now, so a bare "cfg.txt" would no longer lead to the
  // file: the hit must be a full path.
  char* data = loadFile(first.c_str(), true);
  ASSERT_NE(data, nullptr) << first;
  EXPECT_STREQ(data, "here");
  free(data);
  EXPECT_EQ(second, libraryPath(elsewhere, "cfg.txt"));
}

TEST(PathSearch, NoPathVariableIsAnError) {
  EnvironmentGuard guard("PATH");
  // Null removes the variable, which is the case that gives the error.
  setEnvironment("PATH", nullptr);
  LibraryMessages capture;
  EXPECT_EQ(findInPath("x.exe", true), nullptr);
  EXPECT_EQ(capture.only(), "no PATH variable found.");
}

TEST(PathSearch, EveryExtensionOfPathextIsTried) {
  TempDir bin;
  bin.write("tool.exe", "x");
  bin.write("tool.bat", "y");
  EnvironmentGuard pathGuard("PATH"), extGuard("PATHEXT");
  setEnvironment("PATH", libraryPath(bin).c_str());
  setEnvironment("PATHEXT", ".EXE;.BAT;.CMD");
  // The result is the number of hits, not a yes or no: .EXE and .BAT exist, .CMD does not, which
  // makes 2. The list is in upper case and the files in lower case, and they must still match.
  EXPECT_EQ(findInPathExt("tool", true), 2);
  EXPECT_EQ(findInPathExt("none", true), 0);
  // Without PATHEXT the name is tried as it stands, so "tool.exe" is found once and "tool" not at
  // all.
  setEnvironment("PATHEXT", nullptr);
  EXPECT_EQ(findInPathExt("tool.exe", true), 1);
  EXPECT_EQ(findInPathExt("tool", true), 0);
}

TEST(PathSearch, OverlongEntriesAreSkipped) {
  TempDir bin;
  bin.write("tool.exe", "x");
  // The overlong entry comes first, so a hit proves that the search goes on behind it instead of
  // giving up or cutting it to a wrong folder.
  std::string path = std::string(5000, 'p') + PATH_LIST_SEPARATOR + libraryPath(bin);
  EnvironmentGuard guard("PATH");
  setEnvironment("PATH", path.c_str());
  const char* hit = findInPath("tool.exe", true);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(std::string(hit), libraryPath(bin, "tool.exe"));
}

// ---- the file-creation probe --------------------------------------------------------

TEST(CreateProbe, ExistingFileIsNeitherTruncatedNorRemoved) {
  TempDir dir;
  dir.write("data.txt", "precious content");
  std::string path = libraryPath(dir, "data.txt");
  // Taken before the probe, to show at the end that probing changed neither the content nor the
  // file time.
  num before = getFileTime(path.c_str());
  EXPECT_TRUE(canCreateFile(path.c_str()));
  ASSERT_TRUE(fileExists(path.c_str(), false));
  char* content = loadFile(path.c_str(), false);
  ASSERT_NE(content, nullptr);
  EXPECT_STREQ(content, "precious content");
  free(content);
  EXPECT_EQ(getFileTime(path.c_str()), before);
}

TEST(CreateProbe, NewNameIsCreatedAndRemovedAgain) {
  TempDir dir;
  std::string path = libraryPath(dir, "new.txt");
  EXPECT_TRUE(canCreateFile(path.c_str()));
  // The probe has to make the file to know the answer, and must leave no trace of it. It does not
  // make missing parent folders, so a path below "no\such" fails.
  EXPECT_FALSE(fileExists(path.c_str(), true));
  EXPECT_FALSE(canCreateFile(libraryPath(dir, "no\\such\\new.txt").c_str()));
  EXPECT_FALSE(canCreateFile(libraryPath(dir).c_str()));   // a directory
}

// ---- the user abort ---------------------------------------------------------------

TEST(UserAbort, WithoutAConsoleOnlyTheFlagCounts) {
  userAbort = 0;
  EXPECT_FALSE(checkUserAbort(true, false));
  // -1 means that no key was read.
  EXPECT_EQ(readConsoleKey(0), -1);
  userAbort = 1;
  EXPECT_TRUE(checkUserAbort(true, true));
  // The flag is global; left at 1 it would look like a user abort to the tests that follow.
  userAbort = 0;
}

// ---- whole files ---------------------------------------------------------------------

TEST(WholeFiles, ContentIsFollowedByZeroBytes) {
  TempDir dir;
  // The explicit length keeps the zero byte inside the content; without it the string would end
  // after "ab".
  dir.write("f.bin", std::string("ab\0cd", 5));
  std::string path = libraryPath(dir, "f.bin");
  char* data = loadFile(path.c_str(), false);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(data, 5), std::string("ab\0cd", 5));
  // The zeros start right behind the content, at index 5, so text can be read as a terminated
  // string. Binary content needs loadFileWithSize, since strlen would give 2 here.
  for (int i = 5; i < 5 + LOAD_FILE_PADDING; i++) EXPECT_EQ(data[i], 0) << i;
  free(data);
  // Starts at an impossible value, so that a size never filled in would show.
  num size = -1;
  data = loadFileWithSize(path.c_str(), &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, 5);
  free(data);
}

TEST(WholeFiles, EmptyFileGivesOnlyZeros) {
  TempDir dir;
  dir.write("empty.txt", "");
  char* data = loadFile(libraryPath(dir, "empty.txt").c_str(), false);
  // An empty file is a success with a buffer to free; null is kept for failure.
  ASSERT_NE(data, nullptr);
  for (int i = 0; i < LOAD_FILE_PADDING; i++) EXPECT_EQ(data[i], 0);
  free(data);
}

TEST(WholeFiles, MissingFileIsReportedUnlessQuiet) {
  TempDir dir;
  std::string path = libraryPath(dir, "none.txt");
  LibraryMessages capture;
  EXPECT_EQ(loadFile(path.c_str(), true), nullptr);
  EXPECT_EQ(capture.count(), 0u);
  num size = 99;
  EXPECT_EQ(loadFileWithSize(path.c_str(), &size), nullptr);
  EXPECT_EQ(capture.count(), 0u);
  EXPECT_EQ(loadFile(path.c_str(), false), nullptr);
  // The counts above were still 0, so this one message belongs to the last call: loadFileWithSize
  // reports nothing, and loadFile only when not quiet.
  EXPECT_EQ(capture.only(), "file not found: " + path);
}

TEST(LibraryLife, CleanupReleasesTheGlobalLists) {
  // Each global is filled first, as cleaning up empty lists would prove nothing.
  startTransfer("load");
  EXPECT_EQ(recordedMessages.addEntry("a recorded message"), 0);
  EXPECT_EQ(addStaleArchive(".\\old.zip"), 0);
  cleanupLibrary();
  EXPECT_EQ(recordedMessages.getCount(), 0);
  // Capacity 0 as well as count 0 shows that the memory is given back, not merely marked as
  // unused.
  EXPECT_EQ(recordedMessages.getCapacity(), 0);
  EXPECT_EQ(staleArchives.getCount(), 0);
  num elapsed, done, total;
  EXPECT_EQ(getTransferStats(&elapsed, &done, &total), nullptr);
}

// Folders a command made are listed until the library ends; a list that is
// still there then is worth a warning under -verbose.
TEST(LibraryLife, CleanupWarnsOfCreatedFoldersLeftUnderVerbose) {
  // Parsing -verbose changes the global options, so they are put back at the end of each round.
  LibraryOptions saved = globalOptions;
  for (bool verbose : {false, true}) {
    SCOPED_TRACE(verbose ? "-verbose" : "quiet");
    TempDir dir;
    std::string base = libraryPath(dir);
    if (verbose) {
      ASSERT_EQ(processFlatDirParms(nullptr, "-verbose", 3), 0);
    }
    ASSERT_EQ(createDirPath(base.c_str(), "made\\deeper"), RESULT_DONE);
    ASSERT_GT(getCreatedDirCount(), 0);
    // Starts after the folders are made, so that only messages of the cleanup are seen.
    LibraryMessages capture;
    cleanupLibrary();
    EXPECT_EQ(capture.hasWarning("createddirs list has remaining entries:"), verbose);
    // The list is emptied in both rounds; -verbose decides only about the warning.
    EXPECT_EQ(getCreatedDirCount(), 0);
    globalOptions = saved;
  }
}
