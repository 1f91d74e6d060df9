// Shared pieces of the fuzz targets: silencing the program's output, cutting
// the fuzzer's bytes into lines the way the program's readers do, a scratch
// file for readers that take a path, and a check that stops the run with a
// message the fuzzer keeps beside the crashing input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<std::string> LineList;

// Every library report goes to a callback that drops it, the trace switches
// are off and the message log starts empty. Call once per input: the log is
// bounded, but a target must not depend on what an earlier input left there.
void silenceOutput();

// Standard output goes to /dev/null for targets whose readers print.
void dropStandardOutput();

// The bytes cut at every LF; a last piece without LF is a line when it is not
// empty. NUL bytes become '.', as the program's line readers deliver them.
LineList splitLines(const uint8_t* data, size_t size);

// The bytes as one C string with NUL bytes turned into '.'.
std::string bytesAsText(const uint8_t* data, size_t size);

// Writes the bytes to this process's scratch file number index (0..7) and
// returns its path. The files are removed when the process ends.
const std::string& writeScratchFile(const uint8_t* data, size_t size, int index = 0);

// Stops the run (abort) with a message when a property does not hold.
#define FUZZ_CHECK(condition, ...)                  \
  do {                                              \
    if (!(condition)) fuzzFailure(__FILE__, __LINE__, #condition, __VA_ARGS__); \
  } while (0)

[[noreturn]] void fuzzFailure(const char* file, int line, const char* condition, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Shows a text with its control characters escaped, for failure messages.
std::string shown(const std::string& text);
