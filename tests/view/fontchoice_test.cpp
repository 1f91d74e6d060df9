// Switching between the two text fonts and the two book fonts.
#include <gtest/gtest.h>

#include "support/testsurroundings.h"
#include "search/codepage.h"
#include "settings/optiontable.h"
#include "support/fixtures.h"
#include "view/fontchoice.h"
#include "view/fontmetrics.h"
#include "view/typingtest.h"
#include "view/view.h"

TEST(FontToggles, FlipTheFontAndItsOptionRowsAndKeepThePlace) {
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  View view{testSurroundings()};
  view.search.state.topLine = 7;
  fontSet.useMainFont2 = 0;
  view.toggleMainFont();
  EXPECT_EQ(fontSet.useMainFont2, 1);
  EXPECT_TRUE(logHas("mainfont2 selected."));
  EXPECT_EQ(vlConfig.getInt(OPT_USE_MAIN_FONT_1), 0);
  EXPECT_EQ(vlConfig.getInt(OPT_USE_MAIN_FONT_2), 1);
  view.toggleMainFont();
  EXPECT_EQ(fontSet.useMainFont2, 0);
  EXPECT_TRUE(logHas("mainfont selected."));
  EXPECT_EQ(vlConfig.getInt(OPT_USE_MAIN_FONT_1), 1);
  EXPECT_EQ(view.search.state.topLine, 7);

  fontSet.bookmarkStyle = 1;
  view.toggleBookFont();
  EXPECT_EQ(fontSet.bookmarkStyle, 3);
  EXPECT_TRUE(logHas("bookfont2 selected."));
  EXPECT_EQ(vlConfig.getInt(OPT_USE_BOOK_FONT_2), 1);
  view.toggleBookFont();
  EXPECT_EQ(fontSet.bookmarkStyle, 1);
  EXPECT_TRUE(logHas("bookfont selected."));
  EXPECT_EQ(vlConfig.getInt(OPT_USE_BOOK_FONT_1), 1);
  fontSet.bookmarkStyle = 0;
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
}

// The program's fonts answer the option table: a configuration line that
// chooses a second font switches to it, and a reset of the rows (as a
// configuration reload does) reads the radio pairs from the fonts in use.
TEST(FontsInUse, SecondFontLinesSwitchTheProgramsFontsAndTheRowsFollowThem) {
  FontSetInUse fontsInUse;
  FontsInUse* savedFonts = vlConfig.fonts;
  vlConfig.fonts = &fontsInUse;
  fontSet.useMainFont2 = 0;
  fontSet.bookmarkStyle = 1;   // bit 0 is the grey style, not the font
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  EXPECT_EQ(vlConfig.getInt(OPT_USE_MAIN_FONT_1), 1);
  EXPECT_EQ(vlConfig.getInt(OPT_USE_BOOK_FONT_1), 1);

  EXPECT_EQ(vlConfig.applyConfigLine("usemainfont2", "yes", configValueNumber("yes")), 1);
  EXPECT_EQ(vlConfig.applyConfigLine("usebookfont2", "yes", configValueNumber("yes")), 1);
  EXPECT_EQ(fontSet.useMainFont2, 1);
  EXPECT_EQ(fontSet.bookmarkStyle, 3);
  EXPECT_EQ(vlConfig.getInt(OPT_USE_MAIN_FONT_1), 0);
  EXPECT_EQ(vlConfig.getInt(OPT_USE_BOOK_FONT_1), 0);

  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  EXPECT_EQ(vlConfig.getInt(OPT_USE_MAIN_FONT_1), 0);
  EXPECT_EQ(vlConfig.getInt(OPT_USE_MAIN_FONT_2), 1);
  EXPECT_EQ(vlConfig.getInt(OPT_USE_BOOK_FONT_1), 0);
  EXPECT_EQ(vlConfig.getInt(OPT_USE_BOOK_FONT_2), 1);

  fontSet.useMainFont2 = 0;
  fontSet.bookmarkStyle = 0;
  vlConfig.fonts = savedFonts;
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
}

// In a filtered view a new font changes the rows and with them the empty
// rows before the first file; the spot line keeps its listed line.
TEST(FontToggles, TheFilteredViewKeepsItsSpotLineAcrossANewLayout) {
  using namespace typingtest;
  RecordingCalls calls;
  TextStore store{&codePageSignatures()};
  Lines many;
  for (int i = 1; i <= 18; i++) many.push_back("needle " + std::to_string(i));
  load(store, Stream().file("a.txt", many).file("b.txt", {"x", "needle 19", "needle 20"}));
  auto view = viewOver(store);
  view->setSubfileFlags(true, false);
  setFind(*view, "needle");
  view->toggleFilterMode(FILTER_MODE_FILTERED, true, 1);
  ASSERT_EQ(view->getFilterMode(), 1);
  int32_t oldLeadIn = view->filter.leadInRows;
  ASSERT_GT(oldLeadIn, 0);
  int32_t row = -1;
  for (int32_t i = 0; i < view->getLineCount(0) && row < 0; i++)
    if (trimmed(view->getLineText(i, 0)) == "needle 15") row = i;
  ASSERT_GE(row, 0);
  view->search.state.topLine = row - view->getFocusOffset();
  ASSERT_GE(view->search.state.topLine, 0);

  // Fewer rows than before (here the window is made shorter as well, so that
  // the rows change also where the fonts cannot be measured).
  view->clientH = 250;
  view->relayoutKeepFocus();
  EXPECT_NE(view->filter.leadInRows, oldLeadIn);
  EXPECT_EQ(trimmed(view->getLineText(view->search.state.topLine + view->getFocusOffset(), 0)), "needle 15");

  // Outside the filter modes the top line stays.
  view->toggleFilterMode(FILTER_MODE_FILTERED, true, 2);
  ASSERT_EQ(view->getFilterMode(), 0);
  view->search.state.topLine = 3;
  view->relayoutKeepFocus();
  EXPECT_EQ(view->search.state.topLine, 3);
}
