// The settings' questions to the desktop integration, answered through the
// hooks that the program sets at start-up (see the header).
#include "settings/desktopqueries.h"

#include "lib/basic.h"

SpecialFolderHook specialFolderHook = nullptr;
RegistrationHook registrationHook = nullptr;

int32_t askSpecialFolderPath(int32_t folder, char* buffer, int32_t size) {
  if (!buffer) return SHELL_FOLDER_NO_ROOM;
  if (size > 0) buffer[0] = '\0';
  if (size < SHELL_PATH_SIZE) return SHELL_FOLDER_NO_ROOM;
  int32_t rc = specialFolderHook ? specialFolderHook(folder, buffer, size) : SHELL_FOLDER_NOT_FOUND;
  if (rc != 0) buffer[0] = '\0';
  return rc;
}

void askProgramFilesPath(char* buffer, int32_t size) {
  char path[SHELL_PATH_SIZE];
  if (askSpecialFolderPath(SPECIAL_FOLDER_PROGRAM_FILES, path, sizeof(path)) != 0) path[0] = '\0';
  if (buffer && size > 0) copyString(buffer, path, size);
}

bool askArchiveClassRegistered() { return registrationHook ? registrationHook(nullptr) : false; }

bool askExtensionRegistered(const char* extension) {
  if (!extension || !extension[0]) return false;
  return registrationHook ? registrationHook(extension) : false;
}
