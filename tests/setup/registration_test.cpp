// Explorer and file-extension registration on a hive in memory: what is
// written, in which order, that unregistering gives back exactly what was
// there before and never removes what another program wrote, and that a
// registration failing part-way leaves nothing half-made.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "setup/installhelper.h"
#include "setup/memoryhive.h"

namespace {

const RegistryRoot CLASSES = REGISTRY_CLASSES_ROOT;

// Notes every key the program creates or opens for writing.
struct RecordingHive : MemoryHive {
  std::vector<std::string> created;
  bool createKey(RegistryRoot root, const char* path, bool* existed) override {
    created.push_back(path);
    return MemoryHive::createKey(root, path, existed);
  }
};

// Refuses to set the values named "<key path>|<value name>" ("" the (default)),
// as a key whose values the user may not change while it may make keys.
struct RefusingHive : MemoryHive {
  std::vector<std::string> refused;
  bool writeValue(RegistryRoot root, const char* path, const char* name, uint32_t type, const void* data,
                  uint32_t size) override {
    std::string which = std::string(path) + "|" + (name ? name : "");
    for (const std::string& r : refused)
      if (r == which) return false;
    return MemoryHive::writeValue(root, path, name, type, data, size);
  }
};

// Notes every key creation and value write in order ("create PATH", "write
// PATH|NAME"); refuses to create the keys named in refusedKeys.
struct OrderHive : MemoryHive {
  std::vector<std::string> steps;
  std::vector<std::string> refusedKeys;
  bool createKey(RegistryRoot root, const char* path, bool* existed) override {
    steps.push_back(std::string("create ") + path);
    for (const std::string& refused : refusedKeys)
      if (refused == path) return false;
    return MemoryHive::createKey(root, path, existed);
  }
  bool writeValue(RegistryRoot root, const char* path, const char* name, uint32_t type, const void* data,
                  uint32_t size) override {
    steps.push_back(std::string("write ") + path + "|" + (name ? name : ""));
    return MemoryHive::writeValue(root, path, name, type, data, size);
  }
};

// A registry as a system has it before the program is registered: the
// folder verbs of the shell, a zip handler of another program, a tar key
// with a sub-key.
void fillSystemRegistry(MemoryHive& hive) {
  hive.putText(REGISTRY_CLASSES_ROOT, "Folder\\shell\\open\\command", nullptr, "explorer.exe");
  hive.putText(REGISTRY_CLASSES_ROOT, ".zip", nullptr, "Other.zip");
  hive.putText(REGISTRY_CLASSES_ROOT, ".tar\\ShellNew", "NullFile", "");
  hive.putText(REGISTRY_CLASSES_ROOT, ".tar", nullptr, "Other.tar");
}

struct RegistrationTest : testing::Test {
  RecordingHive hive;
  RegistryHive* saved = nullptr;
  void SetUp() override {
    memset(&installHelper, 0, sizeof(installHelper));
    saved = registryHive;
    registryHive = &hive;
  }
  void TearDown() override {
    // The uninstall entry's start-menu shortcut, where the system made one.
    (void)installHelper.removeRegistrations(true);
    registryHive = saved;
  }
  std::string takeError() {
    const char* text = installHelper.takeError();
    return text ? text : "";
  }
};

}  // namespace

TEST_F(RegistrationTest, AForeignClassIsBackedUpWholeAndRestoredOnUnregistering) {
  // A class name longer than 32 bytes, and a sub-key another program keeps.
  const char* foreign = "Tessaly.CompressedFolder.Handler.Version.2";
  hive.putText(CLASSES, ".zip", nullptr, foreign);
  hive.putText(CLASSES, ".zip\\OpenWithProgids", "Other.zip", "");
  std::string before = hive.dump();

  ASSERT_EQ(installHelper.registerExtension(".zip", nullptr, false), 0);
  EXPECT_EQ(hive.text(CLASSES, ".zip", nullptr), "VelmoraViewArchive");
  EXPECT_EQ(hive.text(CLASSES, ".zip", EXTENSION_BACKUP_VALUE), foreign);
  EXPECT_TRUE(installHelper.isExtensionRegistered(".zip"));

  // A second registration keeps the foreign class in the backup.
  ASSERT_EQ(installHelper.registerExtension(".zip", nullptr, false), 0);
  EXPECT_EQ(hive.text(CLASSES, ".zip", EXTENSION_BACKUP_VALUE), foreign);

  ASSERT_EQ(installHelper.unregisterExtension(".zip"), 0);
  EXPECT_EQ(hive.dump(), before);
  EXPECT_FALSE(installHelper.isExtensionRegistered(".zip"));
}

