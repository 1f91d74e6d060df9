// Bounded copies, number texts, comparisons, searches and the options record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/basic.h"
#include "lib/output.h"
#include "support/messagehost.h"

// The size counts the terminator, so 5 lets four characters through and 1 leaves only the NUL. The
// "keep" checks come first because the size 1 copy empties the buffer, after which an untouched
// buffer could no longer be recognised.
TEST(BoundedCopy, CopiesAtMostSizeMinusOneAndNeverTouchesForZeroOrNegative) {
  char buf[16];
  strcpy(buf, "keep");
  copyString(buf, "abcdefg", 0);
  EXPECT_STREQ(buf, "keep");
  copyString(buf, "abcdefg", -3);
  EXPECT_STREQ(buf, "keep");
  copyString(buf, "abcdefg", 1);
  EXPECT_STREQ(buf, "");
  copyString(buf, "abcdefg", 5);
  EXPECT_STREQ(buf, "abcd");
  copyString(buf, "abc", 16);
  EXPECT_STREQ(buf, "abc");
}

// The count includes the terminator too: 4 gives three dashes, and 200 is cut to the buffer's 10,
// which gives nine. Unlike copyString, a count of 0 still writes, leaving an empty text.
TEST(BoundedCopy, FillCountsTheTerminatorAndIsCappedByTheBuffer) {
  char buf[100];
  fillChars(buf, '-', 4, 100);
  EXPECT_STREQ(buf, "---");
  fillChars(buf, '-', 200, 10);
  EXPECT_STREQ(buf, "---------");
  fillChars(buf, '-', 0, 10);
  EXPECT_STREQ(buf, "");
}

TEST(BoundedCopy, AppendFormatNeverPassesTheBuffer) {
  // Two of the eight places are taken and one is kept for the NUL, so five of the nine new
  // characters fit.
  char buf[8] = "ab";
  appendFormat(buf, sizeof(buf), "%s", "cdefghijk");
  EXPECT_STREQ(buf, "abcdefg");
  appendFormat(buf, sizeof(buf), "%d", 5);   // already full: unchanged
  EXPECT_STREQ(buf, "abcdefg");
  std::string longText(10000, 'x');
  char big[5000] = "";
  appendFormat(big, sizeof(big), "%s", longText.c_str());
  EXPECT_EQ(strlen(big), 4096u);   // the scratch buffer cuts at 4096
}

TEST(BoundedCopy, DupTrimAndCase) {
  char* d = dupBytes("hello", 3);
  EXPECT_STREQ(d, "hel");
  // The copy belongs to the caller and is released with free.
  free(d);
  char t[] = "a b \t  ";
  trimTrailingBlanks(t);
  // Only spaces are trimmed: the tab stops the trimming, and the space before it stays as well.
  EXPECT_STREQ(t, "a b \t");
  char c[] = "MiXeD";
  changeCase(c, 1);
  EXPECT_STREQ(c, "MIXED");
  changeCase(c, 2);
  EXPECT_STREQ(c, "mixed");
  changeCase(c, 3);
  EXPECT_STREQ(c, "mixed");
}

// The width is a minimum and 0 asks for no padding. With a buffer of the caller's own, the result
// is that buffer.
TEST(NumberText, Formats) {
  EXPECT_STREQ(numToText(42, 5), "00042");
  EXPECT_STREQ(numToHex(255, 16), "00000000000000FF");
  EXPECT_STREQ(numToPaddedText(42, 5), "   42");
  EXPECT_STREQ(numToText(INT64_MIN, 0), "-9223372036854775808");
  EXPECT_EQ(strlen(numToText(1, 64)), 64u);
  char own[NUM_TEXT_SIZE];
  EXPECT_EQ(numToText(7, 2, own), own);
  EXPECT_STREQ(own, "07");
}

// Reading stops at the first character that doesn't fit, and a text without digits gives 0, so
// callers can't tell "x" from a real zero. parseHexByte does report failure: it wants two hex
// digits and answers -1 otherwise, while "aF" is 10 * 16 + 15 = 175.
TEST(NumberText, Parses) {
  struct Case {
    const char* text;
    num value;
  } cases[] = {
      {"0x1f", 31}, {"0x", 0}, {"12abc", 12}, {"  -17", -17}, {"+5", 5}, {"", 0}, {"x", 0},
      {"9223372036854775807", INT64_MAX}, {"0xFFFFFFFFFF", 0xFFFFFFFFFFLL},
  };
  for (const Case& c : cases) EXPECT_EQ(textToNum(c.text), c.value) << c.text;
  EXPECT_EQ(parseHexByte("g1"), -1);
  EXPECT_EQ(parseHexByte("a"), -1);
  EXPECT_EQ(parseHexByte(""), -1);
  EXPECT_EQ(parseHexByte("aF"), 175);
  EXPECT_TRUE(isHexDigit('F'));
  EXPECT_FALSE(isHexDigit('g'));
  EXPECT_TRUE(isStarToken("*"));
  EXPECT_FALSE(isStarToken("**"));
  EXPECT_TRUE(hasPrefix("abc", ""));
  EXPECT_FALSE(hasPrefix("ab", "abc"));
}

