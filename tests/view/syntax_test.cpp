// Syntax colouring: the kind byte of a text from its name, the built-in
// keyword sets against a linear reference, the row colourer's comments,
// strings and keywords, the comment carry (never across texts, the same
// whatever rows were composed before) and configured languages.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/testsurroundings.h"
#include "lib/keymap.h"
#include "screen_fixture.h"
#include "search/codepage.h"
#include "settings/busyguard.h"
#include "settings/commandline.h"
#include "settings/config.h"
#include "settings/optiontable.h"
#include "text/textstore.h"
#include "view/lineclasses.h"
#include "view/screen.h"
#include "view/view.h"

namespace {

struct SyntaxTest : ScreenTest {
  void SetUp() override {
    ScreenTest::SetUp();
    buildKeywordSets();
    store.classifier = &programLineClassifier();   // start-up's: the indexer then asks each text's kind
    syntaxHighlighting = 1;
    busyMode = 0;
    liveConfig.languages.clear();
  }
  void TearDown() override {
    view.reset();
    liveConfig.languages.clear();
    EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  }

  // A store of records (name, lines...) and a view over it.
  void load(const std::vector<std::vector<std::string>>& records) {
    std::vector<std::string> lines = {":snapfile kft,1.0.7,lprefix=:file:,memory", ""};
    for (const auto& record : records) {
      lines.push_back(":file:");
      for (const std::string& line : record) lines.push_back(line);
    }
    feed(store, lines);
    view.reset(new View(testSurroundings()));
    view->load.store = &store;
    view->setSubfileFlags(true, false);
    view->search.state.tabSize = 4;
    view->rows = 40;
    view->columns = 79;
    view->charWidth = 10;
    view->lineHeight = 20;
    view->clientW = 800;
  }

  int32_t lineOf(const std::string& text) {
    for (int32_t line = 0; line < store.getLineCount(); line++)
      if (std::string(store.getLine(line)) == text + " ") return line;
    return -1;
  }

  // The letters the colourer gives one line (cells start blank), cut to the text.
  std::string colour(int32_t line) {
    const char* text = store.getLine(line);
    char cells[SCREEN_ROW_SIZE];
    memset(cells, ' ', SCREEN_CELLS);
    cells[SCREEN_CELLS] = '\0';
    TextBlock* block = store.getBlockForLine(line);
    const Language* language = liveConfig.languages.findForBlock(block->name, &block->languageCache);
    view->colourSyntax(line, text, cells, SCREEN_CELLS, language);
    std::string letters(cells, strlen(text));
    while (!letters.empty() && letters.back() == ' ') letters.pop_back();
    return letters;
  }

