// The editor of one view (see editor.h): setting up and sharing the buffer,
// the cursor and its blink, the conversions between character indexes and
// screen columns with tabs, the line-offset ring, and keeping the cursors of
// other views on the same buffer in place.
#include "editor/editor.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "lib/basic.h"
#include "lib/result.h"
#include "settings/config.h"
#include "settings/messagebox.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/textblock.h"
#include "view/view.h"
#include "view/viewset.h"

int32_t editorCount = 0;
// One value shared by the whole program: an editor whose configured speed lies in range sets it
// for the editors already open too.
int32_t cursorBlinkPeriod = CURSOR_BLINK_MIN_MS;

namespace {

// A text whose file name begins with this is filled from UNTITLED_TEXT in the constructor instead
// of being loaded through reload().
const char* const UNTITLED_PREFIX = "// untitled";
const char* const UNTITLED_TEXT = " \r\n";

const char* const INTEGRITY_BOX_CAPTION = "Text integrity problem";
const char* const INTEGRITY_BOX_TEXT =
    "Internal checks indicated a problem in the text.\nYour changes are saved, but please verify\n"
    "if the saved text contains any errors.\n";

// Place tags of the column setters in this file (diagnostics only).
const int32_t TAG_RESTORE = 1;
const int32_t TAG_RELOAD = 2;
const int32_t TAG_OTHER_VIEW = 3;

// The next stop strictly right of column: with tab 8, columns 0 to 7 give 8 and column 8 gives 16.
// tab must be above zero, which tabSize() ensures.
int32_t nextTabStop(int32_t column, int32_t tab) { return (column / tab + 1) * tab; }

// Every other view's active editor, in table order up to the first empty slot.
template <typename Action>
void forOtherEditors(const View* self, Action action) {
  // Views have to be packed at the front of the table, since a gap would hide the views behind it.
  // Only a view's current editor is reached.
  for (int32_t i = 0; i < MAX_VIEWS && views[i]; i++)
    if (views[i] != self && views[i]->editor) action(views[i]->editor);
}

}  // namespace

// ---- life --------------------------------------------------------------------------------------

Editor::Editor(TextBlock* block, View* ownerView, int32_t, int flags) {
  // Zeroes all members at once, which is allowed only while none of them has a constructor or
  // virtual functions of its own. Later code relies on it, for example on blinkStamp 0 meaning
  // unset.
  memset((void*)this, 0, sizeof(*this));
  answerForStoreOf(block);
  view = ownerView;
  line = 2;
  clearLineCache(0);
  if (liveConfig.cursorBlinkSpeed >= CURSOR_BLINK_MIN_MS && liveConfig.cursorBlinkSpeed <= CURSOR_BLINK_MAX_MS)
    cursorBlinkPeriod = liveConfig.cursorBlinkSpeed;
  // Counted before the early returns below, because the destructor also runs for an editor that
  // failed to set up, and it counts down unconditionally.
  editorCount++;
  if (!block) {
    errorFlag = 1;
    setErrorText("no text");
    return;
  }

  // A block that already has a buffer is being edited elsewhere or was before; this editor joins
  // it without loading, so unsaved changes in it stay.
  buffer = block->editBuffer;
  if (buffer) {
    (void)buffer->lock();   // always RESULT_DONE
    if (traceMode) showStatus("reuse editor, locks=%ld", (long)buffer->lockCount);
    if ((flags & EDITOR_RESTORE_CURSOR) && buffer->savedLine >= 2 && buffer->savedLine < buffer->lineCount) {
      line = clampLine(buffer->savedLine, true);
      // The shown line is the text and its blank; a saved column up to its
      // length comes back, at most on the blank, where typing appends.
      int32_t start = lineStartInBlock(line);
      int32_t length = start >= 0 ? lineLength(start) : 0;
      int32_t saved = buffer->savedColumn;
      // For a line of length 5, a saved 3 returns as 3, and 5 or 6 as 5; 7 no longer fits and
      // leaves the column at 0.
      if (saved >= 0 && saved <= length + 1) setColumn(saved < length ? saved : length, TAG_RESTORE);
    }
    return;
  }

  buffer = new (std::nothrow) EditBuffer();
  if (!buffer) {
    errorFlag = 1;
    setErrorText("out of memory");
    return;
  }
  (void)buffer->lock();                           // always RESULT_DONE
  (void)attachEditBuffer(block, buffer);          // always RESULT_DONE
  // The line count the store knows for this block, kept as the base of getLineCountDelta().
  buffer->blockLineCount = (int32_t)block->lineCount;
  const char* name = block->getFileName();
  if (name && strncmp(name, UNTITLED_PREFIX, strlen(UNTITLED_PREFIX)) == 0) {
    char message[EDIT_MESSAGE_SIZE];
    if (buffer->load(message, UNTITLED_TEXT) != RESULT_DONE) {
      errorFlag = 1;
      setErrorText(message);
    }
  } else {
    (void)reload();   // a failure sets the error flag and text, which the session shows
  }
  clearLineCache(0);
  if (traceMode) showStatus("initial edit, locks=%ld", (long)buffer->lockCount);
}

