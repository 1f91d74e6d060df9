// Shared test helpers.
#include "support/fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "settings/messagelog.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

// create_directory answers false for a folder that is already there, so a name in use is passed
// over and another number drawn. path therefore names a folder this object made itself, which the
// destructor may remove whole.
TempDir::TempDir() {
  std::random_device rd;
  for (;;) {
    fs::path p = fs::temp_directory_path() / ("velm-test-" + std::to_string(rd()));
    std::error_code ec;
    if (fs::create_directory(p, ec)) {
      path = p.string();
      break;
    }
  }
}

TempDir::~TempDir() {
  // With an error code the removal reports no failure by throwing, which must not leave a
  // destructor; what cannot be removed stays.
  std::error_code ec;
  fs::remove_all(path, ec);
}

std::string TempDir::file(const std::string& name) const { return (fs::path(path) / name).string(); }

// name may hold subfolders, which are made as needed. Binary mode keeps the bytes as given, so a
// line feed does not become two characters on Windows; an existing file is replaced.
std::string TempDir::write(const std::string& name, const std::string& content) const {
  fs::path p = fs::path(path) / name;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << content;
  return p.string();
}

#ifdef _WIN32
// Wine's link calls make nothing, so under Wine a link is made and removed
// as Linux does it: the Linux name of the path from Wine, then the system
// call (these programs run as Linux processes there). Null off Wine.
static char* linuxNameUnderWine(const std::string& path) {
  typedef char*(CDECL * UnixNameCall)(LPCWSTR);
  // Looked up at run time because Windows' own kernel32 has no such export: a null pointer is what
  // tells the two systems apart.
  UnixNameCall unixName = (UnixNameCall)(void*)GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name");
  if (!unixName) return nullptr;
  std::wstring wide(path.begin(), path.end());
  // The string lies on the process heap; the caller frees it with HeapFree.
  return unixName(wide.c_str());
}

// symlink(target, link), or unlink(link) without a target; 0 or -errno.
static long callLinux(const char* target, const char* link) {
  // Stays -1 on other processors, so that make reports a failure there.
  long result = -1;
#if defined(__i386__)
  if (target)
    __asm__ volatile("int $0x80" : "=a"(result) : "0"(83L), "b"(target), "c"(link) : "memory");
  else
    __asm__ volatile("int $0x80" : "=a"(result) : "0"(10L), "b"(link) : "memory");
#elif defined(__x86_64__)
  // The syscall instruction overwrites rcx and r11, hence the two extra clobbers; memory is named
  // because the kernel reads the strings behind the pointers.
  if (target)
    __asm__ volatile("syscall" : "=a"(result) : "0"(88L), "D"(target), "S"(link) : "rcx", "r11", "memory");
  else
    __asm__ volatile("syscall" : "=a"(result) : "0"(87L), "D"(link) : "rcx", "r11", "memory");
#endif
  return result;
}
#endif

bool TestLinks::make(const std::string& link, const std::string& target, bool toFolder, std::string* why) {
#ifdef _WIN32
  bool done;
  if (char* linuxLink = linuxNameUnderWine(link)) {
    long result = callLinux(target.c_str(), linuxLink);
    HeapFree(GetProcessHeap(), 0, linuxLink);
    done = result == 0;
    if (!done) *why = "the Linux link call failed: " + std::to_string(result);
  } else {
    std::string windowsTarget = target;
    for (char& c : windowsTarget)
      if (c == '/') c = '\\';
    DWORD flags = (toFolder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | 0x2;   // unprivileged creation where allowed
    done = CreateSymbolicLinkA(link.c_str(), windowsTarget.c_str(), flags) != 0;
    if (!done) *why = "no symbolic links here: error " + std::to_string(GetLastError());
  }
#else
  std::error_code failed;
  if (toFolder)
    fs::create_directory_symlink(target, link, failed);
  else
    fs::create_symlink(target, link, failed);
  bool done = !failed;
  if (!done) *why = "no symbolic links here: " + failed.message();
#endif
  // Recorded only on success, so the destructor never removes something that stood at that path
  // before.
  if (done) made.emplace_back(link, toFolder);
  return done;
}

TestLinks::~TestLinks() {
  for (const auto& link : made) {
#ifdef _WIN32
    if (char* linuxLink = linuxNameUnderWine(link.first)) {
      callLinux(nullptr, linuxLink);
      HeapFree(GetProcessHeap(), 0, linuxLink);
    } else if (link.second) {
      // A link to a folder is a directory entry on Windows: DeleteFile refuses it, while
      // RemoveDirectory takes the link and leaves the target's content.
      RemoveDirectoryA(link.first.c_str());
    } else {
      DeleteFileA(link.first.c_str());
    }
#else
    std::error_code ignored;
    fs::remove(link.first, ignored);
#endif
  }
}

std::string newestLogLine() { return messageLog.lines[0]; }

bool logHas(const std::string& text, int newest) {
  // lines[0] is the newest, so newest = 10 looks at lines[0] to lines[9]; the second bound stops a
  // larger number at the end of the log.
  for (int i = 0; i < newest && i < MESSAGE_LOG_LINES; i++)
    if (std::string(messageLog.lines[i]).find(text) != std::string::npos) return true;
  return false;
}
