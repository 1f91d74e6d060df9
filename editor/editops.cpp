// The editing operations: deleting and typing characters, TAB and Return
// with their rules, inserting a block, and undoing. Every change is recorded
// in the buffer's undo ring before it is made, marks the buffer modified,
// keeps or clears the line-offset caches, keeps other views' cursors in
// place and ends with an integrity check tagged with the operation's name.
//
// The one idea: the ring and the text never disagree. A change whose step
// cannot be recorded is not made, and an undo step is applied only when
// every offset it names lies inside the text as it is now. Reindenting a
// selection's lines to the right or left is here too.
#include <cstdlib>
#include <cstring>
#include <new>

#include "editor/editor.h"
#include "lib/basic.h"
#include "lib/result.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/clipboard.h"
#include "text/textblock.h"
#include "view/inputstate.h"
#include "view/view.h"

namespace {

// Tags both the heap copy of a long step and the copy without CRs that insertBlock makes.
const int32_t OOM_UNDO_TEXT = 59853;
// Caps the leading blanks that insertChar copies to a new line. indentText gets a NUL after them,
// so it must hold at least 501 bytes.
const int32_t INDENT_LIMIT = 500;
const int32_t TAG_EDIT = 10;

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// ---- the undo ring ------------------------------------------------------------------------------------

int Editor::recordUndo(char kind, int32_t atColumn, int32_t atLine, const char* text, int32_t length, int32_t offset,
                       int32_t lineBreaks, int32_t lineCountBefore) {
  // Copies the changed text into the next slot of the ring. Callers run this before they touch the
  // buffer, since the text passed in may lie inside the buffer, and they give up their change on
  // any result but RESULT_DONE.
  if (!buffer) return RESULT_REPORTED;
  char* heap = nullptr;
  // The inline array has room for 89 bytes and the NUL, so a change of 89 bytes stays inline and
  // one of 90 goes to the heap. The allocation comes before the slot is touched, so a failure
  // leaves the ring as it was.
  if (length >= UNDO_INLINE_SIZE) {
    heap = new (std::nothrow) char[(size_t)length + 2];
    if (!heap) return reportOutOfMemory(OOM_UNDO_TEXT, length) + RESULT_REPORTED;   // the change is refused
    memcpy(heap, text, (size_t)length);
    heap[length] = '\0';
  }
  // Once 50 steps are recorded this slot holds the oldest one, which is lost here. Its heap text
  // has to be freed before the memset wipes the pointer.
  UndoEntry& step = buffer->undo[buffer->nextUndo];
  delete[] step.heapText;
  memset(&step, 0, sizeof(step));
  step.kind = (uint8_t)kind;
  step.column = atColumn;
  step.line = atLine;
  if (heap) {
    step.heapText = heap;
  } else {
    memcpy(step.inlineText, text, (size_t)length);
    step.inlineText[length] = '\0';
  }
  step.length = length;
  step.offset = offset;
  step.lineBreaks = lineBreaks;
  step.lineCountBefore = lineCountBefore;
  // Wraps from 49 to 0; the slots from 50 up are not written here.
  buffer->nextUndo = (buffer->nextUndo + 1) % UNDO_SLOTS_USED;
  return RESULT_DONE;
}

// Takes back the newest step by the opposite change and empties its slot. Nothing is recorded for
// the undo itself, so it cannot be redone.
int Editor::undo() {
  if (!buffer || !buffer->text) return RESULT_NOTHING_DONE;
  // nextUndo names the slot to write next, so the newest step lies one before it; at 0 that is
  // slot 49.
  int32_t slot = buffer->nextUndo > 0 ? buffer->nextUndo - 1 : UNDO_SLOTS_USED - 1;
  UndoEntry& step = buffer->undo[slot];
  if (step.kind == 0) {
    showStatus("[blue] no further undo steps.");
    return RESULT_NOTHING_DONE;
  }
  char* text = buffer->text;
  const char* stored = step.heapText ? step.heapText : step.inlineText;
  int32_t length = step.length, offset = step.offset;
  // Every step's offsets are checked against the text as it is now; a step
  // that does not fit is dropped unapplied with every older one, whose
  // offsets would fit even less.
  const char* refusal = nullptr;
  // An insertion is undone by cutting its bytes out, so the whole range from offset to offset +
  // length must lie in the text.
  if (step.kind == 'i') {
    if (traceMode) logMessage("unins by delete len=%ld off=%ld lines=%ld", (long)length, (long)offset, (long)step.lineBreaks);
    if (offset < 0 || offset > buffer->length) refusal = "internal #2010192541";
    else if (length < 0 || offset + length > buffer->length) refusal = "internal #2010192542";
    else if (step.lineBreaks > buffer->lineCount) refusal = "internal #2010192543";
  } else if (step.kind == 'd') {
    if (traceMode) logMessage("undel by insert len=%ld off=%ld lines=%ld", (long)length, (long)offset, (long)step.lineBreaks);
    // The deleted bytes go back without growing the array, so the present text and the step
    // together must fit the capacity.
    if (offset < 0 || offset > buffer->length) refusal = "internal #2010192544";
    else if (length < 0 || length > buffer->capacity) refusal = "internal #2010192545";
    else if (buffer->length + length > buffer->capacity) refusal = "internal #2010192546";
  } else {
    if (traceMode) logMessage("unwrite by insert len=%ld off=%ld lines=%ld", (long)length, (long)offset, (long)step.lineBreaks);
    // An overwrite step holds exactly one character, and that position must still exist.
    if (offset < 0 || offset >= buffer->length || length != 1) refusal = "internal #2010192555";
  }
  if (refusal) {
    logError("%s", refusal);
    buffer->dropUndoSteps();
    return RESULT_REPORTED;
  }

  // The other views' cursors are captured before the bytes move and adjusted once the change is
  // made; keep this order in any new operation.
  captureOtherCursors();
  if (step.kind == 'i') {
    // The 2 extra bytes carry the NUL and the sentinel along. With 10 bytes of text, offset 3 and
    // length 4, 5 bytes move: 3 of text and the two end bytes.
    memmove(text + offset, text + offset + length, (size_t)(buffer->length - offset - length + 2));
    buffer->length -= length;
    buffer->lineCount -= step.lineBreaks;
    adjustOtherCursors(true, offset, length);
  } else if (step.kind == 'd') {
    // Opens the gap from the end first, which needs memmove as the ranges can overlap. The NUL and
    // the sentinel land beyond the new length, in the slack the array has over its capacity.
    memmove(text + offset + length, text + offset, (size_t)(buffer->length - offset + 2));
    memcpy(text + offset, stored, (size_t)length);
    buffer->length += length;
    buffer->lineCount += step.lineBreaks;
    adjustOtherCursors(false, offset, length);
  } else {
    // Overwrite steps are recorded with 0 line breaks, so the change in the line count is worked
    // out from the old and the present character, before the latter is replaced.
    if (stored[0] == '\n' && text[offset] != '\n') buffer->lineCount++;
    if (stored[0] != '\n' && text[offset] == '\n') buffer->lineCount--;
    text[offset] = stored[0];
  }
  // The line is clamped after the line count has been put back, so that it is measured against the
  // restored text.
  line = clampLine(step.line, true);
  setColumn(step.column, TAG_EDIT);
  // A differing count is only logged; the undo stands and the slot is emptied all the same.
  if (buffer->lineCount != step.lineCountBefore)
    logError("total lines mismatch after undo (%ld/%ld)", (long)buffer->lineCount, (long)step.lineCountBefore);
  delete[] step.heapText;
  memset(&step, 0, sizeof(step));
  // The emptied slot becomes the next to write, so the next undo looks at the slot before it and
  // the next edit reuses this one.
  buffer->nextUndo = slot;
  setModified(true);
  clearLineCache(TAG_EDIT);
  clearOtherLineCaches();
  (void)checkIntegrity("undo", 1);   // a repair is reported there and leaves a usable buffer
  return RESULT_DONE;
}

// ---- deleting ------------------------------------------------------------------------------------------

int Editor::deleteChar(char kind) {
  // For kind 'b' the cursor first steps back one character and that character is deleted; for
  // other kinds the character under the cursor goes.
  if (!buffer || !buffer->text) return RESULT_NOTHING_DONE;
  // The cursor as it was before a step back. The undo step stores it, and it is restored when the
  // step cannot be recorded.
  int32_t cursorLine = line, cursorColumn = column;
  int32_t start = lineStartInBlock(line);
  if (start < 0) return RESULT_NOTHING_DONE;
  if (kind == 'b') {
    if (column == 0) {
      if (line <= 2) return RESULT_DONE;   // the start of the text: nothing before it
      line--;
      start = lineStartInBlock(line);
      setColumn(lineLength(start), TAG_EDIT);
    } else {
      setColumn(column - 1, TAG_EDIT);
    }
  }
  // A column equal to the line length is valid: it points at the LF, or at the end of the text,
  // which the next check handles.
  if (column > lineLength(start)) {
    logError("invalid delete pos. @3929224");
    joinMessageLog();
    return RESULT_REPORTED;
  }
  int32_t offset = start + column;
  // Delete at the very end of the text has nothing to take: no change, no error.
  if (offset >= buffer->length) return RESULT_DONE;

  char removed = buffer->text[offset];
  int32_t breaks = removed == '\n' ? 1 : 0;
  if (recordUndo('d', cursorColumn, cursorLine, &removed, 1, offset, breaks, buffer->lineCount) != RESULT_DONE) {
    line = cursorLine;
    setColumn(cursorColumn, TAG_EDIT);
    return RESULT_REPORTED;
  }
  captureOtherCursors();
  // Moves the bytes behind the deleted one together with the NUL and the sentinel: with length 10
  // and offset 3 these are 6 + 2 = 8 bytes.
  memmove(buffer->text + offset, buffer->text + offset + 1, (size_t)(buffer->length - offset + 1));
  buffer->length--;
  buffer->lineCount -= breaks;
  // Without a line break the line numbers stay the same, so cached offsets can be shifted by one
  // byte. A removed LF renumbers the lines below, and the cache has to go.
  if (breaks) clearLineCache(TAG_EDIT);
  else shiftCachedOffsets(getCursorLine(), -1);
  adjustOtherCursors(true, offset, 1);
  clearOtherLineCaches();
  setModified(true);
  updateRecentEdit(false);
  (void)checkIntegrity("dchar", breaks ? 1 : 0);   // a repair is reported there
  return RESULT_DONE;
}

// ---- typing -------------------------------------------------------------------------------------------

int Editor::typeChar(char character) {
  // Overwriting applies only inside a line. At its end the character is inserted, so that typing
  // does not replace the LF and pull up the next line; Return is inserted in either mode.
  if (!buffer || !buffer->text) return RESULT_NOTHING_DONE;
  int result;
  int32_t start = lineStartInBlock(line);
  if (overwrite && character != '\n' && start >= 0 && column < lineLength(start)) result = overwriteChar(character);
  else result = insertChar(character, 0);
  if (getCursorLine() != lastCursorLine) refreshOtherViews();
  return result;
}

// Replaces one character in place. A selection that is not empty, and a cursor at the end of the
// text, are passed on to insertChar instead.
int Editor::overwriteChar(char character) {
  if (!buffer || !buffer->text) return RESULT_NOTHING_DONE;
  dropLineSelection();
  beginRecentEdit();
  if (hasSelection()) {
    const MouseGesture& g = view->gesture;
    if (g.lastLine < 0 && g.firstColumn == g.lastColumn && g.endOpen) {
      clearSelection();   // an empty selection is only dropped
    } else {
      return insertChar(character, 0);   // it deletes the selection first
    }
  }
  if (character == '\t') return RESULT_DONE;
  int32_t start = lineStartInBlock(line);
  if (start < 0) return RESULT_NOTHING_DONE;
  int32_t length = lineLength(start);
  if (column > length) {
    showStatus("[note] invalid insert pos. @3929250");
    logMessage("cx=%ld cy=%ld len=%ld t=%ld line=\"%.20s\"", (long)column, (long)line, (long)length, (long)placeTag,
               buffer->text + start);
    joinMessageLog();
    setColumn(length, TAG_EDIT);
  }
  int32_t offset = start + column;
  if (offset >= buffer->length) return insertChar(character, INSERT_NO_INDENT);
  char old = buffer->text[offset];
  // The line breaks are given as 0 even when an LF is involved, because undo compares the two
  // characters itself.
  if (recordUndo('o', column, line, &old, 1, offset, 0, buffer->lineCount) != RESULT_DONE) return RESULT_REPORTED;
  buffer->text[offset] = character;
  // Writing an LF over another character splits the line, and writing over an LF joins two, so the
  // line count follows although the length stays the same.
  if (character == '\n' && old != '\n') {
    buffer->lineCount++;
    line++;
    setColumn(0, TAG_EDIT);
  } else {
    if (old == '\n' && character != '\n') buffer->lineCount--;
    setColumn(column + 1, TAG_EDIT);
  }
  clearLineCache(TAG_EDIT);
  clearOtherLineCaches();
  setModified(true);
  updateRecentEdit(true);
  (void)checkIntegrity("ochar", 1);   // a repair is reported there
  return RESULT_DONE;
}

// Inserts one character, turning a TAB into blanks or adding an indent after Return where the
// rules ask for it. The extra characters come from calls to itself, each recording its own step,
// so a TAB spread to 4 blanks takes 4 undos.
int Editor::insertChar(char character, int flags) {
  if (!buffer || !buffer->text) return RESULT_NOTHING_DONE;
  bool indent = !(flags & INSERT_NO_INDENT) && vlConfig.getFlag(OPT_AUTO_INDENT) != 0;
  bool newLineBelow = shiftDown || (flags & INSERT_NEW_LINE_BELOW);
  dropLineSelection();
  beginRecentEdit();
  bool selectionDeleted = false;
  if (hasSelection()) {
    int deleted = deleteSelection(0);
    if (deleted >= RESULT_REPORTED) return deleted;   // reported there; an empty selection is only dropped
    selectionDeleted = deleted == RESULT_DONE;
  }
  // Looked up after the selection is gone, because the deletion moves both the cursor and the
  // text.
  int32_t start = lineStartInBlock(line);
  if (start < 0) return RESULT_NOTHING_DONE;

  // tabCount dates from loading, so a text that had no TABs then gets blanks whatever the option
  // says.
  if (character == '\t' && (vlConfig.getFlag(OPT_BLANK_TABS) || buffer->tabCount == 0)) {
    int32_t tab = tabSize();
    // Fills up to the next tab stop: with a tab size of 4 and the cursor at column 6, 4 - 2 = 2
    // blanks lead to column 8. The number is fixed before the loop, since each blank moves the
    // column.
    for (int32_t blanks = tab - column % tab; blanks > 0; blanks--)
      if (insertChar(' ', INSERT_NO_INDENT) != RESULT_DONE) return RESULT_REPORTED;
    return RESULT_DONE;
  }

  int32_t indentLength = 0;
  if (character == '\n') {
    // Going to the end of the line first opens an empty line below instead of splitting this one
    // at the cursor.
    if (newLineBelow && column < lineLength(start)) setColumn(lineLength(start), TAG_EDIT);
    if (indent) {
      const char* text = buffer->text + start;
      int32_t lead = 0;
      while (lead < INDENT_LIMIT && isBlankOrTab(text[lead])) lead++;
      // A line of blanks only, or blanks up to the end of the text, gives none.
      if (text[lead] != '\n' && text[lead] != '\0') {
        // Blanks right of the cursor move down with the rest of the line, so only those left of it
        // are copied. With 8 leading blanks and the cursor at column 3, 3 are copied and 5 move,
        // giving 8 again.
        indentLength = lead < column ? lead : column;
        // Copied before insertBlock runs, as that shifts the text and may grow the array this
        // pointer leads into.
        memcpy(indentText, text, (size_t)indentLength);
      }
      indentText[indentLength] = '\0';
    }
  }

  char one[2] = {character, '\0'};
  // The cached offsets survive only a plain character with no deletion before it; a Return or a
  // deleted selection can renumber lines.
  bool keepCache = character != '\n' && !selectionDeleted;
  if (insertBlock(one, true, keepCache) != RESULT_DONE) return RESULT_REPORTED;
  if (keepCache) shiftCachedOffsets(getCursorLine(), 1);
  setModified(true);
  updateRecentEdit(false);
  (void)checkIntegrity("ichar", keepCache ? 0 : 1);   // a repair is reported there
  // The indent is copied out first: each of its characters goes through here again.
  char copied[EDITOR_INDENT_SIZE];
  memcpy(copied, indentText, (size_t)indentLength);
  // A TAB in the indent meets the TAB rule above again and may come out as blanks.
  for (int32_t i = 0; i < indentLength; i++)
    if (insertChar(copied[i], INSERT_NO_INDENT) != RESULT_DONE) return RESULT_REPORTED;
  return RESULT_DONE;
}

// ---- inserting a block --------------------------------------------------------------------------------

int Editor::insertBlock(const char* text, bool cursorFollows, bool keepCache) {
  // Inserts a NUL-terminated text at the cursor as one undo step, leaving out its CRs. Counting,
  // growing, copying and recording come before the first byte moves, so a failure in any of them
  // leaves the text unchanged.
  if (!buffer || !buffer->text || !text) return RESULT_NOTHING_DONE;
  int32_t count = 0, breaks = 0;
  for (const char* at = text; *at; at++) {
    if (*at == '\r') continue;
    count++;
    if (*at == '\n') breaks++;
  }
  // Growing comes before the line start is looked up, so every position below refers to the array
  // that is then edited.
  if (buffer->capacity - buffer->length < count + INSERT_ROOM && growBuffer(count + INSERT_ROOM) != RESULT_DONE)
    return RESULT_REPORTED;   // reported there; nothing inserted
  int32_t start = lineStartInBlock(line);
  if (start < 0) return RESULT_NOTHING_DONE;
  int32_t length = lineLength(start);
  if (column > length) {
    showStatus("[note] invalid insert pos. @3929252");
    logMessage("cx=%ld cy=%ld len=%ld trace=%ld line=\"%.20s\"", (long)column, (long)line, (long)length,
               (long)placeTag, buffer->text + start);
    joinMessageLog();
    setColumn(length, TAG_EDIT);
  }
  int32_t offset = start + column;

  // The text without its CRs, as it goes into the buffer and into the step.
  char* plain = new (std::nothrow) char[(size_t)count + 1];
  if (!plain) return reportOutOfMemory(OOM_UNDO_TEXT, count) + RESULT_REPORTED;
  // Both loops skip the same CRs, so n ends at count. The step's length has to equal the bytes put
  // in, or undo would cut out the wrong range.
  int32_t n = 0;
  for (const char* at = text; *at; at++)
    if (*at != '\r') plain[n++] = *at;
  plain[n] = '\0';
  // The cursor stored is the one before the insertion, which is where undo puts it back.
  int result = recordUndo('i', column, line, plain, count, offset, breaks, buffer->lineCount);
  if (result != RESULT_DONE) {
    delete[] plain;
    return result;   // reported there; nothing inserted
  }
  captureOtherCursors();
  memmove(buffer->text + offset + count, buffer->text + offset, (size_t)(buffer->length - offset + 2));
  memcpy(buffer->text + offset, plain, (size_t)count);
  buffer->length += count;
  buffer->lineCount += breaks;
  if (cursorFollows) {
    for (int32_t i = 0; i < count; i++) {
      if (plain[i] == '\n') {
        line++;
        column = 0;
      } else {
        column++;
      }
    }
    setColumn(column, TAG_EDIT);
  }
  delete[] plain;
  // With keepCache the caller must shift the cached offsets itself, as insertChar does.
  if (!keepCache) clearLineCache(TAG_EDIT);
  clearOtherLineCaches();
  setModified(true);
  adjustOtherCursors(false, offset, count);
  (void)checkIntegrity("iblock", keepCache ? 0 : 1);   // a repair is reported there
  return RESULT_DONE;
}

// ---- pasting ------------------------------------------------------------------------------------------

int Editor::insertText(const char* text) {
  // Replaces the selection with the text. The deletion and the insertion are separate steps, so
  // taking both back needs two undos.
  beginRecentEdit();
  if (hasSelection()) {
    int deleted = deleteSelection(0);
    if (deleted >= RESULT_REPORTED) return deleted;   // reported there; an empty selection is only dropped
  }
  int result = insertBlock(text, true, false);
  if (result == RESULT_DONE) updateRecentEdit(false);
  return result;
}

int Editor::paste() {
  beginRecentEdit();
  if (hasSelection()) {
    int deleted = deleteSelection(0);
    if (deleted >= RESULT_REPORTED) return deleted;   // reported there; an empty selection is only dropped
  }
  int32_t rc = CLIP_READ_NOTHING;
  num size = 0;
  char* text = clipboard.getText(&rc, false, &size, false);
  if (!text) {
    logMessage("[note] no clip text available.");
    return RESULT_NOTHING_DONE;
  }
  int result = insertBlock(text, true, false);   // the CRs are dropped there
  // insertBlock works from its own copy, so the clipboard text can be freed whatever the result
  // was.
  free(text);
  if (result == RESULT_DONE) updateRecentEdit(false);
  return result;
}

// ---- deleting the selection --------------------------------------------------------------------------

bool Editor::hasSelection() const { return view && view->gesture.firstLine >= 0; }

void Editor::clearSelection() {
  if (!view) return;
  clearGesture(view->gesture);
  composerState.hoverWord[0] = '\0';
}

// A negative column marks a selection of whole lines. Typing drops such a selection instead of
// replacing the lines with the character.
void Editor::dropLineSelection() {
  if (!view) return;
  const MouseGesture& g = view->gesture;
  if (g.firstLine >= 0 && (g.firstColumn < 0 || g.lastColumn < 0)) clearSelection();
}

// Turns the selection's global lines and columns into byte offsets, with the end not included. On
// false the outputs may still hold offsets outside the text, which deleteSelection logs.
bool Editor::selectionOffsets(int32_t* outStart, int32_t* outEnd) const {
  *outStart = *outEnd = -1;
  if (!buffer || !buffer->text || !hasSelection()) return false;
  const MouseGesture& g = view->gesture;
  int32_t first = getFirstLine();
  // Subtracting the block's first line gives lines within the block, where 2 is the first text
  // line.
  int32_t fromLine = g.firstLine - first;
  int32_t toLine = (g.lastLine >= 0 ? g.lastLine : g.firstLine) - first;
  int32_t fromColumn = g.firstColumn < 0 ? 0 : g.firstColumn;
  // An open end leaves out the character at lastColumn and a closed one takes it: columns 2 to 5
  // give 3 characters when open and 4 when closed.
  int32_t toColumn = g.endOpen ? g.lastColumn : g.lastColumn + 1;
  if (g.lastColumn < 0) {
    toLine++;   // a selection of whole lines
    toColumn = 0;
  }
  int32_t fromStart = lineStartInBlock(fromLine);
  int32_t start = fromStart >= 0 ? fromStart + fromColumn : -1;
  // An end at column 0 of the closing line is the end of the text.
  int32_t toStart = toLine == buffer->lineCount - 1 && toColumn == 0 ? buffer->length : lineStartInBlock(toLine);
  int32_t end = toStart >= 0 ? toStart + toColumn : -1;
  *outStart = start;
  *outEnd = end;
  return start >= 0 && start <= buffer->length && end >= start && end <= buffer->length;
}

// Returns RESULT_NOTHING_DONE for a missing or empty selection, which callers that insert
// afterwards do not treat as a failure.
int Editor::deleteSelection(int flags) {
  if (!buffer || !buffer->text || !hasSelection()) return RESULT_NOTHING_DONE;
  const MouseGesture g = view->gesture;
  int32_t first = getFirstLine();
  int32_t fromLine = g.firstLine - first;
  int32_t toLine = (g.lastLine >= 0 ? g.lastLine : g.firstLine) - first;
  int32_t fromColumn = g.firstColumn < 0 ? 0 : g.firstColumn;
  int32_t start = -1, end = -1;
  (void)selectionOffsets(&start, &end);   // the offsets are checked one by one below
  const char* fault = nullptr;
  if (start < 0 || start > buffer->length) fault = "invalid delete start @910292040";
  else if (end < start || end > buffer->length) fault = "invalid delete start @910292041";
  if (fault) {
    logError("%s", fault);
    logMessage("sabs=%ld eabs=%ld sloc=%ld eloc=%ld", (long)g.firstLine, (long)g.lastLine, (long)fromLine,
               (long)toLine);
    logMessage("start=%ld end=%ld used=%ld", (long)start, (long)end, (long)buffer->length);
    return RESULT_REPORTED;
  }
  if (end == start) {
    clearSelection();
    return RESULT_NOTHING_DONE;
  }
  int32_t count = end - start;
  int32_t breaks = 0;
  for (int32_t i = start; i < end; i++)
    if (buffer->text[i] == '\n') breaks++;
  int32_t lastColumn = g.lastColumn < 0 ? 0 : g.lastColumn;
  // The step's cursor is the end of the selection, not the present cursor, so undo leaves the
  // cursor behind the restored text.
  if (recordUndo('d', lastColumn, toLine, buffer->text + start, count, start, breaks, buffer->lineCount) !=
      RESULT_DONE)
    return RESULT_REPORTED;   // reported there; nothing deleted
  noteDeletedSelection(fromLine, fromColumn, lastColumn, start, count, breaks, (flags & DELETE_CLEAR_REPLACEMENT) != 0);
  captureOtherCursors();
  // Even with DELETE_KEEP_CURSOR the cursor is clamped below, since its line may have been deleted
  // or shortened.
  if (!(flags & DELETE_KEEP_CURSOR)) {
    line = fromLine;
    column = fromColumn;
  }
  // With length 20, start 5 and end 12, 10 bytes move: 8 of text, the NUL and the sentinel; the
  // new length is 13.
  memmove(buffer->text + start, buffer->text + end, (size_t)(buffer->length - end + 2));
  buffer->length -= count;
  buffer->lineCount -= breaks;
  line = clampLine(line, true);
  int32_t lineStart = lineStartInBlock(line);
  int32_t length = lineStart >= 0 ? lineLength(lineStart) : 0;
  setColumn(column > length ? length : (column < 0 ? 0 : column), TAG_EDIT);
  clearLineCache(TAG_EDIT);
  clearOtherLineCaches();
  setModified(true);
  clearSelection();
  adjustOtherCursors(true, start, count);
  (void)checkIntegrity("dblock", 1);   // a repair is reported there
  return RESULT_DONE;
}

// ---- reindenting --------------------------------------------------------------------------------------

int Editor::reindent(bool toLeft) {
  // Builds the shifted lines in a separate array, then swaps them in through deleteSelection and
  // insertBlock, which makes two undo steps.
  if (!buffer || !buffer->text || !view) return RESULT_NOTHING_DONE;
  MouseGesture& g = view->gesture;
  if (g.firstLine < 0 || g.lastLine < 0) return RESULT_NOTHING_DONE;
  int32_t first = getFirstLine();
  g.firstColumn = 0;
  if (g.lastColumn > 0) {
    g.lastColumn = 0;
    if (isTextLine(g.lastLine + 1) && g.lastLine + 1 - first <= buffer->lineCount - 2) g.lastLine++;
  }
  if (g.lastColumn < 0) g.lastColumn = 0;
  g.endOpen = 1;   // column 0 of the last line itself is not taken
  const char* fault = nullptr;
  if (!isTextLine(g.firstLine)) fault = "int. #11129949";
  else if (!isTextLine(g.lastLine)) fault = "int. #11129950";
  else if (g.lastLine < g.firstLine) fault = "int. #11129951";
  if (fault) {
    logError("%s", fault);
    return RESULT_REPORTED;
  }
  int32_t fromLine = g.firstLine - first, toLine = g.lastLine - first;
  int32_t endLine = toLine > fromLine ? toLine - 1 : toLine;   // the last line's column 0 ends the selection
  // Column 0 to column 0 of the same line would be empty, so the end moves down one line. After
  // the last text line that is the closing line, which selectionOffsets takes as the end of the
  // text.
  if (toLine == fromLine) {
    // One line: it is taken whole.
    if (toLine + 1 > buffer->lineCount - 2 && toLine + 1 != buffer->lineCount - 1) return RESULT_NOTHING_DONE;
    g.lastLine = g.firstLine + 1;
    toLine = fromLine + 1;
  }
  int32_t tab = tabSize();
  // One TAB anywhere in these lines decides for all of them: they are then shifted right by a TAB
  // instead of blanks.
  bool anyTab = false;
  int64_t size = 1;
  for (int32_t at = fromLine; at <= endLine; at++) {
    int32_t length = 0;
    const char* text = lineTextInBlock(at, &length);
    if (memchr(text, '\t', (size_t)length)) anyTab = true;
    // An upper bound: a line grows by at most tab bytes and an LF, and the starting 1 is for the
    // NUL. Three lines of 10 bytes with a tab of 4 give 46.
    size += length + tab + 1;
  }
  char* result = new (std::nothrow) char[(size_t)size];
  if (!result) return reportOutOfMemory(58941, size) + RESULT_REPORTED;
  int32_t used = 0;
  for (int32_t at = fromLine; at <= endLine; at++) {
    int32_t length = 0;
    const char* text = lineTextInBlock(at, &length);
    int32_t skip = 0;
    // To the left, one leading TAB goes, or else up to tab blanks; a line with fewer loses just
    // those it has.
    if (toLeft) {
      if (anyTab && length > 0 && text[0] == '\t') skip = 1;
      else
        while (skip < tab && skip < length && text[skip] == ' ') skip++;
    } else if (anyTab) {
      result[used++] = '\t';
    } else {
      for (int32_t i = 0; i < tab; i++) result[used++] = ' ';
    }
    memcpy(result + used, text + skip, (size_t)(length - skip));
    used += length - skip;
    // The last text line, at lineCount - 2, has no LF in the buffer, so none is added; otherwise
    // the text would gain a line.
    if (at < buffer->lineCount - 2) result[used++] = '\n';
  }
  result[used] = '\0';
  // deleteSelection clears the selection. The number of lines does not change, so the kept one
  // still fits and the same lines can be shifted again.
  MouseGesture kept = g;
  int deleted = deleteSelection(0);
  // The deletion leaves the cursor at the start of the first line, which is where insertBlock puts
  // the new lines. If nothing was deleted, nothing is inserted.
  int inserted = deleted == RESULT_DONE ? insertBlock(result, true, false) : deleted;
  delete[] result;
  g = kept;
  line = fromLine;
  setColumn(0, TAG_EDIT);
  return inserted;
}
