// The editor: the editing state of one view on one text. It keeps the cursor
// (a character index and a line within the text block), the wanted free
// column, the blink phase, the line buffers the view draws from while it
// edits, and a ring of (line, offset) pairs that turns line numbers into
// positions in the shared EditBuffer.
//
// The one idea: a view that edits sees the edited block through its editor
// (getLineText and the routing below), every other line from the store,
// shifted by the difference of the buffer's and the block's line counts;
// other views on the same buffer are kept in step through their captured
// cursors.
//
// Lines within the block: 0 the header line, 1 the file name, 2 the first
// text line, lineCount - 1 the closing blank. The cursor stays within
// 2 .. lineCount - 2. An absolute line is the block's first global line F
// plus the line within the block.
//
// The editing operations and undo are in editor/editops.cpp, the edit
// sessions in editor/sessions.h, Repeat Edit and the finds in
// editor/recentedit.h, the cursor keys in editor/cursorkeys.h; the input
// messages reach the editor through app/editorinput.h.
#pragma once

#include <cstdint>

#include "editor/editbuffer.h"

struct View;
struct TextBlock;

// ---- limits -------------------------------------------------------------------------------------

const int32_t EDITOR_HEADER_SIZE = 200;        // header line with terminator
const int32_t EDITOR_LINE_LIMIT = 4186;        // characters copied of one line
const int32_t EDITOR_DISPLAY_SIZE = EDITOR_LINE_LIMIT + 2;   // line, blank, NUL
const int32_t EDITOR_SEARCH_SIZE = 4097;
const int32_t EDITOR_INDENT_SIZE = 501;
const int32_t EDITOR_ERROR_SIZE = 101;
const int32_t EDITOR_STATUS_SIZE = 501;
const int32_t LINE_CACHE_SLOTS = 128;
const int32_t LINE_CACHE_LEAD = 100;           // lines cached before (and after) a missed line
const int32_t COLUMN_STEP_LIMIT = 1000;        // steps of one column conversion
const int32_t EDITOR_STATUS_HOLD_MS = 1500;
const int32_t CURSOR_BLINK_MIN_MS = 1000;
const int32_t CURSOR_BLINK_MAX_MS = 5000;

// Flags of insertChar.
const int INSERT_NEW_LINE_BELOW = 1;           // open a line below instead of splitting
const int INSERT_NO_INDENT = 2;                // no auto-indent
const int32_t INSERT_ROOM = 10000;             // free room an insertion grows the buffer to keep

// Flags of deleteSelection.
const int DELETE_CLEAR_REPLACEMENT = 1;        // also clear the Repeat Edit replacement
const int DELETE_KEEP_CURSOR = 2;              // the cursor stays where it is

// Flags of the constructor.
const int EDITOR_RESTORE_CURSOR = 1;           // put the cursor where the buffer saved it

// ---- the editor ---------------------------------------------------------------------------------

struct Editor {
  uint8_t errorFlag;              // no buffer, or it failed to load
  EditBuffer* buffer;             // shared; this editor holds one lock
  int32_t column;                 // cursor: character index within its line
  int32_t freeColumn;             // the column asked for (beyond the line end with freecursor)
  int32_t line;                   // cursor line within the block
  View* view;
  uint8_t overwrite;              // typing replaces the character under the cursor
  int64_t blinkStamp;             // ms tick the blink cycle started; 0 unset
  int32_t placeTag;               // the place that last set the column (diagnostics)
  int32_t capturedOffset;         // cursor byte offset before another view changed the text
  int32_t capturedRow;            // cursor row relative to the view's top line then
  uint32_t zeroFlags;             // the flag word of lines from the edited block on
  char headerLine[EDITOR_HEADER_SIZE];
  char displayLine[EDITOR_DISPLAY_SIZE];
  char searchLine[EDITOR_SEARCH_SIZE];
  char indentText[EDITOR_INDENT_SIZE];
  char errorText[EDITOR_ERROR_SIZE];
  int32_t cacheLines[LINE_CACHE_SLOTS];     // absolute line of a pair, -1 empty
  int32_t cacheOffsets[LINE_CACHE_SLOTS];   // byte offset of that line's start
  int32_t cacheIndex;                       // next slot written, 0..127
  int32_t lastCursorLine;         // absolute cursor line at the last refresh of the other views
  // The next forward find may match at the cursor itself, not only after it:
  // a session opened to go on with Repeat Edit has found nothing there yet.
  uint8_t findAtCursor;

  // The top line is not used. With EDITOR_RESTORE_CURSOR the cursor saved in
  // the block's buffer is taken over when it still fits the text.
  Editor(TextBlock* block, View* ownerView, int32_t topLine, int flags);
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  EditBuffer* getEditBuffer() const { return buffer; }
  TextBlock* getBlock() const { return buffer ? buffer->owner : nullptr; }
  int32_t getFirstLine() const;            // F, the block's first global line
  int32_t getTextLineCount() const;
  int32_t getLineCountDelta() const;

