// Uninstalling on a hive in memory and a scratch folder: only the program's
// own files inside the install folder the registry names go, the folder goes
// only when empty, an unusable folder touches nothing, and the clean-up copy
// is a new file of the user's temporary folder started by its quoted path.
#include <gtest/gtest.h>

// The POSIX run; the windows tree has its own run under Wine (uninstall_test_win.cpp).
#ifndef _WIN32

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "lib/port.h"
#include "setup/installhelper.h"
#include "setup/memoryhive.h"
#include "setup/uninstall.h"
#include "support/fixtures.h"
#include "support/testport.h"

namespace fs = std::filesystem;

namespace {

// Written by the port hooks, whose lambdas have no captures and so cannot reach the fixture. SetUp
// clears them for each test.
std::string lastBoxText;
std::string startedCommand;
bool startSucceeds = true;

// Gives each test an empty hive and an install folder holding the two program files, all inside a
// scratch folder. The temporary folder is redirected there too, so the clean-up copies can be
// found and counted.
struct UninstallTest : testing::Test {
  MemoryHive hive;
  RegistryHive* saved = nullptr;
  TestPort testPort;
  TempDir scratch;
  std::string folder;   // the install folder
  std::string savedTmp;
  bool hadTmp = false;

  void SetUp() override {
    memset(&installHelper, 0, sizeof(installHelper));
    saved = registryHive;
    registryHive = &hive;
    lastBoxText.clear();
    startedCommand.clear();
    startSucceeds = true;
    port.messageBox = [](int32_t, const char* caption, const char* text) {
      lastBoxText = std::string(caption) + ": " + text;
      return true;
    };
    // Only a command is recorded and may succeed; any other kind of hand-over fails. The command
    // is kept even when the start is made to fail.
    port.startProgram = [](HandOffKind kind, const char* target) {
      if (kind != HAND_OFF_COMMAND) return false;
      startedCommand = target;
      return startSucceeds;
    };
    // Waits in the uninstaller take no time here.
    port.sleep = [](int32_t) {};
    folder = scratch.path + "/Velmora View";
    fs::create_directory(folder);
    scratch.write("Velmora View/velm.exe", "program");
    scratch.write("Velmora View/vlremove.exe", "uninstaller");
    // Whether TMPDIR was set at all is remembered apart from its value, because unset and empty
    // are different states to restore.
    const char* tmp = getenv("TMPDIR");
    hadTmp = tmp != nullptr;
    if (tmp) savedTmp = tmp;
    fs::create_directory(scratch.path + "/tmp");
    setenv("TMPDIR", (scratch.path + "/tmp").c_str(), 1);
  }
  void TearDown() override {
    registryHive = saved;
    if (hadTmp) setenv("TMPDIR", savedTmp.c_str(), 1);
    else unsetenv("TMPDIR");
  }
  void nameFolder(const std::string& dir) { hive.putText(REGISTRY_CURRENT_USER, INSTALL_KEY, INSTALL_DIR_VALUE, dir.c_str()); }
  bool has(const std::string& name) { return fs::exists(scratch.path + "/" + name); }
};

// Reads in binary, so a comparison covers every byte. A file that cannot be opened reads as empty.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST_F(UninstallTest, RemoveAllDeletesTheProgramAndItsRegistrationsAndNothingElse) {
  // The three registrations the program makes are set up through the helper itself, so the test
  // removes what the program really writes.
  ASSERT_EQ(installHelper.registerFolderVerb((folder + "/velm.exe").c_str()), 0);
  ASSERT_EQ(installHelper.registerArchiveClass((folder + "/velm.exe").c_str()), 0);
  ASSERT_EQ(installHelper.registerExtension(".zip", nullptr, false), 0);
  hive.putText(REGISTRY_CLASSES_ROOT, ".txt", nullptr, "txtfile");   // another program's
  nameFolder(folder);
  // Decoys: a user's file in the folder, and files named velm.exe beside and below it. Only the
  // one directly inside the install folder may go.
  scratch.write("Velmora View/notes.txt", "the user's");
  scratch.write("velm.exe", "another program beside the folder");
  fs::create_directory(folder + "/sub");
  scratch.write("Velmora View/sub/velm.exe", "in a sub-folder");

  EXPECT_EQ(installHelper.removeAll(false), 0);
  EXPECT_FALSE(has("Velmora View/velm.exe"));
  EXPECT_TRUE(has("Velmora View/vlremove.exe")) << "the running uninstaller goes in the clean-up phase";
  EXPECT_TRUE(has("Velmora View/notes.txt"));
  EXPECT_TRUE(has("Velmora View/sub/velm.exe"));
  EXPECT_TRUE(has("velm.exe"));
  EXPECT_FALSE(hive.keyExists(REGISTRY_CLASSES_ROOT, FOLDER_VERB_KEY));
  EXPECT_FALSE(installHelper.isExtensionRegistered(".zip"));
  EXPECT_EQ(hive.text(REGISTRY_CLASSES_ROOT, ".txt", nullptr), "txtfile");
  EXPECT_FALSE(hive.keyExists(REGISTRY_CURRENT_USER, INSTALL_KEY));
  // No box may appear after a success, and an empty string shows that none did.
  EXPECT_EQ(lastBoxText, "");
}

