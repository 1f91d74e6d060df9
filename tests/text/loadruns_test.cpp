// Runs of lines: the walk hands the sink whole runs of plain lines, reader
// threads read the files ahead, the store takes the runs at once and worker
// threads build the line index of the closed blocks, and a load that way builds exactly the store that the line-by-line
// way with each block indexed as it closes builds - every block, name, time, size, buffer, line
// and flag word - for a generated tree of nested folders, masks, CRLF and LF
// lines, long lines, header-like lines, binary and empty files and names
// with blanks, on the loader thread and inline, for Open and for Append.
#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <memory>
#include <string>

#include "lib/coi/libfixtures.h"
#include "lib/fileset/dirparams.h"
#include "lib/fileset/readahead.h"
#include "lib/fileset/snapwriter.h"
#include "lib/fileset/walk.h"
#include "lib/osfile.h"
#include "lib/snapcapture.h"
#include "load_fixture.h"
#include "settings/config.h"
#include "settings/optiontable.h"
#include "support/fixtures.h"
#include "text/loadcore.h"
#include "text/loadhooks.h"
#include "text/loadstats.h"
#include "text/textstore.h"
#include "view/view.h"

namespace {

// Everything a load leaves in the store, block by block, every byte of each
// buffer included (NULs shown as "\0").
std::string describeEverything(TextStore& store) {
  std::string out = "texts " + std::to_string(store.getTextCount()) + " lines " +
                    std::to_string(store.getLineCount()) + " allocated " + std::to_string(store.allocatedBytes) +
                    " used " + std::to_string(store.usedBytes) + " index " + std::to_string(store.indexEntries) +
                    " prefix |" + store.getRecordPrefixText() + "| snapfile " +
                    std::to_string(store.snapfileStyle) + "\n";
  for (uint32_t i = 0; i < store.getTextCount(); i++) {
    TextBlock* block = store.getBlock((int32_t)i);
    out += "block " + std::to_string(i) + " name " + (block->name ? block->name : "-") + " mtime " +
           std::to_string(block->mtime) + " size " + std::to_string(block->size) + " seen " +
           std::to_string(block->seenSize) + " used " + std::to_string(block->used) + " capacity " +
           std::to_string(block->capacity) + " open " + std::to_string(block->open) + " lines " +
           std::to_string(block->lineCount) + " entries " + std::to_string(block->indexCapacity) + " range " +
           std::to_string(block->firstLine) + "-" + std::to_string(block->endLine) + "\n";
    for (uint32_t j = 0; j < block->indexCapacity; j++) {
      uint32_t flags = block->lineFlags[j];
      const char* line = block->lineStarts[j];
      out += "  " + std::to_string(flags) + " " +
             (line ? "@" + std::to_string(line - block->text) + " |" + std::string(line) + "|" : "-") + "\n";
    }
    std::string bytes;
    for (num k = 0; k <= block->used; k++) bytes += block->text[k] ? std::string(1, block->text[k]) : "\\0";
    out += "  buffer " + bytes + "\n";
  }
  return out;
}

struct LoadRuns : LoadTest {
  ReadAhead& readAhead = treeLoad.walk.readAhead;   // the read-ahead of the view's loads

  void SetUp() override {
    LoadTest::SetUp();
    liveConfig.maxLoadMb = 1 << 20;
    EXPECT_EQ(vlConfig.setFlag(OPT_USE_DIR_MASK, 0), 0);
    writeTree("tree");
    writeTree("second");
  }
  void TearDown() override {
    treeLoad.takesLineRuns = true;
    storeLookup.backgroundIndexing = true;
    readAhead.enabled = true;
    readAhead.waitsForReads = false;
    readAhead.walkReadsAll = false;
    LoadTest::TearDown();
  }

