// The freeze (walk command 10): zip and copy backups through stand-in tools
// on a PATH of the test's own, the list lines, incremental runs, the checks
// of archives and copies, names that a shell would misread, the progress
// line and the detection of the tools.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/coi/libfixtures.h"
#include "lib/fileset/dirparams.h"
#include "lib/fileset/fileset.h"
#include "lib/fileset/walk.h"
#include "lib/fsquery.h"
#include "lib/md5.h"
#include "lib/paths.h"
#include "lib/snapcapture.h"
#include "lib/strtest.h"
#include "lib/tables.h"
#include "lib/tool/freeze.h"
#include "lib/tool/tool_capture.h"
#include "lib/tool/toolwalk.h"

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
const char PATH_SEPARATOR = ';';
// Windows needs the suffix to find the copies as programs, and the "not found" message is expected
// to name the tool with it.
const char* const EXE = ".exe";
#else
const char PATH_SEPARATOR = ':';
const char* const EXE = "";
#endif

// A library path as the programs get it: '\' becomes '/' outside Windows.
std::string systemForm(std::string path) {
#ifndef _WIN32
  for (char& c : path)
    if (c == '\\') c = '/';
#endif
  return path;
}

// The stand-in program built beside the tests (its path comes from the build).
std::string standInTool() {
  std::string path = VELM_STAND_IN_TOOL;
#ifdef _WIN32
  // A rooted path without a drive gets "Z:" in front: "/b/tool.exe" becomes "Z:\b\tool.exe" once
  // the loop below has turned the slashes.
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path)
    if (c == '/') c = '\\';
#endif
  return path;
}

