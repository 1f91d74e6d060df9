// The replace commands: hits across block boundaries, lengths that change,
// case rules, simulation, the refusal of unequal lengths in the streaming
// command, the pattern parser, and the safe rewrite that leaves the original
// untouched whenever a write fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "lib/basic.h"
#include "lib/coi/coi.h"
#include "lib/fileset/chain.h"
#include "lib/fileset/dirparams.h"
#include "lib/fileset/walk.h"
#include "lib/genopts.h"
#include "lib/message_capture.h"
#include "lib/paths.h"
#include "lib/result.h"
#include "lib/textpipe.h"
#include "lib/tool/file_checks.h"
#include "lib/tool/replace.h"
#include "lib/tool/saferewrite.h"
#include "lib/tool/tool_capture.h"
#include "lib/tool/toolwalk.h"
#include "support/fixtures.h"

namespace {

// Options, switches and table as a fresh run has them; restored afterwards.
struct ReplaceTest : ::testing::Test {
  // Taken when the fixture is constructed, before SetUp changes the options, so TearDown restores
  // what was in force before the test.
  LibraryOptions savedOptions = globalOptions;
  num savedLimit = generalSwitches.memoryLimit;
  TempDir dir;
  MessageCapture messages;

  void SetUp() override {
    // The pattern table, switches and counters live in one global state that both replace commands
    // read, so patterns left by another test would be applied here as well.
    replaceState.table.clear();
    memset(&replaceState.switches, 0, sizeof(replaceState.switches));
    resetReplaceRun();
    globalOptions.simulate = 0;
    globalOptions.quiet = 0;
    globalOptions.verbose = 0;
    globalOptions.caseSensitive = 0;
    globalOptions.noCaseGiven = 0;
    globalOptions.firstHit = 0;
    stopFailingWrites();
    // A rejected pattern sets this flag, and it stays set until someone clears it.
    toolWalk.fatalStop = 0;
  }
  void TearDown() override {
    // TearDown runs even when an ASSERT has ended the test early, so a chain left collecting text
    // is undone here.
    commandChain.reset();
    replaceState.table.clear();
    globalOptions = savedOptions;
    generalSwitches.memoryLimit = savedLimit;
    stopFailingWrites();
    toolWalk.fatalStop = 0;
  }
  // Lengths travel with the bytes, so a pattern may hold NULs. With binary set, the pattern is
  // matched without case folding.
  void add(const std::string& source, const std::string& destination, bool binary = false) {
    ASSERT_EQ(replaceState.table.addPattern((const uint8_t*)source.data(), (int32_t)source.size(),
                                      (const uint8_t*)destination.data(), (int32_t)destination.size(), binary),
              RESULT_DONE);
  }
  // Sends the same path through either command, which lets a test loop over both and expect the
  // same file content.
  int32_t run(bool inMemory, const std::string& path) {
    Coi file(path.c_str(), nullptr);
    return inMemory ? replaceInFileInMemory(&file) : replaceInFile(&file);
  }
};

}  // namespace

TEST_F(ReplaceTest, InMemoryReplaceShrinksAndReportsTheSizeDifference) {
  std::string path = dir.write("a.txt", "aaaa");
  add("aa", "a");
  ToolCapture capture;
  EXPECT_EQ(run(true, path), RESULT_DONE);
  EXPECT_EQ(readAll(path), "aa");
  // In the bracket the first number is the hits and the last one the patterns that had none.
  // "aaaa" holds two hits that do not overlap, each one byte shorter after the change, hence -2.
  EXPECT_NE(capture.console.find("[002/1/0] " + path + "   -2 bytes\n"), std::string::npos) << capture.console;
  EXPECT_EQ(replaceState.filesProcessed, 1);
  EXPECT_EQ(replaceState.filesChanged, 1);
  // One file in the directory means that no helper file of the rewrite was left beside the result.
  EXPECT_EQ(filesIn(dir.path), 1);
}

TEST_F(ReplaceTest, InMemoryReplaceGrowsWithoutSearchingInsertedBytes) {
  std::string path = dir.write("a.txt", "aaa");
  add("a", "bb");
  ToolCapture capture;
  EXPECT_EQ(run(true, path), RESULT_DONE);
  // Three hits add one byte each, so 3 bytes become 6 and the report says +3.
  EXPECT_EQ(readAll(path), "bbbbbb");
  EXPECT_NE(capture.console.find("[003/1/0] " + path + "   +3 bytes\n"), std::string::npos) << capture.console;
}

