// The program's icon, resource 500, as the frame class loads it: drawn at
// build time and embedded with every size, each with colour and alpha.
#include <gtest/gtest.h>

#include <windows.h>

TEST(ProgramIcon, TheFrameClassIconLoadsAtEverySize) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  HICON standard = LoadIconA(instance, MAKEINTRESOURCEA(500));
  ASSERT_NE(standard, nullptr);
  for (int size : {16, 24, 32, 48}) {
    HICON icon = (HICON)LoadImageA(instance, MAKEINTRESOURCEA(500), IMAGE_ICON, size, size, 0);
    ASSERT_NE(icon, nullptr) << size;
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(icon, &info)) << size;
    BITMAP colour;
    ASSERT_NE(info.hbmColor, nullptr) << "a colour icon";
    ASSERT_TRUE(GetObjectA(info.hbmColor, sizeof(colour), &colour));
    EXPECT_EQ(colour.bmWidth, size);
    EXPECT_EQ(colour.bmHeight, size);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}
