// Help-line markup and tab expansion: picture placements beside a row,
// links shown as their text with their letters and targets, link target
// patterns, and TABs expanded with and without markers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/testsurroundings.h"
#include "search/codepage.h"
#include "settings/optiontable.h"
#include "support/fixtures.h"
#include "text/textstore.h"
#include "view/lineclasses.h"
#include "view/screen.h"
#include "view/masterframe.h"
#include "view/pictures.h"
#include "view/view.h"

namespace {

// Runs a View's markup and tab expansion over a small help text and compares strings, attribute
// letters, link targets and picture placements with exact values. SetUp fills the global picture
// table and the frame sizes, loads nine lines into the store and hands it to the view, so the
// numbers expected below follow from these settings. The helper expand wraps expandMarkup where a
// test needs the text; other tests call the view directly to pass a mouse column or tab flags. The
// picture table borrows pointers from the test, so TearDown empties it.
struct MarkupTest : ::testing::Test {
  TextStore store{&programLineClassifier()};
  std::unique_ptr<View> view;
  uint8_t pixel[3] = {0, 0, 0};   // stands for the decoded rows; the markup reads only the size

  // A help-picture table of the names, decoded to the sizes (0: not decoded).
  void setPictures(const std::vector<std::string>& names, const std::vector<std::pair<int, int>>& sizes) {
    // Clearing first removes the entries of a longer earlier table, which the loop would not
    // overwrite.
    memset(helpPictureSet.pictures, 0, sizeof(helpPictureSet.pictures));
    for (size_t i = 0; i < names.size() && i < (size_t)HELP_PICTURE_COUNT; i++) {
      // The table keeps this pointer and no copy, so the caller's strings must stay alive and
      // unmoved while pictures are looked up.
      helpPictureSet.pictures[i].name = names[i].c_str();
      helpPictureSet.pictures[i].width = sizes[i].first;
      helpPictureSet.pictures[i].height = sizes[i].second;
      helpPictureSet.pictures[i].pixels = sizes[i].first > 0 ? pixel : nullptr;
    }
  }
  std::vector<std::string> pictureNames = {"logo", "half", "wide"};

  void SetUp() override {
    initSearchCharClasses(1252);
    EXPECT_EQ(vlConfig.resetToDefaults(), 0);
    buildKeywordSets();
    setPictures(pictureNames, {{200, 100}, {0, 0}, {950, 50}});
    masterFrame.width = 1000;
    masterFrame.usableHeight = 800;
    masterFrame.widthThird = 333;
    // Line numbers count from 0: "// help" is 3, "[index]" is 5, the link to it is 6 and "Chapter
    // 2 More" is 7.
    std::vector<std::string> lines = {":snapfile kft,1.0.7,lprefix=:file:,memory", "", ":file:", "// help",
                                      "Chapter 1 Start", "[index]", "see <<the index/[index]>>", "Chapter 2 More",
                                      "text"};
    for (const std::string& line : lines) ASSERT_EQ(store.addLine(line.c_str(), true), 0);
    ASSERT_EQ(store.finishLoad(), 0);
    view.reset(new View(testSurroundings()));
    view->load.store = &store;
    view->lineHeight = 20;
    view->search.state.tabSize = 8;
  }
  void TearDown() override { memset(helpPictureSet.pictures, 0, sizeof(helpPictureSet.pictures)); }

