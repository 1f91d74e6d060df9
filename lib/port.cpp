// The platform port's POSIX side: there is no window system, so no input
// waits, no key is down, no timer runs, no box is shown (every question is
// answered NO) and no other program starts; the clock and sleeping are the
// library's, and the clipboard is one held in this process.
#include "lib/port.h"

#ifndef _WIN32

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "lib/fsquery.h"

// ---- the in-process clipboard -------------------------------------------------------

namespace {
// A memory block: its size in front of its bytes.
struct ProcessMemory {
  num size;
  char bytes[1];
};
const int PROCESS_FORMATS = 2;   // text and drop
ProcessMemory* processData[PROCESS_FORMATS];
bool processOpen = false;

int formatSlot(uint32_t format) { return format == CLIP_FORMAT_TEXT ? 0 : format == CLIP_FORMAT_DROP ? 1 : -1; }

bool processOpenClipboard(void*) {
  if (processOpen) return false;
  processOpen = true;
  return true;
}
void processClose() { processOpen = false; }

bool processEmpty() {
  if (!processOpen) return false;
  for (ProcessMemory*& m : processData) {
    free(m);
    m = nullptr;
  }
  return true;
}

bool processIsFormatAvailable(uint32_t format) {
  int slot = formatSlot(format);
  return slot >= 0 && processData[slot] != nullptr;
}

ClipMemory processGetData(uint32_t format) {
  int slot = formatSlot(format);
  return processOpen && slot >= 0 ? processData[slot] : nullptr;
}

bool processSetData(uint32_t format, ClipMemory memory) {
  int slot = formatSlot(format);
  if (!processOpen || slot < 0) return false;
  free(processData[slot]);
  processData[slot] = (ProcessMemory*)memory;
  return true;
}

ClipMemory processAllocate(num bytes) {
  ProcessMemory* m = (ProcessMemory*)calloc(1, sizeof(ProcessMemory) + (size_t)bytes);
  if (m) m->size = bytes;
  return m;
}
void processRelease(ClipMemory memory) { free(memory); }
void* processLock(ClipMemory memory) { return ((ProcessMemory*)memory)->bytes; }
void processUnlock(ClipMemory) {}
num processSizeOf(ClipMemory memory) { return ((ProcessMemory*)memory)->size; }

// A drop holds its names one after another, each with its NUL.
uint32_t processDropCount(ClipMemory drop) {
  ProcessMemory* m = (ProcessMemory*)drop;
  uint32_t count = 0;
  for (num i = 0; i < m->size; i++)
    if (m->bytes[i] == '\0') count++;
  return count;
}

void processDropName(ClipMemory drop, uint32_t index, char* out, uint32_t size) {
  ProcessMemory* m = (ProcessMemory*)drop;
  const char* name = m->bytes;
  for (uint32_t i = 0; i < index; i++) name += strlen(name) + 1;
  copyString(out, name, (long)size);
}
}  // namespace

void putProcessClipboardDrop(const char* const* names, int32_t count) {
  num bytes = 0;
  for (int32_t i = 0; i < count; i++) bytes += (num)strlen(names[i]) + 1;
  ProcessMemory* m = (ProcessMemory*)processAllocate(bytes);
  if (!m) return;
  char* at = m->bytes;
  for (int32_t i = 0; i < count; i++) {
    strcpy(at, names[i]);
    at += strlen(names[i]) + 1;
  }
  processOpen = true;
  processEmpty();
  processData[1] = m;
  processOpen = false;
}

// ---- the rest of the system -----------------------------------------------------------

namespace {
uint64_t ticks() { return getTicks(); }
bool noInput() { return false; }
bool noKeyHeld(int32_t) { return false; }
void sleepFor(int32_t ms) { sleepMs(ms); }
void noMessages() {}
void noTimer(void*, int32_t, int32_t) {}
void noTimerToKill(void*, int32_t) {}
void noLoopToEnd() {}
bool noBox(int32_t, const char*, const char*) { return false; }
bool noProgram(HandOffKind, const char*) { return false; }
bool existsOnDisk(const char* path, bool directoryAllowed) { return fileExists(path, directoryAllowed); }
// The viewer starts the user's programs on Windows only; elsewhere nothing starts.
ProcessHandle noProcess(const char*, bool) { return nullptr; }
bool noWait(ProcessHandle, int32_t, int32_t*) { return true; }
void noClose(ProcessHandle) {}
int32_t noInterpreter(const char*) { return -1; }
// The process link names the program file.
bool readOwnPath(char* buffer, int32_t size, long* errorNumber) {
  ssize_t length = readlink("/proc/self/exe", buffer, (size_t)size);
  if (length <= 0 || length >= size) {
    *errorNumber = length <= 0 ? (long)errno : (long)ENAMETOOLONG;
    return false;
  }
  buffer[length] = '\0';
  return true;
}
const char* readEnvironment(const char* name) { return getenv(name); }
}  // namespace

// No box can be shown: the question is cancelled, so nothing goes on.
static int32_t noQuestion(const char*, const char*) { return ANSWER_CANCEL; }

// ---- the table and the port --------------------------------------------------------------

constexpr Port systemPort = {
    ticks,         noInput,    noInput, noKeyHeld,   sleepFor,  noMessages,
    noTimer,       noTimerToKill,       noLoopToEnd, noBox,     noProgram,
    existsOnDisk,
    {processOpenClipboard, processClose, processEmpty, processIsFormatAvailable, processGetData, processSetData,
     processAllocate, processRelease, processLock, processUnlock, processSizeOf, processDropCount,
     processDropName},
    {noProcess, noWait, noClose, noInterpreter},
    noQuestion,
    readOwnPath,
    readEnvironment,
};

Port port = systemPort;

#endif
