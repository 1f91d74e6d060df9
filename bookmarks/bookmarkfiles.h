// The bookmark files and the bookmark sets. The user keeps up to nine
// bookmark lists, the sets 1 to 9, each in its own binary file beside the
// loaded material, named from the bookmark base path (option row 115) as
// "<base>.<n>.vlbm". One set is open at a time: its list is the bookmark
// store's list (bookmarkstore.h).
//
// A set file is the magic "VLBKM101", a header record ("sfs1" the size of
// the file the base path names, "nbm1" the number of bookmarks, "hde0"),
// one record per bookmark ending in "bme0", and "eod0" (tagfile.h holds the
// record format). A save writes a new file beside the set file, checks
// every write and the close, and only then puts it in the set file's place,
// so a failed save leaves the old file as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "lib/wholesave.h"

const int32_t BOOKMARK_SETS_COUNT = 9;
const int32_t BOOKMARK_FILE_BUFFER_SIZE = 4096;   // a set file's name
const char* const BOOKMARK_FILE_MAGIC = "VLBKM101";
const int32_t BOOKMARK_FILE_MAGIC_SIZE = 8;
const int32_t BOOKMARK_COUNT_LIMIT = 1000;        // a header count above this is refused
const int32_t BOOKMARK_TERM_TEXTS = 34;           // term texts a record holds
const int32_t BOOKMARK_HIT_MAP_BYTES = 2000;      // hit map bytes kept
const int32_t BOOKMARK_COPY_BLOCK = 4096;         // bytes copyFile moves at a time
const char* const DEFAULT_BOOKMARK_BASE = "zz-bookmarks";

// The clipboard text of a bookmark list begins with this (its version follows).
const char* const BOOKMARK_LIST_HEADER_START = ":velmora-view-bookmarks,";

// The line in hand of the clipboard text: View::formatBookmarkLine writes
// it, View::parseBookmarkLine reads it.
const int32_t BOOKMARK_LINE_BUFFER_SIZE = 4096;
extern char bookmarkLineBuffer[BOOKMARK_LINE_BUFFER_SIZE];

// Results of the saves, loads and the set operations beside 0.
enum BookmarkFileResult : int32_t {
  BOOKMARKS_DECLINED = 1,    // the user said no
  BOOKMARKS_LAST_LOST = 1,   // loading: the last record was loaded but lost
  BOOKMARKS_NO_FILE = 5,     // loading: the set file does not exist
  BOOKMARKS_FAILED = 9,      // an error (reported)
};

// ---- the sets -----------------------------------------------------------------------------

extern int32_t openBookmarkSet;        // 1..9, -1 none
extern int32_t bookmarkSetMask;        // bit n-1: the file of set n exists
extern bool bookmarkPathConfirmed;     // "save bookmarks to this path?" was answered yes in this run
// The set whose last load failed part-way (its list holds only what was
// read), 0 none: its next save asks first, even a silent one.
extern int32_t partlyLoadedSet;

// The set file as its last load or save left it: a save over a file that
// changed since asks first.
struct BookmarkFileStamp {
  char fileName[BOOKMARK_FILE_BUFFER_SIZE];   // the set file read or written, empty none
  FileStamp stamp;                            // its time and size then
};
extern BookmarkFileStamp bookmarkFileStamp;
// What the last failed save said, for the questions and status lines that
// follow it ("cannot write bookmark file: <name> (<reason>)"); empty after
// a save that worked.
const int32_t BOOKMARK_FAILURE_TEXT_SIZE = BOOKMARK_FILE_BUFFER_SIZE + 100;
extern char bookmarkSaveFailure[BOOKMARK_FAILURE_TEXT_SIZE];

// "<base>.<set>.vlbm" in a static buffer.
const char* bookmarkSetFileName(const char* basePath, int32_t set);
// Copies one set file through the checked write (a new file beside the
// target that then takes its place). 0, or 9 reported.
[[nodiscard]] int copyFile(const char* from, const char* to);

// ---- the pane ------------------------------------------------------------------------------

// The view a sideways drag of a bookmark would open it in, -1 none.
extern int32_t dragTargetView;
// The cursors of the pane's drags; the window code sets the hook that shows
// them (null: nothing is shown but the normal cursor).
const int32_t BOOKMARK_CURSOR_NORMAL = 0;
const int32_t BOOKMARK_CURSOR_HAND = 1;
const int32_t BOOKMARK_CURSOR_SIZE_WE = 2;
struct View;
extern void (*bookmarkPaneCursorHook)(View* view, int32_t cursor);

// Points the settings' and the views' links at the sets and the pane.
// installBookmarkStore calls it.
void installBookmarkFiles();