  // The generated tree: every kind of line the reader and the writer treat
  // apart, at the start, inside and at the end of runs, and files large
  // enough to refill the reader's window many times.
  void writeTree(const std::string& top) {
    std::string big;
    for (int i = 0; i < 4000; i++) big += std::string((size_t)(i % 13), ' ') + "line " + std::to_string(i) + ";\n";
    std::string mixed;
    for (int i = 0; i < 600; i++) {
      mixed += "plain " + std::to_string(i) + "\n";
      if (i % 97 == 0) mixed += ":file: looks like a record\n";
      if (i % 89 == 0) mixed += ":snapfile kft,1.0.7,lprefix=:file:\n";
      if (i % 83 == 0) mixed += ":cluster kft,prefix=x\n";
      if (i % 79 == 0) mixed += ": a colon line\n##record of another prefix\n";
      if (i % 73 == 0) mixed += std::string("nul\0inside\n", 11) + "ctrl-z \x1A here\n";
      if (i % 71 == 0) mixed += "carriage\rreturn inside\n";
      if (i % 67 == 0) mixed += std::string(4085, 'a') + "\n" + std::string(4086, 'b') + "\n" +
                                std::string(4087, 'c') + "\n" + std::string(9000, 'd') + "\n";
      if (i % 61 == 0) mixed += std::string(4086, 'e') + ":file: piece after the cut\n";
      if (i % 59 == 0) mixed += "\n\n\t\ttabs\n";
    }
    std::string crlf;
    for (int i = 0; i < 500; i++) crlf += "crlf line " + std::to_string(i) + "\r\n";
    dir.write(top + "/a.c", big);
    dir.write(top + "/sub/b.h", crlf);
    dir.write(top + "/sub/deeper/c.c", mixed + "no final line end");
    dir.write(top + "/sub/deeper/empty.c", "");
    dir.write(top + "/with blank/x y.c", "a name with blanks\n");
    dir.write(top + "/sub/ignored.txt", "not selected by the mask\n");
    dir.write(top + "/bin.c", std::string("\x00\x01\x02\x03 binary words inside\x00\xff\xfe", 28) + big);
    dir.write(top + "/sub/only-lf.h", "\n");
    dir.write(top + "/sub/only-cr.h", "\r\r\r");
    // Plain lines only, at the reader's limits: the longest line that still
    // goes in a run (4086 bytes with its LF) first and last, and one beyond it.
    dir.write(top + "/two.c", "first\nsecond\n");
    dir.write(top + "/sub/limits.h", std::string(4085, 'x') + "\nshort\n" + std::string(4085, 'y') + "\n");
    dir.write(top + "/sub/beyond.h", "short\n" + std::string(4086, 'z') + "\nlast\n");
    // Folders for the lister to foresee: siblings at several depths, one
    // with nothing selected, one that is hidden, and one under it.
    for (const char* folder : {"/sub/deeper/one/", "/sub/deeper/two/", "/sub/three/", "/four/five/six/"})
      dir.write(top + folder + "f.c", std::string("in ") + folder + "\n" + big.substr(0, 200));
    dir.write(top + "/nothing/note.txt", "no selected file in here\n");
    dir.write(top + "/.hidden/h.c", "in a hidden folder\n");
    dir.write(top + "/.hidden/inner/i.h", "under a hidden folder\n");
  }

  bool waitForReads = true;   // the walk waits for every read of a load with runs

