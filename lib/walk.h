// The tree walk: visits every file of the current selection (the roots and
// masks of the file set, the explicit file list, or names read from standard
// input) and hands each selected file, and each visited directory, to one walk
// command. The viewer runs two commands: 2 writes every file as a snapfile
// entry into the text sink (lib/snapwriter.h), 3 hands every file and
// directory to a callback. Command 16 (blanks in names) is kept here too; the
// file tool's commands reach the walk through toolWalkStepHook, and a walk
// that names a command neither knows is refused.
//
// The one idea: every step result passes through
// LibraryOptions::noteWalkResult, which says whether it stops the walk (19
// and above, 9 under -stoponerr); a stop travels up through every level, and a
// stop inside the roots walk leaves fatalStopFlag set so that every later
// walk is refused until the caller clears it.
//
// The walk reaches its host only through the hooks below. It is synchronous
// and runs on the thread that calls it; the host's other thread only sets
// userAbort, which the walk polls before every file and directory.
#pragma once

#include <cstdint>
#include <cstdio>

#include "lib/basic.h"
#include "lib/result.h"

struct Coi;
struct FileList;

// ---- walk commands --------------------------------------------------------------

typedef int32_t WalkCommand;

const WalkCommand WALK_SNAPFILE = 2;          // every file as a snapfile entry
const WalkCommand WALK_FILE_CALLBACK = 3;     // every file and directory to fileCallback
const WalkCommand WALK_NORMALIZE_NAMES = 16;  // blanks of base names become '_'

extern WalkCommand walkCommand;   // the command of the running walk

// The file step of one command (directories get none).
typedef int (*WalkStep)(Coi* entry);
// The file tool's commands that this walk does not hold itself: set by
// installToolWalkCommands (lib/tool/toolwalk.h); answers the file step of a
// command, or null for one the tool does not have either. Null: none.
extern WalkStep (*toolWalkStepHook)(WalkCommand command);

// ---- result codes -------------------------------------------------------------------

const int32_t WALK_OK = RESULT_DONE;
const int32_t WALK_BAD_TIME = RESULT_MISSING_INPUT;   // a file time was unreadable
const int32_t WALK_ERROR = RESULT_REPORTED;
const int32_t WALK_STOP = RESULT_STOP;   // callbacks return this (or more) to stop a walk

// ---- hooks ------------------------------------------------------------------------

// Receives every snapfile line: text, length (0 or below: the whole string),
// whether a line end follows. 19 or more stops the walk.
typedef int32_t (*TextLineCallback)(const char* text, int32_t length, bool addLineEnd);
// Load progress: the file being written (null for the final call), files
// written, lines sent, megabytes sent, binary files skipped and the text of
// the last skipped extensions. Its result joins the step result.
typedef int32_t (*ProgressCallback)(Coi* file, uint32_t files, uint32_t lines, uint32_t megabytes,
                                    uint32_t skippedBinary, const char* skippedExtensions);
// Nonzero leaves the named file out of the snapfile stream.
typedef int32_t (*FileFilterCallback)(const char* path);
// Loads a text file whole instead of the line-by-line writer; reports the
// lines and bytes it loaded.
typedef int32_t (*FileLoadCallback)(const char* path, int32_t* outLines, num* outBytes);
// The operation of walk command 3, for every file and directory.
typedef int32_t (*FileCallback)(Coi* entry);

extern TextLineCallback textLineCallback;
extern ProgressCallback progressCallback;
extern FileFilterCallback fileFilterCallback;
extern FileLoadCallback fileLoadCallback;
extern FileCallback fileCallback;

// Set when a walk was stopped; every later walk returns 9 at once until the
// caller clears it (the viewer clears it with userAbort before each load).
extern uint8_t fatalStopFlag;
// Set while explicitly named files are written: the snapfile writer then
// extracts the text of binary files instead of skipping them.
extern uint8_t explicitListWalk;
// A selected file that is itself a snapfile has its entries copied (else it
// is skipped with a note).
extern uint8_t resnapEnabled;

// Bytes sent to the snapfile stream since the host last zeroed it (the
// megabytes of the progress calls are derived from it).
extern num scanTotalBytes;

// The stream that -i reads names from; null is standard input.
extern FILE* nameListInput;

// ---- counters ---------------------------------------------------------------------

// What one walk, one root or one subtree handled. Callers zero a record and
// the walk adds to it.
struct WalkCounters {
  int32_t files;   // files handled
  int32_t dirs;    // directories visited (roots included)
  num bytes;       // sum of the sizes of the files handled
};

// Where the running step stands, for the steps that need more than the
// entry: its walk depth (0 a root or an explicitly named entry, 1 an entry
// directly inside a root) and the counters of the directory level it belongs
// to (a file step: the running counters of its directory; a directory step:
// everything handled below that directory). Valid only while a step runs.
struct WalkStepPlace {
  int32_t depth;
  const WalkCounters* counters;
};
extern WalkStepPlace walkStepPlace;

// The directory step of the file tool's commands, like toolWalkStepHook for
// files. Null: none.
extern WalkStep (*toolWalkDirStepHook)(WalkCommand command);

// ---- the walk ---------------------------------------------------------------------

// Runs one command over the whole selection and adds what it handled to the
// three counters. 0, 9 (error or a refused or stopped walk) or a stop code of
// a callback within the explicit file list.
int walkFileSet(WalkCommand command, int32_t& files, int32_t& dirs, num& bytes);
int walkSelections(WalkCommand command, int32_t& files, int32_t& dirs, num& bytes);
// Walks one directory, or handles one file given as a root.
int walkDirTree(Coi* dir, int32_t depth, WalkCounters& counters, FileList& fileList);
// The per-file and per-directory dispatchers.
int runFileStep(Coi* file, int32_t depth, WalkCounters& counters);
int runDirStep(Coi* dir, int32_t depth, WalkCounters& counters);
// Calls fileCallback; 9 when none is set.
int callFileCallback(Coi* entry);
// Whether the walk can run the command at all.
bool isWalkCommandAvailable(WalkCommand command);

// ---- the selection ------------------------------------------------------------------

// Makes one directory the only root of the file set, with all files selected.
// 0, or "directory not found: %s\n" and 9.
int setSingleRootDir(const char* path);
// (resetFileSelection and clearFileSet, which callers run before building a
// new selection, live with the grammar in lib/fileset/dirparams.h.)
// The name equals the first root of the file set, ignoring case.
bool isFirstRoot(const char* name);
// The directory holds nothing but "." and "..", or cannot be listed.
bool isEmptyDir(const char* path);
