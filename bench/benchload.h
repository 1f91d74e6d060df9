// What the load benchmarks share: the arguments of a benchmark over a
// folder, the fastest of repeated runs, the configuration of a timed Open
// (the given file mask, no folder mask, the fastload setting, no load-limit
// question) and the file text the loaded blocks hold.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "settings/config.h"
#include "settings/optiontable.h"
#include "text/textstore.h"

// The arguments of a benchmark over a folder: FOLDER [COUNT] [EXTENSION ...].
struct FolderBenchArgs {
  std::string folder;                   // walked recursively
  long count;                           // runs or screens per figure
  std::vector<std::string> extensions;  // file endings to load (".c" form)
};

// Reads FOLDER [COUNT] [EXTENSION ...]: COUNT is defaultCount when absent and
// belowOne when given below 1; the extensions are .c and .h when none are
// given. Without a folder prints the usage line and returns false.
inline bool readFolderBenchArgs(int argc, char** argv, const char* usage, long defaultCount, long belowOne,
                                FolderBenchArgs* out) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s\n", usage);
    return false;
  }
  out->folder = argv[1];
  out->count = argc > 2 ? atol(argv[2]) : defaultCount;
  if (out->count < 1) out->count = belowOne;
  out->extensions.assign(argv + (argc > 3 ? 3 : argc), argv + argc);
  if (out->extensions.empty()) out->extensions = {".c", ".h"};
  return true;
}

// The fastest of runs calls of work, in milliseconds.
template <typename Work>
inline double fastestMs(long runs, Work work) {
  double fastest = 1e30;
  for (long r = 0; r < runs; r++) {
    auto start = std::chrono::steady_clock::now();
    work();
    fastest = std::min(fastest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return fastest;
}

// A benchmark's set-up step that must succeed: a figure taken over a
// configuration that did not take is worse than none, so the program ends.
inline void requireDone(int32_t result, const char* step) {
  if (result == 0) return;
  fprintf(stderr, "benchmark set-up failed: %s (result %d)\n", step, (int)result);
  exit(1);
}

// Sets the configuration a benchmarked Open loads with: mask as the file mask
// (".c .h" form), no folder mask, whole files when fast, else line by line.
inline void configureBenchLoad(const std::string& mask, bool fast) {
  requireDone(vlConfig.init(), "option table");
  requireDone(vlConfig.resetToDefaults(), "default options");
  requireDone(vlConfig.setFlag(OPT_USE_FILE_MASK, 1), "file mask switch");
  requireDone(vlConfig.setString(OPT_FILE_MASK, mask.c_str()), "file mask");
  requireDone(vlConfig.setFlag(OPT_USE_DIR_MASK, 0), "folder mask switch");
  liveConfig.fastLoad = fast ? 1 : 0;
  liveConfig.maxLoadMb = 1 << 30;   // no load-limit question in a benchmark
}

// The file text of blocks [from, to) in bytes (the files' sizes).
inline double textBytesOf(TextStore& store, uint32_t from, uint32_t to) {
  double bytes = 0;
  for (uint32_t i = from; i < to; i++) bytes += (double)store.getBlock((int32_t)i)->size;
  return bytes;
}
