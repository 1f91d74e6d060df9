// What the code below view/ (loading here in text/, the search passes in
// search/) asks of the window it works for: redrawing, composing the screen
// and the mask rows, the status line, the mouse cursor, the line count of the
// view's line source, the focus offset of its layout, its rows, top line and
// tab size, the menu states after a load, what a change of the texts does to
// its filter mode, its path selection and a pending search, and the rows and
// metrics the loading rows are written with.
//
// The one idea: the lower modules link without view/. A load target holds the
// window it loads for as this interface (LoadTarget::host), set when the view
// makes it; view/ answers it for every View. The lower modules know no View:
// this interface and the records are all they share with view/.
#pragma once

#include <cstdint>

struct TextBlock;

// Status hold times, ms.
const int32_t STATUS_HOLD_MS = 500;
const int32_t BLUE_STATUS_HOLD_MS = 1500;

struct LoadWindow {
  virtual void redraw() = 0;
  virtual void composeScreen() = 0;
  virtual void composeMaskRows() = 0;
  virtual void setNormalCursor() = 0;
  // The status-line writer: the tick until which the text is held, or 0
  // after a redraw was asked for.
  virtual int64_t setStatus(const char* text, bool redrawAfter, bool noLog) = 0;
  virtual void holdStatus(int32_t ms) = 0;   // the status line is kept ms from now
  virtual int32_t lineCount(int flags) const = 0;
  virtual int32_t focusOffset() const = 0;
  virtual void scheduleSearch(bool typing) = 0;   // (re)arm the delayed search
  // The mask setters: the text becomes the find or the path mask and a search follows.
  virtual void setFindMask(const char* text) = 0;
  virtual void setPathMask(const char* text) = 0;
  virtual void setTitle(const char* text) = 0;   // the window title, shown at once
  // The view's text rows, the row of the middle focus mode, its top line
  // (global line shown first) and its tab size.
  virtual int32_t rows() const = 0;
  virtual int32_t middleRow() const = 0;
  virtual int32_t topLine() const = 0;
  virtual void setTopLine(int32_t line) = 0;
  virtual int32_t tabSize() const = 0;
  // An Open replaced the texts: the view goes to the top, without a hit.
  virtual void resetPosition() = 0;
  // After a load: whether the store holds file records, with a short prefix.
  virtual void setSubfileFlags(bool hasRecords, bool isShortPrefix) = 0;
  // After a load: the master frame's menu entries follow the loaded texts.
  virtual void updateMenuStates() = 0;
  // The texts changed: the path selection is stale, a scheduled or running
  // search pass is dropped.
  virtual void invalidatePathSelection() = 0;
  virtual void dropSearch() = 0;
  // 0 normal view, 1 filtered view, 2 list of files; leaving the filter
  // mode frees its rows and shows the normal view again.
  virtual int32_t filterMode() const = 0;
  virtual void leaveFilterMode() = 0;
  // Around a change of the store: every view leaves its filter mode (with
  // remember, noting it), and afterwards enters the noted mode again.
  virtual void leaveAllFilterModes(bool remember) = 0;
  virtual void restoreAllFilterModes(int32_t callerTag) = 0;
  // An Open replaced the texts: a colour text shown before is gone.
  virtual void endColourTextMode() = 0;
  // The loading rows: one row of the view's screen, its text and its
  // attribute letters (the letters replace the whole row's).
  virtual void setScreenText(int32_t row, const char* text) = 0;
  virtual void setScreenAttrs(int32_t row, const char* letters) = 0;
  // Pixels: the master frame's width, the text font's character width and
  // row height (0 until measured), the view's client height.
  virtual int32_t frameWidth() const = 0;
  virtual int32_t charWidth() const = 0;
  virtual int32_t lineHeight() const = 0;
  virtual int32_t clientHeight() const = 0;
  // The text a jump to the file named by reference would show in this window
  // (TextStore::findJumpTarget, which lives beside the jumps in view/); null
  // when none or while busy.
  virtual TextBlock* findJumpTarget(const char* reference) = 0;
  // The clipboard holds absolute file names: the window offers them with
  // the load target's two offer labels (the clip-URL menu opens).
  virtual void showClipNameOffer() = 0;

 protected:
  ~LoadWindow() = default;
};
