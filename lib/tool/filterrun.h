// The line filter's run over one input (walk command 26): a file, an open
// stream or the text a command chain passes on is read line by line; the
// selection (lib/tool/filterselect.h) keeps or drops each line, the
// processing (lib/tool/filterprocess.h) changes kept lines, context lines
// are shown around them, and the result goes to the console, into the chain,
// or with "-write" back into the file.
//
// The one idea: a rewrite happens only when it is complete and needed. The
// output lines are collected and digested while the input is digested; the
// file is rewritten (through a new file beside it, lib/tool/saferewrite.h)
// only when the digests differ or "-writeall" asks for it, only after the
// whole input was read without an error, with every block closed, and only
// when the line reader kept every byte of the input.
#pragma once

#include <cstdint>
#include <cstdio>

struct Coi;
struct KFTMD5;
struct StringTable;
struct TextPipe;

// ---- limits and results ------------------------------------------------------------------

const int32_t CONTEXT_RING_SLOTS = 105;        // lines the pre-context ring remembers
const int32_t CONTEXT_SLOT_SIZE = 4196;        // bytes of one remembered line and of the save buffers
const int32_t FILTER_SNAP_PREFIX_LIMIT = 40;   // characters of a snapfile's entry prefix
const int32_t FILTER_SNAP_NAME_LIMIT = 289;    // characters of a snapfile entry's name
const int32_t FILTER_ABORT_POLL_LINES = 65536; // lines between two polls of the user's stop request
const int32_t FILTER_ABORT_POLL_START = 100000;// lines read before polling starts

// Results of filterFile besides RESULT_DONE and RESULT_REPORTED.
// Both numbers are exit codes of the file tool, so they keep their values.
const int32_t FILTER_BLOCKS_OPEN = 5;          // blocks were left open at the end (reported)
const int32_t FILTER_CUT_STAR_OPEN = 99;       // a "-cut" from * never found its end marker

// ---- the context ring ---------------------------------------------------------------------

// The dropped lines before a selected line, for the pre-context. One
// program-wide instance, zero at start. Invariant: a used slot is allocated
// and holds a terminated line of at most FILTER_LINE_LIMIT characters.
struct ContextRing {
  char saveLine[CONTEXT_SLOT_SIZE];         // the current line while context lines go out
  char saveAttributes[CONTEXT_SLOT_SIZE];   // its attribute line
  char* slots[CONTEXT_RING_SLOTS];          // heap buffers of CONTEXT_SLOT_SIZE, allocated on first use
  uint8_t used[CONTEXT_RING_SLOTS];         // the slot holds a line
  int32_t writeIndex;                       // next slot written, 0 .. CONTEXT_RING_SLOTS - 1

  // Stores a copy of the line (not stored when its slot cannot be allocated).
  void addLine(const char* line);
  // The n-th previous stored line (1 the newest), or null when n < 1 or a
  // slot on the way back is unused.
  const char* getPrevious(int32_t n);
  void clearUsed();
  // Frees the slots (library shutdown).
  void freeLines();
};
extern ContextRing contextRing;

// ---- the run --------------------------------------------------------------------------------

// Sets the attribute line to the letter (a blank for 0) over the current
// line's length.
void fillLineAttributes(char letter);

// Sends the current line (and extraLine, when not null) to its destination:
// in write mode into output and outputDigest, else to the console or the
// chain. outputCounter counts every line sent. RESULT_DONE, or
// RESULT_REPORTED after "out of memory\n".
[[nodiscard]] int32_t emitFilterLine(bool write, KFTMD5& outputDigest, StringTable& output, int32_t lineNumber,
                       int32_t& outputCounter, const char* extraLine, char newline, bool headerShown);

// Closes its Coi's file when it is open, on every exit of the run.
struct FileCloser {
  Coi* coi;
  explicit FileCloser(Coi* file) : coi(file) {}
  ~FileCloser();
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;
};

// Runs the filter (filterOptions, parsed before) over one input: the Coi, else
// the stream, else the chain text. maximumLine ends the input at that line
// number (-1 none). outputName is where "-write" writes (null: the input
// itself when it is writable). In a snapfile ("-snap") the mark line and
// each entry's prefix and name lines pass the filter by; a rewrite keeps
// them as they were. RESULT_DONE, FILTER_BLOCKS_OPEN,
// RESULT_REPORTED (an error was reported or the user stopped) or
// FILTER_CUT_STAR_OPEN.
[[nodiscard]] int32_t filterFile(Coi* input, FILE* stream, TextPipe* chainText, int32_t maximumLine, const char* outputName);

// The walk's call: filterFile for the entry, no stream, no line limit, and
// the command's output name when one was given.
[[nodiscard]] int32_t filterFileStep(Coi* entry, const char* outputName);