// Gives back the one lock taken in the constructor. Nothing is saved here, and the buffer is not
// deleted directly because other editors may share it.
Editor::~Editor() {
  if (buffer) buffer->unlock();
  editorCount--;
  buffer = nullptr;
  view = nullptr;
}

int32_t Editor::getFirstLine() const {
  TextBlock* block = getBlock();
  return block ? block->firstLine : 0;
}

int32_t Editor::getTextLineCount() const {
  if (!buffer || buffer->lineCount < EDIT_FRAME_LINES) return 0;
  return buffer->lineCount - EDIT_FRAME_LINES;
}

// How far lines behind the block are shifted: a block of 10 lines whose buffer has grown to 12
// gives 2; removed lines give a negative number.
int32_t Editor::getLineCountDelta() const { return buffer ? buffer->lineCount - buffer->blockLineCount : 0; }

// ---- the buffer ------------------------------------------------------------------------------------

void Editor::setModified(bool flag) {
  if (buffer) buffer->setModified(flag);
}

int Editor::reload() {
  if (!buffer) return RESULT_REPORTED;
  char message[EDIT_MESSAGE_SIZE];
  int result = buffer->load(message, nullptr);
  // Done whether or not the load succeeded, since the remembered offsets belong to the former
  // text. Each editor has its own ring, so those of the other views on this buffer must go as
  // well.
  clearLineCache(TAG_RELOAD);
  clearOtherLineCaches();
  line = clampLine(line, true);
  int32_t start = lineStartInBlock(line);
  int32_t length = start >= 0 ? lineLength(start) : 0;
  // Only a column past the new line end is moved, and the free column then follows it; otherwise
  // both stay as they were.
  if (column > length) setColumn(length, TAG_RELOAD);
  if (result != RESULT_DONE) {
    errorFlag = 1;
    setErrorText(message);
  }
  return result;
}

int Editor::revert() {
  setModified(false);
  int result = reload();
  if (result != RESULT_DONE) {
    if (errorText[0]) logError("cannot revert %s: %s", buffer ? buffer->fileName() : "", errorText);
    return result;
  }
  return RESULT_DONE;
}

int Editor::saveIfModified() {
  if (!isModified()) return RESULT_NOTHING_DONE;
  // A reported problem does not stop the save. The buffer cannot be null here, because
  // isModified() is false without one.
  if (checkIntegrity("soc", 2) != RESULT_DONE) showMessageBox(INTEGRITY_BOX_CAPTION, INTEGRITY_BOX_TEXT);
  return buffer->save();
}

int Editor::checkIntegrity(const char* tag, int level) {
  if (!buffer) return RESULT_DONE;
  int result = buffer->checkIntegrity(tag, level);
  // A repair may have moved line starts, so the cached offsets cannot be kept.
  if (result != RESULT_DONE) clearLineCache(0);
  return result;
}

int Editor::growBuffer(int32_t extra) {
  if (!buffer) return RESULT_REPORTED;
  int result = buffer->grow(extra);
  if (result == RESULT_DONE) clearLineCache(0);
  return result;
}

// ---- cursor and blink ----------------------------------------------------------------------------------

void Editor::setColumn(int32_t newColumn, int32_t tag, int32_t free) {
  // Stored without a range check; callers first limit the column to the line's length.
  column = newColumn;
  placeTag = tag;
  freeColumn = free < 0 ? newColumn : free;
}

// Puts the phase back to 0, so the cursor is visible at once and stays so for half a period.
void Editor::restartBlink() { blinkStamp = (int64_t)getTicks(); }

int64_t Editor::getBlinkPhase() {
  int64_t now = (int64_t)getTicks();
  if (blinkStamp == 0) {
    blinkStamp = now;
    return 0;
  }
  int64_t elapsed = now - blinkStamp;
  return cursorBlinkPeriod > 0 ? elapsed % cursorBlinkPeriod : elapsed;
}

