// Interval timers, load statistics and the load-show excerpt.
//
// The statistics log three lines after a load (counts and time, optionally
// the speed, the store's totals); a load that ended early says so in the
// first of them. The speed figures set text at seven characters per inch, a
// playful measure the speed settings switch on.
#include "text/loadstats.h"

#include <cstring>

#include "lib/coi/coi.h"
#include "lib/fileset/walk.h"
#include "lib/progress.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/textstore.h"
#include "text/tabguess.h"

// ---- interval timers ----------------------------------------------------------

IntervalTimer loadProgressTimer(1000);
IntervalTimer loadRepaintTimer(1000);
IntervalTimer loadPumpTimer(1000);
IntervalTimer sinkPumpTimer(1000);

void IntervalTimer::setPeriod(int32_t periodMs) {
  period = periodMs;
  nextDue = 0;
  hitCount = 0;
}

bool IntervalTimer::isDue() {
  int64_t now = (int64_t)getTicks();
  if (nextDue != 0 && now < nextDue) return false;
  nextDue = now + period;
  hitCount++;
  return true;
}

void setLoadRefreshIntervals() {
  loadProgressTimer.setPeriod(100);
  loadRepaintTimer.setPeriod(250);
  loadPumpTimer.setPeriod(500);
  sinkPumpTimer.setPeriod(500);
}

// ---- load statistics ------------------------------------------------------------

LoadStats loadStats;

void resetLoadStats(int32_t loadMode) {
  loadStats.files = 0;
  loadStats.lines = 0;
  loadStats.folderRowIndex = 0;
  loadStats.loadStopped = 0;
  loadStats.stoppedByUser = 0;
  loadStats.stopTick = 0;
  loadStats.alreadyLoaded = 0;
  loadStats.lastSpeedSecond = 0;
  loadStats.rowBuffer[0] = '\0';
  loadStats.lastShownPath[0] = '\0';
  loadStats.startTick = (int64_t)getTicks();
  // The load limit counts the bytes of this load only.
  scanTotalBytes = 0;
  resetScanProgress();
  resetTransferStats();
  startLoadShow(loadMode);
}

int32_t countAlreadyLoadedFile() { return ++loadStats.alreadyLoaded; }

int64_t getLoadElapsedMs() {
  int64_t end = loadStats.stopTick != 0 ? loadStats.stopTick : (int64_t)getTicks();
  return end - loadStats.startTick;
}

// The name of the store's last text, or null when it has none.
static const char* getLastTextName(TextStore& store) {
  uint32_t count = store.getTextCount();
  if (count < 2) return nullptr;   // the header block alone
  TextBlock* last = store.getBlock((int32_t)count - 1);
  const char* name = last ? last->getFileName() : nullptr;
  return name && name[0] ? name : nullptr;
}

static const int32_t INCOMPLETE_NAMES_SHOWN = 5;   // cut-short texts named in the log at most

// The count of the texts memory did not suffice for, and the first names.
static void logIncompleteTexts(TextStore& store) {
  if (store.textsCutShort == 0) return;
  logMessage("[error] %lu texts incomplete: out of memory", (unsigned long)store.textsCutShort);
  int32_t named = 0;
  for (uint32_t i = 0; i < store.getTextCount() && named < INCOMPLETE_NAMES_SHOWN; i++) {
    TextBlock* block = store.getBlock((int32_t)i);
    if (!block || !block->cutShort) continue;
    const char* name = block->getFileName();
    logMessage("[error] cut short: %s", name && name[0] ? name : "(no name)");
    named++;
  }
}

bool formatIncompleteLoadStatus(const TextStore& store, char* out, int32_t size) {
  if (size > 0) out[0] = '\0';
  if (store.textsCutShort == 0) return false;
  snprintf(out, (size_t)size, "[note] load incomplete: %lu texts cut short, out of memory.",
           (unsigned long)store.textsCutShort);
  return true;
}

