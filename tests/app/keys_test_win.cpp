// The window side of the key tables: key messages as Windows sends them
// reach the tables with their virtual keys and the sampled modifiers.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/keys.h"
#include "view/inputstate.h"
#include "view/lineclasses.h"
#include "view/typingtest.h"

using namespace typingtest;

namespace {

class WindowKeys : public testing::Test {
 protected:
  void SetUp() override {
    load(store, Stream().file("a.txt", {"alpha", "beta"}));
    view = viewOver(store);
    shiftDown = ctrlDown = altDown = 0;
  }
  void TearDown() override { shiftDown = ctrlDown = altDown = 0; }
  bool send(UINT message, WPARAM wParam, intptr_t* result) { return onKeyMessage(*view, message, wParam, 0, result); }
  RecordingCalls calls;
  TextStore store{&programLineClassifier()};
  std::unique_ptr<View> view;
};

TEST_F(WindowKeys, MessagesReachTheTables) {
  intptr_t result = -1;
  EXPECT_TRUE(send(WM_CHAR, 'a', &result));
  EXPECT_STREQ(view->search.state.findExpr.maskText, "a");
  ctrlDown = 1;
  view->search.state.tabSize = 8;
  EXPECT_TRUE(send(WM_KEYDOWN, VK_TAB, &result));
  EXPECT_EQ(view->search.state.tabSize, 2);
  ctrlDown = 0;
  shiftDown = 1;
  view->search.state.horizontalOffset = 25;
  EXPECT_TRUE(send(WM_KEYDOWN, VK_LEFT, &result));
  EXPECT_EQ(view->search.state.horizontalOffset, 15);
  shiftDown = 0;
  // ALT characters are swallowed; ALT key-ups go on to the default procedure.
  EXPECT_TRUE(send(WM_SYSCHAR, 'x', &result));
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(send(WM_SYSKEYUP, VK_MENU, &result));
  EXPECT_FALSE(send(WM_MOUSEMOVE, 0, &result));
}

}  // namespace