  // Loads the way given (runs: files read ahead, runs of lines and the index
  // built on worker threads; else read and sent line by line, each block
  // indexed as it closes) and returns
  // the whole store as text.
  std::string load(bool runs, bool threaded, const std::string& second = "") {
    treeLoad.takesLineRuns = runs;
    storeLookup.backgroundIndexing = runs;
    readAhead.enabled = runs;
    readAhead.waitsForReads = runs && waitForReads;   // every foreseen file then comes from the readers
    loaderThreadCreationFails = !threaded;
    EXPECT_EQ(view->loadTexts(path("tree").c_str(), 0, nullptr), 0);
    if (!second.empty()) {
      EXPECT_EQ(view->loadTexts(path(second).c_str(), LOAD_APPEND, nullptr), 0);
    }
    return describeEverything(store) + "walk lines " + std::to_string(globalOptions.scanTotalLines) + " shown " +
           std::to_string(loadStats.lines) + "\n";
  }
};

TEST_F(LoadRuns, RunsOfLinesBuildExactlyTheStoreOfTheLineByLineLoad) {
  struct Case {
    const char* mask;   // the configured file mask; empty: none
    bool threaded;
    const char* append;   // a second tree appended; empty: none
    uint8_t wholeFiles;   // the fastload setting
    uint8_t shown;        // the lines are shown while loading: the store takes no run whole
  };
  const Case cases[] = {
      {".c .h", true, "", 0, 0},
      {".c .h", false, "", 0, 0},
      {"", true, "", 0, 0},
      {".c .h", true, "second", 0, 0},
      {".h", false, "second", 0, 0},
      {".c .h", true, "second", 1, 0},
      {"", false, "", 1, 0},
      {".c .h", true, "second", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("mask \"") + c.mask + "\"" + (c.threaded ? ", thread" : ", inline") +
                 (c.append[0] ? ", append" : "") + (c.wholeFiles ? ", whole files" : "") + (c.shown ? ", shown" : ""));
    EXPECT_EQ(vlConfig.setFlag(OPT_LOAD_SHOW, c.shown), 0);
    EXPECT_EQ(vlConfig.setFlag(OPT_USE_FILE_MASK, c.mask[0] ? 1 : 0), 0);
    EXPECT_EQ(vlConfig.setString(OPT_FILE_MASK, c.mask), 0);
    liveConfig.fastLoad = c.wholeFiles;
    std::string lineByLine = load(false, c.threaded, c.append);
    std::string withRuns = load(true, c.threaded, c.append);
    EXPECT_GT(store.getFileCount(), 3u);
    EXPECT_EQ(withRuns, lineByLine);
    // The readers' content and, line by line, their prepared runs were used,
    // and the walk took folders the lister listed ahead.
    EXPECT_GT(readAhead.counts.filesTaken, 3);
    EXPECT_GT(readAhead.counts.dirsTaken, 3);
    if (!c.wholeFiles && !c.shown) {
      EXPECT_GT(readAhead.counts.runsTaken, 0);
    }
  }
  EXPECT_EQ(vlConfig.setFlag(OPT_LOAD_SHOW, 0), 0);
}

TEST_F(LoadRuns, AWalkThatReadsFilesWhoseReadsAreUnfinishedBuildsTheSameStore) {
  // Without waiting, whether a file's content comes from a reader, is read
  // by the walk while a reader still reads it, or is read by the walk alone
  // depends on timing; every mix must give the same store.
  EXPECT_EQ(vlConfig.setFlag(OPT_USE_FILE_MASK, 1), 0);
  EXPECT_EQ(vlConfig.setString(OPT_FILE_MASK, ".c .h"), 0);
  std::string lineByLine = load(false, true, "second");
  for (int round = 0; round < 4; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    treeLoad.takesLineRuns = true;
    storeLookup.backgroundIndexing = true;
    readAhead.enabled = true;
    readAhead.waitsForReads = false;
    EXPECT_EQ(view->loadTexts(path("tree").c_str(), 0, nullptr), 0);
    EXPECT_EQ(view->loadTexts(path("second").c_str(), LOAD_APPEND, nullptr), 0);
    EXPECT_EQ(describeEverything(store) + "walk lines " + std::to_string(globalOptions.scanTotalLines) + " shown " +
                  std::to_string(loadStats.lines) + "\n",
              lineByLine);
  }
}

TEST_F(LoadRuns, FilesTheWalkReadsWholeItselfBuildTheSameStore) {
  // No reader reads: the walk reads every foreseen file whole itself, one
  // open for the binary probe and the writer together, line by line and in
  // the whole-file mode.
  EXPECT_EQ(vlConfig.setFlag(OPT_USE_FILE_MASK, 1), 0);
  EXPECT_EQ(vlConfig.setString(OPT_FILE_MASK, ".c .h"), 0);
  for (uint8_t wholeFiles : {0, 1}) {
    SCOPED_TRACE(wholeFiles ? "whole files" : "line by line");
    liveConfig.fastLoad = wholeFiles;
    std::string lineByLine = load(false, true, "second");
    readAhead.walkReadsAll = true;
    treeLoad.takesLineRuns = true;
    storeLookup.backgroundIndexing = true;
    readAhead.enabled = true;
    readAhead.waitsForReads = false;
    EXPECT_EQ(view->loadTexts(path("tree").c_str(), 0, nullptr), 0);
    EXPECT_GT(readAhead.counts.filesReadByWalk, 3);
    EXPECT_EQ(readAhead.counts.filesTaken, 0);
    EXPECT_EQ(view->loadTexts(path("second").c_str(), LOAD_APPEND, nullptr), 0);
    readAhead.walkReadsAll = false;
    EXPECT_EQ(describeEverything(store) + "walk lines " + std::to_string(globalOptions.scanTotalLines) + " shown " +
                  std::to_string(loadStats.lines) + "\n",
              lineByLine);
  }
}

// Files that change while a load runs: one grows by more than the room a
// reader leaves behind the size it was listed with, one shrinks. The
// change comes just before the file is read, by a reader or by the walk's
// writer.
LoadTest* changingFixture = nullptr;
std::atomic<int> changedFiles{0};
// Both loads see the same file times, whenever the files were written.
void writeAtFixedTime(const std::string& name, const std::string& content) {
  std::string path = changingFixture->dir.write(name, content);
  EXPECT_TRUE(setFileModificationTime(path.c_str(), 1400000000));
}
void changeFiles(const char* name) {
  std::string path = name;
  for (char& c : path) c = c == '\\' ? '/' : c;
  auto endsWith = [&](const std::string& end) {
    return path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
  };
  std::string grown;
  for (int i = 0; i < 400; i++) grown += "grown line " + std::to_string(i) + "\n";
  if (endsWith("/grows.c")) {
    writeAtFixedTime("tree/sub/grows.c", "listed small\n" + grown);
    changedFiles++;
  } else if (endsWith("/shrinks.h")) {
    writeAtFixedTime("tree/sub/shrinks.h", "now short\n");
    changedFiles++;
  }
}

TEST_F(LoadRuns, FilesThatChangeBeforeTheyAreReadLoadAsTheWalkWouldReadThem) {
  EXPECT_EQ(vlConfig.setFlag(OPT_USE_FILE_MASK, 1), 0);
  EXPECT_EQ(vlConfig.setString(OPT_FILE_MASK, ".c .h"), 0);
  changingFixture = this;
  std::string stores[2];
  for (bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "read ahead" : "read by the walk");
    writeAtFixedTime("tree/sub/grows.c", "listed small\nsecond\n");
    writeAtFixedTime("tree/sub/shrinks.h", "listed long\n" + std::string(3000, 'x') + "\nlast\n");
    changedFiles = 0;
    treeLoad.takesLineRuns = true;
    storeLookup.backgroundIndexing = true;
    readAhead.enabled = ahead;
    readAhead.waitsForReads = ahead;
    treeLoad.beforeFileRead = changeFiles;
    EXPECT_EQ(view->loadTexts(path("tree").c_str(), 0, nullptr), 0);
    treeLoad.beforeFileRead = nullptr;
    EXPECT_EQ(changedFiles.load(), 2);
    stores[ahead] = describeEverything(store);
  }
  EXPECT_NE(stores[1].find("grown line 399"), std::string::npos);
  EXPECT_NE(stores[1].find("now short"), std::string::npos);
  EXPECT_EQ(stores[1].find("listed long"), std::string::npos);
  size_t differ = 0;
  while (differ < stores[0].size() && differ < stores[1].size() && stores[0][differ] == stores[1][differ]) differ++;
  EXPECT_TRUE(stores[1] == stores[0]) << "the stores differ from byte " << differ << ": |"
                                      << stores[0].substr(differ > 200 ? differ - 200 : 0, 400) << "| against |"
                                      << stores[1].substr(differ > 200 ? differ - 200 : 0, 400) << "|";
}