std::string readFile(const std::string& path) {
  // Binary mode keeps "\r\n" as written, which the index checks rely on. A file that does not
  // exist gives an empty string, so a removed calls.log reads as no calls at all.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  // Splits at '\n' alone: a '\r' stays at the end of its line, and a closing line feed adds no
  // empty line, so the size of the result is the number of lines written.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One recorded program call.
struct Call {
  std::string program;
  std::vector<std::string> arguments;
};

const char* const STAND_IN_VARIABLES[] = {"STAND_IN_LOG",           "STAND_IN_ZIP_EXIT",      "STAND_IN_UNZIP_EXIT",
                                          "STAND_IN_XCOPY_EXIT",    "STAND_IN_ZIP_VERSION",   "STAND_IN_UNZIP_VERSION",
                                          "STAND_IN_ZIP_LEAVE_OUT", "STAND_IN_XCOPY_SHORTEN", "STAND_IN_XCOPY_HELP"};

struct FreezeTest : ::testing::Test {
  WalkStateGuard state;
  LibraryMessages messages;
  TempDir dir;
  // Its value member supplies the former PATH, which SetUp appends behind the test's own bin
  // directory.
  EnvironmentGuard pathGuard{"PATH"};
  // The fixture owns these guards; TearDown deletes them.
  std::vector<EnvironmentGuard*> variableGuards;
  fs::path savedDirectory;
  // Owns the open list files in the order of the names in openLists; freezeState.settings merely
  // borrows the pointers.
  FILE* lists[5] = {};

  void SetUp() override {
    toolWalk.fatalStop = 0;
    for (const char* name : STAND_IN_VARIABLES) {
      // The guard is made before the variable is cleared, so that it still sees the value from
      // outside.
      variableGuards.push_back(new EnvironmentGuard(name));
      setEnvironment(name, nullptr);
    }
    savedDirectory = fs::current_path();
    // From here on the relative names in the tests, such as "bin", "calls.log" and "orig.md5",
    // mean files in the scratch directory, so this comes before the first of them is made.
    fs::current_path(dir.path);
    std::string tool = standInTool();
    fs::create_directory("bin");
    for (const char* name : {"zip", "unzip", "xcopy"}) {
      // The same program serves as all three tools; its log line carries the name it was started
      // under.
      fs::path copy = fs::path("bin") / (std::string(name) + EXE);
      fs::copy_file(tool, copy);
      // The copies must be executable, whatever rights the copying gave them.
      fs::permissions(copy, fs::perms::owner_all, fs::perm_options::add);
    }
    setEnvironment("PATH", ((fs::path(dir.path) / "bin").string() + PATH_SEPARATOR + pathGuard.value).c_str());
    // The log path is absolute, so calls end up in the same file even when a test changes the
    // current directory.
    setEnvironment("STAND_IN_LOG", (fs::path(dir.path) / "calls.log").string().c_str());
    resetFreeze();
    // Set after resetFreeze, since a reset drops it; tests that reset again must set it again. The
    // closing backslash belongs to the value, because the source path is put directly behind it:
    // "backup\" and "src" make "backup\src".
    copyString(freezeState.settings.targetDir, "backup\\", sizeof(freezeState.settings.targetDir));
    installToolWalkCommands();
    recordedMessages.reset();
    staleArchives.reset();
    copyIndexText = nullptr;
  }
  void TearDown() override {
    // Closes what a test left open when an ASSERT ended it early, before the settings that point
    // to these files are reset.
    closeLists();
    copyIndexText = nullptr;
    recordedMessages.reset();
    resetFreeze();
    // Leaves the scratch directory before the dir member is destroyed, as Windows does not remove
    // a directory that is somebody's current one.
    fs::current_path(savedDirectory);
    for (EnvironmentGuard* guard : variableGuards) delete guard;
  }

  // The list files, opened as the freeze's driver opens them.
  void openLists() {
    const char* names[] = {"orig.md5", "backup.md5", "times.txt", "unpack.bat", "index.txt"};
    // "wb" empties an existing file, so after a second run the lists hold the lines of that run
    // alone. It also keeps line ends as the freeze writes them.
    for (int i = 0; i < 5; i++) lists[i] = fopen(names[i], "wb");
    freezeState.settings.originalsMd5List = lists[0];
    freezeState.settings.backupMd5List = lists[1];
    freezeState.settings.timeSizeList = lists[2];
    freezeState.settings.unpackBatch = lists[3];
    freezeState.settings.copyIndex = lists[4];
  }
  void closeLists() {
    for (FILE*& list : lists)
      if (list) {
        // Closing flushes the buffered lines; until then readFile could miss them. Setting the
        // slot to null lets TearDown call this again without closing a file twice.
        fclose(list);
        list = nullptr;
      }
    // The settings must not keep pointers to closed files.
    freezeState.settings.originalsMd5List = freezeState.settings.backupMd5List = freezeState.settings.timeSizeList = nullptr;
    freezeState.settings.unpackBatch = freezeState.settings.copyIndex = nullptr;
  }

  void select(const char* root, int32_t command) {
    resetFileSelection();
    ASSERT_EQ(setSingleRootDir(root), 0);
    // With command 0 the root stays without a command, which is the case the missing-command test
    // needs.
    if (command) {
      ASSERT_EQ(fileSet.setCommandForRoots(command), 0);
    }
  }
  int freeze() {
    int32_t files = 0, dirs = 0;
    num bytes = 0;
    return walkFileSet(toolWalk, WALK_FREEZE, files, dirs, bytes);
  }
  // A whole run: lists opened, the walk, lists closed.
  int run(const char* root, int32_t command) {
    select(root, command);
    // The selection stands before the lists are opened, and they are closed before the result goes
    // back, so callers can read them at once.
    openLists();
    int result = freeze();
    closeLists();
    return result;
  }

  std::vector<Call> calls() {
    std::vector<Call> found;
    for (const std::string& line : linesOf(readFile("calls.log"))) {
      // An "end" line closes a call. An argument "end" cannot be mistaken for it, because
      // arguments are logged behind a tab.
      if (line == "end") continue;
      // A tab line belongs to the last program line, so "zip", "\t-u", "\t-D", "end" gives one
      // call with two arguments. The log must start with a program line, as back() needs an
      // element.
      if (!line.empty() && line[0] == '\t')
        found.back().arguments.push_back(line.substr(1));
      else
        found.push_back({line, {}});
    }
    return found;
  }
  std::string recorded() {
    std::string all;
    // The bar follows each entry, also the last, so an empty result means that nothing was
    // recorded.
    for (int32_t i = 0; i < recordedMessages.getCount(); i++) all += std::string(recordedMessages.getEntry(i, 0)) + "|";
    return all;
  }
  void detectBoth() {
    ASSERT_EQ(detectZip("detect.tmp"), 0);
    ASSERT_EQ(detectXcopy("detect.tmp", "/I"), 0);
    // Detection starts the tools as well and so fills the log; removing it leaves calls() with the
    // calls of the backup alone.
    fs::remove("calls.log");
  }
  std::string md5Of(const std::string& path) {
    std::string bytes = readFile(path);
    KFTMD5 digest;
    digest.update(bytes.data(), (uint32_t)bytes.size());
    // 32 hex digits and the closing zero.
    char hex[33];
    digestToHex(digest.digest(), hex);
    return hex;
  }
  // Two files on top and one below, of 3, 2 and 1 bytes. The expected counts in the tests follow
  // from this: three files, two directories, two files in the top one.
  void makeSource() {
    dir.write("src/a.txt", "aaa");
    dir.write("src/b.txt", "bb");
    dir.write("src/sub/c.txt", "c");
  }
};

}  // namespace