namespace {
// Shared by the tests that capture messages, so each one clears it before it counts on the
// contents.
std::string lastMessages;
void capture(int32_t kind, const char* text) { lastMessages += std::to_string(kind) + ":" + text + "|"; }
}  // namespace

// A lone digit counts as the value itself, not as the high half: "1z" is 1, not 16. At most two
// digits are read, so "7f9" is 7 * 16 + 15 = 127.
TEST(NumberText, HexPairsStopAtTheFirstNonHexCharacter) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"ff", 255}, {"0A", 10}, {"a", 10}, {"zz", 0}, {"1z", 1}, {"", 0}, {"7f9", 127}};
  for (const Case& c : cases) EXPECT_EQ(hexPairValue(c.text), c.value) << c.text;
}

// The case of the letter picks the unit: lower case counts in powers of 1000, upper case in powers
// of 1024, so "3m" is 3000000 but "5M" is 5 * 1048576 = 5242880.
TEST(NumberText, SizeValuesWithUnitLetters) {
  MessageHost host(capture);
  lastMessages.clear();
  struct Case {
    const char* text;
    num value;
  } cases[] = {
      {"500k", 500000}, {"5M", 5242880}, {"7b", 7}, {"12", 12}, {"2g", 2000000000},
      {"1G", 1073741824}, {"0x10", 16}, {"5 k", 5000}, {"3m", 3000000}, {"4K", 4096},
  };
  for (const Case& c : cases) EXPECT_EQ(parseSizeValue(c.text, "-max"), c.value) << c.text;
  EXPECT_EQ(lastMessages, "");
  EXPECT_EQ(parseSizeValue("5kb", "-max"), -1);
  EXPECT_EQ(lastMessages,
            "1:unexpected -max value: 5kb|3:supply a value like 1000 500k 100m 5M [k=kbyte,m=mbyte]\n|");
  lastMessages.clear();
  // Without an option name the refusal is silent and shows only in the -1.
  EXPECT_EQ(parseSizeValue("", nullptr), -1);
  EXPECT_EQ(lastMessages, "");
}

TEST(Compare, CaseInsensitiveForms) {
  EXPECT_EQ(compareNoCase("ABC", "abc"), 0);
  EXPECT_LT(compareNoCase("abc", "abd"), 0);
  EXPECT_GT(compareNoCase("abcd", "abc"), 0);
  EXPECT_EQ(compareNoCaseN("ABCx", "abcy", 3), 0);
  EXPECT_NE(compareNoCaseN("ab", "abc", 3), 0);
  EXPECT_EQ(compareNoCaseN("ab", "ab", 5), 0);
  EXPECT_EQ(compareN("ab", "ab", 5, false), 1);   // ended before n
  EXPECT_EQ(compareN("ab", "ab", 5, true), 0);
  EXPECT_EQ(compareN("aBc", "AbC", 3, false), 0);
  // compareN tells only equal from different: "abc" sorts before "abd" and still gives 1, so it
  // can't serve for ordering as compareNoCase can.
  EXPECT_EQ(compareN("abc", "abd", 3, false), 1);
}

TEST(Search, SubstringsIgnoringCaseAndWildcards) {
  int at = 0;
  EXPECT_TRUE(findNoCase("Hello World", "WORLD", &at));
  EXPECT_EQ(at, 6);
  EXPECT_FALSE(findNoCase("Hello", "xyz", &at));
  EXPECT_EQ(at, -1);
  EXPECT_TRUE(findWildNoCase("Hello World", "w?rld", &at));
  EXPECT_EQ(at, 6);
  EXPECT_FALSE(findWildNoCase("Hello", "", &at));
  EXPECT_FALSE(findWildNoCase("ab", "ab?", &at));   // the whole pattern must fit
  std::string longText(5000, 'a');
  longText += "needle";
  EXPECT_FALSE(findNoCase(longText.c_str(), "needle"));   // beyond the copied part
}