// Plain lines of many lengths, exactly n bytes in all, the last ending in LF.
std::string plainLines(size_t n, int seed) {
  std::string out;
  for (int i = seed; out.size() < n; i++) {
    std::string line = "filler " + std::to_string(i) + std::string((size_t)(i % 53), '.') + "\n";
    if (out.size() + line.size() > n) line = std::string(n - out.size() - 1, 'f') + "\n";
    out += line;
  }
  return out;
}

// The large files' second reader: makes one of them grow just before it is read.
void growLargeFile(const char* name) {
  std::string path = name;
  for (char& c : path) c = c == '\\' ? '/' : c;
  const std::string end = "/large/grows.c";
  if (path.size() < end.size() || path.compare(path.size() - end.size(), end.size(), end) != 0) return;
  writeAtFixedTime("tree/large/grows.c", plainLines(READ_AHEAD_SPLIT_BYTES + 200000, 9));
  changedFiles++;
}

TEST_F(LoadRuns, LargeFilesReadInSlicesBuildTheSameStore) {
  // Files read and prepared in slices, with what matters to the prepare
  // pass and the binary probe at and across the cuts between slices.
  const size_t cut = (size_t)READ_AHEAD_SLICE_BYTES, rest = (size_t)READ_AHEAD_SLICE_BYTES + 76543;
  struct File {
    const char* name;
    std::string content;
    bool prepared;   // a run of prepared lines is taken for it line by line
  } files[] = {
      {"plain.c", plainLines(cut * 2 + rest, 1), true},
      {"two-slices.h", plainLines(cut * 2, 2), true},
      {"line-across.c", plainLines(cut - 2000, 3) + std::string(4085, 'L') + "\n" + plainLines(rest, 4), true},
      {"line-too-long.c", plainLines(cut - 2000, 3) + std::string(4086, 'L') + "\n" + plainLines(rest, 4), false},
      {"crlf-across.c", plainLines(cut * 2 - 2, 5) + "x\r\n" + plainLines(rest, 6), false},   // the only CR in a later slice
      {"nul-at-cut.h", plainLines(cut - 2, 7) + "xy" + std::string("\0z\n", 3) + plainLines(rest, 8), false},
      {"colon-at-cut.c", plainLines(cut, 9) + ":file: a record line at the cut\n" + plainLines(rest, 10), false},
      {"colon-second.h", "first line\n:file: the second line\n" + plainLines(cut + rest, 14), false},
      {"no-final-line-end.c", plainLines(cut + rest, 11) + "the last line has no LF", false},
      {"binary.c", std::string("\x01\x02\0\0 binary words\0\xff\n", 20) + plainLines(cut + rest, 12), false},
      {"grows.c", plainLines(READ_AHEAD_SPLIT_BYTES, 13), true},   // growLargeFile makes it larger
  };
  const std::string& listed = files[std::size(files) - 1].content;   // grows.c as listed
  EXPECT_EQ(vlConfig.setFlag(OPT_USE_FILE_MASK, 1), 0);
  EXPECT_EQ(vlConfig.setString(OPT_FILE_MASK, ".c .h"), 0);
  load(true, true);
  int32_t smallRuns = readAhead.counts.runsTaken;   // the prepared runs of the tree's other files
  EXPECT_EQ(readAhead.counts.filesInSlices, 0);
  changingFixture = this;
  for (const File& file : files) writeAtFixedTime(std::string("tree/large/") + file.name, file.content);
  for (uint8_t wholeFiles : {0, 1}) {
    liveConfig.fastLoad = wholeFiles;
    // The grown file as the line-by-line load reads it.
    writeAtFixedTime("tree/large/grows.c", listed);
    changedFiles = 0;
    treeLoad.beforeFileRead = growLargeFile;
    std::string lineByLine = load(false, true);
    for (bool waits : {true, false}) {
      SCOPED_TRACE(std::string(wholeFiles ? "whole files" : "line by line") + (waits ? ", waiting" : ", as it comes"));
      writeAtFixedTime("tree/large/grows.c", listed);
      waitForReads = waits;
      std::string withSlices = load(true, true);
      waitForReads = true;
      // Shown around the first difference: the stores are megabytes long.
      size_t differ = 0;
      while (differ < lineByLine.size() && differ < withSlices.size() && lineByLine[differ] == withSlices[differ])
        differ++;
      EXPECT_TRUE(withSlices == lineByLine) << "the stores differ from byte " << differ << ": |"
                                            << lineByLine.substr(differ > 200 ? differ - 200 : 0, 400) << "| against |"
                                            << withSlices.substr(differ > 200 ? differ - 200 : 0, 400) << "|";
      EXPECT_EQ(readAhead.counts.filesInSlices, (int32_t)std::size(files));
      if (!wholeFiles && waits) {
        int32_t prepared = 0;
        for (const File& file : files) prepared += file.prepared;
        EXPECT_EQ(readAhead.counts.runsTaken - smallRuns, prepared);
      }
    }
    treeLoad.beforeFileRead = nullptr;
    EXPECT_EQ(changedFiles.load(), 3);
  }
}

