// Binary text extraction: words and lines out of binary bytes, the wrap
// column, short runs, the high-character thresholds, rewrapping, escaping of
// header-like lines, and the print and search modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/binextract.h"
#include "lib/charclass.h"
#include "lib/result.h"
#include "lib/tables.h"
#include "message_capture.h"

namespace {
// Filled by collectLine and shared by the tests here. extractLines empties it first; a test that
// runs an extractor itself has to clear it before the run.
std::vector<std::string> sunk;
// What collectLine returns after storing its line. A non-zero value makes extract stop, with that
// line already in sunk.
int32_t sinkResult = 0;

// A length of 0 or less means that the text ends at its NUL instead. A line handed over without
// addLineEnd gets a visible suffix, so it cannot pass for an ordinary one in a comparison.
int32_t collectLine(void*, const char* text, int32_t length, bool addLineEnd) {
  std::string line = length > 0 ? std::string(text, (size_t)length) : std::string(text);
  sunk.push_back(addLineEnd ? line : line + "<no line end>");
  return sinkResult;
}

int progressCalls = 0;
int32_t progressResult = 0;
int32_t countProgress(void*) {
  progressCalls++;
  return progressResult;
}

// Restores the options the extractor reads.
struct ExtractOptions {
  // The initializers read the globals when the object is made, so a test declares it before
  // changing an option. The destructor puts the values back also when an ASSERT leaves the test
  // early.
  int32_t wrap = globalOptions.binaryWrapColumn;
  uint8_t rewrap = globalOptions.rewrap;
  uint8_t threshold = highCharThreshold;
  uint8_t namesOnly = globalOptions.namesOnly;
  uint8_t noFileNames = globalOptions.noFileNames;
  uint8_t firstHit = globalOptions.firstHit;
  ~ExtractOptions() {
    globalOptions.binaryWrapColumn = wrap;
    globalOptions.rewrap = rewrap;
    highCharThreshold = threshold;
    globalOptions.namesOnly = namesOnly;
    globalOptions.noFileNames = noFileNames;
    globalOptions.firstHit = firstHit;
    // The callback results go back to 0 here too, or a stop requested by one test would end the
    // extraction in the next.
    sinkResult = 0;
    progressResult = 0;
  }
};

// The lines that mode 3 writes for the bytes.
std::vector<std::string> extractLines(const std::string& bytes, int32_t* outResult = nullptr) {
  sunk.clear();
  MemoryBytes memory = {bytes.data(), (num)bytes.size(), 0};
  BinaryTextExtractor extractor(&memory, readMemoryBytes, "test.bin");
  extractor.writeSnapText = collectLine;
  int32_t result = extractor.extract(EXTRACT_SNAPFILE);
  if (outResult) *outResult = result;
  // Returns a copy, so a later run that clears sunk leaves the caller's lines alone.
  return sunk;
}

std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; i++) out += piece;
  return out;
}
}  // namespace

// A full line ends exactly at the wrap column. Forty words of five characters are 200: at column
// 80 that makes 80, 80 and 40, so 16, 16 and 8 words. The 70 x at column 30 come out as 30, 30 and
// 10, and empty input gives no line at all.
TEST(BinaryExtraction, PlainTextBecomesLinesHandedOnAtTheWrapColumn) {
  ExtractOptions keep;
  globalOptions.rewrap = 0;
  struct Case {
    int32_t wrap;
    std::string input;
    std::vector<std::string> lines;
  } cases[] = {
      {80, repeat("word ", 40), {repeat("word ", 16), repeat("word ", 16), repeat("word ", 8)}},
      {40, repeat("word ", 20), {repeat("word ", 8), repeat("word ", 8), repeat("word ", 4)}},
      // A word without breaks ends at the wrap column.
      {30, std::string(70, 'x'), {std::string(30, 'x'), std::string(30, 'x'), std::string(10, 'x')}},
      {80, "", {}},
  };
  for (const Case& c : cases) {
    globalOptions.binaryWrapColumn = c.wrap;
    EXPECT_EQ(extractLines(c.input), c.lines) << "wrap " << c.wrap << " input " << c.input.size();
  }
}

