// Names Windows keeps for devices: a folder holding "aux.c" and "con.h" (as
// a Linux tree does) loads them as the files they are, through the literal
// form of their paths, line by line and whole, and one of them opened on its
// own too; a file another program holds without sharing is left out with
// the reason.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/coi/libfixtures.h"
#include "load_fixture.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "text/loadcore.h"

namespace {

struct DeviceNames : LoadTest {
  std::vector<std::string> literals;   // files written through their literal paths

  // The folder's removal would open the devices: these files go first.
  void TearDown() override {
    for (const std::string& literal : literals) DeleteFileA(literal.c_str());
    LoadTest::TearDown();
  }
  // Writes the file through the literal path, which names the file even
  // where its name is a device's.
  void writeLiteral(const std::string& name, const std::string& content) {
    std::string literal = "\\\\?\\" + path(name);
    literals.push_back(literal);
    HANDLE file = CreateFileA(literal.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << literal << " error " << GetLastError();
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, content.data(), (DWORD)content.size(), &written, nullptr));
    CloseHandle(file);
  }
  // Each loaded text as "name: the line after its name line" (its end blank dropped).
  std::string loadedTexts() {
    std::string out;
    for (uint32_t i = 1; i < store.getTextCount(); i++) {
      TextBlock* block = store.getBlock((int32_t)i);
      std::string name = block->getFileName() ? block->getFileName() : "-";
      uint32_t line = 0;
      while (line + 1 < block->lineCount && std::string(block->getLine(line)).find(name) == std::string::npos) line++;
      std::string text = block->getLine(line + 1);
      if (!text.empty() && text.back() == ' ') text.pop_back();   // the blank a line-by-line load keeps before the LF
      out += name.substr(name.rfind('\\') + 1) + ": " + text + "\n";
    }
    return out;
  }
};

}  // namespace

TEST_F(DeviceNames, FilesNamedLikeDevicesLoadWithTheirContent) {
  CreateDirectoryA(path("tree").c_str(), nullptr);
  writeLiteral("tree\\aux.c", "int aux;\n");
  writeLiteral("tree\\con.h", "int con;\n");
  writeLiteral("tree\\plain.c", "int plain;\n");
  for (uint8_t fastLoad : {0, 1}) {
    SCOPED_TRACE(fastLoad ? "whole files" : "line by line");
    liveConfig.fastLoad = fastLoad;
    clearMessageLog();
    EXPECT_EQ(view->openOrAppend(0, path("tree").c_str()), 0);
    std::string texts = loadedTexts();
    EXPECT_NE(texts.find("aux.c: int aux;\n"), std::string::npos) << texts;
    EXPECT_NE(texts.find("con.h: int con;\n"), std::string::npos) << texts;
    EXPECT_NE(texts.find("plain.c: int plain;\n"), std::string::npos) << texts;
    EXPECT_EQ(store.getFileCount(), 3u) << texts;
    EXPECT_FALSE(logHas("cannot read", 20));
  }
  EXPECT_EQ(view->openOrAppend(0, path("tree\\aux.c").c_str()), 0);
  EXPECT_EQ(loadedTexts(), "aux.c: int aux;\n");
}

TEST_F(DeviceNames, AFileHeldWithoutSharingIsLeftOutWithTheReason) {
  dir.write("tree/ok.c", "fine\n");
  dir.write("tree/held.c", "held\n");
  HANDLE held = CreateFileA(path("tree\\held.c").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  LibraryMessages messages;
  for (uint8_t fastLoad : {0, 1}) {
    SCOPED_TRACE(fastLoad ? "whole files" : "line by line");
    liveConfig.fastLoad = fastLoad;
    messages.clear();
    clearMessageLog();
    EXPECT_EQ(view->openOrAppend(0, path("tree").c_str()), 0);
    EXPECT_EQ(loadedTexts(), "ok.c: fine\n");
    std::string said;
    for (const LibraryMessages::Message& message : messages.messages) said += message.text + "\n";
    for (int i = 0; i < 20; i++) said += std::string(messageLog.lines[i]) + "\n";
    EXPECT_NE(said.find("cannot read: " + path("tree\\held.c") + " (access denied)"), std::string::npos) << said;
  }
  CloseHandle(held);
}
