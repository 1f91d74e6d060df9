// Helpers of the walk and snapfile writer tests: a text sink that records
// every line the writer sends, and a guard that puts the library's walk state
// (options, hooks, counters, file selection) back as it was.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "lib/basic.h"
#include "lib/fileset/dirparams.h"
#include "lib/fileset/snapwriter.h"
#include "lib/fileset/walk.h"
#include "lib/genopts.h"
#include "lib/paths.h"
#include "lib/progress.h"

// Restores the options record, the hooks and the walk's counters at scope end
// and starts from a clean state.
struct WalkStateGuard {
  LibraryOptions savedOptions;

  WalkStateGuard() : savedOptions(globalOptions) { clear(); }
  ~WalkStateGuard() {
    clear();
    globalOptions = savedOptions;
  }
  WalkStateGuard(const WalkStateGuard&) = delete;
  WalkStateGuard& operator=(const WalkStateGuard&) = delete;

  static void clear() {
    textLineCallback = nullptr;
    textRunCallback = nullptr;
    progressCallback = nullptr;
    fileFilterCallback = nullptr;
    fileLoadCallback = nullptr;
    fileCallback = nullptr;
    fatalStopFlag = 0;
    explicitListWalk = 0;
    resnapEnabled = 0;
    nameListInput = nullptr;
    userAbort = 0;
    scanTotalBytes = 0;
    resetScanProgress();
    resetFileSelection();
    resetGeneralOptionGlobals();
  }
};

// The text sink of the tests: every call becomes one entry, the text as sent
// followed by "\n" when a line end was asked for. stopAfter > 0 makes the
// call with that number (from 1) and every later one return stopCode.
struct SnapCapture {
  std::vector<std::string> lines;
  int stopAfter = 0;
  int32_t stopCode = WALK_STOP;

  SnapCapture() {
    active() = this;
    textLineCallback = &SnapCapture::receive;
  }
  ~SnapCapture() {
    textLineCallback = nullptr;
    textRunCallback = nullptr;
    active() = nullptr;
  }
  SnapCapture(const SnapCapture&) = delete;
  SnapCapture& operator=(const SnapCapture&) = delete;

  static SnapCapture*& active() {
    static SnapCapture* current = nullptr;
    return current;
  }
  static int32_t receive(const char* text, int32_t length, bool addLineEnd) {
    SnapCapture* self = active();
    if (!self) return 0;
    std::string line = length > 0 ? std::string(text, (size_t)length) : std::string(text);
    if (addLineEnd) line += "\n";
    self->lines.push_back(line);
    if (self->stopAfter > 0 && (int)self->lines.size() >= self->stopAfter) return self->stopCode;
    return 0;
  }

  // Everything sent, as one text.
  std::string text() const {
    std::string all;
    for (const std::string& line : lines) all += line;
    return all;
  }
  void clear() { lines.clear(); }
};

// The header line the writer makes with all attributes for a file of that
// time and size: the prefix padded to 78 columns by blanks.
inline std::string expectedHeader(num time, num size, const std::string& code = "") {
  std::string attributes = " mtime=" + std::to_string(time) + " size=" + std::to_string(size) + code;
  int blanks = SNAP_HEADER_WIDTH - 6 - (int)attributes.size();
  return ":file:" + std::string(blanks > 0 ? (size_t)blanks : 0, ' ') + attributes;
}

// Splits a snapfile stream into its entries (each from a ":file:" line up to
// the next one), sorted, so that streams of directory listings in any order
// compare exactly. Text before the first entry comes first, unsorted.
inline std::vector<std::string> splitEntries(const std::string& stream) {
  std::vector<std::string> entries;
  std::string lead, current;
  bool inEntry = false;
  size_t pos = 0;
  while (pos < stream.size()) {
    size_t end = stream.find('\n', pos);
    end = end == std::string::npos ? stream.size() : end + 1;
    std::string line = stream.substr(pos, end - pos);
    if (line.compare(0, 6, ":file:") == 0) {
      if (inEntry) entries.push_back(current);
      current.clear();
      inEntry = true;
    }
    (inEntry ? current : lead) += line;
    pos = end;
  }
  if (inEntry) entries.push_back(current);
  std::sort(entries.begin(), entries.end());
  if (!lead.empty()) entries.insert(entries.begin(), lead);
  return entries;
}