TEST(BinaryExtraction, LongInputsCrossReadBlocksWithoutLosingText) {
  ExtractOptions keep;
  globalOptions.rewrap = 0;
  globalOptions.binaryWrapColumn = 80;
  std::string input = repeat("word ", 2000);   // 10,000 bytes: three read blocks
  std::vector<std::string> lines = extractLines(input);
  // 10,000 characters at 80 a line are 125 lines with nothing left over, so the last line can be
  // held to 80 as well.
  ASSERT_EQ(lines.size(), 125u);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.size(), 80u);
    joined += line;
  }
  EXPECT_EQ(joined, input);
}

// A run of three or more is kept, and the binary byte that ends it leaves one blank: 01 ab 01 abcd
// 01 xy 02 gives "abcd ". A run that reaches the end of the input is kept even with two characters
// and gets no blank.
TEST(BinaryExtraction, RunsShorterThanThreeBetweenBinaryBytesAreDropped) {
  ExtractOptions keep;
  globalOptions.rewrap = 0;
  globalOptions.binaryWrapColumn = 80;
  highCharThreshold = HIGH_CHARS_OFF;
  // The literals are split because a hex escape swallows the hex digits behind it: without the
  // split, 01 and "ab" would be one escape. The explicit lengths keep the NUL of the last case in
  // the string.
  struct Case {
    std::string input;
    std::vector<std::string> lines;
  } cases[] = {
      {std::string("\x01" "ab\x01" "abcd\x01" "xy\x02", 12), {"abcd "}},
      {std::string("ab\x01" "cde\x01", 7), {"cde "}},                   // also at the start of a file
      {std::string("\x01\x02\x03", 3), {}},
      {std::string("\x01" "ab\x01" "gh", 6), {"gh"}},                   // the last run is kept
      {std::string("abc\x01\x01\x01" "def\x01", 10), {"abc def "}},
      {std::string("aaa  bbb\x01", 9), {"aaa bbb "}},                  // two blanks keep one
      {std::string("one\ntwo\n", 8), {"one two "}},                    // a LF counts as a blank here
      {std::string("abc\x00" "def", 7), {"abc def"}},
  };
  for (const Case& c : cases) EXPECT_EQ(extractLines(c.input), c.lines) << c.input;
}

// A byte that is no letter splits the run around it. With the threshold on, "ab", 200, "cd" is one
// run of five; with it off, two runs of two are left and both are dropped. "abc" and "def" are
// long enough to survive the split, so there the byte shows up as a blank.
TEST(BinaryExtraction, HighBytesAreTextOnlyUnderTheUmlautThreshold) {
  ExtractOptions keep;
  globalOptions.rewrap = 0;
  globalOptions.binaryWrapColumn = 80;
  struct Case {
    uint8_t threshold;
    std::string input;
    std::vector<std::string> lines;
  } cases[] = {
      {HIGH_CHARS_ON, "ab\xC8" "cd\x01", {"ab\xC8" "cd "}},   // 200 is a letter
      {HIGH_CHARS_OFF, "ab\xC8" "cd\x01", {}},               // 200 is binary: two short runs
      {HIGH_CHARS_OFF, "abc\xC8" "def\x01", {"abc def "}},
      {HIGH_CHARS_ON, "abc\xC0" "def", {"abc def"}},         // 192 itself is no letter
      {HIGH_CHARS_ON, "abc\x90" "def", {"abc def"}},         // below the threshold: binary
      {HIGH_CHARS_ON, "abc\xFF" "def", {"abc def"}},         // 255 never is a letter
      {HIGH_CHARS_OFF, "abc\xFF" "def", {"abc def"}},
  };
  for (const Case& c : cases) {
    highCharThreshold = c.threshold;
    // The cast prints the threshold as a number; a uint8_t would go to the stream as a character.
    EXPECT_EQ(extractLines(c.input), c.lines) << (int)c.threshold << " " << c.input;
  }
}