  // Attribute rows of the composed screen for the lines first..last.
  std::vector<std::string> composedLetters(int32_t top, int32_t first, int32_t last) {
    view->search.state.topLine = top;
    view->composeScreen(7);
    std::vector<std::string> out;
    for (int32_t line = first; line <= last; line++) {
      int32_t row = line - top;
      std::string letters = view->screen.attrs[row];
      while (!letters.empty() && letters.back() == ' ') letters.pop_back();
      out.push_back(letters);
    }
    return out;
  }
};

// ---- language detection ------------------------------------------------------------------

TEST(SyntaxDetection, NamesAndFirstLinesGiveTheKindByte) {
  const struct {
    const char* name;
    const char* firstLine;
    uint32_t kind;
  } cases[] = {
      {"src/main.C", "", 1},            // extensions are lower-cased
      {"x.c++", "", 1},
      {"page.jsp", "", 2 | 0x40},       // Java and markup
      {"q.sql", "", 3},
      {"style.css", "", 4},
      {"a.js", "", 5},
      {"index.html", "", 5 | 0x40},
      {"data.xml", "", 0x60},
      {"d.dtd", "", 0x40},
      {"notes", "<!DOCTYPE HTML>", 0x40},
      {"notes", "<html>", 0x40},
      {"notes", "<?xml version", 0x60},
      {"notes", "<?XML version", 0},    // exact case
      {"notes", "plain", 0},
      {"notes", nullptr, 0},
      {"// help", "", 8},
      {"// help.c", "", 8},             // help wins over the extension
      {"a.cpp.bak", "", 0},
      {"a.c.h", "", 1},
      {"readme.txt", "<html>", 0x40},   // an extension of no language: the first line decides
  };
  for (const auto& c : cases)
    EXPECT_EQ(detectSyntaxLanguage(c.name, c.firstLine), c.kind) << c.name << " / " << (c.firstLine ? c.firstLine : "-");
}

// ---- keyword sets ---------------------------------------------------------------------------

// The plain linear scan the sets must agree with: the candidate word equals
// a table word (with or without case).
bool linearHas(const char* const* words, const std::string& word, bool caseSensitive) {
  for (const char* const* w = words; *w; w++)
    if (caseSensitive ? word == *w : compareNoCase(word.c_str(), *w) == 0) return true;
  return false;
}

TEST(SyntaxKeywordSets, EveryBuiltInSetFindsWhatALinearScanFinds) {
  buildKeywordSets();
  const bool caseSensitive[10] = {true, true, true, true, false, false, false, false, true, true};
  char word[80];
  for (int32_t set = 0; set < 10; set++) {
    const char* const* words = getKeywordSetWords(set);
    KeyMap* map = getKeywordSet(set);
    ASSERT_NE(map, nullptr) << set;
    int32_t minLength = getKeywordSetMinLength(set);
    // Every word, every prefix of it, it with a suffix, and it in upper case.
    std::vector<std::string> probes;
    for (const char* const* w = words; *w; w++) {
      std::string s = *w;
      probes.push_back(s);
      for (size_t n = 1; n < s.size(); n++) probes.push_back(s.substr(0, n));
      probes.push_back(s + "x");
      std::string upper = s;
      for (char& c : upper) c = (char)toupper((unsigned char)c);
      probes.push_back(upper);
    }
    for (const std::string& probe : probes) {
      std::string text = probe + "(";
      int32_t length = collectKeywordWord(text.c_str(), minLength, word, (int32_t)sizeof(word));
      bool found = length > 0 && isKeywordInSet(word, length, map) > 0;
      bool expected = (int32_t)probe.size() >= minLength && probe.size() < 40 && linearHas(words, probe, caseSensitive[set]);
      // A candidate word is one first character and word characters.
      bool wordShaped = true;
      for (size_t i = 1; i < probe.size(); i++)
        if (!isIdentChar((unsigned char)probe[i])) wordShaped = false;
      if (!wordShaped) continue;
      EXPECT_EQ(found, expected) << "set " << set << " probe " << probe;
    }
  }
}

TEST(SyntaxKeywordSets, CandidateWordsNeedTheirEndAndRoom) {
  char word[80];
  EXPECT_EQ(collectKeywordWord("#define X", 2, word, sizeof(word)), 7);
  EXPECT_STREQ(word, "#define");
  EXPECT_EQ(collectKeywordWord("a+", 2, word, sizeof(word)), 0);   // too short
  EXPECT_EQ(collectKeywordWord("a+", 1, word, sizeof(word)), 1);
  std::string long40(40, 'w');
  EXPECT_EQ(collectKeywordWord(long40.c_str(), 1, word, sizeof(word)), 0);
  char small[20];
  EXPECT_EQ(collectKeywordWord("int", 1, small, sizeof(small)), 0);
  EXPECT_EQ(isKeywordInSet("int", 3, nullptr), 0);
  const char* const list[] = {"select", "from", nullptr};
  EXPECT_EQ(matchWordList("SELECT x", list, false, 2), 6);
  EXPECT_EQ(matchWordList("SELECT x", list, true, 2), 0);
  EXPECT_EQ(matchWordList("fromage", list, false, 2), 0);
}

// ---- the row colourer -------------------------------------------------------------------------------

TEST_F(SyntaxTest, CommentsStringsAndKeywordsOfACText) {
  load({{"a.c", "int x; // note", "a /* b */ c", "x */ y", "s = \"a\\\"b\" + 'c';", "Class class",
         "  return 0;", "/* open"}});
  const struct {
    const char* line;
    const char* letters;
  } cases[] = {
      {"int x; // note", "bbb    rrrrrrrr"},   // to the row's end
      {"a /* b */ c", "  rrrrrrr"},                  // the code after it stays plain
      {"x */ y", "  rr"},                            // "*/" outside a comment is still a comment letter
      {"s = \"a\\\"b\" + 'c';", "    GGGG GGGGGGGGG"},   // a backslash does not protect the quote
      {"Class class", "      ccccc"},               // C is case-sensitive
      {"  return 0;", "  bbbbbb"},
  };
  for (const auto& c : cases) EXPECT_EQ(colour(lineOf(c.line)), c.letters) << c.line;
}

TEST_F(SyntaxTest, SqlKeywordsIgnoreCaseAndCssUsesItsOwnSets) {
  load({{"q.sql", "select X from T", "SELECT x -- y"}, {"s.css", "div { color: red; } /* z */"}});
  EXPECT_EQ(colour(lineOf("select X from T")), "cccccc   cccc");
  EXPECT_EQ(colour(lineOf("SELECT x -- y")), "cccccc   rrrrr");
  EXPECT_EQ(colour(lineOf("div { color: red; } /* z */")), "ccc   bbbbb         rrrrrrr");
}

TEST_F(SyntaxTest, HelpLinesColourTheirTitles) {
  load({{"// help", "Chapter 2 Search", "[links]", "ALL CAPS  then text", "Lower line", "ABC"}});
  view->search.state.horizontalOffset = 0;
  EXPECT_EQ(colour(lineOf("Chapter 2 Search")), std::string(17, '5'));
  EXPECT_EQ(colour(lineOf("[links]")), std::string(8, '1'));
  EXPECT_EQ(colour(lineOf("ALL CAPS  then text")), "");          // lower case: no title
  EXPECT_EQ(colour(lineOf("Lower line")), "");
  EXPECT_EQ(colour(lineOf("ABC")), "");                           // three capitals are not enough
}

TEST_F(SyntaxTest, CapitalHelpLineIsColouredUpToItsDoubleBlank) {
  load({{"// help", "ALL CAPS  MORE"}});
  EXPECT_EQ(colour(lineOf("ALL CAPS  MORE")), "55555555");
}

TEST_F(SyntaxTest, CellsPastAShortLineGetNoLetters) {
  load({{"a.c", "/* x"}});
  int32_t line = lineOf("/* x");
  char cells[SCREEN_ROW_SIZE];
  memset(cells, ' ', SCREEN_CELLS);
  cells[SCREEN_CELLS] = '\0';
  view->colourSyntax(line, store.getLine(line), cells, SCREEN_CELLS, nullptr);
  size_t length = strlen(store.getLine(line));
  for (size_t c = length; c < SCREEN_CELLS; c++) ASSERT_EQ(cells[c], ' ') << c;
  EXPECT_EQ(cells[SCREEN_CELLS], 0);
}

TEST_F(SyntaxTest, MarkupColoursTagsAndAttributes) {
  load({{"p.html", "<a href=\"x\">link</a> <!-- c -->"}});
  EXPECT_EQ(colour(lineOf("<a href=\"x\">link</a> <!-- c -->")), "bb cccccGGGb    bbbb rrrrrrrrrr");
}

// ---- the comment carry -----------------------------------------------------------------------------

TEST_F(SyntaxTest, AnOpenCommentCarriesIntoTheNextShownLine) {
  load({{"a.c", "int a; /* open", "still", "end */ int b;", "int c;"}});
  int32_t first = lineOf("int a; /* open");
  auto letters = composedLetters(first - 1, first, first + 3);   // the header row covers the top line
  EXPECT_EQ(letters[0], "bbb    rrrrrrrr");
  EXPECT_EQ(letters[1], "rrrrrr");
  EXPECT_EQ(letters[2], "rrrrrr bbb");
  EXPECT_EQ(letters[3], "bbb");
}

TEST_F(SyntaxTest, TheCarryNeverLeaksIntoTheNextText) {
  load({{"a.c", "int a;", "/* never closed"}, {"b.c", "int b;"}});
  int32_t top = lineOf("int a;") - 1;
  int32_t next = lineOf("int b;");
  composedLetters(top, top, next);
  EXPECT_EQ(*store.getLineFlags(next - 2) & KIND_IN_COMMENT, 0u);   // the next record's prefix line
  EXPECT_EQ(*store.getLineFlags(next) & KIND_IN_COMMENT, 0u);
  auto letters = composedLetters(top, next, next);
  EXPECT_EQ(letters[0], "bbb");
  // Starting the screen on the next text gives the same.
  letters = composedLetters(next - 1, next, next);
  EXPECT_EQ(letters[0], "bbb");
}

TEST_F(SyntaxTest, RowsLookTheSameWhateverWasComposedBefore) {
  std::vector<std::string> c = {"a.c"};
  c.push_back("int z;");
  for (int i = 0; i < 6; i++) c.push_back("int l" + std::to_string(i) + ";");
  c.push_back("/* opened above");
  for (int i = 0; i < 4; i++) c.push_back("inside " + std::to_string(i));
  c.push_back("*/ int after;");
  for (int i = 0; i < 12; i++) c.push_back("int m" + std::to_string(i) + "; /* one */");
  load({c});
  int32_t base = lineOf("int z;");
  // Rows 10..20 first, then 0..20; then the other way round in a fresh store.
  auto late = composedLetters(base + 9, base + 10, base + 20);
  auto full = composedLetters(base - 1, base + 10, base + 20);
  EXPECT_EQ(late, full);
  auto again = composedLetters(base + 9, base + 10, base + 20);
  EXPECT_EQ(again, full);
  // Starting inside the comment: the opening above the top line counts.
  auto inside = composedLetters(base + 9, base + 10, base + 12);
  EXPECT_EQ(inside[0], "rrrrrrrrr");
  EXPECT_EQ(inside[2], "rr bbb");
}

// ---- configured languages ---------------------------------------------------------------------------

TEST_F(SyntaxTest, AConfiguredLanguageReplacesTheBuiltInSets) {
  const char* block =
      "<Language name=\"Pas\" ext=\"pas c\" commentLine=\"{\" commentStart=\"(*\" commentEnd=\"*)\">"
      "<Keywords name=\"keys5\">begin end</Keywords><Keywords name=\"keys1\">int</Keywords></Language>";
  const char* cursor = block;
  ASSERT_EQ(liveConfig.languages.parseLanguage(cursor, nullptr), 0);
  load({{"a.PAS", "begin (* x *) end { rest", "int begins"}, {"b.c", "int // x"}});
  EXPECT_EQ(colour(lineOf("begin (* x *) end { rest")), "bbbbb rrrrrrr bbb rrrrrrr");
  EXPECT_EQ(colour(lineOf("int begins")), "iii");
  // The language claims .c too: "//" is no remark there, "int" is group 1.
  EXPECT_EQ(colour(lineOf("int // x")), "iii");
}

}  // namespace
