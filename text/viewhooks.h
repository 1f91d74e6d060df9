// What the code below view/ (loading here in text/, the search passes in
// search/) asks of the window code above it: redrawing, composing the screen
// and the mask rows, the status line, the mouse cursor, the line count of the
// view's line source, the focus offset of its layout, its rows, top line and
// tab size, and what a change of the texts does to its filter mode, its path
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
  // The texts changed: the path selection is stale, a scheduled or running
  // search pass is dropped.
  void (*invalidatePathSelection)(LoadTarget* view);
  void (*dropSearch)(LoadTarget* view);
  // 0 normal view, 1 filtered view, 2 list of files; dropping the filter
  // mode shows the normal view again without rebuilding anything.
  int32_t (*getFilterMode)(const LoadTarget* view);
  void (*dropFilterMode)(LoadTarget* view);
};
extern ViewHooks viewHooks;
