// The view switches: the last-row slot, the line match pair and its status,
// the user-key layout restoring every view's one-click search, graying
// excluded files, and the how-to texts of the menu.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/commands.h"
#include "app/howto.h"
#include "app/modetoggles.h"
#include "app/viewswitches.h"
#include "support/fixtures.h"
#include "view/inputstate.h"
#include "view/lineclasses.h"
#include "view/typingtest.h"
#include "view/viewset.h"

using namespace typingtest;

namespace {

// Three views fill a row: with five views the first three answer -1 and the other two get slots 0
// and 1, while with six the last row is complete and no view has a slot.
TEST(LastRowSlot, OnlyTheViewsOfAnIncompleteLastRowHaveASlot) {
  struct Case {
    int32_t count;
    // Shorter lists are padded with zeros, which would read as slot 0, so the loop below stops at
    // count.
    int32_t expected[6];
  } cases[] = {
      {5, {-1, -1, -1, 0, 1}},
      {4, {-1, -1, -1, 0}},
      {3, {-1, -1, -1}},
      {6, {-1, -1, -1, -1, -1, -1}},
      {1, {0}},
      {2, {0, 1}},
  };
  for (const Case& c : cases)
    for (int32_t i = 0; i < c.count; i++) EXPECT_EQ(lastRowSlot(i, c.count), c.expected[i]) << c.count << " " << i;
}

// Puts three views over one shared store into the global views table, because the switches act on
// other views than the one they are called with. What the table and viewCount held before is kept
// for TearDown.
class ViewSwitches : public testing::Test {
 protected:
  void SetUp() override {
    load(store, Stream().file("a.txt", {"alpha", "beta"}));
    savedCount = viewCount;
    for (int32_t i = 0; i < 3; i++) {
      saved[i] = views[i];
      owned[i] = viewOver(store);
      owned[i]->place.index = i;
      views[i] = owned[i].get();
    }
    viewCount = 3;
    lineMatchOn = 0;
    viewSwitches.userKeysOn = 0;
  }
  void TearDown() override {
    // The table has to let go of these views here: owned is destroyed only after TearDown, and the
    // table would be left with dangling pointers.
    for (int32_t i = 0; i < 3; i++) views[i] = saved[i];
    viewCount = savedCount;
    lineMatchOn = 0;
    viewSwitches.userKeysOn = 0;
  }
  // Declared before owned, so it is destroyed after the views that were made over it.
  TextStore store{&programLineClassifier()};
  std::unique_ptr<View> owned[3];
  View* saved[3] = {};
  int32_t savedCount = 0;
};

TEST_F(ViewSwitches, LineMatchPairsThisViewAndTheNextOrTheFirstTwo) {
  // The last of three views has no next one, so the pair falls back to 0 and 1.
  toggleLineMatch(*views[2]);
  EXPECT_EQ(lineMatchOn, 1);
  EXPECT_EQ(viewSwitches.lineMatchLeft, 0);
  EXPECT_EQ(viewSwitches.lineMatchRight, 1);
  EXPECT_STREQ(views[2]->status.statusText, "Line Match On. Press SHIFT to surf both views.");
  // Switching off sets the pair as well: called from view 1 it becomes 1 and 2.
  toggleLineMatch(*views[1]);
  EXPECT_EQ(lineMatchOn, 0);
  EXPECT_EQ(viewSwitches.lineMatchLeft, 1);
  EXPECT_EQ(viewSwitches.lineMatchRight, 2);
  EXPECT_STREQ(views[1]->status.statusText, "Line Match Off.");
  viewCount = 1;
  lineMatchOn = 1;
  toggleLineMatch(*views[0]);
  EXPECT_EQ(lineMatchOn, 0);
}

TEST_F(ViewSwitches, TwoPressesOfTheUserKeyToggleRestoreOneClickSearch) {
  uint8_t before[3] = {1, 0, 1};
  for (int32_t i = 0; i < 3; i++) views[i]->display.oneClickSearch = before[i];
  views[0]->filter.autoFilter = 1;
  toggleUserKeys(*views[0]);   // one-click was on: the user-key layout is left
  for (int32_t i = 0; i < 3; i++) EXPECT_EQ(views[i]->display.oneClickSearch, 0) << i;
  EXPECT_EQ(views[0]->filter.autoFilter, 0);
  toggleUserKeys(*views[0]);
  EXPECT_EQ(viewSwitches.userKeysOn, 1);
  EXPECT_EQ(views[0]->filter.autoFilter, 1);
  // One value goes to all three views: the second began with 0 and still ends with 1, as view 0
  // had it.
  for (int32_t i = 0; i < 3; i++) EXPECT_EQ(views[i]->display.oneClickSearch, before[0]) << i;
}

TEST_F(ViewSwitches, GrayExcludedSaysItsNewState) {
  toggleGrayExcluded(*views[0]);
  EXPECT_EQ(views[0]->display.markExcluded, 1);
  EXPECT_STREQ(views[0]->status.statusText, "marking excluded files in gray");
  toggleGrayExcluded(*views[0]);
  EXPECT_STREQ(views[0]->status.statusText, "normal color for excluded files");
}

TEST_F(ViewSwitches, HowToTextsShowVerbatimInTheInfoBox) {
  View* view = views[0];
  EXPECT_EQ(runViewCommand(view, CMD_ABOUT_CLIP_GROUP_MATCH, 0, 0), 1);
  EXPECT_STREQ(view->painter.infoBox.text, findHowToText(2209));
  // 61 is the length of the quoted opening, so the rest of the text is left open.
  EXPECT_EQ(strncmp(view->painter.infoBox.text, "To match the current text against\nall words in the clipboard:", 61), 0);
  // Kept as written, typos included.
  EXPECT_NE(strstr(findHowToText(2072), "The word is higlighted across all views."), nullptr);
  EXPECT_NE(strstr(findHowToText(2067), "The line is copied to keyboard,"), nullptr);
  EXPECT_STREQ(findHowToText(2066), findHowToText(2082));
  EXPECT_EQ(howToTextCount, 32);
  for (int32_t i = 0; i < howToTextCount; i++) EXPECT_LE(strlen(howToTexts[i].text), 789u) << howToTexts[i].id;
  // Emptied so that the next check can tell that an unknown id writes nothing into the box.
  view->painter.infoBox.text[0] = '\0';
  EXPECT_EQ(showHowTo(*view, 2999), 0);
  EXPECT_EQ(view->painter.infoBox.text[0], '\0');
  // This id also answers 0, but its text goes to the status line.
  EXPECT_EQ(showHowTo(*view, 2166), 0);
  EXPECT_STREQ(view->status.statusText, "to move text: start editing in two views");
}

}  // namespace
