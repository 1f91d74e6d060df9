// Win32 bodies of the platform port: the thread's input queue and the key
// state, the message pump, the window timers, the end of the message loop,
// the message box and the start of another program. A command line goes to
// CreateProcessA as it is, so no command interpreter ever reads it; a single
// path goes to ShellExecuteA as its file, never as parameters.
#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <new>

#include "lib/port.h"

// ---- input ------------------------------------------------------------------------------

bool systemInputPending() { return GetInputState() != 0; }
bool systemShiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }
bool systemKeyHeld(int32_t virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

// Peek, translate, dispatch; a request to quit is put back for the
// program's own message loop.
void systemPumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage((int)message.wParam);
      break;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// ---- windows ------------------------------------------------------------------------------

void systemSetTimer(void* window, int32_t id, int32_t ms) {
  if (window) SetTimer((HWND)window, (UINT_PTR)id, (UINT)ms, nullptr);
}

void systemKillTimer(void* window, int32_t id) {
  if (window) KillTimer((HWND)window, (UINT_PTR)id);
}

void systemPostQuit() { PostQuitMessage(0); }

// Owned by the thread's active window when there is one (a question while a
// view is active keeps the view from taking keys meanwhile); before the
// first window, or on a loader thread, without owner and brought to the front.
bool systemMessageBox(int32_t kind, const char* caption, const char* text) {
  UINT buttons = kind == MESSAGE_BOX_YES_NO ? MB_YESNO | MB_ICONQUESTION : MB_OK | MB_ICONERROR;
  int answer = MessageBoxA(GetActiveWindow(), text, caption, buttons | MB_SETFOREGROUND);
  return answer == IDYES || answer == IDOK;
}

// ---- other programs ------------------------------------------------------------------------

// CreateProcessA may write into its command line: a private copy.
static bool startCommandLine(const char* commandLine) {
  size_t length = strlen(commandLine);
  char* line = new (std::nothrow) char[length + 1];
  if (!line) return false;
  memcpy(line, commandLine, length + 1);
  STARTUPINFOA startup;
  memset(&startup, 0, sizeof(startup));
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process;
  memset(&process, 0, sizeof(process));
  BOOL started = CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
  delete[] line;
  if (!started) return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

bool systemStartProgram(HandOffKind kind, const char* target) {
  if (kind == HAND_OFF_COMMAND) return startCommandLine(target);
  const char* verb = kind == HAND_OFF_FOLDER ? "explore" : "open";
  HINSTANCE result = ShellExecuteA(nullptr, verb, target, nullptr, nullptr, SW_SHOWNORMAL);
  return (INT_PTR)result > 32;
}
