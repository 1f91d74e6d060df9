// Language blocks: the attribute reader, the block parser with its errors
// and skips, the sorted keyword table with group letters, the longest
// whole-word keyword against a linear reference, and the lookup by
// extension with its cache.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lib/basic.h"
#include "settings/languages.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"

namespace {

// Each test gets a new fixture and so an empty table, which makes index 0 the first language it
// parses. TearDown clears the table before the unique_ptr frees it.
struct LanguagesTest : ::testing::Test {
  std::unique_ptr<LanguageTable> table{new LanguageTable()};
  void TearDown() override { table->clear(); }

  // Returns the parser's code and drops the advanced cursor. With a literal argument the string
  // lives only until the call's statement ends, so afterwards errorAt may be compared with null
  // but not read through.
  int32_t parse(const std::string& text, const char** errorAt = nullptr) {
    const char* cursor = text.c_str();
    const char* position = nullptr;
    int32_t rc = table->parseLanguage(cursor, &position);
    if (errorAt) *errorAt = position;
    return rc;
  }
};

// The linear reference: of the keywords that begin the text (over their
// length), the longest; then the whole-word rule.
int32_t linearMatch(const Language& language, const char* text) {
  int32_t best = -1;
  for (int32_t i = 0; i < language.keywords.count; i++) {
    const char* keyword = language.keywords.entries[i];
    size_t length = strlen(keyword);
    // Both comparisons stop at the text's terminator, so a keyword longer than the text does not
    // match and nothing is read past the end.
    bool begins = language.noCase ? compareNoCaseN(keyword, text, (long)length) == 0
                                  : strncmp(keyword, text, length) == 0;
    // Only a strictly longer keyword replaces the best one, so table order does not affect the
    // resulting length.
    if (begins && (best < 0 || length > strlen(language.keywords.entries[best]))) best = i;
  }
  if (best < 0) return 0;
  const char* keyword = language.keywords.entries[best];
  int32_t length = (int32_t)strlen(keyword);
  auto word = [](char c) { return isalnum((unsigned char)c) || c == '_'; };
  // The rule is applied to the longest keyword only, with no retreat to a shorter one. With "for"
  // and "fortune", 'r' and 't' are both word characters, so the result is 0; "<" before "b" stays
  // a match. Keywords must have at least one character, or the index would be -1.
  if (word(keyword[length - 1]) && word(text[length])) return 0;
  return length;
}

// ---- attributes --------------------------------------------------------------------------

TEST_F(LanguagesTest, AttributesReadTheirNameAndQuotedValue) {
  char name[LANGUAGE_ATTR_NAME_CHARS + 1], value[LANGUAGE_ATTR_VALUE_CHARS + 1];
  // A null value or rest is not compared. Where rest is given for a failed read, it equals the
  // whole text: the cursor stays put unless an attribute was read. The 589 and 590 character
  // values sit on either side of the length limit.
  const struct {
    std::string text;
    int32_t result;
    const char* name;
    const char* value;
    const char* rest;
  } cases[] = {
      {"ext=\"c h\"   next", ATTRIBUTE_READ, "ext", "c h", "next"},
      {" ext=\"x\">", ATTRIBUTE_READ, " ext", "x", ">"},   // the name is not trimmed
      {">", ATTRIBUTE_LIST_END, "", "", ">"},
      {"", ATTRIBUTE_TEXT_END, "", "", ""},
      {"ext", ATTRIBUTE_TEXT_END, "", "", "ext"},
      {"ext=x", ATTRIBUTE_NO_OPENING_QUOTE, "ext", "", "ext=x"},
      {"ext=\"x", ATTRIBUTE_NO_CLOSING_QUOTE, "ext", "", "ext=\"x"},
      {std::string(190, 'n') + "=\"x\"", ATTRIBUTE_NAME_TOO_LONG, "", "", nullptr},
      {"v=\"" + std::string(590, 'v') + "\"", ATTRIBUTE_VALUE_TOO_LONG, "v", "", nullptr},
      {"v=\"" + std::string(589, 'v') + "\"", ATTRIBUTE_READ, "v", nullptr, ""},
  };
  // Name and value are reused from row to row, so the expected empty strings also prove that a
  // failed read wipes what the previous row left there.
  for (const auto& c : cases) {
    const char* cursor = c.text.c_str();
    EXPECT_EQ(table->readAttribute(cursor, name, value), c.result) << c.text.substr(0, 30);
    EXPECT_STREQ(name, c.name) << c.text.substr(0, 30);
    if (c.value) {
      EXPECT_STREQ(value, c.value) << c.text.substr(0, 30);
    }
    if (c.rest) {
      EXPECT_STREQ(cursor, c.rest) << c.text.substr(0, 30);
    }
  }
}

// ---- blocks ---------------------------------------------------------------------------------

TEST_F(LanguagesTest, ABlockBecomesALanguageWithItsAttributesAndGroups) {
  std::string text =
      "<Language name=\"Mini\" ext=\"CPP hx\" commentLine=\"//\" commentStart=\"/*\" commentEnd=\"*/\" "
      "extends=\"xml\" opt=\"nocase\">\n"
      "  <Keywords name=\"keys5\">int for</Keywords>\n"
      "  <Keywords name=\"type\">format &lt; &amp;</Keywords>\n"
      "  <Keywords name=\"keys2\"/>\n"
      "</Language>tail";
  const char* cursor = text.c_str();
  ASSERT_EQ(table->parseLanguage(cursor, nullptr), 0);
  // The cursor is passed by reference and ends just behind the closing tag, so parsing can
  // continue from there.
  EXPECT_STREQ(cursor, "tail");
  ASSERT_EQ(table->getCount(), 1);
  const Language* language = table->getLanguage(0);
  EXPECT_STREQ(language->name, "Mini");
  // Extensions are stored in lower case with a blank on both sides, so that a whole one can be
  // found as " hx " even at either end of the list.
  EXPECT_STREQ(language->extensions, " cpp hx ");
  EXPECT_STREQ(language->commentLine, "//");
  EXPECT_STREQ(language->commentStart, "/*");
  EXPECT_STREQ(language->commentEnd, "*/");
  EXPECT_EQ(language->extendsXml, 1);
  EXPECT_EQ(language->noCase, 1);
  // int, for, format, "<" and "&"; the self-closed keys2 element is valid and adds nothing.
  ASSERT_EQ(language->keywords.count, 5);
  // The entities are decoded before sorting: '&' has a lower character code than '<', and both
  // come before the letters.
  EXPECT_STREQ(language->keywords.entries[0], "&");
  EXPECT_STREQ(language->keywords.entries[1], "<");
}

TEST_F(LanguagesTest, KeywordsMatchAsLongestWholeWords) {
  ASSERT_EQ(parse("<Language name=\"L\" ext=\"l\"><Keywords name=\"keys5\">int for</Keywords>"
                  "<Keywords name=\"keys6\">format &lt;</Keywords><Keywords name=\"keys1\">int</Keywords></Language>"),
            0);
  const Language* language = table->getLanguage(0);
  // "for" begins "format", so "format(x)" has to give 6 and not 3. In "fortune" the longest
  // keyword is "for", and the 't' behind it rejects the match.
  const struct {
    const char* text;
    int32_t length;
    char letter;
  } cases[] = {
      {"format(x)", 6, 'c'}, {"for(;;)", 3, 'b'}, {"fortune", 0, 0}, {"<b>", 1, 'c'},   // "<" ends in no word character
      {"int x", 3, 'b'},     // groups 5 and 1: 5 comes first in the priority order
      {"intx", 0, 0},        {"", 0, 0},
  };
  for (const auto& c : cases) {
    char letter = 'z';
    int32_t length = language->matchKeyword(c.text, &letter);
    EXPECT_EQ(length, c.length) << c.text;
    // The letter has a meaning only together with a match, so it is not compared when the length
    // is 0.
    if (c.length > 0) {
      EXPECT_EQ(letter, c.letter) << c.text;
    }
  }
}

TEST_F(LanguagesTest, GroupLettersFollowTheirPriority) {
  // Bit n of the mask stands for group n, so keys1 with keys6 is 2 + 64 = 66. The letter depends
  // on the whole set: group 2 alone gives 'I', but with group 1 beside it 'i'.
  EXPECT_EQ(Language::letterOfGroups(1 << 1 | 1 << 6), 'c');   // keys1 and keys6
  EXPECT_EQ(Language::letterOfGroups(1 << 1 | 1 << 5), 'b');
  EXPECT_EQ(Language::letterOfGroups(1 << 2 | 1 << 1), 'i');
  EXPECT_EQ(Language::letterOfGroups(1 << 2), 'I');
  EXPECT_EQ(Language::letterOfGroups(1 << 3 | 1 << 4), 'k');
  EXPECT_EQ(Language::letterOfGroups(1 << 4), 'K');
  // Names are recognised by a part they contain, as "mykeys6x" shows. The numbered forms therefore
  // need to win over the plain ones: "type1" contains "type" but is group 2, not 6. Group 0 means
  // unknown.
  const struct {
    const char* name;
    int32_t group;
  } names[] = {{"keys1", 1}, {"mykeys6x", 6}, {"instre1", 1}, {"type1", 2}, {"instre2", 3}, {"type2", 4},
               {"instre", 5}, {"type", 6}, {"other", 0}, {"keys7", 0}};
  for (const auto& n : names) EXPECT_EQ(Language::groupOfName(n.name), n.group) << n.name;
}

TEST_F(LanguagesTest, TheKeywordLookupFindsWhatALinearScanFinds) {
  // Keywords that begin others, in both case modes.
  const char* words = "a ab abc abcd abd b ba bab c_ c_d do done doing _x x1 x12 x123 <= < << =";
  for (const char* opt : {"", " opt=\"nocase\""}) {
    // Without this the second round would still find the case-sensitive language at index 0.
    table->clear();
    ASSERT_EQ(parse(std::string("<Language name=\"P\" ext=\"p\"") + opt + "><Keywords name=\"keys1\">" + words +
                    "</Keywords></Language>"),
              0);
    const Language* language = table->getLanguage(0);
    // Many texts stop partway through a keyword or run past it. "x1234" has "x123" as its longest
    // keyword and fails on the '4', "<<=" gives 2 through "<<", and "AB" gives 2 only with nocase.
    std::vector<std::string> texts = {"a", "ab", "abc ", "abcde", "abce", "abd(", "abz", "b", "bab", "babe",
                                      "c_d", "c_x", "c_", "doing", "doings", "don", "done.", "_x", "_xy", "x1234",
                                      "x12 ", "<<=", "<= x", "<a", "=", "AB", "ABD ", "Done", "zz", ""};
    for (const std::string& t : texts) {
      char letter = 0;
      // The reference reads the same stored keywords, so this checks the search and not the
      // parsing. It knows no groups, which is why the letter is not compared.
      EXPECT_EQ(language->matchKeyword(t.c_str(), &letter), linearMatch(*language, t.c_str()))
          << "text \"" << t << "\" opt " << opt;
    }
  }
}

TEST_F(LanguagesTest, AKeywordGivenTwiceIsStoredOnceWithBothGroups) {
  ASSERT_EQ(parse("<Language name=\"L\" ext=\"l\"><Keywords name=\"keys1\">dup one</Keywords>"
                  "<Keywords name=\"keys6\">dup</Keywords></Language>"),
            0);
  const Language* language = table->getLanguage(0);
  // "dup" and "one"; the second "dup" only adds group 6 to the stored entry, and 6 outranks 1,
  // hence 'c' below.
  ASSERT_EQ(language->keywords.count, 2);
  char letter = 0;
  EXPECT_EQ(language->matchKeyword("dup", &letter), 3);
  EXPECT_EQ(letter, 'c');
}

TEST_F(LanguagesTest, BlocksWithoutExtensionsAreSkippedWithANote) {
  const char* errorAt = nullptr;
  // A skipped block also returns 0, so the code alone does not tell whether a language was added;
  // the count does. Text without any block gives 1.
  EXPECT_EQ(parse("<Language name=\"NoExt\"><Keywords name=\"keys1\">a</Keywords></Language>"), 0);
  EXPECT_TRUE(logHas("[note] missing ext= parameter, skipping language \"NoExt\"."));
  EXPECT_EQ(parse("<Language name=\"Empty\" ext=\"\"></Language>", &errorAt), 0);
  EXPECT_TRUE(logHas("[note] empty ext= parameter, skipping language \"Empty\"."));
  EXPECT_EQ(table->getCount(), 0);
  EXPECT_EQ(parse("no block here"), 1);
}

TEST_F(LanguagesTest, SyntaxErrorsDropTheBlockWithTheirNumber) {
  // Each text breaks at one point, and the number tells which. "extx" shows that a name merely
  // beginning with "ext" is not accepted, and the last rows fail only after name and ext were
  // read.
  const struct {
    const char* text;
    int32_t error;
  } cases[] = {
      {"<Language ext=\"x\"></Language>", 10},
      {"<Language name=x></Language>", 2},
      {"<Language name=\"A\" extx=\"y\"></Language>", 12},
      {"<Language name=\"A\" ext=y></Language>", 11},
      {"<Language name=\"A\" ext=\"a\" extends=\"html\"></Language>", 26},
      {"<Language name=\"A\" ext=\"a\" opt=\"loud\"></Language>", 29},
      {"<Language name=\"A\" ext=\"a\" bogus=\"1\"></Language>", 30},
      {"<Language name=\"A\" ext=\"a\"><Other/></Language>", 31},
      {"<Language name=\"A\" ext=\"a\"><Keywords nam></Language>", 32},
      {"<Language name=\"A\" ext=\"a\"><Keywords id=\"keys1\"/></Language>", 33},
      {"<Language name=\"A\" ext=\"a\"><Keywords name=\"keys1\" x</Language>", 34},
      {"<Language name=\"A\" ext=\"a\"><Keywords name=\"keys1\">a b</Language>", 35},
  };
  for (const auto& c : cases) {
    const char* errorAt = nullptr;
    EXPECT_EQ(parse(c.text, &errorAt), c.error) << c.text;
    EXPECT_NE(errorAt, nullptr) << c.text;
  }
  // Even the blocks that failed inside their keywords left no half-built language behind.
  EXPECT_EQ(table->getCount(), 0);
  EXPECT_TRUE(logHas("[note] only opt=\"nocase\" is supported."));
  EXPECT_TRUE(logHas("[error] error: unsupported: extends=\"html\"", 20));
}

TEST_F(LanguagesTest, AnUnknownGroupEndsTheBodyButKeepsTheLanguage) {
  EXPECT_EQ(parse("<Language name=\"G\" ext=\"g\"><Keywords name=\"keys1\">one</Keywords>"
                  "<Keywords name=\"nine\">two</Keywords><Keywords name=\"keys2\">three</Keywords></Language>"),
            0);
  EXPECT_TRUE(logHas("[error] error: unknown key group id: nine"));
  ASSERT_EQ(table->getCount(), 1);
  // Only "one" remains: "three" is lost too, although keys2 is a known group, because reading
  // stops at "nine". Unlike the syntax errors above, this still returns 0 and adds the language.
  EXPECT_EQ(table->getLanguage(0)->keywords.count, 1);
}

// ---- lookup by extension -------------------------------------------------------------------------

TEST_F(LanguagesTest, TheLanguageOfATextFollowsItsExtensionAndCachesIt) {
  // Both languages claim cpp, so the results below show whether table order or the cache decided.
  ASSERT_EQ(parse("<Language name=\"One\" ext=\"cpp h\"></Language>"), 0);
  ASSERT_EQ(parse("<Language name=\"Two\" ext=\"txt cpp\"></Language>"), 0);
  int32_t cache = -1;
  Language* found = table->findForBlock("dir/Main.CPP", &cache);
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->name, "One");   // table order
  EXPECT_EQ(cache, 0);
  cache = 1;                          // a cached language that claims it too stays
  EXPECT_STREQ(table->findForBlock("x.cpp", &cache)->name, "Two");
  cache = 1;
  EXPECT_STREQ(table->findForBlock("x.h", &cache)->name, "One");   // the cache is tested again
  EXPECT_EQ(cache, 0);
  // An index beyond the two languages must be tolerated as if nothing were cached. The three names
  // have no extension, an empty one, and one that merely contains "h"; a failed lookup leaves the
  // cache at -1.
  cache = 7;
  EXPECT_EQ(table->findForBlock("Makefile", &cache), nullptr);
  EXPECT_EQ(table->findForBlock("x.", &cache), nullptr);
  EXPECT_EQ(table->findForBlock("x.hpp", &cache), nullptr);   // whole extensions only
  EXPECT_EQ(cache, -1);
}

TEST_F(LanguagesTest, AFullTableRefusesFurtherLanguages) {
  // Equal names and extensions are not refused, so one block repeated is enough to fill the table.
  for (int32_t i = 0; i < LANGUAGE_LIMIT; i++) ASSERT_EQ(parse("<Language name=\"L\" ext=\"x\"></Language>"), 0);
  // The refused block returns 0 like a stored one; only the unchanged count and the note reveal
  // it.
  EXPECT_EQ(parse("<Language name=\"Over\" ext=\"x\"></Language>"), 0);
  EXPECT_EQ(table->getCount(), LANGUAGE_LIMIT);
  EXPECT_TRUE(logHas("[note] more than 1010 languages, skipping: <Language name=\"Over\""));
}

}  // namespace
