// The screen composer: the row setters, the header row, and golden screens
// of a small store (plain text, C, SQL, HTML, XML, a help text, tabs, a long
// line, a colour text) at several top lines, offsets and sizes, with hits,
// the hover word, highlights, a selection, a filter title and assist on and
// off. Each golden screen is kept in tests/data/composer as the debug dump
// (text and attribute letters side by side); VELM_UPDATE_GOLDEN=1 rewrites
// them from the composer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/testsurroundings.h"
#include "lib/tables.h"
#include "screen_fixture.h"
#include "search/codepage.h"
#include "settings/busyguard.h"
#include "settings/commandline.h"
#include "settings/config.h"
#include "settings/optiontable.h"
#include "text/textstore.h"
#include "view/lineclasses.h"
#include "view/screen.h"
#include "view/inputstate.h"
#include "view/view.h"

namespace {

// Composes screens without a window and checks the rows of text and attribute letters that result.
// The fixture feeds the lines of storeLines() into a store and makeView() puts a view over it; a
// test then sets fields of the view, calls composeScreen() and reads view->screen, or hands the
// whole dump to expectGolden(). Part of the input is global (syntaxHighlighting, composerState,
// vlConfig, liveConfig), so a test that changes it depends on SetUp, TearDown or its own last
// lines to undo that. Most tests find their lines by record name through lineAfterName(), but some
// use fixed line numbers, which new lines near the start of the store would shift.
const int32_t DUMP_WIDTH = 64;

void liveConfigWordShowDelay(int32_t ms) { liveConfig.wordShowDelay = ms; }

// ---- the store -----------------------------------------------------------------------

std::vector<std::string> storeLines() {
  // The first line declares the prefix :file:, so each later :file: line starts a record: the line
  // after it is the name and the rest, up to the next prefix, is the text.
  std::vector<std::string> lines = {
      ":snapfile kft,1.0.7,lprefix=:file:,memory", "",
      ":file:", "notes.txt", "plain words here", "second line of notes",
      ":file:", "main.c", "#include <stdio.h>", "/* a comment", "   still inside */ int x;",
      "int main(void) { // start", "  return printf(\"hi\\n\");", "}",
      ":file:", "query.sql", "SELECT name FROM users -- all", "where id = 'x';",
      ":file:", "page.html", "<html><body class=\"x\">", "<!-- note -->", "</body></html>",
      ":file:", "data.xml", "<?xml version=\"1.0\"?>", "<item key=\"v\">text</item>",
      ":file:", "// help", "Chapter 1 Intro", "[index]", "SECTION TITLE  MORE WORDS", "see <<the index/[index]>> here",
      ":file:", "tabs.txt", "a\tb\tc", "\tindented int",
      ":file:", "long.txt"};
  // 90 blocks of 10 make 900 characters, more than the 800 a row holds. Each block starts with the
  // last digit of its number, which lets a reader of the dump see how far the line has been
  // shifted.
  std::string longLine;
  for (int i = 0; i < 90; i++) longLine += std::to_string(i % 10) + "abcdefghi";
  lines.push_back(longLine);
  lines.push_back("after the long line");
  return lines;
}

// The global line of the first line after the record named name.
int32_t lineAfterName(TextStore& store, const std::string& name) {
  // The store hands a line back with a blank at its end, so the name is compared with one added.
  // The first match wins, and a text line equal to the name would match too.
  for (int32_t line = 0; line < store.getLineCount(); line++)
    if (std::string(store.getLine(line)) == name + " ") return line + 1;
  return -1;
}

// Brings the globals that the composer reads to known values before each test, because a test
// before may have changed them.
struct ComposerTest : ScreenTest {
  void SetUp() override {
    ScreenTest::SetUp();
    buildKeywordSets();
    store.classifier = &programLineClassifier();   // start-up's: the indexer then asks each text's kind
    syntaxHighlighting = 1;
    busyMode = 0;
    composerState.colourTextMode = 0;
    composerState.hoverHighlightActive = 0;
    composerState.hoverWord[0] = '\0';
    firstNoHitTick = 1;   // the no-hit hint is long over
    firstKeystrokeTick = 0;
    feed(store, storeLines());
    view = makeView(store);
  }
  void TearDown() override {
    // The view holds a pointer to the store, so it goes while the store still exists.
    view.reset();
    // Undoes options such as assist, which tests switch on in the shared configuration.
    EXPECT_EQ(vlConfig.resetToDefaults(), 0);
    composerState.colourTextMode = 0;
  }

