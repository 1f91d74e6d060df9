// The filter's run over one input: what goes to the console and the chain,
// context lines around hits, number prefixes, snapfiles, the block checks at
// the end, and the rewrite that happens only when the output differs, only
// when complete, and never when the reader could not keep the file's bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/coi/coi.h"
#include "lib/coi/coitable.h"
#include "lib/fileset/chain.h"
#include "lib/genopts.h"
#include "lib/message_capture.h"
#include "lib/result.h"
#include "lib/tables.h"
#include "lib/md5.h"
#include "lib/textpipe.h"
#include "lib/tool/file_checks.h"
#include "lib/tool/filter_harness.h"
#include "lib/tool/filterrun.h"
#include "lib/tool/saferewrite.h"
#include "lib/tool/tool_capture.h"
#include "lib/tool/tool_walk_driver.h"
#include "support/fixtures.h"

namespace {

// "line 1\n" ... "line N\n".
std::string numberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; i++) text += "line " + std::to_string(i) + "\n";
  return text;
}

// Each test parses its arguments first and then runs the filter on files in its own directory. The
// parse leaves its outcome in global options, and run() passes no arguments, so a run always uses
// the latest parse.
struct FilterRunTest : ::testing::Test {
  FilterHarness harness;
  TempDir dir;
  MessageCapture messages;
  // Held by the fixture and not by parse(), because the filter run comes after parse() has
  // returned and still works with these arguments.
  std::unique_ptr<ArgumentList> arguments;

  void SetUp() override {
    commandChain.reset();
    stopFailingWrites();
    // The ring of context lines is global too. Lines left by an earlier test would otherwise
    // appear as context before the first hit.
    contextRing.clearUsed();
  }
  void TearDown() override {
    commandChain.reset();
    // Also done after the test, so that a test which ends early with writes set to fail does not
    // spoil the next one.
    stopFailingWrites();
  }
  void parse(const std::vector<std::string>& list) {
    arguments.reset(new ArgumentList(list));
    // A failed ASSERT in a helper leaves only the helper, not the test that called it, so later
    // checks still run and may fail as a consequence.
    ASSERT_EQ(harness.parse(*arguments), RESULT_DONE) << messages.take();
  }
  int32_t run(const std::string& path) {
    Coi file(path.c_str(), nullptr);
    // The input is either a file, as here, or a text from the chain, as in the tests that pass a
    // TextPipe and no file.
    return filterFile(&file, nullptr, nullptr, -1, nullptr);
  }
  // Tests that write expect 1 here: the input alone, with no temporary file left behind.
  int filesInDir() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
      (void)entry;
      count++;
    }
    return count;
  }
};

}  // namespace

TEST_F(FilterRunTest, ConsoleGetsHeaderAndIndentedHits) {
  std::string path = dir.write("a.txt", "alpha\nbeta\nalphabet\n");
  parse({"-+alpha"});
  // The capture must exist before the run, since it collects the console output while it is alive.
  ToolCapture capture;
  EXPECT_EQ(run(path), RESULT_DONE);
  ASSERT_EQ(capture.lines.size(), 3u) << capture.console;
  EXPECT_EQ(capture.lines[0], path + " :");
  // The 2 stands for the blank and the colon after the path. Lines below a header are indented by
  // three blanks, which carry no attribute.
  EXPECT_EQ(capture.attributes[0], std::string(path.size() + 2, 'f'));
  EXPECT_EQ(capture.lines[1], "   alpha");
  EXPECT_EQ(capture.attributes[1], "   iiiii");
  EXPECT_EQ(capture.lines[2], "   alphabet");
  EXPECT_EQ(filterOptions.resultFlag, 1);
}

TEST_F(FilterRunTest, ChainGetsFileLineAndPrefixedLines) {
  std::string path = dir.write("a.txt", "one\ntwo\n");
  parse({"-+o"});
  // With collectText set the output goes to the chain's text instead. The header takes the form
  // ":file " plus the path there, which is why the letters cover 6 more characters than the path.
  commandChain.collectText = 1;
  EXPECT_EQ(run(path), RESULT_DONE);
  TextPipe* pipe = commandChain.outText;
  ASSERT_EQ(pipe->getCount(), 3);
  const char* letters = nullptr;
  EXPECT_EQ(std::string(pipe->getLine(0, &letters)), ":file " + path);
  EXPECT_EQ(std::string(letters), std::string(path.size() + 6, 'f'));
  EXPECT_EQ(std::string(pipe->getLine(1, &letters)), "   one");
  EXPECT_EQ(std::string(letters), "   i  ");
  EXPECT_EQ(std::string(pipe->getLine(2, nullptr)), "   two");
}

