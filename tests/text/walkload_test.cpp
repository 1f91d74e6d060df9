// From folder to store: a tree walked with the snapfile writer gives exactly
// the expected snapfile text, and that text read back into a TextStore gives
// the same files and lines.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "lib/coi/libfixtures.h"
#include "lib/fileset/dirparams.h"
#include "lib/fileset/snapwriter.h"
#include "lib/fileset/walk.h"
#include "lib/osfile.h"
#include "lib/progress.h"
#include "lib/snapcapture.h"
#include "text/textstore.h"

namespace {

typedef std::vector<std::string> WalkLines;

const char* const WALK_LOAD_HEADER = ":snapfile kft,1.0.7,lprefix=:file:,memory\n";

// A text sink like the viewer's: the default header before the first entry,
// then every line into the store (line mode adds the blank before the LF).
// The raw stream is kept too.
struct StoreSink : WalkSink {
  TextStore* store = nullptr;
  std::string stream;
  bool headerSent = false;
  int32_t failures = 0;
  FileWalk walk{*this};

  StoreSink() { takes = SINK_TEXT; }

  // Walks the current selection with this sink into the store; the walk's result.
  int walkInto(TextStore& target, int32_t* outFiles) {
    store = &target;
    int32_t dirs = 0;
    num bytes = 0;
    return walkFileSet(walk, WALK_SNAPFILE, *outFiles, dirs, bytes);
  }
  int32_t textLine(const char* text, int32_t length, bool addLineEnd) override {
    std::string line = length > 0 ? std::string(text, (size_t)length) : std::string(text);
    if (addLineEnd) line += "\n";
    stream += line;
    if (!headerSent) {
      headerSent = true;
      if (store->addLine(WALK_LOAD_HEADER, true) != 0) failures++;
    }
    int32_t result = store->addLine(line.c_str(), true);
    if (result != 0) failures++;
    return result;
  }
};

// One file of the tree: where it lies, what it holds, its time, and what the
// walk must make of it (no body: the file is not selected).
struct TreeFile {
  std::string name;     // below the folder, '/' separated
  std::string content;
  num time;
  bool selected;
  WalkLines body;   // the text lines of its entry, each with its LF
};

std::string toLibraryName(std::string name) {
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

}  // namespace

TEST(FolderToStore, AWalkedTreeArrivesAsExactSnapfileTextAndAsTheSameRecords) {
  WalkStateGuard state;
  LibraryMessages messages;
  TempDir dir;
  setSnapHeaderFlags(0xffff);

  std::string longLine(5000, 'x');
  std::string binary = std::string("\x00\x01\x02", 3) + "binary words inside" + std::string("\x00", 1);
  std::vector<TreeFile> tree = {
      {"tree/readme.txt", "first line\r\nsecond line\r\n", 1600000001, true, {"first line\n", "second line\n"}},
      {"tree/src/main.c", ":file: looks like a record\nint main() { return 0; }\n:snapfile kft,x",
       1600000002, true, {"':file: looks like a record\n", "int main() { return 0; }\n", "':snapfile kft,x\n"}},
      {"tree/src/long.txt", longLine + "\nshort\n", 1600000003, true,
       {longLine.substr(0, 4086) + "\n", longLine.substr(4086) + "\n", "short\n"}},
      {"tree/src/deep/more.txt", "deep text\n\n\tindented\n", 1600000004, true, {"deep text\n", "\n", "\tindented\n"}},
      {"tree/data.bin", binary, 1600000005, true, {"binary words inside \n"}},   // named by a mask without wildcards
      {"tree/blob.dat", binary, 1600000006, false, {}},                         // a wildcard mask: skipped
      {"tree/src/old.log", "filtered\n", 1600000007, false, {}},
      {"tree/build/out.txt", "pruned\n", 1600000008, false, {}},
      {"tree/.hidden.txt", "hidden\n", 1600000009, false, {}},
      {"other/single.txt", "only file\n", 1600000010, true, {"only file\n"}},
      {"other/ignored.txt", "not a root\n", 1600000011, false, {}},
  };
  for (const TreeFile& file : tree) {
    dir.write(file.name, file.content);
    ASSERT_TRUE(setFileModificationTime(libraryPath(dir, toLibraryName(file.name)).c_str(), file.time));
  }
  ASSERT_TRUE(writeFileAttributes(libraryPath(dir, "tree\\.hidden.txt").c_str(), ATTRIBUTE_HIDDEN));

  std::string root = dir.path;
  std::string parameters = "-dir " + root + "\\tree !build -file .txt .c .bin *.dat -dir " + root + "\\other\\single.txt";
  ASSERT_EQ(processFlatDirParms(nullptr, parameters.c_str(), DIRPARAMS_COMPLETE_FILE_MASKS), 0);

  TextStore store;
  StoreSink sink;
  int32_t files = 0;
  EXPECT_EQ(sink.walkInto(store, &files), 0);
  EXPECT_EQ(sink.failures, 0);

  // The snapfile text, entry by entry (directory listings come in any order).
  std::string expectedStream;
  std::map<std::string, const TreeFile*> selected;
  for (const TreeFile& file : tree) {
    if (!file.selected) continue;
    std::string name = libraryPath(dir, toLibraryName(file.name));
    selected[name] = &file;
    expectedStream += expectedHeader(file.time, (num)file.content.size()) + "\n" + name + "\n";
    for (const std::string& line : file.body) expectedStream += line;
    expectedStream += "\n";
  }
  EXPECT_EQ(splitEntries(sink.stream), splitEntries(expectedStream));
  EXPECT_EQ(files, 7);   // the skipped binary counts as handled by the walk
  EXPECT_EQ(scanProgress.getFiles(), 6u);
  EXPECT_EQ(scanProgress.getSkippedBinary(), 1u);
  EXPECT_EQ(globalOptions.hiddenFilesSkipped, 1);
  EXPECT_TRUE(messages.hasWarning("max line length 4096 reached, splitting. file " +
                                  libraryPath(dir, "tree\\src\\long.txt") + ", line 1"));

  // Read back: the default header block, then one record per selected file.
  ASSERT_EQ(store.closeLastBlock(), 0);
  ASSERT_EQ(store.renumberLines(), 0);
  ASSERT_EQ(store.getFileCount(), selected.size());
  EXPECT_EQ(std::string(store.getBlock(0)->getLine(0)), ":snapfile kft,1.0.7,lprefix=:file:,memory ");
  EXPECT_EQ(store.getBlock(0)->lineCount, 1u);
  for (uint32_t i = 1; i < store.getTextCount(); i++) {
    TextBlock* block = store.getBlock((int32_t)i);
    ASSERT_NE(block->name, nullptr);
    auto found = selected.find(block->name);
    ASSERT_NE(found, selected.end()) << block->name;
    const TreeFile& file = *found->second;
    EXPECT_EQ(block->mtime, file.time) << file.name;
    EXPECT_EQ(block->size, (num)file.content.size()) << file.name;
    WalkLines expected = {found->first + " "};
    // The store ends every line in one blank more, also a line that has one.
    for (const std::string& line : file.body) expected.push_back(line.substr(0, line.size() - 1) + " ");
    expected.push_back(" ");
    WalkLines actual;
    EXPECT_TRUE(std::string(block->getLine(0)).compare(0, 6, ":file:") == 0);
    for (uint32_t j = 1; j < block->lineCount; j++) actual.push_back(block->getLine(j));
    EXPECT_EQ(actual, expected) << file.name;
    EXPECT_EQ(block->getBodyLineCount(), file.body.size()) << file.name;
    selected.erase(found);
  }
  EXPECT_TRUE(selected.empty());
}

TEST(FolderToStore, WrappedPiecesThatLookLikeRecordsStayTextInTheStore) {
  WalkStateGuard state;
  TempDir dir;
  setSnapHeaderFlags(0);
  globalOptions.wrapColumn = 10;
  dir.write("w.txt", "abcdefghi :file:xyz\n0123456789:file:\n");
  ASSERT_EQ(setSingleRootDir(dir.path.c_str()), 0);

  TextStore store;
  StoreSink sink;
  int32_t files = 0;
  EXPECT_EQ(sink.walkInto(store, &files), 0);

  ASSERT_EQ(store.closeLastBlock(), 0);
  ASSERT_EQ(store.renumberLines(), 0);
  ASSERT_EQ(store.getFileCount(), 1u);
  TextBlock* block = store.getBlock(1);
  WalkLines lines;
  for (uint32_t j = 0; j < block->lineCount; j++) lines.push_back(block->getLine(j));
  EXPECT_EQ(lines, WalkLines({":file: ", libraryPath(dir, "w.txt") + " ", "abcdefghi  ", "':file:xyz ", "0123456789 ",
                              "':file: ", " "}));
}
