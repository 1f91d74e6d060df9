// Uninstalling: the program's files in its install folder, its desktop
// shortcut and the two-phase clean-up through a copy of the program started
// from the user's temporary folder (InstallHelper::removeAll and
// InstallHelper::uninstall, setup/installhelper.h). Nothing in the program
// calls them; they are the uninstaller's work, kept beside the registration.
//
// The one idea: a path read from the registry decides where, never what.
// Only the program's own file names are deleted, and only inside the
// install folder the registry names (an absolute path to an existing
// folder, without "." or ".." parts); the folder goes only when it is then
// empty, so a file of the user's in it keeps it; the desktop shortcut goes
// only when the link's target is the installed program. The clean-up copy is
// created new and exclusively in the user's own temporary folder, under a
// name no one can guess, and is started by its full path, quoted as one
// argument. The copy cannot delete itself; it stays in the temporary folder.
#pragma once

#include <cstdint>

// The program's file names in the install folder.
const char* const INSTALLED_EXE_NAME = "velm.exe";
const char* const UNINSTALLER_EXE_NAME = "vlremove.exe";
const char* const DESKTOP_SHORTCUT_NAME = "Velmora View";
const char* const CLEANUP_COPY_PREFIX = "vluninst-tmp";
const char* const CLEANUP_ARGUMENT = "-cleanup";
const int32_t CLEANUP_COPY_BLOCK = 4086;        // bytes copied at a time
const int32_t CLEANUP_DELETE_ATTEMPTS = 10;     // tries for an uninstaller still in use
const int32_t CLEANUP_DELETE_RETRY_MS = 200;
const int32_t CLEANUP_NAME_ATTEMPTS = 16;       // random names tried before giving up
const int32_t UNINSTALL_PATH_SIZE = 600;
const int32_t SHELL_DESKTOP_FOLDER = 0x0000;          // the user's desktop
const int32_t SHELL_COMMON_DESKTOP_FOLDER = 0x0019;   // the desktop of all users

// Results of removeAll and uninstall besides 0.
enum UninstallResult : int32_t {
  UNINSTALL_NO_FOLDER = 9,   // removeAll: no usable install folder (box shown)
  CLEANUP_NO_FOLDER = 10,    // the clean-up phase: no usable install folder
};

// The install folder as the registry names it, checked: an absolute path to
// an existing folder without "." or ".." parts, a trailing separator cut.
// False (and out empty) otherwise.
bool usableInstallFolder(const char* dir, char* out, int32_t size);

// Removes folder\"Velmora View.lnk" when it is a shortcut whose target is
// target (compared as the system compares paths). True when it was removed.
bool removeShortcutTo(const char* folder, const char* target);

// Copies the program at exePath into a new file of the user's temporary
// folder ("vluninst-tmp-<random>-cleanup.exe", created exclusively) and
// starts it with "-cleanup", not waiting. True when it started; the copy's
// path in outCopy (size bytes). A copy that failed is removed again.
bool startCleanupCopy(const char* exePath, char* outCopy, int32_t size);

// ---- platform bodies ----------------------------------------------------------------

// The user's own temporary folder (without a trailing separator); false when unknown.
bool readUserTempFolder(char* out, int32_t size);
// The target path of a shortcut file; false when it is none or cannot be read.
bool readShortcutTarget(const char* linkFile, char* out, int32_t size);
// Removes an empty folder; false when it is not there, not empty or cannot go.
bool removeEmptyFolder(const char* path);
// Whether the path names an existing folder.
bool isExistingFolder(const char* path);
// The system's path separator.
extern const char PATH_SEPARATOR_CHAR;
