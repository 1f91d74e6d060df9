// The save of an edited file on Windows: the file that replaces the old one
// keeps its attributes, and a read-only file is refused and left as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "edit_fixture.h"
#include "lib/result.h"
#include "settings/messagelog.h"
#include "support/savefailure.h"

namespace {

int saveEdited(const std::string& path) {
  TextBlock block(nullptr);
  EXPECT_EQ(block.setFileName(path.c_str()), 0);
  EditBuffer* buffer = new EditBuffer();
  (void)attachEditBuffer(&block, buffer);
  char message[EDIT_MESSAGE_SIZE];
  EXPECT_EQ(buffer->load(message, nullptr), RESULT_DONE) << message;
  buffer->text[0] = 'T';
  buffer->setModified(true);
  int result = buffer->save();
  EXPECT_EQ(detachEditBuffer(&block, buffer), RESULT_DONE);
  return result;
}

}  // namespace

TEST(EditBufferWindows, ASaveKeepsTheFilesAttributes) {
  TempDir dir;
  std::string path = dir.write("hidden.txt", "text\r\n");
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_EQ(saveEdited(path), RESULT_DONE);
  EXPECT_EQ(readBytes(path), "Text\r\n");
  EXPECT_TRUE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

TEST(EditBufferWindows, AReadOnlyFileIsNotReplaced) {
  TempDir dir;
  std::string path = dir.write("locked.txt", "text\r\n");
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(saveEdited(path), RESULT_REPORTED);
  EXPECT_EQ(readBytes(path), "text\r\n");
  EXPECT_EQ(countSaveLeftovers(path), 0);
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}
