// Desktop-integration queries the settings need: special folders (Documents,
// Program Files) and whether the program's archive class and file extensions
// are registered with the Explorer.
//
// The record is portable; the shell and registry calls live in a Win32 body
// (setup/installhelper_win.cpp) and a POSIX body (installhelper.cpp) that
// finds nothing. Registering and unregistering belong to the setup dialog and
// are not here. Tests can answer in place of the system through the hooks.
#pragma once

#include <cstdint>

// Special-folder numbers, the same values as the shell's CSIDL constants.
const int32_t SPECIAL_FOLDER_DOCUMENTS = 0x0005;       // the user's Documents
const int32_t SPECIAL_FOLDER_PROGRAM_FILES = 0x0026;   // Program Files

const int32_t SHELL_PATH_SIZE = 260;   // bytes of a shell path buffer, terminator included

// Explorer registration names.
const char* const ARCHIVE_CLASS_NAME = "VelmoraViewArchive";
const char* const ARCHIVE_CLASS_OPEN_KEY = "VelmoraViewArchive\\shell\\open";
const char* const EXTENSION_BACKUP_VALUE = "VelmoraViewBackupEntry";

// ---- the record ---------------------------------------------------------

// Results of getSpecialFolderPath besides 0.
const int32_t SHELL_FOLDER_NO_ROOM = 10;          // the buffer holds fewer than 260 bytes
const int32_t SHELL_FOLDER_NOT_FOUND = 11;        // the folder lookup failed
const int32_t SHELL_FOLDER_NO_PATH = 12;          // the path conversion failed
const int32_t SHELL_FOLDER_ALLOCATOR_FAILED = 13; // the shell allocator could not be had

struct InstallHelper {
  char programFilesPath[SHELL_PATH_SIZE];   // answer of getProgramFilesPath without a buffer
  uint8_t errorPending;                     // an error text waits to be shown

  // Empties the buffer, then writes the folder's path. 0 ok, else one of the
  // SHELL_FOLDER_ results below.
  [[nodiscard]] int32_t getSpecialFolderPath(int32_t folder, char* buffer, int32_t size);

  // The Program Files folder, in the given buffer or in programFilesPath;
  // an empty text when it cannot be found.
  const char* getProgramFilesPath(char* buffer = nullptr, int32_t size = 0);

  bool isArchiveClassRegistered();
  // extension such as ".zip": its default value or backup value names the archive class.
  bool isExtensionRegistered(const char* extension);

  void clearErrorFlag();
};

extern InstallHelper installHelper;

// ---- hooks --------------------------------------------------------------

// When set, answers getSpecialFolderPath in place of the system, with the
// same results; the buffer is already emptied and holds at least 260 bytes.
typedef int32_t (*SpecialFolderHook)(int32_t folder, char* buffer, int32_t size);
extern SpecialFolderHook specialFolderHook;

// When set, answers the registration questions: extension null asks for the
// archive class, otherwise for that extension.
typedef bool (*RegistrationHook)(const char* extension);
extern RegistrationHook registrationHook;

// ---- platform bodies ----------------------------------------------------

// The shell's answer for one folder; same results as getSpecialFolderPath.
[[nodiscard]] int32_t readShellFolder(int32_t folder, char* buffer, int32_t size);
// Whether a key exists under the classes root.
bool classesKeyExists(const char* keyName);
// Whether the named value (null: the default value) of a classes-root key equals the text.
bool classesValueEquals(const char* keyName, const char* valueName, const char* text);
