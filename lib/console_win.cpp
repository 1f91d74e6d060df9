// The Win32 side of the console pieces: the console behind standard output,
// its text attributes, the Ctrl+C handler and the desktop width.
#include <windows.h>

#include "lib/console.h"

// Connects the library's colour, Ctrl+C and screen-width functions to Windows. A successful
// readConsoleInfo leaves the output handle here, and applyConsoleAttributes does nothing until
// then. Console events take a separate path: systemCtrlHandler translates them and lets
// ctrlHandler decide.
static HANDLE consoleHandle = nullptr;

bool readConsoleInfo(ConsoleInfo* out) {
  HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return false;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(handle, &info)) return false;
  consoleHandle = handle;
  out->attributes = (uint16_t)info.wAttributes;
  out->bufferWidth = (int32_t)info.dwSize.X;
  return true;
}

void applyConsoleAttributes(uint16_t attributes) {
  if (consoleHandle) SetConsoleTextAttribute(consoleHandle, (WORD)attributes);
}

// Windows calls this on a thread of its own, while the program goes on running. Other events
// become -1, which ctrlHandler declines, so Windows asks the next handler.
static BOOL WINAPI systemCtrlHandler(DWORD event) {
  int32_t kind = event == CTRL_C_EVENT ? CONSOLE_CTRL_C : event == CTRL_BREAK_EVENT ? CONSOLE_CTRL_BREAK : -1;
  return ctrlHandler(kind) ? TRUE : FALSE;
}

int32_t registerCtrlHandler() { return SetConsoleCtrlHandler(systemCtrlHandler, TRUE) ? 1 : 0; }

int32_t readDesktopWidth() {
  HWND desktop = GetDesktopWindow();
  HDC context = desktop ? GetDC(desktop) : nullptr;
  if (!context) return -1;
  int32_t width = (int32_t)GetDeviceCaps(context, HORZRES);
  ReleaseDC(desktop, context);
  return width;
}
