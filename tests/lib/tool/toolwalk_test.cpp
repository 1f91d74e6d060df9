// The walk command table: which operation every command number reaches, that
// the viewer's walks never reach the file tool, that an unassigned number
// visits everything and changes nothing, and the stand-in's refusal.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "lib/coi/coi.h"
#include "lib/coi/libfixtures.h"
#include "lib/fileset/dirparams.h"
#include "lib/fileset/walk.h"
#include "lib/snapcapture.h"
#include "lib/tool/file_checks.h"
#include "lib/tool/filelisting.h"
#include "lib/tool/textfiles.h"
#include "lib/tool/tool_walk_driver.h"
#include "lib/tool/toolwalk.h"

namespace {

// Checks which table row a command number selects and what a walk over a small temporary tree
// counts, prints or writes. The fixture installs the tool's rows before each test, and its walk
// helper selects the tree afresh, runs one command and hands back the result and the counts. One
// test passes a walk of its own with a counting callback in place of the shared toolWalk. The file
// selection, the options and the listing and text settings are global, so a test sets what it
// needs before the walk.
struct ToolWalkTest : ::testing::Test {
  WalkStateGuard state;
  LibraryMessages messages;
  TempDir dir;
  void SetUp() override {
    installToolWalkCommands();
    toolWalk.fatalStop = 0;
  }

  // The selection is global, so it is reset first and each call starts with this test's directory
  // alone. Either count pointer may be null. A parameter error is recorded as a test failure, but
  // the walk still runs.
  int walk(WalkCommand command, int32_t* outFiles = nullptr, int32_t* outDirs = nullptr, FileWalk& with = toolWalk) {
    resetFileSelection();
    std::string parameters = "-dir " + dir.path;
    EXPECT_EQ(processFlatDirParms(nullptr, parameters.c_str(), DIRPARAMS_COMPLETE_FILE_MASKS), 0);
    int32_t files = 0, dirs = 0;
    num bytes = 0;
    int result = walkFileSet(with, command, files, dirs, bytes);
    if (outFiles) *outFiles = files;
    if (outDirs) *outDirs = dirs;
    return result;
  }
};

// Decides by address: the row must lie inside the tool's own array, with one past the last element
// already outside. A null row gives false.
bool isInToolTable(const WalkCommandRow* row) {
  return row && row >= toolCommandTable && row < toolCommandTable + toolCommandCount;
}

// The callback is a plain function with no context argument, so its counter lives outside the
// fixture and has to be set to 0 before a walk.
int callbackFiles = 0;
// Directories reach this callback too and are passed over, so a.txt and sub/b.txt give 2.
int32_t countCallback(Coi* entry) {
  if (!entry->isDir()) callbackFiles++;
  return 0;
}

}  // namespace

TEST_F(ToolWalkTest, EveryCommandNumberReachesItsOperation) {
  struct Expected {
    WalkCommand command;
    const char* onFile;   // null: the number selects nothing
    const char* onDir;
  } table[] = {
      {1, "writeMd5Line", "-"},
      {2, "writeSnapEntry", "-"},
      {3, "callFileCallback", "callFileCallback"},
      {4, "detabFile", "-"},
      {5, "entabFile", "-"},
      {6, "addSnapTarget", "-"},
      {8, "listFileEntry", "listDirSize"},
      {9, "findPatternsInFile", "patternScanProgress"},
      {10, "freezeFile", "freezeDir"},
      {11, "runCommandOnFile", "runCommandOnDir"},
      {12, "convertLineEnds", "-"},
      {14, "addRefSource", "-"},
      {15, "addRefTarget", "-"},
      {16, "normalizeFileName", "normalizeFileName"},
      {17, "hexdumpFile", "-"},
      {20, "listAliasBatch", "-"},
      {21, "replaceInFile", "-"},
      {22, "replaceInFileInMemory", "-"},
      {25, "scanFileForTabs", "-"},
      {26, "filterFile", "-"},
      {27, "deleteFile", "deleteDirIfEmpty"},
      {29, "printVersionRecord", "-"},
  };
  // The range runs past both ends of the table, so -2 to 0, gaps such as 7 and 13, and 30 to 40
  // must find no row at all.
  for (WalkCommand command = -2; command <= 40; command++) {
    const Expected* expected = nullptr;
    for (const Expected& row : table)
      if (row.command == command) expected = &row;
    const WalkCommandRow* row = findWalkCommandRow(command);
    if (!expected) {
      EXPECT_EQ(row, nullptr) << command;
      continue;
    }
    ASSERT_NE(row, nullptr) << command;
    EXPECT_EQ(row->command, command);
    EXPECT_STREQ(row->fileOperation, expected->onFile) << command;
    EXPECT_STREQ(row->dirOperation, expected->onDir) << command;
    EXPECT_NE(row->onFile, nullptr) << command;
    // A dash in the expected table means no directory operation, and the function pointer must be
    // null exactly then: command 1 has none, command 8 has one.
    EXPECT_EQ(row->onDir != nullptr, strcmp(expected->onDir, "-") != 0) << command;
    // The viewer's walks and the name normaliser are the library's own.
    bool libraryCommand = command == WALK_SNAPFILE || command == WALK_FILE_CALLBACK || command == WALK_NORMALIZE_NAMES;
    EXPECT_EQ(isInToolTable(row), !libraryCommand) << command;
  }
}

