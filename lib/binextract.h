// Binary text extraction: pulls the runs of readable text out of a binary
// file, joins them into lines of about the binary wrap column and hands each
// line on: printed (mode 1), searched for pattern words (mode 2) or written
// into the snapfile stream of a folder load (mode 3).
//
// The one idea: a byte-by-byte scan that collects a word until a break (a
// binary byte, a line end, the wrap column, or a blank or punctuation after 20
// characters), drops words that are too short to be text after binary bytes
// (fewer than 3 printable characters), and joins the kept words into lines
// shorter than 190 characters. Bytes count as text by the character classes
// (lib/charclass.h). With the rewrap option (a text file rewrapped through the
// extractor) every byte but NUL is text: line ends join lines with a blank,
// CRs are dropped, TABs and accented letters stay in the words.
//
// In the snapfile stream a line that looks like a header or a record start
// (":snapfile kft,", ":cluster kft,", ":file:") gets a leading "'", the same
// escape the snapfile writer gives such lines of text files, so text pulled
// out of a binary file can never start a phantom record.
//
// Left out: the console progress display during long scans, and the command
// chain of the file tool (mode 1 and 2 print to standard output).
#pragma once

#include <cstdint>

#include "lib/basic.h"

struct Array;

// ---- records ------------------------------------------------------------------

const int EXTRACT_BLOCK_SIZE = 4096;   // bytes read per block
const int EXTRACT_WORD_LIMIT = 4096;   // a word ends here in any case
const int EXTRACT_LINE_LIMIT = 190;    // a line stays shorter than this
const int EXTRACT_TAIL_SIZE = 80;      // tail of a line kept for the next one (mode 2)
const int EXTRACT_LONG_WORD = 20;      // from here a blank or punctuation ends a word
const int EXTRACT_MIN_RUN = 3;         // printable characters a run needs after binary bytes

enum ExtractMode { EXTRACT_PRINT = 1, EXTRACT_SEARCH = 2, EXTRACT_SNAPFILE = 3 };

// Reads up to size bytes of the file; the count read, 0 at the end or on a
// read error (a read error ends the file like its end).
typedef int32_t (*ExtractReadFunction)(void* file, char* buffer, int32_t size);
// The snapfile stream's text sink: the file being read, text, length (0 or
// below: the whole string), whether a line end follows. Nonzero stops the
// extraction.
typedef int32_t (*SnapTextFunction)(void* file, const char* text, int32_t length, bool addLineEnd);
// Called after each line written in mode 3 (the walk's throttled progress
// report); nonzero stops the extraction.
typedef int32_t (*ExtractProgressFunction)(void* file);

extern uint8_t binaryTextFound;   // set by the first hit of a mode-2 search

struct BinaryTextExtractor {
  // Bound at construction.
  void* file;                        // the file being read; not owned
  ExtractReadFunction readBytes;     // how its bytes are read
  const char* fileName;              // shown in mode 2 output; may be null
  // Set by the caller before extract.
  SnapTextFunction writeSnapText;        // mode 3 sink (required there)
  ExtractProgressFunction reportProgress;  // mode 3, optional
  Array* patternWords;                   // mode 2: the words of row 0

  char previousLine[EXTRACT_TAIL_SIZE + 1];   // mode 2: tail of the previous line
  char line[EXTRACT_LINE_LIMIT];              // the output line being built
  char markedText[2 * EXTRACT_LINE_LIMIT + 8];        // mode 2: a printed hit line
  char markedAttributes[2 * EXTRACT_LINE_LIMIT + 8];  // its attribute letters ('p' prefix, 'i' hits)
  uint8_t headerPrinted;                      // mode 2: the file name was printed

  num bytesWritten;       // mode 3: bytes of the lines sent (escapes included)
  int32_t linesWritten;   // mode 3: lines sent

  // Scan state.
  char word[EXTRACT_WORD_LIMIT + 1];
  int32_t wordLength;
  int32_t lineUsed;        // characters in line
  int32_t lineLength;      // the wrap measure: taken words plus one each
  int32_t printableRun;    // printable ASCII bytes since the last break
  int32_t minWordLength;   // 1 at the start of an output line, 3 after binary bytes
  int32_t lineNumber;      // line ends seen in the file
  bool inBinary, isBlank, isPunct, sawNewline;
  char block[EXTRACT_BLOCK_SIZE];

  BinaryTextExtractor(void* file, ExtractReadFunction readBytes, const char* fileName);
  BinaryTextExtractor(const BinaryTextExtractor&) = delete;
  BinaryTextExtractor& operator=(const BinaryTextExtractor&) = delete;

  // All fields zero except the bound file, its reader and its name.
  void clear();
  // Reads the whole file and hands each built line to handleLine; the first
  // nonzero result of it, else 0.
  [[nodiscard]] int32_t extract(int mode);
  [[nodiscard]] int32_t handleLine(const char* text, int mode, int32_t lineNumber, bool sawNewline);

  // Internal: one byte of the scan (c = 0 with atEnd at the end). Nonzero
  // stops the extraction.
  [[nodiscard]] int32_t scanByte(unsigned char c, bool atEnd, int mode);
  [[nodiscard]] int32_t searchLine(const char* text, bool sawNewline);
  void printHitLine(const char* prefix, const char* text);
};

// Reads from a block of memory: the file of an extractor over bytes held in
// memory (clipboard data, tests).
struct MemoryBytes {
  const char* data;
  num size;
  num offset;
};
int32_t readMemoryBytes(void* memoryBytes, char* buffer, int32_t size);
