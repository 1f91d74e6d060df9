// The tree walk: visits every file of the current selection (the roots and
// masks of the file set, the explicit file list, or names read from standard
// input) and hands each selected file, and each visited directory, to one walk
// command. The viewer runs two commands: 2 writes every file as a snapfile
// entry into the text sink (lib/fileset/snapwriter.h), 3 hands every file and
// directory to the sink's file call. Command 16 (blanks in names) is kept here too.
// Every other number belongs to the file tool, whose command table
// (lib/tool/toolwalk.h) the tool installs; a walk with such a number is
// refused while no table is installed.
//
// The one idea: every step result passes through
// LibraryOptions::noteWalkResult, which says whether it stops the walk (19
// and above, 9 under -stoponerr); a stop travels up through every level, and a
// stop inside the roots walk leaves the walk's fatalStop set so that every
// later run of it is refused until the caller clears it.
//
// Links to folders are followed, but the walk enters no folder and hands on
// no file it reached before (a link to an ancestor, a cycle, two links to one
// folder): what comes by a second time is skipped, and the walk ends with the
// note "skipped M folders, N files met twice via links" (a count that is
// zero left out).
//
// The walk reaches its host only through its sink (WalkSink below). It is synchronous
// and runs on the thread that calls it; the host's other thread only sets
// userAbort, which the walk polls before every file and directory.
#pragma once

#include <cstdint>
#include <cstdio>

#include "lib/basic.h"
#include "lib/filelist.h"
#include "lib/keymap.h"
#include "lib/fileset/readahead.h"
#include "lib/result.h"

struct Coi;

// ---- walk commands --------------------------------------------------------------

typedef int32_t WalkCommand;

const WalkCommand WALK_SNAPFILE = 2;          // every file as a snapfile entry
const WalkCommand WALK_FILE_CALLBACK = 3;     // every file and directory to the sink's file call
const WalkCommand WALK_NORMALIZE_NAMES = 16;  // blanks of base names become '_'

// What one directory collects while the walk goes through it. The walk
// fills the file list; the byte total and the newest time are kept by the
// commands that track them (the list and freeze commands).
struct WalkDirectory {
  FileList files;      // the files handled directly in this directory
  num bytes = 0;       // running byte total of its files, bytes
  num newestTime = 0;  // newest modification time of its files, seconds since 1970
};

struct WalkCounters;
struct FileWalk;

// What the dispatchers hand to the operation of a command.
struct WalkStepInput {
  Coi* entry;              // the file or directory
  const char* name;        // its name without a leading ".\"
  int32_t depth;           // 0: a root or an explicitly named entry, 1: directly inside a root
  int32_t compareFlags;    // reference-directory findings: WALK_COMPARE_...
  // Per file: the running counters of its directory level; per directory:
  // everything handled below that directory.
  const WalkCounters* counters;
  WalkDirectory* dir;      // per file: the directory being walked; per directory: the directory itself
  num* treeNewestTime;     // newest file time of the whole tree of the current root, seconds
  FileWalk* walk;          // the walk that runs the step
};

// Findings of the reference-directory selection (-sincedir and its kin).
const int32_t WALK_COMPARE_TIME = 1;      // the times differ
const int32_t WALK_COMPARE_CONTENT = 2;   // the contents differ
const int32_t WALK_COMPARE_ADDED = 4;     // the file exists only in the walked tree

// The operation of a command for one file or one directory.
typedef int (*WalkOperation)(WalkStepInput& step);

// One command: what it does with a file and with a directory (null: nothing),
// and the names of those operations for messages ("-" for none).
struct WalkCommandRow {
  WalkCommand command;
  WalkOperation onFile;
  WalkOperation onDir;
  const char* fileOperation;
  const char* dirOperation;
};

// The file tool's command table, set by installToolWalkCommands
// (lib/tool/toolwalk.h); null and 0 while it is not installed.
extern const WalkCommandRow* toolCommandTable;
extern int32_t toolCommandCount;

// The row that runs a command: the library's own for 2, 3 and 16 (the file
// tool's table is never asked for them), else the file tool's; null for a
// number that selects nothing.
const WalkCommandRow* findWalkCommandRow(WalkCommand command);