TEST(Search, LastOccurrenceAndBytes) {
  const char* t = "abcabc";
  EXPECT_EQ(findLast(t, "bc"), t + 4);
  EXPECT_EQ(findLast(t, "abcabcd"), nullptr);
  // An empty pattern is found at the terminator, behind the last character.
  EXPECT_EQ(findLast(t, ""), t + 6);
  EXPECT_EQ(findLast(nullptr, "a"), nullptr);
  EXPECT_EQ(findLastNoCase(t, "BC"), t + 4);
  EXPECT_EQ(findLast(t, "abc"), t + 3);
  // Both arrays lack a terminator and the buffer holds NULs, so the search must go by the lengths
  // alone. The match covers offsets 5 to 7, which is why a length of 7 misses it.
  const char buffer[] = {'x', 0, 'a', 'b', 0, 'a', 'b', 'c'};
  const char pattern[] = {'a', 'b', 'c'};
  EXPECT_EQ(findBytes(pattern, 3, buffer, 8), buffer + 5);
  EXPECT_EQ(findBytes(pattern, 3, buffer, 7), nullptr);
  EXPECT_EQ(findBytes(pattern, 9, buffer, 8), nullptr);
}

TEST(Cursor, SkipsSetsAndTokens) {
  char text[] = "  \tword next";
  char* c = text;
  skipWhitespace(c);
  EXPECT_EQ(c, text + 3);
  skipToWhitespace(c);
  EXPECT_EQ(c, text + 7);
  skipChars(c, " n");
  EXPECT_EQ(*c, 'e');
  skipToChars(c, "q");
  EXPECT_EQ(*c, '\0');
}

TEST(Clock, TicksAreMonotonicAndSixtyFourBit) {
  // Tick resolution differs between systems: wait until it has moved on.
  uint64_t a = getTicks(), b = a;
  // The loop is bounded at 200 sleeps of 10 ms, about two seconds, so a stuck clock fails the test
  // instead of hanging it.
  for (int i = 0; i < 200 && b < a + 20; i++) {
    sleepMs(10);
    uint64_t now = getTicks();
    ASSERT_GE(now, b);
    b = now;
  }
  EXPECT_GE(b, a + 20);
  EXPECT_GT(getCurrentTime(), 1700000000);   // after 2023
  num start = readPerfCounter();
  EXPECT_GE(perfCounterToMs(readPerfCounter() - start), 1);
  EXPECT_EQ(perfCounterToMs(-5), 1);
}

TEST(Options, DefaultsAndWalkResults) {
  LibraryOptions o;
  o.init();
  EXPECT_EQ(o.wildcards, 1);
  EXPECT_EQ(o.stopThreshold, 19);
  EXPECT_EQ(o.includeSubdirs, 1);
  EXPECT_EQ(o.binaryWrapColumn, 80);
  EXPECT_STREQ(o.lineEnd, "\n");
  EXPECT_EQ(o.duplicateCheck, 1);

  highestResult = 0;
  EXPECT_FALSE(o.noteWalkResult(5, nullptr));
  EXPECT_EQ(highestResult, 0);
  o.rcFromErrors = 1;
  // With rcFromErrors set, 12 stays below the stop threshold of 19 and is recorded as 7; 25 is
  // past it, so the walk is told to stop and 9 is recorded.
  EXPECT_FALSE(o.noteWalkResult(12, nullptr));
  EXPECT_EQ(highestResult, 7);
  EXPECT_TRUE(o.noteWalkResult(25, nullptr));
  EXPECT_EQ(o.stopSeen, 1);
  EXPECT_EQ(highestResult, 9);
  // A stop request ends the walk even for result 0 and is also passed on through the flag. Both
  // globals are put back afterwards for later tests.
  globalOptions.stopRequest = 1;
  uint8_t stop = 0;
  EXPECT_TRUE(o.noteWalkResult(0, &stop));
  EXPECT_EQ(stop, 1);
  globalOptions.stopRequest = 0;
  highestResult = 0;
}

TEST(Options, SettersKeepBothRecordsInStep) {
  setWrapOptions(100, 1);
  uint8_t on = 0;
  EXPECT_EQ(getWrapOptions(&on), 100);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(localOptions.binaryWrapColumn, 80);   // 100*90/100-10
  // 200 * 90 / 100 - 10 = 170. For 40 the same sum gives 26, and the column is held at 80 instead.
  setWrapOptions(200, 0);
  EXPECT_EQ(globalOptions.binaryWrapColumn, 170);
  setWrapOptions(40, 0);
  EXPECT_EQ(globalOptions.binaryWrapColumn, 80);
  setWrapOptions(0, 0);
  globalOptions.binaryWrapColumn = localOptions.binaryWrapColumn = 80;
  setUseArchives(true);
  EXPECT_TRUE(getUseArchives());
  EXPECT_EQ(localOptions.readArchives, 1);
  setUseArchives(false);
  EXPECT_TRUE(infoAllowed());
}