TEST_F(LoadRuns, AppendToAStoreOfAnotherRecordPrefixSplitsAtItsRecordLines) {
  // A store read from a snapfile whose records begin with "##": appended
  // lines that begin so open records of their own, both ways alike.
  EXPECT_EQ(vlConfig.setFlag(OPT_USE_FILE_MASK, 1), 0);
  EXPECT_EQ(vlConfig.setString(OPT_FILE_MASK, ".c"), 0);
  std::string results[2];
  for (bool runs : {false, true}) {
    store.clear();
    ASSERT_EQ(store.addLine(":snapfile kft,1.0.7,lprefix=##,memory", true), 0);
    ASSERT_EQ(store.addLine("##", true), 0);
    ASSERT_EQ(store.addLine("first record", true), 0);
    ASSERT_EQ(store.addLine("its text", true), 0);
    ASSERT_EQ(store.finishLoad(), 0);
    treeLoad.takesLineRuns = runs;
    storeLookup.backgroundIndexing = runs;
    ASSERT_EQ(view->loadTexts(path("second").c_str(), LOAD_APPEND, nullptr), 0);
    results[runs] = describeEverything(store);
  }
  EXPECT_GT(store.getTextCount(), 3u);   // a "##" line of the appended tree began a record
  EXPECT_EQ(results[1], results[0]);
}

