// What the code below view/ (loading here in text/, the search passes in
// search/) asks of the window code above it: redrawing, composing the screen
// and the mask rows, the status line, the mouse cursor, the line count of the
// view's line source, the focus offset of its layout, its rows, top line and
// tab size, the menu states after a load, and what a change of the texts does to its filter mode, its path
// selection and a pending search.
//
// The one idea: the lower modules link without view/. They call these
// through the table with the record they work on (a LoadTarget, or the
// SearchSession built on it) as the handle; every View is built on those
// records, and view/ fills the table in every View's constructor, so a
// handle that came from a View always answers. The lower modules know no
// View: this table and the records are all they share with view/.
#pragma once

#include <cstdint>

struct LoadTarget;

// Status hold times, ms.
const int32_t STATUS_HOLD_MS = 500;
const int32_t BLUE_STATUS_HOLD_MS = 1500;

struct ViewHooks {
  void (*redraw)(LoadTarget* view);
  void (*composeScreen)(LoadTarget* view);
  void (*composeMaskRows)(LoadTarget* view);
  void (*setNormalCursor)(LoadTarget* view);
  // The status-line writer: the tick until which the text is held, or 0 after
  // a redraw was asked for.
  int64_t (*setStatus)(LoadTarget* view, const char* text, bool redrawAfter, bool noLog);
  void (*holdStatus)(LoadTarget* view, int32_t ms);   // the status line is kept ms from now
  int32_t (*getLineCount)(const LoadTarget* view, int flags);
  int32_t (*getFocusOffset)(const LoadTarget* view);
  void (*scheduleSearch)(LoadTarget* view, bool typing);   // (re)arm the delayed search
  // The table of views: their number and view i (null outside 0..count-1).
  int32_t (*getViewCount)();
  LoadTarget* (*getViewAt)(int32_t i);
  bool (*isWide)(const LoadTarget* view);
  // The mask setters: the text becomes the find or the path mask and a search follows.
  void (*setFindMask)(LoadTarget* view, const char* text);
  void (*setPathMask)(LoadTarget* view, const char* text);
  void (*setTitle)(LoadTarget* view, const char* text);   // the window title, shown at once
  // The view's text rows, the row of the middle focus mode, its top line
  // (global line shown first) and its tab size.
  int32_t (*getRows)(const LoadTarget* view);
  int32_t (*getMiddleRow)(const LoadTarget* view);
  int32_t (*getTopLine)(const LoadTarget* view);
  void (*setTopLine)(LoadTarget* view, int32_t line);
  int32_t (*getTabSize)(const LoadTarget* view);
  // An Open replaced the texts: the view goes to the top, without a hit.
  void (*resetPosition)(LoadTarget* view);
  // After a load: whether the store holds file records, with a short prefix.
  void (*setSubfileFlags)(LoadTarget* view, bool hasRecords, bool isShortPrefix);
  // After a load: the master frame's menu entries follow the loaded texts.
  void (*updateMenuStates)(LoadTarget* view);
  // The texts changed: the path selection is stale, a scheduled or running
  // search pass is dropped.
  void (*invalidatePathSelection)(LoadTarget* view);
  void (*dropSearch)(LoadTarget* view);
  // 0 normal view, 1 filtered view, 2 list of files; dropping the filter
  // mode shows the normal view again without rebuilding anything.
  int32_t (*getFilterMode)(const LoadTarget* view);
  void (*dropFilterMode)(LoadTarget* view);
  // Around a change of the store: every view leaves its filter mode (with
  // remember, noting it), and afterwards enters the noted mode again.
  void (*leaveFilterModesAll)(bool remember);
  void (*restoreFilterModesAll)(int32_t callerTag);
};
extern ViewHooks viewHooks;

// The filter-mode hooks, each doing nothing while no view filled the table.
void leaveAllFilterModes(bool remember);
void restoreAllFilterModes(int32_t callerTag);

// What the bookmarks do around every rebuild of the texts (a reload, a clip
// text, a fixed text, a commit of edits), always in pairs: before the change
// each bookmark notes its text and its line in it; after it, each is looked
// up again by text index and line and, with readjust, searched by its line
// text. clearForOpen empties the bookmark list before a fresh Open. The
// bookmark store (above view/) sets them; until it does nothing happens.
struct BookmarkHooks {
  void (*anchorBeforeReload)(LoadTarget* view);
  void (*reanchorAfterReload)(LoadTarget* view, bool readjust);
  void (*clearForOpen)(LoadTarget* view);
  // Before a fresh Open: the open set's changes saved (0, or 9 when they
  // could not be written and the Open must not go on). After a fresh load:
  // set 1 of the new texts opened and the set files looked for.
  int32_t (*saveBeforeOpen)(LoadTarget* view);
  void (*openAfterLoad)(LoadTarget* view);
};
extern BookmarkHooks bookmarkHooks;
void anchorBookmarksBeforeReload(LoadTarget* view);
void reanchorBookmarksAfterReload(LoadTarget* view, bool readjust);