// On during the first half of each period: with 1000 ms, 2300 ms after the start is phase 300 and
// on, 2700 ms is phase 700 and off.
bool Editor::isCursorBlinkOn() { return getBlinkPhase() < cursorBlinkPeriod / 2; }

// ---- columns with tabs -----------------------------------------------------------------------------------

int32_t Editor::tabSize() const {
  // The fallback to 8 also covers a missing view and keeps nextTabStop() from dividing by zero.
  int32_t tab = view ? view->search.state.tabSize : 0;
  return tab > 0 ? tab : 8;
}

int32_t Editor::lineStartInBlock(int32_t lineInBlock) const {
  if (!buffer || !buffer->text || lineInBlock < 2 || lineInBlock > buffer->lineCount - 2) return -1;
  return buffer->lineOffset(lineInBlock - 2);
}

int32_t Editor::getScreenColumn(bool expandTabs, bool useFreeColumn) const {
  int32_t target = useFreeColumn ? freeColumn : column;
  // Without tab expansion the plain character index is returned, and the horizontal offset is not
  // subtracted.
  if (!expandTabs || !isLineInBlock(line)) return target;
  int32_t start = lineStartInBlock(line);
  int32_t length = start >= 0 ? lineLength(start) : 0;
  // The column counts at most one position past the line end; the free
  // column goes on beyond it.
  int32_t steps = useFreeColumn ? target : (target < length + 1 ? target : length + 1);
  if (steps > COLUMN_STEP_LIMIT) steps = COLUMN_STEP_LIMIT;
  int32_t tab = tabSize();
  int32_t screen = 0;
  // With tab 8 and a line of TAB, a, b, column 2 goes 0, 8, 9. Positions past the end count one
  // each, and the text is not read there, so a start of -1 with length 0 does no harm.
  for (int32_t i = 0; i < steps; i++)
    screen = i < length && buffer->text[start + i] == '\t' ? nextTabStop(screen, tab) : screen + 1;
  return screen - (view ? view->search.state.horizontalOffset : 0);
}

int32_t Editor::charIndexFromScreen(int32_t lineInBlock, int32_t screenColumn, int32_t* outFreeIndex) const {
  if (!isLineInBlock(lineInBlock)) {
    if (outFreeIndex) *outFreeIndex = 0;
    return 0;
  }
  int32_t start = lineStartInBlock(lineInBlock);
  int32_t length = start >= 0 ? lineLength(start) : 0;
  int32_t tab = tabSize();
  int32_t screen = 0, index = 0;
  // Walks until the wanted column is reached or passed, so a place inside a tab yields the
  // character after it: with a leading tab of 8, screen column 3 gives index 1. screenColumn
  // counts from the start of the line; no horizontal offset is added.
  while (screen < screenColumn && index < COLUMN_STEP_LIMIT) {
    screen = index < length && buffer->text[start + index] == '\t' ? nextTabStop(screen, tab) : screen + 1;
    index++;
  }
  // The free index keeps going past the line end while the result stops there: on a line of 3
  // plain characters, screen column 10 gives free index 10 and result 3.
  if (outFreeIndex) *outFreeIndex = index;
  return index < length ? index : length;
}

int32_t Editor::textColumnFromScreen(int32_t absoluteLine, int32_t screenColumn, int32_t* outFreeIndex) const {
  int32_t lineInBlock = absoluteLine - getFirstLine();
  // Lines outside the edited block are not in this buffer, so their column passes through
  // unconverted.
  if (isLineInBlock(lineInBlock)) return charIndexFromScreen(lineInBlock, screenColumn, outFreeIndex);
  if (outFreeIndex) *outFreeIndex = screenColumn;
  return screenColumn;
}

int32_t Editor::screenColumnFromIndex(int32_t lineInBlock, int32_t index) const {
  int32_t start = lineStartInBlock(lineInBlock);
  int32_t length = start >= 0 ? lineLength(start) : 0;
  int32_t tab = tabSize();
  int32_t screen = 0;
  // Stops one past the line end: on a line of 3 plain characters, index 9 gives 4. Unlike
  // getScreenColumn(), the result is independent of horizontal scrolling.
  for (int32_t i = 0; i < index && i < COLUMN_STEP_LIMIT; i++) {
    if (i >= length) {
      screen++;   // the line end counts one
      break;
    }
    screen = buffer->text[start + i] == '\t' ? nextTabStop(screen, tab) : screen + 1;
  }
  return screen;
}

int32_t Editor::screenColumnFromText(int32_t absoluteLine, int32_t index) const {
  int32_t lineInBlock = absoluteLine - getFirstLine();
  return isLineInBlock(lineInBlock) ? screenColumnFromIndex(lineInBlock, index) : index;
}

