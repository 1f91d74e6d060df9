// The editor's input while a view edits: the keys, typed characters, ALT
// keys, mouse moves and left-button presses the view message handler hands
// it first, the Edit-menu commands the command dispatcher offers it first,
// the scrolling that keeps the cursor in view is editor/cursorkeys.h.
//
// The one idea: every branch asks for a scroll (normal or wide) and a
// redraw (plain or recomposing); the frame does them once at the end.
#pragma once

#include <cstdint>

#include "editor/cursorkeys.h"

struct View;

// The window messages the editor reads (their system values).
const uint32_t EDITOR_WM_KEYDOWN = 0x100;
const uint32_t EDITOR_WM_KEYUP = 0x101;
const uint32_t EDITOR_WM_CHAR = 0x102;
const uint32_t EDITOR_WM_SYSKEYDOWN = 0x104;
const uint32_t EDITOR_WM_MOUSEMOVE = 0x200;
const uint32_t EDITOR_WM_LBUTTONDOWN = 0x201;
const uint32_t EDITOR_WM_LBUTTONUP = 0x202;

// What the view handler does after the editor saw a message.
const int EDITOR_INPUT_DEFAULT = 0;    // answer with the default window procedure
const int EDITOR_INPUT_CONSUMED = 1;   // answer 0
const int EDITOR_INPUT_DROPPED = 2;    // answer 1 (a character dropped under a held cursor key)

// Out flags beside the values 100 and 101 (editor/recentedit.h).
const int32_t EDITOR_OUT_PASS_MOVE = 1;     // the view handles the mouse move

// The editor's answer to one message of the editing view.
int handleEditorMessage(View* view, uint32_t message, uintptr_t wParam, intptr_t lParam, int32_t* outFlags);

// An Edit-menu command; true when the command dispatcher needs to do
// nothing more for the id.
bool runEditorMenuCommand(View* view, int32_t id);
// The hand-over results of the editor (REPEAT_EDIT_NEXT_TEXT,
// FIND_NEXT_TEXT as out flags): Repeat Edit goes on in the text of the next
// hit, F3 shows that hit. Other values do nothing.
void goOnInNextText(View* view, int32_t outFlags);
