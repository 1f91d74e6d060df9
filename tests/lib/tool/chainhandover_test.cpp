// The file-tool commands that rewrite files in a command chain: a command
// that changes files collects them under "+files", and the next command
// receives exactly the names of the files that were changed; a rewrite that
// failed hands nothing on, and a run that writes nothing hands on what it
// would change and says so.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/coi/coi.h"
#include "lib/coi/coitable.h"
#include "lib/fileset/chain.h"
#include "lib/genopts.h"
#include "lib/message_capture.h"
#include "lib/result.h"
#include "lib/tool/chainhandover.h"
#include "lib/tool/file_checks.h"
#include "lib/tool/replace.h"
#include "lib/tool/saferewrite.h"
#include "lib/tool/textfiles.h"
#include "lib/tool/tool_capture.h"
#include "support/fixtures.h"

namespace {

// Rewrites small files in a temporary folder with the replace, tab and line-end commands while the
// global commandChain collects names, then compares the names handed on with what changed on disk.
// The pattern table, settings, counters and library options are globals too, so SetUp gives them
// known values before each test. A test prepares a pattern or a mode, calls chainTo before the
// first rewrite, runs the files and then looks at received or directly at outFiles.
struct ChainHandOverTest : ::testing::Test {
  LibraryOptions savedOptions = globalOptions;
  TempDir dir;
  MessageCapture messages;

  void SetUp() override {
    commandChain.reset();
    replaceState.table.clear();
    memset(&replaceState.switches, 0, sizeof(replaceState.switches));
    memset(&textFiles.settings, 0, sizeof(textFiles.settings));
    resetReplaceRun();
    resetTextFileCounters();
    globalOptions.simulate = 0;
    globalOptions.quiet = 1;
    globalOptions.verbose = 0;
    globalOptions.yes = 1;
    // With a tab size of 4, the four blanks in front of "    x" become exactly one tab, which the
    // entab test expects.
    globalOptions.tabSize = 4;
    // The failure switch is a global as well; a limit still set here would make the rewrites of
    // the next test fail.
    stopFailingWrites();
  }
  void TearDown() override {
    commandChain.reset();
    replaceState.table.clear();
    globalOptions = savedOptions;
    memset(&textFiles.settings, 0, sizeof(textFiles.settings));
    stopFailingWrites();
  }
  // "<command> +files <next>": the current command collects file names.
  void chainTo(const char* command, const char* next) {
    // Writable copies, because the argument vector takes char* and the parameters are const.
    std::string files = "+files", nextName = next;
    char* arguments[] = {files.data(), nextName.data()};
    int32_t nextIndex = -1;
    // A failing ASSERT leaves only chainTo, not the test that called it, so the test runs on after
    // the failure is recorded.
    ASSERT_EQ(parseChainToken(command, arguments, 2, 0, &nextIndex), CHAIN_ENDS);
    ASSERT_EQ(commandChain.collectFiles, 1);
  }
  // What the next command receives, in order.
  std::vector<std::string> received(const char* next) {
    // passOn has to come before the loop: the names are read from the incoming list, which it
    // fills from the collected ones.
    EXPECT_EQ(commandChain.passOn(next), RESULT_DONE);
    std::vector<std::string> names;
    for (int32_t i = 0; i < commandChain.getInFileCount(); i++) names.push_back(commandChain.getInFile(i)->getName());
    return names;
  }
  int32_t replace(bool inMemory, const std::string& path) {
    Coi file(path.c_str(), nullptr);
    // Both ways of replacing must hand on the same names, so the tests run their cases through
    // each of them.
    return inMemory ? replaceInFileInMemory(&file) : replaceInFile(&file);
  }
};

}  // namespace

TEST_F(ChainHandOverTest, ReplaceHandsOnExactlyTheFilesItChanged) {
  for (bool inMemory : {false, true}) {
    SCOPED_TRACE(inMemory ? "in memory" : "streaming");
    // SetUp runs once per test, not once per round, so the chain, the files and the pattern table
    // are set up again for the second way of replacing.
    commandChain.reset();
    std::string a = dir.write("a.txt", "one two"), b = dir.write("b.txt", "three"), c = dir.write("c.txt", "one");
    replaceState.table.clear();
    ASSERT_EQ(replaceState.table.addPattern((const uint8_t*)"one", 3, (const uint8_t*)"uno", 3, false), RESULT_DONE);
    chainTo("rep", "list");
    for (const std::string& path : {a, b, c}) EXPECT_EQ(replace(inMemory, path), RESULT_DONE);
    // b.txt holds no "one": its replace also returns RESULT_DONE, but its name stays out. The
    // names come in the order in which the files were processed.
    EXPECT_EQ(received("list"), (std::vector<std::string>{a, c}));
    EXPECT_EQ(readAll(a), "uno two");
    EXPECT_EQ(readAll(c), "uno");
  }
}