void logLoadStats(TextStore& store) {
  int64_t elapsed = getLoadElapsedMs();
  char elapsedText[30];
  snprintf(elapsedText, sizeof(elapsedText), "%lld", (long long)elapsed);
  // A stop at the limit leaves its tick behind, a stop by the user its flag.
  // Each line stays short enough for the message-log overlay.
  const char* stop = loadStats.stopTick != 0 ? "at the load limit" : loadStats.stoppedByUser ? "by the user" : nullptr;
  if (!stop) {
    logMessage("loaded %lu files, %lu lines, %s msec.", (unsigned long)loadStats.files,
               (unsigned long)loadStats.lines, elapsedText);
  } else {
    logMessage("[note] loading stopped %s.", stop);
    logMessage("[note] loaded only %lu files, %lu lines, %s msec.", (unsigned long)loadStats.files,
               (unsigned long)loadStats.lines, elapsedText);
    const char* last = loadStats.files > 0 ? getLastTextName(store) : nullptr;
    if (last) logMessage("[note] the last text loaded is %s", last);
  }

  if (vlConfig.getFlag(OPT_SHOW_SPEED)) {
    double km, kmh, miles, mph, mach;
    computeTextSpeed(loadStats.lines, elapsed, &km, &kmh, &miles, &mph, &mach);
    if (vlConfig.getFlag(OPT_SHOW_MILES))
      logMessage("%.1f miles, %.0f mph, mach %.1f", miles, mph, mach);
    else
      logMessage("%.1f km, %.0f kmh, mach %.1f", km, kmh, mach);
  }

  logIncompleteTexts(store);
  // What the whole store holds after this load, beside what this load read
  // (the line count leaves out each text's frame lines, so it is near, not
  // exact).
  logMessage("total in memory: %lu files, about %lu lines, %lu mb.", (unsigned long)store.getFileCount(),
             (unsigned long)store.getContentLineCount(), (unsigned long)store.getAllocatedMB());

  // The indentation figures help to judge the tab-size guess; they are only
  // worth one look per run, and a fast load never feeds the guess.
  static bool indentScanLogged = false;
  if (!indentScanLogged && !liveConfig.fastLoad && tabSizeGuess.getLineCount() > 0) {
    indentScanLogged = true;
    char linesText[30];
    snprintf(linesText, sizeof(linesText), "%lld", (long long)(tabSizeGuess.getLineCount() + 1));
    logMessage("[silent] indent scan over %s lines:", linesText);
    logMessage("[silent] 3=%ld 4=%ld 5=%ld 8=%ld", (long)tabSizeGuess.votes[3], (long)tabSizeGuess.votes[4],
               (long)tabSizeGuess.votes[5], (long)tabSizeGuess.votes[8]);
  }
}

// ---- distance and speed of text -----------------------------------------------------

void charsToDistance(num count, double* outKm, double* outMiles) {
  double km = (double)count * 2.54 / 7.0 / 100000.0;
  *outKm = km;
  *outMiles = km / 1.609344;
}

void computeTextSpeed(num count, int64_t ms, double* outKm, double* outKmPerHour, double* outMiles,
                      double* outMilesPerHour, double* outMach) {
  charsToDistance(count, outKm, outMiles);
  *outKmPerHour = 0;
  *outMilesPerHour = 0;
  *outMach = 0;
  if (ms <= 0) return;
  // Fractional seconds: a load under one second must not divide by zero.
  double seconds = (double)ms / 1000.0;
  *outKmPerHour = *outKm * 3600.0 / seconds;
  *outMilesPerHour = *outMiles * 3600.0 / seconds;
  *outMach = *outKm / seconds / 0.343;
}

// ---- load-show excerpt -----------------------------------------------------------------

LoadShowBuffer loadShowBuffer;

LoadShowBuffer::LoadShowBuffer() : writePos(0), skipCountdown(0), loadMode(0), startTick(0) {
  memset(text, ' ', LOAD_SHOW_SIZE);
  memset(text + LOAD_SHOW_SIZE, 0, sizeof(text) - LOAD_SHOW_SIZE);
}

static bool isExcerptSpace(char c) { return c == '\n' || c == '\r' || c == '\t' || c == ' '; }

void LoadShowBuffer::addText(const char* piece, int32_t length) {
  if (writePos >= LOAD_SHOW_SIZE) return;
  if (skipCountdown > 0) {
    skipCountdown--;
    return;
  }
  if (!piece) return;
  int32_t end = length < 0 ? (int32_t)strlen(piece) : length;
  int32_t pos = writePos;
  int32_t i = 0;
  while (pos < LOAD_SHOW_WRITE_LIMIT && i < end) {
    unsigned char c = (unsigned char)piece[i];
    if (isExcerptSpace((char)c)) {
      while (i < end && isExcerptSpace(piece[i])) i++;
      text[pos++] = ' ';
      continue;
    }
    if (c >= 32 && c != 127) text[pos++] = (char)c;
    i++;
  }
  writePos = pos;
}

const char* LoadShowBuffer::getRow(int32_t n, int32_t* width) {
  if (n >= 0 && *width >= 0 && ((int64_t)n + 1) * *width <= LOAD_SHOW_SIZE) return text + (int64_t)n * *width;
  *width = 0;
  return text;
}

int64_t LoadShowBuffer::getElapsedMs() const { return (int64_t)getTicks() - startTick; }

void startLoadShow(int32_t loadMode) {
  loadShowBuffer.loadMode = loadMode;
  loadShowBuffer.startTick = (int64_t)getTicks();
}

bool isInRange(int32_t value, int32_t low, int32_t high) { return low <= value && value <= high; }
