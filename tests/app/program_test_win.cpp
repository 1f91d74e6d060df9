// The program itself under Wine: started on a generated folder it shows the
// folder's text in its view and ends with exit code 0 when its window is
// closed; started on a file that does not exist it shows the "file not
// found" box and ends with a code that is not 0 once the box is answered.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "app/programrun_win.h"
#include "support/fixtures.h"

namespace {

const DWORD START_TIMEOUT_MS = 60000;
const DWORD PIXEL_POLL_MS = 200;
const int32_t TEXT_PIXELS_WANTED = 300;   // dark pixels of a few text lines

using namespace programrun;

// Dark pixels in the upper part of the window's client area, as the screen shows it.
int32_t countTextPixels(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  int32_t width = client.right, height = client.bottom / 2;
  if (width <= 0 || height <= 0) return 0;
  HDC windowDc = GetDC(window);
  HDC memoryDc = CreateCompatibleDC(windowDc);
  BITMAPINFO info;
  ZeroMemory(&info, sizeof(info));
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memoryDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memoryDc, bitmap);
  BitBlt(memoryDc, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
  GdiFlush();
  int32_t dark = 0;
  const uint8_t* pixel = (const uint8_t*)bits;
  for (int32_t i = 0; i < width * height; i++, pixel += 4)
    if (pixel[0] + pixel[1] + pixel[2] < 200) dark++;
  SelectObject(memoryDc, old);
  DeleteObject(bitmap);
  DeleteDC(memoryDc);
  ReleaseDC(window, windowDc);
  return dark;
}

}  // namespace

TEST(Program, ShowsTheLoadedFolderAndEndsWithZeroWhenClosed) {
  TempDir dir;
  for (int i = 1; i <= 3; i++) {
    std::string text;
    for (int line = 0; line < 20; line++)
      text += "file " + std::to_string(i) + " line " + std::to_string(line) + " MMMMMMMM WWWWWWWW ########\n";
    dir.write("text" + std::to_string(i) + ".txt", text);
  }
  Program program("-id apptest \"" + dir.path + "\"");
  ASSERT_TRUE(program.started) << programPath();
  HWND view = waitForWindow(program, "VelmoraView_apptest", START_TIMEOUT_MS);
  ASSERT_NE(view, nullptr) << "no view window";
  WaitForInputIdle(program.process.hProcess, START_TIMEOUT_MS);
  int32_t dark = 0;
  for (DWORD waited = 0; waited < START_TIMEOUT_MS && dark < TEXT_PIXELS_WANTED; waited += PIXEL_POLL_MS) {
    dark = countTextPixels(view);
    if (dark < TEXT_PIXELS_WANTED) Sleep(PIXEL_POLL_MS);
  }
  EXPECT_GE(dark, TEXT_PIXELS_WANTED) << "the view shows no text";
  PostMessageA(view, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.waitForExit(START_TIMEOUT_MS), 0);
}

TEST(Program, AMissingFileEndsWithAnExitCodeThatIsNotZero) {
  TempDir dir;
  Program program("-id apptest2 \"" + dir.file("missing.txt") + "\"");
  ASSERT_TRUE(program.started) << programPath();
  HWND box = waitForWindow(program, "#32770", START_TIMEOUT_MS);
  ASSERT_NE(box, nullptr) << "no message box";
  char title[100] = "";
  GetWindowTextA(box, title, sizeof(title));
  EXPECT_STREQ(title, "file not found");
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  long code = program.waitForExit(START_TIMEOUT_MS);
  EXPECT_NE(code, 0);
  EXPECT_NE(code, -12345) << "the program did not end";
}