  // Fills in by hand the size and store fields that composing needs. Of the 16 rows, 1 to 13 hold
  // text when assist is off; row 14 is the find row. Each call gives an independent view, so
  // several can be laid over one store.
  static std::unique_ptr<View> makeView(TextStore& over) {
    std::unique_ptr<View> made(new View(testSurroundings()));
    made->load.store = &over;
    // The prefix flags are copied from the store, so the store has to be fed before the view is
    // made.
    made->setSubfileFlags(over.hasRecordPrefix, over.shortPrefix);
    made->search.state.tabSize = 4;
    made->rows = 16;
    made->columns = 79;
    made->charWidth = 10;
    made->lineHeight = 20;
    made->clientW = made->place.windowW = 800;
    return made;
  }

  static void setFind(View& v, const char* text) {
    copyString(v.search.state.findExpr.maskText, text, FIND_MASK_CHARS + 1);
    // Puts the cursor behind the last character, as it stands after typing.
    v.search.state.findCursor = (int32_t)strlen(text);
  }

  std::string compose(View& v) {
    v.composeScreen(1);
    // The dump covers the view's own number of rows, so a case that changes rows also changes the
    // length of its golden file.
    return dumpScreenBuffer(v.screen, 0, v.rows, DUMP_WIDTH);
  }
};

std::string goldenPath(const std::string& name) {
  // Without the variable the path is relative, so the tests then have to run from the directory
  // that contains tests/data.
  const char* data = getenv("VELM_TEST_DATA");
  return std::string(data ? data : "tests/data") + "/composer/" + name + ".txt";
}

// Compares the dump with its golden file, or writes it when asked to.
void expectGolden(const std::string& name, const std::string& dump) {
  std::string path = goldenPath(name);
  // The variable only has to exist: even the value 0 rewrites the files. The test then passes
  // without comparing anything, so the new files need a look before they are kept.
  if (getenv("VELM_UPDATE_GOLDEN")) {
    std::ofstream out(path, std::ios::binary);
    out << dump;
    return;
  }
  // Read and written in binary, so that line ends are compared byte for byte on each platform.
  std::ifstream in(path, std::ios::binary);
  // A failed ASSERT leaves just this function; the loop in GoldenScreens goes on with its next
  // case.
  ASSERT_TRUE(in.good()) << "missing golden screen " << path;
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(dump, kept.str()) << "golden screen " << name;
}

// ---- the setters --------------------------------------------------------------------------

TEST_F(ComposerTest, RowSettersStayInsideTheirRows) {
  std::string line(900, 'a');
  view->setScreenText(5, line.c_str(), false, 0, 0);
  EXPECT_EQ(strlen(view->screen.text[5]), 800u);
  // An extension asked up to column 900 stops at 795 characters, five short of what a long text
  // may fill.
  view->setScreenText(6, "short", false, 0, 900);
  EXPECT_EQ(strlen(view->screen.text[6]), 795u);
  // Columns count from 0, so reaching column 10 makes 11 characters: the five of the word and six
  // blanks.
  view->setScreenText(7, "short", false, 0, 10);
  EXPECT_EQ(std::string(view->screen.text[7]), "short      ");   // extended through column 10
  view->setScreenText(0, "trim   ", true, 0, 0);
  EXPECT_STREQ(view->screen.text[0], "trim");
  // The same trim argument has no effect here: trailing blanks are cut in row 0 but kept in row 1.
  view->setScreenText(1, "keep   ", true, 0, 0);
  EXPECT_STREQ(view->screen.text[1], "keep   ");
  // Rows outside the buffer have to be ignored; without that check these calls would write outside
  // its arrays.
  view->setScreenText(600, "ignored", false, 0, 0);
  view->setScreenText(-1, "ignored", false, 0, 0);
  view->setScreenAttrs(600, "xx", true);

  std::string letters(1000, 'x');
  view->setScreenAttrs(3, letters.c_str(), true);
  EXPECT_EQ(strlen(view->screen.attrs[3]), 800u);
  EXPECT_EQ(view->screen.drawUncached[3], 1);
  // The shorter letters must clear the whole rest of the row. With just an end mark at position 2,
  // the x from the call before would still stand in cell 799.
  view->setScreenAttrs(3, "ab", false);
  EXPECT_STREQ(view->screen.attrs[3], "ab");
  EXPECT_EQ(view->screen.attrs[3][2], 0);
  EXPECT_EQ(view->screen.attrs[3][799], 0);

  // Blanks leave the empty flag as it is; the first visible character clears it.
  view->screen.screenIsEmpty = 1;
  view->setScreenText(8, "    ", false, 0, 0);
  EXPECT_EQ(view->screen.screenIsEmpty, 1);
  view->setScreenText(8, "  x ", false, 0, 0);
  EXPECT_EQ(view->screen.screenIsEmpty, 0);
}

// Upper and lower case are different names: Red gives 16, red gives 22, and ORANGE is unknown
// although orange is 60. The whole name has to match, so redd gives 0 like the empty name.
TEST_F(ComposerTest, ColourNamesGiveTheirHighlightLetters) {
  const struct {
    const char* name;
    int letter;
  } cases[] = {{"Red", 16}, {"Magenta", 21}, {"red", 22}, {"magenta", 27}, {"orange", 60},
               {"ORANGE", 0}, {"any", 0}, {"", 0}, {"redd", 0}};
  for (const auto& c : cases) EXPECT_EQ(colorNameToAttribute(c.name), c.letter) << c.name;
}

TEST_F(ComposerTest, TopBarRowsAndTextRowsFollowAssist) {
  EXPECT_EQ(view->getTopBarRows(), 0);
  EXPECT_FALSE(view->isTextRow(0));
  EXPECT_TRUE(view->isTextRow(1));
  EXPECT_TRUE(view->isTextRow(13));
  EXPECT_FALSE(view->isTextRow(14));   // find row
  EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, 1), 0);
  EXPECT_EQ(view->getTopBarRows(), 2);   // rows below 22 pixels
  // From 22 pixels on, one row is high enough for the bar. Row 0 is then the bar and row 1 is
  // still no text row, so text starts at row 2.
  view->lineHeight = 22;
  EXPECT_EQ(view->getTopBarRows(), 1);
  EXPECT_FALSE(view->isTextRow(1));
  EXPECT_TRUE(view->isTextRow(2));
}

