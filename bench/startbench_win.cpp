// Start-up time of the program under Wine (Windows tree only): starts
// velmora.exe with the given arguments RUNS times and measures, from the
// process start, when its view window appears, when the first screen is
// painted (the view's text area shows dark pixels and the process has used
// no processor time for half a second: the first load is over and the
// program waits for input; the time is that of its last work), and when it
// has ended after its window was closed.
//
// Usage: startbench.exe PROGRAM RUNS [ARGUMENTS ...]
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const DWORD WAIT_LIMIT_MS = 600000;
const DWORD POLL_MS = 5;
const double QUIET_MS = 250;                  // a step of the idle check, ms
const uint64_t QUIET_CPU_100NS = 200000;      // under 20 ms of processor time in a step: idle

// Processor time the process used so far, in 100 ns units.
uint64_t processorTime(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return ((uint64_t)kernel.dwHighDateTime << 32 | kernel.dwLowDateTime) +
         ((uint64_t)user.dwHighDateTime << 32 | user.dwLowDateTime);
}

double msSince(LARGE_INTEGER start) {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return (double)(now.QuadPart - start.QuadPart) * 1000.0 / (double)frequency.QuadPart;
}

struct Search {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK findViewChild(HWND window, LPARAM data) {
  char name[100];
  GetClassNameA(window, name, sizeof(name));
  if (strncmp(name, "VelmoraView", 11) == 0 && strcmp(name, "VelmoraViewMasterFrame") != 0 &&
      IsWindowVisible(window)) {
    ((Search*)data)->found = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK findViewTop(HWND window, LPARAM data) {
  Search* search = (Search*)data;
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId) return TRUE;
  findViewChild(window, data);
  if (!search->found) EnumChildWindows(window, findViewChild, data);
  return search->found ? FALSE : TRUE;
}

HWND findView(DWORD processId) {
  Search search = {processId, nullptr};
  EnumWindows(findViewTop, (LPARAM)&search);
  return search.found;
}

// Whether the view's client area shows anything dark (text or picture), as
// the screen shows it.
bool showsSomething(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  int width = client.right, height = client.bottom;
  if (width <= 0 || height <= 0) return false;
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
  bool seen = false;
  const unsigned char* pixels = (const unsigned char*)bits;
  // The text area: below the top rows, above the mask rows, left of the
  // scroll bar and the message log's column.
  for (int y = 40; y < height - 100 && !seen; y++)
    for (int x = 10; x < width * 7 / 10 && !seen; x++) {
      const unsigned char* p = pixels + ((size_t)y * (size_t)width + (size_t)x) * 4;
      if (p[0] + p[1] + p[2] < 300) seen = true;
    }
  SelectObject(memoryDc, old);
  DeleteObject(bitmap);
  DeleteDC(memoryDc);
  ReleaseDC(window, windowDc);
  return seen;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: startbench.exe PROGRAM RUNS [ARGUMENTS ...]\n");
    return 2;
  }
  std::string commandLine = std::string("\"") + argv[1] + "\"";
  for (int i = 3; i < argc; i++) commandLine += std::string(" \"") + argv[i] + "\"";
  int runs = atoi(argv[2]);
  printf("%s\n%-5s %12s %16s %12s %10s\n", commandLine.c_str(), "run", "window ms", "first paint ms",
         "paint-window", "exit ms");
  for (int run = 1; run <= runs; run++) {
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof(startup));
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process;
    std::string writable = commandLine;
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(nullptr, &writable[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
      fprintf(stderr, "cannot start %s\n", argv[1]);
      return 1;
    }
    HWND view = nullptr;
    double windowMs = -1, paintMs = -1;
    while (!view && msSince(start) < WAIT_LIMIT_MS) {
      view = findView(process.dwProcessId);
      if (!view && WaitForSingleObject(process.hProcess, POLL_MS) == WAIT_OBJECT_0) break;
    }
    if (view) {
      windowMs = msSince(start);
      WaitForInputIdle(process.hProcess, WAIT_LIMIT_MS);
      // The first load has ended and its screen is painted once the view
      // shows something and the process has used almost no processor time
      // for QUIET_MS (a blinking cursor costs next to nothing); the paint
      // happened by the end of the last busy step.
      uint64_t lastCpu = processorTime(process.hProcess);
      double lastBusyMs = msSince(start);
      double stepStart = lastBusyMs;
      while (msSince(start) < WAIT_LIMIT_MS) {
        Sleep(POLL_MS);
        if (msSince(start) - stepStart < QUIET_MS) continue;
        uint64_t cpu = processorTime(process.hProcess);
        bool quiet = cpu - lastCpu < QUIET_CPU_100NS;
        lastCpu = cpu;
        if (quiet && showsSomething(view)) break;
        if (!quiet) lastBusyMs = msSince(start);
        stepStart = msSince(start);
      }
      paintMs = lastBusyMs;
      PostMessageA(view, WM_CLOSE, 0, 0);
    }
    WaitForSingleObject(process.hProcess, WAIT_LIMIT_MS);
    double exitMs = msSince(start);
    printf("%-5d %12.0f %16.0f %12.0f %10.0f\n", run, windowMs, paintMs, paintMs - windowMs, exitMs);
    fflush(stdout);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  return 0;
}
