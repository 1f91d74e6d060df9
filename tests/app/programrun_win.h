// Starting the program itself under Wine in a test: its path as Windows names
// it, the started process (ended by force when a test leaves it running) and
// its visible windows of a class.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

// VELM_PROGRAM, the program's path, is given by the build.
#ifdef VELM_PROGRAM
namespace programrun {

const DWORD POLL_MS = 100;

// The program's path as Windows names it (the build gives a Unix path under Wine).
inline std::string programPath() {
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
    started = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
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

struct WindowList {
  DWORD processId;
  const char* className;
  std::vector<HWND> found;
};

inline BOOL CALLBACK collectChild(HWND window, LPARAM data) {
  WindowList* list = (WindowList*)data;
  char name[100];
  GetClassNameA(window, name, sizeof(name));
  if (strcmp(name, list->className) == 0 && IsWindowVisible(window)) list->found.push_back(window);
  return TRUE;
}

inline BOOL CALLBACK collectTop(HWND window, LPARAM data) {
  WindowList* list = (WindowList*)data;
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != list->processId) return TRUE;
  collectChild(window, data);
  EnumChildWindows(window, collectChild, data);
  return TRUE;
}

// The visible windows of the class in the process, top-level and child.
inline std::vector<HWND> windowsOf(const Program& program, const char* className) {
  WindowList list = {program.process.dwProcessId, className, {}};
  EnumWindows(collectTop, (LPARAM)&list);
  return list.found;
}

// Waits until the process shows count windows of the class (or ends).
inline std::vector<HWND> waitForWindows(const Program& program, const char* className, size_t count, DWORD ms) {
  for (DWORD waited = 0; waited < ms; waited += POLL_MS) {
    std::vector<HWND> found = windowsOf(program, className);
    if (found.size() == count) return found;
    if (WaitForSingleObject(program.process.hProcess, POLL_MS) == WAIT_OBJECT_0) break;
  }
  return windowsOf(program, className);
}

// A visible window of the class in the process, waiting for it; null when
// none showed in time or the process ended.
inline HWND waitForWindow(const Program& program, const char* className, DWORD ms) {
  for (DWORD waited = 0; waited < ms; waited += POLL_MS) {
    std::vector<HWND> found = windowsOf(program, className);
    if (!found.empty()) return found.front();
    if (WaitForSingleObject(program.process.hProcess, POLL_MS) == WAIT_OBJECT_0) return nullptr;
  }
  return nullptr;
}

}  // namespace programrun
#endif