TEST_F(ComposerTest, TheVisibleSpanIsTrimmedAndClippedToTheWindow) {
  int32_t start = -1, length = -1;
  // Two blanks and a TAB come before the text, so the span starts at 3 and holds the seven
  // characters of "abc def".
  EXPECT_EQ(view->getVisibleSpan("  \tabc def \t ", &start, &length), 7);
  EXPECT_EQ(start, 3);
  // The offset hides the first five characters, so "c def" is left: start 0, counted from the
  // window's edge, and length 5. A line of three characters lies wholly to the left and gives 0
  // for both.
  view->search.state.horizontalOffset = 5;
  EXPECT_EQ(view->getVisibleSpan("  \tabc def \t ", &start, &length), 5);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(view->getVisibleSpan("abc", &start, &length), 0);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(length, 0);
}

// ---- header rows -------------------------------------------------------------------------

TEST_F(ComposerTest, AFixedTabSizeSettingHoldsOverTheGuess) {
  // TearDown does not restore this field of liveConfig, so the test keeps the old value and puts
  // it back itself.
  int32_t runSetting = liveConfig.fixedTabSize;
  struct Case {
    const char* setting;   // the value of a "tabsize" line, or none
    int32_t blanks;        // before "indented int"
  } cases[] = {{"4", 4}, {"8", 8}, {nullptr, 3}};   // no indentation of the store votes: the guess is 3
  for (const Case& c : cases) {
    liveConfig.fixedTabSize = 0;   // the start of a run
    if (c.setting) {
      EXPECT_EQ(liveConfig.parseKeyword("tabsize", c.setting), RESULT_DONE);
    }
    // Built here and not by makeView(), which sets a tab size of 4 and would hide both the setting
    // and the guess.
    std::unique_ptr<View> made(new View(testSurroundings()));
    made->load.store = &store;
    made->setSubfileFlags(store.hasRecordPrefix, store.shortPrefix);   // as the load ends
    made->rows = 16;
    made->charWidth = 10;
    made->lineHeight = 20;
    made->clientW = made->place.windowW = 800;
    // The second line of tabs.txt starts with a TAB, so the column where its text begins is the
    // tab size in use.
    int32_t line = lineAfterName(store, "tabs.txt") + 1;
    made->search.state.topLine = line - 1;   // the line on row 1
    made->composeScreen(2);
    EXPECT_EQ(std::string(made->screen.text[1]).find("indented int"), (size_t)c.blanks) << (c.setting ? c.setting : "guess");
  }
  liveConfig.fixedTabSize = runSetting;
}