TEST_F(ToolWalkTest, TheCallbackWalkNeverReachesTheFileTool) {
  dir.write("a.txt", "a");
  dir.write("sub/b.txt", "b");
  callbackFiles = 0;
  SnapCapture sink;
  sink.onFile = countCallback;
  const WalkCommandRow* row = findWalkCommandRow(WALK_FILE_CALLBACK);
  EXPECT_FALSE(isInToolTable(row));
  int32_t files = 0;
  EXPECT_EQ(walk(WALK_FILE_CALLBACK, &files, nullptr, sink.walk), 0);
  EXPECT_EQ(callbackFiles, 2);
  EXPECT_EQ(messages.count(), 0u);
}

TEST_F(ToolWalkTest, AnUnassignedNumberVisitsEverythingAndChangesNothing) {
  dir.write("a.txt", "a");
  dir.write("sub/b.txt", "b");
  for (WalkCommand command : {7, 13, 18, 19, 23, 24, 28, 99}) {
    int32_t files = 0, dirs = 0;
    EXPECT_EQ(walk(command, &files, &dirs), 0) << command;
    EXPECT_EQ(files, 2) << command;
    // The tree has a single subfolder, so the count of 2 includes the walked directory itself.
    EXPECT_EQ(dirs, 2) << command;
  }
  EXPECT_EQ(messages.count(), 0u);
}

TEST_F(ToolWalkTest, TheReferenceFindingsReachTheOperation) {
  TempDir reference;
  dir.write("added.txt", "new");
  dir.write("changed.txt", "one");
  std::string older = reference.write("changed.txt", "two");
  // Both copies of changed.txt hold three bytes, so their size cannot tell them apart. Setting the
  // reference copy back one hour makes the walked one clearly newer.
  std::filesystem::last_write_time(older, std::filesystem::last_write_time(older) - std::chrono::hours(1));
  ListSettings savedList = listing.settings;
  // Starts from default settings, so nothing an earlier test left in the listing can alter the
  // lines searched below.
  listing.settings = ListSettings();
  listing.settings.mode = LIST_MODE_PLAIN;
  globalOptions.quiet = 0;
  globalOptions.noHead = 1;
  // Collecting must begin before the walk, because the printed lines are read back from the chain
  // afterwards; the reset near the end drops them again.
  collectChainText();
  std::string parameters = "-sincedir " + reference.path + " -dir " + dir.path + " -file *";
  resetFileSelection();
  ASSERT_EQ(processFlatDirParms(nullptr, parameters.c_str(), DIRPARAMS_COMPLETE_FILE_MASKS), 0);
  int32_t files = 0, dirs = 0;
  num bytes = 0;
  EXPECT_EQ(walkFileSet(toolWalk, WALK_LIST, files, dirs, bytes), 0);
  std::string all;
  for (const std::string& line : collectedLines()) all += line + "\n";
  EXPECT_NE(all.find("[add] "), std::string::npos) << all;
  EXPECT_NE(all.find("[dif] "), std::string::npos) << all;
  EXPECT_EQ(files, 2);
  commandChain.reset();
  listing.settings = savedList;
}

// A -to template that gives two files of one walk the same name: the first
// output stays, the second is refused with the warning and, once, the hint;
// under -nowarn the user meant it and each file is written.
TEST_F(ToolWalkTest, TwoFilesWrittenToOneOutputNameKeepTheFirstAndWarn) {
  ToolWalkGuard guard;
  TempDir out;
  std::string output = libraryName(out.path, "joined.txt");
  int32_t savedMode = textFiles.settings.lineEndMode;
  textFiles.settings.lineEndMode = 1;   // LF
  for (bool noWarnings : {false, true}) {
    SCOPED_TRACE(noWarnings ? "-nowarn" : "warnings");
    // The first round leaves joined.txt behind. It is removed so that the second round also starts
    // without an output file.
    std::filesystem::remove(out.file("joined.txt"));
    dir.write("a.txt", "from a\n");
    dir.write("b.txt", "from b\n");
    dir.write("c.txt", "from c\n");
    messages.clear();
    globalOptions.outputTarget = output.c_str();
    globalOptions.outputToFile = 0;
    globalOptions.yes = 1;   // -yes: write
    globalOptions.noWarnings = noWarnings ? 1 : 0;
    EXPECT_EQ(runToolWalk(WALK_LINE_ENDS, "-dir " + dir.path + " -file *.txt").result, 0);
    std::string written = readAll(out.file("joined.txt"));
    // The order in which the walk meets the three files is left open, so any one of the texts is
    // accepted, but never a mixture or two of them joined.
    EXPECT_TRUE(written == "from a\n" || written == "from b\n" || written == "from c\n") << "[" << written << "]";
    int twice = 0, hints = 0;
    for (const LibraryMessages::Message& m : messages.messages) {
      if (m.kind == 2 && m.text == "same output used twice: " + output) twice++;
      if (m.kind == 2 && m.text == "specify -tofile filename or -nowarn to avoid this warning.") hints++;
    }
    // With three files for one output, the first is written and the other two are each warned
    // about, which gives 2 warnings but a single hint.
    EXPECT_EQ(twice, noWarnings ? 0 : 2);
    EXPECT_EQ(hints, noWarnings ? 0 : 1);
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
      EXPECT_EQ(readAll(dir.file(name)), std::string("from ") + name[0] + "\n");
  }
  // The option points into the local string, so it is cleared before that string goes out of
  // scope.
  globalOptions.outputTarget = nullptr;
  textFiles.settings.lineEndMode = savedMode;
}
