// The command chain's containers: the text pipe, collecting and joining text,
// passing collected output on to the next command with its conversions, and
// the printers, read back from the pipe they fill.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/coi/coi.h"
#include "lib/coi/coitable.h"
#include "lib/coi/libfixtures.h"
#include "lib/console_capture.h"
#include "lib/fileset/chainprint.h"
#include "lib/result.h"
#include "lib/textpipe.h"

namespace {

// The lines of a pipe as "text|attributes" entries.
std::vector<std::string> linesOf(TextPipe* pipe) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < pipe->getCount(); i++) {
    const char* attributes = nullptr;
    const char* text = pipe->getLine(i, &attributes);
    // A missing attribute text is shown as (null), so that it cannot be taken for an empty one.
    out.push_back(std::string(text) + "|" + (attributes ? attributes : "(null)"));
  }
  return out;
}

using Lines = std::vector<std::string>;

// ---- the text pipe ------------------------------------------------------------------

TEST(TextPipe, LinesKeepTheirAttributesAndAreReadInOrder) {
  ConsoleCapture capture;
  TextPipe pipe;
  EXPECT_EQ(pipe.addLine("one", "fff"), RESULT_DONE);
  EXPECT_EQ(pipe.addLine("two", nullptr), RESULT_DONE);
  EXPECT_EQ(pipe.getCount(), 2);
  // setLine replaces the text and the attributes of an existing line, and the later reads see the
  // new values.
  EXPECT_EQ(pipe.setLine(1, "TWO", "hhh"), RESULT_DONE);
  const char* attributes = nullptr;
  EXPECT_STREQ(pipe.readLine(&attributes), "one");
  EXPECT_STREQ(attributes, "fff");
  EXPECT_FALSE(pipe.isAtEnd());
  EXPECT_STREQ(pipe.readLine(&attributes), "TWO");
  EXPECT_STREQ(attributes, "hhh");
  EXPECT_TRUE(pipe.isAtEnd());
  // Reading past the end gives null, as does an index outside the pipe. Callers can loop until
  // isAtEnd or until null.
  EXPECT_EQ(pipe.readLine(&attributes), nullptr);
  EXPECT_EQ(pipe.getLine(5, &attributes), nullptr);
  // Reading does not remove lines: both are still there for the dump although the read position is
  // at the end.
  pipe.dump("out");
  EXPECT_EQ(capture.take(), "[pipe out contents (2 lines):]\n[   \"one\"]\n[   \"TWO\"]\n");
  // rewind also drops the lines and does not just move the read position back, so the data is gone
  // afterwards.
  pipe.rewind();
  EXPECT_EQ(pipe.getCount(), 0);
  EXPECT_TRUE(pipe.isAtEnd());
  LibraryMessages messages;
  // setLine does not append: in an empty pipe even index 0 is refused and reported.
  EXPECT_EQ(pipe.setLine(0, "x", ""), RESULT_REPORTED);
  EXPECT_EQ(messages.count(), 1u);
}

// ---- collecting text ----------------------------------------------------------------

TEST(ChainText, TextIsAddedAsOneLineOrSplitAtLineFeeds) {
  ConsoleCapture capture;
  // Attributes run parallel to the text, line ends included. In the first case x belongs to a, yy
  // to the carriage return and line feed, zz to bc and w to the last line feed. A closing line
  // feed adds no further line unless the mode keeps the end, and attributes that are too short are
  // filled with blanks, as abc with x shows.
  struct Case {
    const char* text;
    const char* attributes;
    int32_t mode;
    Lines lines;
  } cases[] = {
      {"a\r\nbc\n", "xyyzzw", CHAIN_TEXT_SPLIT, {"a|x", "bc|zz"}},
      {"a\nb\n", "", CHAIN_TEXT_SPLIT_KEEP_END, {"a|", "b|", "|"}},
      {"a\nb", "xyz", CHAIN_TEXT_ONE_LINE, {"a\nb|xyz"}},
      {"a\n\nb", nullptr, CHAIN_TEXT_SPLIT, {"a|", "|", "b|"}},
      {"", "", CHAIN_TEXT_SPLIT, {"|"}},
      {"abc", "x", CHAIN_TEXT_SPLIT, {"abc|x  "}},
  };
  for (const Case& c : cases) {
    // addText appends to the pipe, so without the reset a case would also see the lines of those
    // before it.
    commandChain.reset();
    EXPECT_EQ(commandChain.addText(c.text, c.attributes, c.mode), RESULT_DONE) << c.text;
    EXPECT_EQ(linesOf(commandChain.outText), c.lines) << c.text;
  }
}