// ---- the writer's side -------------------------------------------------------------------

// Records what a run hands over as the lines it stands for.
std::vector<std::string> receivedRuns;
int32_t receiveRun(SnapCapture& capture, const char* text, int32_t length, int32_t lines) {
  int32_t seen = 0;
  for (int32_t at = 0; at < length;) {
    const char* lineFeed = (const char*)memchr(text + at, '\n', (size_t)(length - at));
    EXPECT_NE(lineFeed, nullptr);
    if (!lineFeed) break;
    int32_t n = (int32_t)(lineFeed - (text + at)) + 1;
    capture.lines.push_back(std::string(text + at, (size_t)n));
    at += n;
    seen++;
  }
  EXPECT_EQ(seen, lines);
  receivedRuns.push_back(std::string(text, (size_t)length));
  return 0;
}

TEST_F(LoadRuns, TheWriterSendsTheSameLinesInRunsAsOneByOne) {
  for (int32_t wrap : {0, 40}) {
    SCOPED_TRACE("wrap column " + std::to_string(wrap));
    // Line by line, in runs, and in runs with the files read ahead (then a
    // file of plain lines goes in one run after its first line).
    std::string streams[3];
    for (int mode : {0, 1, 2}) {
      bool runs = mode > 0;
      WalkStateGuard state;
      globalOptions.wrapColumn = wrap;
      std::string parameters = "-dir " + path("tree") + " -file .c .h";
      ASSERT_EQ(processFlatDirParms(nullptr, parameters.c_str(), DIRPARAMS_COMPLETE_FILE_MASKS), 0);
      SnapCapture capture;
      capture.walk.readAhead.enabled = mode == 2;
      capture.walk.readAhead.waitsForReads = mode == 2;
      receivedRuns.clear();
      if (runs) {
        capture.takes |= SINK_TEXT_RUNS;
        capture.onRun = [&capture](const char* text, int32_t length, int32_t lines) {
          return receiveRun(capture, text, length, lines);
        };
      }
      int32_t files = 0, dirs = 0;
      num bytes = 0;
      EXPECT_EQ(walkFileSet(capture.walk, WALK_SNAPFILE, files, dirs, bytes), 0);
      globalOptions.wrapColumn = 0;
      streams[mode] = capture.text();
      if (runs) {
        EXPECT_GT(receivedRuns.size(), mode == 1 ? 3u : 0u);
      }
    }
    EXPECT_EQ(splitEntries(streams[1]), splitEntries(streams[0]));
    EXPECT_EQ(splitEntries(streams[2]), splitEntries(streams[0]));
  }
}

