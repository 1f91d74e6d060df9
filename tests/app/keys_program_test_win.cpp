// The program's main road driven with real key events under Wine, as a new
// user would go it: started on a generated folder, a search word typed into
// the find mask finds its lines after the delay; F3 and SHIFT+F3 step
// between the hits; F4 shows the filtered view and F4 again returns to the
// same place; ESCAPE closes a second view; SHIFT+ESCAPE ends the program
// with exit code 0. Each step leaves a picture of the view window in the
// build folder (keys-e2e-*.bmp).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/realinput_win.h"
#include "app/programrun_win.h"
#include "support/fixtures.h"

#ifdef VELM_PROGRAM
namespace {

const DWORD KEYS_START_TIMEOUT_MS = 60000;
const DWORD SEARCH_SETTLE_MS = 2500;   // the adaptive delay after typing, with room
const DWORD STEP_SETTLE_MS = 800;
const WORD COMMAND_CLONE_VIEW = 2356;

using namespace programrun;

// The client area as the screen shows it, 32-bit pixels top-down.
struct Picture {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  // The upper part, where the text rows stand (the mask rows and the status
  // line at the bottom are left out).
  bool sameTextAs(const Picture& other) const {
    if (width != other.width || height != other.height) return false;
    size_t upper = (size_t)width * (size_t)(height * 2 / 3);
    return memcmp(pixels.data(), other.pixels.data(), upper * 4) == 0;
  }
};

Picture capture(HWND window, const std::string& fileName) {
  Picture picture;
  // The screen as it shows the window's client area (another process's
  // window DC does not give its pixels).
  RECT client;
  GetClientRect(window, &client);
  POINT origin = {0, 0};
  ClientToScreen(window, &origin);
  picture.width = client.right;
  picture.height = client.bottom;
  if (picture.width <= 0 || picture.height <= 0) return picture;
  HDC windowDc = GetDC(nullptr);
  HDC memoryDc = CreateCompatibleDC(windowDc);
  BITMAPINFO info;
  ZeroMemory(&info, sizeof(info));
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memoryDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memoryDc, bitmap);
  BitBlt(memoryDc, 0, 0, picture.width, picture.height, windowDc, origin.x, origin.y, SRCCOPY);
  GdiFlush();
  size_t count = (size_t)picture.width * (size_t)picture.height;
  picture.pixels.assign((const uint32_t*)bits, (const uint32_t*)bits + count);
  // Kept as a bitmap file for a look by eye.
  BITMAPFILEHEADER file;
  ZeroMemory(&file, sizeof(file));
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info.bmiHeader);
  file.bfSize = (DWORD)(file.bfOffBits + count * 4);
  if (FILE* out = fopen(fileName.c_str(), "wb")) {
    fwrite(&file, sizeof(file), 1, out);
    fwrite(&info.bmiHeader, sizeof(info.bmiHeader), 1, out);
    fwrite(bits, 4, count, out);
    fclose(out);
  }
  SelectObject(memoryDc, old);
  DeleteObject(bitmap);
  DeleteDC(memoryDc);
  ReleaseDC(nullptr, windowDc);
  return picture;
}

// Real key events, as the keyboard sends them.
void keyEvent(WORD key, bool release) { sendKeyEvent(key, release, 30); }
void press(WORD key, WORD modifier = 0) {
  if (modifier) keyEvent(modifier, false);
  keyEvent(key, false);
  keyEvent(key, true);
  if (modifier) keyEvent(modifier, true);
}
void typeWord(const char* word) {
  for (const char* c = word; *c; c++) press((WORD)VkKeyScanA(*c) & 0xFF);
}

std::string windowTitle(HWND window) {
  char title[300] = "";
  GetWindowTextA(window, title, sizeof(title));
  return title;
}

}  // namespace

