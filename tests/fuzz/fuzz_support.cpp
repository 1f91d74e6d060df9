// Shared pieces of the fuzz targets.
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "lib/basic.h"
#include "lib/output.h"
#include "settings/messagelog.h"

namespace {
// The fuzzed code's messages are dropped: a run checks results, not texts.
struct DropMessages final : MessageSink {
  void receive(int32_t kind, const char* text) override {}
  void trace(const char* text) override {}
};
DropMessages dropMessages;

const int SCRATCH_FILES = 8;
// An empty entry means that index was never written. Once set, a path stays the same for the whole
// process, so later writes reuse the file.
std::string scratchPaths[SCRATCH_FILES];
void removeScratchFiles() {
  for (const std::string& path : scratchPaths)
    if (!path.empty()) unlink(path.c_str());
}
}  // namespace

void silenceOutput() {
  // The sink is a static object, so the pointer stays valid after this call returns.
  outputState.host = &dropMessages;
  traceMode = 0;
  verboseMode = 0;
  globalOptions.debug = 0;
  clearMessageLog();
}

void dropStandardOutput() {
  // The redirection lasts for the rest of the process; failure messages still appear because they
  // go to stderr.
  if (!freopen("/dev/null", "w", stdout)) fuzzFailure(__FILE__, __LINE__, "freopen", "cannot open /dev/null");
}

// An empty line is kept and a CR stays in its line: "a\r\n\nb" gives "a\r", "" and "b".
LineList splitLines(const uint8_t* data, size_t size) {
  LineList lines;
  std::string line;
  for (size_t i = 0; i < size; i++) {
    char c = (char)data[i];
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(c == '\0' ? '.' : c);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string bytesAsText(const uint8_t* data, size_t size) {
  std::string text((const char*)data, size);
  for (char& c : text)
    if (c == '\0') c = '.';
  return text;
}

const std::string& writeScratchFile(const uint8_t* data, size_t size, int index) {
  if (index < 0 || index >= SCRATCH_FILES) fuzzFailure(__FILE__, __LINE__, "index", "no scratch file %d", index);
  std::string& path = scratchPaths[index];
  if (path.empty()) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = std::string(dir) + "/velm-fuzz-" + std::to_string((long)getpid()) + "-" + std::to_string(index) + ".txt";
    // The static initialiser registers the handler once, however many indices are used.
    // Registration comes after scratchPaths is constructed, so at exit the handler runs before the
    // strings are destroyed.
    static bool registered = (atexit(removeScratchFiles), true);
    (void)registered;
  }
  // Mode "wb" truncates, so nothing of a longer earlier input remains.
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) fuzzFailure(__FILE__, __LINE__, "fopen", "cannot write the scratch file %s", path.c_str());
  if (size > 0 && fwrite(data, 1, size, f) != size) fuzzFailure(__FILE__, __LINE__, "fwrite", "short write");
  fclose(f);
  return path;
}

void fuzzFailure(const char* file, int line, const char* condition, const char* format, ...) {
  fprintf(stderr, "\n==== property failed at %s:%d: %s\n", file, line, condition);
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
  fprintf(stderr, "\n");
  abort();
}

std::string shown(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    // The backslash is escaped too, so a literal "\x41" in the text shows as "\x5cx41" and cannot
    // be mistaken for an escaped byte.
    if (c >= 32 && c < 127 && c != '\\') {
      out.push_back((char)c);
    } else {
      char hex[8];
      snprintf(hex, sizeof(hex), "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}
