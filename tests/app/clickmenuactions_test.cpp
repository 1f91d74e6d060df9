// The click menu's actions and a release over the open menu: which codes
// keep the menu open, the opening click's own release, and the global
// search button's answer on an empty path mask.
#include <gtest/gtest.h>

#include <cstring>

#include "app/clickmenuactions.h"
#include "app/commands.h"
#include "app/mouse.h"
#include "support/fixtures.h"
#include "view/lineclasses.h"
#include "view/typingtest.h"
#include "view/view.h"
#include "view/viewset.h"

using namespace typingtest;

namespace {

class ClickMenuActions : public testing::Test {
 protected:
  void SetUp() override {
    load(store, Stream().file("a.txt", {"alpha", "beta"}).file("b.txt", {"gamma"}));
    view = viewOver(store);
    savedCount = viewCount;
    savedFirst = views[0];
    viewCount = 1;
    views[0] = view.get();
    clearGesture(view->gesture);
  }
  void TearDown() override {
    viewCount = savedCount;
    views[0] = savedFirst;
  }
  const ClickMenuButton& button(int32_t i) { return view->clickMenu.buttons[i]; }
  TextStore store{&programLineClassifier()};
  std::unique_ptr<View> view;
  int32_t savedCount = 0;
  View* savedFirst = nullptr;
};

TEST_F(ClickMenuActions, GlobalSearchClearsThePathOrSaysItIsEmpty) {
  view->search.state.pathMask[0] = '\0';
  EXPECT_EQ(runClickMenuAction(*view, 109, 100), 0);
  EXPECT_STREQ(view->status.statusText, "path is empty already.");
  copyString(view->search.state.pathMask, "a.txt", PATH_MASK_SIZE);
  EXPECT_EQ(runClickMenuAction(*view, 109, 100), 0);
  EXPECT_STREQ(view->search.state.pathMask, "");
}

TEST_F(ClickMenuActions, SteppingButtonsKeepTheMenuOthersCloseIt) {
  (void)view->clickMenu.open(300, 200, 200, false, 0);
  ASSERT_TRUE(view->clickMenu.isOpen());
  EXPECT_TRUE(releaseOverClickMenu(view.get(), button(2).x + 1, button(2).y + 1));   // 102: top of file
  EXPECT_TRUE(view->clickMenu.isOpen());
  EXPECT_TRUE(releaseOverClickMenu(view.get(), button(9).x + 1, button(9).y + 1));   // 109
  EXPECT_FALSE(view->clickMenu.isOpen());
  EXPECT_FALSE(releaseOverClickMenu(view.get(), 5, 5));
}

TEST_F(ClickMenuActions, TheOpeningLeftClicksReleaseIsIgnoredEvenOnAButton) {
  (void)view->clickMenu.open(300, 200, 200, true, 0);
  ASSERT_EQ(view->clickMenu.hitTest(300, 200, true), 109);   // sprite 17 reaches over the click point
  view->search.state.pathMask[0] = '\0';
  view->status.statusText[0] = '\0';
  EXPECT_TRUE(releaseOverClickMenu(view.get(), 300, 200));
  EXPECT_TRUE(view->clickMenu.isOpen());
  EXPECT_EQ(view->clickMenu.openedByLeft, 0);
  EXPECT_STRNE(view->status.statusText, "path is empty already.");
  // The next release on that button picks it.
  EXPECT_TRUE(releaseOverClickMenu(view.get(), 300, 200));
  EXPECT_STREQ(view->status.statusText, "path is empty already.");
  EXPECT_FALSE(view->clickMenu.isOpen());
}

}  // namespace