  // "(none)" stands for a false result. An empty string could not, because a row that holds just a
  // picture mark succeeds with empty text.
  std::string expand(const char* text, char* attrs = nullptr, int32_t line = 3) {
    char out[VIEW_LINE_BUFFER_SIZE];
    out[0] = '\0';
    if (!view->expandMarkup(line, text, out, sizeof(out), attrs, SCREEN_CELLS, 0, nullptr)) return "(none)";
    return out;
  }
};

// ---- tabs ---------------------------------------------------------------------------------

TEST_F(MarkupTest, TabsExpandToTheTabSizeWithOptionalMarks) {
  // Flag 1 asks for the letters: T for a TAB's first cell, t for its other cells, u for a blank.
  // Flag 2 keeps the TAB character itself in the last cell it fills, in the text and in the marks;
  // 3 does both.
  const struct {
    const char* source;
    int32_t tabSize;
    int32_t flags;
    const char* text;
    const char* marks;
  } cases[] = {
      {"abc\tx", 8, 0, "abc     x", "         "},
      {"abc\tx", 8, 1, "abc     x", "   Ttttt "},        // five cells: T and four t
      {"\tx", 4, 2, "   \tx", "   \t "},                // a TAB kept in the last cell
      {"\tx y", 4, 3, "   \tx y", "Ttt\t u "},
      {"a b", 4, 1, "a b", " u "},
      {"", 4, 1, "", ""},
  };
  for (const auto& c : cases) {
    view->search.state.tabSize = c.tabSize;
    char out[64];
    char marks[SCREEN_ROW_SIZE];
    memset(marks, ' ', SCREEN_CELLS);
    marks[SCREEN_CELLS] = '\0';
    view->expandTabs(c.source, out, sizeof(out), c.flags, marks, SCREEN_CELLS);
    EXPECT_STREQ(out, c.text) << c.source << " flags " << c.flags;
    EXPECT_EQ(std::string(marks, strlen(c.marks)), c.marks) << c.source << " flags " << c.flags;
  }
}

TEST_F(MarkupTest, ExpansionStaysInsideItsBuffer) {
  std::string longLine(5000, 'x');
  // The eight spare bytes hold '#', so a write just past the size passed to expandTabs shows up at
  // index VIEW_LINE_BUFFER_SIZE.
  char out[VIEW_LINE_BUFFER_SIZE + 8];
  memset(out, '#', sizeof(out));
  view->expandTabs(longLine.c_str(), out, VIEW_LINE_BUFFER_SIZE, 0, nullptr, 0);
  EXPECT_EQ(strlen(out), (size_t)VIEW_LINE_BUFFER_SIZE - 1);
  EXPECT_EQ(out[VIEW_LINE_BUFFER_SIZE], '#');
  // At a tab size of 8 these TABs need 600 * 8 = 4800 cells, more than the buffer takes.
  std::string tabs(600, '\t');
  view->expandTabs(tabs.c_str(), out, VIEW_LINE_BUFFER_SIZE, 3, nullptr, 0);
  EXPECT_EQ(strlen(out), (size_t)VIEW_LINE_BUFFER_SIZE - 1);   // a TAB past the end is cut
  EXPECT_EQ(out[VIEW_LINE_BUFFER_SIZE], '#');
}

TEST_F(MarkupTest, MarksAreRelativeToTheHorizontalOffset) {
  view->search.state.horizontalOffset = 2;
  view->search.state.tabSize = 4;
  char out[32];
  char marks[8] = "......";
  // The TAB fills cells 1 to 3, so its T is scrolled out and the marks begin with the t of cell 2.
  // Cell 4 is the b, which gets no letter, and cell 5 is the blank with its u.
  view->expandTabs("a\tb c", out, sizeof(out), 1, marks, 4);
  EXPECT_STREQ(out, "a   b c");
  EXPECT_STREQ(marks, "tt.u..");   // cells 2..5 of the text, at most four of them
}

// ---- links ---------------------------------------------------------------------------------------

TEST_F(MarkupTest, LinksShowTheirTextAndGetTheirLetters) {
  char attrs[SCREEN_ROW_SIZE];
  memset(attrs, ' ', SCREEN_CELLS);
  attrs[SCREEN_CELLS] = '\0';
  EXPECT_EQ(expand("see <<the index/[index]>> here", attrs), "see the index here");
  // This link has a target pattern of its own behind the slash and gets L; the next one, whose
  // text is also its pattern, gets l.
  EXPECT_EQ(std::string(attrs, 14), "    LLLLLLLLL ");
  // The blanks are needed again, or the L cells of the first call could remain between the new
  // letters.
  memset(attrs, ' ', SCREEN_CELLS);
  EXPECT_EQ(expand("go <<Chapter 2>>!", attrs), "go Chapter 2!");
  EXPECT_EQ(std::string(attrs, 13), "   lllllllll ");
  // The last slash divides text from pattern, so the earlier ones stay in the shown text.
  EXPECT_EQ(expand("web <<http://example.org/x/[site]>> now"), "web http://example.org/x now");
  EXPECT_EQ(expand("plain text"), "(none)");
  EXPECT_EQ(expand("open <<never closed"), "(none)");
  std::string longPattern = "<<a/" + std::string(90, 'p') + ">>";
  EXPECT_EQ(expand(longPattern.c_str()), std::string("a/") + std::string(90, 'p'));   // no split
}

TEST_F(MarkupTest, ALinkLeadsToTheFirstLineItsPatternMatches) {
  int32_t target = -1;
  char out[VIEW_LINE_BUFFER_SIZE];
  int32_t line = 6;   // "see <<the index/[index]>>"
  ASSERT_STREQ(store.getLine(line), "see <<the index/[index]>> ");
  EXPECT_TRUE(view->expandMarkup(line, store.getLine(line), out, sizeof(out), nullptr, 0, 5, &target));
  EXPECT_EQ(target, 5);
  target = -1;
  EXPECT_TRUE(view->expandMarkup(line, "<<x/Chapter*More>>", out, sizeof(out), nullptr, 0, 0, &target));
  EXPECT_EQ(target, 7);
  // With the mouse on the link and a target asked for, a pattern without a match fails the call.
  // The same pattern succeeds below, where column 8 lies behind "x far".
  EXPECT_FALSE(view->expandMarkup(line, "<<x/Nowhere>>", out, sizeof(out), nullptr, 0, 0, &target));
  target = -1;
  EXPECT_TRUE(view->expandMarkup(line, "<<x/Nowhere>> far", out, sizeof(out), nullptr, 0, 8, &target));
  EXPECT_EQ(target, -1);   // the mouse is not on the link
}

TEST(LinkTargets, PatternsAreCutAtStars) {
  // Only the piece before the first star is tied to the line's start; an empty one matches
  // everywhere. The order of later pieces does not count: in "abc" the pattern "a*c*b" finds c and
  // then b, though b stands first.
  const struct {
    const char* line;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"Chapter 3 Loading files", "Chapter*files", true},
      {"Chapter 3 Loading files", "Chapter*disks", false},
      {"Chapter 3 Loading files", "Loading", false},   // the first piece begins the line
      {"Chapter 3 Loading files", "", true},
      {"[index]", "[index]", true},
      {"anything", "*thing", true},
      {"abc", "a*c*b", true},                           // further pieces occur anywhere
  };
  for (const auto& c : cases) EXPECT_EQ(matchLinkTarget(c.line, c.pattern), c.matches) << c.line << " / " << c.pattern;
}