TEST_F(ComposerTest, SubfileHeadersFollowTheTopLineAndAssist) {
  view->search.state.topLine = 0;
  view->composeScreen(2);
  EXPECT_EQ(view->screen.headerRowShown, 1);   // assist off, top 0: present but empty
  EXPECT_STREQ(view->screen.text[0], "");
  view->search.state.topLine = 2;
  view->composeScreen(2);
  EXPECT_EQ(view->screen.headerRowShown, 0);   // top 2: row 0 shows line 2
  EXPECT_STREQ(view->screen.text[0], ":file: ");
  view->search.state.topLine = 5;
  view->composeScreen(2);
  EXPECT_EQ(view->screen.headerRowShown, 1);
  EXPECT_STREQ(view->screen.text[0], "notes.txt");   // trailing blanks trimmed in row 0
  EXPECT_EQ(view->screen.attrs[0][0], ' ');
  EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, 1), 0);
  // The same top line as at the start gives no header row now, because assist is on.
  view->search.state.topLine = 0;
  view->composeScreen(2);
  EXPECT_EQ(view->screen.headerRowShown, 0);
}

TEST_F(ComposerTest, ALongHeaderShowsItsTail) {
  view->filter.filterMode = FILTER_MODE_FILTERED;
  char first[] = "hit";
  char* lines[] = {first};
  uint16_t flags[] = {0x100};
  view->filter.filteredLines = lines;
  view->filter.filteredFlags = flags;
  view->filter.filteredCount = 1;
  // With 10 pixels a character, the buttons at 210 leave 20 columns, so the title loses its
  // beginning and keeps " Line To Enter Text.".
  view->painter.topButtonsLeft = 210;   // 20 columns left of the buttons
  view->composeScreen(3);
  std::string title = "Filtered Result View. Click Any Line To Enter Text.";
  EXPECT_EQ(std::string(view->screen.text[0]), title.substr(title.size() - 20));
  EXPECT_EQ(view->screen.attrs[0][0], 'h');
  EXPECT_EQ(view->screen.drawUncached[0], 1);
  // The lines and flags are arrays on this function's stack, so the view must let go of them
  // before it is destroyed.
  view->filter.filterMode = FILTER_MODE_NONE;
  view->filter.filteredLines = nullptr;
  view->filter.filteredFlags = nullptr;
  view->filter.filteredCount = 0;
}

TEST_F(ComposerTest, RowsBeyondTheLastLineAreEmpty) {
  view->search.state.topLine = store.getLineCount() - 2;
  view->composeScreen(4);
  // Row n shows line top + n, so from row 3 on nothing of the store is left. The last two rows are
  // skipped because they are not text rows.
  for (int32_t row = 3; row < view->rows - 2; row++) {
    EXPECT_STREQ(view->screen.text[row], "") << row;
    EXPECT_STREQ(view->screen.attrs[row], "") << row;
  }
}

