// The editor's keys as plain tables and its cursor moves: which virtual key
// does what (with the bit it marks in the view's held-keys mask), the
// arithmetic that scrolls the cursor into view, and the moves of the
// cursor keys with the free-cursor rules. The message handling that calls
// them is in app/editorinput.h.
#pragma once

#include <cstdint>

struct Editor;
struct View;

// What a key press does in the editor.
enum EditorKeyAction : int32_t {
  EDITOR_KEY_NONE = 0,
  EDITOR_KEY_BACKSPACE,
  EDITOR_KEY_TAB,
  EDITOR_KEY_RETURN,
  EDITOR_KEY_UP,
  EDITOR_KEY_DOWN,
  EDITOR_KEY_PAGE_UP,
  EDITOR_KEY_PAGE_DOWN,
  EDITOR_KEY_HOME,
  EDITOR_KEY_END,
  EDITOR_KEY_LEFT,
  EDITOR_KEY_RIGHT,
  EDITOR_KEY_INSERT,
  EDITOR_KEY_DELETE,
  EDITOR_KEY_FIND_NEXT,
};

struct EditorKeyEntry {
  int32_t virtualKey;
  EditorKeyAction action;
  int32_t cursorBit;      // the held-keys bit: 1 left, 2 right, 3 up, 4 down, 5 home, 6 end; 0 none
};

const int32_t EDITOR_KEY_COUNT = 14;
extern const EditorKeyEntry editorKeyTable[EDITOR_KEY_COUNT];

// The entry of a virtual key; null for a key the editor has no action for.
const EditorKeyEntry* findEditorKey(int32_t virtualKey);

// The top line that keeps the cursor line in view: rows the view's visible
// rows, lineCount its lines; wide keeps more rows around the cursor.
int32_t scrollTopForCursor(int32_t top, int32_t cursorLine, int32_t rows, int32_t lineCount, bool wide);

// The view's top line moved so that the cursor stays in view (wide: with
// more rows around it), and the cursor's screen column kept visible.
void scrollEditorToCursor(View* view, bool wide);

// ---- the cursor moves (freecursor read from the settings) -------------------------------------

// Up, Down, PageUp, PageDown: delta lines, clamped to the text lines; the
// column follows the screen column the cursor had.
void moveCursorVertically(Editor* editor, int32_t delta);
// Left; ctrl brings a free cursor beyond the line end back to the column.
void moveCursorLeft(Editor* editor, bool ctrl);
// Right; hasSelection: the view has a selection.
void moveCursorRight(Editor* editor, bool ctrl, bool hasSelection);
// Home and End; ctrl also goes to the first or last text line.
void moveCursorHome(Editor* editor, bool ctrl);
void moveCursorEnd(Editor* editor, bool ctrl);
