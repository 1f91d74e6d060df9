// What the bookmarks layer does for one view: its bookmark pane's and
// position history's state (BookmarkPaneState, owned by the view), and the
// operations on the bookmark store, the history, the set files, the
// clipboard text and the pane, each a function taking the view it works in.
// The store itself is the program's one BookmarkStore (bookmarkstore.h),
// reached through the view; view/ calls none of these.
#pragma once

#include <cstdint>

#include "bookmarks/bookmarkstore.h"
#include "search/viewstate.h"
#include "view/view.h"

struct TagWriter;

// ---- the per-view state ---------------------------------------------------------------

// The position history of a view: the ring uses the first n slots, n from
// the setting historymaxsteps (VLConfig::getHistorySteps: 0 off, else 3 to
// 16). nextSlot is where the next stored position goes; after a step it is
// the slot of the position shown. A slot's valid flag tells whether it
// holds a position; its cachedBlock is always null (positions are kept as
// text index and line in text, so they survive renumbered lines).
const int HISTORY_SLOTS = 19;
struct HistoryRing {
  ViewState slots[HISTORY_SLOTS] = {};
  int32_t nextSlot = 0;
};

// The mouse on the bookmark pane (bookmarkpane.cpp): the drags under way,
// set only between a button's press and its release.
struct BookmarkPaneDrag {
  uint8_t splitter = 0;          // the pane's left edge is being dragged
  uint8_t bookmark = 0;          // a bookmark row is being dragged
  int32_t lastX = 0, lastY = 0;  // mouse position of the previous drag step
  int32_t steps = 0;             // horizontal moves over the selected row
  uint8_t sideways = 0;          // a sideways drag is under way (opens the bookmark in another view)
  int32_t sidewaysRow = 0;       // its bookmark row
  int32_t sidewaysStartX = 0;    // its start x
};

struct BookmarkPaneState : BookmarkViewPart {
  HistoryRing history;           // back and forward positions (history.cpp)
  ViewState swapSlot = {};       // swap space of swapBookmarks
  BookmarkPaneDrag paneDrag;     // the mouse on the bookmark pane
  uint8_t hoverState = 0;        // a BOOKMARK_HOVER_ state (bookmarkhover.h)
};

// The view's pane state, made on first use.
BookmarkPaneState& bookmarkPaneState(View& view);
// The store the view was handed (View::bookmarkStore); the bookmark
// functions reach the store only through this. A view the program made has
// one; a view made without (an internal error, logged once) gets an empty
// stand-in store with no set open, never a null one.
BookmarkStore& bookmarkStoreOf(const View& view);

// ---- the store (bookmarkstore.cpp) ----------------------------------------------------------

// mode 0 a bookmark of the line, 1 a remark of the find mask, 2 the selected
// remark's text replaced.
[[nodiscard]] int addBookmark(View& view, int32_t line, int32_t mode);   // 0 made, 1 not
void fillBookmarkSlot(View& view, int32_t slot, int32_t line, int32_t mode);
void deleteBookmark(View& view, int32_t index, bool noRedraw);
// 'u' 'd' move (selectOnly: select the neighbour), 'l' 'r' outdent and
// indent; withControl: only the selected line.
void moveBookmark(View& view, int32_t code, bool selectOnly, bool withControl);
void swapBookmarks(View& view, int32_t a, int32_t b);
[[nodiscard]] int selectBookmark(View& view, int32_t index);
// slot -1: the current history slot. 0 done, 1 nothing to go to.
[[nodiscard]] int gotoBookmark(View& view, int32_t slot, bool focusFile, bool recordHistory);
bool hasBookmarksToSave(View& view, bool changedOnly);
void recordTextPosition(View& view, ViewState& position);
void restoreTextPosition(View& view, ViewState& position);

// ---- re-anchoring (anchoring.cpp); results are BOOKMARK_ codes -----------------------------

[[nodiscard]] int anchorBookmark(View& view, ViewState& bookmark, int32_t lineInText);
[[nodiscard]] int searchBookmarkNearby(View& view, const char* tag, ViewState& bookmark, bool byLine, bool report);
[[nodiscard]] int searchBookmarkEverywhere(View& view, const char* tag, ViewState& bookmark, bool byLine,
                                           bool report);
