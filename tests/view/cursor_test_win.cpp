// The wheel-jump cursor the build draws and embeds: the program loads it by
// name, and it is a 32 x 32 cursor with its hot spot at the arrow's tip.
#include <gtest/gtest.h>
#include <windows.h>

TEST(EmbeddedCursor, TheWheelJumpCursorLoadsByNameWithItsHotSpotAtTheTip) {
  HCURSOR cursor = LoadCursorA(GetModuleHandleA(nullptr), "CWLOCK");
  ASSERT_NE(cursor, nullptr);
  ICONINFO info = {};
  ASSERT_TRUE(GetIconInfo(cursor, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 0u);
  EXPECT_EQ(info.yHotspot, 0u);
  BITMAP mask = {};
  ASSERT_TRUE(GetObjectA(info.hbmMask, sizeof mask, &mask));
  EXPECT_EQ(mask.bmWidth, 32);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
}