// ---- zip ------------------------------------------------------------------------------------

TEST_F(FreezeTest, ZipBackupArchivesEveryDirectoryAndWritesTheLists) {
  makeSource();
  detectBoth();
  ToolCapture capture;
  EXPECT_EQ(run("src", ROOT_COMMAND_ZIP), 0);

  std::vector<Call> made = calls();
  ASSERT_EQ(made.size(), 2u);   // sub first: a directory is done after its files
  EXPECT_EQ(made[0].program, "zip");
  EXPECT_EQ(made[0].arguments, std::vector<std::string>({"-u", "-D", systemForm("backup\\src\\sub\\01-arc-part.zip"),
                                                         systemForm("src\\sub\\*")}));
  EXPECT_EQ(made[1].arguments, std::vector<std::string>({"-u", "-D", systemForm("backup\\src\\01-arc-part.zip"),
                                                         systemForm("src\\*")}));
  // What the tool prints lands in the log file in the target directory; the 2 files are a.txt and
  // b.txt of the top directory.
  EXPECT_NE(readFile("backup/09-freeze-log.txt").find("stand-in zip: 2 files"), std::string::npos);

  std::string original = readFile("orig.md5");
  // List paths use backslashes on all systems, unlike the tool arguments, which go through
  // systemForm.
  EXPECT_NE(original.find(md5Of("src/a.txt") + " *src\\a.txt\n"), std::string::npos);
  EXPECT_NE(original.find(md5Of("src/sub/c.txt") + " *src\\sub\\c.txt\n"), std::string::npos);
  EXPECT_EQ(linesOf(original).size(), 3u);
  // The backup list names archives relative to the target directory, so "backup\" is missing from
  // its paths, and it keeps the order in which the archives were made.
  EXPECT_EQ(readFile("backup.md5"), md5Of("backup/src/sub/01-arc-part.zip") + " *src\\sub\\01-arc-part.zip\n" +
                                        md5Of("backup/src/01-arc-part.zip") + " *src\\01-arc-part.zip\n");
  EXPECT_EQ(readFile("unpack.bat"),
            "05-arc-tools\\unzip \"src\\sub\\01-arc-part.zip\"\n05-arc-tools\\unzip \"src\\01-arc-part.zip\"\n");

  std::vector<std::string> times = linesOf(readFile("times.txt"));
  ASSERT_EQ(times.size(), 3u);
  std::string aTime = numToText(getFileTime("src\\a.txt"), 15);
  // Time and size are filled with zeros to 15 digits, so the 3 bytes of a.txt appear as
  // 000000000000003.
  EXPECT_NE(readFile("times.txt").find(aTime + " 000000000000003 src\\a.txt\n"), std::string::npos);
  std::vector<std::string> index = linesOf(readFile("index.txt"));
  ASSERT_EQ(index.size(), 2u);
  // Skips the 15 digits of the time. The '\r' is what remains of the "\r\n" line end after
  // splitting at '\n'.
  EXPECT_EQ(index[1].substr(15), " src\\01-arc-part.zip\r");

  EXPECT_EQ(freezeState.counters.archivesMade, 2);
  EXPECT_EQ(freezeState.counters.filesInArchives, 3);
  EXPECT_EQ(freezeState.counters.warnings, 0);
  EXPECT_EQ(recorded(), "");
  EXPECT_NE(capture.console.find("zip  done 002 src"), std::string::npos);
}

