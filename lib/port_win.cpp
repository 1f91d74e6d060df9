// Win32 bodies of the platform port: the thread's input queue and the key
// state, the message pump, the window timers, the end of the message loop,
// the message box, the start of another program and the system clipboard
// with global memory and the shell's dropped-file lists. A command line goes
// to CreateProcessA as it is, so no command interpreter ever reads it; a
// single path goes to ShellExecuteA as its file, never as parameters.
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/fsquery.h"
#include "lib/port.h"

namespace {

// ---- clock and input ------------------------------------------------------------------------

uint64_t ticks() { return getTicks(); }
bool inputPending() { return GetInputState() != 0; }
bool shiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }
bool keyHeld(int32_t virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }
void sleepFor(int32_t ms) { sleepMs(ms); }

// Peek, translate, dispatch; a request to quit is put back for the
// program's own message loop.
void pumpMessages() {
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

void setTimer(void* window, int32_t id, int32_t ms) {
  if (window) SetTimer((HWND)window, (UINT_PTR)id, (UINT)ms, nullptr);
}

void killTimer(void* window, int32_t id) {
  if (window) KillTimer((HWND)window, (UINT_PTR)id);
}

void postQuit() { PostQuitMessage(0); }

// Owned by the thread's active window when there is one; before the first
// window, or on a loader thread, without an owner. Brought to the front.
// The icon tells the kind: a question, an information or an error.
bool messageBox(int32_t kind, const char* caption, const char* text) {
  UINT buttons = kind == MESSAGE_BOX_YES_NO ? MB_YESNO | MB_ICONQUESTION
                 : kind == MESSAGE_BOX_INFO ? MB_OK | MB_ICONINFORMATION
                                            : MB_OK | MB_ICONERROR;
  int answer = MessageBoxA(GetActiveWindow(), text, caption, buttons | MB_SETFOREGROUND);
  return answer == IDYES || answer == IDOK;
}

int32_t askYesNoCancel(const char* caption, const char* text) {
  int answer = MessageBoxA(GetActiveWindow(), text, caption, MB_YESNOCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND);
  return answer == IDYES ? ANSWER_YES : answer == IDNO ? ANSWER_NO : ANSWER_CANCEL;
}

// ---- other programs ------------------------------------------------------------------------

ProcessHandle startProcess(const char* commandLine, bool minimized);

// A hand-off: the program is started and not waited for.
bool startCommandLine(const char* commandLine) {
  ProcessHandle process = startProcess(commandLine, false);
  if (!process) return false;
  CloseHandle((HANDLE)process);
  return true;
}

bool startProgram(HandOffKind kind, const char* target) {
  if (kind == HAND_OFF_COMMAND) return startCommandLine(target);
  const char* verb = kind == HAND_OFF_FOLDER ? "explore" : "open";
  HINSTANCE result = ShellExecuteA(nullptr, verb, target, nullptr, nullptr, SW_SHOWNORMAL);
  return (INT_PTR)result > 32;
}

// A program of the user's commands: CreateProcessA gets a private, writable
// copy of the command line; the thread handle is not needed.
ProcessHandle startProcess(const char* commandLine, bool minimized) {
  size_t length = strlen(commandLine);
  char* line = new (std::nothrow) char[length + 1];
  if (!line) return nullptr;
  memcpy(line, commandLine, length + 1);
  STARTUPINFOA startup;
  memset(&startup, 0, sizeof(startup));
  startup.cb = sizeof(startup);
  if (minimized) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_MINIMIZE;
  }
  PROCESS_INFORMATION process;
  memset(&process, 0, sizeof(process));
  BOOL started = CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
  delete[] line;
  if (!started) return nullptr;
  CloseHandle(process.hThread);
  return process.hProcess;
}

bool waitForProcess(ProcessHandle process, int32_t ms, int32_t* outCode) {
  if (WaitForSingleObject((HANDLE)process, (DWORD)ms) != WAIT_OBJECT_0) return false;
  DWORD code = 0;
  if (GetExitCodeProcess((HANDLE)process, &code)) *outCode = (int32_t)code;
  return true;
}

void closeProcess(ProcessHandle process) {
  if (process) CloseHandle((HANDLE)process);
}

int32_t runInterpreter(const char* text) { return (int32_t)system(text); }

bool existsOnDisk(const char* path, bool directoryAllowed) { return fileExists(path, directoryAllowed); }

// ---- the clipboard ----------------------------------------------------------------------------

bool openClipboard(void* window) { return OpenClipboard((HWND)window) != 0; }
void closeClipboard() { CloseClipboard(); }
bool emptyClipboard() { return EmptyClipboard() != 0; }
bool isFormatAvailable(uint32_t format) { return IsClipboardFormatAvailable((UINT)format) != 0; }
ClipMemory getData(uint32_t format) { return GetClipboardData((UINT)format); }
bool setData(uint32_t format, ClipMemory memory) { return SetClipboardData((UINT)format, (HANDLE)memory) != nullptr; }
ClipMemory allocate(num bytes) { return GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)bytes); }
void release(ClipMemory memory) { GlobalFree((HGLOBAL)memory); }
void* lock(ClipMemory memory) { return GlobalLock((HGLOBAL)memory); }
void unlock(ClipMemory memory) { GlobalUnlock((HGLOBAL)memory); }
num sizeOf(ClipMemory memory) { return (num)GlobalSize((HGLOBAL)memory); }
uint32_t dropCount(ClipMemory drop) { return (uint32_t)DragQueryFileA((HDROP)drop, 0xFFFFFFFF, nullptr, 0); }
void dropName(ClipMemory drop, uint32_t index, char* out, uint32_t size) {
  if (DragQueryFileA((HDROP)drop, index, out, size) == 0 && size > 0) out[0] = '\0';
}
// ---- the program and its environment ---------------------------------------------------------

bool readOwnPath(char* buffer, int32_t size, long* errorNumber) {
  DWORD length = GetModuleFileNameA(nullptr, buffer, (DWORD)size);
  // A full buffer means the path was cut.
  if (length == 0 || length >= (DWORD)size) {
    *errorNumber = length == 0 ? (long)GetLastError() : (long)ERROR_INSUFFICIENT_BUFFER;
    return false;
  }
  return true;
}

const char* readEnvironment(const char* name) { return getenv(name); }

}  // namespace

// ---- the table and the port --------------------------------------------------------------

constexpr Port systemPort = {
    ticks,   inputPending, shiftDown, keyHeld,      sleepFor, pumpMessages,
    setTimer, killTimer,   postQuit,  messageBox,   startProgram,
    existsOnDisk,
    {openClipboard, closeClipboard, emptyClipboard, isFormatAvailable, getData, setData, allocate, release, lock,
     unlock, sizeOf, dropCount, dropName},
    {startProcess, waitForProcess, closeProcess, runInterpreter},
    askYesNoCancel,
    readOwnPath,
    readEnvironment,
};

Port port = systemPort;
