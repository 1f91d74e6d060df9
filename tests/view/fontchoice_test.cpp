// Switching between the two text fonts and the two book fonts.
#include <gtest/gtest.h>

#include "settings/optiontable.h"
#include "support/fixtures.h"
#include "view/fontmetrics.h"
#include "view/view.h"

TEST(FontToggles, FlipTheFontAndItsOptionRowsAndKeepThePlace) {
  vlConfig.resetToDefaults();
  View view;
  view.state.topLine = 7;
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
  EXPECT_EQ(view.state.topLine, 7);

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
  vlConfig.resetToDefaults();
}