  // ---- the buffer (editbuffer.h) ----
  void setModified(bool flag);
  bool isModified() const { return buffer && buffer->modified; }
  bool wasChangedThisSession() const { return buffer && buffer->changedThisSession; }
  bool isOverwriteMode() const { return overwrite != 0; }
  // Loads from the file; a failure sets the error flag and text and returns
  // the load's result.
  [[nodiscard]] int reload();
  // The buffer unmodified and loaded again from the file. A failed reload is
  // reported and returned; the buffer then holds the placeholder, which no
  // save writes.
  [[nodiscard]] int revert();
  // RESULT_NOTHING_DONE when nothing is to save; else the check with tag
  // "soc" (a repair is shown in a box) and the save's result.
  [[nodiscard]] int saveIfModified();
  [[nodiscard]] int checkIntegrity(const char* tag, int level);
  [[nodiscard]] int growBuffer(int32_t extra);
  int32_t lineOffset(int32_t n) const { return buffer ? buffer->lineOffset(n) : 0; }
  int32_t lineLength(int32_t position) const { return buffer ? buffer->lineLength(position) : 0; }

  // ---- cursor ----
  int32_t getColumn() const { return column; }
  int32_t getFreeColumn() const { return freeColumn; }
  // free -1: the free column follows the column.
  void setColumn(int32_t newColumn, int32_t tag, int32_t free = -1);
  int32_t getCursorLine() const { return getFirstLine() + line; }
  void restartBlink();
  int64_t getBlinkPhase();
  bool isCursorBlinkOn();

  // ---- columns with tabs (the view's tab size and horizontal offset) ----
  int32_t getScreenColumn(bool expandTabs, bool useFreeColumn) const;
  int32_t getCursorScreenColumn(bool expandTabs) const { return getScreenColumn(expandTabs, true); }
  int32_t charIndexFromScreen(int32_t lineInBlock, int32_t screenColumn, int32_t* outFreeIndex) const;
  int32_t textColumnFromScreen(int32_t absoluteLine, int32_t screenColumn, int32_t* outFreeIndex) const;
  int32_t screenColumnFromIndex(int32_t lineInBlock, int32_t index) const;
  int32_t screenColumnFromText(int32_t absoluteLine, int32_t index) const;

  // ---- lines ----
  int32_t clampLine(int32_t lineInBlock, bool excludeLast) const;
  bool isTextLine(int32_t absoluteLine) const;
  bool isLineInBlock(int32_t lineInBlock) const;
  // 1 when onlyNearText and the place lies more than one column right of
  // the line (the cursor stays); else the cursor goes there, 0.
  [[nodiscard]] int placeCursor(int32_t newLine, int32_t newColumn, bool isScreenPosition, bool onlyNearText,
                                int32_t tag);

  // ---- the line-offset ring ----
  void clearLineCache(int32_t tag);
  void cacheLineOffset(int32_t absoluteLine, int32_t offset);
  // The byte offset where the line starts, or -1 when it is not met.
  int32_t findLineStart(int32_t absoluteLine);
  void shiftCachedOffsets(int32_t absoluteLine, int32_t delta);