TEST(ChainText, ALineLongerThanTheLimitIsSplitIntoPieces) {
  ConsoleCapture capture;
  std::string longLine(5000, 'a');
  EXPECT_EQ(commandChain.addText(longLine.c_str(), nullptr, CHAIN_TEXT_SPLIT), RESULT_DONE);
  // The first piece holds one character less than the limit and the second the rest, so no
  // character is lost at the cut.
  ASSERT_EQ(commandChain.outText->getCount(), 2);
  EXPECT_EQ(std::string(commandChain.outText->getLine(0, nullptr)).size(), (size_t)CHAIN_LINE_LIMIT - 1);
  EXPECT_EQ(std::string(commandChain.outText->getLine(1, nullptr)).size(), 5000u - (CHAIN_LINE_LIMIT - 1));
}

TEST(ChainText, JoinedTextGrowsTheLastLineWithItsAttributes) {
  ConsoleCapture capture;
  EXPECT_EQ(commandChain.joinText("ab", "ff", false), RESULT_DONE);
  EXPECT_EQ(commandChain.joinText("cd", "h", false), RESULT_DONE);
  // The flag true starts a new line for the text, while false extends the last line. Attributes
  // are fitted to the text on each join: h for cd becomes h and a blank, and tttt for e is cut to
  // t.
  EXPECT_EQ(commandChain.joinText("e", "tttt", true), RESULT_DONE);
  EXPECT_EQ(linesOf(commandChain.outText), (Lines{"abcd|ffh ", "e|t"}));
}

TEST(ChainText, AJoinPastTheLimitIsRefusedAndReportedOnlyOnce) {
  ConsoleCapture capture;
  LibraryMessages messages;
  std::string almost(4090, 'a');
  EXPECT_EQ(commandChain.joinText(almost.c_str(), nullptr, false), RESULT_DONE);
  // 4090 + 5 = 4095 characters still fit. One more is refused as a whole, and the line keeps its
  // 4095 characters.
  EXPECT_EQ(commandChain.joinText("12345", nullptr, false), RESULT_DONE);   // exactly 4095
  EXPECT_EQ(commandChain.joinText("6", nullptr, false), RESULT_NOTHING_DONE);
  EXPECT_EQ(commandChain.joinText("7", nullptr, false), RESULT_NOTHING_DONE);
  // The two messages are the error and its hint, both from the first refusal; the second refusal
  // returns the same result silently.
  ASSERT_EQ(messages.count(), 2u);
  EXPECT_TRUE(messages.hasError("line buffer overflow: cannot join \"6\" and following"));
  EXPECT_EQ(messages.messages[1].kind, 3);
  EXPECT_EQ(messages.messages[1].text, "buffered lines may have 4086 characters max.\n");
  EXPECT_EQ(std::string(commandChain.outText->getLine(0, nullptr)).size(), 4095u);
}

// ---- passing on ------------------------------------------------------------------------

TEST(ChainPassOn, CollectedFileNamesReachTheNextCommand) {
  ConsoleCapture capture;
  commandChain.collectFiles = 1;
  Coi a("a.txt", nullptr), b("b.txt", nullptr);
  EXPECT_EQ(commandChain.addFile(&a), 0);
  EXPECT_EQ(commandChain.addFile(&b), 0);
  // passOn turns the collected output into the input of the next command: it sets the matching use
  // flag, clears the collect flag and leaves the output list empty, ready for that command's own
  // results.
  EXPECT_EQ(commandChain.passOn("del"), RESULT_DONE);
  EXPECT_EQ(commandChain.useFiles, 1);
  EXPECT_EQ(commandChain.useText, 0);
  EXPECT_EQ(commandChain.collectFiles, 0);
  ASSERT_EQ(commandChain.getInFileCount(), 2);
  EXPECT_STREQ(commandChain.getInFile(1)->getName(), "b.txt");
  EXPECT_EQ(commandChain.outFiles->getCount(), 0);
}

