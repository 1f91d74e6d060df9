// The shell library versions and the message loops' key translation.
#include <windows.h>

#include <gtest/gtest.h>

#include "settings/config.h"
#include "settings/startupenv.h"

namespace {

// Checks library versions read through DllGetVersion and whether a key message is translated into
// a character. The major version sits above bit 16, so 0x00050052 gives 5.
TEST(DllVersion, ComesFromTheExportOrIsZero) {
  EXPECT_GE(getDllVersion("comctl32.dll") >> 16, 4u);
  EXPECT_EQ(getDllVersion("kernel32.dll"), 0u);   // no DllGetVersion
  EXPECT_EQ(getDllVersion("no-such-library.dll"), 0u);
  readShellDllVersions();
  EXPECT_EQ(comctlVersion, getDllVersion("comctl32.dll"));
  EXPECT_EQ(shellVersion, getDllVersion("shell32.dll"));
}

// Empties the queue of every WM_CHAR, so that a leftover character cannot satisfy a later check;
// some calls are made for that alone.
bool charPosted() {
  MSG message;
  bool found = PeekMessageA(&message, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE) != 0;
  while (PeekMessageA(&message, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE)) {
  }
  return found;
}

TEST(TranslateKeyMessage, NumericPadUserKeysStayKeys) {
  uint8_t saved = liveConfig.numpadUserKeys;
  liveConfig.numpadUserKeys = 1;
  charPosted();
  MSG numpad = {};
  numpad.message = WM_KEYDOWN;
  numpad.wParam = VK_NUMPAD5;
  // The low word is the repeat count and bits 16 to 23 the scan code, giving 0x004C0001 here.
  numpad.lParam = 1 | (0x4C << 16);
  EXPECT_EQ(translateKeyMessage(&numpad), 0);
  EXPECT_FALSE(charPosted());

  MSG digit = {};
  digit.message = WM_KEYDOWN;
  digit.wParam = '5';
  digit.lParam = 1 | (0x06 << 16);
  EXPECT_NE(translateKeyMessage(&digit), 0);
  charPosted();

  liveConfig.numpadUserKeys = 0;
  EXPECT_NE(translateKeyMessage(&numpad), 0);
  charPosted();
  liveConfig.numpadUserKeys = saved;
}

}  // namespace
