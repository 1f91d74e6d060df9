// The Win32 bodies typing uses: the clipboard text put by a copy comes back
// as CF_TEXT, and a view without a window asks nothing of the system.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/testsurroundings.h"
#include "lib/port.h"
#include "text/viewtimers.h"
#include "view/typing.h"
#include "view/view.h"
#include "view/viewset.h"

TEST(TypingCallsWin, TheClipboardHoldsTheCopiedText) {
  View first{testSurroundings()};   // the clipboard is opened on view 0's window
  View* saved = views[0];
  int32_t savedCount = viewCount;
  views[0] = &first;
  viewCount = 1;
  bool put = testSurroundings().putClipboardText("first line\r\nsecond");
  views[0] = saved;
  viewCount = savedCount;
  ASSERT_TRUE(put);
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_TEXT);
  ASSERT_NE(data, nullptr);
  const char* text = (const char*)GlobalLock(data);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), "first line\r\nsecond");
  GlobalUnlock(data);
  CloseClipboard();
}

TEST(TypingCallsWin, AViewWithoutAWindowIsLeftAlone) {
  View view{testSurroundings()};
  systemPort.setTimer(view.load.window, VIEW_TIMER_SEARCH, 10);
  showViewWithoutActivating(&view);
  refreshFindDialogWindow(&view);
  EXPECT_TRUE(isMouseOverWindow(nullptr));   // no rectangle to test: over it
  EXPECT_GT(systemPort.getTicks(), 0u);
}