TEST_F(FreezeTest, IncrementalZipRunWithUnchangedDirectoriesStartsNoToolButChecksAgain) {
  makeSource();
  detectBoth();
  ToolCapture capture;
  ASSERT_EQ(run("src", ROOT_COMMAND_ZIP), 0);
  fs::remove("calls.log");
  // Starts the second run from fresh counters, as a new program start would. This also drops the
  // target directory and the detected tool, so both are set up again below.
  resetFreeze();
  copyString(freezeState.settings.targetDir, "backup\\", sizeof(freezeState.settings.targetDir));
  ASSERT_EQ(detectZip("detect.tmp"), 0);
  fs::remove("calls.log");
  // Has to follow the reset, which would clear it.
  freezeState.settings.incremental = true;
  EXPECT_EQ(run("src", ROOT_COMMAND_ZIP), 0);
  EXPECT_TRUE(calls().empty());
  // The lists were emptied when reopened, so these lines come from the second run: archives that
  // are kept still get checked and listed.
  EXPECT_EQ(linesOf(readFile("orig.md5")).size(), 3u);
  EXPECT_EQ(linesOf(readFile("backup.md5")).size(), 2u);
  // Archives that were kept count too; no tool ran, and still the number is 2.
  EXPECT_EQ(freezeState.counters.archivesMade, 2);
  EXPECT_EQ(freezeState.counters.filesInArchives, 3);
}

TEST_F(FreezeTest, AFileMissingFromTheArchiveIsReportedAsNotAdded) {
  makeSource();
  detectBoth();
  setEnvironment("STAND_IN_ZIP_LEAVE_OUT", "b.txt");
  EXPECT_EQ(run("src", ROOT_COMMAND_ZIP), 0);
  // One omission records three entries but counts as one warning. The walk itself still returns 0,
  // and 3 - 1 = 2 files are counted as archived.
  EXPECT_EQ(recorded(), "warning: file was not added to archive backup\\src\\01-arc-part.zip:|warning: src\\b.txt|"
                        "warning: maybe it was inaccessible, or using wrong zip version.|");
  EXPECT_EQ(freezeState.counters.warnings, 1);
  EXPECT_EQ(freezeState.counters.filesInArchives, 2);
}

TEST_F(FreezeTest, ZipErrorsAreErrorResultsAndNothingToUpdateIsNone) {
  makeSource();
  detectBoth();
  // Exit code 16 is a real failure and gives result 9. Code 12 is zip's "nothing to do": it gives
  // result 0, with just a warning because files were there to be archived.
  struct Case {
    const char* exitCode;
    int result;
    const char* message;   // start of the first recorded message
  } cases[] = {
      {"16", 9, "error: RC 16 while running command:\n   "},
      {"12", 0, "warning: there seem to be 2 files, but ZIP created no archive for dir:"},
  };
  for (const Case& c : cases) {
    // Without this an archive left from an earlier step could hide that none was created.
    fs::remove_all("backup");
    recordedMessages.reset();
    resetFreeze();
    copyString(freezeState.settings.targetDir, "backup\\", sizeof(freezeState.settings.targetDir));
    // Detection has to run before the exit code is set, since it starts the same tool and would
    // fail with that code itself.
    ASSERT_EQ(detectZip("detect.tmp"), 0);
    setEnvironment("STAND_IN_ZIP_EXIT", c.exitCode);
    // The step is built by hand and passed straight to zipDirForFreeze, so its own result is seen
    // without the walk in between. The two files added here are the "2 files" of the expected
    // warning.
    WalkDirectory directory;
    EXPECT_EQ(directory.files.addFile("src\\a.txt", "src", 1, 3, 0), 0);
    EXPECT_EQ(directory.files.addFile("src\\b.txt", "src", 1, 2, 0), 0);
    num treeNewest = 1;
    WalkStepInput step = {nullptr, "src", 0, 0, nullptr, &directory, &treeNewest};
    EXPECT_EQ(zipDirForFreeze(step), c.result) << c.exitCode;
    ASSERT_GT(recordedMessages.getCount(), 0) << c.exitCode;
    // rfind with position 0 looks at the start alone, so a result of 0 means that the entry begins
    // with the expected text; the command that follows may vary.
    EXPECT_EQ(std::string(recordedMessages.getEntry(0, 0)).rfind(c.message, 0), 0u) << recordedMessages.getEntry(0, 0);
    setEnvironment("STAND_IN_ZIP_EXIT", nullptr);
  }
}