TEST_F(ReplaceTest, InMemoryReplaceMayOutgrowWhatTheFirstPassMeasured) {
  // The second pattern meets the bytes the first one inserted: pass 1 sees
  // no hit of it, pass 2 sees three hundred.
  std::string path = dir.write("grow.txt", std::string(300, 'x'));
  add("x", "yy");
  add("y", "zzzz");
  EXPECT_EQ(run(true, path), RESULT_DONE);
  // The 300 x become 600 y, and those become 2,400 z, four times what the first pattern alone
  // needs. The result buffer must therefore be able to grow between patterns.
  EXPECT_EQ(readAll(path), std::string(2400, 'z'));
}

// Patterns run in table order, each over the result of the one before: "abc-abc" becomes "xyz-xyz"
// and then "123-123". Both pairs have equal lengths, which the streaming command requires.
TEST_F(ReplaceTest, LaterPatternsSeeWhatEarlierOnesReplaced) {
  for (bool inMemory : {false, true}) {
    replaceState.table.clear();
    std::string path = dir.write("chain.txt", "abc-abc");
    add("abc", "xyz");
    add("xyz", "123");
    EXPECT_EQ(run(inMemory, path), RESULT_DONE) << inMemory;
    EXPECT_EQ(readAll(path), "123-123") << inMemory;
  }
}

TEST_F(ReplaceTest, AHitAcrossTheFirstBlockBoundaryIsFoundOnce) {
  std::string content(250000, '.');
  content.replace(99097, 6, "NEEDLE");   // spans offsets 99,097 to 99,102
  content.replace(80000, 6, "NEEDLE");   // inside the overlap of the first two blocks
  std::string path = dir.write("big.bin", content);
  add("NEEDLE", "THREAD");
  globalOptions.caseSensitive = 1;
  ToolCapture capture;
  EXPECT_EQ(run(false, path), RESULT_DONE);
  std::string expected = content;
  expected.replace(99097, 6, "THREAD");
  expected.replace(80000, 6, "THREAD");
  EXPECT_EQ(readAll(path), expected);
  // Exactly two hits: the one across the boundary was not missed, and the one lying in both blocks
  // was not counted twice.
  EXPECT_NE(capture.console.find("[002/1/0] " + path), std::string::npos);
  EXPECT_EQ(filesIn(dir.path), 1);
}

TEST_F(ReplaceTest, StreamingReplaceRefusesUnequalLengthsBeforeCountingAnything) {
  std::string path = dir.write("a.txt", "aaaa");
  add("aa", "a");
  ToolCapture capture;
  // The length check comes before the file is counted or anything is printed, so a refusal leaves
  // both counters at 0 and the file as it was.
  EXPECT_EQ(run(false, path), RESULT_REPORTED);
  EXPECT_EQ(readAll(path), "aaaa");
  EXPECT_EQ(replaceState.filesProcessed, 0);
  EXPECT_EQ(replaceState.filesChanged, 0);
  EXPECT_EQ(capture.console, "");
  EXPECT_NE(messages.take().find("replace in place needs replacements as long as their patterns"), std::string::npos);
}

TEST_F(ReplaceTest, SimulationCountsHitsAndWritesNothing) {
  for (bool inMemory : {false, true}) {
    std::string path = dir.write("sim.txt", "one two one");
    replaceState.table.clear();
    add("one", "uno");
    globalOptions.simulate = 1;
    // Created anew in each round, so the console text checked below belongs to one command.
    ToolCapture capture;
    EXPECT_EQ(run(inMemory, path), RESULT_DONE);
    EXPECT_EQ(readAll(path), "one two one");
    EXPECT_NE(capture.console.find("[002/1/0] "), std::string::npos) << inMemory;
    if (!inMemory) {
      // The streaming command shows its progress on a line ended by a carriage return. In
      // simulation that line speaks of hits, and the word "changes" must not appear anywhere.
      EXPECT_NE(capture.console.find(" hits \r"), std::string::npos);
      EXPECT_EQ(capture.console.find("changes"), std::string::npos);
    }
    EXPECT_EQ(filesIn(dir.path), 1);
  }
}

