// The message log: the 100 most recent message lines of the program, newest
// first. It is the only place messages go; the views draw its newest lines
// as a fading overlay. One writer (logMessage) applies the prefix rules:
//   "~"         transient: the next message replaces this line
//   "!"         held 10 s longer at full strength
//   "[error] "  held 5 s longer (the tag stays)
//   "[silent] " logged but never shown by the fading display
// Writers on any thread and the painter are serialised by one lock.
#pragma once

#include <cstdint>
#include <mutex>

#include "lib/basic.h"

const int MESSAGE_LOG_LINES = 100;
const int MESSAGE_LOG_LINE_CHARS = 190;   // longer texts keep their tail
const int MESSAGE_LOG_SLOT = 200;

// The message log's state, one record for the whole program, owned by
// settings/messagelog.cpp (clearMessageLog empties the lines).
struct MessageLogState {
  char lines[MESSAGE_LOG_LINES][MESSAGE_LOG_SLOT];   // line 0 newest
  int64_t stamps[MESSAGE_LOG_LINES];   // ms: fading starts here
  uint8_t transient;     // line 0 is replaced by the next message
  char* joinedText;      // last joined text, owned, or null
  int displayMode;       // 0 fade, 1 hover, 2 pinned
  uint8_t visible;
  // Held by every reader of the lines (the painter) and by every writer.
  std::recursive_mutex lock;
  char messageScratch[4097];   // logMessage's formatting, under the lock
  char errorScratch[4097];     // logError's formatting, under the lock
  bool outOfMemory;            // set by the first out-of-memory report
  int32_t outOfMemoryBoxes;    // message boxes shown for it so far
};
extern MessageLogState messageLog;

extern uint8_t traceMode;
extern uint8_t verboseMode;

void clearMessageLog();
void logMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
int logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
int32_t onLibraryMessage(int32_t kind, const char* text);
void joinMessageLog();

// ---- out of memory ----------------------------------------------------------------
// The program's one out-of-memory reporter: logs "out of memory. (tag[, size])"
// with the restart advice, and shows it in a message box the first three times.

const int32_t OUT_OF_MEMORY_BOX_LIMIT = 3;

// Reports an allocation failure (tag unique to the call site, size or -1).
// Returns 0, so callers report and return RESULT_REPORTED in one statement.
int reportOutOfMemory(int32_t tag, num size);

// Shows the whole log pinned for the life of the guard.
struct MessageLogShowGuard {
  MessageLogShowGuard();
  ~MessageLogShowGuard();
  uint8_t savedVisible;
  int savedMode;
};
