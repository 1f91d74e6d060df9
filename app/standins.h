// Stand-ins for what the keys, the timers, the command dispatcher and close
// and exit call in parts of the program that are not built yet. There is one
// file per missing part:
//   app/standin_input.cpp      the other input and command parts: the
//                              how-to texts, the background's time-of-day
//                              schedule
//   app/standin_editor.cpp     the editor
//   app/standin_mouse.cpp      what the mouse buttons reach in parts not built
//                              yet: the click menu
// A feature that does something for the user says in the status line that it
// is not available yet; the answers others wait for (is a dialog open, did
// the editor take the command) are those of a program without the part. Each
// file goes when its part is built.
#pragma once

#include <cstdint>

struct View;

// ---- other input and command parts (app/standin_input.cpp) ----------------------------

// Status "<feature> is not available yet." with a redraw.
void standInInputPart(View* view, const char* feature);
// The how-to text of a command id: none, 0.
int standInShowHowTo(View* view, int32_t id);
// The time-of-day schedule of the background on its timer: none yet.
void standInBackgroundSchedule(View* view);

// ---- what the mouse buttons reach (app/standin_mouse.cpp) ------------------------------

// The click menu: opens nothing; no button is hit.
void standInOpenClickMenu(View* view, int32_t x, int32_t y, bool openedByLeft, int32_t flags);
int32_t standInClickMenuHit(View* view, int32_t x, int32_t y);


// ---- the editor (app/standin_editor.cpp) ------------------------------------------------

void standInEditor(View* view, const char* feature);
// The editor's first claim on a command id while the view edits: declined, 0.
int standInEditorCommand(View* view, int32_t id, int32_t a, int32_t b);
// The editor's answer to an input message while the view edits: true when
// it took the message (its result in *result); *outFlags its out-flags.
// What a user command reads of the editor: the edited text's name ("" none),
// the cursor (line index within its text block, screen column, character
// index) and the Repeat Edit phrases (null when not recorded).
const char* standInEditedFileName(View* view);
void standInEditorCommandCursor(View* view, int32_t* outLine, int32_t* outScreenColumn, int32_t* outColumn);
void standInRepeatEditPhrases(const char** outSource, const char** outDestination);
// What the Find-and-replace dialog asks of the editor: the Repeat Edit
// phrases recorded, the next or previous line matching the find mask (false
// none), Repeat Edit (oneStep: one step only), the cursor scrolled into view.
void standInSetRepeatEditPhrases(const char* source, const char* destination);
bool standInEditorFindLine(View* view, bool backward);
void standInRepeatEdit(View* view, bool backward, bool oneStep);
void standInEditorShowCursor(View* view);
bool standInEditorHandleMessage(View* view, uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result,
                                int32_t* outFlags);