// With folding, both letters of "aAaA" match and give "BBBB"; without it just the capitals do,
// giving "aBaB". A text pattern folds unless case matters, a binary one does not fold under any of
// the three option sets.
TEST_F(ReplaceTest, NoCaseFoldsTextPatternsButNeverHexPatterns) {
  const struct {
    bool binary;
    bool noCase;
    bool caseFlag;
    const char* expected;
  } cases[] = {
      {false, false, false, "BBBB"}, {false, true, false, "BBBB"}, {false, true, true, "BBBB"},
      {false, false, true, "aBaB"},
      {true, false, false, "aBaB"},  {true, true, false, "aBaB"},  {true, true, true, "aBaB"},
  };
  for (bool inMemory : {false, true}) {
    for (const auto& c : cases) {
      replaceState.table.clear();
      std::string path = dir.write("case.txt", "aAaA");
      add("A", "B", c.binary);
      globalOptions.noCaseGiven = c.noCase;
      // A no-case request wins over a case-sensitive one, so the rows with both set run with
      // caseSensitive 0.
      globalOptions.caseSensitive = c.caseFlag && !c.noCase;
      EXPECT_EQ(run(inMemory, path), RESULT_DONE);
      EXPECT_EQ(readAll(path), c.expected) << inMemory << " binary " << c.binary << " nocase " << c.noCase;
    }
  }
}

TEST_F(ReplaceTest, FirstHitReplacesOnlyTheFirst) {
  for (bool inMemory : {false, true}) {
    replaceState.table.clear();
    std::string path = dir.write("first.txt", "x1x2x3");
    add("x", "y");
    // The option stops after the first match: "x1x2x3" has three places to change and two of them
    // stay.
    globalOptions.firstHit = 1;
    EXPECT_EQ(run(inMemory, path), RESULT_DONE);
    EXPECT_EQ(readAll(path), "y1x2x3") << inMemory;
  }
}

TEST_F(ReplaceTest, EmptyAndMissingFilesAreSkipped) {
  add("a", "b");
  for (bool inMemory : {false, true}) {
    std::string empty = dir.write("empty.txt", "");
    EXPECT_EQ(run(inMemory, empty), RESULT_DONE);
    // An empty file is a normal result with a message of kind 2, while a file that cannot be read
    // gives REPLACE_SKIPPED and a message of kind 1.
    EXPECT_EQ(messages.take(), "2:empty file: " + empty + " - skipping");
    std::string missing = dir.file("missing.txt");
    EXPECT_EQ(run(inMemory, missing), REPLACE_SKIPPED);
    EXPECT_EQ(messages.take(), "1:unable to read: " + missing + " - skipping");
  }
  // Neither kind of file counts as processed, whichever command met it.
  EXPECT_EQ(replaceState.filesProcessed, 0);
}

TEST_F(ReplaceTest, AFileAboveTheMemoryLimitGivesTheHintOncePerRun) {
  std::string path = dir.write("large.txt", std::string(3000000, 'a'));
  add("a", "b");
  // The file of 3,000,000 bytes is above this limit of 2,000,000, so the in-memory command
  // declines to load it.
  generalSwitches.memoryLimit = 2000000;
  EXPECT_EQ(run(true, path), RESULT_REPORTED);
  // There is no resetReplaceRun between the two calls, so they belong to one run: the second
  // reports the file again but must not repeat the hint.
  EXPECT_EQ(run(true, path), RESULT_REPORTED);
  std::string all = messages.take();
  EXPECT_NE(all.find("1:file too large to load: " + path + ", 3 mbytes"), std::string::npos);
  size_t hint = all.find("some file(s) are larger than the memory limit");
  // Must stop the test here: with npos, hint + 1 would wrap to 0 and the search below would start
  // from the beginning.
  ASSERT_NE(hint, std::string::npos);
  EXPECT_EQ(all.find("some file(s) are larger", hint + 1), std::string::npos);
}

