// The viewer's side of a tree walk: the load is the walk's sink (LoadSink).
// Its text line appends every snapfile line to the load target, its
// whole-file load loads a file as one record in a fast load, its progress
// writes the loading rows and asks once whether to go past the load limit.
//
// Exactly one load target is set while loading: the store for Open, Append
// and start-up, or one block for the reload of a single text. The drivers set
// target and header state of the viewer's load (treeLoad), begin it before
// the walk and end it after, which takes the target away again.
//
// The loading rows go into the loading view's screen rows, which the painter
// draws as they are until the next composition.
#pragma once

#include <atomic>
#include <cstdint>

#include "lib/basic.h"
#include "lib/fileset/walk.h"

struct Coi;
struct TextBlock;
struct TextStore;
struct LoadTarget;

// ---- limits ------------------------------------------------------------------

const int LOAD_LINE_BUFFER_SIZE = 4106;   // the sink's copy of one line
const int LOAD_LINE_CHARS = 4096;         // characters of a text the sink takes
const int LOAD_PATH_CHARS = 1000;         // characters of the last path shown
const int LOAD_FOLDER_PATH_CHARS = 100;   // a longer path shows its tail after "..."
const int LOAD_FOLDER_PATH_MIN_CHARS = 80;   // the least a wide frame shows of it
const int LOAD_SCREEN_COLUMNS = 800;      // characters of one loading row

// The header line a fresh load begins the store with.
extern const char* const DEFAULT_SNAPFILE_HEADER;

// ---- header state ------------------------------------------------------------------

// What the sink does about snapfile headers.
const int32_t HEADER_PASS_ALL = 0;       // pass every line
const int32_t HEADER_FRESH_LOAD = 1;     // the store must begin with a snapfile header
const int32_t HEADER_APPEND = 2;         // drop an incoming snapfile header
const int32_t HEADER_AFTER_DROP = 3;     // drop lines without a printable character

// Set while a loader thread of a driver other than the load core's two runs
// the walk (tests set it to stand for one). Shared by two threads.
extern std::atomic<uint8_t> loaderThreadRunning;

// True while a loader thread runs the walk: loaderThreadRunning or the
// running flag of either loader thread of text/loadcore.h.
bool isLoadingInProgress();

// ---- the message loop ----------------------------------------------------------------

// Pumps the messages through the platform port; at once returns while a
// loader thread runs (then only the waiting thread pumps).
void dispatchPendingMessages();

// ---- the loading rows -------------------------------------------------------------

// The attribute letters of one loading row, set column by column; cells
// before a set column that were never set stay blank.
struct LoadRowLetters {
  char cells[LOAD_SCREEN_COLUMNS + 1] = "";
  void set(int32_t column, char letter, int32_t count);
};

// Writes a loading row into the view's screen: its text, then its letters,
// which replace the row's whole attribute row.
void writeLoadingRow(LoadTarget* view, int32_t row, const char* text, const LoadRowLetters& letters);

// The view that shows the loading rows when no busy operation names one
// (the first view, set by start-up); null: no rows are written.
extern LoadTarget* loadFallbackView;

// ---- the load --------------------------------------------------------------------------

// One load of texts as the walk's sink, with the walk that loads: its
// target, its header rules, its switches and the line it builds. Begun, the
// walk sends it the snapfile stream, the progress and (in a fast load) whole
// files; ended, the walk takes nothing from it.
struct LoadSink : WalkSink {
  TextStore* targetStore = nullptr;   // receives lines for Open, Append and start-up
  TextBlock* targetBlock = nullptr;   // receives the lines of a single-text reload
  int32_t headerState = HEADER_FRESH_LOAD;
  uint8_t quiet = 0;                  // the progress call does nothing
  // The walk hands the sink runs of plain lines at once (textRun); off,
  // every line comes through textLine alone, which builds the same store.
  bool takesLineRuns = true;
  int32_t maxLoadMB = 500;            // loads past this many megabytes ask first (the maxload setting)
  bool progressSeen = false;          // the first progress call of the load happened (begin clears it)
  // Called just before a file's content is read for the load, on a reader
  // thread or the loader's (null: nothing). Tests change files there, as
  // another program might while a load runs.
  void (*beforeFileRead)(const char* name) = nullptr;
  char lineBuffer[LOAD_LINE_BUFFER_SIZE];   // the copy of one line for the target
  FileWalk walk{*this};               // the walk that loads into it

  // The text sink: a text (length 0: the whole string), add an LF after it
  // or not. 0 go on, 19 stop, else the store's error code.
  [[nodiscard]] int32_t textLine(const char* text, int32_t length, bool addLineEnd) override;
  // A run of whole lines (WalkSink::textRun): the same as textLine for each
  // line, the lines put into the store at once.
  [[nodiscard]] int32_t textRun(const char* text, int32_t length, int32_t lines) override;
  // Progress of the walk: 0 go on, 19 stop.
  [[nodiscard]] int32_t progress(Coi* file, uint32_t files, uint32_t lines, uint32_t megabytes,
                                 uint32_t skippedBinary, const char* skippedExtensions) override;
  // Loads a file whole as one record of the target.
  [[nodiscard]] int32_t loadFile(const char* path, int32_t* outLines, num* outBytes) override;
  // Logs what the load did with a UTF-16 or binary file and the setting
  // that changes it; nothing once the load ended.
  void contentNotice(const char* path, ContentNotice notice) override;
  void beforeRead(const char* name) override;
  // Asks once per run whether to load past maxLoadMB: 0 go on, 19 stop.
  [[nodiscard]] int checkLoadLimit(uint32_t megabytes);

  // Begins a load into the target: the walk takes the text, the progress,
  // the runs of lines while takesLineRuns, whole files when fastload is on;
  // the load limit comes from the live configuration. The driver sets the
  // load target and header state itself.
  void begin();
  // The walk takes nothing any more, and both load targets are taken away.
  void end();
};

// The viewer's load: the one the load drivers (text/loadcore.h, text/reload.h,
// the start-up load) run, one at a time.
extern LoadSink treeLoad;
