// Small text tests: prefixes, suffixes, headers, path endings, the lower-case
// map and its byte search, and the copy-index lookup.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/strtest.h"

// Runs the text helpers over small case tables; where related functions share a row, the row shows
// in which inputs they differ. The helpers that change text get local arrays, since they write
// into the caller's buffer. The copy-index lookup reads its list through a global pointer, so its
// test sets that pointer first and puts it back to null at the end.
TEST(TextTests, PrefixesSuffixesAndEquality) {
  struct Case {
    const char* text;
    const char* other;
    bool startsWith, startsWithNoCase, endsWith, equalsNoCase;
  } cases[] = {
      {"abc", "", true, true, true, false},
      {"", "", true, true, true, true},
      {"abc", "ab", true, true, false, false},
      {"abc", "AB", false, true, false, false},
      {"abc", "bc", false, false, true, false},
      {"a", "ab", false, false, false, false},   // a longer suffix is no suffix
      {"ABC", "abc", false, true, false, true},
      {"abc", "abc", true, true, true, true},
  };
  for (const Case& c : cases) {
    std::string what = std::string(c.text) + " / " + c.other;
    EXPECT_EQ(startsWith(c.text, c.other), c.startsWith) << what;
    EXPECT_EQ(startsWithNoCase(c.text, c.other), c.startsWithNoCase) << what;
    EXPECT_EQ(endsWith(c.text, c.other), c.endsWith) << what;
    EXPECT_EQ(equalsNoCase(c.text, c.other), c.equalsNoCase) << what;
  }
  // The result is an index and a tab counts as blank, so two spaces and a tab put x at 3. Text
  // without a non-blank character, empty text included, gives -1.
  EXPECT_EQ(firstNonBlank("  \tx y"), 3);
  EXPECT_EQ(firstNonBlank("x"), 0);
  EXPECT_EQ(firstNonBlank(" \t "), -1);
  EXPECT_EQ(firstNonBlank(""), -1);
}

// The matches are strict: they start at column 0, mind case, and reject ":snapfile kft" without
// its comma. A ":file:" line is header-like without being the head of a snapfile, and colour text
// must carry version 1.0.
TEST(TextTests, HeaderLinesOfSnapfilesAndColourText) {
  struct Case {
    const char* line;
    bool snapfile, headerLike, colour;
  } cases[] = {
      {":snapfile kft,1.0.7,lprefix=:file:,memory", true, true, false},
      {":cluster kft,prefix=#", true, true, false},
      {":file: mtime=1 size=2", false, true, false},
      {":file:", false, true, false},
      {":snapfile kft", false, false, false},
      {"':file:", false, false, false},
      {" :file:", false, false, false},
      {":FILE:", false, false, false},
      {"<interleaved-attributes-text version=\"1.0\" prefix=\"\">", false, false, true},
      {"<interleaved-attributes-text version=\"1.1\" prefix=\"\">", false, false, false},
      {"", false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isSnapfileHeader(c.line), c.snapfile) << c.line;
    EXPECT_EQ(isSnapHeaderLike(c.line), c.headerLike) << c.line;
    EXPECT_EQ(isInterleavedAttributesText(c.line), c.colour) << c.line;
  }
}