TEST_F(FilterRunTest, LineNumberAndCounterPrefixes) {
  std::string path = dir.write("a.txt", "x1\ny\nx2\n");
  // "-nofile" removes the header and with it the indentation, so the lines begin with the
  // prefixes.
  parse({"-+x", "-lnum", "-count", "-nofile"});
  ToolCapture capture;
  EXPECT_EQ(run(path), RESULT_DONE);
  ASSERT_EQ(capture.lines.size(), 2u) << capture.console;
  EXPECT_EQ(capture.lines[0], "001 001 x1");
  // The line number comes first, then the counter: "x2" is the third line of the file but the
  // second hit.
  EXPECT_EQ(capture.lines[1], "003 002 x2");
  // The counter starts again for the next input.
  ToolCapture second;
  // There is no new parse, so the counter has to be reset by the run itself.
  EXPECT_EQ(run(path), RESULT_DONE);
  ASSERT_EQ(second.lines.size(), 2u);
  EXPECT_EQ(second.lines[0], "001 001 x1");
}

TEST_F(FilterRunTest, PreContextShowsStoredLinesOnceOldestFirst) {
  std::string text = numberedLines(12);
  std::string path = dir.write("a.txt", text);
  parse({"-+line 10", "-+line 11", "-precontext=2", "-nofile"});
  ToolCapture capture;
  EXPECT_EQ(run(path), RESULT_DONE);
  ASSERT_EQ(capture.lines.size(), 4u) << capture.console;
  EXPECT_EQ(capture.lines[0], "line 8");
  EXPECT_EQ(capture.lines[1], "line 9");
  EXPECT_EQ(capture.lines[2], "line 10");
  EXPECT_EQ(capture.lines[3], "line 11");
}

TEST_F(FilterRunTest, PostContextInItsColourWithGroupText) {
  std::string path = dir.write("a.txt", numberedLines(12));
  // Each hit forms a group: the hit, one following line in red, then the text "--". The distance
  // between 3 and 10 keeps the groups apart.
  parse({"-+line 3", "-+line 10", "-postcontext=1:red:--", "-nofile"});
  ToolCapture capture;
  EXPECT_EQ(run(path), RESULT_DONE);
  std::vector<std::string> expected = {"line 3", "line 4", "--", "line 10", "line 11", "--"};
  EXPECT_EQ(capture.lines, expected) << capture.console;
  EXPECT_EQ(capture.attributes[1], "rrrrrr");
  // The separating text itself is not coloured; the red belongs to the context line only.
  EXPECT_EQ(capture.attributes[2], "  ");
}

TEST_F(FilterRunTest, PreContextTextLeadsEachGroup) {
  std::string path = dir.write("a.txt", numberedLines(6));
  // The double colon leaves the colour empty, so that "==" is read as the text. As pre context it
  // stands before each group, where the post context text stands behind it.
  parse({"-+line 3", "-+line 6", "-precontext=1::==", "-nofile"});
  ToolCapture capture;
  EXPECT_EQ(run(path), RESULT_DONE);
  std::vector<std::string> expected = {"==", "line 2", "line 3", "==", "line 5", "line 6"};
  EXPECT_EQ(capture.lines, expected) << capture.console;
}

TEST_F(FilterRunTest, HitFilesGoToTheChainWithoutOutput) {
  std::string hit = dir.write("a.txt", "x\nhit\nhit\n");
  std::string miss = dir.write("b.txt", "x\n");
  parse({"-+hit", "-hitfiles"});
  // Only the list of files is collected. The file with two hits is entered once and the one
  // without a hit not at all, so the count is 1.
  commandChain.collectFiles = 1;
  ToolCapture capture;
  EXPECT_EQ(run(hit), RESULT_DONE);
  EXPECT_EQ(run(miss), RESULT_DONE);
  EXPECT_EQ(commandChain.outFiles->getCount(), 1);
  EXPECT_TRUE(capture.lines.empty()) << capture.console;
}

TEST_F(FilterRunTest, AddmarkFollowsAnIncludeBlock) {
  std::string path = dir.write("a.txt", "a\nBEGIN\nb\nEND\nc\n");
  parse({"-inc", "BEGIN", "to", "END", "-addmark", "----", "-nofile"});
  ToolCapture capture;
  EXPECT_EQ(run(path), RESULT_DONE);
  // The block includes its start and end lines, and the mark follows directly behind the end line.
  std::vector<std::string> expected = {"BEGIN", "b", "END", "----"};
  EXPECT_EQ(capture.lines, expected) << capture.console;
}

