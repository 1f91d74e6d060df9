// General options: the switches that may stand among any command's directory
// and file parameters ("-nosub", "-since today", "-memlimit=500", ...). Each one
// sets a field of a LibraryOptions record, of the library's switches below or
// one of the selection globals below.
//
// The one idea: one ordered table of option names with a match kind (exact,
// prefix, or the first five characters) and an action; the first row that
// matches wins, so the order of the rows settles overlaps such as "-waitonerr"
// before "-wait". Options that take a value consume the next argument.
//
// An option whose value is missing or wrong is reported and the parse gives
// OPTION_FAILED: the library never ends the process, the caller stops its
// work. Unknown arguments are no errors here; the caller decides about them.
#pragma once

#include <cstdint>

#include "lib/basic.h"

// ---- the library's switches set by the options ------------------------------------
// (highCharThreshold in lib/charclass.h and waitOnError in lib/output.h.)

const num DEFAULT_MEMORY_LIMIT = 314572800;      // 300 MB
const int32_t DEFAULT_KEEP_STALE_DAYS = 30;

// The program-wide switches that general options set, one record for the
// whole program, owned by lib/genopts.cpp (resetGeneralOptionGlobals puts it
// back to its start values and frees the owned texts).
struct GeneralSwitches {
  uint8_t selfTestMode = 0;              // -stest: "." and names containing "dir" are directories
  uint8_t coiTrace = 0;                  // -coi: trace of file objects
  uint8_t consoleColor = 1;              // console output is coloured
  uint8_t consoleColorSet = 1;           // the colour choice is settled
  int32_t consoleBright = 0;             // 1 bright console scheme, 0 dark
  uint8_t quoteNames = 0;                // file-tool listings quote names
  uint8_t codePageConversion = 1;        // console output maps ANSI to OEM
  uint8_t codePageConversionForced = 0;  // -cconv
  uint8_t extendedErrors = 0;            // -exterr, -detail
  uint8_t htmlMode = 0;                  // -html, -htmlpage
  char runMarkerChar = '$';              // '#' under -upat
  int32_t keepStaleDays = DEFAULT_KEEP_STALE_DAYS;   // days above which a one-hour time difference is ignored
  uint8_t ignore3600 = 0;                // one-hour time differences of old files are ignored
  char* tempDir = nullptr;               // -tmpdir directory (owned), or null
  uint8_t keepTemp = 0;                  // -keeptmp
  uint8_t showTemp = 0;                  // -showtmp
  num memoryLimit = DEFAULT_MEMORY_LIMIT;   // bytes
  uint8_t memoryLimitGiven = 0;          // a valid memory limit was set
  uint8_t oldMd5 = 0;                    // -oldmd5: MD5 updates feed every byte through addByte (lib/md5.h)
  // The -to template (owned): options records are reset with memset, so the
  // copy that globalOptions.outputTarget points to is kept here.
  char* outputTarget = nullptr;
};
extern GeneralSwitches generalSwitches;

// The switches the file selection and the walk read (lib/fileset/).
extern char exclusionChar;                // '!' (':' under -upat): a token excluded from a selection
extern uint8_t namesFromStdin;            // -i: the walk reads file names from standard input
extern uint8_t includeReferences;         // -incref: reference paths keep the whole name
extern char* sinceDir;                    // reference directory of -sincedir and its kin (owned), or null
extern int32_t sinceMode;                 // SINCE_... bits
extern uint8_t ignoreTime;                // -ignoretime
extern int32_t traceSelection;            // TRACE_SELECTION_... bits

// What -flist asks of the file selection (lib/fileset/dirparams.h), which
// holds the explicit file list: the caller of the parse gives one.
struct FileNameListReader {
  virtual ~FileNameListReader() = default;
  // Reads the file of names at path into the explicit file list: 0, or 9 (reported).
  virtual int32_t readFileNameList(const char* path) = 0;
};

// sinceMode bits: which files of a reference comparison are kept.
const int32_t SINCE_ADDED = 1;        // files missing in the reference directory
const int32_t SINCE_CHANGED = 2;      // files whose content differs
const int32_t SINCE_TIME_ONLY = 4;    // files that differ in their time only

// traceSelection bits.
const int32_t TRACE_SELECTION_DIRS = 1;
const int32_t TRACE_SELECTION_FILES = 2;

const num SMALLEST_MEMORY_LIMIT = 10000000;      // bytes
const int32_t LARGEST_MEMORY_LIMIT_MB = 2047;    // megabytes; the limit stays below 2 GB
const int FILE_LIST_LINE_LIMIT = 4096;           // characters of one line of a -flist file

// ---- the parser ------------------------------------------------------------------

// Results of parseGeneralOption.
enum GeneralOptionResult : int32_t {
  OPTION_NONE = 0,     // the argument is no general option; the index is unchanged
  OPTION_TAKEN = 1,    // an option (the index is on its value when it took one)
  OPTION_FAILED = 9,   // an option whose value was missing or wrong (reported)
};

extern const int32_t GENERAL_OPTION_COUNT;   // rows of the option table

// Tests arguments[index] against the general options and applies the first
// that matches, to localOptions when local is set, else to globalOptions.
// fileNames reads the file of -flist; without one, -flist fails the parse.
[[nodiscard]] int32_t parseGeneralOption(char** arguments, int32_t count, int32_t& index, bool local,
                                         FileNameListReader* fileNames);
// Whether parseGeneralOption would take the argument; changes nothing.
bool isGeneralOption(const char* argument);

// Sets generalSwitches.memoryLimit to megabytes * 2^20 when that is at least 10,000,000 bytes
// and megabytes is at most LARGEST_MEMORY_LIMIT_MB; otherwise reports
// "ignoring memlimit, illegal value: %d" and changes nothing. 0 or 9.
[[nodiscard]] int32_t setMemoryLimit(int32_t megabytes);

// Sets the scheduling priority of the calling thread (-2 lowest .. 2 highest,
// -1 below normal). Only Windows threads have it; elsewhere nothing happens.
void setThreadPriority(int32_t priority);

// The usable width of text output in columns: the default wrap column of
// -wrap. Without a console it is derived from the desktop width (pixels / 10,
// at least 80, minus 2), or 78 when there is no desktop to ask. Defined with
// the console set-up in lib/console.cpp.
int32_t getConsoleColumns();

// Restores the switches and every global above to their defaults and frees
// the owned texts.
void resetGeneralOptionGlobals();