  // ---- messages ----
  void setErrorText(const char* text);
  void showStatus(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void rememberCursor();

  // ---- other views on the same buffer ----
  void captureCursor();
  void captureOtherCursors();
  void adjustOtherCursors(bool isDelete, int32_t offset, int32_t count);
  void adjustCursorAfterChange(bool isDelete, int32_t offset, int32_t count);
  void clearOtherLineCaches();
  void refreshOtherViews();

  // ---- editing operations and undo (editops.cpp) ----
  // Each change is recorded in the undo ring first; a change whose step
  // cannot be recorded is refused (RESULT_REPORTED), so that the ring never
  // holds a gap older steps would be misapplied across.
  // kind 'd' the character under the cursor (Delete), 'b' the one before it
  // (Backspace). Backspace on the first text line's column 0 and Delete at
  // the end of the text change nothing (RESULT_DONE).
  [[nodiscard]] int deleteChar(char kind);
  // A typed character, TAB or LF: overwritten in overwrite mode inside the
  // line, else inserted.
  [[nodiscard]] int typeChar(char character);
  [[nodiscard]] int overwriteChar(char character);
  // flags: INSERT_NEW_LINE_BELOW, INSERT_NO_INDENT.
  [[nodiscard]] int insertChar(char character, int flags);
  // The one place where text is added; CRs of text are dropped.
  [[nodiscard]] int insertBlock(const char* text, bool cursorFollows, bool keepCache);
  // A given text, or the clipboard's, inserted at the cursor (the cursor
  // follows). The clipboard without text: "[note] no clip text available."
  // and RESULT_NOTHING_DONE.
  [[nodiscard]] int insertText(const char* text);
  [[nodiscard]] int paste();
  [[nodiscard]] int recordUndo(char kind, int32_t atColumn, int32_t atLine, const char* text, int32_t length,
                               int32_t offset, int32_t lineBreaks, int32_t lineCountBefore);
  // The last recorded step undone: RESULT_DONE, RESULT_NOTHING_DONE ("no
  // further undo steps."), RESULT_REPORTED for a step that does not fit the
  // text (not applied).
  [[nodiscard]] int undo();
  // The view's selection (MouseGesture, absolute lines, character columns)
  // deleted as one undo step; flags DELETE_CLEAR_REPLACEMENT,
  // DELETE_KEEP_CURSOR (else the cursor goes to the selection's start). The
  // selection is reset. RESULT_NOTHING_DONE without a selection.
  [[nodiscard]] int deleteSelection(int flags);
  bool hasSelection() const;
  // The buffer offsets of the selection, end not included; false when
  // there is none or it lies outside the text.
  bool selectionOffsets(int32_t* outStart, int32_t* outEnd) const;
  // The selected lines shifted by one tab step, to the left with toLeft.
  [[nodiscard]] int reindent(bool toLeft);
  void clearSelection();
  // Before typing: a selection without its first or last column is dropped.
  void dropLineSelection();

  // ---- Repeat Edit and the finds (recentedit.cpp, editor/recentedit.h) ----
  // Called by the editing operations: before a change (a new line starts a
  // new record) and after it.
  void beginRecentEdit();
  void updateRecentEdit(bool overwriting);
  void noteDeletedSelection(int32_t lineInBlock, int32_t firstColumn, int32_t lastColumn, int32_t offset,
                            int32_t count, int32_t breaks, bool clearReplacement);
  // RESULT_DONE, or REPEAT_EDIT_NEXT_TEXT when this text holds no further
  // match and the view is to go on in the next text.
  [[nodiscard]] int repeatEdit(bool backward, bool oneStep, bool adaptCase);
  // 1 found (selected, the cursor on its start), 0 not. Level 0 silent, 1
  // says when nothing is found, 2 also when something is.
  int findByFindMask(bool backward, int level);
  int findPrevByFindMask(int level);
  int findPhrase(const char* phrase, bool backward, int level);
  int findPhraseBackward(const char* phrase, int level);
  // F3 and Shift+F3: the selected text, else the recorded source, else the find mask.
  int findAgain(bool backward, int level);
  // The store index of the text after the edited one, where a search goes
  // on that found nothing further here; -1 when the text is not in the store.
  int32_t nextTextIndex() const;
  // One step of Repeat Edit or find, then the cursor scrolled into view:
  // 0 Repeat Edit backward in one step, 1 backward in two steps, 2 find
  // again backward, 3 find again forward, 4 Repeat Edit forward in two
  // steps, 5 forward in one step. Repeat Edit's result (REPEAT_EDIT_NEXT_TEXT
  // when this text holds no further match); RESULT_NOTHING_DONE for another
  // step.
  [[nodiscard]] int runFindStep(int step);
  // The selected text of a one-line selection (false for none or several lines).
  bool selectedText(char* out, int32_t size) const;
  const char* lineTextInBlock(int32_t lineInBlock, int32_t* outLength) const;

  // ---- the edited text inside the store (editlines.cpp) ----
  const char* getLineText(int32_t absoluteLine);
  const uint32_t* getLineFlags(int32_t absoluteLine);
  TextBlock* blockForLine(int32_t absoluteLine, TextBlock* hint, int32_t* outIndex, int* outInBuffer);
  int32_t blockIndexForLine(int32_t absoluteLine, int* outMissing);
  const char* buildHeaderLine();

 private:
  void selectMatch(int32_t lineInBlock, int32_t first, int32_t length, bool findHit);
  int32_t forwardStartColumn();
  [[nodiscard]] int replaceSelectionKeepingRecord(const char* text);
  int32_t tabSize() const;
  int32_t lineStartInBlock(int32_t lineInBlock) const;   // offset, -1 outside the text lines
};

// Live editors (constructor + 1, destructor - 1).
extern int32_t editorCount;
inline bool isAnyEditorOpen() { return editorCount > 0; }
// The blink period of the text cursor, ms (setting cursorblinkspeed).
extern int32_t cursorBlinkPeriod;

// Gives the store of the block the editors' answers (closing a text's
// editors, the commits before loads); every editor's constructor calls it.
void answerForStoreOf(TextBlock* block);

// ---- the edited text inside the store (editlines.cpp) -------------------------------------------------

// The block's text rebuilt from its edit buffer: the frame lines and every
// text line. RESULT_DONE with the new line count; RESULT_REPORTED (no
// buffer, no name, out of memory) leaves the block as it was.
[[nodiscard]] int rebuildFromEditBuffer(TextBlock* block, int32_t* outLineCount);
// Deletes every view's active and suspended editor of the text, unsaved, and
// detaches its buffer.
void closeEditorsOfText(TextBlock* block);