TEST_F(FilterRunTest, SnapfileEntriesGetTheirOwnHeaders) {
  // The first line declares the prefix ":file:". In the body such a line announces that the next
  // one is the name of an entry, so neither is content to be searched.
  std::string snap = ":snapfile kft, lprefix=:file:\n:file:\nsub\\one.txt\nhit one\nmiss\n:file:\nsub\\two.txt\nhit two\n";
  std::string path = dir.write("all.snap", snap);
  globalOptions.snapMode = 1;
  parse({"-+hit"});
  ToolCapture capture;
  EXPECT_EQ(run(path), RESULT_DONE);
  // The headers name the entries, not "all.snap", and "miss" is filtered out within the first
  // entry.
  std::vector<std::string> expected = {"sub\\one.txt :", "   hit one", "sub\\two.txt :", "   hit two"};
  EXPECT_EQ(capture.lines, expected) << capture.console;
}

TEST_F(FilterRunTest, ASnapfileRewriteKeepsItsMarkPrefixAndNameLines) {
  // Builds the same content with a given line end, as the input is written with "\n" while the
  // expected result depends on the platform.
  auto snapfile = [](const char* end) {
    std::string header = std::string(":snapfile kft,1.0.7,lprefix=:file:,memory") + end + end;
    return header + ":file:" + end + "sub\\one.txt" + end + "keep one" + end + "drop this" + end +   //
           ":file:" + end + "sub\\two.txt" + end + "drop all" + end +                              //
           ":file:" + end + "three.txt" + end + "last x" + end;
  };
  std::string path = dir.write("all.snap", snapfile("\n"));
  globalOptions.snapMode = 1;
  // The replacement of x by y is a deliberate trap: "lprefix" in the first line and ".txt" in the
  // names contain an x and must come out unchanged, while "last x" becomes "last y".
  parse({"-!drop", "-rep", "/x/y/", "-write"});
  EXPECT_EQ(run(path), RESULT_DONE) << messages.take();
  // The second entry loses all its content but keeps its prefix and name lines, so the entry still
  // exists in the snapfile.
  auto expected = [](const char* end) {
    std::string header = std::string(":snapfile kft,1.0.7,lprefix=:file:,memory") + end + end;
    return header + ":file:" + end + "sub\\one.txt" + end + "keep one" + end +   //
           ":file:" + end + "sub\\two.txt" + end +                               //
           ":file:" + end + "three.txt" + end + "last y" + end;
  };
#ifdef _WIN32
  EXPECT_EQ(readAll(path), expected("\r\n"));
#else
  EXPECT_EQ(readAll(path), expected("\n"));
#endif
  // Forced again with nothing to change, the digests of the kept lines
  // agree on both sides and no rewrite is tried (it would fail).
  std::string before = readAll(path);
  parse({"-!drop", "-write"});
  globalOptions.force = 1;
  failWritesAfter(0);
  EXPECT_EQ(run(path), RESULT_DONE) << messages.take();
  EXPECT_EQ(readAll(path), before);
  EXPECT_EQ(filesInDir(), 1);
}

TEST_F(FilterRunTest, CutFromStarWithoutEndMarker) {
  std::string path = dir.write("a.txt", "a\nb\nc\n");
  parse({"-cut", "*", "to", "END"});
  ToolCapture capture;
  // An open cut that began at "*" has a result code of its own, different from FILTER_BLOCKS_OPEN,
  // which is returned for an open block with a real start pattern.
  EXPECT_EQ(run(path), FILTER_CUT_STAR_OPEN);
  EXPECT_NE(messages.take().find("filter -cut from * end marker not found, stopped processing."), std::string::npos);
}

TEST_F(FilterRunTest, BinaryFilesAreSkippedUnlessAsked) {
  // The length 8 is given because a string built from the literal alone would end at the zero
  // byte, and the file would no longer be binary. Both halves contain the pattern, so only the
  // binary check keeps the output empty.
  std::string path = dir.write("b.bin", std::string("hit\0hit\n", 8));
  parse({"-+hit"});
  ToolCapture capture;
  EXPECT_EQ(run(path), RESULT_DONE);
  EXPECT_TRUE(capture.lines.empty()) << capture.console;
}