TEST_F(ReplaceTest, AWriteThatFailsPartWayLeavesTheFileAsItWas) {
  std::string content(250000, '.');
  // Puts a hit every 5,000 bytes, 50 in all, so there are changes both before and after each point
  // where the write breaks off.
  for (size_t at = 0; at < content.size(); at += 5000) content.replace(at, 3, "abc");
  for (bool inMemory : {false, true}) {
    // The break comes before the first byte, after one, at two places in the middle, and one byte
    // short of the full 250,000. The last is the hardest to notice, as nearly the whole new file
    // exists.
    for (num failAt : {(num)0, (num)1, (num)50000, (num)120000, (num)249999}) {
      std::string path = dir.write("keep.bin", content);
      replaceState.table.clear();
      add("abc", "XYZ");
      failWritesAfter(failAt);
      ToolCapture capture;
      // A failed write skips the file (the walk goes on, -stoponerr does not stop it).
      EXPECT_EQ(run(inMemory, path), REPLACE_SKIPPED) << inMemory << " " << failAt;
      // Compared inside EXPECT_TRUE, so a failure prints the labels and not two texts of 250,000
      // bytes.
      EXPECT_TRUE(readAll(path) == content) << inMemory << " " << failAt;
      EXPECT_EQ(filesIn(dir.path), 1) << "the new file is removed";
      // The counter may rise only once the new file has taken the original's place.
      EXPECT_EQ(replaceState.filesChanged, 0);
    }
  }
  stopFailingWrites();
}

// Each stage of the rewrite that can fail: a write falling short and a new
// file that cannot take the original's place skip the file; a new file that
// cannot be made at all is an error of the in-memory command (the streaming
// one, which opens the file for update first, skips it).
TEST_F(ReplaceTest, AFailedRewriteSkipsTheFileWithItsMessage) {
  const struct {
    SaveFailureStage stage;
    bool inMemory;
    int32_t result;
  } cases[] = {
      {SAVE_FAIL_WRITE, false, REPLACE_SKIPPED},  {SAVE_FAIL_WRITE, true, REPLACE_SKIPPED},
      {SAVE_FAIL_REPLACE, false, REPLACE_SKIPPED}, {SAVE_FAIL_REPLACE, true, REPLACE_SKIPPED},
      {SAVE_FAIL_CREATE, false, REPLACE_SKIPPED},  {SAVE_FAIL_CREATE, true, RESULT_REPORTED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string((int)c.stage) + (c.inMemory ? " in memory" : " streaming"));
    std::string path = dir.write("keep.txt", "one abc two");
    replaceState.table.clear();
    add("abc", "XYZ");
    saveFailureSwitch = {c.stage, 4, SAVE_REASON_NO_ROOM};
    ToolCapture capture;
    // Drops what is already captured, so the text checked below comes from this case alone.
    messages.take();
    EXPECT_EQ(run(c.inMemory, path), c.result);
    // The switch is global; it is turned off before the checks and before the next case prepares
    // its file.
    stopFailingWrites();
    EXPECT_EQ(readAll(path), "one abc two");
    EXPECT_EQ(filesIn(dir.path), 1);
    std::string reported = messages.take();
    EXPECT_NE(reported.find("file left unchanged"), std::string::npos) << reported;
    // The text holds one hit, so a report would begin with "[001/". It must not be printed before
    // the rewrite has succeeded.
    EXPECT_EQ(capture.console.find("[001/"), std::string::npos) << "no report of a change that was not made";
  }
}

#ifndef _WIN32
TEST_F(ReplaceTest, TheChangedFileKeepsThePermissionsOfTheOriginal) {
  for (bool inMemory : {false, true}) {
    std::string path = dir.write("mode.txt", "old text");
    // A mode that a newly created file would not normally get: under the common umask 022 that
    // would be 0644. The rewrite puts a new file in the original's place, so the mode has to be
    // carried over.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    replaceState.table.clear();
    add("old", "new");
    EXPECT_EQ(run(inMemory, path), RESULT_DONE);
    EXPECT_EQ(readAll(path), "new text");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask strips the file type bits from st_mode and keeps the permissions with the set-id
    // and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u) << inMemory;
  }
}
#endif

TEST_F(ReplaceTest, NotFoundPatternsAreListedWhenVerbose) {
  std::string path = dir.write("v.txt", "hello");
  add("hello", "HELLO");
  add("absent", "ABSENT");
  add("\x01\x02", "\x03\x04", true);
  globalOptions.verbose = 1;
  ToolCapture capture;
  EXPECT_EQ(run(false, path), RESULT_DONE);
  EXPECT_NE(capture.console.find(path + " : pattern not found: absent\n"), std::string::npos);
  // A binary pattern is listed as hex digits with a marker, since its bytes may not be printable;
  // a text pattern is listed as it is.
  EXPECT_NE(capture.console.find(path + " : pattern not found: 0102 [binary]\n"), std::string::npos);
  // Of three patterns "hello" hit once and the other two not at all, so the last number is 2.
  EXPECT_NE(capture.console.find("[001/1/2] " + path), std::string::npos);
}

