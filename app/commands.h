// The command dispatcher: every menu command and internal command of the
// program is an id between 2000 and 2356, and View::executeCommand turns it
// into an action on one view. While the view edits, the editor is offered
// each id first; an id without an action shows its how-to text, if any.
#pragma once

#include <cstdint>

#include "res/commandids.h"

struct View;

// The TAB size after size in the cycle 3, 4, 8, 2 (wide: 20, 30, 40, 50, 60).
int32_t nextTabSize(int32_t size, bool wide);

// Whether the dispatcher has an action for the id; an id without one shows
// its how-to text, if it has one (2110 is the frame's own, no row here).
bool hasCommandRow(int32_t id);

// The ids only the editor acts on (the Edit menu's); outside edit mode they do nothing.
bool isEditorOnlyId(int32_t id);

// View::executeCommand.
[[nodiscard]] int runViewCommand(View* view, int32_t id, int32_t a, int32_t b);

// The view a file reference or the current file is shown in: the one a
// position sent with 'r' reaches (a new view when there is only this one).
View* otherViewOf(View* view);