// ---- result codes -------------------------------------------------------------------

const int32_t WALK_OK = RESULT_DONE;
const int32_t WALK_BAD_TIME = RESULT_MISSING_INPUT;   // a file time was unreadable
const int32_t WALK_ERROR = RESULT_REPORTED;
const int32_t WALK_STOP = RESULT_STOP;   // sink calls return this (or more) to stop a walk

// ---- the sink -----------------------------------------------------------------------

// What the walk did with a file that is not plain text, once per file: the
// host tells the user in its own words and names its setting.
enum ContentNotice {
  CONTENT_UTF16_SKIPPED = 1,    // UTF-16 text, UTF-16 reading off: skipped with the binary files
  CONTENT_UTF16_AS_BYTES,       // UTF-16 text, UTF-16 reading off: only its readable strings taken
  CONTENT_BINARY_STRINGS,       // a binary file named itself: only its readable strings taken
};

// What a sink answers itself beside the calls every sink takes (WalkSink::takes).
const uint32_t SINK_TEXT = 0x01;          // it is the text sink of the snapfile stream (else the output file is)
const uint32_t SINK_TEXT_RUNS = 0x02;     // it takes runs of lines (only beside SINK_TEXT; else line by line)
const uint32_t SINK_PROGRESS = 0x04;      // it takes the progress calls
const uint32_t SINK_WHOLE_FILES = 0x08;   // it loads text files whole instead of the line-by-line writer

// Everything the walk hands to its host: the snapfile stream's text, the
// progress, the per-file questions and the operation of walk command 3. A
// method a sink does not override does what the walk does on its own: the
// text goes to the snapfile output file of the file tool (snapwriter.h),
// every file is kept, nothing is said or done before a read, and command 3
// is refused. What it
// answers beyond that is said by takes (SINK_...), read where the walk
// decides, so that a call the sink does not take costs nothing.
struct WalkSink {
  uint32_t takes = 0;   // SINK_...

  virtual ~WalkSink() = default;
  // Receives every snapfile line: text, length (0 or below: the whole
  // string), whether a line end follows. 19 or more stops the walk.
  [[nodiscard]] virtual int32_t textLine(const char* text, int32_t length, bool addLineEnd);
  // Receives a run of whole lines at once (SINK_TEXT_RUNS): length bytes,
  // lines lines, each ending in LF, none beginning with a colon (as every
  // header and record prefix does) and none longer than the reader's line
  // limit or the wrap column. The same as a textLine call per line with its
  // LF and no added line end, which is what this one makes. 19 or more
  // stops the walk.
  [[nodiscard]] virtual int32_t textRun(const char* text, int32_t length, int32_t lines);
  // Load progress (SINK_PROGRESS): the file being written (null for the
  // final call), files written, lines sent, megabytes sent, binary files
  // skipped and the text of the last skipped extensions. Its result joins
  // the step result.
  [[nodiscard]] virtual int32_t progress(Coi* file, uint32_t files, uint32_t lines, uint32_t megabytes,
                                         uint32_t skippedBinary, const char* skippedExtensions);
  // Nonzero leaves the named file out of the snapfile stream.
  [[nodiscard]] virtual int32_t filterFile(const char* path);
  // Loads a text file whole instead of the line-by-line writer
  // (SINK_WHOLE_FILES); reports the lines and bytes it loaded.
  [[nodiscard]] virtual int32_t loadFile(const char* path, int32_t* outLines, num* outBytes);
  // The operation of walk command 3, for every file and directory.
  [[nodiscard]] virtual int32_t file(Coi* entry);
  // What the walk did with a file that is not plain text.
  virtual void contentNotice(const char* path, ContentNotice notice);
  // Called just before a file's content is read for the snapfile writer, by
  // a reader thread of the read-ahead or by the writer itself, so on any of
  // those threads.
  virtual void beforeRead(const char* name);
};

// ---- the walk ---------------------------------------------------------------------

struct ReachedEntries;