TEST_F(ComposerTest, TheResultFlashEndsAtTheFirstCompositionAfterItsExpiry) {
  int32_t line = lineAfterName(store, "notes.txt");
  view->search.state.topLine = line - 1;
  view->composer.flashLine = line;
  // Far enough ahead, in ticks, that the flash cannot run out during a slow test.
  view->composer.flashUntil = (int64_t)getTicks() + 100000;
  view->composeScreen(5);
  EXPECT_EQ(view->screen.attrs[1][0], ATTR_FLASH);
  view->composer.flashUntil = 1;
  view->composeScreen(5);
  // The composer drops the flash line itself once the time is over; no timer has to do it.
  EXPECT_EQ(view->composer.flashLine, -1);
  EXPECT_NE(view->screen.attrs[1][0], ATTR_FLASH);
}

TEST_F(ComposerTest, ALineOfEightHundredCharactersNeverRunsPastItsRow) {
  TextStore wide{&programLineClassifier()};
  // Each long line strains the row limit in its own way: 800 letters fill the row, 4000 TABs grow
  // far beyond it when expanded, and 795 blanks put the start of a comment five cells before the
  // end.
  std::vector<std::string> lines = {":snapfile kft,1.0.7,lprefix=:file:,memory", "", ":file:", "wide.c",
                                    std::string(800, 'w'), std::string(4000, '\t'), std::string(795, ' ') + "/* x"};
  feed(wide, lines);
  auto v = makeView(wide);
  v->display.highlightTabs = 1;
  copyString(v->search.state.findExpr.maskText, "w", FIND_MASK_CHARS + 1);
  v->search.state.topLine = 3;
  v->composeScreen(6);
  for (int32_t row = 0; row < v->rows; row++) {
    // strnlen stops at the row size, so a row that lost its end mark fails here instead of being
    // read on into the next one.
    EXPECT_LE(strnlen(v->screen.text[row], SCREEN_ROW_SIZE), 800u) << row;
    EXPECT_LE(strnlen(v->screen.attrs[row], SCREEN_ROW_SIZE), 800u) << row;
  }
  EXPECT_EQ(v->screen.attrs[1][0], ATTR_HIT);
}

TEST_F(ComposerTest, ExcludedFilesAreGreyedOnlyWithAValidSelection) {
  int32_t line = lineAfterName(store, "notes.txt");
  view->search.state.topLine = line - 1;
  // All zeros means that no text is selected, so notes.txt counts as excluded as soon as the
  // selection is valid.
  uint8_t* selected = (uint8_t*)calloc(store.getTextCount(), 1);   // nothing selected; the view frees it
  view->search.pathSelection.selected = selected;
  view->search.pathSelection.builtCount = (int32_t)store.getTextCount();
  view->display.markExcluded = 1;
  view->composeScreen(10);
  EXPECT_EQ(view->screen.attrs[1][0], ' ');   // the selection is not valid yet
  view->search.pathSelection.isValid = 1;
  view->composeScreen(10);
  EXPECT_EQ(view->screen.attrs[1][0], ATTR_EXCLUDED);
  view->display.markExcluded = 0;
  view->composeScreen(10);
  EXPECT_EQ(view->screen.attrs[1][0], ' ');
  view->display.markExcluded = 1;
  // Greying belongs to the syntax colouring: with that off, a valid selection and the option
  // together still leave the row plain.
  syntaxHighlighting = 0;
  view->composeScreen(10);
  EXPECT_EQ(view->screen.attrs[1][0], ' ');
  syntaxHighlighting = 1;
}

