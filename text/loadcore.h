// The load core: Open and Append of a folder, a single file or a list of
// names into a view's store, run on a loader thread while the user-interface
// thread keeps the window alive, and the start-up folder load on a second,
// simpler loader thread.
//
// The one idea: the user-interface thread prepares everything (store, load sink,
// load target, the names), starts one loader thread and then only waits on
// its running flag, pumping messages and repainting at fixed intervals; the
// loader alone writes the store until the flag drops. The flags the two
// threads share are atomics. When no thread can be made, the same work runs
// on the calling thread and the sink pumps messages itself.
//
// A name never becomes part of a parameter text: a folder is set as the file
// set's root directly and only the configured masks pass through the
// "-dir ... -file ..." grammar, so a name holding a quote or looking like an
// option selects exactly that folder or file.
//
// Not here: the pickers and by-name dialogs (text/pickers*.cpp), the load
// sink itself (text/loadhooks.h), the message pump, the key state and
// sleeping (the platform port, lib/port.h).
#pragma once

#include <atomic>
#include <cstdint>

#include "lib/basic.h"

struct StringTable;
struct LoadTarget;

// ---- limits ------------------------------------------------------------------

const int LOAD_NAME_CHARS = 542;            // characters of a name the load core takes
const int LOAD_PARAMETER_SIZE = 2000;       // bytes of the mask parameter text, terminator included
const int SUB_DIR_MASK_SIZE = 1000;         // bytes of the converted dir mask, terminator included
const int LOAD_WAIT_SLEEP_MS = 100;         // the waiting thread sleeps this long between checks (less at the end)
const int ESCAPE_WAIT_SLEEP_MS = 500;       // and this long while ESCAPE is still held

// Flags of View::openOrAppend and View::loadTexts.
const int32_t LOAD_APPEND = 0x01;           // add behind the loaded texts
const int32_t LOAD_BY_NAME = 0x02;          // ask through the by-name dialog
const int32_t LOAD_PREPARE_ONLY = 0x04;     // prepare the store and the sink, load nothing
const int32_t LOAD_SINGLE_FILE = 0x08;      // ask through the single-file picker

// Raw snapfile fast load.
const int RAW_SNAP_LINE_CHARS = 1013;       // characters of a line read at most
const int RAW_SNAP_NAME_CHARS = 924;        // characters of an entry name at most
const num RAW_SNAP_ENTRY_LIMIT = 104857600; // bytes of one entry at most
const int RAW_SNAP_PROGRESS_ROW = 7;        // loading row of the files count

// ---- loader threads -------------------------------------------------------------

// Loader thread B: Open and Append. The user-interface thread fills the
// fields before the thread starts; the thread writes result and then clears
// running, which publishes result and the store to the waiting thread.
struct FileCoreThreadState {
  std::atomic<uint8_t> running;   // set until the loader has finished
  const char* name;               // the single name, or null with a list
  StringTable* nameList;          // the names to load one after another, or null
  uint8_t append;                 // Append, not Open
  std::atomic<int32_t> result;    // result code of the load

  void zero();
};

// Loader thread A: the start-up folder load over the prepared file set.
struct DirLoadThreadState {
  std::atomic<uint8_t> running;   // set until the walk has finished
  int32_t walkCommand;            // the walk command to run
  int32_t files;                  // the walk's counters (written by the loader only)
  int32_t dirs;
  num bytes;
  std::atomic<int32_t> result;    // the walk's result

  void zero();
};

extern FileCoreThreadState fileCoreThread;
extern DirLoadThreadState dirLoadThread;

// Repaints done by the wait loops; the painter turns it into the spinner.
extern int32_t loadSpinnerTick;
// Tick (ms) at which the last Open or Append began.
extern int64_t loadStartTick;

// Set by tests: creating the loader thread fails, so the work runs inline.
extern bool loaderThreadCreationFails;

// Runs the names on loader thread B and waits for it, keeping the view
// alive. The names' result code.
[[nodiscard]] int32_t runFileCoreThread(LoadTarget* view, const char* name, StringTable* nameList, bool append);
// The body of loader thread B: loads each name. Also run inline.
void fileCoreThreadMain();
// Runs the walk command over the prepared file set on loader thread A and
// waits for it; the counters receive what the walk handled. The walk's result.
[[nodiscard]] int32_t runThreadedDirLoad(LoadTarget* view, int32_t command, int32_t& files, int32_t& dirs, num& bytes);

// ---- the waiting thread's services ------------------------------------------------------

// The platform port's (lib/port.h): the waiting window messages pumped,
// whether the key (a virtual-key code) is held down now, and a sleep of the
// waiting thread.
void pumpWaitingMessages();
bool isKeyHeld(int32_t virtualKey);
bool isEscapeHeld();
void sleepWhileLoading(int32_t ms);

// ---- masks ---------------------------------------------------------------------------

// The configured dir mask in the grammar's form: every word that does not
// begin with '!' gets a leading '*'; words joined by one blank. 0, or
// "sub dir mask is too long" and 9 when it would not fit into out.
[[nodiscard]] int convertSubDirMask(const char* text, char* out, int32_t outSize);
// Builds the file set for loading one folder: the folder as the only root and
// the configured masks (when active) through the grammar. 0 or 9 (reported).
[[nodiscard]] int32_t selectFolderForLoad(const char* folder);

// ---- what other subsystems will provide ----------------------------------------------------
// Each does the least that keeps the load steps true while its subsystem is
// not there; the subsystem replaces the body.

// Editors must save or give up their edits before texts change (the user is
// asked, TextEditors::askSaveBeforeLoad of the store's editors): true to go
// on. Without editors there is nothing to ask about.
bool commitEditorsBeforeLoad(LoadTarget* view, bool append);
// Waits until no other view is inside its message handler: true to go on.
bool waitForOtherViews(LoadTarget* view, const char* purpose);
// Builds the global word dictionary when the setting asks for it.
void buildGlobalDictionary();
// Re-joins the clipboard viewer chain (a by-name dialog's Apply while a name
// offer mode is still set).
void rejoinClipViewer(LoadTarget* view);
// Derives the bookmark base path from a load target and stores it: 0 or 9.
[[nodiscard]] int32_t deriveBookmarkPath(const char* target);
