// The click menu: its mode from the view, the closing distance of a plain
// click, the fade, the hit test, hovering tooltips, the hints, and a missing
// sprite closing the menu.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "search/codepage.h"
#include "view/clickmenu.h"
#include "view/painting.h"
#include "view/typingtest.h"
#include "view/view.h"

using namespace typingtest;

namespace {

// Plays a user's clicks and mouse moves on a view's click menu and reads the menu's state back.
// Each test gets a fresh store with one small text and a view over it; open() places the buttons
// around an anchor, track() plays the mouse moves that show a tooltip or close the menu, and
// hitTest() turns a point into a button code. The sprite lookup is a static of the menu class and
// so outlives a test, which is why TearDown puts the real one back.
class ClickMenuTest : public testing::Test {
 protected:
  void SetUp() override {
    load(store, Stream().file("a.txt", {"alpha beta", "gamma"}));
    view = viewOver(store);
    // The tests that expect a plain menu rely on an empty gesture; the selection test fills it in
    // itself.
    clearGesture(view->gesture);
    view->setTooltip(nullptr);
  }
  void TearDown() override { ClickMenu::spriteLookup = getSkinSprite; }
  ClickMenu& menu() { return view->clickMenu; }
  // Declared before the view, so it is destroyed after the view that was built over it.
  TextStore store{&codePageSignatures()};
  std::unique_ptr<View> view;
};

TEST_F(ClickMenuTest, APlainClickMenuHasTenButtonsAndClosesBeyondItsDistance) {
  menu().open(300, 200, 200, false, 0);
  ASSERT_TRUE(menu().isOpen());
  EXPECT_EQ(menu().mode, CLICK_MENU_PLAIN);
  EXPECT_EQ(menu().buttonCount, 10);
  EXPECT_EQ(menu().buttons[0].resid, 15);
  EXPECT_EQ(menu().buttons[0].x, 300 - 64);
  EXPECT_EQ(menu().buttons[0].y, 230);
  menu().track(400, 200);   // 100 px away: still open
  EXPECT_TRUE(menu().isOpen());
  menu().track(401, 200);
  EXPECT_FALSE(menu().isOpen());
  menu().open(300, 200, 200, false, 0);
  // 81 px straight down already closes the menu, while 100 px to the side did not: the vertical
  // limit is the tighter one.
  menu().track(300, 281);
  EXPECT_FALSE(menu().isOpen());
}

TEST_F(ClickMenuTest, TheButtonsFadeInAndLevelAtHalfTransparency) {
  // The values follow 255 - t * 128 / 300 in whole numbers: 100 ms takes off 42, 299 ms takes off
  // 127, which already gives the final 128.
  struct Case {
    int64_t t;
    int32_t transparency;
  } cases[] = {{0, 255}, {100, 255 - 42}, {150, 255 - 64}, {299, 255 - 127}, {300, 128}, {5000, 128}};
  for (const Case& c : cases) EXPECT_EQ(ClickMenu::transparencyAt(c.t), c.transparency) << c.t;
}

TEST_F(ClickMenuTest, AHitGivesModeTimesHundredPlusTheButtonIndex) {
  menu().open(300, 200, 200, false, 0);
  const ClickMenuButton& b = menu().buttons[3];
  EXPECT_EQ(menu().hitTest(b.x + 1, b.y + 1, true), 103);
  EXPECT_TRUE(menu().isOpen());
  // This miss, asked with false, gives 0 and leaves the menu closed; the hit above, asked with
  // true, left it open.
  EXPECT_EQ(menu().hitTest(5, 5, false), 0);
  EXPECT_FALSE(menu().isOpen());
}

TEST_F(ClickMenuTest, HoveringShowsTheTooltipOnceAfterTheDelay) {
  menu().open(300, 200, 200, false, 0);
  ClickMenuButton& b = menu().buttons[9];
  int32_t x = b.x + 1, y = b.y + 1;
  menu().track(x, y);
  EXPECT_GT(b.hoverStamp, 0);
  EXPECT_EQ(view->painter.tooltip.text[0], '\0');
  // Moving the stamp back takes the place of waiting, so the test needs no sleep.
  b.hoverStamp -= 700;   // 700 ms on the button
  menu().track(x, y);
  // -1 tells a button whose tip has been shown from one still waiting (a time) and one the mouse
  // has left (0).
  EXPECT_EQ(b.hoverStamp, -1);
  EXPECT_STREQ(view->painter.tooltip.text, "global search in all files\n(CONTROL+M)");
  // Near the anchor but on no button: the tip goes.
  int32_t freeX = -1, freeY = -1;
  // The search keeps within 70 px vertically and 90 px horizontally, since a point further out
  // could close the menu instead of just taking the tip away.
  for (int32_t dy = -70; dy <= 70 && freeX < 0; dy += 5)
    for (int32_t dx = -90; dx <= 90 && freeX < 0; dx += 5) {
      bool onButton = false;
      for (int32_t i = 0; i < menu().buttonCount; i++) {
        const ClickMenuButton& o = menu().buttons[i];
        if (300 + dx >= o.x && 300 + dx <= o.x + o.width && 200 + dy >= o.y && 200 + dy <= o.y + o.height) onButton = true;
      }
      if (!onButton) {
        freeX = 300 + dx;
        freeY = 200 + dy;
      }
    }
  ASSERT_GE(freeX, 0);
  menu().track(freeX, freeY);
  ASSERT_TRUE(menu().isOpen());
  EXPECT_EQ(b.hoverStamp, 0);
  EXPECT_EQ(view->painter.tooltip.text[0], '\0');
}

TEST_F(ClickMenuTest, ASelectionMenuNearTheLeftEdgeMovesRightAndDropsTheSpacing) {
  // The gesture on a line is what turns the same open() call into a selection menu.
  view->gesture.firstLine = 1;
  view->gesture.firstColumn = 0;
  view->gesture.lastColumn = 0;
  view->charWidth = 8;
  view->textLeft = 10;
  menu().open(12, 200, 200, false, 0);
  ASSERT_EQ(menu().mode, CLICK_MENU_SELECTION);
  ASSERT_EQ(menu().buttonCount, 7);
  EXPECT_EQ(menu().buttons[2].x, 1);   // the left side button starts at x 1
}

TEST_F(ClickMenuTest, NoResultsInAFilteredViewShowsItsHintWhileTheMouseIsAway) {
  copyString(view->search.state.pathMask, "", PATH_MASK_SIZE);
  view->filter.filterMode = FILTER_MODE_FILTERED;
  menu().open(320, 150, 150, false, 3);
  ASSERT_TRUE(menu().isOpen());
  EXPECT_EQ(menu().getKind(), 303);
  EXPECT_EQ(strncmp(view->painter.tooltip.text, "!no results found.\npress INSERT", 31), 0) << view->painter.tooltip.text;
  menu().track(10, 10);   // far away: a kind 303 menu stays, and so does the hint
  EXPECT_TRUE(menu().isOpen());
  EXPECT_EQ(strncmp(view->painter.tooltip.text, "!no results", 11), 0);
  view->filter.filterMode = FILTER_MODE_NONE;
}

// The other sprites still come from the real lookup, so the menu has to cope with a single gap.
const SkinSprite* withoutSprite17(int32_t resid) { return resid == 17 ? nullptr : getSkinSprite(resid); }

TEST_F(ClickMenuTest, AMissingSpriteClosesTheMenuInsteadOfLeavingItWithoutButtons) {
  ClickMenu::spriteLookup = withoutSprite17;
  menu().open(300, 200, 200, false, 0);
  EXPECT_FALSE(menu().isOpen());
  EXPECT_EQ(menu().buttonCount, 0);
}

}  // namespace
