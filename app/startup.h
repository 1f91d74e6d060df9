// What start-up prepares for the rest of the program besides the views: the
// cursors, the start-up error box, and the load limit from the memory the
// machine has.
#pragma once

#include <cstdint>

// The cursors (HCURSOR each), loaded once at start-up; null when missing.
struct ProgramCursors {
  void* hand;
  void* arrow;
  void* sizeWestEast;
  void* sizeNorthSouth;
  void* sizeAll;
  void* textBeam;
  void* lock;          // the resource cursor "CWLOCK"
};
extern ProgramCursors programCursors;

// Load limit bounds, megabytes.
const int32_t MIN_DEFAULT_LOAD_MB = 128;
const int32_t MAX_DEFAULT_LOAD_MB = 1000;

// The default load limit for the available physical memory in bytes: half
// of it in megabytes of 1,000,000 bytes, within the bounds.
int32_t defaultMaxLoadMB(uint64_t availableBytes);

// The start-up error box: "%s\n\nstatus code : %d" titled "startup error"; 0.
int32_t showStartupError(const char* text, long code);