TEST(ProgramKeys, SearchStepFilterCloseAndExitWithRealKeys) {
  TempDir dir;
  // Three hits, far enough apart that each needs its own screen.
  auto text = [](const char* name, int lines, int hitA, int hitB) {
    std::string t;
    for (int i = 1; i <= lines; i++)
      t += (i == hitA || i == hitB) ? std::string("the needle of ") + name + " line " + std::to_string(i) + "\n"
                                    : std::string(name) + " text line " + std::to_string(i) + "\n";
    return t;
  };
  dir.write("alpha.txt", text("alpha", 300, 100, 250));
  dir.write("beta.txt", text("beta", 300, 150, -1));
  dir.write("gamma.txt", text("gamma", 50, -1, -1));
  Program program("-id keys \"" + dir.path + "\"");
  ASSERT_TRUE(program.started) << programPath();
  std::vector<HWND> views = waitForWindows(program, "VelmoraView_keys", 1, KEYS_START_TIMEOUT_MS);
  ASSERT_EQ(views.size(), 1u) << "no view window";
  HWND view = views[0];
  WaitForInputIdle(program.process.hProcess, KEYS_START_TIMEOUT_MS);
  Sleep(STEP_SETTLE_MS);
  HWND top = GetAncestor(view, GA_ROOT);
  SetForegroundWindow(top);
  Sleep(STEP_SETTLE_MS);
  capture(view, "keys-e2e-1-started.bmp");

  // With AutoFilter on (the default) the typed word shows the filtered view
  // with its hit count in the find row.
  typeWord("needle");
  Sleep(SEARCH_SETTLE_MS);
  EXPECT_NE(windowTitle(view).find("needle"), std::string::npos) << windowTitle(view);
  Picture typed = capture(view, "keys-e2e-2-typed-needle.bmp");

  // One key (with its modifier), the settling time, and the window as it then stands.
  auto step = [&](WORD key, WORD modifier, const char* fileName) {
    press(key, modifier);
    Sleep(STEP_SETTLE_MS);
    return capture(view, fileName);
  };
  Picture normal = step(VK_F4, 0, "keys-e2e-3-f4-normal.bmp");   // the normal view where it stood before
  EXPECT_FALSE(normal.sameTextAs(typed)) << "F4 did not leave the filtered view";
  Picture first = step(VK_F3, 0, "keys-e2e-4-f3-first-hit.bmp");
  EXPECT_FALSE(first.sameTextAs(normal)) << "F3 did not move to the first hit";
  Picture second = step(VK_F3, 0, "keys-e2e-5-f3-second-hit.bmp");
  EXPECT_FALSE(second.sameTextAs(first)) << "F3 did not move to the next hit";
  Picture back = step(VK_F3, VK_SHIFT, "keys-e2e-6-shift-f3.bmp");
  EXPECT_TRUE(back.sameTextAs(first)) << "SHIFT+F3 did not return to the first hit";

  Picture filtered = step(VK_F4, 0, "keys-e2e-7-f4-filtered.bmp");
  EXPECT_FALSE(filtered.sameTextAs(back)) << "F4 showed no filtered view";
  Picture unfiltered = step(VK_F4, 0, "keys-e2e-8-f4-again.bmp");
  EXPECT_TRUE(unfiltered.sameTextAs(back)) << "F4 again did not return to the same place";

  // A second view (the clone command), closed again by ESCAPE in it.
  PostMessageA(top, WM_COMMAND, COMMAND_CLONE_VIEW, 0);
  views = waitForWindows(program, "VelmoraView_keys", 2, KEYS_START_TIMEOUT_MS / 4);
  ASSERT_EQ(views.size(), 2u) << "no second view";
  Sleep(STEP_SETTLE_MS);
  capture(top, "keys-e2e-9-two-views.bmp");
  press(VK_ESCAPE);
  views = waitForWindows(program, "VelmoraView_keys", 1, KEYS_START_TIMEOUT_MS / 4);
  EXPECT_EQ(views.size(), 1u) << "ESCAPE did not close the second view";
  Sleep(STEP_SETTLE_MS);
  if (!views.empty()) capture(views[0], "keys-e2e-10-one-view-again.bmp");

  press(VK_ESCAPE, VK_SHIFT);
  EXPECT_EQ(program.waitForExit(KEYS_START_TIMEOUT_MS), 0);
}
#endif