TEST_F(ComposerTest, EveryRowOfAnExcludedTextIsGreyed) {
  int32_t notesLine = lineAfterName(store, "notes.txt");
  int32_t mainLine = lineAfterName(store, "main.c");
  int32_t mainIndex = store.getBlockIndexForLine(mainLine);
  view->search.state.topLine = notesLine - 1;   // rows 1 and 2 hold the two lines of notes.txt
  uint8_t* selected = (uint8_t*)calloc(store.getTextCount(), 1);   // the view frees it
  // main.c is the one selected text, so its rows must stay plain while rows of the other texts
  // turn grey.
  selected[mainIndex] = 1;
  view->search.pathSelection.selected = selected;
  view->search.pathSelection.builtCount = (int32_t)store.getTextCount();
  view->search.pathSelection.isValid = 1;
  view->display.markExcluded = 1;
  view->composeScreen(14);
  int32_t checked = 0;
  for (int32_t row = 1; row <= 12; row++) {
    int32_t line = view->search.state.topLine + row;
    int32_t index = store.getBlockIndexForLine(line);
    // The last cell lies far behind these short texts, so it shows the attribute that fills the
    // row and not one that colours a word.
    char fill = view->screen.attrs[row][SCREEN_CELLS - 1];
    if (fill == ATTR_FILE_HEADER) continue;   // the name line under a header
    EXPECT_EQ(fill, index == mainIndex ? ' ' : ATTR_EXCLUDED) << "row " << row << ": " << store.getLine(line);
    checked++;
  }
  // Guards against a loop that skips its way through: with too many header rows the checks above
  // would prove nothing.
  EXPECT_GE(checked, 8);
}

TEST_F(ComposerTest, TheMouseNamesTheTextUnderItAndMarksItsNameLine) {
  int32_t nameLine = lineAfterName(store, "main.c") - 1;
  view->search.state.topLine = nameLine - 2;   // row 0 header, row 1 the prefix line, row 2 the name line
  view->hover.lastMouseX = 15;
  // The rows start 8 pixels down and are 20 high: 8 + 60 + 5 = 73, and (73 - 8) / 20 gives row 3.
  view->hover.lastMouseY = 8 + 3 * 20 + 5;    // row 3: the first text line of main.c
  view->composeScreen(11);
  EXPECT_STREQ(view->hover.currentFile, "main.c");
  EXPECT_EQ(view->hover.mouseLine, nameLine + 1);
  // Lines in a file count from its name line as 1, so the first text line is 2.
  EXPECT_EQ(view->hover.mouseLineInFile, 2);
  EXPECT_EQ(view->hover.mouseColumn, 1);
  EXPECT_EQ(view->screen.attrs[2][0], ATTR_FILE_UNDER_MOUSE);
  EXPECT_TRUE(view->isFileHeaderRow(0));
  shiftDown = 1;   // SHIFT keeps the current file
  view->hover.lastMouseY = 8 + 8 * 20;
  view->composeScreen(11);
  EXPECT_STREQ(view->hover.currentFile, "main.c");
  shiftDown = 0;
}

// The letters a row's markers leave on "plain words here " (row 1).
TEST_F(ComposerTest, RowMarkersLeaveTheirLetters) {
  int32_t line = lineAfterName(store, "notes.txt");
  // Made before the loop, because the bookmark case replaces a callback in the shared
  // surroundings.
  KeptSurroundings kept;
  // letters is what row 1 must hold once trailing blanks are cut. A null pointer asks for
  // something else: a single attribute, position or selection, that fills all 800 cells. uncached
  // tells whether the row must be marked for drawing without the cache.
  const struct {
    const char* name;
    std::function<void(View&)> set;
    const char* letters;
    bool uncached;
  } cases[] = {
      {"focus line", [&](View& v) { v.search.focusLine = line; }, "xxxxxxxxxxxxxxxxx", false},
      {"bookmark position",
       [&](View& v) {
         testSurroundings().on.openBookmarkSet = []() -> int32_t { return 1; };
         v.search.state.valid = 1;
         v.search.state.spotLine = line;
       },
       "mmmmmmmmmmmmmmmm", false},   // non-blank span
      {"entry line", [&](View& v) { v.filter.entryLine = line; }, nullptr, false},
      {"word marker",
       [&](View& v) {
         v.wordMarker.line = line;
         // Columns 6 to 10, both included, cover "words" in "plain words here", hence six blanks
         // and five marks.
         v.wordMarker.firstColumn = 6;
         v.wordMarker.lastColumn = 10;
       },
       "      @@@@@", false},
      {"copy flash", [&](View& v) { v.composer.copiedLine = line; }, "@@@@@@@@@@@@@@@@", true},
      {"multi-line selection",
       [&](View& v) {
         // The selection starts on the line above and ends on this one, so the row is marked to
         // its full width and not by columns.
         v.gesture.firstLine = line - 1;
         v.gesture.lastLine = line;
       },
       nullptr, false},
  };
  for (const auto& c : cases) {
    // A new view for each case keeps the marker of one case from showing in the next.
    auto v = makeView(store);
    v->search.state.topLine = line - 1;
    c.set(*v);
    v->composeScreen(12);
    std::string letters = v->screen.attrs[1];
    if (c.letters) {
      while (!letters.empty() && letters.back() == ' ') letters.pop_back();
      EXPECT_EQ(letters, c.letters) << c.name;
    } else {
      EXPECT_EQ(letters.size(), 800u) << c.name;
      EXPECT_EQ(letters.find_first_not_of(letters[0]), std::string::npos) << c.name;
      EXPECT_TRUE(letters[0] == ATTR_POSITION || letters[0] == ATTR_SELECTION) << c.name;
    }
    EXPECT_EQ(v->screen.drawUncached[1], c.uncached ? 1 : 0) << c.name;
  }
}