// ---- lines -------------------------------------------------------------------------------------------------

int32_t Editor::clampLine(int32_t lineInBlock, bool excludeLast) const {
  int32_t count = buffer ? buffer->lineCount : 0;
  // With 10 lines the range is 2 to 8, or 2 to 9 when the closing blank is allowed. The upper
  // limit is applied last, so a missing or very short buffer can give less than 2, but not less
  // than 0.
  int32_t highest = excludeLast ? count - 2 : count - 1;
  if (lineInBlock < 2) lineInBlock = 2;
  if (lineInBlock > highest) lineInBlock = highest;
  return lineInBlock < 0 ? 0 : lineInBlock;
}

bool Editor::isTextLine(int32_t absoluteLine) const {
  int32_t first = getFirstLine();
  return buffer && absoluteLine >= first + 2 && absoluteLine < first + buffer->lineCount;
}

bool Editor::isLineInBlock(int32_t lineInBlock) const {
  return buffer && lineInBlock >= 0 && lineInBlock < buffer->lineCount;
}

int Editor::placeCursor(int32_t newLine, int32_t newColumn, bool isScreenPosition, bool onlyNearText, int32_t tag) {
  int32_t lineInBlock = newLine;
  int32_t index = newColumn;
  int32_t freeIndex = newColumn;
  if (isScreenPosition) {
    // A screen position comes with an absolute line; otherwise newLine is already within the block
    // and newColumn is a character index.
    lineInBlock = newLine - getFirstLine();
    index = charIndexFromScreen(lineInBlock, newColumn, &freeIndex);
  }
  lineInBlock = clampLine(lineInBlock, true);
  int32_t start = lineStartInBlock(lineInBlock);
  int32_t shown = (start >= 0 ? lineLength(start) : 0) + 1;   // the text and its blank
  // How far right of the shown line the place lies, as the user asked for it.
  int32_t distance = freeIndex - shown;
  if (index > shown - 1) index = shown - 1;
  if (index < 0) index = 0;
  // Uses the free index, since index has already been cut to the line. With length 5, shown is 6:
  // a place at 7 is accepted, 8 is refused. The return comes before any member changes, so cursor
  // and blink are untouched.
  if (onlyNearText && distance > 1) return RESULT_NOTHING_DONE;
  setColumn(index, tag, vlConfig.getFlag(OPT_FREE_CURSOR) ? freeIndex : index);
  line = lineInBlock;
  restartBlink();
  return RESULT_DONE;
}

// ---- the line-offset ring -------------------------------------------------------------------------------------

void Editor::clearLineCache(int32_t) {
  for (int32_t i = 0; i < LINE_CACHE_SLOTS; i++) {
    // -1 cannot match a lookup, because findLineStart() refuses negative lines.
    cacheLines[i] = -1;
    cacheOffsets[i] = 0;
  }
  cacheIndex = 0;
}

void Editor::cacheLineOffset(int32_t absoluteLine, int32_t offset) {
  cacheLines[cacheIndex] = absoluteLine;
  cacheOffsets[cacheIndex] = offset;
  // Once all slots are used, the oldest pair is overwritten.
  cacheIndex = (cacheIndex + 1) % LINE_CACHE_SLOTS;
}

int32_t Editor::findLineStart(int32_t absoluteLine) {
  if (!buffer || !buffer->text || absoluteLine < 0) return -1;
  const char* text = buffer->text;
  for (int32_t i = 0; i < LINE_CACHE_SLOTS; i++) {
    if (cacheLines[i] != absoluteLine) continue;
    int32_t offset = cacheOffsets[i];
    // Catches offsets that no longer follow a line feed, but only shows that some line starts
    // there, not which one. Whoever changes the text must therefore still shift or clear the
    // pairs.
    if (offset >= 0 && offset <= buffer->length && (offset == 0 || text[offset - 1] == '\n')) return offset;
    break;   // stale: the ring is refilled below
  }
  // A miss refills the whole ring, so that no pair from before survives it.
  clearLineCache(0);
  int32_t found = -1;
  int32_t lineNumber = getFirstLine() + 2;
  int32_t cacheFrom = absoluteLine - LINE_CACHE_LEAD > 0 ? absoluteLine - LINE_CACHE_LEAD : 0;
  for (int32_t at = 0; at < buffer->length; at++) {
    if (text[at] != '\n') continue;
    lineNumber++;
    if (lineNumber >= cacheFrom) cacheLineOffset(lineNumber, at + 1);
    if (lineNumber == absoluteLine) found = at + 1;
    if (lineNumber > absoluteLine + LINE_CACHE_LEAD) break;
  }
  return found;
}

