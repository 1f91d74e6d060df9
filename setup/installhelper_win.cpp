// Win32 body of the desktop integration's shell calls: special folders
// through the shell's item lists, desktop and start-menu shortcuts through
// IShellLinkA and IPersistFile.
#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstring>

#include "setup/installhelper.h"

// Finds special folders and creates or deletes .lnk files for the desktop and the start menu. The
// desktop functions share desktopShortcut, which first asks the shell whether an item of that name
// is already shown; the start-menu functions build a file name with startMenuFile and work on that
// file directly. Both ways of creating end in saveShortcut, which relies on its caller to have
// initialised COM. Folder numbers go to the shell untranslated, so these asserts must hold for the
// constants to select the right folders.
static_assert(SPECIAL_FOLDER_DOCUMENTS == CSIDL_PERSONAL, "Documents folder number");
static_assert(SPECIAL_FOLDER_PROGRAM_FILES == CSIDL_PROGRAM_FILES, "Program Files folder number");
static_assert(SHELL_PATH_SIZE == MAX_PATH, "shell path size");
static_assert(CSIDL_COMMON_PROGRAMS_FOLDER == CSIDL_COMMON_PROGRAMS && CSIDL_PROGRAMS_FOLDER == CSIDL_PROGRAMS,
              "start-menu folder numbers");

namespace {

// An item list belongs to the shell's allocator and has to go back to it. The allocator is itself
// a counted COM object, hence the Release.
void freeItems(LPITEMIDLIST items) {
  IMalloc* shellAllocator = nullptr;
  if (SHGetMalloc(&shellAllocator) == S_OK && shellAllocator) {
    shellAllocator->Free(items);
    shellAllocator->Release();
  }
}

// The full path of the non-folder desktop item whose display name is name, or "".
void findDesktopItem(const char* name, char* path, size_t size) {
  path[0] = '\0';
  wchar_t wideName[MAX_PATH];
  // Names are compared as wide text. A name that does not fit in MAX_PATH characters leaves path
  // empty, the same answer as no match.
  if (!MultiByteToWideChar(CP_ACP, 0, name, -1, wideName, MAX_PATH)) return;
  IShellFolder* desktop = nullptr;
  if (SHGetDesktopFolder(&desktop) != S_OK || !desktop) return;
  IEnumIDList* items = nullptr;
  if (desktop->EnumObjects(nullptr, SHCONTF_NONFOLDERS, &items) == S_OK && items) {
    LPITEMIDLIST item = nullptr;
    // Next returns S_FALSE at the end of the list, which ends the loop. Each item it hands out is
    // owned here and freed at the bottom of the pass.
    while (items->Next(1, &item, nullptr) == S_OK) {
      STRRET shown;
      wchar_t* text = nullptr;
      // SHGDN_INFOLDER gives the name as shown to the user, SHGDN_FORPARSING further down the full
      // path that DeleteFileA needs. Both strings are allocated for the caller.
      if (desktop->GetDisplayNameOf(item, SHGDN_INFOLDER, &shown) == S_OK &&
          StrRetToStrW(&shown, item, &text) == S_OK && text) {
        if (wcscmp(text, wideName) == 0) {
          STRRET parsing;
          char* full = nullptr;
          if (desktop->GetDisplayNameOf(item, SHGDN_FORPARSING, &parsing) == S_OK &&
              StrRetToStrA(&parsing, item, &full) == S_OK && full) {
            if (full[0]) snprintf(path, size, "%s", full);   // the last match counts
            CoTaskMemFree(full);
          }
        }
        CoTaskMemFree(text);
      }
      freeItems(item);
    }
    items->Release();
  }
  desktop->Release();
}

// Saves a shortcut file to target: 0, 9 no link, 10 no IPersistFile, 11 not saved.
int32_t saveShortcut(const char* file, const char* target, const char* workingDir, const char* arguments,
                     bool remember) {
  IShellLinkA* link = nullptr;
  if (CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&link) != S_OK ||
      !link)
    return SHORTCUT_NO_LINK;
  int32_t rc = 0;
  if (target && target[0]) link->SetPath(target);
  link->SetDescription("");
  if (arguments && arguments[0]) link->SetArguments(arguments);
  if (workingDir && workingDir[0]) link->SetWorkingDirectory(workingDir);
  IPersistFile* persist = nullptr;
  // The same object is written to disk through its second interface. QueryInterface adds a
  // reference, so persist and link are each released.
  if (link->QueryInterface(IID_IPersistFile, (void**)&persist) != S_OK || !persist) {
    rc = SHORTCUT_NO_FILE;
  } else {
    wchar_t wideFile[MAX_PATH * 2];
    if (!MultiByteToWideChar(CP_ACP, 0, file, -1, wideFile, MAX_PATH * 2) ||
        persist->Save(wideFile, remember ? TRUE : FALSE) != S_OK)
      rc = SHORTCUT_SAVE_FAILED;
    persist->Release();
  }
  link->Release();
  return rc;
}

