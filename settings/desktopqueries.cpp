// The settings' questions to the desktop integration, answered by the
// DesktopQueries the asking object holds (see the header).
#include "settings/desktopqueries.h"

#include "lib/basic.h"

// Screens each question before the desktop integration sees it: without a desktop object the
// answer is not found or not registered, and unusable arguments are answered here. The folder
// lookup empties the buffer first and again after a failure, so no partial path is left behind;
// the Program Files question builds on it.
int32_t askSpecialFolderPath(DesktopQueries* desktop, int32_t folder, char* buffer, int32_t size) {
  if (!buffer) return SHELL_FOLDER_NO_ROOM;
  if (size > 0) buffer[0] = '\0';
  if (size < SHELL_PATH_SIZE) return SHELL_FOLDER_NO_ROOM;
  int32_t rc = desktop ? desktop->specialFolderPath(folder, buffer, size) : SHELL_FOLDER_NOT_FOUND;
  if (rc != 0) buffer[0] = '\0';
  return rc;
}

void askProgramFilesPath(DesktopQueries* desktop, char* buffer, int32_t size) {
  char path[SHELL_PATH_SIZE];
  // The lookup refuses buffers below SHELL_PATH_SIZE, so a full-sized local one is used and the
  // caller's may be shorter.
  if (askSpecialFolderPath(desktop, SPECIAL_FOLDER_PROGRAM_FILES, path, sizeof(path)) != 0) path[0] = '\0';
  if (buffer && size > 0) copyString(buffer, path, size);
}

bool askArchiveClassRegistered(DesktopQueries* desktop) { return desktop ? desktop->isRegistered(nullptr) : false; }

bool askExtensionRegistered(DesktopQueries* desktop, const char* extension) {
  if (!extension || !extension[0]) return false;
  return desktop ? desktop->isRegistered(extension) : false;
}
