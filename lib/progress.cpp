// Progress counters of the walk and of the file-tool replace commands.
#include "lib/progress.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/output.h"
#include "lib/result.h"

// Tells long work when to report its progress, so a caller counts or asks and acts on the returned
// bool. Both counting methods first compare their count with a step that grows by one per report,
// then fall back on the clock test in isReportDue; whichever fires calls snapshot, which moves
// every threshold of the walk forward. FileProgress has its own deadline for one file and shares
// nothing with those counters.
ScanProgress scanProgress;

void ScanProgress::reset() {
  memset((void*)this, 0, sizeof(*this));
  fileStep = 1;
  skipStep = 1;
  clockCountdown = 10;
  // The index is advanced before a slot is written, so starting at 2 puts the first extension in
  // slot 0.
  ringIndex = 2;
}

void resetScanProgress() {
  scanProgress.reset();
  globalOptions.scanTotalLines = 0;
}

namespace {
struct ScanProgressInit {
  ScanProgressInit() { scanProgress.reset(); }
} scanProgressInit;
}  // namespace

void ScanProgress::snapshot() {
  // Reuses the last tick read instead of reading the clock, so after a report due by count the
  // second runs from that older tick.
  reportTick = lastTick;
  filesAtReport = files;
  skippedAtReport = skippedBinary;
  clockCountdown = 10;
}

bool ScanProgress::isReportDue() {
  if (clockCountdown-- > 0) return false;
  clockCountdown = 10;
  lastTick = (num)getTicks();
  if (lastTick > reportTick + 1000) {
    snapshot();
    return true;
  }
  return false;
}

bool ScanProgress::countFile() {
  files++;
  // From a fresh reset, counts alone make reports due at files 1, 3 and 6.
  if (files >= filesAtReport + fileStep) {
    fileStep++;
    snapshot();
    return true;
  }
  return isReportDue();
}

bool ScanProgress::countSkippedBinary(const char* fileName) {
  const char* dot = strrchr(fileName, '.');
  const char* extension = dot ? dot : fileName;
  size_t length = strlen(extension);
  if (length > 4) {
    extension += length - 4;
    length = 4;
  }
  bool known = false;
  for (int slot = 0; slot < 3 && !known; slot++)
    known = strncmp(skippedExtensions + slot * 5, extension, length) == 0;
  if (!known) {
    ringIndex = (ringIndex + 1) % 3;
    char* slot = skippedExtensions + ringIndex * 5;
    memset(slot, ' ', 5);
    memcpy(slot, extension, length);
    // Slots 0 and 1 keep their blank fifth byte as separator; only slot 2 ends the text, as in
    // ".exe .dll .zip".
    if (ringIndex == 2) slot[4] = '\0';
  }
  skippedBinary++;
  if (skippedBinary >= skippedAtReport + skipStep) {
    skipStep++;
    snapshot();
    return true;
  }
  return isReportDue();
}

FileProgress::FileProgress(int32_t givenTag)
    : tag(givenTag), name(nullptr), nameLength(0), displayWidth(nullptr), startTick(0), nextTick(0), totalSize(0) {}

FileProgress::~FileProgress() { free(name); }

int FileProgress::init(const char* fileName, const int32_t* width, num total) {
  // Copied before the old name is freed, so a failed allocation leaves the object unchanged.
  char* copy = dupBytes(fileName, (long)strlen(fileName));
  if (!copy) return reportError("out of memory: finfo\n") + RESULT_REPORTED;
  free(name);
  name = copy;
  nameLength = (int32_t)strlen(name);
  displayWidth = width;
  startTick = (num)getTicks();
  nextTick = startTick + 1000;
  totalSize = total;
  return RESULT_DONE;
}

bool FileProgress::isDue() {
  num now = (num)getTicks();
  if (now < nextTick) return false;
  nextTick = now + 1000;
  return true;
}

num FileProgress::getPercent(num done) const { return totalSize == 0 ? 100 : done * 100 / totalSize; }

const char* FileProgress::getEllipsis() const {
  return name && displayWidth && nameLength > *displayWidth ? "..." : "";
}

const char* FileProgress::getNameTail() const {
  if (!name) return "";
  if (!displayWidth || *displayWidth < 0 || nameLength <= *displayWidth) return name;
  return name + (nameLength - *displayWidth);
}

void FileProgress::clearLine(int columns) const {
  for (int i = 0; i < columns; i++) fputc(' ', stdout);
  fputc('\r', stdout);
}