TEST_F(UninstallTest, AFolderTheRegistryNamesBadlyTouchesNothing) {
  scratch.write("plain-file", "x");
  // In order: no value, a relative path, a ".." part, a "." part, a missing folder and a plain
  // file. The ".." path leads back to the real install folder and is refused all the same, so the
  // path's form counts, not just where it ends.
  const std::string cases[] = {"", "relative/folder", folder + "/../Velmora View", folder + "/./", scratch.path + "/missing",
                               scratch.path + "/plain-file"};
  for (const std::string& dir : cases) {
    SCOPED_TRACE(dir);
    // Another value keeps the key in existence, so in the first case only the folder value is
    // absent.
    hive.putText(REGISTRY_CURRENT_USER, INSTALL_KEY, "Other", "kept");
    if (dir.empty()) (void)installHelper.deleteRegistryValue(REGISTRY_CURRENT_USER, INSTALL_KEY, INSTALL_DIR_VALUE);
    else nameFolder(dir);
    lastBoxText.clear();
    // Both phases check the folder for themselves and have their own code for it. Neither may
    // delete a file or start a command.
    EXPECT_EQ(installHelper.removeAll(false), UNINSTALL_NO_FOLDER);
    EXPECT_EQ(lastBoxText, "cannot uninstall: possibly missing admin rights");
    EXPECT_EQ(installHelper.uninstall(true), CLEANUP_NO_FOLDER);
    EXPECT_TRUE(has("Velmora View/velm.exe"));
    EXPECT_TRUE(has("Velmora View/vlremove.exe"));
    EXPECT_EQ(startedCommand, "");
  }
}

TEST_F(UninstallTest, TheCleanUpPhaseRemovesTheFolderOnlyWhenEmpty) {
  // The pass with the user's file comes first, as the folder survives it and can serve the second.
  for (bool userFile : {true, false}) {
    SCOPED_TRACE(userFile ? "a file of the user's" : "nothing else");
    scratch.write("Velmora View/vlremove.exe", "uninstaller");
    if (userFile) scratch.write("Velmora View/notes.txt", "the user's");
    else fs::remove(folder + "/notes.txt");
    // Stands in for the first phase, which has already deleted the program when the clean-up runs.
    fs::remove(folder + "/velm.exe");
    // Named again in each pass, because a successful clean-up deletes the key. A trailing slash is
    // accepted, unlike the "/./" refused above.
    nameFolder(folder + "/");
    EXPECT_EQ(installHelper.uninstall(true), 0);
    EXPECT_FALSE(has("Velmora View/vlremove.exe"));
    EXPECT_EQ(has("Velmora View"), userFile);
    EXPECT_EQ(has("Velmora View/notes.txt"), userFile);
    EXPECT_FALSE(hive.keyExists(REGISTRY_CURRENT_USER, INSTALL_KEY));
    if (!userFile) fs::create_directory(folder);
  }
}

TEST_F(UninstallTest, TheCleanUpCopyIsANewFileInTheUsersTempFolderStartedByItsQuotedPath) {
  // 10003 bytes with a different ending, so a copy that is cut short or loses its last piece does
  // not compare equal.
  std::string source = scratch.write("program.bin", std::string(10000, 'p') + "end");
  char copy[UNINSTALL_PATH_SIZE];
  ASSERT_TRUE(startCleanupCopy(source.c_str(), copy, sizeof(copy)));
  std::string copied = copy;
  EXPECT_EQ(fs::path(copied).parent_path(), fs::path(scratch.path + "/tmp"));
  std::string name = fs::path(copied).filename().string();
  EXPECT_EQ(name.rfind("vluninst-tmp-", 0), 0u) << name;
  // "-cleanup.exe" has 12 characters, so this is the end of the name. The changing part lies
  // between it and the prefix.
  EXPECT_EQ(name.substr(name.size() - 12), "-cleanup.exe");
  EXPECT_EQ(readAll(copied), readAll(source));
  EXPECT_EQ(startedCommand, "\"" + copied + "\" -cleanup");

  char second[UNINSTALL_PATH_SIZE];
  // The first copy is still there, so the second must find a name of its own.
  ASSERT_TRUE(startCleanupCopy(source.c_str(), second, sizeof(second)));
  EXPECT_NE(std::string(second), copied) << "a new name each time";

  startSucceeds = false;
  // Counts the files before and after the failed start. Both earlier copies remain, so the number
  // must stay the same rather than drop to zero.
  int before = 0;
  for (const auto& entry : fs::directory_iterator(scratch.path + "/tmp")) before += entry.is_regular_file() ? 1 : 0;
  EXPECT_FALSE(startCleanupCopy(source.c_str(), second, sizeof(second)));
  int after = 0;
  for (const auto& entry : fs::directory_iterator(scratch.path + "/tmp")) after += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(after, before) << "a copy that did not start is removed";
  EXPECT_FALSE(startCleanupCopy((scratch.path + "/missing.exe").c_str(), second, sizeof(second)));
}

TEST_F(UninstallTest, TheFirstPhaseKeepsTheInstallFolderValueForTheCleanUp) {
  nameFolder(folder);
  // The first phase deletes the program but leaves the registry value, since the clean-up, run as
  // a separate call, reads the folder from it. Without the value the second call would return
  // CLEANUP_NO_FOLDER.
  EXPECT_EQ(installHelper.uninstall(false), 0);
  EXPECT_FALSE(has("Velmora View/velm.exe"));
  EXPECT_EQ(hive.text(REGISTRY_CURRENT_USER, INSTALL_KEY, INSTALL_DIR_VALUE), folder);
  EXPECT_EQ(installHelper.uninstall(true), 0);
  EXPECT_FALSE(has("Velmora View"));
}

TEST_F(UninstallTest, AShortcutThatCannotBeReadStays) {
  scratch.write("Velmora View.lnk", "not a link the system can read here");
  // The target of this file cannot be read, so it cannot be shown to lead to the program. The
  // answer is false and the file stays, even though its name fits.
  EXPECT_FALSE(removeShortcutTo(scratch.path.c_str(), (folder + "/velm.exe").c_str()));
  EXPECT_TRUE(has("Velmora View.lnk"));
}

#endif
