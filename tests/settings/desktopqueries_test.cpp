// The settings' questions to the desktop integration: buffer rules, the
// answers the asking object holds, and the answers without a desktop
// integration.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/desktopqueries.h"
#include "support/testdesktop.h"

namespace {
struct DesktopQueriesTest : testing::Test {
  TestDesktop desktop;
};

// Copies without looking at the size, so it depends on being called with a buffer of full shell
// path length. Folders it does not know give 11 and leave the buffer alone.
int32_t fakeFolders(int32_t folder, char* buffer, int32_t size) {
  if (folder == SPECIAL_FOLDER_DOCUMENTS) strcpy(buffer, "C:\\Users\\me\\Documents");
  else if (folder == SPECIAL_FOLDER_PROGRAM_FILES) strcpy(buffer, "C:\\Program Files");
  else return 11;
  return 0;
}
}  // namespace

TEST_F(DesktopQueriesTest, ABufferShorterThanAShellPathIsRefusedAndEmptied) {
  desktop.folders = fakeFolders;
  // One byte less than the smallest size accepted. The refusal still empties the buffer, so a
  // caller that ignores the result does not go on with the old text.
  char small[259];
  strcpy(small, "old");
  EXPECT_EQ(askSpecialFolderPath(&desktop, SPECIAL_FOLDER_DOCUMENTS, small, sizeof(small)), 10);
  EXPECT_STREQ(small, "");
  // A null buffer gives the same result 10, although the size passed with it would be enough.
  EXPECT_EQ(askSpecialFolderPath(&desktop, SPECIAL_FOLDER_DOCUMENTS, nullptr, 400), 10);
  char exact[260];
  EXPECT_EQ(askSpecialFolderPath(&desktop, SPECIAL_FOLDER_DOCUMENTS, exact, sizeof(exact)), 0);
  EXPECT_STREQ(exact, "C:\\Users\\me\\Documents");
}

TEST_F(DesktopQueriesTest, TheDesktopAnswersTheFolderQuestions) {
  desktop.folders = fakeFolders;
  char path[SHELL_PATH_SIZE];
  strcpy(path, "old");
  // The fake does not know this number. Its 11 is passed on to the caller, and the old content is
  // cleared even though the fake wrote nothing.
  EXPECT_EQ(askSpecialFolderPath(&desktop, 0x1a, path, sizeof(path)), 11);
  EXPECT_STREQ(path, "");
  askProgramFilesPath(&desktop, path, sizeof(path));
  EXPECT_STREQ(path, "C:\\Program Files");
  // Much shorter than askSpecialFolderPath accepts, and the fake would write past it. The path
  // must therefore be fetched into a larger buffer first and then cut: 7 characters and the zero
  // fill the 8 bytes.
  char own[8];
  askProgramFilesPath(&desktop, own, sizeof(own));
  EXPECT_STREQ(own, "C:\\Prog");   // cut to the caller's buffer
}

TEST_F(DesktopQueriesTest, RegistrationQuestionsAreAnsweredByTheDesktop) {
  // Says yes to a null extension, so the false expected for nullptr further down has to be decided
  // before this function is reached.
  desktop.registered = [](const char* extension) -> bool { return !extension || !strcmp(extension, ".zip"); };
  EXPECT_TRUE(askArchiveClassRegistered(&desktop));
  EXPECT_TRUE(askExtensionRegistered(&desktop, ".zip"));
  EXPECT_FALSE(askExtensionRegistered(&desktop, ".xpi"));
  EXPECT_FALSE(askExtensionRegistered(&desktop, ""));
  EXPECT_FALSE(askExtensionRegistered(&desktop, nullptr));
}

TEST_F(DesktopQueriesTest, WithoutTheDesktopIntegrationNothingIsFoundOrRegistered) {
  char path[SHELL_PATH_SIZE];
  strcpy(path, "old");
  // A missing desktop gives the same 11 as an unknown folder, so callers need no separate case for
  // it.
  EXPECT_EQ(askSpecialFolderPath(nullptr, SPECIAL_FOLDER_DOCUMENTS, path, sizeof(path)), 11);
  EXPECT_STREQ(path, "");
  askProgramFilesPath(nullptr, path, sizeof(path));
  EXPECT_STREQ(path, "");
  EXPECT_FALSE(askArchiveClassRegistered(nullptr));
  EXPECT_FALSE(askExtensionRegistered(nullptr, ".zip"));
}
