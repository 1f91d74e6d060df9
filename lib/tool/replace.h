// The replace commands of the file tool: walk command 21 (replaceInFile)
// streams through a file in overlapping blocks and replaces patterns by
// destinations of the same length; walk command 22 (replaceInFileInMemory)
// loads the whole file within the memory limit and replaces patterns of any
// length. Both count hits only under "-sim", search case-insensitively unless
// "-case" (patterns given in hex always match exactly), report patterns that
// were not found and show per-file progress.
//
// The one idea: the original file is never written. A changed file is written
// to a new file beside it, every write and the close are checked, and only
// then does the new file take the original's name (with the original's
// permissions or attributes). A failure at any point removes the new file,
// leaves the original byte for byte as it was and is reported; the file
// counts as skipped, so that the walk goes on with the next one.
//
// Also here: ReplaceTable, which the front end fills (or parses from pattern
// lines), and the error output of the commands and of the pattern parser.
#pragma once

#include <cstdint>
#include <cstdio>

#include "lib/basic.h"
#include "lib/result.h"

struct Coi;

// ---- limits -----------------------------------------------------------------------------------

const int32_t REPLACE_RESULT_MISMATCH = 10;     // the self test's result differs from the expected digest
const int32_t REPLACE_PATTERN_LIMIT = 1000;     // patterns of one table
const int32_t REPLACE_PATTERN_BYTES = 4096;     // bytes of one source or destination
const int32_t REPLACE_LINE_LIMIT = 20000;       // characters of one pattern line
const int32_t REPLACE_BLOCK_SIZE = 99100;       // bytes of one streaming block
const int32_t REPLACE_DUMP_BUFFER = 4096;       // bytes of one hit-dump region
const int32_t REPLACE_PROGRESS_WIDTH = 56;      // columns of the file name in progress lines
const int32_t REPLACE_WIPE_COLUMNS = 78;        // blanks that wipe a progress line
const uint8_t REPLACE_GUARD_BYTE = 0xEE;        // placed behind the in-memory data

// Pattern flags.
const int32_t REPLACE_BINARY = 1;   // given in hex: always case-sensitive, shown in hex
const int32_t REPLACE_FOUND = 2;    // found in the current file

// Results of the commands besides RESULT_DONE and RESULT_REPORTED.
const int32_t REPLACE_SKIPPED = 1;   // the file was skipped, or a read or write failed (reported)
const int32_t REPLACE_STOPPED = 2;   // stopped by the user

// ---- records -----------------------------------------------------------------------------------

// The patterns of one run. Invariant: entries 0 .. count-1 are filled; every
// source has at least one byte; the table owns every source and destination.
struct ReplaceTable {
  int32_t dumpWidth;                              // context bytes on each side of a hit in the hit dump
  int32_t count;                                  // patterns
  uint8_t* sources[REPLACE_PATTERN_LIMIT];        // source bytes (malloc, owned)
  int32_t sourceLengths[REPLACE_PATTERN_LIMIT];   // bytes
  uint8_t* destinations[REPLACE_PATTERN_LIMIT];   // replacement bytes (malloc, owned)
  int32_t destinationLengths[REPLACE_PATTERN_LIMIT];   // bytes, 0 allowed
  int32_t flags[REPLACE_PATTERN_LIMIT];           // REPLACE_BINARY, REPLACE_FOUND
  num nextOffsets[REPLACE_PATTERN_LIMIT];         // file offset where the next search may start

  // Frees every pattern; the table is empty.
  void clear();
  // Adds one pattern (copies both). RESULT_DONE, or RESULT_REPORTED for an
  // empty or too long source or destination, too many patterns, no memory.
  [[nodiscard]] int32_t addPattern(const uint8_t* source, int32_t sourceLength, const uint8_t* destination,
                     int32_t destinationLength, bool binary);
  // Parses one pattern "<c>source<c>destination<c>" (any separator c, blanks
  // after the last one allowed): text with backslash escapes, or hex pairs
  // when binary. fileName is null for a command-line expression. RESULT_DONE
  // or RESULT_REPORTED (reportPatternSyntax).
  [[nodiscard]] int32_t parsePattern(const char* expression, bool binary, const char* fileName, int32_t lineNumber);
  // Parses a pattern list: ":text" and ":binary" switch the kind of the lines
  // that follow (text first), empty lines and lines beginning with '#' are
  // skipped. Stops at the first error: RESULT_DONE or RESULT_REPORTED.
  [[nodiscard]] int32_t parsePatternList(const char* text, const char* fileName);
};

// Switches of the front end for the hit dump of the streaming command.
struct ReplaceSwitches {
  uint8_t hitDump;            // each hit is shown before and after as a hex compare
  uint8_t relativeDistance;   // the dump line tells the distance from the last dumped hit
  uint8_t wideDump;           // 16 bytes per dump row instead of 8
};

// The replace command's state, one record for the program, owned by
// lib/tool/replace.cpp: the table and the switches its caller sets, the
// counters of a run (resetReplaceRun zeroes them and re-arms the hint).
struct ReplaceState {
  ReplaceTable table;
  ReplaceSwitches switches = {};
  int32_t filesProcessed = 0;
  int32_t filesChanged = 0;
  uint8_t memoryHintGiven = 0;   // the note about the memory limit was given
};
extern ReplaceState replaceState;

// ---- the commands -------------------------------------------------------------------------------

// Walk command 21. Refuses a table with a pattern whose destination length
// differs from its source length before it touches the file. RESULT_DONE,
// REPLACE_SKIPPED (also when a read or write of the rewrite failed: the
// original is unchanged and the file is not handed on), REPLACE_STOPPED or
// RESULT_REPORTED.
[[nodiscard]] int32_t replaceInFile(Coi* file);
// Walk command 22. The same results; a new file that cannot be made beside
// the original is RESULT_REPORTED.
[[nodiscard]] int32_t replaceInFileInMemory(Coi* file);

// The error output of a failed file call: "error: ..." on standard error,
// counted, with the system's text under "-exterr". Returns 0.
int32_t reportIoError(const char* call, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Once per run: the note about the memory limit.
void hintMemoryLimit();
// A pattern syntax error with its notes; sets the walk's fatal stop flag.
// Returns RESULT_REPORTED.
int32_t reportPatternSyntax(const char* context, const char* expression, const char* fileName, int32_t lineNumber);
// Zeroes the run's counters and re-arms the memory hint.
void resetReplaceRun();

// Runs the command line of the self-test; its result. The arguments are the
// files of the command line.
struct ReplaceSelfTestRunner {
  virtual ~ReplaceSelfTestRunner() = default;
  virtual int run(const char* commandLine, const char* patternFile, const char* sourceFile, const char* resultFile) = 0;
};

// The self-test's own runner: the command line goes to the command interpreter.
struct ShellSelfTestRunner final : ReplaceSelfTestRunner {
  int run(const char* commandLine, const char* patternFile, const char* sourceFile, const char* resultFile) override;
};

// The self-test: writes a random pattern list, a source file and the
// expected result into "tmp\", runs the replace command line through the
// runner and compares digests. RESULT_DONE, RESULT_REPORTED or
// REPLACE_RESULT_MISMATCH.
[[nodiscard]] int32_t runReplaceSelfTest(int32_t testNumber, ReplaceSelfTestRunner& runner);