TEST_F(ReplaceTest, TheHitDumpShowsTheRegionBeforeAndAfter) {
  std::string path = dir.write("dump.bin", "0123456789abcdefTARGET0123456789abcdef0123456789");
  add("TARGET", "tarGET");
  globalOptions.caseSensitive = 1;
  replaceState.switches.hitDump = 1;
  ToolCapture capture;
  EXPECT_EQ(run(false, path), RESULT_DONE);
  ASSERT_GE(capture.lines.size(), 2u);
  // Sixteen bytes precede TARGET, so the change starts at 0x10.
  EXPECT_EQ(capture.lines[0], path + " : change at offset 0x10");
  bool marked = false;
  for (size_t i = 1; i < capture.attributes.size(); i++) marked |= capture.attributes[i].find('e') != std::string::npos;
  EXPECT_TRUE(marked);
  EXPECT_EQ(readAll(path), "0123456789abcdeftarGET0123456789abcdef0123456789");
}

// "replace ... +filter ...": the report line and the hit dump are the text
// the next command reads, nothing of them goes to the console.
TEST_F(ReplaceTest, InAChainThatCollectsTextTheReportAndTheHitDumpAreItsLines) {
  const struct {
    bool inMemory;
    const char* source;
    const char* destination;
    std::string content;
    const char* dumpLine;     // the hit dump's first line ("@" the file's path), null: no dump
    const char* reportLine;   // the last line
    const char* reportMarks;  // attribute letters the report line holds
  } cases[] = {
      {false, "TARGET", "tarGET", "0123456789abcdefTARGET0123456789abcdef0123456789", "@ : change at offset 0x10",
       "[001/1/0] @", ""},
      {true, "aa", "a", "aaaa", nullptr, "[002/1/0] @   -2 bytes", "t"},
  };
  // The path is known just when the case runs, so the expected lines carry "@" in its place. The
  // first "@" is replaced, and a text without one comes back unchanged.
  auto withPath = [](std::string text, const std::string& path) {
    size_t at = text.find('@');
    if (at != std::string::npos) text.replace(at, 1, path);
    return text;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inMemory ? "in memory" : "streaming");
    commandChain.reset();
    std::string path = dir.write("c.txt", c.content);
    replaceState.table.clear();
    add(c.source, c.destination);
    globalOptions.caseSensitive = 1;
    replaceState.switches.hitDump = 1;
    // The parser takes writable char pointers, so the words are held in named strings that live
    // until the end of the round.
    std::string filter = "+filter", word = "x";
    char* arguments[] = {filter.data(), word.data()};
    int32_t next = -1;
    ASSERT_EQ(parseChainToken("replace", arguments, 2, 0, &next), CHAIN_ENDS);
    // Without collected text the chain has no outText to read from, so the test stops here if the
    // filter was not accepted as a reader of text.
    ASSERT_EQ(commandChain.collectText, 1);
    ToolCapture capture;
    EXPECT_EQ(run(c.inMemory, path), RESULT_DONE);
    EXPECT_TRUE(capture.lines.empty()) << capture.console;
    EXPECT_EQ(capture.console.find("[00"), std::string::npos) << capture.console;
    int32_t count = commandChain.outText->getCount();
    // With a dump there are at least three lines: the heading, one or more rows, and the report at
    // the end. Without one the report alone is enough.
    ASSERT_GE(count, c.dumpLine ? 3 : 1);
    const char* attributes = nullptr;
    EXPECT_EQ(commandChain.outText->getLine(count - 1, &attributes), withPath(c.reportLine, path));
    // Checks the attributes of the report line fetched just above, so this must stay before the
    // next getLine, which overwrites the pointer.
    for (const char* mark = c.reportMarks; *mark; mark++) EXPECT_NE(strchr(attributes, *mark), nullptr) << *mark;
    if (!c.dumpLine) continue;
    EXPECT_EQ(commandChain.outText->getLine(0, &attributes), withPath(c.dumpLine, path));
    // The dump's heading begins with the path, so its first attribute letter is the one used for a
    // file name.
    EXPECT_EQ(attributes[0], 'f');
    bool marked = false;   // the rows between show the changed bytes
    // Runs over the rows between heading and report, leaving out both ends.
    for (int32_t i = 1; i < count - 1; i++) {
      (void)commandChain.outText->getLine(i, &attributes);
      marked |= strchr(attributes, 'e') != nullptr;
    }
    EXPECT_TRUE(marked);
  }
  commandChain.reset();
}

