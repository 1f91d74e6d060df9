// Win32 bodies of the window-system table: the question box and the start
// of another program. A command line goes to CreateProcessA as it is, so no
// command interpreter ever reads it; a single path goes to ShellExecuteA as
// its file, never as parameters.
#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <new>

#include "app/appcalls.h"
#include "settings/messagelog.h"
#include "view/view.h"
#include "view/viewset.h"

bool askYesNoBox(const char* text, const char* title) {
  HWND owner = GetActiveWindow();
  return MessageBoxA(owner, text, title, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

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

bool startOtherProgram(HandOffKind kind, const char* target) {
  if (kind == HAND_OFF_COMMAND) return startCommandLine(target);
  const char* verb = kind == HAND_OFF_FOLDER ? "explore" : "open";
  HINSTANCE result = ShellExecuteA(nullptr, verb, target, nullptr, nullptr, SW_SHOWNORMAL);
  return (INT_PTR)result > 32;
}

int chooseFontOfView(View* view, int32_t slot) { return view->chooseFont(slot); }
