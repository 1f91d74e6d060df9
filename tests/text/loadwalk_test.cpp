// The load sink behind a real walk: a temporary folder walked with the
// viewer's sink fills the store with one record per selected file, Append
// adds behind it without a second header, and a NO at the load limit stops
// the walk after the files it has already written.
#include <gtest/gtest.h>

#include <string>

#include "support/testsurroundings.h"
#include "lib/coi/libfixtures.h"
#include "lib/fileset/dirparams.h"
#include "lib/fileset/walk.h"
#include "lib/osfile.h"
#include "lib/paths.h"
#include "lib/snapcapture.h"
#include "settings/busyguard.h"
#include "settings/config.h"
#include "settings/optiontable.h"
#include "store_fixtures.h"
#include "support/fixtures.h"
#include "support/testport.h"
#include "text/loadhooks.h"
#include "text/loadstats.h"
#include "view/view.h"

namespace {

int walkQuestionsAsked = 0;
bool walkAnswerNo(int32_t, const char*, const char*) {
  walkQuestionsAsked++;
  return false;
}

struct LoadWalk : ::testing::Test {
  TestPort testPort;
  WalkStateGuard walkState;
  TempDir dir;
  TextStore store;
  LoadSink load;   // the load, as the load core's own
  int32_t savedMaxLoad = liveConfig.maxLoadMb;
  uint8_t savedFastLoad = liveConfig.fastLoad;

  void SetUp() override {
    walkQuestionsAsked = 0;
    EXPECT_EQ(vlConfig.setFlag(OPT_SHOW_SPEED, 0), 0);   // no speed row
    resetLoadStats(0);
    setLoadRefreshIntervals();
  }
  void TearDown() override {
    load.end();
    userAbort = 0;
    loadStats.loadLimitConfirmed = 0;
    loadStats.loadStopped = 0;
    liveConfig.maxLoadMb = savedMaxLoad;
    liveConfig.fastLoad = savedFastLoad;
    load.maxLoadMB = 500;
  }

  // Writes a file with a fixed time, so that its record header is known.
  std::string writeFile(const std::string& name, const std::string& content, num time) {
    dir.write(name, content);
    std::string inside = name;
    for (char& c : inside)
      if (c == '/') c = '\\';
    std::string path = libraryPath(dir, inside);
    EXPECT_TRUE(setFileModificationTime(path.c_str(), time));
    return path;
  }

  // A load as the load core runs it: target, header state, sink, the walk
  // over the parameter text, then the store closed.
  int runLoad(const std::string& parameters, bool append) {
    resetFileSelection();
    EXPECT_EQ(processFlatDirParms(nullptr, parameters.c_str(), DIRPARAMS_COMPLETE_FILE_MASKS), 0);
    load.targetStore = &store;
    load.targetBlock = nullptr;
    load.headerState = append ? HEADER_APPEND : HEADER_FRESH_LOAD;
    load.begin();
    int32_t files = 0, dirs = 0;
    num bytes = 0;
    int result = walkFileSet(load.walk, WALK_SNAPFILE, files, dirs, bytes);
    load.end();
    EXPECT_EQ(store.finishLoad(), 0);
    return result;
  }