TEST_F(ReplaceTest, PatternsParseFromExpressionsAndLists) {
  // The first character of an expression is its delimiter and must occur three times: "/a//" is
  // valid with an empty destination, "/from/to" lacks the closing one and "/a/b/c/" has one too
  // many. Lists add mode lines, "#" notes, blank lines and either line ending; hex needs an even
  // number of digits.
  const struct {
    const char* text;
    bool list;
    int32_t result;
    int32_t patterns;
    const char* message;   // part of the messages, or "" for none
  } cases[] = {
      {"_src_dst_", false, RESULT_DONE, 1, ""},
      {"/from/to/  ", false, RESULT_DONE, 1, ""},
      {"/a//", false, RESULT_DONE, 1, ""},
      {"/from/to", false, RESULT_REPORTED, 0, "1:wrong pattern: /from/to|3:patterns must look like"},
      {"//x/", false, RESULT_REPORTED, 0, "empty source pattern"},
      {"/a/b/c/", false, RESULT_REPORTED, 0, "wrong pattern"},
      {"/\"q/x", false, RESULT_REPORTED, 0, "surround your expression by two double quotes"},
      {":binary\n/4142/434445/\n# note\n\n:text\r\n/x/y/\n", true, RESULT_DONE, 2, ""},
      {":binary\n/414/43/\n", true, RESULT_REPORTED, 0, "wrong hex pattern: /414/43/ [within list.txt:2]"},
      {":binary\n/41zz/43/\n", true, RESULT_REPORTED, 0, "wrong hex pattern"},
      {":bin\n", true, RESULT_REPORTED, 0, "3:use :text or :binary followed by pattern lines"},
  };
  for (const auto& c : cases) {
    replaceState.table.clear();
    // Cleared in each round, because a rejected pattern sets the flag and the check below must see
    // what this case did.
    toolWalk.fatalStop = 0;
    int32_t result = c.list ? replaceState.table.parsePatternList(c.text, "list.txt")
                            : replaceState.table.parsePattern(c.text, false, nullptr, 0);
    EXPECT_EQ(result, c.result) << c.text;
    EXPECT_EQ(replaceState.table.count, c.patterns) << c.text;
    std::string all = messages.take();
    if (c.message[0]) {
      EXPECT_NE(all.find(c.message), std::string::npos) << c.text << " -> " << all;
      // A bad pattern must also stop the walk, or files would be processed with an incomplete
      // table.
      EXPECT_EQ(toolWalk.fatalStop, 1) << c.text;
    } else {
      EXPECT_EQ(all, "") << c.text;
    }
  }
  replaceState.table.clear();
  ASSERT_EQ(replaceState.table.parsePatternList(":binary\n/4142/434445/\n", "l"), RESULT_DONE);
  // Hex digits are stored as bytes: 4142 is two bytes, and 434445 is the three bytes of "CDE".
  EXPECT_EQ(replaceState.table.sourceLengths[0], 2);
  // Built with an explicit length, so the check does not depend on a terminator behind the stored
  // bytes.
  EXPECT_EQ(std::string((const char*)replaceState.table.destinations[0], 3), "CDE");
  EXPECT_EQ(replaceState.table.flags[0], REPLACE_BINARY);
  toolWalk.fatalStop = 0;
}

TEST_F(ReplaceTest, SyntaxNotesOfACommandLineExpression) {
  EXPECT_EQ(reportPatternSyntax("unexpected command", "-bin", nullptr, 0), RESULT_REPORTED);
  std::string all = messages.take();
  // The capture joins messages with "|" and puts the kind before each: 1 for the error, 3 for the
  // notes after it. The whole text is compared, so the order of the notes counts too.
  EXPECT_EQ(all,
            "1:unexpected command: -bin|3:use -text ... or -binary ...\n|3:patterns must look like _src_dst_ or "
            "\"/from/ to /\"\n|3:if \"-bin\" is a single filename, specify it as first parameter.\n|3:say -dir ... "
            "-file ... to specify multiple target files.\n");
  EXPECT_EQ(toolWalk.fatalStop, 1);
}

