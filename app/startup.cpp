// What start-up prepares besides the views (see startup.h): the portable part.
#include "app/startup.h"

#include <cstdio>

#include "settings/messagebox.h"

// Static storage starts every handle at null, so a cursor reads as missing until start-up has
// loaded it.
ProgramCursors programCursors;

int32_t defaultMaxLoadMB(uint64_t availableBytes) {
  // 600,000,000 bytes give 300; 100,000,000 give 50, raised to 128; 8,000,000,000 give 4000, cut
  // to 1000.
  uint64_t megabytes = availableBytes / 2 / 1000000;
  if (megabytes < (uint64_t)MIN_DEFAULT_LOAD_MB) return MIN_DEFAULT_LOAD_MB;
  if (megabytes > (uint64_t)MAX_DEFAULT_LOAD_MB) return MAX_DEFAULT_LOAD_MB;
  return (int32_t)megabytes;
}

int32_t showStartupError(const char* text, long code) {
  char message[4096];
  snprintf(message, sizeof(message), "%s\n\nstatus code : %ld", text, code);
  showMessageBox("startup error", message);
  return 0;
}