// ---- copy -----------------------------------------------------------------------------------

TEST_F(FreezeTest, CopyBackupCopiesTheTreeOnceAndChecksTheCopies) {
  makeSource();
  detectBoth();
  EXPECT_EQ(run("src", ROOT_COMMAND_COPY), 0);
  std::vector<Call> made = calls();
  // One call with "/S" copies the whole tree, so the sub directory gets no call of its own.
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].program, "xcopy");
  EXPECT_EQ(made[0].arguments, std::vector<std::string>({"src", systemForm("backup\\src"), "/I", "/R", "/K", "/Y", "/D",
                                                         "/S"}));
  EXPECT_EQ(readFile("backup/src/sub/c.txt"), "c");
  // Equal lists show that the copies have the digests of the originals and are listed under the
  // source paths.
  EXPECT_EQ(linesOf(readFile("orig.md5")), linesOf(readFile("backup.md5")));
  EXPECT_EQ(freezeState.counters.copiesChecked, 2);   // the files of the top directory
  EXPECT_EQ(freezeState.counters.copyErrors, 0);
  std::string index = readFile("index.txt");
  // The index line carries the newest file time of the tree. b.txt is written between a.txt and
  // c.txt, so comparing those two is enough.
  EXPECT_EQ(index, numToText(getFileTime("src\\sub\\c.txt") > getFileTime("src\\a.txt") ? getFileTime("src\\sub\\c.txt")
                                                                                        : getFileTime("src\\a.txt"),
                             15) +
                       std::string(" src\r\n"));
}

TEST_F(FreezeTest, IncrementalCopyRunFindsItsIndexAndStartsNoTool) {
  makeSource();
  detectBoth();
  ASSERT_EQ(run("src", ROOT_COMMAND_COPY), 0);
  fs::remove("calls.log");
  // Read before the second run, because opening the lists empties index.txt.
  char* index = loadFile("index.txt", true);
  ASSERT_NE(index, nullptr);
  // The freeze looks into this buffer during the run, but the test owns it: the pointer is cleared
  // before the buffer is freed.
  copyIndexText = index;
  EXPECT_GT(getIndexedNumber("src"), 0);
  freezeState.settings.incremental = true;
  // Resets the counters alone; the target directory and the detected tool stay valid, so no new
  // detection is needed.
  freezeState.counters = FreezeCounters();
  EXPECT_EQ(run("src", ROOT_COMMAND_COPY), 0);
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(freezeState.counters.copiesChecked, 2);
  // The line is written again although nothing was copied; otherwise the next incremental run
  // would not find the directory.
  EXPECT_EQ(linesOf(readFile("index.txt")).size(), 1u);
  copyIndexText = nullptr;
  free(index);
}

TEST_F(FreezeTest, ABadCopyIsCountedAndGetsNoIndexLine) {
  makeSource();
  detectBoth();
  // The first row shortens one copied file, which the size check after the copy finds. The second
  // lets the tool itself fail with code 4.
  struct Case {
    const char* variable;
    const char* value;
    const char* message;
  } cases[] = {
      {"STAND_IN_XCOPY_SHORTEN", "a.txt", "error: size mismatch after copy: backup\\src\\a.txt|"},
      {"STAND_IN_XCOPY_EXIT", "4", "error: failed to fully execute command:\n   "},
  };
  for (const Case& c : cases) {
    fs::remove_all("backup");
    recordedMessages.reset();
    freezeState.counters = FreezeCounters();
    setEnvironment(c.variable, c.value);
    // A bad copy does not stop the walk, so the result stays 0 and the error shows in the counter
    // and the messages.
    EXPECT_EQ(run("src", ROOT_COMMAND_COPY), 0);
    setEnvironment(c.variable, nullptr);
    EXPECT_EQ(recorded().rfind(c.message, 0), 0u) << recorded();
    EXPECT_GT(freezeState.counters.copyErrors, 0) << c.variable;
    // Without an index line the directory does not count as copied, so a later incremental run has
    // to copy it again.
    EXPECT_EQ(readFile("index.txt"), "") << c.variable;
  }
  // The messages are reset in each round, so these come from the last one, where the failed tool
  // left no copies to check.
  EXPECT_NE(recorded().find("error: file not found after copy: backup\\src\\a.txt|"), std::string::npos);
}

