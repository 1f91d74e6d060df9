// Helpers of the walk and snapfile writer tests: a sink that records every
// line the writer sends (and answers the other calls as a test asks), and a
// guard that puts the library's walk state (options, counters, file
// selection) back as it was.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "lib/basic.h"
#include "lib/fileset/dirparams.h"
#include "lib/fileset/snapwriter.h"
#include "lib/fileset/walk.h"
#include "lib/genopts.h"
#include "lib/paths.h"
#include "lib/progress.h"

// Restores the options record and the walk's counters at scope end and
// starts from a clean state.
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
    userAbort = 0;
    scanTotalBytes = 0;
    resetScanProgress();
    resetFileSelection();
    resetGeneralOptionGlobals();
  }
};

// The text sink of the tests, with the walk that writes into it: every text
// line becomes one entry, the text as sent followed by "\n" when a line end
// was asked for. stopAfter > 0 makes the call with that number (from 1) and
// every later one return stopCode. A test answers the sink's other calls by
// setting the matching function (and the bit of takes where there is one);
// a call without one is answered as the walk does on its own.
struct SnapCapture : WalkSink {
  std::vector<std::string> lines;
  int stopAfter = 0;
  int32_t stopCode = WALK_STOP;
  std::function<int32_t(const char*, int32_t, int32_t)> onRun;   // with SINK_TEXT_RUNS
  std::function<int32_t(Coi*, uint32_t, uint32_t, uint32_t, uint32_t, const char*)> onProgress;   // with SINK_PROGRESS
  std::function<int32_t(const char*)> onFilter;
  std::function<int32_t(const char*, int32_t*, num*)> onLoadFile;   // with SINK_WHOLE_FILES
  std::function<int32_t(Coi*)> onFile;
  std::function<void(const char*, ContentNotice)> onNotice;
  FileWalk walk{*this};

  SnapCapture() { takes = SINK_TEXT; }
  SnapCapture(const SnapCapture&) = delete;
  SnapCapture& operator=(const SnapCapture&) = delete;

  int32_t textLine(const char* text, int32_t length, bool addLineEnd) override {
    std::string line = length > 0 ? std::string(text, (size_t)length) : std::string(text);
    if (addLineEnd) line += "\n";
    lines.push_back(line);
    if (stopAfter > 0 && (int)lines.size() >= stopAfter) return stopCode;
    return 0;
  }
  int32_t textRun(const char* text, int32_t length, int32_t count) override {
    return onRun ? onRun(text, length, count) : WalkSink::textRun(text, length, count);
  }
  int32_t progress(Coi* file, uint32_t files, uint32_t count, uint32_t megabytes, uint32_t skippedBinary,
                   const char* skippedExtensions) override {
    return onProgress ? onProgress(file, files, count, megabytes, skippedBinary, skippedExtensions)
                      : WalkSink::progress(file, files, count, megabytes, skippedBinary, skippedExtensions);
  }
  int32_t filterFile(const char* path) override { return onFilter ? onFilter(path) : WalkSink::filterFile(path); }
  int32_t loadFile(const char* path, int32_t* outLines, num* outBytes) override {
    return onLoadFile ? onLoadFile(path, outLines, outBytes) : WalkSink::loadFile(path, outLines, outBytes);
  }
  int32_t file(Coi* entry) override { return onFile ? onFile(entry) : WalkSink::file(entry); }
  void contentNotice(const char* path, ContentNotice notice) override {
    if (onNotice)
      onNotice(path, notice);
    else
      WalkSink::contentNotice(path, notice);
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
