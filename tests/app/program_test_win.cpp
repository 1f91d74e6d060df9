// The program itself under Wine: started on a generated folder it shows the
// folder's text in its view and ends with exit code 0 when its window is
// closed; started on a file that does not exist it shows the "file not
// found" box and ends with a code that is not 0 once the box is answered.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "support/fixtures.h"

namespace {

const DWORD START_TIMEOUT_MS = 60000;
const DWORD POLL_MS = 200;
const int32_t TEXT_PIXELS_WANTED = 300;   // dark pixels of a few text lines

// The program's path as Windows names it (the build gives a Unix path under Wine).
std::string programPath() {
  std::string path = VELM_PROGRAM;
  if (!path.empty() && path[0] == '/') {
    path = "Z:" + path;
    for (char& c : path)
      if (c == '/') c = '\\';
  }
  return path;
}

struct Program {
  PROCESS_INFORMATION process;
  bool started = false;

  explicit Program(const std::string& arguments) {
    std::string commandLine = "\"" + programPath() + "\" " + arguments;
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof(startup));
    startup.cb = sizeof(startup);
    ZeroMemory(&process, sizeof(process));
    std::string writable = commandLine;
    started = CreateProcessA(nullptr, &writable[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process) != 0;
  }
  ~Program() {
    if (!started) return;
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  // The exit code once the process ended within the time, else -12345.
  long waitForExit(DWORD ms) {
    if (WaitForSingleObject(process.hProcess, ms) != WAIT_OBJECT_0) return -12345;
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    return (long)code;
  }
};

struct WindowSearch {
  DWORD processId;
  const char* className;
  HWND found;
};

BOOL CALLBACK findChild(HWND window, LPARAM data);

BOOL CALLBACK findTop(HWND window, LPARAM data) {
  WindowSearch* search = (WindowSearch*)data;
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId) return TRUE;
  char name[100];
  GetClassNameA(window, name, sizeof(name));
  if (strcmp(name, search->className) == 0 && IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  EnumChildWindows(window, findChild, data);
  return search->found ? FALSE : TRUE;
}

BOOL CALLBACK findChild(HWND window, LPARAM data) {
  WindowSearch* search = (WindowSearch*)data;
  char name[100];
  GetClassNameA(window, name, sizeof(name));
  if (strcmp(name, search->className) == 0 && IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// A visible window of the class in the process, waiting for it.
HWND waitForWindow(const Program& program, const char* className, DWORD ms) {
  for (DWORD waited = 0; waited < ms; waited += POLL_MS) {
    WindowSearch search = {program.process.dwProcessId, className, nullptr};
    EnumWindows(findTop, (LPARAM)&search);
    if (search.found) return search.found;
    if (WaitForSingleObject(program.process.hProcess, POLL_MS) == WAIT_OBJECT_0) return nullptr;
  }
  return nullptr;
}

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
  for (DWORD waited = 0; waited < START_TIMEOUT_MS && dark < TEXT_PIXELS_WANTED; waited += POLL_MS) {
    dark = countTextPixels(view);
    if (dark < TEXT_PIXELS_WANTED) Sleep(POLL_MS);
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
