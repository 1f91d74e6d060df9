// The Find dialog (800), a small modeless window that mirrors a view's find
// mask and path mask: typing in it searches the view as typing in the mask
// rows does, its buttons step through the hits and a check box switches the
// filtered view. For a view that edits the same command opens the
// Find-and-replace dialog (820), which drives the editor's find and Repeat
// Edit. At most one exists in the program. Also the remark (900) and word
// highlight (920) dialogs, which ask for one line of text.
//
// The one idea: what the dialogs do with their fields is portable (this
// file's functions take the field texts); the windows, their messages and
// the resources are the Win32 body (finddialog_win.cpp, res/velmora.rc).
#pragma once

#include <cstdint>

struct View;

// ---- limits, ids and texts ----------------------------------------------------------------

const int32_t FIND_FIELD_SIZE = 300;        // bytes of a field buffer
const int32_t FIND_FIELD_CHARS = 299;       // characters read from a field
const int32_t FIND_PHRASE_CHARS = 489;      // characters of a field read as a Repeat Edit phrase
const int32_t REMARK_TEXT_CHARS = 303;      // the remark's text (the find mask's length)
const int32_t HIGHLIGHT_WORD_CHARS = 179;   // the highlight dialog's word

// The controls whose hints and commands differ (the resource ids).
const int32_t FIND_CONTROL_CLOSE = 2;
const int32_t FIND_CONTROL_TEXT = 801;
const int32_t FIND_CONTROL_PATH = 802;
const int32_t FIND_CONTROL_PREVIOUS = 803;
const int32_t FIND_CONTROL_NEXT = 804;
const int32_t FIND_CONTROL_FILTERED = 805;
const int32_t FIND_CONTROL_CASE = 810;
const int32_t FIND_CONTROL_REPLACE = 811;

// ---- program-wide state ----------------------------------------------------------------------
// The dialog's window and the index of its view are the view set's
// (viewSet.findDialogWindow, viewSet.findDialogView in view/viewset.h).

// The Find dialog's and the remark and highlight dialogs' program-wide
// values, one record owned by app/finddialog.cpp; the fields after the
// positions are kept by the Win32 dialog procedures (finddialog_win.cpp).
struct FindDialogState {
  int32_t findLeft = -1, findTop = -1;   // where the Find dialog was last closed; -1 until then
  uint8_t noHitsShown = 0;    // "no further hits" stays until the next refresh
  uint8_t backward = 0;       // the Find-and-replace dialog's direction
  int32_t textLeft = -1, textTop = -1;   // where the remark or highlight dialog last closed
  uint8_t fillingFields = 0;  // the dialog fills its own fields: commands are not handled
  char findText[FIND_FIELD_SIZE] = {};
  char pathText[FIND_FIELD_SIZE] = {};
  char stateFind[FIND_FIELD_SIZE] = {};
  char statePath[FIND_FIELD_SIZE] = {};
  View* textDialogView = nullptr;    // the view the remark or highlight dialog works on
  uint8_t remarkEditMode = 0;
  uint8_t textDialogStarting = 0;
};
extern FindDialogState findDialogs;

// ---- what the dialogs do -----------------------------------------------------------------------

// The view the dialog works for: its index limited to the last view; null
// (and the index -1) when there is none.
View* boundFindDialogView();
// The hint line's text for the control under the mouse.
const char* findDialogHint(int32_t control, bool editing);
// The caption: "%s Find" or "%s Find And Replace" with the view's title marker.
void formatFindDialogCaption(View* view, char* out, int32_t size);
// Field 802 of the Find-and-replace dialog: the recorded Repeat Edit
// replacement when both phrases are recorded, else "".
const char* findDialogReplaceText();
// A field or the check box of the Find dialog changed (typed: one of the two
// fields). Searches the view when a text differs from its mask or the box
// was clicked.
void applyFindDialogFields(View* view, const char* find, const char* path, bool filtered, bool typed,
                           bool boxClicked);
// Find Next (forward) or Find Previous of either dialog; for the editing
// view the two fields become the Repeat Edit phrases first. False when the
// editor found no further line (the hint line then says so).
bool stepFindDialog(View* view, bool forward, const char* find, const char* replace);
// The Find-and-replace dialog's Replace: Repeat Edit in the dialog's
// direction, one step with oneStep.
void replaceFromFindDialog(View* view, const char* find, const char* replace, bool oneStep);
// The Case box of the Find-and-replace dialog.
void setFindDialogCase(View* view, bool on);

// The remark dialog's OK: the view's find mask becomes the text.
void acceptRemarkText(View* view, const char* text);
// The highlight dialog's OK: "any <word>" joins the highlight list.
void acceptHighlightWord(View* view, const char* word);

// ---- the windows (Win32 bodies; elsewhere no dialog ever opens) -----------------------------
// A view without a window gets no dialog: the dialogs give the focus back
// to the view's window.

// View::openFindDialog: focuses the open dialog, else opens 820 (editing)
// or 800 for the view.
void openFindDialog(View* view);
// View::closeFindDialog.
void closeFindDialog();
bool isFindDialogOpen();
// The open dialog's field texts for the view (typing's question), false
// when none is open for it; and the refresh message to it.
bool getFindDialogState(View* view, const char** outFind, const char** outPath, bool* outFiltered);
void refreshFindDialog(View* view);
// View::openRemarkDialog and View::openHighlightDialog: 0 when OK was chosen.
[[nodiscard]] int openRemarkDialog(View* view, bool editMode);
[[nodiscard]] int openHighlightDialog(View* view);