// SHORTCUT_EXISTS means a matching item was found, whether it was then deleted or left alone. With
// remove set and no match, nothing is done and the result is 0.
int32_t desktopShortcut(int32_t csidl, const char* target, const char* name, const char* workingDir,
                        const char* arguments, bool remove) {
  char desktop[MAX_PATH];
  if (installHelper.getSpecialFolderPath(csidl, desktop, sizeof(desktop)) != 0) return SHORTCUT_NO_DESKTOP;
  // S_FALSE (COM already initialised on this thread) counts as success and must be balanced too. A
  // failed call must not be balanced, so the result is kept for the end.
  bool initialised = SUCCEEDED(CoInitialize(nullptr));
  char existing[MAX_PATH * 2];
  findDesktopItem(name, existing, sizeof(existing));
  int32_t rc = 0;
  if (existing[0]) {
    if (remove) DeleteFileA(existing);
    rc = SHORTCUT_EXISTS;
  } else if (!remove) {
    char file[MAX_PATH * 2];
    snprintf(file, sizeof(file), "%s\\%s.lnk", desktop, name);
    rc = saveShortcut(file, target, workingDir, arguments, false);
  }
  if (initialised) CoUninitialize();
  return rc;
}

// "%s\%s%s%s.lnk": the special folder, the folder, "\" when there is one, the name.
bool startMenuFile(int32_t csidl, const char* folder, const char* name, char* file, size_t size, bool makeFolder) {
  char special[MAX_PATH];
  if (installHelper.getSpecialFolderPath(csidl, special, sizeof(special)) != 0) return false;
  bool hasFolder = folder && folder[0];
  if (hasFolder && makeFolder) {
    char dir[MAX_PATH * 2];
    snprintf(dir, sizeof(dir), "%s\\%s", special, folder);
    CreateDirectoryA(dir, nullptr);
  }
  // With special "C:\Menu", folder "Velm" and name "View" this gives "C:\Menu\Velm\View.lnk";
  // without a folder, "C:\Menu\View.lnk".
  int written = snprintf(file, size, "%s\\%s%s%s.lnk", special, hasFolder ? folder : "", hasFolder ? "\\" : "", name);
  // snprintf returns the length it wanted, so a cut-off name is refused here instead of being used
  // for a wrong file. For the callers' buffers of MAX_PATH * 2, which is 520, the limit of 360 is
  // the one that decides.
  return written > 0 && written < 360 && (size_t)written < size;
}

}  // namespace

// The buffer must have room for MAX_PATH characters, which SHGetPathFromIDListA assumes without
// being told a size.
int32_t readShellFolder(int32_t folder, char* buffer, int32_t size) {
  LPITEMIDLIST items = nullptr;
  if (SHGetSpecialFolderLocation(nullptr, folder, &items) != S_OK || !items) return SHELL_FOLDER_NOT_FOUND;
  int32_t rc = 0;
  if (!SHGetPathFromIDListA(items, buffer)) rc = SHELL_FOLDER_NO_PATH;
  IMalloc* shellAllocator = nullptr;
  if (SHGetMalloc(&shellAllocator) == S_OK && shellAllocator) {
    shellAllocator->Free(items);
    shellAllocator->Release();
  } else if (rc == 0) {
    rc = SHELL_FOLDER_ALLOCATOR_FAILED;
  }
  // Every failure after the lookup leaves an empty string, even when the path was read and only
  // the allocator could not be had.
  if (rc != 0) buffer[0] = '\0';
  return rc;
}

const char* moduleFilePath() {
  static char path[MAX_PATH * 2];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
  // A result equal to the buffer size means the path was cut off; it is treated like a failure, so
  // callers see a whole path or "".
  if (length == 0 || length >= sizeof(path)) path[0] = '\0';
  return path;
}

int32_t makeDesktopShortcut(void* window, const char* target, const char* name, const char* workingDir,
                            const char* arguments) {
  return desktopShortcut(CSIDL_DESKTOP, target, name, workingDir, arguments, false);
}

int32_t InstallHelper::updateDesktopShortcut(void* window, const char* target, const char* name,
                                             const char* workingDir, const char* arguments, bool remove) {
  int32_t rc = desktopShortcut(allUsers ? CSIDL_COMMON_DESKTOPDIRECTORY : CSIDL_DESKTOP, target, name, workingDir,
                               arguments, remove);
  // When removing, only "an item was found" is passed on; any other result becomes 0. When
  // creating, the code is returned unchanged.
  return remove && rc == SHORTCUT_EXISTS ? SHORTCUT_EXISTS : remove ? 0 : rc;
}

int32_t InstallHelper::createStartMenuShortcut(int32_t csidl, const char* folder, const char* name,
                                               const char* target) {
  char file[MAX_PATH * 2];
  if (!startMenuFile(csidl, folder, name, file, sizeof(file), true)) return SHORTCUT_NO_LINK;
  bool initialised = SUCCEEDED(CoInitialize(nullptr));
  // The separate codes of saveShortcut are folded into one: callers see 0 or SHORTCUT_NO_LINK.
  int32_t rc = saveShortcut(file, target, nullptr, nullptr, true) == 0 ? 0 : SHORTCUT_NO_LINK;
  if (initialised) CoUninitialize();
  return rc;
}

int32_t InstallHelper::removeStartMenuShortcut(int32_t csidl, const char* folder, const char* name,
                                               const char* target) {
  char file[MAX_PATH * 2];
  // Removal reports 0 on every path, also when the name could not be built or the file was not
  // there.
  if (!startMenuFile(csidl, folder, name, file, sizeof(file), false)) return 0;
  DeleteFileA(file);
  if (folder && folder[0]) {
    char special[MAX_PATH];
    if (getSpecialFolderPath(csidl, special, sizeof(special)) == 0) {
      char dir[MAX_PATH * 2];
      snprintf(dir, sizeof(dir), "%s\\%s", special, folder);
      RemoveDirectoryA(dir);   // only when empty
    }
  }
  return 0;
}