// One walk: the sink it hands its results to, its switches, its read-ahead
// and the state it keeps while it runs. The one who runs walks holds it,
// and may run it again (fatalStop then stays set until that one clears
// it); two walks with their own records run side by side.
struct FileWalk {
  explicit FileWalk(WalkSink& sink) : sink(&sink) { outputNames.setCaseSensitive(false); }
  FileWalk(const FileWalk&) = delete;
  FileWalk& operator=(const FileWalk&) = delete;

  WalkSink* sink;              // never null
  WalkCommand command = 0;     // the command of the running walk
  // Set when a walk was stopped; every later walk returns 9 at once until
  // the caller clears it (the viewer clears it with userAbort before each load).
  uint8_t fatalStop = 0;
  // Set while explicitly named files are written: the snapfile writer then
  // extracts the text of binary files instead of skipping them.
  uint8_t explicitList = 0;
  // A selected file that is itself a snapfile has its entries copied (else
  // it is skipped with a note).
  uint8_t resnap = 0;
  // The stream that -i reads names from; null is standard input.
  FILE* nameListInput = nullptr;
  // Newest file time of the tree of the current root (or name, or explicit
  // list), for the commands that track it.
  num treeNewestTime = 0;
  // What the outermost walk of this record reached so far; null outside it.
  ReachedEntries* reached = nullptr;
  // The worker threads that read the files of a snapfile walk into the
  // text sink ahead of it, with their switches and counts.
  ReadAhead readAhead;
  // The output names a -to template gave the files of the running walk
  // (emptied as each walk starts, names compared without case), and whether
  // the walk said once how to write several files to one name.
  KeyMap outputNames;
  uint8_t outputTwiceHintGiven = 0;
};

// Bytes sent to the snapfile stream (and read by the file digests and the
// zip reader) since the host last zeroed it; the megabytes of the progress
// calls are derived from it.
extern num scanTotalBytes;

// ---- counters ---------------------------------------------------------------------

// What one walk, one root or one subtree handled. Callers zero a record and
// the walk adds to it.
struct WalkCounters {
  int32_t files;   // files handled
  int32_t dirs;    // directories visited (roots included)
  num bytes;       // sum of the sizes of the files handled
};

// ---- the walk ---------------------------------------------------------------------

// Runs one command over the whole selection and adds what it handled to the
// three counters. 0, 9 (error or a refused or stopped walk) or a stop code of
// a sink call within the explicit file list.
[[nodiscard]] int walkFileSet(FileWalk& walk, WalkCommand command, int32_t& files, int32_t& dirs, num& bytes);
[[nodiscard]] int walkSelections(FileWalk& walk, WalkCommand command, int32_t& files, int32_t& dirs, num& bytes);
// Walks one directory, or handles one file given as a root; what it collects
// goes into directory.
[[nodiscard]] int walkDirTree(FileWalk& walk, Coi* dir, int32_t depth, WalkCounters& counters,
                              WalkDirectory& directory);
// The per-file and per-directory dispatchers: the file lies in directory; the
// directory step gets what its own walk collected.
[[nodiscard]] int runFileStep(FileWalk& walk, Coi* file, int32_t depth, WalkCounters& counters,
                              WalkDirectory& directory);
[[nodiscard]] int runDirStep(FileWalk& walk, Coi* dir, int32_t depth, WalkCounters& counters,
                             WalkDirectory& directory);
// Whether the walk can run the command: one of the library's own, or any
// number once the file tool's table is installed (a number that selects
// nothing then visits every entry and changes nothing).
bool isWalkCommandAvailable(WalkCommand command);

// ---- the selection ------------------------------------------------------------------

// Makes one directory the only root of the file set, with all files selected.
// 0, or "directory not found: %s\n" and 9.
[[nodiscard]] int setSingleRootDir(const char* path);
// (resetFileSelection and clearFileSet, which callers run before building a
// new selection, live with the grammar in lib/fileset/dirparams.h.)
// The name equals the first root of the file set, ignoring case.
bool isFirstRoot(const char* name);
// The directory holds nothing but "." and "..", or cannot be listed.
bool isEmptyDir(const char* path);