TEST(BinaryExtraction, RewrappingKeepsEveryByteButNulInTheWords) {
  ExtractOptions keep;
  globalOptions.binaryWrapColumn = 80;
  highCharThreshold = HIGH_CHARS_OFF;
  std::string input("ab\x01" "cd\tef\xE4\0gh", 12);
  globalOptions.rewrap = 1;
  // The bytes 01, tab and E4 stay inside the word and the NUL becomes a blank.
  EXPECT_EQ(extractLines(input), (std::vector<std::string>{std::string("ab\x01" "cd\tef\xE4 gh")}));
  // CR and LF together leave one blank, not two.
  EXPECT_EQ(extractLines("line one\r\nline two\r\n"), (std::vector<std::string>{"line one line two "}));
  globalOptions.rewrap = 0;
  // Without rewrapping those bytes split the text into ab, cd, ef and gh. The first three are too
  // short, and gh stays as the last run.
  EXPECT_EQ(extractLines(input), (std::vector<std::string>{"gh"}));
}

// The x run with its blank takes 101 characters. The y run would bring the line to 201, over the
// limit of 190. The z run would bring it to 181, below the limit but past the wrap column of 170,
// so it opens the second line.
TEST(BinaryExtraction, ALineNeverTakesAWordThatWouldMakeIt190CharactersOrMore) {
  ExtractOptions keep;
  globalOptions.rewrap = 0;
  globalOptions.binaryWrapColumn = 170;
  std::string x(100, 'x'), y(100, 'y'), z(80, 'z');
  std::vector<std::string> lines = extractLines(x + "\x01" + y + "\x01" + z + "\x01");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], x + " ");   // the y run is left out
  EXPECT_EQ(lines[1], z + " ");
  for (const std::string& line : lines) EXPECT_LT(line.size(), 190u);
}

// A quote is put in front when a line starts with a record header. A header further along the
// line, or a word that merely begins like one (":files"), is left as it is.
TEST(BinaryExtraction, HeaderLikeLinesAreEscapedSoTheyStartNoRecord) {
  ExtractOptions keep;
  globalOptions.rewrap = 0;
  globalOptions.binaryWrapColumn = 80;
  struct Case {
    std::string input;
    std::string line;
  } cases[] = {
      {"\x01:file: phantom record\x01", "':file: phantom record "},
      {"\x01:file:\x01", "':file: "},
      {"\x01:snapfile kft,1.0.7,lprefix=:file:\x01", "':snapfile kft,1.0.7,lprefix=:file: "},
      {"\x01:cluster kft,prefix=#\x01", "':cluster kft,prefix=# "},
      {"\x01text :file: inside\x01", "text :file: inside "},
      {"\x01:files are fine\x01", ":files are fine "},
  };
  for (const Case& c : cases) EXPECT_EQ(extractLines(c.input), std::vector<std::string>{c.line}) << c.input;

  // A record-start line that only becomes one after wrapping is escaped too.
  globalOptions.binaryWrapColumn = 20;
  // The 20 a's fill the first line at column 20, so ":file:" moves to the start of the second. The
  // escape therefore has to be decided on finished lines, not on the input.
  std::vector<std::string> lines = extractLines(std::string(20, 'a') + ":file: x");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "':file: x");
}

