// What the load benchmarks share: the configuration of a timed Open (the
// given file mask, no folder mask, the fastload setting, no load-limit
// question) and the file text the loaded blocks hold.
#pragma once

#include <string>

#include "settings/config.h"
#include "settings/optiontable.h"
#include "text/textstore.h"

// Sets the configuration a benchmarked Open loads with: mask as the file mask
// (".c .h" form), no folder mask, whole files when fast, else line by line.
inline void configureBenchLoad(const std::string& mask, bool fast) {
  vlConfig.init();
  vlConfig.resetToDefaults();
  vlConfig.setFlag(OPT_USE_FILE_MASK, 1);
  vlConfig.setString(OPT_FILE_MASK, mask.c_str());
  vlConfig.setFlag(OPT_USE_DIR_MASK, 0);
  liveConfig.fastLoad = fast ? 1 : 0;
  liveConfig.maxLoadMb = 1 << 30;   // no load-limit question in a benchmark
}

// The file text of blocks [from, to) in bytes (the files' sizes).
inline double textBytesOf(TextStore& store, uint32_t from, uint32_t to) {
  double bytes = 0;
  for (uint32_t i = from; i < to; i++) bytes += (double)store.getBlock((int32_t)i)->size;
  return bytes;
}
