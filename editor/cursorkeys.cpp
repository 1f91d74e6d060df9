// The editor's key table, the scroll arithmetic and the cursor moves.
#include "editor/cursorkeys.h"

#include "editor/editor.h"
#include "search/viewstate.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "view/view.h"

namespace {

const int32_t TAG_KEYS = 20;

bool freeCursorOn() { return vlConfig.getFlag(OPT_FREE_CURSOR) != 0; }

int32_t lengthOfLine(const Editor* editor, int32_t lineInBlock) {
  if (!editor->buffer || lineInBlock < 2 || lineInBlock > editor->buffer->lineCount - 2) return 0;
  return editor->lineLength(editor->lineOffset(lineInBlock - 2));
}

int32_t horizontalShift(const Editor* editor) { return editor->view ? editor->view->search.state.horizontalOffset : 0; }

}  // namespace

// Virtual keys: Backspace 8, Tab 9, Return 13, PageUp 33, PageDown 34,
// End 35, Home 36, Left 37, Up 38, Right 39, Down 40, Insert 45, Delete 46,
// F3 114.
const EditorKeyEntry editorKeyTable[EDITOR_KEY_COUNT] = {
    {8, EDITOR_KEY_BACKSPACE, 0},  {9, EDITOR_KEY_TAB, 0},        {13, EDITOR_KEY_RETURN, 0},
    {33, EDITOR_KEY_PAGE_UP, 3},   {34, EDITOR_KEY_PAGE_DOWN, 4}, {35, EDITOR_KEY_END, 6},
    {36, EDITOR_KEY_HOME, 5},      {37, EDITOR_KEY_LEFT, 1},      {38, EDITOR_KEY_UP, 3},
    {39, EDITOR_KEY_RIGHT, 2},     {40, EDITOR_KEY_DOWN, 4},      {45, EDITOR_KEY_INSERT, 0},
    {46, EDITOR_KEY_DELETE, 0},    {114, EDITOR_KEY_FIND_NEXT, 0},
};

const EditorKeyEntry* findEditorKey(int32_t virtualKey) {
  for (const EditorKeyEntry& entry : editorKeyTable)
    if (entry.virtualKey == virtualKey) return &entry;
  return nullptr;
}

// Both edges are tested in turn, the lower one with the top that the upper one may just have set.
// In a low view the lower edge therefore decides: with 8 rows, top 50 and cursor 50, not wide, the
// top becomes 46 and then 47.
int32_t scrollTopForCursor(int32_t top, int32_t cursorLine, int32_t rows, int32_t lineCount, bool wide) {
  int32_t margin = wide ? rows / 5 : 4;
  int32_t distance = wide ? rows / 2 : 4;
  if (margin < 4) margin = 4;
  if (distance < 4) distance = 4;
  if (cursorLine - top < margin) {
    top = cursorLine - distance;
    if (top < 0) top = 0;
  }
  // In a long text with 40 rows, not wide, top 100 and cursor 137 leave 3 rows, so the top becomes
  // 102. Asked again, 5 rows are left and the answer is 102 once more, so repeated calls do not
  // creep.
  if (top + rows - cursorLine <= margin + 1) {
    top = cursorLine - rows + distance + 1;
    if (top > lineCount - 1) top = lineCount - 1;
    if (top < 0) top = 0;
  }
  return top;
}

void moveCursorVertically(Editor* editor, int32_t delta) {
  bool freeCursor = freeCursorOn();
  // Taken before the line changes, because it has to describe the place the cursor is leaving.
  int32_t screen = freeCursor ? editor->getCursorScreenColumn(true) : editor->getScreenColumn(true, false);
  int32_t target = editor->clampLine(editor->line + delta, true);
  if (target == editor->line) return;
  editor->line = target;
  int32_t freeIndex = 0;
  int32_t index = editor->charIndexFromScreen(target, screen + horizontalShift(editor), &freeIndex);
  // With the free cursor off both columns get the same index, so the move leaves no gap between
  // them.
  editor->setColumn(index, TAG_KEYS, freeCursor ? freeIndex : index);
}

// A free cursor first walks back through the gap: column 5 with freeColumn 8 goes to 7, 6 and 5,
// and only the next press moves the column to 4.
void moveCursorLeft(Editor* editor, bool ctrl) {
  if (editor->column < editor->freeColumn) {
    if (ctrl) editor->setColumn(editor->column, TAG_KEYS);
    else editor->freeColumn--;
  } else if (editor->column > 0) {
    editor->setColumn(editor->column - 1, TAG_KEYS);
  } else if (editor->line > 2) {
    editor->line--;
    editor->setColumn(lengthOfLine(editor, editor->line), TAG_KEYS);
  }
}

void moveCursorRight(Editor* editor, bool ctrl, bool hasSelection) {
  int32_t length = lengthOfLine(editor, editor->line);
  if (editor->column < length) {
    editor->setColumn(editor->column + 1, TAG_KEYS);
    return;
  }
  if (!freeCursorOn() || ctrl || hasSelection) {
    // The clamped next line equals the current one when no text line follows.
    if (editor->line >= editor->clampLine(editor->line + 1, true)) {
      editor->freeColumn++;   // the last text line: only the free cursor moves
      return;
    }
    editor->line++;
    editor->setColumn(0, TAG_KEYS);
    return;
  }
  editor->freeColumn++;
}

void moveCursorHome(Editor* editor, bool ctrl) {
  if (ctrl) editor->line = editor->clampLine(2, true);
  editor->setColumn(0, TAG_KEYS);
}

void moveCursorEnd(Editor* editor, bool ctrl) {
  // The line count lies beyond the last text line; clampLine brings it back into the text.
  if (ctrl) editor->line = editor->clampLine(editor->buffer ? editor->buffer->lineCount : 2, true);
  editor->setColumn(lengthOfLine(editor, editor->line), TAG_KEYS);
}

void scrollEditorToCursor(View* view, bool wide) {
  Editor* editor = view->editor;
  if (!editor) return;
  int32_t cursorLine = editor->getCursorLine();
  if (traceMode) logMessage("efc.1: top=%ld yabs=%ld", (long)view->search.state.topLine, (long)cursorLine);
  view->search.state.topLine = scrollTopForCursor(view->search.state.topLine, cursorLine, view->rows, view->getLineCount(2), wide);
  if (traceMode) logMessage("efc.2: top=%ld yabs=%ld", (long)view->search.state.topLine, (long)cursorLine);
  view->adjustHorizontalOffset(editor->getCursorScreenColumn(true), cursorLine);
}