TEST_F(RegistrationTest, UnregisteringTouchesOnlyWhatTheProgramWrote) {
  struct Case {
    const char* what;
    const char* defaultValue;   // null: none
    bool subkey;
  } cases[] = {
      {"only a foreign (default)", "Other.Archive", false},
      {"a foreign (default) and a sub-key", "Other.Archive", true},
      {"a (default) that merely contains the program's name", "VelmoraViewer.Other", false},
      {"a key without values", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hive.keys.clear();
    if (c.defaultValue) hive.putText(CLASSES, ".tar", nullptr, c.defaultValue);
    else ASSERT_TRUE(hive.createKey(CLASSES, ".tar", nullptr));
    if (c.subkey) hive.putText(CLASSES, ".tar\\ShellNew", "NullFile", "");
    std::string before = hive.dump();
    EXPECT_EQ(installHelper.unregisterExtension(".tar"), 0);
    EXPECT_EQ(hive.dump(), before);
  }
}

TEST_F(RegistrationTest, AnExtensionWithoutKeyGetsOneValueAndLosesTheKeyAgain) {
  ASSERT_EQ(installHelper.registerExtension(".xpi", nullptr, false), 0);
  EXPECT_EQ(hive.countValues(CLASSES, ".xpi"), 1);
  EXPECT_EQ(hive.text(CLASSES, ".xpi", nullptr), "VelmoraViewArchive");
  EXPECT_EQ(installHelper.registerExtension(".xpi", nullptr, true), INSTALL_KEPT);
  ASSERT_EQ(installHelper.unregisterExtension(".xpi"), 0);
  EXPECT_EQ(hive.dump(), "");
  EXPECT_EQ(installHelper.unregisterExtension(".xpi"), 0);   // nothing there is no failure
}

TEST_F(RegistrationTest, GroupThreeWritesFiveKeysInOrder) {
  ASSERT_EQ(installHelper.setExtensionGroupRegistered(3, true), 0);
  EXPECT_EQ(hive.created, (std::vector<std::string>{".tar", ".gz", ".tgz", ".tbz2", ".bz2"}));
  ASSERT_EQ(installHelper.setExtensionGroupRegistered(3, false), 0);
  EXPECT_EQ(hive.dump(), "");
  EXPECT_EQ(installHelper.setExtensionGroupRegistered(5, true), 9);
}

TEST_F(RegistrationTest, TheFolderVerbAndTheArchiveClassComeAndGoWhole) {
  hive.putText(CLASSES, "Folder\\shell\\open\\command", nullptr, "explorer.exe");
  std::string before = hive.dump();
  const char* exe = "C:\\Tools\\velm.exe";
  ASSERT_EQ(installHelper.registerFolderVerb(exe), 0);
  ASSERT_EQ(installHelper.registerArchiveClass(exe), 0);
  EXPECT_EQ(hive.text(CLASSES, "Folder\\shell\\Velm", nullptr), "Browse with Velmora View");
  EXPECT_EQ(hive.text(CLASSES, "Folder\\shell\\Velm\\command", nullptr), "\"C:\\Tools\\velm.exe\" \"%L\"");
  EXPECT_EQ(hive.text(CLASSES, "VelmoraViewArchive", nullptr), "Velm Browsable Archive");
  EXPECT_EQ(hive.text(CLASSES, "VelmoraViewArchive\\shell\\open", nullptr), "Browse with Velmora View");
  EXPECT_EQ(hive.text(CLASSES, "VelmoraViewArchive\\shell\\open\\command", nullptr), "\"C:\\Tools\\velm.exe\" \"%1\"");
  EXPECT_TRUE(installHelper.isArchiveClassRegistered());

  ASSERT_EQ(installHelper.unregisterFolderVerb(), 0);
  ASSERT_EQ(installHelper.unregisterArchiveClass(), 0);
  EXPECT_EQ(hive.dump(), before);
  EXPECT_FALSE(installHelper.isArchiveClassRegistered());
  EXPECT_EQ(takeError(), "");
}

// Registering the verb, the class and every extension group and then
// unregistering the class gives back the registry as it was, every key and
// value of it: no extension goes on naming the class that is gone.
TEST_F(RegistrationTest, RegisteringAndUnregisteringGivesBackTheWholeRegistry) {
  fillSystemRegistry(hive);
  const std::string before = hive.dump();
  const char* exe = "C:\\Tools\\velm.exe";
  ASSERT_EQ(installHelper.registerFolderVerb(exe), 0);
  ASSERT_EQ(installHelper.registerArchiveClass(exe), 0);
  for (int32_t group = 1; group <= EXTENSION_GROUP_COUNT; group++)
    ASSERT_EQ(installHelper.setExtensionGroupRegistered(group, true), 0);
  ASSERT_TRUE(installHelper.isExtensionRegistered(".jar"));
  ASSERT_EQ(installHelper.unregisterFolderVerb(), 0);
  ASSERT_EQ(installHelper.unregisterArchiveClass(), 0);
  EXPECT_EQ(hive.dump(), before);
  for (const char* const* extension = allExtensions; *extension; extension++)
    EXPECT_FALSE(installHelper.isExtensionRegistered(*extension)) << *extension;
  EXPECT_EQ(takeError(), "");
}

// A registration whose value cannot be set leaves no key it made behind.
TEST_F(RegistrationTest, ARegistrationThatFailsPartWayLeavesNothingHalfMade) {
  RefusingHive refusing;
  registryHive = &refusing;
  fillSystemRegistry(refusing);
  refusing.putText(CLASSES, ".gz", nullptr, "Other.gz");
  refusing.putText(CLASSES, ".gz", EXTENSION_BACKUP_VALUE, "Older.gz");
  const std::string before = refusing.dump();
  const char* exe = "C:\\Tools\\velm.exe";
  const struct {
    const char* refused;
    int32_t (*attempt)(const char* exe);
  } cases[] = {
      {"VelmoraViewArchive\\shell\\open\\command|", [](const char* e) { return installHelper.registerArchiveClass(e); }},
      {"VelmoraViewArchive|", [](const char* e) { return installHelper.registerArchiveClass(e); }},
      {"VelmoraViewArchive\\shell\\open|", [](const char* e) { return installHelper.registerArchiveClass(e); }},
      {"Folder\\shell\\Velm\\command|", [](const char* e) { return installHelper.registerFolderVerb(e); }},
      {".jar|", [](const char*) { return installHelper.registerExtension(".jar", nullptr, false); }},
      {".zip|", [](const char*) { return installHelper.registerExtension(".zip", nullptr, false); }},
      {".gz|", [](const char*) { return installHelper.registerExtension(".gz", nullptr, false); }},
  };
  for (const auto& c : cases) {
    refusing.refused = {c.refused};
    EXPECT_NE(c.attempt(exe), 0) << c.refused;
    EXPECT_NE(takeError(), "") << c.refused;
    EXPECT_EQ(refusing.dump(), before) << c.refused;
  }
  EXPECT_FALSE(installHelper.isArchiveClassRegistered());
  registryHive = &hive;
}

// The class's command key is made first; when it cannot be made nothing
// else is written, and the registration says so.
TEST_F(RegistrationTest, TheArchiveClassBeginsWithItsCommandKey) {
  const char* exe = "C:\\Tools\\velm.exe";
  const struct {
    const char* refused;   // a key that cannot be made, or null
    std::vector<std::string> steps;
    int32_t result;
  } cases[] = {
      {nullptr,
       {"create VelmoraViewArchive\\shell\\open\\command", "create VelmoraViewArchive\\shell\\open",
        "write VelmoraViewArchive\\shell\\open|", "create VelmoraViewArchive", "write VelmoraViewArchive|",
        "create VelmoraViewArchive\\shell\\open\\command", "write VelmoraViewArchive\\shell\\open\\command|"},
       INSTALL_DONE},
      {"VelmoraViewArchive\\shell\\open\\command", {"create VelmoraViewArchive\\shell\\open\\command"},
       INSTALL_KEY_FAILED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused ? c.refused : "nothing refused");
    OrderHive order;
    registryHive = &order;
    if (c.refused) order.refusedKeys = {c.refused};
    EXPECT_EQ(installHelper.registerArchiveClass(exe), c.result);
    EXPECT_EQ(order.steps, c.steps);
    if (c.refused) {
      EXPECT_EQ(order.dump(), "");
      EXPECT_EQ(takeError(), "cannot write registry key VelmoraViewArchive");
    } else {
      EXPECT_EQ(order.text(CLASSES, "VelmoraViewArchive\\shell\\open\\command", nullptr), "\"C:\\Tools\\velm.exe\" \"%1\"");
      EXPECT_EQ(takeError(), "");
    }
    registryHive = &hive;
  }
}

// Unregistering what is not registered is no failure anywhere: a missing
// extension key, a group of which only some extensions are registered, the
// clean-up of a system where nothing is registered. The setup dialog
// therefore never asks for administrator rights because of them.
TEST_F(RegistrationTest, UnregisteringWhatIsNotThereSucceedsWithoutAnError) {
  const struct {
    const char* what;
    int32_t (*attempt)();
  } cases[] = {
      {"an extension without a key", [] { return installHelper.unregisterExtension(".aar"); }},
      {"a group with one extension registered", [] { return installHelper.setExtensionGroupRegistered(2, false); }},
      {"a group with none registered", [] { return installHelper.setExtensionGroupRegistered(4, false); }},
      {"the archive class", [] { return installHelper.unregisterArchiveClass(); }},
      {"every registration", [] { return installHelper.removeRegistrations(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hive.keys.clear();
    fillSystemRegistry(hive);
    ASSERT_EQ(installHelper.registerExtension(".jar", nullptr, false), 0);
    EXPECT_EQ(c.attempt(), INSTALL_DONE);
    EXPECT_EQ(takeError(), "");
  }
}

TEST_F(RegistrationTest, KeysWithoutRightsGiveFailuresWithTheirTexts) {
  hive.putText(CLASSES, ".jar", nullptr, "VelmoraViewArchive");
  hive.find(CLASSES, ".jar")->readOnly = true;
  EXPECT_EQ(installHelper.unregisterExtension(".jar"), 9);
  EXPECT_EQ(takeError(), "cannot change registry");
  EXPECT_EQ(installHelper.registerExtension(".jar", nullptr, false), 10);
  EXPECT_EQ(takeError(), "cannot write registry");
  EXPECT_EQ(installHelper.setExtensionGroupRegistered(2, true), 10);   // .ear, .war, .aar still registered
  EXPECT_TRUE(installHelper.isExtensionRegistered(".aar"));

  hive.putText(CLASSES, "Folder", nullptr, "Folder");
  hive.find(CLASSES, "Folder")->readOnly = true;
  EXPECT_EQ(installHelper.registerFolderVerb("C:\\velm.exe"), 11);
  EXPECT_NE(takeError(), "");
  hive.putText(CLASSES, "VelmoraViewArchive", nullptr, "Velm Browsable Archive");
  hive.find(CLASSES, "VelmoraViewArchive")->readOnly = true;
  EXPECT_NE(installHelper.registerArchiveClass("C:\\velm.exe"), 0);
  EXPECT_NE(installHelper.unregisterArchiveClass(), 0);
  EXPECT_NE(takeError(), "");

  registryHive = nullptr;   // no registry at all
  EXPECT_EQ(installHelper.registerExtension(".zip", nullptr, false), 10);
  EXPECT_NE(installHelper.registerFolderVerb("C:\\velm.exe"), 0);
  EXPECT_FALSE(installHelper.isArchiveClassRegistered());
}

TEST_F(RegistrationTest, TheRegistryCleanUpRemovesOnlyTheProgramsOwnEntries) {
  hive.putText(CLASSES, ".zip", nullptr, "Other.zip");
  hive.putText(CLASSES, ".gz", nullptr, "Other.gz");
  hive.putText(REGISTRY_CURRENT_USER, "Software\\Tessaly\\VelmoraView", "Other", "kept");
  // Another product's uninstall entry under the same key name is left alone.
  hive.putText(REGISTRY_LOCAL_MACHINE, UNINSTALL_KEY, "DisplayName", "Something Else");
  std::string before = hive.dump();

  ASSERT_EQ(installHelper.registerFolderVerb("C:\\velm.exe"), 0);
  ASSERT_EQ(installHelper.registerArchiveClass("C:\\velm.exe"), 0);
  for (int32_t group = 1; group <= 4; group++) ASSERT_EQ(installHelper.setExtensionGroupRegistered(group, true), 0);
  ASSERT_EQ(installHelper.writeInstallDir("C:\\Tools"), 0);
  ASSERT_EQ(installHelper.writeUninstallEntry(REGISTRY_CURRENT_USER, "C:\\Tools", "", 0), 0);
  EXPECT_STREQ(installHelper.readInstallDir(), "C:\\Tools");

  ASSERT_EQ(installHelper.removeRegistrations(false), 0);
  // Parents that creating the keys left behind are no entries of their own.
  for (const char* empty : {"Folder\\shell", "Folder"}) (void)hive.deleteKey(CLASSES, empty);
  for (const char* empty : {"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                            "Software\\Microsoft\\Windows\\CurrentVersion", "Software\\Microsoft\\Windows",
                            "Software\\Microsoft"})
    (void)hive.deleteKey(REGISTRY_CURRENT_USER, empty);
  EXPECT_EQ(hive.dump(), before);
}

TEST_F(RegistrationTest, TheUninstallEntryNamesTheUninstallerAndTheVersion) {
  const char* block = "$version: velm, vernum=2.3, built today";
  ASSERT_EQ(installHelper.writeUninstallEntry(REGISTRY_LOCAL_MACHINE, "C:\\Program Files\\Velm\\", block,
                                              (int32_t)strlen(block)),
            0);
  EXPECT_EQ(hive.text(REGISTRY_LOCAL_MACHINE, UNINSTALL_KEY, nullptr), "Remove Velmora View entries");
  EXPECT_EQ(hive.text(REGISTRY_LOCAL_MACHINE, UNINSTALL_KEY, "UninstallString"),
            "C:\\Program Files\\Velm\\vlremove.exe");
  EXPECT_EQ(hive.text(REGISTRY_LOCAL_MACHINE, UNINSTALL_KEY, "DisplayIcon"), "C:\\Program Files\\Velm\\vlremove.exe");
  EXPECT_EQ(hive.text(REGISTRY_LOCAL_MACHINE, UNINSTALL_KEY, "DisplayName"), "Velmora View");
  EXPECT_EQ(hive.text(REGISTRY_LOCAL_MACHINE, UNINSTALL_KEY, "DisplayVersion"), "2.3");
  EXPECT_EQ(hive.text(REGISTRY_LOCAL_MACHINE, UNINSTALL_KEY, "Publisher"), "Tessaly Technologies");
  registryHive = nullptr;
  EXPECT_EQ(installHelper.writeUninstallEntry(REGISTRY_LOCAL_MACHINE, "C:\\Velm", block, (int32_t)strlen(block)), 5);
}

TEST(VersionNumber, IsReadFromAVersionRecord) {
  std::string tooLong = "$version: vernum=" + std::string(95, '7') + ",";
  struct Case {
    std::string block;
    const char* version;
  } cases[] = {
      {"", "1.00"},
      {"no record here", "1.00"},
      {"$version: velm 2.3 without the key", "1.00"},
      {"vernum=9.9 before $version: the record", "1.00"},
      {"$version: velm, vernum=2.3, rest", "2.3"},
      {"$version: vernum=4.10", "4.10"},
      {tooLong, "1.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    EXPECT_STREQ(installHelper.getVersionNumber(c.block.c_str(), (int32_t)c.block.size()), c.version);
  }
}

TEST(ErrorText, IsTakenOnceAndCutToItsLimit) {
  installHelper.setError("%s", std::string(300, 'x').c_str());
  const char* text = installHelper.takeError();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(strlen(text), 189u);
  EXPECT_EQ(installHelper.takeError(), nullptr);
  installHelper.setError("again");
  installHelper.clearErrorFlag();
  EXPECT_EQ(installHelper.takeError(), nullptr);
}