TEST_F(FilterRunTest, WriteWithoutFileIsRefused) {
  parse({"-+x", "-write"});
  TextPipe pipe;
  EXPECT_EQ(pipe.addLine("x", nullptr), 0);
  // The input comes from the chain, so there is no file that could be rewritten. The refusal comes
  // even though the line does match.
  EXPECT_EQ(filterFile(nullptr, nullptr, &pipe, -1, nullptr), RESULT_REPORTED);
  EXPECT_NE(messages.take().find("-write requires a filename."), std::string::npos);
}

TEST_F(FilterRunTest, ChainTextInputKeepsItsAttributes) {
  parse({"-+b"});
  TextPipe pipe;
  EXPECT_EQ(pipe.addLine("abc", "rrr"), 0);
  EXPECT_EQ(pipe.addLine("xyz", "r"), 0);
  commandChain.collectText = 1;
  EXPECT_EQ(filterFile(nullptr, nullptr, &pipe, -1, nullptr), RESULT_DONE);
  ASSERT_EQ(commandChain.outText->getCount(), 1);
  const char* letters = nullptr;
  EXPECT_EQ(std::string(commandChain.outText->getLine(0, &letters)), "abc");
  // The hit mark replaces the letter under the "b" only; its neighbours keep the 'r' they arrived
  // with.
  EXPECT_EQ(std::string(letters), "rir");
}

TEST_F(FilterRunTest, UnchangedOutputIsNotRewrittenButWriteallRewrites) {
  std::string path = dir.write("a.txt", "keep\r\nthis\r\n");
  // One pattern matches "keep" and the other "this", so all lines pass and the output equals the
  // input.
  parse({"-+e", "-+t", "-write"});
  EXPECT_EQ(run(path), RESULT_DONE);
  // The line ends are the evidence: on platforms that write a bare "\n" any rewrite would have
  // removed the carriage returns.
  EXPECT_EQ(readAll(path), "keep\r\nthis\r\n");
  // "-writeall" rewrites in spite of equal content, and the carriage returns then disappear
  // wherever text mode does not add them.
  parse({"-+e", "-+t", "-writeall"});
  EXPECT_EQ(run(path), RESULT_DONE);
  EXPECT_EQ(filterOptions.resultFlag, 1);
#ifdef _WIN32
  EXPECT_EQ(readAll(path), "keep\r\nthis\r\n");
#else
  EXPECT_EQ(readAll(path), "keep\nthis\n");
#endif
  EXPECT_EQ(filesInDir(), 1);
}

TEST_F(FilterRunTest, WriteDropsAndReplaces) {
  // The last line has no line end. It gets one in the rewritten file, as lines are written one by
  // one with their ends.
  std::string path = dir.write("a.txt", "one\ntwo\nthree");
  parse({"-!two", "-rep", "/o/0/", "-write"});
  EXPECT_EQ(run(path), RESULT_DONE);
  // Written in text mode: the platform's line ends.
#ifdef _WIN32
  EXPECT_EQ(readAll(path), "0ne\r\nthree\r\n");
#else
  EXPECT_EQ(readAll(path), "0ne\nthree\n");
#endif
}

TEST_F(FilterRunTest, FailedWriteLeavesTheOriginal) {
  std::string original = numberedLines(400);
  std::string path = dir.write("a.txt", original);
  // The pattern also matches 70 to 79, so 11 lines are dropped. The output differs from the input,
  // which is what makes the filter try to write at all.
  parse({"-!line 7", "-write"});
  // The limits let the write fail at once, right after its beginning and in the middle of the
  // output.
  for (num limit : {(num)0, (num)1, (num)500}) {
    failWritesAfter(limit);
    EXPECT_EQ(run(path), RESULT_REPORTED) << limit;
    EXPECT_EQ(readAll(path), original) << limit;
    // The incomplete new file has to be removed as well, not only kept from replacing the
    // original.
    EXPECT_EQ(filesInDir(), 1) << limit;
  }
}

TEST_F(FilterRunTest, OpenCutBlockWritesNothing) {
  std::string original = "keep\nSTART\nsecret\nmore\n";
  std::string path = dir.write("a.txt", original);
  parse({"-cut", "START", "to", "END", "-write"});
  // At the end of the input the block is still open, so everything from START on is missing from
  // the output. Writing that would lose the rest of the file because of a forgotten END.
  EXPECT_EQ(run(path), FILTER_BLOCKS_OPEN);
  EXPECT_EQ(readAll(path), original);
  EXPECT_NE(messages.take().find("1 filter -cut block(s) open at end of: " + path), std::string::npos);
}