TEST(BinaryExtraction, SnapfileModeCountsLinesAndBytesAndStopsOnRequest) {
  ExtractOptions keep;
  globalOptions.rewrap = 0;
  globalOptions.binaryWrapColumn = 20;
  std::string input = std::string(20, 'a') + std::string(20, 'b') + ":file:";
  sunk.clear();
  MemoryBytes memory = {input.data(), (num)input.size(), 0};
  BinaryTextExtractor extractor(&memory, readMemoryBytes, "x.bin");
  extractor.writeSnapText = collectLine;
  extractor.reportProgress = countProgress;
  progressCalls = 0;
  // The total runs on across extractions, so the test compares the difference.
  uint32_t linesBefore = globalOptions.scanTotalLines;
  EXPECT_EQ(extractor.extract(EXTRACT_SNAPFILE), 0);
  EXPECT_EQ(sunk.size(), 3u);
  EXPECT_EQ(extractor.linesWritten, 3);
  // The third line is 7 characters, since ":file:" has 6 and the quote adds one; together the
  // lines make 47.
  EXPECT_EQ(extractor.bytesWritten, 20 + 20 + 7);   // the escape counts
  EXPECT_EQ(globalOptions.scanTotalLines - linesBefore, 3u);
  EXPECT_EQ(progressCalls, 3);

  // First the sink asks for the stop, then the progress callback. One line is in sunk either way,
  // which shows that progress is reported after the line was handed to the sink.
  for (int32_t* stopper : {&sinkResult, &progressResult}) {
    *stopper = 19;
    // The first run read the bytes to their end; without the reset there would be nothing left to
    // extract.
    memory.offset = 0;
    sunk.clear();
    EXPECT_EQ(extractor.extract(EXTRACT_SNAPFILE), RESULT_STOP);
    EXPECT_EQ(sunk.size(), 1u);   // nothing after the stop
    *stopper = 0;
  }
}

// Snapfile mode needs writeSnapText. Without it extract reports an internal error and returns
// RESULT_REPORTED.
TEST(BinaryExtraction, SnapfileModeWithoutASinkIsAnInternalError) {
  ExtractOptions keep;
  MessageCapture capture;
  std::string input = "some text";
  MemoryBytes memory = {input.data(), (num)input.size(), 0};
  BinaryTextExtractor extractor(&memory, readMemoryBytes, "x.bin");
  EXPECT_EQ(extractor.extract(EXTRACT_SNAPFILE), RESULT_REPORTED);
  EXPECT_EQ(capture.take(), "1:int. #128301: no snapfile sink for extracted text");
}

// The callbacks and counters go, so writeSnapText has to be set again after clear before a further
// run in snapfile mode.
TEST(BinaryExtraction, ClearKeepsOnlyTheBoundFile) {
  std::string input = "abc";
  MemoryBytes memory = {input.data(), (num)input.size(), 0};
  BinaryTextExtractor extractor(&memory, readMemoryBytes, "name.bin");
  extractor.writeSnapText = collectLine;
  extractor.bytesWritten = 5;
  extractor.clear();
  EXPECT_EQ(extractor.file, &memory);
  EXPECT_EQ(extractor.readBytes, readMemoryBytes);
  EXPECT_STREQ(extractor.fileName, "name.bin");
  EXPECT_EQ(extractor.writeSnapText, nullptr);
  EXPECT_EQ(extractor.bytesWritten, 0);
}

TEST(BinaryExtraction, PrintModeWritesEachLineToStandardOutput) {
  ExtractOptions keep;
  globalOptions.rewrap = 0;
  globalOptions.binaryWrapColumn = 80;
  std::string input("\x01\x01hello binary world\x01\x02", 22);
  MemoryBytes memory = {input.data(), (num)input.size(), 0};
  BinaryTextExtractor extractor(&memory, readMemoryBytes, "x.bin");
  testing::internal::CaptureStdout();
  EXPECT_EQ(extractor.extract(EXTRACT_PRINT), 0);
  // The blank stands for the binary byte behind "world"; the line feed is added by print mode.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello binary world \n");
}