TEST_F(ReplaceTest, WalkCommandsReachBothReplaces) {
  installToolWalkCommands();
  dir.write("a.txt", "cat");
  dir.write("b.txt", "dog cat");
  add("cat", "cow");
  globalOptions.quiet = 1;
  for (WalkCommand command : {WALK_REPLACE, WALK_REPLACE_IN_MEMORY}) {
    // Written again in each round, since the first command has already turned every "cat" into
    // "cow" and the second would find nothing.
    dir.write("a.txt", "cat");
    dir.write("b.txt", "dog cat");
    resetFileSelection();
    // The mask is given without a star; the flag passed below completes it so that it matches
    // a.txt and b.txt.
    std::string parameters = "-dir " + dir.path + " -file .txt";
    ASSERT_EQ(processFlatDirParms(nullptr, parameters.c_str(), DIRPARAMS_COMPLETE_FILE_MASKS), 0);
    // Sets the counters back, so that the 2 expected below is this command's own and not a sum
    // over both.
    resetReplaceRun();
    int32_t files = 0, dirs = 0;
    num bytes = 0;
    EXPECT_EQ(walkFileSet(toolWalk, command, files, dirs, bytes), 0) << command;
    EXPECT_EQ(readAll(dir.file("a.txt")), "cow");
    EXPECT_EQ(readAll(dir.file("b.txt")), "dog cow");
    EXPECT_EQ(replaceState.filesChanged, 2);
  }
  resetFileSelection();
}

namespace {

// Runs the self-test's command line with this program's own pieces: the list
// parser and the in-memory replace on a copy of the source.
struct ThroughTheLibrary final : ReplaceSelfTestRunner {
  int run(const char* commandLine, const char* patternFile, const char* sourceFile, const char* resultFile) override;
};

// Ignores the command line and does the work directly. Codes 1 to 4 tell which preparation failed:
// loading the list, parsing it, loading the source, creating the result; after that the value is
// the replace command's own. Each early return frees what was loaded before it.
int ThroughTheLibrary::run(const char*, const char* patternFile, const char* sourceFile, const char* resultFile) {
  char* list = loadFile(patternFile, true);
  if (!list) return 1;
  replaceState.table.clear();
  int32_t parsed = replaceState.table.parsePatternList(list, patternFile);
  // The list text is released before the replace runs, so the table must hold its own copies of
  // the patterns.
  free(list);
  if (parsed != RESULT_DONE) return 2;
  num size = 0;
  char* source = loadFileWithSize(sourceFile, &size);
  if (!source) return 3;
  FILE* out = fopen(toForwardSlashCopy(resultFile), "wb");
  if (!out) {
    free(source);
    return 4;
  }
  // The replace command changes a file in place, so the source is first copied to the result path
  // and itself stays as it was. The size comes from the loader, as the data need not be text.
  fwrite(source, 1, (size_t)size, out);
  fclose(out);
  free(source);
  // Reached after fclose, so the replace reads a completely written file.
  Coi result(resultFile, nullptr);
  return replaceInFileInMemory(&result);
}

}  // namespace

TEST_F(ReplaceTest, SelfTestFilesReplaceToTheExpectedResult) {
  std::filesystem::path saved = std::filesystem::current_path();
  // The self-test works with relative paths below "tmp", so that directory must exist before it
  // starts, and the current directory is moved to keep its files inside the temporary one.
  std::filesystem::create_directories(std::filesystem::path(dir.path) / "tmp");
  std::filesystem::current_path(dir.path);
  ThroughTheLibrary replaceThroughTheLibrary;
  globalOptions.quiet = 1;
  globalOptions.caseSensitive = 1;
  // The 7 appears as 007 in the names of the files read back below.
  EXPECT_EQ(runReplaceSelfTest(7, replaceThroughTheLibrary), RESULT_DONE);
  std::string list = readAll((std::filesystem::path("tmp") / "rep007pat.txt").string());
  EXPECT_EQ(list.substr(0, 8), ":binary\n");
  // The heading takes one of the eleven line ends, which leaves ten lines for patterns.
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 11);
  num sourceSize = (num)std::filesystem::file_size(std::filesystem::path("tmp") / "rep007src.dat");
  EXPECT_GE(sourceSize, 5000000);
  // The generated size may pass 14,000,000 by less than 200 bytes.
  EXPECT_LT(sourceSize, 14000000 + 200);
  // Goes back before dir is destroyed; otherwise the process would be left standing in a directory
  // about to be removed, and later tests would resolve relative paths from there.
  std::filesystem::current_path(saved);
}
