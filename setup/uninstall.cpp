// Uninstalling (see uninstall.h): InstallHelper::removeAll and
// InstallHelper::uninstall, the checks of the install folder, the desktop
// shortcut and the clean-up copy. The POSIX bodies of the few system calls
// are at the end; the Win32 ones are in uninstall_win.cpp.
#include "setup/uninstall.h"

#include <cstdio>
#include <cstring>
#include <random>

#include "lib/basic.h"
#include "lib/fsquery.h"
#include "lib/osfile.h"
#include "lib/port.h"
#include "setup/installhelper.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#endif

namespace {

// ---- paths --------------------------------------------------------------------------------------

bool isSeparator(char c) { return c == PATH_SEPARATOR_CHAR || c == '/'; }

bool isAbsoluteFolderPath(const char* path) {
#ifdef _WIN32
  bool drive = ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z')) && path[1] == ':' &&
               isSeparator(path[2]);
  bool share = isSeparator(path[0]) && isSeparator(path[1]) && path[2] && !isSeparator(path[2]);
  return drive || share;
#else
  return path[0] == '/';
#endif
}

// Whether a part of the path between separators is "." or "..".
bool hasDotPart(const char* path) {
  const char* part = path;
  for (const char* p = path;; p++) {
    if (*p == '\0' || isSeparator(*p)) {
      size_t length = (size_t)(p - part);
      if ((length == 1 && part[0] == '.') || (length == 2 && part[0] == '.' && part[1] == '.')) return true;
      if (*p == '\0') return false;
      part = p + 1;
    }
  }
}

// folder + separator + name; false when it does not fit.
bool joinName(char* out, int32_t size, const char* folder, const char* name) {
  int written = snprintf(out, (size_t)size, "%s%c%s", folder, PATH_SEPARATOR_CHAR, name);
  return written > 0 && written < size;
}

bool samePath(const char* a, const char* b) {
#ifdef _WIN32
  for (;; a++, b++) {
    char x = *a == '/' ? '\\' : *a, y = *b == '/' ? '\\' : *b;
    if (x >= 'A' && x <= 'Z') x = (char)(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = (char)(y - 'A' + 'a');
    if (x != y) return false;
    if (!x) return true;
  }
#else
  return strcmp(a, b) == 0;
#endif
}

// Deletes folder\name when it is a file; a missing one is no failure.
void deleteInstalledFile(const char* folder, const char* name, int32_t attempts) {
  char path[UNINSTALL_PATH_SIZE];
  if (!joinName(path, sizeof(path), folder, name)) return;
  for (int32_t attempt = 0; attempt < attempts; attempt++) {
    if (!fileExists(path, false)) return;
    if (removeFile(path)) return;
    if (attempt + 1 < attempts) port.sleep(CLEANUP_DELETE_RETRY_MS);   // still in use: the uninstaller ending
  }
}

// The install key's folder value, and the key with the maker's key when
// nothing else is kept in them (the current user's only).
void deleteInstallKey(RegistryRoot root) {
  if (!registryHive || !registryHive->keyExists(root, INSTALL_KEY)) return;
  (void)installHelper.deleteRegistryValue(root, INSTALL_KEY, INSTALL_DIR_VALUE);
  if (registryHive->countValues(root, INSTALL_KEY) == 0 && registryHive->countSubkeys(root, INSTALL_KEY) == 0)
    (void)installHelper.deleteRegistryKey(root, INSTALL_KEY);   // a key that stays is no reason to stop
  if (registryHive->keyExists(root, INSTALL_VENDOR_KEY) && registryHive->countValues(root, INSTALL_VENDOR_KEY) == 0 &&
      registryHive->countSubkeys(root, INSTALL_VENDOR_KEY) == 0)
    (void)installHelper.deleteRegistryKey(root, INSTALL_VENDOR_KEY);
}

uint32_t randomPart() {
  static std::random_device source;
  return (uint32_t)source();
}

}  // namespace

// ---- checks -------------------------------------------------------------------------------------

bool usableInstallFolder(const char* dir, char* out, int32_t size) {
  out[0] = '\0';
  if (!dir || !dir[0] || (int32_t)strlen(dir) >= size) return false;
  copyString(out, dir, size);
  size_t length = strlen(out);
  while (length > 1 && isSeparator(out[length - 1])) out[--length] = '\0';
  if (!isAbsoluteFolderPath(out) || hasDotPart(out) || !isExistingFolder(out)) {
    out[0] = '\0';
    return false;
  }
  return true;
}

bool removeShortcutTo(const char* folder, const char* target) {
  char link[UNINSTALL_PATH_SIZE], linkTarget[UNINSTALL_PATH_SIZE];
  char name[UNINSTALL_PATH_SIZE];
  snprintf(name, sizeof(name), "%s.lnk", DESKTOP_SHORTCUT_NAME);
  if (!folder || !folder[0] || !joinName(link, sizeof(link), folder, name)) return false;
  if (!fileExists(link, false)) return false;
  if (!readShortcutTarget(link, linkTarget, sizeof(linkTarget)) || !samePath(linkTarget, target)) return false;
  return removeFile(link);
}

// ---- the clean-up copy --------------------------------------------------------------------------

bool startCleanupCopy(const char* exePath, char* outCopy, int32_t size) {
  outCopy[0] = '\0';
  char temp[UNINSTALL_PATH_SIZE];
  if (!exePath || !exePath[0] || !readUserTempFolder(temp, sizeof(temp))) return false;
  FILE* in = openFile(exePath, "rb");
  if (!in) return false;
  char copy[UNINSTALL_PATH_SIZE];
  bool created = false;
  for (int32_t attempt = 0; attempt < CLEANUP_NAME_ATTEMPTS && !created; attempt++) {
    char name[80];
    snprintf(name, sizeof(name), "%s-%08x%08x-cleanup.exe", CLEANUP_COPY_PREFIX, (unsigned)randomPart(),
             (unsigned)randomPart());
    if (!joinName(copy, sizeof(copy), temp, name)) break;
    int made = createNewFile(copy);
    if (made == 0) created = true;
    else if (made != 1) break;   // not a name clash: another name will not help
  }
  bool ok = created;
  if (ok) {
    FILE* out = openFile(copy, "wb");
    ok = out != nullptr;
    static char block[CLEANUP_COPY_BLOCK];
    size_t got;
    while (ok && (got = fread(block, 1, sizeof(block), in)) > 0) ok = fwrite(block, 1, got, out) == got;
    if (ok && ferror(in)) ok = false;
    if (out && fclose(out) != 0) ok = false;
#ifndef _WIN32
    if (ok) ok = chmod(copy, 0700) == 0;
#endif
  }
  fclose(in);
  char commandLine[UNINSTALL_PATH_SIZE + 20];
  if (ok) ok = snprintf(commandLine, sizeof(commandLine), "\"%s\" %s", copy, CLEANUP_ARGUMENT) < (int)sizeof(commandLine);
  if (ok) ok = port.startProgram(HAND_OFF_COMMAND, commandLine);
  if (!ok) {
    if (created) (void)removeFile(copy);
    return false;
  }
  copyString(outCopy, copy, size);
  return true;
}

// ---- the operations -----------------------------------------------------------------------------

int32_t InstallHelper::removeAll(bool keepInstallKey) {
  char folder[UNINSTALL_PATH_SIZE];
  if (!usableInstallFolder(readInstallDir(), folder, sizeof(folder))) {
    (void)port.messageBox(MESSAGE_BOX_OK, "cannot uninstall", "possibly missing admin rights");
    return UNINSTALL_NO_FOLDER;
  }
  // Every registration, the uninstall entries naming the program and the
  // uninstall entry's start-menu shortcut; a failure does not stop the rest.
  (void)removeRegistrations(true);
  char exe[UNINSTALL_PATH_SIZE];
  if (joinName(exe, sizeof(exe), folder, INSTALLED_EXE_NAME)) {
    // The shortcut is checked while its target still exists.
    char desktop[SHELL_PATH_SIZE];
    const int32_t desktopFolder = allUsers ? SHELL_COMMON_DESKTOP_FOLDER : SHELL_DESKTOP_FOLDER;
    if (getSpecialFolderPath(desktopFolder, desktop, sizeof(desktop)) == 0) (void)removeShortcutTo(desktop, exe);
    (void)removeStartMenuShortcut(CSIDL_COMMON_PROGRAMS_FOLDER, PRODUCT_NAME, PRODUCT_NAME, exe);
    (void)removeStartMenuShortcut(CSIDL_PROGRAMS_FOLDER, PRODUCT_NAME, PRODUCT_NAME, exe);
    deleteInstalledFile(folder, INSTALLED_EXE_NAME, 1);
  }
  if (!keepInstallKey) {
    deleteInstallKey(REGISTRY_CURRENT_USER);
    deleteInstallKey(REGISTRY_LOCAL_MACHINE);
  }
  return 0;
}

int32_t InstallHelper::uninstall(bool cleanupPhase) {
  if (!cleanupPhase) {
    if (removeAll(true) != 0) return 0;   // said in the box
    char copy[UNINSTALL_PATH_SIZE];
    (void)startCleanupCopy(moduleFilePath(), copy, sizeof(copy));   // a failed copy ends the phase quietly
    return 0;
  }
  char folder[UNINSTALL_PATH_SIZE];
  if (!usableInstallFolder(readInstallDir(), folder, sizeof(folder))) return CLEANUP_NO_FOLDER;
  deleteInstalledFile(folder, UNINSTALLER_EXE_NAME, CLEANUP_DELETE_ATTEMPTS);
  (void)removeEmptyFolder(folder);   // a file of the user's keeps it
  deleteInstallKey(REGISTRY_CURRENT_USER);
  return 0;
}

// ---- POSIX bodies -------------------------------------------------------------------------------

#ifndef _WIN32
const char PATH_SEPARATOR_CHAR = '/';

bool readUserTempFolder(char* out, int32_t size) {
  const char* dir = getenv("TMPDIR");
  if (!dir || !dir[0]) dir = "/tmp";
  if ((int32_t)strlen(dir) >= size) return false;
  copyString(out, dir, size);
  size_t length = strlen(out);
  while (length > 1 && out[length - 1] == '/') out[--length] = '\0';
  return true;
}

bool readShortcutTarget(const char* linkFile, char* out, int32_t size) {
  (void)linkFile;
  if (size > 0) out[0] = '\0';
  return false;   // no shell links here
}

bool removeEmptyFolder(const char* path) { return rmdir(path) == 0; }

bool isExistingFolder(const char* path) {
  struct stat status;
  return lstat(path, &status) == 0 && S_ISDIR(status.st_mode);   // a link to a folder is not one
}
#endif
