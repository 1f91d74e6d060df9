// The bookmark store: the one program-wide list of bookmarks that the
// bookmark pane shows. A bookmark is a whole copy of a view's ViewState taken
// when it was made, plus the line it points at (its spotLine); remark lines
// (a heading of the user's) and spacers (empty remarks) stand in the same
// list. The store is one record, BookmarkStore, that the program makes at
// start-up and hands to every view it makes (View::bookmarkStore); the
// functions of bookmarks/ reach it through the view they are given, on the
// one user-interface thread. The bookmark files, the sets, the clipboard
// text and the pane build on it and are not here.
//
// Invariants: the valid slots of the list are contiguous from slot 0 (the
// list ends at the first slot whose valid flag is clear); the list holds at
// most BOOKMARK_LIST_SLOTS bookmarks; slots 100 and 101 are never part of it
// and stay empty; the free-slot search places new bookmarks only into slots
// 0 to BOOKMARK_FREE_SLOTS - 1, while insertions after the selection,
// moves, deletions and RebuildBookmarks::anchorBeforeReload/reanchorAfterReload
// cover the whole list;
// selected is -1 or the index of a valid slot after every change made here.
#pragma once

#include <cstdint>

#include "bookmarks/bookmarkfiles.h"
#include "search/viewstate.h"

struct View;

// ---- limits ------------------------------------------------------------------------

const int32_t BOOKMARK_SLOT_COUNT = 102;   // slots held
const int32_t BOOKMARK_LIST_SLOTS = 100;   // slots a list may use: 0..99
const int32_t BOOKMARK_FREE_SLOTS = 95;    // slots the free-slot search fills: 0..94
const int32_t BOOKMARK_SUBFILE_NAME_SIZE = 4096;
const int32_t REMARK_STATUS_CHARS = 4056;  // a remark's text shown in the status line
const int32_t REMARK_EDIT_CLICK_MS = 400;  // a click on the selected remark this soon after a release edits it

// Result codes of re-anchoring, ORed by the import.
enum BookmarkAnchorResult : int32_t {
  BOOKMARK_FOUND = 0,
  BOOKMARK_LINE_TOO_SHORT = 16,
  BOOKMARK_WRONG_FORMAT = 32,
  BOOKMARK_FILE_NOT_LOADED = 64,
  BOOKMARK_NOT_FOUND = 128,
  BOOKMARK_INTERNAL = 2048,
};

// Whether an import with this result left the list as it was: a line that
// was no bookmark line keeps it, and so does a text that was no list at all
// (the import's failure result, BOOKMARKS_FAILED of bookmarkfiles.h).
const int BOOKMARK_IMPORT_FAILED = 9;
inline bool importKeptTheList(int result) {
  return (result & (BOOKMARK_LINE_TOO_SHORT | BOOKMARK_WRONG_FORMAT)) != 0 || result == BOOKMARK_IMPORT_FAILED;
}

// ---- the store ------------------------------------------------------------------------

typedef ViewState Bookmark;

struct BookmarkStore {
  Bookmark slots[BOOKMARK_SLOT_COUNT] = {};
  int32_t selected = -1;              // index of the selected slot, -1 none
  bool changed = false;               // the list changed since it was last saved
  bool hintPending = true;            // the first jump of the run shows the hint
  int32_t loading = 0;                // nesting count of set loading
  // File name of the bookmark being loaded or imported, "" none.
  char subfileName[BOOKMARK_SUBFILE_NAME_SIZE] = "";

  // the sets (bookmarkfiles.h)
  int32_t openSet = -1;               // 1..9, -1 none
  int32_t setMask = 0;                // bit n-1: the file of set n exists
  bool pathConfirmed = false;         // "save bookmarks to this path?" was answered yes in this run
  // The set whose last load failed part-way (its list holds only what was
  // read), 0 none: its next save asks first, even a silent one.
  int32_t partlyLoadedSet = 0;
  // The set file as its last load or save left it: a save over a file that
  // changed since asks first.
  BookmarkFileStamp fileStamp = {};
  // What the last failed save said, for the questions and status lines that
  // follow it ("cannot write bookmark file: <name> (<reason>)"); empty after
  // a save that worked.
  char saveFailure[BOOKMARK_FAILURE_TEXT_SIZE] = "";
  // The line in hand of the clipboard text: formatBookmarkLine writes it,
  // parseBookmarkLine reads it.
  char lineBuffer[BOOKMARK_LINE_BUFFER_SIZE] = "";

  // the pane
  int32_t dragTargetView = -1;        // the view a sideways drag would open the bookmark in, -1 none
  int32_t dumpCounter = 0;            // dumps made, numbering the dump texts

  // Bookmarks in the list: the index of the first invalid slot among 0..99.
  int32_t count() const;
  // Every slot empty and nothing selected (start-up, a fresh Open).
  void clearSlots();
};

// Hands the bookmarks to the views for rebuilds of the texts (those in the
// table and those made later) and gives the pane its first copy of this
// store. Start-up calls it once with the program's store; tests call it with
// theirs.
void installBookmarkStore(BookmarkStore& store);

// Places a remark read from a set file where it was saved: at the line in
// text of the text named by the store's subfileName (without a name, at that
// global line), so that saving the set again writes the same reference. A
// remark is never searched and never lost: a text not loaded or a line
// outside it leaves it at line 0.
void placeRemark(View& view, Bookmark& remark, int32_t lineInText);

// Whether a line's text matches a bookmark's text: both without any white
// space (at most TEXT_COMPARE_CHARS of each copy); exact: equal, else the
// line contains the text. Containing an empty text is no match: an empty
// title would otherwise match every line.
const int32_t TEXT_COMPARE_CHARS = 4086;
bool compareIgnoringWhitespace(const char* line, const char* text, bool exact);
