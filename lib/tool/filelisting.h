// File and directory listing of the file tool (walk command 8): one line per
// selected file (and per archive entry under -arc) and one line per directory
// after its files, either as the size listing (large files and directory
// trees, indented by depth) or as the plain listing (name with optional size
// and time columns).
//
// The one idea: every line leaves through emitListLine, which routes it in a
// fixed order: into the sorted list table when a sort is asked for, else to
// the open redirect file, else to the chain's file list, else to the chain's
// text, else to the console in the colour of its entry flags. Printing the
// sorted table after the walk is the caller's business.
#pragma once

#include <cstdint>

#include "lib/basic.h"
#include "lib/coi/coitable.h"

struct Coi;

// ---- limits and flags ---------------------------------------------------------------

const int32_t LIST_COLUMN_LIMIT = 4096;      // characters of the formatted columns
const int32_t LIST_SORT_NAME_LIMIT = 4006;   // characters of the name in a sort line
const int32_t LIST_INDENT_LIMIT = 10;        // blanks of indentation at most
const int32_t LIST_SIZE_WIDTH_DEFAULT = 12;  // characters of the size column
const int32_t LIST_SIZE_WIDTH_MAX = 190;

// List modes.
const int32_t LIST_MODE_SIZES = 1;   // the size listing
const int32_t LIST_MODE_PLAIN = 2;   // the plain listing

// Column layouts of the plain listing.
const int32_t LIST_LAYOUT_NAME = 0;
const int32_t LIST_LAYOUT_SIZE = 1;
const int32_t LIST_LAYOUT_TIME = 2;
const int32_t LIST_LAYOUT_SIZE_TIME = 258;
const int32_t LIST_LAYOUT_TIME_SIZE = 513;

// Entry flags of a list line.
const int32_t LIST_TIME_DIFFERS = 0x01;
const int32_t LIST_CONTENT_DIFFERS = 0x02;
const int32_t LIST_ADDED = 0x04;
const int32_t LIST_DIRECTORY = 0x20;
const int32_t LIST_HIDDEN = 0x40;
const int32_t LIST_NO_FOLLOW = 0x80;

// ---- settings and counters ---------------------------------------------------------------

// Set by the command's caller; zero is the default of each. The general
// options -rel, -quot, -quiet, -nohead, -withdirs, -justdirs, -arc and -case
// are read from globalOptions and the library globals.
struct ListSettings {
  int32_t mode;             // LIST_MODE_..., any other value prints no file lines
  int32_t layout;           // LIST_LAYOUT_... of the plain listing
  uint8_t tabSeparator;     // columns separated by TAB (and a TAB between date and time)
  uint8_t compactTime;      // time column as "YYYYMMDD HHMMSS"
  int32_t sizeWidth;        // characters of the size column (0: 12), clamped to 1..190
  num minimumSize;          // bytes; the size listing shows files of at least this size
  char sizeUnit;            // 'b' bytes, 'k' kilobytes of 1,000, else megabytes of 1,000,000
  int32_t colorDepth;       // directory lines at this depth or less print in the file colour
  uint8_t noDirSizes;       // no directory lines in the size listing
  int32_t sortByTime;       // nonzero: collect sorted by time (negative: downwards)
  int32_t sortBySize;       // the same by size; overrides time
  int32_t sortByName;       // the same by name; overrides both
  uint8_t pure;             // no "[dif] ", "[tim] ", "[add] " marks
};

struct ListCounters {
  int32_t files;         // files listed (archive entries included)
  int32_t dirs;          // directories listed
  int32_t hiddenFiles;   // of them hidden or system
  int32_t hiddenDirs;
  uint32_t lines;        // lines emitted into the table, the redirect file or the chain
  num bytes;             // bytes of the files listed
};

// The listing's state, one record for the program, owned by
// lib/tool/filelisting.cpp: the settings its caller sets, the counters and
// the lines collected while a sort is asked for (each entry's extra text is
// its sort line: "%05u " length of the columns, the columns, the quoted name).
struct ListingState {
  ListSettings settings = {};
  ListCounters counters = {};
  CoiTable table;
};
extern ListingState listing;

// ---- operations ------------------------------------------------------------------------

// The size column: the size, or "[dir]" for a directory, right-aligned in
// width characters (clamped to 1..190) into out (at least 191 bytes).
void formatSizeColumn(num size, bool isDirectory, int32_t width, char* out);

// Routes one line: mark, the columns formatted from format, the name (in
// quotes under -quot). RESULT_DONE, or RESULT_REPORTED when the sorted insert
// fails.
[[nodiscard]] int32_t emitListLine(const char* mark, const char* name, Coi* entry, const char* archiveName, int32_t flags,
                     const char* format, ...) __attribute__((format(printf, 6, 7)));

// Formats the columns of one entry and emits its line. RESULT_REPORTED when
// the entry has no name.
[[nodiscard]] int32_t printListEntry(int32_t depth, Coi* entry, const char* archiveName, bool isDirectory, int32_t referenceFlags);

// Walk command 8, per file: lists the file (and its archive entries under
// -arc), counts it and raises the directory's byte total and the newest times
// given. RESULT_DONE, or RESULT_REPORTED when memory runs out.
[[nodiscard]] int32_t listFileEntry(Coi* file, int32_t depth, num* dirBytes, num* dirNewest, num* treeNewest,
                      int32_t referenceFlags);

// Walk command 8, per directory: the directory's size line (size listing) or
// its list line (plain listing under -withdirs or -justdirs). RESULT_DONE.
[[nodiscard]] int32_t listDirSize(Coi* dir, int32_t depth, int32_t files, num treeBytes);