TEST_F(ComposerTest, ATabInTheFindExpressionMarksTheRawPositionsOfItsMatch) {
  TextStore tabs{&programLineClassifier()};
  feed(tabs, {":snapfile kft,1.0.7,lprefix=:file:,memory", "", ":file:", "t.txt", "xa\tby", "a b"});
  auto v = makeView(tabs);
  v->search.state.topLine = 3;
  // The word TAB in the expression stands for the tab character, so "a TAB b" finds the a, TAB and
  // b of the first line.
  setFind(*v, "a TAB b");
  v->composeScreen(13);
  std::string text = v->screen.text[1];
  std::string letters = v->screen.attrs[1];
  // With tab size 4, the TAB at position 2 fills cells 2 and 3. The b is at raw position 3 but is
  // shown in cell 4, and its hit mark has to move with it.
  EXPECT_EQ(text.substr(0, 6), "xa \tby");            // the last cell of the TAB keeps the TAB
  EXPECT_EQ(letters.substr(0, 6), " x \tx ");          // hits on a and b, never on the TAB cells
  EXPECT_EQ(std::string(v->screen.attrs[2]).substr(0, 3), "   ");   // "a b" holds no TAB
}

// ---- golden screens ---------------------------------------------------------------------------

struct GoldenCase {
  // Also the name of the golden file, so it must be unique, and renaming a case means renaming its
  // file.
  const char* name;
  std::function<void(ComposerTest&, View&)> setUp;
};

