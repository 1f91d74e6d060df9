// Stand-in for what start-up, the view message handler and shutdown ask of
// the bookmarks, the editor and the dialogs and button bar of the views,
// before those exist: the start bookmark set, saving it at exit, the editor's
// first claim on input, the Find dialog and the loading box's stop button.
// Each does nothing and answers "nothing there"; their code replaces this
// file.
#pragma once

#include <cstdint>

struct View;

// Bookmarks: look for the set files, open the start set, save at exit.
void standInScanBookmarkSets(View* view);
void standInLoadStartBookmarkSet(View* view, int32_t set);
// Saves the open set when it has changes: 0 saved or nothing to save, above
// 1 when it could not be written.
int32_t standInSaveBookmarksAtExit(View* view);
void standInFreeRecentBookmarkErrors();

// The editor: starts editing the one loaded text ("-edit").
void standInStartEditor(View* view);
// The editor's answer to an input message while the view edits: true when
// it took the message (its result in *result); *outFlags its out-flags.
bool standInEditorHandleMessage(View* view, uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result,
                                int32_t* outFlags);

// The Find dialog of the view is closed when its window goes.
void standInCloseFindDialog(View* view);
// The loading box's stop button was hit at the client point.
bool standInHitStopButton(View* view, int32_t x, int32_t y);