namespace {
struct SearchRun {
  std::string printed;
  int32_t result;
  std::string lastAttributes;
};

// The words all go into row 0 of the array, where they are searched for together. The extractor
// gets the address of the local array, which lives until the search is done.
SearchRun searchFor(const std::string& input, std::vector<const char*> words) {
  Array patterns("grep");
  for (const char* w : words) EXPECT_EQ(patterns.addStringToRow(0, w), 0);
  MemoryBytes memory = {input.data(), (num)input.size(), 0};
  BinaryTextExtractor extractor(&memory, readMemoryBytes, "f.bin");
  extractor.patternWords = &patterns;
  testing::internal::CaptureStdout();
  SearchRun run;
  run.result = extractor.extract(EXTRACT_SEARCH);
  run.printed = testing::internal::GetCapturedStdout();
  // Copied into a string here because the extractor ends with this function.
  run.lastAttributes = extractor.markedAttributes;
  return run;
}
}  // namespace

TEST(BinarySearch, AFileIsAHitWhenEveryWordIsInALineOrTheOneBefore) {
  ExtractOptions keep;
  globalOptions.rewrap = 0;
  globalOptions.binaryWrapColumn = 80;
  globalOptions.namesOnly = 0;
  globalOptions.noFileNames = 0;
  globalOptions.firstHit = 0;

  // A hit sets this to 1, so it is put back to 0 before a search that should find nothing.
  binaryTextFound = 0;
  SearchRun one = searchFor("\x01\x01" "alpha then beta\x01", {"alpha", "beta"});
  EXPECT_EQ(one.printed, "f.bin :\n   alpha then beta \n");
  EXPECT_EQ(one.result, 0);
  EXPECT_EQ(binaryTextFound, 1);

  binaryTextFound = 0;
  SearchRun none = searchFor("\x01" "alpha only\x01", {"alpha", "beta"});
  EXPECT_EQ(none.printed, "");
  EXPECT_EQ(binaryTextFound, 0);

  // Lines that ended at a LF keep no tail for the next one.
  SearchRun split = searchFor("\x01" "has alpha\n" "has beta\n", {"alpha", "beta"});
  EXPECT_EQ(split.printed, "");

  globalOptions.binaryWrapColumn = 20;
  // At column 20 the input breaks into two lines of 20 characters, with alpha in the first and
  // beta in the second. Both are printed, joined by the slash and backslash in front.
  SearchRun wrapped = searchFor("alpha aaaaaaaaaaaaaa" "bbbbbbbbbbbbbbb beta", {"alpha", "beta"});
  EXPECT_EQ(wrapped.printed, "f.bin :\n / alpha aaaaaaaaaaaaaa\n\\  bbbbbbbbbbbbbbb beta\n");
  // The attributes run along the printed second line, its three-character prefix included: p for
  // the backslash, 18 blanks for two blanks, 15 b's and a blank, then iiii for beta.
  EXPECT_EQ(wrapped.lastAttributes, "p" + std::string(18, ' ') + "iiii");
}

TEST(BinarySearch, NamesOnlyNoFileNamesAndFirstHit) {
  ExtractOptions keep;
  globalOptions.rewrap = 0;
  globalOptions.binaryWrapColumn = 20;
  // Each half is 20 characters, so at column 20 the input gives two lines that both hold the
  // words.
  std::string input = "alpha one and beta x" "alpha two and beta y";
  globalOptions.namesOnly = 1;
  SearchRun names = searchFor(input, {"alpha", "beta"});
  EXPECT_EQ(names.printed, "f.bin\n");
  // A result of 1 means that the search ended at its first hit; 0 means that it ran through the
  // file.
  EXPECT_EQ(names.result, 1);

  globalOptions.namesOnly = 0;
  globalOptions.noFileNames = 1;
  SearchRun both = searchFor(input, {"beta"});
  EXPECT_EQ(both.printed, "   alpha one and beta x\n   alpha two and beta y\n");
  EXPECT_EQ(both.result, 0);

  // noFileNames is still set from the step before, hence no file name line here either.
  globalOptions.firstHit = 1;
  SearchRun first = searchFor(input, {"beta"});
  EXPECT_EQ(first.printed, "   alpha one and beta x\n");
  EXPECT_EQ(first.result, 1);
}
