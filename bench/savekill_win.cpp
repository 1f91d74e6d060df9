// The Win32 body of the save kill loop (savekill.cpp): the child is the
// program started again with "--child", which tells the parent through an
// event that it is about to save; the parent waits 1 to 41 ms more and ends
// it with TerminateProcess, as a crash or the task manager would.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace savekill {

bool runAsChild(int argc, char** argv, void (*saveForEver)(const std::string& folder, long firstVersion)) {
  if (argc < 5 || strcmp(argv[1], "--child") != 0) return false;
  HANDLE started = (HANDLE)(intptr_t)_strtoi64(argv[4], nullptr, 10);
  SetEvent(started);
  saveForEver(argv[2], atol(argv[3]));
  return true;
}

unsigned processSeed() { return (unsigned)GetCurrentProcessId() ^ (unsigned)GetTickCount(); }

bool killChildDuringSaves(const char* program, const std::string& folder, long firstVersion, long round) {
  SECURITY_ATTRIBUTES inherited = {sizeof(inherited), nullptr, TRUE};
  HANDLE started = CreateEventA(&inherited, TRUE, FALSE, nullptr);
  if (!started) {
    fprintf(stderr, "no event: error %lu\n", GetLastError());
    return false;
  }
  char self[MAX_PATH];
  if (!GetModuleFileNameA(nullptr, self, sizeof(self))) return false;
  std::string line = "\"" + std::string(self) + "\" --child \"" + folder + "\" " + std::to_string(firstVersion) + " " +
                     std::to_string((long long)(intptr_t)started);
  (void)program;
  STARTUPINFOA startup;
  memset(&startup, 0, sizeof(startup));
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION child;
  if (!CreateProcessA(self, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child)) {
    fprintf(stderr, "round %ld: the saving child did not start: error %lu\n", round, GetLastError());
    CloseHandle(started);
    return false;
  }
  bool killed = false;
  if (WaitForSingleObject(started, 60000) == WAIT_OBJECT_0) {
    Sleep((DWORD)(1 + rand() % 41));   // 1 to 41 ms: inside a write, a flush or a rename
    killed = TerminateProcess(child.hProcess, 99) != 0;
  }
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  CloseHandle(started);
  if (!killed || code != 99) {
    fprintf(stderr, "round %ld: the saving child ended by itself (%lu)\n", round, code);
    return false;
  }
  return true;
}

}  // namespace savekill
