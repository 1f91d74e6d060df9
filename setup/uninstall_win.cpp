// Win32 bodies of uninstalling's system calls: the user's temporary folder,
// a shortcut's target read through the shell link, folders.
#include <windows.h>
#include <shlobj.h>

#include <cstring>

#include "lib/basic.h"
#include "setup/uninstall.h"

// Each function turns the outcome of its system calls into a plain true or false, so callers get
// no error code. They share no state and need no order; only the shortcut reader uses COM, which
// it starts and ends itself.
static_assert(SHELL_DESKTOP_FOLDER == CSIDL_DESKTOP && SHELL_COMMON_DESKTOP_FOLDER == CSIDL_COMMON_DESKTOPDIRECTORY,
              "desktop folder numbers");

const char PATH_SEPARATOR_CHAR = '\\';

bool readUserTempFolder(char* out, int32_t size) {
  char buffer[MAX_PATH + 1];
  DWORD length = GetTempPathA(sizeof(buffer), buffer);
  // On success the length leaves out the final zero, so a length equal to size does not fit. The
  // loop below stops at three characters: "C:\Temp\" becomes "C:\Temp", but "C:\" keeps its
  // backslash.
  if (length == 0 || length >= sizeof(buffer) || (int32_t)length >= size) return false;
  while (length > 3 && buffer[length - 1] == '\\') buffer[--length] = '\0';
  copyString(out, buffer, size);
  return true;
}

bool readShortcutTarget(const char* linkFile, char* out, int32_t size) {
  out[0] = '\0';
  wchar_t wideFile[MAX_PATH * 2];
  if (!MultiByteToWideChar(CP_ACP, 0, linkFile, -1, wideFile, MAX_PATH * 2)) return false;
  // S_FALSE (COM already started on this thread) also counts as success and needs its own
  // CoUninitialize; a failed call must not be balanced.
  bool initialised = SUCCEEDED(CoInitialize(nullptr));
  bool ok = false;
  IShellLinkA* link = nullptr;
  if (CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&link) == S_OK &&
      link) {
    IPersistFile* persist = nullptr;
    if (link->QueryInterface(IID_IPersistFile, (void**)&persist) == S_OK && persist) {
      char target[MAX_PATH * 2];
      // The path as stored: never resolved, so a moved target is not searched for.
      if (persist->Load(wideFile, STGM_READ) == S_OK &&
          link->GetPath(target, sizeof(target), nullptr, SLGP_RAWPATH) == S_OK && target[0] &&
          (int32_t)strlen(target) < size) {
        copyString(out, target, size);
        ok = true;
      }
      persist->Release();
    }
    link->Release();
  }
  if (initialised) CoUninitialize();
  return ok;
}

bool removeEmptyFolder(const char* path) { return RemoveDirectoryA(path) != 0; }

bool isExistingFolder(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  // A junction or symbolic link to a folder carries the reparse flag and counts as no folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}