// For changes that keep the number of lines: offsets move but line numbers do not. The changed
// line's own start stays put, hence the strict comparison, which also passes over empty slots.
void Editor::shiftCachedOffsets(int32_t absoluteLine, int32_t delta) {
  for (int32_t i = 0; i < LINE_CACHE_SLOTS; i++)
    if (cacheLines[i] > absoluteLine) cacheOffsets[i] += delta;
}

// ---- messages --------------------------------------------------------------------------------------------------

void Editor::setErrorText(const char* text) { copyString(errorText, text, EDITOR_ERROR_SIZE); }

void Editor::showStatus(const char* format, ...) {
  char text[EDITOR_STATUS_SIZE];
  va_list args;
  va_start(args, format);
  // Longer messages are cut to fit and still terminated.
  vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  if (!view) return;
  view->setStatusExpiry(EDITOR_STATUS_HOLD_MS);
  view->setStatus(text, true, false);
}

// Stored in the shared buffer, so the last editor to call this decides where one opened with
// EDITOR_RESTORE_CURSOR starts. The free column is not kept.
void Editor::rememberCursor() {
  if (!buffer) return;
  buffer->savedColumn = column;
  buffer->savedLine = line;
}

// ---- other views on the same buffer -----------------------------------------------------------------------------

void Editor::captureCursor() {
  // Has to run before the text changes, while the line starts still match the cursor;
  // adjustCursorAfterChange() works from these values.
  int32_t start = lineStartInBlock(line);
  capturedOffset = (start >= 0 ? start : 0) + column;
  capturedRow = getCursorLine() - (view ? view->search.state.topLine : 0);
}

// The first half of a pair: call it before the change and adjustOtherCursors() after it. Editors
// on other buffers are captured too, which has no effect, as the second half skips them.
void Editor::captureOtherCursors() {
  forOtherEditors(view, [](Editor* other) { other->captureCursor(); });
}

void Editor::adjustOtherCursors(bool isDelete, int32_t offset, int32_t count) {
  EditBuffer* shared = buffer;
  forOtherEditors(view, [&](Editor* other) {
    if (other->buffer != shared) return;
    other->adjustCursorAfterChange(isDelete, offset, count);
    other->clearLineCache(TAG_OTHER_VIEW);
  });
}

void Editor::adjustCursorAfterChange(bool isDelete, int32_t offset, int32_t count) {
  if (!buffer || !buffer->text) return;
  // Offsets refer to the text before the change. For a cursor at 20, inserting 3 at 20 gives 23,
  // deleting 5 at 10 gives 15, and deleting 15 at 10 covers the cursor and gives 10.
  int32_t was = capturedOffset;
  int32_t now = was;
  if (!isDelete) {
    if (was >= offset) now = was + count;
  } else if (was >= offset + count) {
    now = was - count;
  } else if (was >= offset) {
    now = offset;
  }
  // A change wholly behind the cursor leaves its line and column valid, so the scan and the
  // scrolling are skipped.
  if (now == was) return;
  if (now > buffer->length) now = buffer->length;
  if (now < 0) now = 0;
  // The line holding the offset: an offset at a line's LF belongs to it.
  int32_t lines = 0, start = 0;
  for (int32_t at = 0; at < now; at++)
    if (buffer->text[at] == '\n') {
      lines++;
      start = at + 1;
    }
  line = 2 + lines;
  setColumn(now - start, TAG_OTHER_VIEW);
  if (view) view->search.state.topLine = view->clampLine(getCursorLine() - capturedRow);
}

void Editor::clearOtherLineCaches() {
  // The text is shared but each editor has its own ring, so a change made here outdates the
  // others' pairs.
  EditBuffer* shared = buffer;
  forOtherEditors(view, [&](Editor* other) {
    if (other->buffer == shared) other->clearLineCache(TAG_OTHER_VIEW);
  });
}

void Editor::refreshOtherViews() {
  EditBuffer* shared = buffer;
  forOtherEditors(view, [&](Editor* other) {
    if (other->buffer != shared) return;
    // Dropped before drawing, so the redraw cannot pick up offsets from before the change.
    other->clearLineCache(TAG_OTHER_VIEW);
    if (other->view) {
      other->view->composeScreen();
      other->view->redraw();
    }
  });
  // Records this editor's own cursor line, not that of the views just redrawn.
  lastCursorLine = getCursorLine();
}