// ---- names -------------------------------------------------------------------------------------

TEST_F(FreezeTest, NamesThatAShellWouldMisreadReachTheToolsAsTheyAre) {
#ifdef _WIN32
  // Windows file names cannot hold a double quote, so that part is tested on the other systems
  // alone.
  const std::string name = "my dir %PATH% & x";
#else
  const std::string name = "my dir %PATH% & \"q\" $HOME";
#endif
  // The target needs the same care as the source: it holds a blank, percent signs and an ampersand
  // too, and ends with the backslash that the freeze expects.
  const std::string target = "out %TEMP% & y\\";
  dir.write(name + "/a.txt", "aaa");
  detectBoth();
  copyString(freezeState.settings.targetDir, target.c_str(), sizeof(freezeState.settings.targetDir));
  ASSERT_EQ(run(name.c_str(), ROOT_COMMAND_ZIP), 0);
  ASSERT_EQ(run(name.c_str(), ROOT_COMMAND_COPY), 0);
  std::vector<Call> made = calls();
  ASSERT_EQ(made.size(), 2u);
  // Each path must arrive as a single argument. Were the command line split at blanks or its
  // %PATH% and $HOME expanded, the list would have more or other entries.
  EXPECT_EQ(made[0].arguments,
            std::vector<std::string>({"-u", "-D", systemForm(target + name + "\\01-arc-part.zip"), systemForm(name + "\\*")}));
  EXPECT_EQ(made[1].arguments, std::vector<std::string>({systemForm(name), systemForm(target + name), "/I", "/R", "/K",
                                                         "/Y", "/D", "/S"}));
  EXPECT_TRUE(fs::exists(systemForm(target + FREEZE_LOG_NAME)));
  EXPECT_EQ(freezeState.counters.archivesMade, 1);
  EXPECT_EQ(freezeState.counters.copiesChecked, 1);
#ifdef _WIN32
  EXPECT_EQ(freezeState.counters.warnings, 0);
#else
  // A batch line cannot hold a quote: that archive gets no unpack line.
  EXPECT_EQ(freezeState.counters.warnings, 1);
  EXPECT_NE(recorded().find("warning: no unpack line for a name with a quote: " + name), std::string::npos);
#endif
}

// The batch line doubles '%' so that the command interpreter keeps it.
TEST_F(FreezeTest, TheUnpackLineKeepsPercentSigns) {
  dir.write("50% off/a.txt", "aaa");
  detectBoth();
  ASSERT_EQ(run("50% off", ROOT_COMMAND_ZIP), 0);
  EXPECT_EQ(readFile("unpack.bat"), "05-arc-tools\\unzip \"50%% off\\01-arc-part.zip\"\n");
}

TEST_F(FreezeTest, ADashNameIsNoOption) {
  dir.write("-T/a.txt", "aaa");
  detectBoth();
  ASSERT_EQ(run("-T", ROOT_COMMAND_ZIP), 0);
  std::vector<Call> made = calls();
  ASSERT_EQ(made.size(), 1u);
  // A plain "-T\*" would look like an option to zip, so the name gets ".\" in front. The archive
  // argument starts with the target directory and has no such problem.
  EXPECT_EQ(made[0].arguments.back(), systemForm(".\\-T\\*"));
}

TEST_F(FreezeTest, ARootWithoutCommandIsAnError) {
  makeSource();
  select("src", ROOT_COMMAND_NONE);
  // The missing command is reported as an error message while the walk still returns 0, so the
  // result alone does not reveal it.
  EXPECT_EQ(freeze(), 0);
  EXPECT_TRUE(messages.hasError("no command supplied for directory"));
}

// ---- progress --------------------------------------------------------------------------------------

