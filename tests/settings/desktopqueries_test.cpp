// The settings' questions to the desktop integration: buffer rules, the
// hooks, and the answers without a desktop integration.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/desktopqueries.h"

namespace {
struct DesktopQueriesTest : testing::Test {
  void TearDown() override {
    specialFolderHook = nullptr;
    registrationHook = nullptr;
  }
};

int32_t fakeFolders(int32_t folder, char* buffer, int32_t size) {
  if (folder == SPECIAL_FOLDER_DOCUMENTS) strcpy(buffer, "C:\\Users\\me\\Documents");
  else if (folder == SPECIAL_FOLDER_PROGRAM_FILES) strcpy(buffer, "C:\\Program Files");
  else return 11;
  return 0;
}
}  // namespace

TEST_F(DesktopQueriesTest, ABufferShorterThanAShellPathIsRefusedAndEmptied) {
  specialFolderHook = fakeFolders;
  char small[259];
  strcpy(small, "old");
  EXPECT_EQ(askSpecialFolderPath(SPECIAL_FOLDER_DOCUMENTS, small, sizeof(small)), 10);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(askSpecialFolderPath(SPECIAL_FOLDER_DOCUMENTS, nullptr, 400), 10);
  char exact[260];
  EXPECT_EQ(askSpecialFolderPath(SPECIAL_FOLDER_DOCUMENTS, exact, sizeof(exact)), 0);
  EXPECT_STREQ(exact, "C:\\Users\\me\\Documents");
}

TEST_F(DesktopQueriesTest, TheHookAnswersTheFolderQuestions) {
  specialFolderHook = fakeFolders;
  char path[SHELL_PATH_SIZE];
  strcpy(path, "old");
  EXPECT_EQ(askSpecialFolderPath(0x1a, path, sizeof(path)), 11);
  EXPECT_STREQ(path, "");
  askProgramFilesPath(path, sizeof(path));
  EXPECT_STREQ(path, "C:\\Program Files");
  char own[8];
  askProgramFilesPath(own, sizeof(own));
  EXPECT_STREQ(own, "C:\\Prog");   // cut to the caller's buffer
}

TEST_F(DesktopQueriesTest, RegistrationQuestionsAreAnsweredByTheHook) {
  registrationHook = [](const char* extension) -> bool { return !extension || !strcmp(extension, ".zip"); };
  EXPECT_TRUE(askArchiveClassRegistered());
  EXPECT_TRUE(askExtensionRegistered(".zip"));
  EXPECT_FALSE(askExtensionRegistered(".xpi"));
  EXPECT_FALSE(askExtensionRegistered(""));
  EXPECT_FALSE(askExtensionRegistered(nullptr));
}

TEST_F(DesktopQueriesTest, WithoutTheDesktopIntegrationNothingIsFoundOrRegistered) {
  char path[SHELL_PATH_SIZE];
  strcpy(path, "old");
  EXPECT_EQ(askSpecialFolderPath(SPECIAL_FOLDER_DOCUMENTS, path, sizeof(path)), 11);
  EXPECT_STREQ(path, "");
  askProgramFilesPath(path, sizeof(path));
  EXPECT_STREQ(path, "");
  EXPECT_FALSE(askArchiveClassRegistered());
  EXPECT_FALSE(askExtensionRegistered(".zip"));
}
