// Saving the configuration file: the text a save composes in memory before
// anything is written (the file itself is written whole through
// lib/wholesave.h). Config::save and its key lines are declared in config.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The new file text. Appends never fail visibly: an allocation failure sets
// outOfMemory and the save refuses to write what it has. Invariant:
// used < capacity whenever bytes is set (room for a terminator).
struct SaveText {
  char* bytes;           // owned, or null while empty
  size_t used;           // bytes composed
  size_t capacity;       // bytes allocated
  bool outOfMemory;      // an append could not get memory
  const char* lineEnd;   // end of the line being written: "\r\n", "\n" or "" (a last line without one)

  SaveText();
  ~SaveText();
  SaveText(const SaveText&) = delete;
  SaveText& operator=(const SaveText&) = delete;

  void append(const char* data, size_t length);
  void appendText(const char* text);
  // The text with each of its CR LF line ends written as lineEnd.
  void appendLines(const char* text);
  bool endsWithLineFeed() const { return used > 0 && bytes[used - 1] == '\n'; }
};

const size_t SAVE_WRITE_CHUNK = 4096;   // the first allocation of a save text