TEST_F(ChainHandOverTest, AFailedRewriteHandsNothingOn) {
  for (bool inMemory : {false, true}) {
    SCOPED_TRACE(inMemory ? "in memory" : "streaming");
    commandChain.reset();
    std::string a = dir.write("a.txt", "one two");
    replaceState.table.clear();
    ASSERT_EQ(replaceState.table.addPattern((const uint8_t*)"one", 3, (const uint8_t*)"uno", 3, false), RESULT_DONE);
    chainTo("rep", "list");
    // The new content "uno two" has seven bytes, so a limit of two breaks the rewrite midway, and
    // the old content must survive.
    failWritesAfter(2);
    ToolCapture capture;
    EXPECT_EQ(replace(inMemory, a), REPLACE_SKIPPED);
    stopFailingWrites();
    EXPECT_EQ(readAll(a), "one two");
    // Looks at the collecting side directly: a name added before the write had succeeded would
    // show up here.
    EXPECT_EQ(commandChain.outFiles->getCount(), 0);
  }
}

TEST_F(ChainHandOverTest, ASimulatedReplaceHandsOnWhatItWouldChangeAndSaysSo) {
  std::string a = dir.write("a.txt", "one"), b = dir.write("b.txt", "one one"), c = dir.write("c.txt", "two");
  ASSERT_EQ(replaceState.table.addPattern((const uint8_t*)"one", 3, (const uint8_t*)"uno", 3, false), RESULT_DONE);
  globalOptions.simulate = 1;
  chainTo("rep", "list");
  ToolCapture capture;
  for (const std::string& path : {a, b, c}) EXPECT_EQ(replace(false, path), RESULT_DONE);
  EXPECT_EQ(readAll(a), "one");
  EXPECT_EQ(readAll(b), "one one");
  size_t note = capture.console.find(CHAIN_PREVIEW_NOTE);
  ASSERT_NE(note, std::string::npos) << capture.console;
  // Two files would change, so a note for each file would be found by this second search, which
  // starts one character behind the first hit.
  EXPECT_EQ(capture.console.find(CHAIN_PREVIEW_NOTE, note + 1), std::string::npos) << "once per run";
  EXPECT_EQ(received("list"), (std::vector<std::string>{a, b}));
}

TEST_F(ChainHandOverTest, WithoutAChainNothingIsCollected) {
  std::string a = dir.write("a.txt", "one");
  ASSERT_EQ(replaceState.table.addPattern((const uint8_t*)"one", 3, (const uint8_t*)"uno", 3, false), RESULT_DONE);
  // The pattern does match, so there is a name to collect; the list stays empty because chainTo
  // was not called.
  EXPECT_EQ(replace(true, a), RESULT_DONE);
  EXPECT_EQ(commandChain.outFiles->getCount(), 0);
}

TEST_F(ChainHandOverTest, EntabHandsOnTheFilesThatGotTabs) {
  std::string a = dir.write("a.txt", "    x\n"), b = dir.write("b.txt", "x y\n"), c = dir.write("c.txt", "        z\n");
  chainTo("entab", "list");
  ToolCapture capture;
  for (const std::string& path : {a, b, c}) EXPECT_EQ(entabFile(path.c_str()), RESULT_DONE);
  EXPECT_EQ(readAll(a), "\tx\n");
  EXPECT_EQ(readAll(b), "x y\n");
  EXPECT_EQ(received("list"), (std::vector<std::string>{a, c}));
}

TEST_F(ChainHandOverTest, LineEndConversionHandsOnTheFilesWhoseEndsChanged) {
  struct Case {
    const char* label;
    int32_t mode;
    bool yes;
    const char* content;
    bool handedOn;
    const char* after;
  } cases[] = {
      {"to LF, CR LF ends", 1, true, "a\r\nb\r\n", true, "a\nb\n"},
      {"to LF, already LF", 1, true, "a\nb\n", false, "a\nb\n"},
      {"to CR LF, LF ends", 2, true, "a\nb\n", true, "a\r\nb\r\n"},
      {"to CR LF, last line without end", 2, true, "a\r\nb", true, "a\r\nb\r\n"},
      {"without -yes: what would change", 1, false, "a\r\n", true, "a\r\n"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.label);
    commandChain.reset();
    resetTextFileCounters();
    std::string path = dir.write("f.txt", test.content);
    textFiles.settings.lineEndMode = test.mode;
    globalOptions.yes = test.yes ? 1 : 0;
    // The command name is the same for both directions; lineEndMode alone decides which way the
    // ends are converted.
    chainTo("crlf-to-lf", "list");
    ToolCapture capture;
    EXPECT_EQ(convertLineEnds(path.c_str(), nullptr), RESULT_DONE);
    EXPECT_EQ(readAll(path), test.after);
    EXPECT_EQ(commandChain.outFiles->getCount(), test.handedOn ? 1 : 0);
    // The note is due only when a change is pending and yes is off, which is true for the last
    // case alone; a file that was really rewritten brings no note.
    EXPECT_EQ(capture.console.find(CHAIN_PREVIEW_NOTE) != std::string::npos, test.handedOn && !test.yes);
  }
}
