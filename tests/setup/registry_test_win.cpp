// Registration and unregistration against the system's registry: every key
// and value the program writes is there after registering, and afterwards
// every key it may touch holds exactly what it held before, byte for byte.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "setup/installhelper.h"

namespace {

// Every key below the open key with its values, in the order the registry gives them.
void dumpKey(HKEY key, const std::string& name, std::string& out, int depth) {
  out += name + "\n";
  char valueName[16384];
  BYTE data[65536];
  for (DWORD i = 0;; i++) {
    DWORD nameLength = sizeof(valueName);
    DWORD dataLength = sizeof(data);
    DWORD type = 0;
    LONG rc = RegEnumValueA(key, i, valueName, &nameLength, nullptr, &type, data, &dataLength);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) {
      out += "  <unreadable value>\n";
      continue;
    }
    out += "  " + std::string(valueName, nameLength) + ":" + std::to_string(type) + "=" +
           std::string((const char*)data, dataLength) + "\n";
  }
  if (depth > 12) return;
  char subName[1024];
  for (DWORD i = 0;; i++) {
    DWORD subLength = sizeof(subName);
    LONG rc = RegEnumKeyExA(key, i, subName, &subLength, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) continue;
    HKEY sub = nullptr;
    if (RegOpenKeyExA(key, subName, 0, KEY_READ, &sub) != ERROR_SUCCESS) {
      out += name + "\\" + subName + " <unreadable>\n";
      continue;
    }
    dumpKey(sub, name + "\\" + subName, out, depth + 1);
    RegCloseKey(sub);
  }
}

std::string dumpTree(HKEY root, const char* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::string(path) + " <none>\n";
  std::string out;
  dumpKey(key, path, out, 0);
  RegCloseKey(key);
  return out;
}

// Every key the program may touch: the extension keys, the folder verbs, its
// class, its own keys under the current user and both uninstall entries.
// (Not the whole classes root: other programs of the run may change it.)
std::string snapshot() {
  std::string out;
  for (const char* const* ext = allExtensions; *ext; ext++) out += dumpTree(HKEY_CLASSES_ROOT, *ext);
  out += dumpTree(HKEY_CLASSES_ROOT, "Folder\\shell") + dumpTree(HKEY_CLASSES_ROOT, ARCHIVE_CLASS_NAME);
  return out + dumpTree(HKEY_CURRENT_USER, "Software\\Tessaly") + dumpTree(HKEY_CURRENT_USER, UNINSTALL_KEY) +
         dumpTree(HKEY_LOCAL_MACHINE, UNINSTALL_KEY);
}

std::string classesText(const char* path, const char* name) {
  const char* text = installHelper.readRegistryString(REGISTRY_CLASSES_ROOT, path, name);
  return text ? text : "<none>";
}

}  // namespace

TEST(SystemRegistry, RegisteringAndUnregisteringLeaveTheRegistryAsItWas) {
  RegistryHive* saved = registryHive;
  registryHive = systemRegistryHive();
  memset(&installHelper, 0, sizeof(installHelper));
  // A file type of another program on .zip, as a machine with an archiver has it.
  HKEY zip = nullptr;
  bool zipExisted = RegOpenKeyExA(HKEY_CLASSES_ROOT, ".zip", 0, KEY_READ, &zip) == ERROR_SUCCESS;
  if (zip) RegCloseKey(zip);
  std::string original = snapshot();
  if (!zipExisted) {
    ASSERT_EQ(installHelper.writeRegistryString(REGISTRY_CLASSES_ROOT, ".zip", nullptr,
                                                "Tessaly.CompressedFolder.Handler.Version.2"),
              0)
        << "the classes root is not writable";
  }
  std::string before = snapshot();
  std::string foreign = classesText(".zip", nullptr);

  const char* exe = "C:\\Program Files\\Velm\\velm.exe";
  ASSERT_EQ(installHelper.registerFolderVerb(exe), 0);
  ASSERT_EQ(installHelper.registerArchiveClass(exe), 0);
  for (int32_t group = 1; group <= 4; group++) ASSERT_EQ(installHelper.setExtensionGroupRegistered(group, true), 0);
  ASSERT_EQ(installHelper.setExtensionGroupRegistered(1, true), 0);   // twice: the backup stays the foreign type
  EXPECT_EQ(classesText("Folder\\shell\\Velm\\command", nullptr), "\"C:\\Program Files\\Velm\\velm.exe\" \"%L\"");
  EXPECT_EQ(classesText("VelmoraViewArchive\\shell\\open\\command", nullptr),
            "\"C:\\Program Files\\Velm\\velm.exe\" \"%1\"");
  EXPECT_EQ(classesText(".zip", nullptr), "VelmoraViewArchive");
  EXPECT_EQ(classesText(".zip", EXTENSION_BACKUP_VALUE), foreign);
  for (const char* const* ext = allExtensions; *ext; ext++) EXPECT_TRUE(installHelper.isExtensionRegistered(*ext)) << *ext;
  EXPECT_TRUE(installHelper.isArchiveClassRegistered());
  EXPECT_TRUE(askArchiveClassRegistered(&desktopAnswers()));

  for (int32_t group = 1; group <= 4; group++) ASSERT_EQ(installHelper.setExtensionGroupRegistered(group, false), 0);
  ASSERT_EQ(installHelper.unregisterArchiveClass(), 0);
  ASSERT_EQ(installHelper.unregisterFolderVerb(), 0);
  EXPECT_EQ(installHelper.takeError(), nullptr);
  EXPECT_EQ(snapshot(), before);

  // The class unregistered while its extensions still point at it: they go with it.
  ASSERT_EQ(installHelper.registerFolderVerb(exe), 0);
  ASSERT_EQ(installHelper.registerArchiveClass(exe), 0);
  for (int32_t group = 1; group <= 4; group++) ASSERT_EQ(installHelper.setExtensionGroupRegistered(group, true), 0);
  ASSERT_EQ(installHelper.unregisterFolderVerb(), 0);
  ASSERT_EQ(installHelper.unregisterArchiveClass(), 0);
  EXPECT_EQ(installHelper.takeError(), nullptr);
  EXPECT_EQ(snapshot(), before);

  // The registry clean-up after an uninstall entry and the install folder.
  ASSERT_EQ(installHelper.registerFolderVerb(exe), 0);
  ASSERT_EQ(installHelper.registerArchiveClass(exe), 0);
  ASSERT_EQ(installHelper.setExtensionGroupRegistered(3, true), 0);
  ASSERT_EQ(installHelper.writeInstallDir("C:\\Program Files\\Velm"), 0);
  ASSERT_EQ(installHelper.writeUninstallEntry(REGISTRY_CURRENT_USER, "C:\\Program Files\\Velm", "", 0), 0);
  EXPECT_EQ(installHelper.removeRegistrations(false), 0);
  EXPECT_EQ(snapshot(), before);

  if (!zipExisted) {
    ASSERT_EQ(installHelper.deleteRegistryKey(REGISTRY_CLASSES_ROOT, ".zip"), 0);
  }
  EXPECT_EQ(snapshot(), original);
  registryHive = saved;
}
