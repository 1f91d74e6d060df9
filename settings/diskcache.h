// The download disk cache of the configuration keywords "cachetodisk" and
// "cachepath". This system downloads nothing, so the cache never exists: the
// switches are accepted and do nothing, the path reads empty, and only the
// question that would be asked before downloads are kept remains.
#pragma once

#include <cstdint>

const char* getCachePath();               // always ""
void setCachePath(const char* path);      // no effect
void setCacheToDisk(bool on);             // no effect
bool isCacheToDisk();                     // always false
void setBulkMode(bool on);                // no effect

// Asks "Save downloads to disk cache?" with the cache path; true for yes.
bool askSaveDownloads();
