// What every load shares: rate limiters for the loops that repaint and pump
// messages, the statistics of the running load and its log lines, and the
// load-show excerpt, a running sample of the loaded text that the painter
// shows pale behind the loading screen.
//
// All of it is plain global state without locks: the walk's thread writes it,
// the painter reads it, and a torn value costs at most one painted frame.
// The loading rows themselves are written by the load sink (loadhooks.h).
#pragma once

#include <cstdint>

#include "lib/basic.h"

struct TextStore;

// ---- interval timers ----------------------------------------------------------

// Due at its first test and whenever its period has passed since it last fired.
struct IntervalTimer {
  int32_t period;     // ms
  int64_t nextDue;    // tick (ms) from which it is due again; 0 = due at once
  int32_t hitCount;   // times it fired

  explicit IntervalTimer(int32_t periodMs) : period(periodMs), nextDue(0), hitCount(0) {}
  void setPeriod(int32_t periodMs);
  int32_t getHitCount() const { return hitCount; }
  bool isDue();
};

extern IntervalTimer loadProgressTimer;   // loading rows of the sink's progress call, 100 ms
extern IntervalTimer loadRepaintTimer;    // repaint and spinner while a loader thread runs, 250 ms
extern IntervalTimer loadPumpTimer;       // message pumping while a loader thread runs, 500 ms
extern IntervalTimer sinkPumpTimer;       // message pumping of the sink without loader thread, 500 ms

// Gives the four timers their working periods (and makes each due at once).
void setLoadRefreshIntervals();

// ---- load statistics ------------------------------------------------------------

const int LOAD_ROW_BUFFER_SIZE = 4106;   // one loading row with its terminator
const int LOAD_PATH_BUFFER_SIZE = 1010;  // the last path shown

struct LoadStats {
  uint32_t files;            // as last reported by the walk
  uint32_t lines;            // as last reported by the walk
  int32_t alreadyLoaded;     // texts found loaded already, by countAlreadyLoadedFile
  int64_t startTick;         // ms
  int64_t stopTick;          // ms when the load was stopped at the limit, 0 while not stopped
  int32_t folderRowIndex;    // next rotating folder row of the loading screen
  uint8_t loadLimitConfirmed;   // the user allowed loading past the limit; lasts the whole run
  int32_t lastSpeedSecond;   // whole seconds shown last on the speed row
  uint8_t loadStopped;       // the user stopped the load at the limit
  uint8_t stoppedByUser;     // ESCAPE or the stop button ended the load early; lasts until the next reset
  char rowBuffer[LOAD_ROW_BUFFER_SIZE];
  char lastShownPath[LOAD_PATH_BUFFER_SIZE];
};

extern LoadStats loadStats;

// Clears the statistics (not loadLimitConfirmed), the bytes read so far
// (scanTotalBytes), the library's scan counters and transfer statistics,
// records the start tick and restarts the excerpt.
void resetLoadStats(int32_t loadMode);
// Counts one more text that was loaded already; the new count.
int32_t countAlreadyLoadedFile();
// Logs files, lines and time of the load, the totals of the store it went
// into and, once per run, what the tab-size guess saw. A load that ended
// early (stopped by the user or at the load limit) says so, with how far it
// got: its counts and the last text it loaded.
// A load that could not keep every text whole for want of memory says how
// many texts are incomplete and names the first few of them.
void logLoadStats(TextStore& store);
// The status of a load that left texts incomplete ("load incomplete: ...")
// into out; false (out empty) when every text was loaded whole.
bool formatIncompleteLoadStatus(const TextStore& store, char* out, int32_t size);
// Milliseconds the load took: up to the stop when it was stopped, else up to now.
int64_t getLoadElapsedMs();

// ---- distance and speed of text -----------------------------------------------------

// Text set at seven characters per inch: count characters as km and miles.
void charsToDistance(num count, double* outKm, double* outMiles);
// The distance and how fast it went by in ms; speeds are 0 when ms <= 0.
void computeTextSpeed(num count, int64_t ms, double* outKm, double* outKmPerHour, double* outMiles,
                      double* outMilesPerHour, double* outMach);

// ---- load-show excerpt -----------------------------------------------------------------

const int32_t LOAD_SHOW_SIZE = 100000;      // characters of the excerpt
const int32_t LOAD_SHOW_WRITE_LIMIT = 99999;   // the write position never passes this

// Invariant: writePos <= LOAD_SHOW_WRITE_LIMIT; text[LOAD_SHOW_SIZE] and the
// bytes after it are NUL.
struct LoadShowBuffer {
  char text[LOAD_SHOW_SIZE + 10];   // blank-filled; the tail is NUL
  int32_t writePos;         // next character written
  int32_t skipCountdown;    // texts still to pass by before adding again
  int32_t loadMode;         // 1 single-file start-up and fast single-file loads, else 0
  int64_t startTick;        // ms

  LoadShowBuffer();
  void addText(const char* piece, int32_t length = -1);
  const char* getRow(int32_t n, int32_t* width);
  int64_t getElapsedMs() const;
};

extern LoadShowBuffer loadShowBuffer;

void startLoadShow(int32_t loadMode);

// low <= value <= high.
bool isInRange(int32_t value, int32_t low, int32_t high);
