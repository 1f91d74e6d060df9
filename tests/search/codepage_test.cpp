// Code page set-up, class masks, fold tables and the word classes.
#include <gtest/gtest.h>

#include <string>

#include "search/codepage.h"
#include "settings/startupenv.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "view/view.h"

namespace {
// A fold table for the western code page.
CharMap foldTable(bool caseSensitive, bool accentSensitive, bool punctSensitive) {
  CharMap map;
  map.buildFoldTable(caseSensitive, accentSensitive, punctSensitive);
  return map;
}
}  // namespace

TEST(CodePageSetup, NamesTheSupportedCodePagesAndWarnsAboutOthers) {
  clearMessageLog();
  codePage.setup(1252);
  EXPECT_STREQ(codePage.name, "western europe");
  EXPECT_TRUE(logHas("using codepage 1252 (western europe)"));
  codePage.setup(1250);
  EXPECT_STREQ(codePage.name, "central europe");

  clearMessageLog();
  codePage.setup(437);
  EXPECT_EQ(codePage.name, nullptr);
  EXPECT_TRUE(logHas("accent insensitive search may not work"));
  EXPECT_TRUE(logHas("because codepage 437 is not supported."));
  // The western groups serve every other code page.
  EXPECT_EQ(codePage.classMask[0xE9], 1u << 12);
  codePage.setup(1252);
}

TEST(CodePageClasses, AccentedLettersShareTheirBaseLettersBit) {
  codePage.setup(1252);
  EXPECT_EQ(codePage.classMask[0xE9], 1u << 12);   // e acute
  EXPECT_EQ(codePage.classMask[0xC9], 1u << 12);   // E acute
  EXPECT_EQ(codePage.classMask['e'], 1u << 12);
  EXPECT_EQ(codePage.classMask['E'], 1u << 12);
  EXPECT_EQ(codePage.classMask[0xDF], codePage.classMask['s']);   // sharp s
  EXPECT_EQ(codePage.classMask['*'], 0u);   // stars of word patterns ask nothing
  for (int c = 0; c < 256; c++) {
    EXPECT_EQ(codePage.classMask[c] & 0xFFu, 0u) << c;
    if (c != '*') {
      EXPECT_NE(codePage.classMask[c], 0u) << c;
    }
  }
  EXPECT_EQ(getClassSignature("ab"), (1u << 8) | (1u << 9));
  EXPECT_EQ(getClassSignature(""), 0u);
}

TEST(CodePageClasses, TheSignatureOfBytesIsTheSignatureOfTheLineUpToItsEnd) {
  // Every length up to past four words, so that each way the last bytes are
  // read is taken, from every start within a word.
  std::string bytes;
  for (int i = 0; i < 120; i++) bytes += (char)(i % 5 == 4 ? 0x80 + (i * 37) % 127 : 'A' + (i * 11) % 58);
  for (int number : {1250, 1252}) {
    codePage.setup(number);
    for (size_t from = 0; from < 8; from++)
      for (size_t length = 0; from + length <= 70; length++) {
        std::string line = bytes.substr(from, length);
        EXPECT_EQ(getClassSignatureOfBytes(bytes.data() + from, length), getClassSignature(line.c_str()))
            << number << " from " << from << " length " << length;
      }
  }
  codePage.setup(1252);
}

TEST(CodePageClasses, TabAndBlankShareOneBit) {
  // The matcher reads a TAB as a blank; the prefilter must agree.
  for (int number : {1250, 1252, 437}) {
    codePage.setup(number);
    EXPECT_EQ(codePage.classMask['\t'], codePage.classMask[' ']) << number;
  }
  codePage.setup(1252);
}

TEST(CodePageClasses, EveryByteFoldsToAByteOfItsOwnClass) {
  // This is what makes the prefilter safe: a term is folded before its
  // signature is taken, a line's signature comes from its raw bytes.
  for (int number : {1250, 1252}) {
    codePage.setup(number);
    for (int bits = 0; bits < 8; bits++) {
      CharMap map = foldTable(bits & 1, bits & 2, bits & 4);
      for (int c = 1; c < 256; c++)
        EXPECT_EQ(codePage.classMask[map.mapChar((uint8_t)c)], codePage.classMask[c])
            << "code page " << number << " tables " << bits << " byte " << c;
    }
  }
  codePage.setup(1252);
}