bool askFarBookmarkSearch(View& view, const char* title);
void anchorBookmarksBeforeReload(View& view);
void reanchorBookmarksAfterReload(View& view, bool readjust);
void clearTextsAndBookmarks(View& view);
int32_t bookmarkRowsOffset(const View& view);

// ---- the history ring (history.cpp) ---------------------------------------------------------

void setUndo(View& view, const char* reason);
int useUndo(View& view, bool testOnly);    // 1 stepped (testOnly: possible), else 0
int useRedo(View& view, bool testOnly);
inline bool canUseUndo(View& view) { return useUndo(view, true) != 0; }
inline bool canUseRedo(View& view) { return useRedo(view, true) != 0; }
// The ring's slot count and its index arithmetic, from the setting alone.
int32_t historySlotCount();
int32_t wrapHistoryIndex(int32_t i);
int32_t prevHistoryIndex(int32_t i);
int32_t nextHistoryIndex(int32_t i);
// After the setup dialog: when the slot count differs from notedSlots,
// every view's ring is emptied and the view redrawn.
void clearHistoryIfStepsChanged(int32_t notedSlots);

// ---- the diagnostic dump (recenterrors.cpp) ---------------------------------------------------

void dumpBookmarks(View& view);

// ---- the set files (bookmarkfile.cpp) ---------------------------------------------------------

// saveBookmarkSet: 0 written, 1 declined, 9 error (reported);
// loadBookmarkSet: 0 all loaded, 1 the last record was loaded but lost, 5 no
// file, 9 an error.
int32_t getCommonFolderLength(View& view);
const char* getBookmarkFileName(View& view, const ViewState& bookmark, int32_t* outPrefixLine);
void writeBookmarkRecord(View& view, TagWriter& out, ViewState& bookmark, int32_t commonLength);
// A save asks before it replaces a set file that holds bookmarks and was
// never read by this store (not the file its open set was read from or last
// saved to), as it asks before it replaces one changed on disk since.
[[nodiscard]] int saveBookmarkSet(View& view, int32_t set, bool silent);
// A set file copied from the file the store last read or saved counts as
// read under its new name (a save to another base path).
void takeCopiedSetFile(View& view, const char* from, const char* to);
[[nodiscard]] int loadBookmarkSet(View& view, int32_t set, const ViewState& loadingState, int32_t* outLost,
                                  const char* prefix);

// ---- the sets (bookmarksets.cpp) ---------------------------------------------------------------

[[nodiscard]] int openBookmarkSet(View& view, int32_t set);
void loadStartBookmarkSet(View& view, int32_t set);
void scanBookmarkSets(View& view);
[[nodiscard]] int loadBookmarksFrom(View& view);
[[nodiscard]] int saveBookmarksTo(View& view);
[[nodiscard]] int clearBookmarkSet(View& view);
// CONTROL+S: a silent save when the list changed or withShift.
[[nodiscard]] int saveBookmarksCommand(View& view, bool withShift);
// At exit, when the open set's list changed: 0 saved or nothing to save,
// 1 declined, 9 not written.
[[nodiscard]] int saveBookmarksAtExit(View& view);

// ---- the list as clipboard text (bookmarktext.cpp) ----------------------------------------------

[[nodiscard]] int copyBookmarksToClipboard(View& view);
void formatBookmarkLine(View& view, const ViewState& bookmark, int32_t commonLength);
[[nodiscard]] int importBookmarks(View& view, const char* text);
[[nodiscard]] int parseBookmarkLine(View& view, ViewState& slot);

// ---- the pane (bookmarkpane.cpp) -----------------------------------------------------------------

// mode 0 left, 1 right, 2 middle button; with outRow only the row under the
// point is reported.
bool clickBookmarkList(View& view, int32_t x, int32_t y, bool deleteClick, int32_t mode, int32_t* outRow,
                       int32_t* outX);
bool clickBookmarkSetTab(View& view, int32_t x, int32_t y, int32_t* outSet);
bool startBookmarkSplitterDrag(View& view, int32_t x, int32_t y);
bool dragBookmarkSplitter(View& view, int32_t x, int32_t y);
void endBookmarkSplitterDrag(View& view);
void startBookmarkDrag(View& view, int32_t x, int32_t y);
void dragBookmark(View& view, int32_t x, int32_t y);
void endBookmarkDrag(View& view);
bool pickDragTargetView(View& view, int32_t startX, int32_t x);
// View timer 6: a held click on the selected row starts a drag.
void onBookmarkDragTimer(View& view);
