// The message log ring, its writer, the error writer, the library callback
// and the out-of-memory reporter.
#include "settings/messagelog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/basic.h"
#include "settings/messagebox.h"

char messageLogLines[MESSAGE_LOG_LINES][MESSAGE_LOG_SLOT];
int64_t messageLogStamps[MESSAGE_LOG_LINES];
uint8_t messageLogTransient = 0;
char* messageLogText = nullptr;
int messageLogDisplayMode = 0;
uint8_t messageLogVisible = 0;
uint8_t traceMode = 0;
uint8_t verboseMode = 0;
std::recursive_mutex messageLogLock;

static char messageScratch[4097];
static char errorScratch[4097];

void clearMessageLog() {
  std::lock_guard<std::recursive_mutex> hold(messageLogLock);
  memset(messageLogLines, 0, sizeof(messageLogLines));
  memset(messageLogStamps, 0, sizeof(messageLogStamps));
  messageLogTransient = 0;
}

static void storeMessage(char* text) {
  if (!text[0]) strcpy(text, " ");
  for (char* p = text; *p; p++)
    if (*p == '\t' || *p == '\n' || *p == '\r') *p = ' ';

  if (!messageLogTransient) {
    memmove(messageLogLines[1], messageLogLines[0], sizeof(messageLogLines[0]) * (MESSAGE_LOG_LINES - 1));
    memmove(&messageLogStamps[1], &messageLogStamps[0], sizeof(messageLogStamps[0]) * (MESSAGE_LOG_LINES - 1));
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
  if (hasPrefix(text, "[error] ")) bonus = 5000;
  if (hasPrefix(text, "[silent] ")) {
    bonus -= 30000;
    text += 9;
  }
  size_t length = strlen(text);
  if (length > (size_t)MESSAGE_LOG_LINE_CHARS) text += length - MESSAGE_LOG_LINE_CHARS;
  copyString(messageLogLines[0], text, MESSAGE_LOG_SLOT);
  messageLogStamps[0] = (int64_t)getTicks() + bonus;
  messageLogTransient = transient ? 1 : 0;
}

void logMessage(const char* format, ...) {
  std::lock_guard<std::recursive_mutex> hold(messageLogLock);
  va_list args;
  va_start(args, format);
  vsnprintf(messageScratch, sizeof(messageScratch), format, args);
  va_end(args);
  messageScratch[4096] = '\0';
  storeMessage(messageScratch);
}

int logError(const char* format, ...) {
  std::lock_guard<std::recursive_mutex> hold(messageLogLock);
  va_list args;
  va_start(args, format);
  vsnprintf(errorScratch, sizeof(errorScratch), format, args);
  va_end(args);
  errorScratch[4096] = '\0';
  logMessage("[error] error: %s", errorScratch);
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
  std::lock_guard<std::recursive_mutex> hold(messageLogLock);
  size_t total = 0;
  for (int i = 0; i < MESSAGE_LOG_LINES; i++)
    if (messageLogLines[i][0]) total += strlen(messageLogLines[i]) + 2;
  char* joined = (char*)malloc(total + 10);
  if (!joined) {
    logMessage("[error] error: no memory to join the message log");
    return;
  }
  char* out = joined;
  for (int i = MESSAGE_LOG_LINES - 1; i >= 0; i--) {
    if (!messageLogLines[i][0]) continue;
    size_t n = strlen(messageLogLines[i]);
    memcpy(out, messageLogLines[i], n);
    out += n;
    *out++ = '\r';
    *out++ = '\n';
  }
  *out = '\0';
  free(messageLogText);
  messageLogText = joined;
}

MessageLogShowGuard::MessageLogShowGuard() {
  savedVisible = messageLogVisible;
  savedMode = messageLogDisplayMode;
  messageLogVisible = 1;
  messageLogDisplayMode = 2;
}

MessageLogShowGuard::~MessageLogShowGuard() {
  messageLogVisible = savedVisible;
  messageLogDisplayMode = savedMode;
}

// ---- out of memory ----------------------------------------------------------------

bool outOfMemory = false;
int32_t outOfMemoryBoxes = 0;

int reportOutOfMemory(int32_t tag, num size) {
  outOfMemory = true;
  char text[300];
  if (size < 0)
    snprintf(text, sizeof(text), "out of memory. (%ld)", (long)tag);
  else
    snprintf(text, sizeof(text), "out of memory. (%ld, %lld)", (long)tag, (long long)size);
  appendFormat(text, sizeof(text), "\n\nthe application may be unstable,\na restart is recommended.");
  if (outOfMemoryBoxes < OUT_OF_MEMORY_BOX_LIMIT) {
    outOfMemoryBoxes++;
    showMessageBox("error:", text);
  }
  logError("%s", text);
  return 0;
}