// ---- pictures ------------------------------------------------------------------------------------

TEST_F(MarkupTest, APictureIsPlacedOnceBesideItsRow) {
  view->search.state.topLine = 1;
  EXPECT_EQ(expand("Intro {pic:logo} rest", nullptr, 3), "Intro ");
  ASSERT_EQ(view->composer.pictureCount, 1);
  const PicturePlacement& p = view->composer.picturePlacements[0];
  EXPECT_EQ(p.pictureIndex, 0);
  EXPECT_EQ(p.left, 1000 - 200 - 40);
  EXPECT_EQ(p.top, 40);
  EXPECT_EQ(p.right, 960);
  EXPECT_EQ(p.bottom, 140);
  EXPECT_EQ(expand("again {pic:logo}", nullptr, 4), "again ");
  EXPECT_EQ(view->composer.pictureCount, 1);   // once per composition
  // Beside a picture 950 wide, 1000 - 950 - 40 leaves 10 pixels for the text. The mark still
  // disappears from the row, as it does for the unusable pictures below.
  EXPECT_EQ(expand("{pic:wide}", nullptr, 4), "");
  EXPECT_EQ(view->composer.pictureCount, 1);   // no room left of it
  EXPECT_EQ(expand("{pic:missing}", nullptr, 4), "");
  EXPECT_TRUE(logHas("no such pic: missing"));
  EXPECT_EQ(expand("{pic:half}", nullptr, 4), "");
  EXPECT_TRUE(logHas("incomplete pic: half"));
}

TEST_F(MarkupTest, EveryPictureOfTheTableIsPlacedOnce) {
  // The table holds fewer pictures than a composition may place.
  static_assert(HELP_PICTURE_COUNT <= PICTURE_PLACEMENT_LIMIT, "the table fits the placements");
  // The list is complete before setPictures takes pointers into it, since a later push_back could
  // move the strings.
  std::vector<std::string> names;
  for (int i = 0; i < HELP_PICTURE_COUNT; i++) names.push_back("p" + std::to_string(i));
  setPictures(names, std::vector<std::pair<int, int>>(HELP_PICTURE_COUNT, {100, 10}));
  // The second round repeats each name, so the count would double if placed pictures were not
  // recognised.
  for (int round = 0; round < 2; round++)
    for (int i = 0; i < HELP_PICTURE_COUNT; i++) expand(("{pic:" + names[i] + "}").c_str(), nullptr, 1);
  EXPECT_EQ(view->composer.pictureCount, HELP_PICTURE_COUNT);
  // None of the stored lines has a picture mark, so the new composition ends with no placements.
  view->composeScreen(9);   // a composition starts the placements again
  EXPECT_EQ(view->composer.pictureCount, 0);
}

TEST_F(MarkupTest, ShownHelpLinesComeWithTheirMarkupResolved) {
  // The blank at the end belongs to the stored line, which getLine also returns with one.
  EXPECT_STREQ(view->getShownLineText(6, 0), "see the index ");
  EXPECT_STREQ(view->getShownLineText(8, 0), "text ");
}

}  // namespace
