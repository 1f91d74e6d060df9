// The download disk cache: accepted settings without effect, and the one
// question it would ask.
#include "settings/diskcache.h"

#include <cstdio>

#include "settings/messagebox.h"

const char* getCachePath() { return ""; }
void setCachePath(const char* path) {}
void setCacheToDisk(bool on) {}
bool isCacheToDisk() { return false; }
void setBulkMode(bool on) {}

bool askSaveDownloads() {
  char text[300];
  snprintf(text, sizeof(text), "Save the downloaded files to the disk cache\n%.200s ?", getCachePath());
  return askYesNo("Save downloads to disk cache?", text);
}