TEST(FoldTable, FoldsCaseAccentsAndPunctuationAsAsked) {
  codePage.setup(1252);
  struct Case {
    bool caseSensitive, accentSensitive, punctSensitive;
    uint8_t from, to;
  } cases[] = {
      {false, false, true, 0xE9, 'e'},   // e acute
      {false, false, true, 0xC9, 'e'},   // E acute
      {false, true, true, 0xC9, 0xE9},   // accents kept, case folded
      {true, true, true, 0xC9, 0xC9},
      {true, false, true, 0xC9, 'E'},    // case kept, accent folded
      {true, false, true, 'A', 'A'},
      {false, true, true, 'A', 'a'},
      {false, true, false, 0x93, '"'},   // typographic double quotes
      {false, true, false, 0x94, '"'},
      {false, true, false, '\'', '"'},
      {false, true, false, '`', '"'},
      {false, true, false, '\\', '/'},
      {false, true, false, ',', '.'},
      {false, true, true, ',', ','},
      {false, true, true, 0x93, 0x93},
      {false, false, true, 0xDF, 's'},   // sharp s, only when accents do not count
      {false, true, true, 0xDF, 0xDF},
      {true, false, true, 0x83, 'F'},    // f hook: the later pair member wins
      {false, false, true, 0x83, 'f'},
      {false, false, true, 0xFF, 'y'},
      {false, false, true, 0x9F, 'y'},
      {false, false, false, '7', '7'},
      {false, false, false, '\t', '\t'},
  };
  for (const Case& c : cases) {
    CharMap map = foldTable(c.caseSensitive, c.accentSensitive, c.punctSensitive);
    EXPECT_EQ(map.mapChar(c.from), c.to) << std::hex << (int)c.from << " case " << c.caseSensitive
                                         << " accent " << c.accentSensitive << " punct " << c.punctSensitive;
  }
}

TEST(FoldTable, CentralEuropeFoldsItsOwnAccents) {
  codePage.setup(1250);
  EXPECT_EQ(foldTable(false, false, true).mapChar(0xB9), 'a');
  EXPECT_EQ(foldTable(false, false, true).mapChar(0xA5), 'a');
  EXPECT_EQ(foldTable(true, false, true).mapChar(0xA5), 'A');
  EXPECT_EQ(foldTable(false, true, true).mapChar(0xA5), 0xB9);
  EXPECT_EQ(foldTable(false, false, true).mapChar(0x9C), 's');
  // 0x83 has no group in this code page.
  EXPECT_EQ(foldTable(false, false, true).mapChar(0x83), 0x83);
  codePage.setup(1252);
}

TEST(FoldTable, InitialTableFoldsCaseOnly) {
  codePage.setup(1252);
  CharMap map;
  map.initFoldTable();
  EXPECT_EQ(map.mapChar('Q'), 'q');
  EXPECT_EQ(map.mapChar(0xE9), 0xE9);
  EXPECT_EQ(map.mapChar(','), ',');
  char text[] = "Hello, W\xC9LT";
  map.mapString(text);
  EXPECT_STREQ(text, "hello, w\xE9lt");
  char copy[6];
  map.mapStringCopy(copy, "ABCDEFGH", sizeof(copy));
  EXPECT_STREQ(copy, "abcde");
}

TEST(FoldTable, WithoutSetupTheWesternGroupsServe) {
  CodePage fresh;
  EXPECT_NE(fresh.getAccentTable(), nullptr);
  clearMessageLog();
  startupDone = 1;
  fresh.getAccentTable();
  startupDone = 0;
  EXPECT_TRUE(logHas("internal #2183101"));
}

TEST(WordClasses, LettersDigitsAndUnderscoreMakeWords) {
  initSearchCharClasses(1252);
  for (int c : {'a', 'Z', '0', '9', '_'}) {
    EXPECT_TRUE(isWordChar((uint8_t)c)) << c;
    EXPECT_EQ(codePage.wordChars.mapChar((uint8_t)c), 1) << c;
    EXPECT_TRUE(isMouseWordChar((uint8_t)c)) << c;
  }
  for (int c : {(int)' ', (int)'-', (int)'.', (int)'\t', 0xE9}) {
    EXPECT_FALSE(isWordChar((uint8_t)c)) << c;
    EXPECT_EQ(codePage.wordChars.mapChar((uint8_t)c), 0) << c;
  }
  EXPECT_EQ(codePage.separatorChars.mapChar(' '), 1);
  EXPECT_EQ(codePage.separatorChars.mapChar('_'), 1);   // not a letter or digit
  EXPECT_EQ(codePage.separatorChars.mapChar('a'), 0);
  EXPECT_EQ(codePage.separatorChars.mapChar(0), 0);
}

TEST(WordClasses, UpperToLowerMapsAsciiAndThreeUmlauts) {
  initSearchCharClasses(1252);
  EXPECT_EQ(codePage.upperToLowerChars.mapChar('A'), 'a');
  EXPECT_EQ(codePage.upperToLowerChars.mapChar('Z'), 'z');
  EXPECT_EQ(codePage.upperToLowerChars.mapChar(0xC4), 0xE4);
  EXPECT_EQ(codePage.upperToLowerChars.mapChar(0xD6), 0xF6);
  EXPECT_EQ(codePage.upperToLowerChars.mapChar(0xDC), 0xFC);
  EXPECT_EQ(codePage.upperToLowerChars.mapChar(0xC9), 0xC9);
  EXPECT_EQ(codePage.upperToLowerChars.mapChar('a'), 'a');
}
