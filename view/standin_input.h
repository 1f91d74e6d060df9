// Stand-in for the input handler and the editor: the program-wide input
// state the composer and the mask rows read, and the editor's answers about
// its cursor. Replaced when the input state and the editor (its cursor and
// lines) are built; until then they hold what a view sees with no key held and no editor.
#pragma once

#include <cstdint>

#include "view/screen.h"

struct View;
struct Editor;

// Sampled by the view message handler on every message.
extern uint8_t shiftDown, ctrlDown, altDown;
extern uint8_t leftButtonDown, rightButtonDown, middleButtonDown;
// Two views move together (the handler's line-match mode).
extern uint8_t lineMatchOn;

// Marks clipboard-group words in the cells (the input handler's word list).
void standInMarkClipWords(View* view, const char* text, char* attrs, int32_t cells);

// The editor's cursor: line (global) and screen column; false when the
// editor gives none.
bool standInEditorCursor(Editor* editor, int32_t* outLine, int32_t* outScreenColumn);
// The screen column of a character index of a line while editing.
int32_t standInScreenColumnFromText(Editor* editor, int32_t line, int32_t index);
// The text lines of the edit buffer.
int32_t standInEditorLineCount(Editor* editor);