TEST_F(LoadRuns, EachWalkReadsAheadWithItsOwnSwitchesAndCounts) {
  // Two walks over one tree: the one that reads ahead counts what its
  // readers and lister gave it; the other, switched off, reads every file
  // itself and counts nothing; the view's load is left as it was. Both
  // write the same stream.
  WalkStateGuard state;
  std::string parameters = "-dir " + path("tree") + " -file .c .h";
  ASSERT_EQ(processFlatDirParms(nullptr, parameters.c_str(), DIRPARAMS_COMPLETE_FILE_MASKS), 0);
  ReadAheadCounts viewCounts = readAhead.counts;
  SnapCapture ahead;
  SnapCapture alone;
  ahead.takes |= SINK_TEXT_RUNS;
  alone.takes |= SINK_TEXT_RUNS;
  ahead.walk.readAhead.waitsForReads = true;
  alone.walk.readAhead.enabled = false;
  for (SnapCapture* capture : {&ahead, &alone}) {
    int32_t files = 0, dirs = 0;
    num bytes = 0;
    EXPECT_EQ(walkFileSet(capture->walk, WALK_SNAPFILE, files, dirs, bytes), 0);
    EXPECT_GT(files, 3);
  }
  EXPECT_GT(ahead.walk.readAhead.counts.filesTaken, 3);
  EXPECT_GT(ahead.walk.readAhead.counts.dirsTaken, 3);
  EXPECT_EQ(alone.walk.readAhead.counts.filesTaken, 0);
  EXPECT_EQ(alone.walk.readAhead.counts.dirsTaken, 0);
  EXPECT_FALSE(ahead.walk.readAhead.isRunning());
  EXPECT_EQ(readAhead.counts.filesTaken, viewCounts.filesTaken);
  EXPECT_EQ(readAhead.counts.dirsTaken, viewCounts.dirsTaken);
  EXPECT_EQ(splitEntries(ahead.text()), splitEntries(alone.text()));
}

}  // namespace
