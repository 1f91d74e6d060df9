// The questions the settings ask of the desktop integration: where the
// special folders (Documents, Program Files) are, and whether the program's
// archive class and file extensions are registered with the Explorer.
//
// The settings sit below the desktop integration (setup/), which answers
// them as DesktopQueries. The objects that ask hold one: the configuration
// (Config::desktop, for the configuration file's places) and the option
// table's handle (VLConfig::desktop, for the Explorer rows), both given by
// the program at start-up. Without one nothing is found and nothing is
// registered, which is also the answer of a system without shell and
// registry. Tests give a double of their own.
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

// ---- the interface ---------------------------------------------------------

struct DesktopQueries {
  // Answers a folder lookup: the buffer is already emptied and holds at
  // least 260 bytes; 0 with the path, else a SHELL_FOLDER_ result.
  virtual int32_t specialFolderPath(int32_t folder, char* buffer, int32_t size) = 0;
  // Answers the registration questions: extension null asks for the
  // archive class, otherwise for that extension.
  virtual bool isRegistered(const char* extension) = 0;

 protected:
  ~DesktopQueries() = default;
};

// ---- the questions ----------------------------------------------------------

// Each asks desktop; null is a system without shell and registry.

// Empties the buffer, then writes the folder's path. 0 ok, else a
// SHELL_FOLDER_ result (the buffer stays empty).
[[nodiscard]] int32_t askSpecialFolderPath(DesktopQueries* desktop, int32_t folder, char* buffer, int32_t size);
// The Program Files folder into the buffer; "" when unknown.
void askProgramFilesPath(DesktopQueries* desktop, char* buffer, int32_t size);
bool askArchiveClassRegistered(DesktopQueries* desktop);
// extension such as ".zip": its default value or backup value names the archive class.
bool askExtensionRegistered(DesktopQueries* desktop, const char* extension);