TEST_F(ComposerTest, GoldenScreens) {
  const GoldenCase cases[] = {
      {"top-of-store", [](ComposerTest&, View& v) { v.search.state.topLine = 0; }},
      {"c-source", [](ComposerTest& t, View& v) { v.search.state.topLine = lineAfterName(t.store, "main.c") - 3; }},
      {"sql-html-xml", [](ComposerTest& t, View& v) { v.search.state.topLine = lineAfterName(t.store, "query.sql") - 2; }},
      {"help-and-tabs",
       [](ComposerTest& t, View& v) {
         v.search.state.topLine = lineAfterName(t.store, "// help") - 2;
         v.display.highlightTabs = 1;
       }},
      {"long-line-offset",
       [](ComposerTest& t, View& v) {
         v.search.state.topLine = lineAfterName(t.store, "long.txt") - 8;
         v.search.state.horizontalOffset = 20;
       }},
      {"narrow-view",
       [](ComposerTest& t, View& v) {
         v.search.state.topLine = lineAfterName(t.store, "main.c") - 1;
         // Half the rows and 300 pixels, room for 30 characters of 10 pixels.
         v.rows = 8;
         v.clientW = v.place.windowW = 300;
       }},
      {"hits-and-hover",
       [](ComposerTest& t, View& v) {
         v.search.state.topLine = lineAfterName(t.store, "main.c") - 1;
         t.setFind(v, "in");
         v.search.state.hitCount = 12;
         copyString(composerState.hoverWord, "comment", HOVER_WORD_SIZE);
         composerState.hoverHighlightActive = 1;
         // Written to the global liveConfig and not to the view, so the loop below sets it back to
         // 0 after each case.
         liveConfigWordShowDelay(500);
       }},
      {"highlights-and-selection",
       [](ComposerTest& t, View& v) {
         v.search.state.topLine = lineAfterName(t.store, "notes.txt") - 1;
         StringTable* list = v.getHighlightWords();
         list->reset();
         // An entry is a colour name, a blank and the text to mark.
         EXPECT_EQ(list->addEntry("red plain"), 0);
         EXPECT_EQ(list->addEntry("orange line"), 0);
         EXPECT_EQ(list->addEntry("notes"), 0);   // no colour: logged, rotating colour
         EXPECT_EQ(list->addEntry("blue "), 0);   // nothing after the blank: skipped
         v.gesture.firstLine = lineAfterName(t.store, "notes.txt") + 1;
         // -1 keeps the selection on its first line, so columns 2 to 6 bound it.
         v.gesture.lastLine = -1;
         v.gesture.firstColumn = 2;
         v.gesture.lastColumn = 6;
       }},
      {"filtered-title",
       [](ComposerTest&, View& v) {
         // Static, because the view keeps pointers to these arrays after the lambda has returned
         // and composes from them later.
         static char first[] = "hit one int";
         static char second[] = "hit two";
         static char* lines[] = {first, second};
         static uint16_t flags[] = {0x100 | 1, 0x400};
         v.filter.filterMode = FILTER_MODE_FILTERED;
         v.filter.filteredLines = lines;
         v.filter.filteredFlags = flags;
         v.filter.filteredCount = 2;
       }},
      {"assist-on",
       [](ComposerTest& t, View& v) {
         EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, 1), 0);
         // At 24 pixels the assist bar takes one row; the 20 of makeView() would give it two.
         v.lineHeight = 24;
         v.search.state.topLine = lineAfterName(t.store, "main.c") - 1;
         t.setFind(v, "return");
       }},
  };
  for (const GoldenCase& c : cases) {
    // Undoes what the case before may have set. The assist flag comes after the reset, which would
    // otherwise overwrite it.
    EXPECT_EQ(vlConfig.resetToDefaults(), 0);
    EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, 0), 0);
    auto v = makeView(store);
    c.setUp(*this, *v);
    // The case's view takes the place of the fixture's for this round. Until reset(saved) below,
    // nothing but this raw pointer holds the fixture's view, so no statement in between may leave
    // the loop.
    View* saved = view.release();
    view.reset(v.release());
    std::string dump = compose(*view);
    // A second composition gives the same screen.
    EXPECT_EQ(compose(*view), dump) << c.name;
    expectGolden(c.name, dump);
    // The filtered case lent the view static arrays, so they are taken out before reset(saved)
    // destroys it.
    view->filter.filterMode = FILTER_MODE_NONE;
    view->filter.filteredLines = nullptr;
    view->filter.filteredFlags = nullptr;
    view->filter.filteredCount = 0;
    view.reset(saved);
    // The hover word and its switch are global and would colour the screens of the following
    // cases.
    composerState.hoverWord[0] = '\0';
    composerState.hoverHighlightActive = 0;
    liveConfigWordShowDelay(0);
    if (StringTable* list = view->getHighlightWords()) list->reset();
  }
}

TEST_F(ComposerTest, GoldenColourText) {
  TextStore colour{&programLineClassifier()};
  // After the opening line the lines come in pairs: a text, then a line with one letter for each
  // of its characters and the TAB in the same place. The five blanks under "plain" give it no
  // colour.
  feed(colour, {"<interleaved-attributes-text version=\"1.0\" prefix=\"\">", "red\tgreen", "rrr\tggggg", "plain",
                "     "});
  // A global that changes how a screen is composed; TearDown clears it for the next test.
  composerState.colourTextMode = 1;
  auto v = makeView(colour);
  v->rows = 6;
  expectGolden("colour-text", compose(*v));
}

}  // namespace
