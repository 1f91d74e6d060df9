// TextPipe: the text lines that one command of a chain collects for the next
// one, each with its attribute line (one attribute letter per character, see
// printColored in lib/console.h), and a read position for the receiver.
//
// Invariant: lines and attributes always hold the same number of entries;
// entry i of attributes belongs to entry i of lines (an empty attribute line
// prints the text uncoloured).
#pragma once

#include <cstdint>

#include "lib/tables.h"

struct TextPipe {
  StringTable lines;        // the text lines (owned copies)
  StringTable attributes;   // one attribute line per text line (owned copies)
  int32_t readIndex;        // next line readLine returns

  TextPipe() : readIndex(0) {}
  TextPipe(const TextPipe&) = delete;
  TextPipe& operator=(const TextPipe&) = delete;

  // Appends a line; null attributes count as "". RESULT_DONE, or
  // RESULT_REPORTED when memory ran out (the pipe is then unchanged).
  [[nodiscard]] int32_t addLine(const char* text, const char* lineAttributes);
  // Replaces line index. RESULT_DONE or RESULT_REPORTED (bad index, memory).
  [[nodiscard]] int32_t setLine(int32_t index, const char* text, const char* lineAttributes);
  // The text of line index (null for a bad index) and its attribute line.
  const char* getLine(int32_t index, const char** outAttributes);
  int32_t getCount() const { return lines.getCount(); }
  void reset();    // both lists emptied
  void rewind();   // reset, and reading starts again at 0
  bool isAtEnd() const { return readIndex >= getCount(); }
  // The next line and its attribute line, advancing; null at the end.
  const char* readLine(const char** outAttributes);
  // Prints "[pipe NAME contents (N lines):]" and every line.
  void dump(const char* name);
};
