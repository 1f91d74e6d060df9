// Stand-ins for what the keys, the timers, the command dispatcher and close
// and exit call in parts of the program that are not built yet. There is one
// file per missing part:
//   app/standin_input.cpp      the other input and command parts: user key
//                              commands, mouse gestures and scrolling, the
//                              mode toggles, tooltips and the info box, the
//                              how-to texts, the Find, remark and highlight
//                              dialogs, the configuration-file commands, the
//                              background's time-of-day schedule
//   app/standin_bookmarks.cpp  bookmarks and the position history
//   app/standin_editor.cpp     the editor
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
// A user key command bound to the key name: none is, so false.
bool standInTryUserKey(View* view, const char* keyName);
// Gestures on pressing and releasing SHIFT, CONTROL and ALT: none yet, silent.
void standInModifierGesture(View* view, int32_t key, bool released);
// Scrolling by lines (negative: up); the top line stays inside the text.
void standInScrollLines(View* view, int32_t lines);
// The Find dialog and the info box: never open.
bool standInIsFindDialogOpen();
void standInCloseFindDialog();
bool standInIsInfoBoxShown(View* view);
void standInCloseInfoBox(View* view);
// A user command being waited for: never.
bool standInIsUserCommandWaiting();
// The how-to text of a command id: none, 0.
int standInShowHowTo(View* view, int32_t id);
// Sending the view to a new view at its right: until sending a phrase or a
// position exists, a plain copy of the view's state in a new view. The new
// view, or null (reported by the frame).
View* standInCloneView(View* view);
// Reloading the configuration file: whether it exists; RESULT_NOTHING_DONE.
[[nodiscard]] int standInReloadConfig(View* view, bool forced, bool* outExists);
// The button tooltip's timer: no button bar shows tooltips yet, nothing to do.
void standInButtonTip(View* view);
// The time-of-day schedule of the background on its timer: none yet.
void standInBackgroundSchedule(View* view);

// ---- bookmarks and the position history (app/standin_bookmarks.cpp) -------------------

void standInBookmarks(View* view, const char* feature);
// Start-up and shutdown: look for the set files, open the start set, save
// the open set at exit (0 saved or nothing to save, above 1 when it could
// not be written), free the recent bookmark errors.
void standInScanBookmarkSets(View* view);
void standInLoadStartBookmarkSet(View* view, int32_t set);
int32_t standInSaveBookmarksAtExit(View* view);
void standInFreeRecentBookmarkErrors();
// A step of the bookmark drag on its timer: no bookmark can be dragged yet.
void standInBookmarkDragStep(View* view);

// ---- the editor (app/standin_editor.cpp) ------------------------------------------------

void standInEditor(View* view, const char* feature);
// The editor's first claim on a command id while the view edits: declined, 0.
int standInEditorCommand(View* view, int32_t id, int32_t a, int32_t b);
// Asks to save the edits before the program ends: SAVE_EDITS_GO_ON, or
// SAVE_EDITS_CANCELLED when the user cancelled the end.
const int SAVE_EDITS_GO_ON = 0;
const int SAVE_EDITS_CANCELLED = 1;
int standInAskSaveEditsOnExit(View* view);
// Writes a view's or every view's edits back into their texts: true done.
bool standInCommitEditors(View* view, bool allViews);
// Start-up's "-edit": starts editing the one loaded text.
void standInStartEditor(View* view);
// The editor's answer to an input message while the view edits: true when
// it took the message (its result in *result); *outFlags its out-flags.
bool standInEditorHandleMessage(View* view, uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result,
                                int32_t* outFlags);