  // A record as the store keeps it: the prefix line (the header's time and
  // size go into the block), the name, the lines, the closing empty line.
  static std::string record(const std::string& path, const Lines& body) {
    std::string out = "  |:file: |\n  |" + path + " |\n";
    for (const std::string& line : body) out += "  |" + line + " |\n";
    return out + "  | |\n";
  }
};

TEST_F(LoadWalk, AWalkedFolderFillsTheStoreWithOneRecordPerSelectedFile) {
  std::string a = writeFile("top/a.txt", "alpha\r\nbeta\r\n", 1600000001);
  writeFile("top/skip.log", "not selected\n", 1600000002);
  std::string b = writeFile("top/sub/b.txt", "gamma\n\n\tdelta", 1600000003);
  writeFile("top/old/c.txt", "pruned\n", 1600000004);

  std::string parameters = "-dir " + libraryPath(dir, "top") + " !old -file .txt";
  View view{testSurroundings()};
  view.focusOffsets[1] = 20;   // the loading rows start at row 10
  busyView = &view.load;
  EXPECT_EQ(runLoad(parameters, false), 0);
  busyView = nullptr;
  // The count row (after the first file, whichever the folder lists first),
  // then the file set's masks on the rows after it, in the view's screen.
  EXPECT_EQ(std::string(view.screen.text[10]).substr(0, 27), "          loading 1 files, ");
  EXPECT_STREQ(view.screen.text[11], "");
  EXPECT_STREQ(view.screen.text[12], "          file   filter: .txt\\");
  EXPECT_STREQ(view.screen.text[13], "          subdir filter: !old");
  EXPECT_EQ(std::string(view.screen.attrs[12]), std::string(24, 'g') + std::string(200, '8'));

  // The header block, then the two files in the order the folder lists them.
  ASSERT_EQ(store.getTextCount(), 3u);
  std::string text = describeStore(store);
  EXPECT_EQ(text.substr(0, text.find("block 1")),
            "block 0 lines 0-2 name -\n"
            "  |:snapfile kft,1.0.7,lprefix=:file:,memory |\n"
            "  ||\n");
  EXPECT_NE(text.find(record(a, {"alpha", "beta"})), std::string::npos) << text;
  EXPECT_NE(text.find(record(b, {"gamma", "", "\tdelta"})), std::string::npos)
      << text;
  for (uint32_t i = 1; i < 3; i++) {
    TextBlock* block = store.getBlock((int32_t)i);
    EXPECT_EQ(block->mtime, block->getFileName() == a ? 1600000001 : 1600000003);
    EXPECT_EQ(block->size, 13);   // both files hold 13 bytes
  }
  EXPECT_EQ(store.getFileCount(), 2u);
  EXPECT_EQ(loadStats.files, 2u);
}

TEST_F(LoadWalk, AppendAddsBehindTheLoadedTextsWithoutASecondHeader) {
  std::string a = writeFile("one/a.txt", "first\n", 1600000001);
  std::string b = writeFile("two/b.txt", "second\n", 1600000002);
  for (uint8_t fastLoad : {0, 1}) {
    SCOPED_TRACE(fastLoad ? "whole files" : "line by line");
    store.clear();
    liveConfig.fastLoad = fastLoad;
    EXPECT_EQ(runLoad("-dir " + libraryPath(dir, "one"), false), 0);
    EXPECT_EQ(runLoad("-dir " + libraryPath(dir, "two"), true), 0);
    ASSERT_EQ(store.getTextCount(), 3u);
    EXPECT_EQ(store.getFileCount(), 2u);
    EXPECT_STREQ(store.getBlock(1)->getFileName(), a.c_str());
    EXPECT_STREQ(store.getBlock(2)->getFileName(), b.c_str());
    int headers = 0;
    for (uint32_t i = 0; i < store.getTextCount(); i++) {
      TextBlock* block = store.getBlock((int32_t)i);
      for (uint32_t j = 0; j < block->lineCount; j++)
        if (std::string(block->getLine(j)).rfind(":snapfile kft,", 0) == 0) headers++;
    }
    EXPECT_EQ(headers, 1);
  }
}

TEST_F(LoadWalk, NoAtTheLoadLimitStopsTheWalkAfterTheFilesAlreadyWritten) {
  for (const char* name : {"tree/a.txt", "tree/b.txt", "tree/c.txt", "tree/d.txt"})
    writeFile(name, std::string("text of ") + name + "\n", 1600000001);
  // The limit comes from the configuration; a limit of 0 is reached at the
  // first progress report, which the walk makes after the first file.
  liveConfig.maxLoadMb = 0;
  port.messageBox = walkAnswerNo;
  EXPECT_GE(runLoad("-dir " + libraryPath(dir, "tree"), false), 19);
  EXPECT_EQ(walkQuestionsAsked, 1);
  EXPECT_TRUE(loadStats.loadStopped);
  EXPECT_TRUE(userAbort);
  EXPECT_EQ(store.getFileCount(), 1u);
  ASSERT_EQ(store.getTextCount(), 2u);
  EXPECT_EQ(std::string(store.getBlock(1)->getLine(2)).substr(0, 8), "text of ");
}

}  // namespace
