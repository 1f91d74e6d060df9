// Paths past the classic 260-character limit: a file two folders of 150
// characters deep is listed, opened and loaded through the wide "\\?\" form
// of its path, line by line and whole, and a folder of nothing else is not
// called empty.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/coi/libfixtures.h"
#include "load_fixture.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "text/loadcore.h"
#include "text/textblock.h"

namespace {

std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

struct LongPaths : LoadTest {
  std::vector<std::wstring> made;   // folders and files, in the order made

  void TearDown() override {
    for (auto at = made.rbegin(); at != made.rend(); ++at)
      if (!DeleteFileW(at->c_str())) RemoveDirectoryW(at->c_str());
    LoadTest::TearDown();
  }
  // Folders below the test's folder, each through the wide literal path, and
  // a file in the last; the file's library path.
  std::string makeDeepFile(const std::string& first, const std::vector<std::string>& folders,
                           const std::string& content) {
    std::string inside = path(first);
    std::wstring literal = L"\\\\?\\" + widen(inside);
    for (const std::string& folder : folders) {
      inside += "\\" + folder;
      literal += L"\\" + widen(folder);
      EXPECT_TRUE(CreateDirectoryW(literal.c_str(), nullptr)) << GetLastError();
      made.push_back(literal);
    }
    inside += "\\deep.txt";
    literal += L"\\deep.txt";
    HANDLE file = CreateFileW(literal.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, content.data(), (DWORD)content.size(), &written, nullptr));
    CloseHandle(file);
    made.push_back(literal);
    return inside;
  }
};

TEST_F(LongPaths, AFileBeyondTheClassicLimitIsListedAndLoaded) {
  dir.write("tree/top.txt", "top\n");
  std::string deep = makeDeepFile("tree", {std::string(150, 'a'), std::string(150, 'b')}, "deep line\n");
  ASSERT_GT(deep.size(), (size_t)MAX_PATH);
  for (uint8_t fastLoad : {0, 1}) {
    SCOPED_TRACE(fastLoad ? "whole files" : "line by line");
    liveConfig.fastLoad = fastLoad;
    LibraryMessages messages;
    EXPECT_EQ(view->openOrAppend(0, path("tree").c_str()), 0);
    std::string said;
    for (const LibraryMessages::Message& message : messages.messages) said += message.text + "\n";
    ASSERT_EQ(store.getFileCount(), 2u) << said;
    bool found = false;
    for (uint32_t i = 1; i < store.getTextCount(); i++) {
      TextBlock* block = store.getBlock((int32_t)i);
      if (block->getFileName() && deep == block->getFileName()) {
        for (uint32_t j = 0; j < block->lineCount; j++)
          if (std::string(block->getLine(j)).rfind("deep line", 0) == 0) found = true;
      }
    }
    EXPECT_TRUE(found) << said;
    EXPECT_EQ(said.find("cannot"), std::string::npos) << said;
  }
  // The file alone, by its name.
  EXPECT_EQ(view->openOrAppend(0, deep.c_str()), 0);
  EXPECT_EQ(store.getFileCount(), 1u);
}

}  // namespace
