// Edit sessions: the time during which a view edits one text through its
// active editor. Starting and ending sessions, suspending them at a commit
// (the edit buffers written back into their text blocks), saving or
// reverting every changed text, Save Text As, and the questions before a
// load and at exit.
//
// The one idea: the user's edits live in the edit buffers until a save has
// put them on the disk. A save that fails keeps the buffer, its edits and
// its editors; nothing reloads a text from its file over edits that were
// not saved.
//
// Every operation takes the view it runs in. Results: RESULT_DONE,
// RESULT_NOTHING_DONE (nothing to do, or the user declined), and
// RESULT_REPORTED or above for failures already reported.
//
// Repeat Edit in the next text is editor/repeatnext.h.
#pragma once

#include <cstdint>

struct View;
struct TextBlock;

// Flags of toggleEditor (bit 1; bit 0 is free, so 1 restores nothing).
const int SESSION_RESTORE_CURSOR = 2;   // the cursor saved in the buffer, the view's top line set to it

// Revert modes of saveOrRevertAllEdits.
const int EDITS_SAVE = 0;
const int EDITS_REVERT_ASKING = 1;
const int EDITS_REVERT = 2;

// Results of the questions beside RESULT_DONE.
enum EditsQuestionResult : int32_t {
  EDITS_CANCELLED = 1,   // the user cancelled, or a save failed: stay
};

const char* const UNTITLED_NAME = "// untitled";
const int32_t UNTITLED_NAME_SIZE = 40;

// Ends the view's session, or starts one on text (null: the text under the
// stored mouse position). Without SESSION_RESTORE_CURSOR a start puts the
// cursor at the stored mouse position when that lies on the text. A session
// whose buffer fails to save does not end: the editor stays active and the
// status line says why. A session that changed its text reads it again from
// the file at its end, and the store is renumbered, so every view reads
// every text right afterwards.
[[nodiscard]] int toggleEditor(View* view, int flags, TextBlock* text);
// A double click on a word while the view edits: true when the word lies in
// another text than the edited one (the edited text's own word becomes the
// selection instead).
bool isMouseOnOtherText(View* view);
// Edits the text under the stored mouse position at the mouse place; a
// session on another text ends first, with its save. RESULT_NOTHING_DONE over
// the edited text or no text; a save that fails keeps the running session.
[[nodiscard]] int editTextUnderMouse(View* view);
void suspendEditor(View* view);
[[nodiscard]] int commitAllBuffers(View* view);
[[nodiscard]] int commitEditor(View* view, const char* tag);
[[nodiscard]] int commitAllEditors(View* view, const char* tag);
[[nodiscard]] int resumeEditor(View* view);
[[nodiscard]] int closeEditor(View* view);
[[nodiscard]] int revertAndCloseEditor(View* view);

// The name of the next untitled text: "// untitled" while none exists, else
// "// untitled.N" with the first N from the count of untitled texts + 1 on
// that no text has yet.
void nextUntitledName(View* view, char* outName, int32_t size);
[[nodiscard]] int newUntitledText(View* view);

// RESULT_REPORTED when any text failed to save, load or read again (the
// count is logged); stopAtFailure: the walk ends at the first text that fails
// to save (exit asks it). A text whose save failed is never closed or reloaded.
[[nodiscard]] int saveOrRevertAllEdits(View* view, int revertMode, bool closeEditors, TextBlock* onlyText,
                                       bool stopAtFailure = false);
// The text renamed to fileName only after the buffer was saved there.
[[nodiscard]] int saveTextAsName(View* view, const char* fileName);
// Asks for the name with the save dialog.
[[nodiscard]] int saveTextAs(View* view);

// EDITS_CANCELLED when the user cancelled (or, at exit, a save failed).
[[nodiscard]] int askSaveEditsBeforeLoad(View* view);
[[nodiscard]] int askSaveEditsOnExit(View* view);

// CMD_REEDIT_FIRST: a session on the first text with unsaved edits (the saved
// cursor restored); refused while the view edits.
[[nodiscard]] int editFirstChangedText(View* view);
// CMD_REEDIT_NEXT: the next text after the edited one (or the one at the top
// line) with unsaved edits, round the store.
[[nodiscard]] int editNextChangedText(View* view);

// True when the locks of all buffers match the texts and editors holding them.
bool checkEditorLocks(const char* tag);
int32_t countModifiedTexts(View* view);

// What a view asks of its editors: a view going away deletes its active and
// suspended editors (their buffers stay with their texts); find again in
// the active editor, scrolled to the cursor.
void releaseEditors(View* view);
void findAgainInEditor(View* view, bool backwards);
// What the texts ask of the editors (text/texteditors.h): handed to a block
// and its store with the buffer linked into it, and to the store of every
// editor made.
struct TextEditors;
TextEditors& editorAnswers();