TEST_F(FilterRunTest, SelectionErrorMidRunLeavesTheFile) {
  std::string original = "a\nEND\nb\n";
  std::string path = dir.write("a.txt", original);
  // An end marker without its start is an error of the selection.
  parse({"-!a", "-inc", "BEGIN", "to", "END", "-write"});
  // The first line has already been dropped when the error appears at the second, so the output is
  // different but incomplete and must not be written.
  EXPECT_EQ(run(path), RESULT_REPORTED);
  EXPECT_EQ(readAll(path), original);
}

TEST_F(FilterRunTest, RewriteRefusedWhenTheReaderWouldLoseBytes) {
  struct Case {
    const char* label;
    std::string content;
  };
  // Each of these changes on its way through the line reader: a line over the read limit is split,
  // and a lone carriage return or a Ctrl-Z does not come through as an ordinary character. Writing
  // the lines back would alter parts of the file that no option asked to change.
  std::vector<Case> cases = {
      {"long line", std::string(5000, 'x') + "\ndrop\n"},
      {"lone carriage return", "a\rb\ndrop\n"},
      {"ctrl-z", "a\x1A\ndrop\n"},
  };
  for (const Case& c : cases) {
    std::string path = dir.write("loss.txt", c.content);
    // The "drop" line makes the output differ in each case. Without it the run would end as
    // unchanged and never reach the refusal.
    parse({"-!drop", "-write"});
    EXPECT_EQ(run(path), RESULT_REPORTED) << c.label;
    EXPECT_EQ(readAll(path), c.content) << c.label;
    EXPECT_NE(messages.take().find("will not rewrite"), std::string::npos) << c.label;
  }
}

TEST_F(FilterRunTest, LongLineArrivesAsSeveralLines) {
  std::string path = dir.write("a.txt", std::string(5000, 'x') + "\n");
  parse({"-nofile"});
  ToolCapture capture;
  // Without a selection all lines pass, and nothing is written, so splitting the line is
  // acceptable here where a rewrite would be refused.
  EXPECT_EQ(run(path), RESULT_DONE);
  ASSERT_EQ(capture.lines.size(), 2u);
  EXPECT_EQ(capture.lines[0].size(), (size_t)FILTER_READ_LIMIT);
  // The second part is exactly the remainder, so no character is lost or doubled at the point of
  // the split.
  EXPECT_EQ(capture.lines[1].size(), (size_t)(5000 - FILTER_READ_LIMIT));
}

TEST_F(FilterRunTest, WalkCommandRunsTheFilter) {
  dir.write("a.txt", "hit\nmiss\n");
  dir.write("b.txt", "miss\n");
  // The walk gets only the file selection, so the filter options must have been parsed before it
  // starts.
  parse({"-+hit", "-nofile"});
  ToolWalkGuard guard;
  ToolCapture capture;
  ToolWalkResult walk = runToolWalk(WALK_FILTER, "-dir " + dir.path + " -file *.txt");
  EXPECT_EQ(walk.result, RESULT_DONE) << messages.take();
  // Both files are visited, but only the first contributes a line.
  EXPECT_EQ(capture.lines, std::vector<std::string>({"hit"}));
}

TEST(ContextRing, PreviousLinesStopAtUnusedSlots) {
  static ContextRing ring;
  ring.clearUsed();
  // Asking a ring without lines yields null, and so does asking further back than lines were
  // added. Position 1 is the latest line and 0 is not a position.
  EXPECT_EQ(ring.getPrevious(1), nullptr);
  ring.addLine("a");
  ring.addLine("b");
  EXPECT_STREQ(ring.getPrevious(1), "b");
  EXPECT_STREQ(ring.getPrevious(2), "a");
  EXPECT_EQ(ring.getPrevious(3), nullptr);
  EXPECT_EQ(ring.getPrevious(0), nullptr);
  // Three lines more than there are slots overwrite "a", "b" and the first numbers. The newest is
  // SLOTS + 2, so the oldest still held, SLOTS steps back, is 3. The strings passed are
  // temporaries, so the ring has to keep copies.
  for (int i = 0; i < CONTEXT_RING_SLOTS + 3; i++) ring.addLine(std::to_string(i).c_str());
  EXPECT_STREQ(ring.getPrevious(CONTEXT_RING_SLOTS), "3");
  ring.clearUsed();
  // After clearUsed the old lines must be out of reach even though all slots had been filled.
  EXPECT_EQ(ring.getPrevious(1), nullptr);
  ring.freeLines();
}
