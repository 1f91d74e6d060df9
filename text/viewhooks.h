// What the View methods that live below view/ (loading here in text/, the
// search passes in search/) ask of the window code above them: redrawing,
// composing the screen and the mask rows, the status line, the mouse cursor,
// the line count of the view's line source and the focus offset of its
// layout.
//
// The one idea: the lower modules link without view/. They call these
// through the table; view/ fills it in every View's constructor, so a View
// that exists always answers. This is the whole of what text/ and search/
// need of view/ besides the View record itself (view/view.h).
#pragma once

#include <cstdint>

struct View;

struct ViewHooks {
  void (*redraw)(View* view);
  void (*composeScreen)(View* view);
  void (*composeMaskRows)(View* view);
  void (*setNormalCursor)(View* view);
  // The status-line writer: the tick until which the text is held, or 0 after
  // a redraw was asked for.
  int64_t (*setStatus)(View* view, const char* text, bool redrawAfter, bool noLog);
  int32_t (*getLineCount)(const View* view, int flags);
  int32_t (*getFocusOffset)(const View* view);
  void (*scheduleSearch)(View* view, bool typing);   // (re)arm the delayed search
  // The table of views: their number and view i (null outside 0..count-1).
  int32_t (*getViewCount)();
  View* (*getViewAt)(int32_t i);
  bool (*isWide)(const View* view);
  // The mask setters: the text becomes the find or the path mask and a search follows.
  void (*setFindMask)(View* view, const char* text);
  void (*setPathMask)(View* view, const char* text);
  void (*setTitle)(View* view, const char* text);   // the window title, shown at once
};
extern ViewHooks viewHooks;
