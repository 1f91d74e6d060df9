// Win32 body of the desktop-integration queries: special folders through the
// shell's item lists, registrations through keys under HKEY_CLASSES_ROOT.
#include <windows.h>
#include <shlobj.h>

#include <cstring>

#include "settings/installhelper.h"

// Turns a folder number into an item list and that into a path, then frees the list through the
// shell's allocator; registry questions open a key for reading, look and close it again. The
// assertions tie the portable constants to the Windows ones, so numbers and buffer sizes pass
// through unconverted.
static_assert(SPECIAL_FOLDER_DOCUMENTS == CSIDL_PERSONAL, "Documents folder number");
static_assert(SPECIAL_FOLDER_PROGRAM_FILES == CSIDL_PROGRAM_FILES, "Program Files folder number");
static_assert(SHELL_PATH_SIZE == MAX_PATH, "shell path size");

int32_t readShellFolder(int32_t folder, char* buffer, int32_t size) {
  LPITEMIDLIST items = nullptr;
  if (SHGetSpecialFolderLocation(nullptr, folder, &items) != S_OK || !items) return SHELL_FOLDER_NOT_FOUND;
  int32_t rc = 0;
  if (!SHGetPathFromIDListA(items, buffer)) rc = SHELL_FOLDER_NO_PATH;
  IMalloc* shellAllocator = nullptr;
  // The list is freed even after a failed conversion, and rc changes here only while still 0, so
  // the first failure is kept.
  if (SHGetMalloc(&shellAllocator) == S_OK && shellAllocator) {
    shellAllocator->Free(items);
    shellAllocator->Release();
  } else if (rc == 0) {
    rc = SHELL_FOLDER_ALLOCATOR_FAILED;
  }
  if (rc != 0) buffer[0] = '\0';
  return rc;
}

bool classesKeyExists(const char* keyName) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

bool classesValueEquals(const char* keyName, const char* valueName, const char* text) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  char value[SHELL_PATH_SIZE];
  DWORD type = 0;
  // One byte is held back for the terminator added below, since registry text may be stored
  // without one; a value over 259 bytes fails the query and counts as unequal.
  DWORD length = sizeof(value) - 1;
  bool equal = false;
  if (RegQueryValueExA(key, valueName, nullptr, &type, (BYTE*)value, &length) == ERROR_SUCCESS &&
      type == REG_SZ) {
    value[length < sizeof(value) ? length : sizeof(value) - 1] = '\0';
    equal = strcmp(value, text) == 0;
  }
  RegCloseKey(key);
  return equal;
}
