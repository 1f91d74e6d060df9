// The viewer's side of a tree walk: the hooks the walk calls while it loads
// texts. The text sink appends every snapfile line to the load target, the
// whole-file hook loads a file as one record in a fast load, the progress hook
// writes the loading rows and asks once whether to go past the load limit.
//
// Exactly one load target is set while loading: the store for Open, Append
// and start-up, or one block for the reload of a single text. The drivers set
// target, header state and hooks before the walk and clear the target after.
//
// The loading rows go into a plain row buffer beside the loading view; the
// screen composer and painter draw them. The pixel-based width of the folder
// rows is left to the painter, which knows the frame.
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
const int LOAD_SCREEN_ROWS = 120;         // rows of the loading screen buffer
const int LOAD_SCREEN_COLUMNS = 800;      // characters of one loading row

// The header line a fresh load begins the store with.
extern const char* const DEFAULT_SNAPFILE_HEADER;

// ---- load target and header state ---------------------------------------------

extern TextStore* loadTargetStore;   // receives lines for Open, Append and start-up
extern TextBlock* loadTargetBlock;   // receives the lines of a single-text reload

// What the sink does about snapfile headers.
const int32_t HEADER_PASS_ALL = 0;       // pass every line
const int32_t HEADER_FRESH_LOAD = 1;     // the store must begin with a snapfile header
const int32_t HEADER_APPEND = 2;         // drop an incoming snapfile header
const int32_t HEADER_AFTER_DROP = 3;     // drop lines without a printable character
extern int32_t loadHeaderState;

extern uint8_t quietLoad;    // the progress hook does nothing
// The walk hands the sink runs of plain lines at once (onLoadTextRun); off,
// every line comes through onLoadTextLine alone, which builds the same store.
extern bool sinkTakesLineRuns;
extern int32_t maxLoadMB;    // loads past this many megabytes ask first (the maxload setting)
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

// ---- the loading screen -------------------------------------------------------------

// The rows the progress hook writes for its view: text and, column by column,
// the attribute letter of each character (blank: default colour).
struct LoadScreen {
  LoadTarget* view;                 // the view the rows belong to, or null
  char text[LOAD_SCREEN_ROWS][LOAD_SCREEN_COLUMNS + 1];
  char attrs[LOAD_SCREEN_ROWS][LOAD_SCREEN_COLUMNS + 1];
  int32_t writes;             // rows written since the last clear

  void clear(LoadTarget* forView);
  void setText(int32_t row, const char* rowText);
  void setAttrs(int32_t row, int32_t column, char letter, int32_t count);
  const char* getText(int32_t row) const;
  const char* getAttrs(int32_t row) const;
};

extern LoadScreen loadScreen;

// The view that shows the loading rows when no busy operation names one
// (the first view, set by start-up); null: no rows are written.
extern LoadTarget* loadFallbackView;

// ---- the hooks ------------------------------------------------------------------------

// Progress of the walk: 0 go on, 19 stop.
[[nodiscard]] int32_t onLoadProgress(Coi* file, uint32_t files, uint32_t lines, uint32_t megabytes, uint32_t skippedBinary,
                   const char* skippedExtensions);
// The text sink: a text (length 0: the whole string), add an LF after it or not.
// 0 go on, 19 stop, else the store's error code.
[[nodiscard]] int32_t onLoadTextLine(const char* text, int32_t length, bool addLineEnd);
// The text sink for a run of whole lines (TextRunCallback of lib/fileset/walk.h): the
// same as onLoadTextLine for each line, the lines put into the store at once.
[[nodiscard]] int32_t onLoadTextRun(const char* text, int32_t length, int32_t lines);
// Loads a file whole as one record of the target.
[[nodiscard]] int32_t onLoadWholeFile(const char* path, int32_t* outLines, num* outBytes);
// The skip filter of Append: never skips.
int32_t neverSkipFile(const char* path);
// Logs what the load did with a UTF-16 or binary file and the setting that changes it.
void onContentNotice(const char* path, ContentNotice notice);
// Asks once per run whether to load past maxLoadMB: 0 go on, 19 stop.
[[nodiscard]] int checkLoadLimit(uint32_t megabytes);

// Sets the walk's hooks for a load into the store: the sink and the progress
// hook, the whole-file hook when fastload is on, the skip filter on Append;
// the load limit comes from the live configuration. The driver sets the load
// target and header state itself.
void setLoadHooks(bool append);
// Takes every hook and both load targets away again.
void clearLoadHooks();