TEST(ChainPassOn, TextAndFileNamesTogetherAreAConflict) {
  ConsoleCapture capture;
  LibraryMessages messages;
  commandChain.collectFiles = commandChain.collectText = 1;
  Coi a("a.txt", nullptr);
  EXPECT_EQ(commandChain.addFile(&a), 0);
  EXPECT_EQ(commandChain.addText("line", "", CHAIN_TEXT_ONE_LINE), 0);
  // Both kinds being requested is no error in itself; the conflict arises because both actually
  // hold data. The next test collects just one of them and succeeds.
  EXPECT_EQ(commandChain.passOn("x"), RESULT_REPORTED);
  EXPECT_EQ(messages.only(), "command chaining: cannot use text data AND filename list in parallel.");
}

TEST(ChainPassOn, WithBothKindsCollectedTheEmptyOneIsDropped) {
  ConsoleCapture capture;
  commandChain.collectFiles = commandChain.collectText = 1;
  EXPECT_EQ(commandChain.addText("line", "", CHAIN_TEXT_ONE_LINE), 0);
  EXPECT_EQ(commandChain.passOn("sort"), RESULT_DONE);
  EXPECT_EQ(commandChain.useFiles, 0);
  // Both flags were set but no file name came, so the text alone decides what the next command
  // uses.
  EXPECT_EQ(commandChain.useText, 1);
}

TEST(ChainPassOn, FileNamesBecomeTextOnRequest) {
  ConsoleCapture capture;
  commandChain.collectFiles = commandChain.filesToText = 1;
  Coi a("dir\\a.txt", nullptr);
  EXPECT_EQ(commandChain.addFile(&a), 0);
  // Each name becomes one text line with empty attributes. The request is cleared afterwards, so
  // it applies to this step of the chain and not to the next.
  EXPECT_EQ(commandChain.passOn("filt"), RESULT_DONE);
  EXPECT_EQ(commandChain.useText, 1);
  EXPECT_EQ(commandChain.useFiles, 0);
  EXPECT_EQ(linesOf(commandChain.inText), (Lines{"dir\\a.txt|"}));
  EXPECT_EQ(commandChain.filesToText, 0);
}

TEST(ChainPassOn, TextLinesBecomeFileNamesOnRequest) {
  ConsoleCapture capture;
  commandChain.collectText = commandChain.textToFiles = 1;
  EXPECT_EQ(commandChain.addText("one.txt\ntwo.txt\n", "", CHAIN_TEXT_SPLIT), 0);
  // Added directly to the pipe, this line keeps its line feed, which addText would have split off.
  // The conversion has to strip it, or the file name would end in a line feed.
  EXPECT_EQ(commandChain.outText->addLine("three.txt\n", ""), 0);
  EXPECT_EQ(commandChain.passOn("del"), RESULT_DONE);
  EXPECT_EQ(commandChain.useFiles, 1);
  EXPECT_EQ(commandChain.useText, 0);
  ASSERT_EQ(commandChain.getInFileCount(), 3);
  EXPECT_STREQ(commandChain.getInFile(0)->getName(), "one.txt");
  EXPECT_STREQ(commandChain.getInFile(2)->getName(), "three.txt");
}

TEST(ChainPassOn, NoTextForFileNamesStopsTheChain) {
  ConsoleCapture capture;
  LibraryMessages messages;
  commandChain.collectText = commandChain.textToFiles = 1;
  // Text was expected but none arrived, so there are no names for del. The result says that
  // nothing was done, which callers must tell apart from a reported error.
  EXPECT_EQ(commandChain.passOn("del"), RESULT_NOTHING_DONE);
  EXPECT_EQ(messages.only(), "chaining stops before del: no more filenames\n");
}

