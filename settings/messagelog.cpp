// The message log ring, its writer, the error writer, the library callback
// and the out-of-memory reporter.
#include "settings/messagelog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/basic.h"
#include "settings/messagebox.h"

MessageLogState messageLog;
uint8_t traceMode = 0;
uint8_t verboseMode = 0;

void clearMessageLog() {
  std::lock_guard<std::recursive_mutex> hold(messageLog.lock);
  memset(messageLog.lines, 0, sizeof(messageLog.lines));
  memset(messageLog.stamps, 0, sizeof(messageLog.stamps));
  messageLog.transient = 0;
}

// Edits text in place and turns an empty one into a single blank, so it needs a writable buffer of
// at least two bytes; the caller holds the lock.
static void storeMessage(char* text) {
  if (!text[0]) strcpy(text, " ");
  for (char* p = text; *p; p++)
    if (*p == '\t' || *p == '\n' || *p == '\r') *p = ' ';

  if (!messageLog.transient) {
    memmove(messageLog.lines[1], messageLog.lines[0], sizeof(messageLog.lines[0]) * (MESSAGE_LOG_LINES - 1));
    memmove(&messageLog.stamps[1], &messageLog.stamps[0], sizeof(messageLog.stamps[0]) * (MESSAGE_LOG_LINES - 1));
  }

  bool transient = false;
  int64_t bonus = 0;
  if (*text == '~') {
    transient = true;
    text++;
  }
  if (*text == '!') {
    bonus = 10000;
    text++;
  }
  // Replaces the bonus of "!" instead of adding to it, while "[silent] " subtracts: "![silent] x"
  // ends at 10000 - 30000 = -20000 ms.
  if (hasPrefix(text, "[error] ")) bonus = 5000;
  if (hasPrefix(text, "[silent] ")) {
    bonus -= 30000;
    text += 9;
  }
  size_t length = strlen(text);
  // With 250 characters left, the first 60 are skipped and the last 190 stored.
  if (length > (size_t)MESSAGE_LOG_LINE_CHARS) text += length - MESSAGE_LOG_LINE_CHARS;
  copyString(messageLog.lines[0], text, MESSAGE_LOG_SLOT);
  messageLog.stamps[0] = (int64_t)getTicks() + bonus;
  messageLog.transient = transient ? 1 : 0;
}

void logMessage(const char* format, ...) {
  std::lock_guard<std::recursive_mutex> hold(messageLog.lock);
  va_list args;
  va_start(args, format);
  vsnprintf(messageLog.messageScratch, sizeof(messageLog.messageScratch), format, args);
  va_end(args);
  messageLog.messageScratch[4096] = '\0';
  storeMessage(messageLog.messageScratch);
}

// Needs a scratch buffer of its own, because logMessage fills messageScratch while it is still
// reading this text.
int logError(const char* format, ...) {
  std::lock_guard<std::recursive_mutex> hold(messageLog.lock);
  va_list args;
  va_start(args, format);
  vsnprintf(messageLog.errorScratch, sizeof(messageLog.errorScratch), format, args);
  va_end(args);
  messageLog.errorScratch[4096] = '\0';
  logMessage("[error] error: %s", messageLog.errorScratch);
  return 0;
}

int32_t onLibraryMessage(int32_t kind, const char* text) {
  switch (kind) {
    case 1: logMessage("[error] error: %s", text); break;
    case 2: logMessage("[note] warn: %s", text); break;
    case 3:
      if (hasPrefix(text, "cache cleared")) {
        if (traceMode) logMessage("%s", text);
      } else {
        logMessage("[blue] %s", text);
      }
      break;
    default: break;
  }
  return 0;
}

void joinMessageLog() {
  std::lock_guard<std::recursive_mutex> hold(messageLog.lock);
  size_t total = 0;
  for (int i = 0; i < MESSAGE_LOG_LINES; i++)
    if (messageLog.lines[i][0]) total += strlen(messageLog.lines[i]) + 2;
  char* joined = (char*)malloc(total + 10);
  if (!joined) {
    logMessage("[error] error: no memory to join the message log");
    return;
  }
  char* out = joined;
  // Walks from the highest slot down, so the joined text runs from oldest to newest.
  for (int i = MESSAGE_LOG_LINES - 1; i >= 0; i--) {
    if (!messageLog.lines[i][0]) continue;
    size_t n = strlen(messageLog.lines[i]);
    memcpy(out, messageLog.lines[i], n);
    out += n;
    *out++ = '\r';
    *out++ = '\n';
  }
  *out = '\0';
  // The old text is released only once its successor is complete, so a failed allocation leaves it
  // in place. Pointers to the earlier text end here.
  free(messageLog.joinedText);
  messageLog.joinedText = joined;
}

MessageLogShowGuard::MessageLogShowGuard() {
  savedVisible = messageLog.visible;
  savedMode = messageLog.displayMode;
  messageLog.visible = 1;
  messageLog.displayMode = 2;
}

MessageLogShowGuard::~MessageLogShowGuard() {
  messageLog.visible = savedVisible;
  messageLog.displayMode = savedMode;
}

// ---- out of memory ----------------------------------------------------------------

int reportOutOfMemory(int32_t tag, num size) {
  messageLog.outOfMemory = true;
  char text[300];
  if (size < 0)
    snprintf(text, sizeof(text), "out of memory. (%ld)", (long)tag);
  else
    snprintf(text, sizeof(text), "out of memory. (%ld, %lld)", (long)tag, (long long)size);
  appendFormat(text, sizeof(text), "\n\nthe application may be unstable,\na restart is recommended.");
  if (messageLog.outOfMemoryBoxes < OUT_OF_MEMORY_BOX_LIMIT) {
    messageLog.outOfMemoryBoxes++;
    showMessageBox("error:", text);
  }
  logError("%s", text);
  return 0;
}
