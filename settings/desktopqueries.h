// The questions the settings ask of the desktop integration: where the
// special folders (Documents, Program Files) are, and whether the program's
// archive class and file extensions are registered with the Explorer.
//
// The settings sit below the desktop integration (setup/), which answers
// through the two hooks below; the program sets them at start-up. Without a
// hook nothing is found and nothing is registered, which is also the answer
// of a system without shell and registry. Tests answer through the same hooks.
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

// Results of a folder lookup besides 0.
enum ShellFolderResult : int32_t {
  SHELL_FOLDER_NO_ROOM = 10,            // the buffer holds fewer than 260 bytes
  SHELL_FOLDER_NOT_FOUND = 11,          // the folder lookup failed
  SHELL_FOLDER_NO_PATH = 12,            // the path conversion failed
  SHELL_FOLDER_ALLOCATOR_FAILED = 13,   // the shell allocator could not be had
};

// ---- hooks --------------------------------------------------------------

// Answers a folder lookup: the buffer is already emptied and holds at least
// 260 bytes; 0 with the path, else a SHELL_FOLDER_ result.
typedef int32_t (*SpecialFolderHook)(int32_t folder, char* buffer, int32_t size);
extern SpecialFolderHook specialFolderHook;

// Answers the registration questions: extension null asks for the archive
// class, otherwise for that extension.
typedef bool (*RegistrationHook)(const char* extension);
extern RegistrationHook registrationHook;

// ---- the questions ----------------------------------------------------------

// Empties the buffer, then writes the folder's path. 0 ok, else a
// SHELL_FOLDER_ result (the buffer stays empty).
[[nodiscard]] int32_t askSpecialFolderPath(int32_t folder, char* buffer, int32_t size);
// The Program Files folder into the buffer; "" when unknown.
void askProgramFilesPath(char* buffer, int32_t size);
bool askArchiveClassRegistered();
// extension such as ".zip": its default value or backup value names the archive class.
bool askExtensionRegistered(const char* extension);