TEST(ChainPassOn, BothConversionsAtOnceAreRefused) {
  ConsoleCapture capture;
  LibraryMessages messages;
  commandChain.collectText = 1;
  commandChain.textToFiles = commandChain.filesToText = 1;
  EXPECT_EQ(commandChain.addText("x", "", CHAIN_TEXT_ONE_LINE), 0);
  EXPECT_EQ(commandChain.passOn("del"), RESULT_REPORTED);
  EXPECT_EQ(messages.only(), "command chaining stopped: cannot execute text2files AND files2text");
  // The request is cleared although the step failed, so it does not carry over into a later chain.
  EXPECT_EQ(commandChain.textToFiles, 0);
}

TEST(ChainPassOn, ExpectedTextThatDidNotComeIsMadeFromTheFileNames) {
  ConsoleCapture capture;
  commandChain.collectText = 1;
  Coi a("a.txt", nullptr);
  // The name is stored although the collectFiles flag is off. passOn finds the text pipe empty and
  // falls back to the names, without filesToText having been asked for.
  EXPECT_EQ(commandChain.addFile(&a), 0);
  EXPECT_EQ(commandChain.passOn("filt"), RESULT_DONE);
  EXPECT_EQ(linesOf(commandChain.inText), (Lines{"a.txt|"}));
}

TEST(ChainPassOn, TheInputDumpListsTextAndFiles) {
  ConsoleCapture capture;
  commandChain.collectFiles = 1;
  Coi a("a.txt", nullptr);
  EXPECT_EQ(commandChain.addFile(&a), 0);
  EXPECT_EQ(commandChain.passOn("x"), 0);
  // The line is put straight into the input, so that the dump has something to show in both
  // sections.
  EXPECT_EQ(commandChain.inText->addLine("t", ""), 0);
  commandChain.dumpInput();
  EXPECT_EQ(capture.take(), "[indata]\nt\n[infiles]\na.txt\n");
}

// ---- printers ----------------------------------------------------------------------------

TEST(ChainPrinters, AttributeTextGoesIntoThePipeWhileTextIsCollected) {
  ConsoleCapture capture;
  commandChain.collectText = 1;
  printAttrText('f', ATTR_TEXT_NEW_LINE, "%s", "name.txt");
  printAttrText('t', 0, " %d", 12);
  printAttrText('i', ATTR_TEXT_BREAK_FIRST, "%s", "hit");
  printAttrText('a', ATTR_TEXT_BREAK_FIRST | ATTR_TEXT_NEW_LINE, "%s", "rep");
  // The attribute letter is repeated for each character: eight f for name.txt and three t for the
  // blank and 12. In the pipe the new-line flag of the first call does not end the line, so the
  // number joins it; a break first adds an empty line and then a line for its text.
  EXPECT_EQ(linesOf(commandChain.outText), (Lines{"name.txt 12|ffffffffttt", "|", "hit|iii", "|", "rep|aaa"}));
  EXPECT_EQ(capture.take(), "");
}

// A break before a joined text leaves an empty line between: the break adds
// one line and the join starts another for the text.
TEST(ChainPrinters, ABreakBeforeAJoinedTextLeavesAnEmptyLine) {
  ConsoleCapture capture;
  commandChain.collectText = 1;
  printAttrText('x', 0, "%s", "abcde");
  printAttrText('x', ATTR_TEXT_BREAK_FIRST, "%s", "g");
  // Without a break h extends the line of g, and each character keeps the letter of its own call.
  printAttrText('y', 0, "%s", "h");
  EXPECT_EQ(linesOf(commandChain.outText), (Lines{"abcde|xxxxx", "|", "gh|xy"}));
}

TEST(ChainPrinters, AttributeTextPrintsColouredWithoutAChain) {
  ConsoleCapture capture;
  // In HTML mode the colour shows up as a tag that can be compared as text. On the console both
  // flags take effect: one line feed before the text and one after it.
  generalSwitches.htmlMode = 1;
  printAttrText('h', ATTR_TEXT_BREAK_FIRST | ATTR_TEXT_NEW_LINE, "%s", "x");
  EXPECT_EQ(capture.take(), "\n<font color=\"00FF00\">x</font>\n");
}

