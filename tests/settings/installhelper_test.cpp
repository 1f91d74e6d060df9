// Desktop-integration queries: buffer rules, the test hooks, and the answers
// of a system without shell folders and registry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/installhelper.h"

namespace {
// Both hooks are globals, so TearDown sets them back to null after each test, failed ones
// included; otherwise a fake would go on answering in the next test.
struct InstallHelperTest : testing::Test {
  void TearDown() override {
    specialFolderHook = nullptr;
    registrationHook = nullptr;
  }
};

// Ignores the size, so it relies on its caller to refuse short buffers first; for an unknown
// folder it leaves the buffer untouched.
int32_t fakeFolders(int32_t folder, char* buffer, int32_t size) {
  if (folder == SPECIAL_FOLDER_DOCUMENTS) strcpy(buffer, "C:\\Users\\me\\Documents");
  else if (folder == SPECIAL_FOLDER_PROGRAM_FILES) strcpy(buffer, "C:\\Program Files");
  else return 11;
  return 0;
}
}  // namespace

TEST_F(InstallHelperTest, ABufferShorterThanAShellPathIsRefusedAndEmptied) {
  specialFolderHook = fakeFolders;
  char small[259];
  strcpy(small, "old");
  // The fake returns only 0 or 11, so 10 comes from the method's own check: 259 is one byte short
  // of the 260 accepted below.
  EXPECT_EQ(installHelper.getSpecialFolderPath(SPECIAL_FOLDER_DOCUMENTS, small, sizeof(small)), 10);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(installHelper.getSpecialFolderPath(SPECIAL_FOLDER_DOCUMENTS, nullptr, 400), 10);
  char exact[260];
  EXPECT_EQ(installHelper.getSpecialFolderPath(SPECIAL_FOLDER_DOCUMENTS, exact, sizeof(exact)), 0);
  EXPECT_STREQ(exact, "C:\\Users\\me\\Documents");
}

TEST_F(InstallHelperTest, TheHookAnswersInPlaceOfTheShell) {
  specialFolderHook = fakeFolders;
  char path[SHELL_PATH_SIZE];
  strcpy(path, "old");
  // The fake writes nothing for this folder, so the method itself has to remove "old".
  EXPECT_EQ(installHelper.getSpecialFolderPath(0x1a, path, sizeof(path)), 11);
  EXPECT_STREQ(path, "");
  EXPECT_STREQ(installHelper.getProgramFilesPath(), "C:\\Program Files");
  EXPECT_STREQ(installHelper.programFilesPath, "C:\\Program Files");
  // Eight bytes hold seven characters and the terminator; the 260-byte minimum does not apply to
  // this call.
  char own[8];
  EXPECT_EQ(installHelper.getProgramFilesPath(own, sizeof(own)), own);
  EXPECT_STREQ(own, "C:\\Prog");   // cut to the caller's buffer
}

TEST_F(InstallHelperTest, RegistrationQuestionsCanBeAnsweredByTheHook) {
  registrationHook = [](const char* extension) -> bool {
    return !extension || !strcmp(extension, ".zip");
  };
  EXPECT_TRUE(installHelper.isArchiveClassRegistered());
  EXPECT_TRUE(installHelper.isExtensionRegistered(".zip"));
  EXPECT_FALSE(installHelper.isExtensionRegistered(".xpi"));
  EXPECT_FALSE(installHelper.isExtensionRegistered(""));
  // The hook would say true for null, its sign for the archive class, so null has to be turned
  // away before reaching it.
  EXPECT_FALSE(installHelper.isExtensionRegistered(nullptr));
}

TEST_F(InstallHelperTest, ClearingTheErrorFlag) {
  installHelper.errorPending = 1;
  installHelper.clearErrorFlag();
  EXPECT_EQ(installHelper.errorPending, 0);
}

#ifndef _WIN32
TEST_F(InstallHelperTest, WithoutAShellNothingIsFoundOrRegistered) {
  char path[SHELL_PATH_SIZE];
  strcpy(path, "old");
  EXPECT_EQ(installHelper.getSpecialFolderPath(SPECIAL_FOLDER_DOCUMENTS, path, sizeof(path)), 11);
  EXPECT_STREQ(path, "");
  // The helper object is shared between tests, so a path found earlier must not survive a failed
  // query.
  EXPECT_STREQ(installHelper.getProgramFilesPath(), "");
  EXPECT_FALSE(installHelper.isArchiveClassRegistered());
  EXPECT_FALSE(installHelper.isExtensionRegistered(".zip"));
}
#endif