TEST_F(FreezeTest, ProgressLineShowsTheNameTailPaddedAndEnded) {
  // Five groups of ten make 50 characters. The expected line shows substr(10), the last 40, so
  // long names lose their start and keep the more telling end.
  const std::string longName = "0123456789" + std::string("abcdefghij") + "ABCDEFGHIJ" + "klmnopqrst" + "KLMNOPQRST";
  // Without verbose, lineFeed picks the end: '\r' lets the next line overwrite this one, '\n'
  // keeps it. With verbose 2 the "tree" line of a copy is kept although lineFeed is false, while
  // the scan line is still overwritten.
  struct Case {
    const char* verb;
    const char* state;
    std::string name;
    bool lineFeed;
    int verbose;
    std::string shown;   // the text before the padding
    char end;
  } cases[] = {
      {"scan", "----", "src", false, 0, "0000 scan ---- 000 src ", '\r'},
      {"zip ", "done", longName, true, 0, "0000 zip  done 007 " + longName.substr(10) + " ", '\n'},
      {"copy", "tree", "src", false, 2, "0000 copy tree 007 src ", '\n'},
      {"scan", "----", "src", false, 2, "0000 scan ---- 007 src ", '\r'},
  };
  for (const Case& c : cases) {
    globalOptions.verbose = c.verbose;
    ToolCapture capture;
    // Row one passes the count 0 and the others 7, which appear as 000 and 007.
    showFreezeProgress(c.verb, c.state, c.name == "src" && c.verbose == 0 ? 0 : 7, c.name.c_str(), c.lineFeed);
    // 76 columns of text and one end character. The fixed width lets a short name wipe out a
    // longer one shown before it.
    ASSERT_EQ(capture.console.size(), 77u) << c.shown;
    EXPECT_EQ(capture.console.substr(0, c.shown.size()), c.shown);
    // Searches behind the expected text for the first character that is no blank; finding it at 76
    // proves that the padding reaches right up to the end character.
    EXPECT_EQ(capture.console.find_first_not_of(' ', c.shown.size()), 76u);
    EXPECT_EQ(capture.console[76], c.end);
  }
  globalOptions.verbose = 0;
}

// ---- detection ----------------------------------------------------------------------------------------

TEST_F(FreezeTest, ZipAndUnzipMustBeNewEnough) {
  // The rows sit on both sides of each limit: zip 2.30 is refused and 2.31 accepted, unzip 5.51 is
  // refused and 5.52 accepted.
  struct Case {
    bool zip;
    const char* version;
    int32_t result;
    const char* message;   // the end of the error, or ""
  } cases[] = {
      {true, "2.30", 9, "version too old (2.30)"}, {true, "2.31", 0, ""},  {true, "3.0", 0, ""},
      {false, "5.51", 9, "version too old (5.51)"}, {false, "5.52", 0, ""}, {false, "6.00", 0, ""},
  };
  for (const Case& c : cases) {
    // Messages pile up over the rows, so they are cleared for the count of one below to hold.
    messages.clear();
    setEnvironment(c.zip ? "STAND_IN_ZIP_VERSION" : "STAND_IN_UNZIP_VERSION", c.version);
    EXPECT_EQ(c.zip ? detectZip("detect.tmp") : detectUnzip("detect.tmp"), c.result) << c.version;
    if (c.message[0]) {
      ASSERT_EQ(messages.count(), 1u) << c.version;
      std::string text = messages.messages[0].text;
      // Compares the end alone, as the text in front of it is not part of this check.
      EXPECT_EQ(text.substr(text.size() - strlen(c.message)), c.message);
    } else {
      EXPECT_EQ(messages.count(), 0u) << c.version;
    }
  }
  std::vector<Call> made = calls();
  ASSERT_FALSE(made.empty());
  // The version is asked for with "-v" as the sole argument.
  EXPECT_EQ(made[0].arguments, std::vector<std::string>({"-v"}));
  EXPECT_NE(std::string(freezeState.settings.zipPath).find("zip"), std::string::npos);
}

