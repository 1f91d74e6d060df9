// The bookmark files and the bookmark sets. The user keeps up to nine
// bookmark lists, the sets 1 to 9, each in its own binary file beside the
// loaded material, named from the bookmark base path (option row 115) as
// "<base>.<n>.vlbm". One set is open at a time: its list is the bookmark
// store's list (bookmarkstore.h), which also keeps the state of the sets.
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

// The line in hand of the clipboard text (BookmarkStore::lineBuffer).
const int32_t BOOKMARK_LINE_BUFFER_SIZE = 4096;

// Results of the saves, loads and the set operations beside 0.
enum BookmarkFileResult : int32_t {
  BOOKMARKS_DECLINED = 1,    // the user said no
  BOOKMARKS_LAST_LOST = 1,   // loading: the last record was loaded but lost
  BOOKMARKS_NO_FILE = 5,     // loading: the set file does not exist
  BOOKMARKS_FAILED = 9,      // an error (reported)
};

// ---- the sets -----------------------------------------------------------------------------

// The set file as its last load or save left it (BookmarkStore::fileStamp).
struct BookmarkFileStamp {
  char fileName[BOOKMARK_FILE_BUFFER_SIZE];   // the set file read or written, empty none
  FileStamp stamp;                            // its time and size then
};
const int32_t BOOKMARK_FAILURE_TEXT_SIZE = BOOKMARK_FILE_BUFFER_SIZE + 100;   // BookmarkStore::saveFailure

// "<base>.<set>.vlbm" in a static buffer.
const char* bookmarkSetFileName(const char* basePath, int32_t set);
// Copies one set file through the checked write (a new file beside the
// target that then takes its place). 0, or 9 reported.
[[nodiscard]] int copyFile(const char* from, const char* to);

// ---- the pane ------------------------------------------------------------------------------

// The cursors of the pane's drags (only the normal one is shown).
const int32_t BOOKMARK_CURSOR_NORMAL = 0;
const int32_t BOOKMARK_CURSOR_HAND = 1;
const int32_t BOOKMARK_CURSOR_SIZE_WE = 2;
struct View;
// The view carries the bookmark pane: the view has bookmarks, a set is
// open, the pane is not hidden, and the view is the one that shows it (every view in the stacked layout,
// else the maximized one or the last).
bool carriesBookmarkPane(const View* view);
// The search delay (ms) while the mouse hovers the view's bookmark list; 0 not there.
int32_t bookmarkHoverDelay(View* view);

// Gives the painter its first copy of the store's list and the pane's
// question of which view carries it.
// installBookmarkStore calls it.
struct BookmarkStore;
void installBookmarkFiles(BookmarkStore& store);
