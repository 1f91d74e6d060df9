// The start-up load of one file named on the command line that is itself a
// snapfile, a cluster file or an interleaved-attributes colour text: the file
// is read line by line through a fixed buffer straight into the store
// (TextStore::addLine), so no line is held twice.
#pragma once

#include "text/textstore.h"

// Longest line taken from the file, in characters. A snapfile line beyond it
// is split into pieces of this length (as the snapfile writer does); a colour
// text line is cut there, so that text and attribute lines stay in pairs.
const int START_FILE_LINE_LIMIT = 4086;

enum StartFileKind {
  START_FILE_OTHER = 0,        // not one of the formats below, or unreadable
  START_FILE_SNAPFILE = 1,     // first line ":snapfile kft," or ":cluster kft,"
  START_FILE_COLOUR_TEXT = 2,  // first line the interleaved-attributes header
};

// What the caller of loadStartFile is told: takeLine comes after every text
// line the load added (in colour text the text lines, not the header or the
// attribute lines) with the line and its length; start-up counts, shows
// progress and pumps messages there. A nonzero answer stops the load after
// the line (in colour text after the line's attribute line, so that the
// pairs stay whole).
struct StartFileLines {
  virtual int takeLine(const char* line, int length) = 0;

 protected:
  ~StartFileLines() = default;
};

// Tells from its first line what kind of start file a file is.
StartFileKind getStartFileKind(const char* path);

// Reads the file into the store, line by line in line mode. Colour text gets
// four lines " " after its header (two empty pairs) and its attribute letters
// mapped to the painter's colour codes; a colour text with an even number of
// lines is refused with the box "wrong number of lines" before the store
// changes. The caller then ends the load with TextStore::finishLoad, which
// also gives a store that stayed empty the intro text; store.colourText tells
// whether a colour text was loaded. Every text line goes to lines (null:
// nobody is told). Returns 0, or 9 after reporting.
[[nodiscard]] int loadStartFile(TextStore& store, const char* path, StartFileLines* lines);
[[nodiscard]] inline int loadStartFile(TextStore& store, const char* path) { return loadStartFile(store, path, nullptr); }
