// The Goto-line dialog: the dialog itself is a platform body
// (view/gotoline_win.cpp); what it asks is answered by View::showGotoLineDialog.
#pragma once

#include <cstdint>

const int32_t GOTO_INPUT_SIZE = 500;        // bytes of the dialog's input buffer
const int32_t GOTO_INPUT_CHARS = 489;       // characters taken from the edit control
const int32_t GOTO_DIALOG_ID = 630;         // "Goto line number:"
const int32_t GOTO_BUTTON_ID = 631;         // "Goto"
const int32_t GOTO_EDIT_ID = 632;
const int32_t GOTO_CANCEL_ID = 617;         // "Cancel"

// What View::showGotoLineDialog did: each outcome but the move was shown on
// the status line or logged where it happened.
const int GOTO_LINE_MOVED = 0;              // the view moved to the line
const int GOTO_LINE_NOT_ASKED = 1;          // filtered view, no text line at the mouse, or cancelled
const int GOTO_LINE_NO_TEXT = 2;            // no text holds the mouse line (logged)

struct View;

// Where a window of w x h now at (*x, *y) goes in the area: on each axis on
// which it is smaller than the area it is centred, on the other it stays.
// False when it is not smaller on either axis (it stays where it is).
bool placeCentredInArea(int32_t areaX, int32_t areaY, int32_t areaW, int32_t areaH, int32_t w, int32_t h, int32_t* x,
                        int32_t* y);

// Platform body, for every dialog of the views: centres a window (an HWND)
// in the master frame's area axis by axis (placeCentredInArea), showing it
// without activating it.
void centerWindowInArea(void* window);

// Platform body: runs the dialog modally over the view's window, the input
// into buffer; the id of the button that ended it.
int32_t runGotoLineDialog(View* view, char* buffer, int32_t size);
