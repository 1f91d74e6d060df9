// The window side of the key tables: key messages as Windows sends them
// reach the tables with their virtual keys and the sampled modifiers, and
// the pump of long work translates keys as the main loop does.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands.h"
#include "app/keys.h"
#include "app/messageloop.h"
#include "lib/port.h"
#include "settings/config.h"
#include "support/fixtures.h"
#include "text/loadhooks.h"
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

// ---- the pump of long work ----------------------------------------------------

std::vector<UINT> pumped;   // the key and character messages the window got

LRESULT CALLBACK recordingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_CHAR) pumped.push_back(message);
  return DefWindowProcA(window, message, wParam, lParam);
}

bool gotMessage(UINT message) {
  for (UINT m : pumped)
    if (m == message) return true;
  return false;
}

// Loads the text as the configuration file.
void loadConfiguration(const TempDir& dir, const std::string& text) {
  std::string path = dir.write("velm-config.txt", text);
  ASSERT_EQ(liveConfig.setConfigPath(path.c_str()), 0);
  ASSERT_EQ(liveConfig.load(false), CONFIG_LOADED);
}

TEST(LongWorkPump, AKeyBoundOnTheNumericPadTypesNothingWhileALoadPumps) {
  Port savedPort = port;
  port = programPort();
  bool exists = false;
  std::string savedPath = liveConfig.getConfigPath(0, &exists);
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = recordingWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "VelmPumpTestWindow";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowA("VelmPumpTestWindow", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              windowClass.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  TempDir dir;
  loadConfiguration(dir, "config-version 154\r\non key num5down\r\n run\r\n");
  // NUMLOCK on: the numeric pad types digits unless the rule keeps its keys keys.
  BYTE keys[256];
  GetKeyboardState(keys);
  BYTE savedNumLock = keys[VK_NUMLOCK];
  keys[VK_NUMLOCK] |= 1;
  SetKeyboardState(keys);

  struct Case {
    const char* key;
    WPARAM virtualKey;
    LPARAM scanCode;
    bool typed;
  } cases[] = {
      {"numeric pad 5", VK_NUMPAD5, 0x4C, false},
      {"digit 5", '5', 0x06, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    pumped.clear();
    PostMessageA(window, WM_KEYDOWN, c.virtualKey, 1 | (c.scanCode << 16));
    dispatchPendingMessages();   // what a load, the reload scan and every wait call
    dispatchPendingMessages();   // a character the key made arrives with the next pump at the latest
    EXPECT_TRUE(gotMessage(WM_KEYDOWN));
    EXPECT_EQ(gotMessage(WM_CHAR), c.typed);
  }

  keys[VK_NUMLOCK] = savedNumLock;
  SetKeyboardState(keys);
  loadConfiguration(dir, "config-version 154\r\n");
  (void)liveConfig.setConfigPath(savedPath.c_str());   // back to the path the tests had
  DestroyWindow(window);
  UnregisterClassA("VelmPumpTestWindow", windowClass.hInstance);
  port = savedPort;
}

}  // namespace
