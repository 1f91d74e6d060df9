// Uninstalling under the system's own calls, in a scratch install folder
// (the registry is a hive in memory): the install layout, the first phase
// with its clean-up copy in the user's temporary folder, the clean-up phase;
// nothing of the program's is left and nothing else changed. The shortcut
// check reads real shell links.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <filesystem>
#include <set>
#include <string>

#include "lib/port.h"
#include "setup/installhelper.h"
#include "setup/memoryhive.h"
#include "setup/uninstall.h"
#include "support/fixtures.h"
#include "support/testport.h"

namespace fs = std::filesystem;

namespace {

std::string started;

// A shell link file to target.
bool makeLink(const std::string& file, const std::string& target) {
  bool initialised = SUCCEEDED(CoInitialize(nullptr));
  bool ok = false;
  IShellLinkA* link = nullptr;
  if (CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&link) == S_OK) {
    link->SetPath(target.c_str());
    IPersistFile* persist = nullptr;
    if (link->QueryInterface(IID_IPersistFile, (void**)&persist) == S_OK) {
      std::wstring wide(file.begin(), file.end());
      ok = persist->Save(wide.c_str(), FALSE) == S_OK;
      persist->Release();
    }
    link->Release();
  }
  if (initialised) CoUninitialize();
  return ok;
}

std::set<std::string> listing(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) names.insert(entry.path().string());
  return names;
}

}  // namespace

TEST(UninstallUnderTheSystem, NothingOfTheProgramsIsLeftAndNothingElseChanged) {
  MemoryHive hive;
  RegistryHive* saved = registryHive;
  registryHive = &hive;
  TestPort testPort;
  port.startProgram = [](HandOffKind, const char* target) {
    started = target;
    return true;
  };
  port.messageBox = [](int32_t, const char*, const char*) { return true; };
  port.sleep = [](int32_t ms) { Sleep(ms); };
  memset(&installHelper, 0, sizeof(installHelper));

  TempDir scratch;
  std::string folder = scratch.path + "\\Velmora View", desktop = scratch.path + "\\Desktop";
  fs::create_directory(folder);
  fs::create_directory(desktop);
  std::string exe = scratch.write("Velmora View\\velm.exe", "program");
  scratch.write("Velmora View\\vlremove.exe", "uninstaller");
  scratch.write("Velmora View\\notes.txt", "the user's");
  scratch.write("velm.exe", "beside the folder");
  ASSERT_EQ(installHelper.writeInstallDir(folder.c_str()), 0);
  ASSERT_EQ(installHelper.registerFolderVerb(exe.c_str()), 0);

  // A shortcut of that name to something else stays; one to the program goes.
  ASSERT_TRUE(makeLink(desktop + "\\Velmora View.lnk", scratch.path + "\\velm.exe"));
  EXPECT_FALSE(removeShortcutTo(desktop.c_str(), exe.c_str()));
  EXPECT_TRUE(fs::exists(desktop + "\\Velmora View.lnk"));
  char target[UNINSTALL_PATH_SIZE];
  ASSERT_TRUE(readShortcutTarget((desktop + "\\Velmora View.lnk").c_str(), target, sizeof(target)));
  ASSERT_TRUE(makeLink(desktop + "\\Velmora View.lnk", exe));
  EXPECT_TRUE(removeShortcutTo(desktop.c_str(), exe.c_str()));
  EXPECT_FALSE(fs::exists(desktop + "\\Velmora View.lnk"));

  // The first phase: the program and its registrations go, the clean-up copy starts.
  EXPECT_EQ(installHelper.uninstall(false), 0);
  EXPECT_FALSE(fs::exists(exe));
  EXPECT_FALSE(hive.keyExists(REGISTRY_CLASSES_ROOT, FOLDER_VERB_KEY));
  ASSERT_GT(started.size(), 2u);
  std::string copy = started.substr(1, started.find('"', 1) - 1);
  EXPECT_EQ(started, "\"" + copy + "\" -cleanup");
  char temp[MAX_PATH + 1];
  GetTempPathA(sizeof(temp), temp);
  EXPECT_EQ(fs::path(copy).parent_path(), fs::path(temp).parent_path());
  EXPECT_TRUE(fs::exists(copy));
  EXPECT_TRUE(fs::remove(copy));   // the test's own: no copy was started

  // The clean-up phase: the uninstaller and the value go; the user's file keeps the folder.
  EXPECT_EQ(installHelper.uninstall(true), 0);
  EXPECT_EQ(listing(scratch.path),
            (std::set<std::string>{folder, folder + "\\notes.txt", desktop, scratch.path + "\\velm.exe"}));
  EXPECT_FALSE(hive.keyExists(REGISTRY_CURRENT_USER, INSTALL_KEY));
  fs::remove(folder + "\\notes.txt");
  scratch.write("Velmora View\\vlremove.exe", "uninstaller");
  ASSERT_EQ(installHelper.writeInstallDir(folder.c_str()), 0);
  EXPECT_EQ(installHelper.uninstall(true), 0);
  EXPECT_FALSE(fs::exists(folder)) << "an empty install folder goes";
  registryHive = saved;
}
