// Progress counters. ScanProgress tells a long walk when a progress report is
// due without reading the clock on every file: reports come after 1, 2, 3, ...
// more files, and besides that at most once a second by a clock read on every
// eleventh call. It also keeps the extensions of the last skipped binaries.
// FileProgress is the per-file progress of the file-tool replace commands.
#pragma once

#include <cstdint>

#include "lib/basic.h"

struct ScanProgress {
  uint32_t files;            // files counted
  uint32_t skippedBinary;    // binary files counted as skipped
  num lastTick;              // ms tick of the last clock read
  uint32_t fileStep;         // a report is due at filesAtReport + fileStep
  uint32_t filesAtReport;
  uint32_t skipStep;
  uint32_t skippedAtReport;
  num reportTick;            // ms tick of the last report
  int32_t clockCountdown;    // calls left until the next clock read
  char skippedExtensions[100];   // ring of three 5-byte slots, read as one text
  int32_t ringIndex;         // slot written last

  void reset();
  bool countFile();
  bool countSkippedBinary(const char* fileName);
  bool isReportDue();
  uint32_t getFiles() const { return files; }
  uint32_t getSkippedBinary() const { return skippedBinary; }
  const char* getSkippedExtensions() const { return skippedExtensions; }

 private:
  void snapshot();
};

extern ScanProgress scanProgress;
void resetScanProgress();

struct FileProgress {
  int32_t tag;
  char* name;               // owned copy
  int32_t nameLength;
  const int32_t* displayWidth;   // columns the caller has for the name
  num startTick;
  num nextTick;
  num totalSize;

  explicit FileProgress(int32_t givenTag);
  ~FileProgress();
  FileProgress(const FileProgress&) = delete;
  FileProgress& operator=(const FileProgress&) = delete;

  int init(const char* fileName, const int32_t* width, num total);
  bool isDue();
  num getPercent(num done) const;
  const char* getEllipsis() const;
  const char* getNameTail() const;
  void clearLine(int columns) const;
  bool isSizeKnown() const { return totalSize >= 0; }
};