TEST(PathEndings, SlashesColonsAndDotBackslash) {
  struct Case {
    const char* text;
    bool slash, slashOrForward, colon, backslash;
  } cases[] = {
      {"", false, false, false, false},
      {"dir\\", true, true, false, true},
      {"dir/", false, true, false, false},
      {"c:", false, false, true, false},
      {"dir", false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(endsWithSlash(c.text, false), c.slash) << c.text;
    // The flag lets a forward slash count too: "dir/" passes here and fails with false.
    EXPECT_EQ(endsWithSlash(c.text, true), c.slashOrForward) << c.text;
    EXPECT_EQ(endsWithColon(c.text), c.colon) << c.text;
    EXPECT_EQ(endsWithBackslash(c.text), c.backslash) << c.text;
  }
  // Three backslashes at the end go in one call, while the one between a and b stays.
  char path[] = "a\\b\\\\\\";
  stripTrailingBackslashes(path);
  EXPECT_STREQ(path, "a\\b");
  char only[] = "\\\\";
  stripTrailingBackslashes(only);
  EXPECT_STREQ(only, "");
  // Just a leading dot with a backslash is skipped; a dot followed by a slash or by another dot is
  // left alone.
  EXPECT_STREQ(skipDotBackslash(".\\sub\\x"), "sub\\x");
  EXPECT_STREQ(skipDotBackslash("./sub"), "./sub");
  EXPECT_STREQ(skipDotBackslash(".."), "..");
}

TEST(LowerMap, LatinCapitalsMapThirtyTwoHigherExceptTheTwoSigns) {
  for (int c = 0; c < 256; c++) {
    // The gap at 215 is needed because 215 + 32 is 247, the division sign, which is no lower-case
    // letter. The range ends at 222 because 223, the sharp s, has no capital 32 below its
    // neighbours' pattern.
    bool capital = (c >= 'A' && c <= 'Z') || (c >= 192 && c <= 214) || (c >= 216 && c <= 222);
    EXPECT_EQ(libraryLowerMap.entries[c], capital ? c + 32 : c) << c;
  }
  EXPECT_EQ(libraryLowerMap.entries[215], 215);   // the multiplication sign stays
  EXPECT_EQ(libraryLowerMap.entries[223], 223);
  char text[] = "Hello \xC4\xD6\xDC \xD7";
  mapThroughTable(libraryLowerMap, text);
  EXPECT_STREQ(text, "hello \xE4\xF6\xFC \xD7");
}

TEST(LowerMap, ByteSearchIgnoresCaseAndLooksAtEveryCandidate) {
  // The zero at index 2 and the missing terminator mean the search must go by size, not by string
  // end.
  const char buffer[] = {'x', 'A', 0, 'b', 'C', '\xC4', 'z', 'a', 'b'};
  const num size = sizeof(buffer);
  struct Case {
    const char* pattern;
    // Given apart from the pattern because a pattern may hold a zero byte, as "a\0b" does.
    num length;
    int offset;   // -1: not found
  } cases[] = {
      {"bc", 2, 3}, {"BC\xE4", 3, 3}, {"a\0b", 3, 1}, {"ab", 2, 7}, {"zab", 3, 6},
      {"abc", 3, -1}, {"", 0, -1}, {"xa\0bc\xc4zabq", 10, -1},
  };
  // "ab" has to pass over the A at 1, which a zero follows, and hit at 7. The ten-byte pattern
  // agrees with all nine buffer bytes and must still fail, without a read past the end.
  for (const Case& c : cases) {
    const char* hit = findBytesNoCase(c.pattern, c.length, buffer, size);
    if (c.offset < 0)
      EXPECT_EQ(hit, nullptr) << c.pattern;
    else
      EXPECT_EQ(hit, buffer + c.offset) << c.pattern;
  }
}

TEST(CopyIndex, TheNumberOfTheLineThatListsThePath) {
  copyIndexText = nullptr;
  EXPECT_EQ(getIndexedNumber("a.txt"), 0);
  // A path counts only as a whole entry: "b.txt" gives 23, not 42, where a backslash stands before
  // it, and not 99, where ".bak" follows.
  const char* index =
      "17 dir\\a.txt\r\n"
      "23 b.txt\r\n"
      "42 dir\\b.txt\r\n"
      "99 b.txt.bak\r\n";
  copyIndexText = index;
  struct Case {
    const char* path;
    num number;
  } cases[] = {
      {"dir\\a.txt", 17}, {"b.txt", 23}, {"dir\\b.txt", 42}, {"b.txt.bak", 99},
      {"a.txt", 0},   // no blank in front of it
      {"dir", 0}, {"", 0}, {"missing", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(getIndexedNumber(c.path), c.number) << c.path;
  copyIndexText = nullptr;
}
