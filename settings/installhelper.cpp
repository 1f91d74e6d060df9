// The portable half of the desktop-integration queries and their POSIX body.
// Outside Windows there is no shell and no registry: every folder lookup
// fails like a missing folder and nothing is registered.
#include "settings/installhelper.h"

#include <cstring>

#include "lib/basic.h"

// Answers folder and registration questions through one global record, asking a hook first when
// one is set and the platform functions otherwise. A folder lookup reports failure as a code and
// an emptied buffer; the Program Files query builds on it and turns failure into an empty text.
InstallHelper installHelper;
SpecialFolderHook specialFolderHook = nullptr;
RegistrationHook registrationHook = nullptr;

// ---- queries --------------------------------------------------------------

int32_t InstallHelper::getSpecialFolderPath(int32_t folder, char* buffer, int32_t size) {
  if (!buffer) return SHELL_FOLDER_NO_ROOM;
  if (size > 0) buffer[0] = '\0';
  // The buffer is emptied before the size test, so one of 100 bytes still comes back as an empty
  // text along with SHELL_FOLDER_NO_ROOM.
  if (size < SHELL_PATH_SIZE) return SHELL_FOLDER_NO_ROOM;
  int32_t rc = specialFolderHook ? specialFolderHook(folder, buffer, size)
                                 : readShellFolder(folder, buffer, size);
  if (rc != 0) buffer[0] = '\0';
  return rc;
}

const char* InstallHelper::getProgramFilesPath(char* buffer, int32_t size) {
  char path[SHELL_PATH_SIZE];
  // The lookup refuses buffers under 260 bytes, so it runs on a local one and a caller's smaller
  // buffer gets a copy.
  if (getSpecialFolderPath(SPECIAL_FOLDER_PROGRAM_FILES, path, sizeof(path)) != 0) path[0] = '\0';
  if (!buffer || size <= 0) {
    buffer = programFilesPath;
    size = sizeof(programFilesPath);
  }
  copyString(buffer, path, size);
  return buffer;
}

bool InstallHelper::isArchiveClassRegistered() {
  if (registrationHook) return registrationHook(nullptr);
  return classesKeyExists(ARCHIVE_CLASS_OPEN_KEY);
}

bool InstallHelper::isExtensionRegistered(const char* extension) {
  // Must come before the hook, for which a null extension means the archive class.
  if (!extension || !extension[0]) return false;
  if (registrationHook) return registrationHook(extension);
  return classesValueEquals(extension, nullptr, ARCHIVE_CLASS_NAME) ||
         classesValueEquals(extension, EXTENSION_BACKUP_VALUE, ARCHIVE_CLASS_NAME);
}

void InstallHelper::clearErrorFlag() { errorPending = 0; }

// ---- POSIX body -------------------------------------------------------------

#ifndef _WIN32
int32_t readShellFolder(int32_t folder, char* buffer, int32_t size) { return SHELL_FOLDER_NOT_FOUND; }

bool classesKeyExists(const char* keyName) { return false; }

bool classesValueEquals(const char* keyName, const char* valueName, const char* text) { return false; }
#endif