TEST(ChainPrinters, TextLinesGoToThePipeWithBlankAttributes) {
  ConsoleCapture capture;
  commandChain.collectText = 1;
  // Each line gets as many blanks for attributes as it has characters, five for first. The line
  // feed at the end of the format does not produce a third, empty line.
  printTextLines("%s\n%s\n", "first", "second line");
  EXPECT_EQ(linesOf(commandChain.outText), (Lines{"first|     ", "second line|           "}));
  commandChain.collectText = 0;
  printTextLines("plain\nend");
  // On the console a missing final line feed is added, so plain and end both close their lines.
  EXPECT_EQ(capture.take(), "plain\nend\n");
}

TEST(ChainPrinters, MarkupLinesTurnColourTagsIntoLetters) {
  ConsoleCapture capture;
  commandChain.collectText = 1;
  // A tag gives the following characters its letter, in these cases its own first character with
  // its case: Red gives R and blue gives b. [def] goes back to blanks, and doubled brackets stand
  // for one real bracket, so the stretch from the blank before ok to the one after [1] has eight
  // blanks.
  printMarkupLine(false, "[Red]err[def] ok [[1]] [GREEN]g");
  // Here true means to join the last line, the reverse of the flag of joinText, where true starts
  // a new one.
  printMarkupLine(true, "%s", "[blue]more");
  EXPECT_EQ(linesOf(commandChain.outText), (Lines{"err ok [1] gmore|RRR        Gbbbb"}));
}

TEST(ChainPrinters, APipeLineLosesOneTrailingLineFeed) {
  ConsoleCapture capture;
  TextPipe pipe;
  printToPipe(&pipe, "%s\n", "a");
  // One line feed is removed, not all of them, so b keeps the first of its two.
  printToPipe(&pipe, "%s", "b\n\n");
  EXPECT_EQ(linesOf(&pipe), (Lines{"a|", "b\n|"}));
  // A null pipe sends the text to the console, and there the line feed stays.
  printToPipe(nullptr, "to %s\n", "console");
  EXPECT_EQ(capture.take(), "to console\n");
}

TEST(ChainPrinters, RedirectedTextFillsAFileInANewFolder) {
  ConsoleCapture capture;
  TempDir dir;
  std::string path = libraryPath(dir, "out\\list.txt");
  // With true the text goes into the file, whose missing folder out is created first, and the
  // console just gets the path. The last line is closed with a line feed although the format has
  // none.
  EXPECT_EQ(printRedirected(path.c_str(), true, "%s\n%s", "a", "b"), RESULT_DONE);
  EXPECT_EQ(capture.take(), "written: " + path + "\n");
  // Opened in binary mode, so that line ends are compared byte for byte and not translated on
  // reading.
  std::ifstream in(dir.file("out/list.txt"), std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(), "a\nb\n");
  // After the call no redirection and no registered file name may remain, or later output could
  // still be directed at the finished file.
  EXPECT_EQ(getRedirectFile(), nullptr);
  EXPECT_STREQ(getRegisteredWriteFile(), "");
  // With false nothing is written to disk: the name and the text appear on the console behind a
  // :file: marker.
  EXPECT_EQ(printRedirected("name", false, "x\n"), RESULT_DONE);
  EXPECT_EQ(capture.take(), "\n:file:\nname\nx\n");
}

TEST(ChainPrinters, AFileThatCannotBeWrittenIsReported) {
  ConsoleCapture capture;
  LibraryMessages messages;
  TempDir dir;
  // The name of the folder is taken by a file, so the folder cannot be made, and the failure must
  // be reported once and not a second time for the file below it.
  dir.write("taken", "a file, not a folder");
  std::string path = libraryPath(dir, "taken\\list.txt");
  EXPECT_EQ(printRedirected(path.c_str(), true, "a"), RESULT_REPORTED);
  EXPECT_EQ(messages.count(), 1u);
}

}  // namespace