TEST_F(FreezeTest, DetectionReportsMissingAndFailingTools) {
  setEnvironment("STAND_IN_ZIP_EXIT", "3");
  // The exit code of the tool is handed back as the result, unlike the 9 for a tool that is too
  // old or not found.
  EXPECT_EQ(detectZip("detect.tmp"), 3);
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.messages[0].text.rfind("ZIP RC: 3 - ", 0), 0u);

  EXPECT_EQ(detectXcopy("detect.tmp", "/I"), 0);
  // The option passed in is checked against the tool: it can be started, but an option it does not
  // offer gives 1.
  EXPECT_EQ(detectXcopy("detect.tmp", "/NOSUCH"), 1);

  fs::create_directory("empty");
  setEnvironment("PATH", (fs::path(dir.path) / "empty").string().c_str());
  // The current directory is emptied of tools as well, because Windows also looks there for
  // programs. That is why the temporary file is named with "../" from here on.
  fs::current_path("empty");
  messages.clear();
  EXPECT_EQ(detectZip("../detect.tmp"), 9);
  EXPECT_EQ(detectUnzip("../detect.tmp"), 9);
  EXPECT_EQ(detectXcopy("../detect.tmp", "/I"), 9);
  std::string zipName = std::string("zip") + EXE;
  EXPECT_TRUE(messages.hasError("no " + zipName + " found within PATH."));
  fs::current_path(dir.path);
}

TEST_F(FreezeTest, WithDirectoryMasksEachDirectoryIsCopiedOnItsOwn) {
  makeSource();
  detectBoth();
  resetFileSelection();
  // The mask "+sub" leaves out the files directly in src. The parameter text sets root, mask and
  // command in one go, so select() is not used here.
  ASSERT_EQ(processFlatDirParms(nullptr, "-dir src +sub -copy", DIRPARAMS_COMPLETE_FILE_MASKS), 0);
  openLists();
  EXPECT_EQ(freeze(), 0);
  closeLists();
  std::vector<Call> made = calls();
  ASSERT_EQ(made.size(), 1u);
  // There is no "/S" this time: with masks a copy of the whole tree would bring along directories
  // that were not selected, so the tool is started for src\sub alone.
  EXPECT_EQ(made[0].arguments, std::vector<std::string>({systemForm("src\\sub"), systemForm("backup\\src\\sub"), "/I",
                                                         "/R", "/K", "/Y", "/D"}));
  EXPECT_EQ(freezeState.counters.copiesChecked, 1);
  EXPECT_EQ(readFile("index.txt"), numToText(getFileTime("src\\sub\\c.txt"), 15) + std::string(" src\\sub\r\n"));
}

TEST_F(FreezeTest, AnArchiveEntryWhoseFileIsGoneMakesTheArchiveStale) {
  makeSource();
  detectBoth();
  ASSERT_EQ(run("src", ROOT_COMMAND_ZIP), 0);
  fs::remove("src/b.txt");
  recordedMessages.reset();
  // The state is not reset, so target and detected tool stay as they are and the incremental run
  // can compare the old archive with the directory.
  freezeState.settings.incremental = true;
  ASSERT_EQ(run("src", ROOT_COMMAND_ZIP), 0);
  EXPECT_NE(recorded().find("info   : outdated file \"src\\b.txt\" in archive \"backup\\src\\01-arc-part.zip\"|"),
            std::string::npos);
  // The archive of src\sub still matches its directory, so one entry is expected, with the target
  // directory in its path.
  ASSERT_EQ(staleArchives.getCount(), 1);
  EXPECT_STREQ(staleArchives.getEntry(0, 0), "backup\\src\\01-arc-part.zip");
}

TEST_F(FreezeTest, HiddenFilesAreAskedForWithTheHiddenOption) {
  makeSource();
  detectBoth();
  globalOptions.includeHidden = 1;
  ASSERT_EQ(run("src", ROOT_COMMAND_ZIP), 0);
  ASSERT_EQ(run("src", ROOT_COMMAND_COPY), 0);
  std::vector<Call> made = calls();
  // Two zip calls, sub first and then src, and one copy call for the whole tree.
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(made[1].arguments[2], "-S");
  EXPECT_EQ(made[2].arguments[2], "/H");
  // "/H" comes right behind the two paths and makes nine arguments out of the usual eight.
  EXPECT_EQ(made[2].arguments.size(), 9u);
}
