// The shell and registry bodies of the desktop-integration queries.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "setup/installhelper.h"

namespace {
// The program's own start-up: the system's registry and the settings' answers.
DesktopQueries* desktop = nullptr;
// Sets desktop before the first test runs, since googletest calls an environment's SetUp ahead of
// all tests. The tests then query special folders and the classes root on the real system, and
// those that write keys remove them again at their end.
struct DesktopIntegration : testing::Environment {
  void SetUp() override { desktop = &installDesktopIntegration(); }
};
// Registration has to happen before RUN_ALL_TESTS, which initializing a namespace-scope constant
// achieves. googletest takes ownership of the environment and deletes it.
const testing::Environment* const desktopIntegration = testing::AddGlobalTestEnvironment(new DesktopIntegration);
}  // namespace

TEST(InstallHelperWindows, DocumentsAndProgramFilesAreFound) {
  char asked[SHELL_PATH_SIZE];
  EXPECT_EQ(askSpecialFolderPath(desktop, SPECIAL_FOLDER_DOCUMENTS, asked, sizeof(asked)), 0);   // through the answers
  char path[SHELL_PATH_SIZE];
  EXPECT_EQ(installHelper.getSpecialFolderPath(SPECIAL_FOLDER_DOCUMENTS, path, sizeof(path)), 0);
  EXPECT_NE(path[0], '\0');
  EXPECT_NE(strchr(path, '\\'), nullptr);
  std::string programFiles = installHelper.getProgramFilesPath();
  EXPECT_FALSE(programFiles.empty());
  // The call also leaves its answer in programFilesPath, which must agree with the returned text.
  EXPECT_EQ(programFiles, installHelper.programFilesPath);
}

TEST(InstallHelperWindows, AnUnknownFolderNumberGivesAnEmptyPath) {
  char path[SHELL_PATH_SIZE];
  // The old text proves that a failing query empties the buffer instead of leaving it as it was.
  strcpy(path, "old");
  EXPECT_NE(installHelper.getSpecialFolderPath(0x7fff, path, sizeof(path)), 0);
  EXPECT_STREQ(path, "");
}

TEST(InstallHelperWindows, AnExtensionIsRegisteredByItsDefaultOrBackupValue) {
  const char* extension = ".velmtestext";
  EXPECT_FALSE(installHelper.isExtensionRegistered(extension));

  // The classes root is writable under Wine and for administrators only.
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, extension, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    GTEST_SKIP() << "no write access to the classes root";
  // An array rather than a pointer, so that sizeof counts the terminating null REG_SZ data should
  // include: 14 letters make 15 bytes.
  const char other[] = "SomeOtherClass";
  RegSetValueExA(key, nullptr, 0, REG_SZ, (const BYTE*)other, sizeof(other));
  EXPECT_FALSE(installHelper.isExtensionRegistered(extension));
  const char archive[] = "VelmoraViewArchive";
  // The default value still names the other class, so the backup value alone must make the
  // extension count as registered.
  RegSetValueExA(key, "VelmoraViewBackupEntry", 0, REG_SZ, (const BYTE*)archive, sizeof(archive));
  EXPECT_TRUE(installHelper.isExtensionRegistered(extension));
  // With the backup gone, the next check rests on the default value alone.
  RegDeleteValueA(key, "VelmoraViewBackupEntry");
  RegSetValueExA(key, nullptr, 0, REG_SZ, (const BYTE*)archive, sizeof(archive));
  EXPECT_TRUE(installHelper.isExtensionRegistered(extension));
  RegCloseKey(key);
  RegDeleteKeyA(HKEY_CLASSES_ROOT, extension);
  EXPECT_FALSE(installHelper.isExtensionRegistered(extension));
  EXPECT_FALSE(installHelper.isArchiveClassRegistered());
}

TEST(InstallHelperWindows, TheArchiveClassIsRegisteredByItsOpenVerb) {
  EXPECT_FALSE(installHelper.isArchiveClassRegistered());
  HKEY key = nullptr;
  // RegCreateKeyExA also makes the missing parent VelmoraViewArchive, which is why the clean-up
  // deletes three keys.
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, "VelmoraViewArchive\\shell", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    GTEST_SKIP() << "no write access to the classes root";
  RegCloseKey(key);
  EXPECT_FALSE(installHelper.isArchiveClassRegistered());   // the verb is still missing
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "VelmoraViewArchive\\shell\\open", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_TRUE(installHelper.isArchiveClassRegistered());
  // RegDeleteKeyA refuses a key that still has sub-keys, so the deepest one goes first.
  RegDeleteKeyA(HKEY_CLASSES_ROOT, "VelmoraViewArchive\\shell\\open");
  RegDeleteKeyA(HKEY_CLASSES_ROOT, "VelmoraViewArchive\\shell");
  RegDeleteKeyA(HKEY_CLASSES_ROOT, "VelmoraViewArchive");
  EXPECT_FALSE(installHelper.isArchiveClassRegistered());
}
