// The clipboard text through the system's own clipboard.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "lib/result.h"
#include "lib/tool/toolutils.h"

// Puts a line on the system clipboard and reads it back as CF_TEXT; the handle stays the
// clipboard's, so the text is copied before unlocking and closing.
TEST(SystemClipboardText, TheTextArrivesAsPlainText) {
  ASSERT_EQ(copyTextToClipboard("velmora clipboard line"), RESULT_DONE);
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_TEXT);
  ASSERT_NE(data, nullptr);
  const char* text = (const char*)GlobalLock(data);
  std::string got = text ? text : "";
  GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(got, "velmora clipboard line");
}
