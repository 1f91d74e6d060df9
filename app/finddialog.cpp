// What the Find, Find-and-replace, remark and highlight dialogs do with
// their fields (see finddialog.h); the windows are in finddialog_win.cpp.
#include "app/finddialog.h"

#include <cstdio>
#include <cstring>

#include "app/editorinput.h"
#include "app/mouse.h"
#include "editor/editor.h"
#include "editor/recentedit.h"
#include "lib/basic.h"
#include "lib/result.h"
#include "lib/tables.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "view/typing.h"
#include "view/view.h"
#include "view/viewset.h"

// Turns the field texts of the dialogs into changes of a view's masks, filter mode, Repeat Edit
// phrases and highlight list. The find functions branch on whether the view is editing: a viewing
// view searches or steps through its hits, an editing one hands the phrases to its editor, then
// scrolls to the cursor and redraws. A step stores its direction in this record, and a later
// replace reads it. Outside Windows the window functions at the end are stubs that open nothing.
FindDialogState findDialogs;

View* boundFindDialogView() {
  // With three views an index of 5 becomes 2. With no views it becomes -1, which the next test
  // catches.
  if (viewSet.findDialogView >= viewCount) viewSet.findDialogView = viewCount - 1;
  if (viewSet.findDialogView < 0 || viewCount <= 0) {
    viewSet.findDialogView = -1;
    return nullptr;
  }
  return views[viewSet.findDialogView];
}

const char* findDialogHint(int32_t control, bool editing) {
  struct Hint {
    int32_t control;
    const char* viewing;   // null: the control is not in that dialog
    const char* editing;
  } static const hints[] = {
      {FIND_CONTROL_NEXT, "[F3 in main window]", "Find next occurrence"},
      {FIND_CONTROL_PREVIOUS, "[SHIFT+F3 in main window]", "Find previous occurrence"},
      {FIND_CONTROL_FILTERED, "Results only [F4 in main window]", nullptr},
      {FIND_CONTROL_CLOSE, "Continue search without this dialog", nullptr},
      {FIND_CONTROL_TEXT, "Use AND OR NOT to combine words", ""},
      {FIND_CONTROL_PATH, "For example: .cpp OR .hpp", ""},
      {FIND_CONTROL_REPLACE, nullptr, "Replace current, or repeat find/replace"},
  };
  for (const Hint& hint : hints) {
    // An unknown control and one whose text is null for this kind of dialog both end as "", so
    // callers never get null.
    if (hint.control != control) continue;
    const char* text = editing ? hint.editing : hint.viewing;
    return text ? text : "";
  }
  return "";
}

void formatFindDialogCaption(View* view, char* out, int32_t size) {
  snprintf(out, (size_t)size, view->isEditing() ? "%s Find And Replace" : "%s Find", view->getTitleMarker());
}

const char* findDialogReplaceText() {
  return recentEdit.hasSource() && recentEdit.hasReplacement() ? recentEdit.replacement : "";
}

void applyFindDialogFields(View* view, const char* find, const char* path, bool filtered, bool typed,
                           bool boxClicked) {
  // Recorded before the comparison, so typing that leaves both texts equal to the masks still
  // counts as a keystroke.
  if (typed) view->recordKeystroke(KEY_FROM_FIND_DIALOG);
  bool findChanged = strcmp(find, view->search.state.findExpr.maskText) != 0;
  bool pathChanged = strcmp(path, view->search.state.pathMask) != 0;
  // Fields that merely repeat the view's masks start no search. A click on the box goes on even
  // then, because the filter mode may have to change.
  if (!findChanged && !pathChanged && !boxClicked) return;
  view->surroundings->showWithoutActivating(view);
  // The path mask is in place before either branch starts its search, so one search covers both
  // fields.
  view->setPathMask(path, true);
  view->display.highlightResultLine = 1;
  if (filtered) {
    (void)view->setFindMask(find, false);   // the intro text refuses it silently
    // Another filter mode is left before the filtered one is switched on. When the first test
    // already reports a mode, nothing is toggled, so typing on in a filtered view does not switch
    // it off.
    if (view->getFilterMode(true) == FILTER_MODE_NONE) {
      if (view->getFilterMode() != FILTER_MODE_NONE) view->leaveFilterMode(true);
      view->toggleFilterMode(FILTER_MODE_FILTERED, true, 4512901);
    }
    (void)view->setFindMask(find, false);
    // The filtered branch only schedules its search; the other one runs a pass at once and
    // redraws.
    view->scheduleSearch(false);
  } else {
    if (view->getFilterMode() != FILTER_MODE_NONE) view->leaveFilterMode(false);
    (void)view->setFindMask(find, true);
    view->runSearchPass(false);
    view->composeAndRedraw(4512902);
  }
}

// The editing view: the two fields become the Repeat Edit phrases, the find
// text the view's find mask.
static void takeRepeatEditPhrases(View* view, const char* find, const char* replace) {
  // A phrase longer than the record holds leaves the record's phrase as it was.
  if (recentEdit.setSource(find, -1) != RESULT_DONE) logMessage("[note] find text too long for repeat edit.");
  // The phrases are stored separately, so a replacement that is too long does not undo a find text
  // already taken.
  if (recentEdit.setReplacement(replace, -1) != RESULT_DONE) logMessage("[note] replace text too long for repeat edit.");
  // The size counts the terminating zero as well as the mask's characters.
  copyString(view->search.state.findExpr.maskText, find, FIND_MASK_CHARS + 1);
}

// False can only come from an editing view. A viewing view returns true even when there was no
// further hit to go to.
bool stepFindDialog(View* view, bool forward, const char* find, const char* replace) {
  view->surroundings->showWithoutActivating(view);
  if (!view->isEditing()) {
    if (forward) view->gotoNextHit();
    else view->gotoPreviousHit();
    return true;
  }
  // Kept for the Replace button, which repeats in the direction of the last step. Until a first
  // step it is 0, so replacing goes forward.
  findDialogs.backward = forward ? 0 : 1;
  takeRepeatEditPhrases(view, find, replace);
  logMessage("[blue] skip to %s %s", forward ? "next" : "prev", find);
  bool found = view->editor->findByFindMask(!forward, 1) != 0;
  // Scrolling comes before the redraw, so the view is composed once, at the cursor's new place.
  scrollEditorToCursor(view, true);
  view->composeAndRedraw(4512903);
  return found;
}

void replaceFromFindDialog(View* view, const char* find, const char* replace, bool oneStep) {
  if (!view->isEditing()) return;
  view->surroundings->showWithoutActivating(view);
  // The fields are read again on each replace, so text changed since the last find step takes
  // effect.
  takeRepeatEditPhrases(view, find, replace);
  // A text without a further match ends the replacing here: the dialog's
  // replacing stays within the edited text.
  (void)view->editor->repeatEdit(findDialogs.backward != 0, oneStep, false);
  scrollEditorToCursor(view, true);
  view->composeAndRedraw(4512904);
}

void setFindDialogCase(View* view, bool on) {
  // Sets the flag only; no search or redraw is started from here.
  view->search.state.findExpr.caseSensitive = on ? 1 : 0;
  logMessage("[blue] %s", on ? "case" : "nocase");
}

void acceptRemarkText(View* view, const char* text) {
  // Clears the whole buffer, so nothing of a longer earlier mask remains behind the new text. The
  // text must not point into this mask, or it would be erased before the copy.
  memset(view->search.state.findExpr.maskText, 0, sizeof(view->search.state.findExpr.maskText));
  copyString(view->search.state.findExpr.maskText, text, REMARK_TEXT_CHARS + 1);
}

void acceptHighlightWord(View* view, const char* word) {
  // "any " takes 4 bytes and the terminating zero 1, so 8 extra bytes are enough. A word of 200
  // characters is cut to 179, giving an entry of 183.
  char entry[HIGHLIGHT_WORD_CHARS + 8];
  snprintf(entry, sizeof(entry), "any %.*s", (int)HIGHLIGHT_WORD_CHARS, word);
  addHighlightEntry(*view, entry, true);
}

// ---- no dialogs outside Windows -------------------------------------------------------------

#ifndef _WIN32
void openFindDialog(View*) {}
// Resets the same two view set fields that tell whether a dialog is open and for which view.
void closeFindDialog() {
  viewSet.findDialogWindow = nullptr;
  viewSet.findDialogView = -1;
}
bool isFindDialogOpen() { return viewSet.findDialogWindow != nullptr; }
bool getFindDialogState(View*, const char**, const char**, bool*) { return false; }
void refreshFindDialog(View*) {}
// 0 would mean OK was chosen, so the stubs answer 1 and callers take no text from them.
int openRemarkDialog(View*, bool) { return 1; }
int openHighlightDialog(View*) { return 1; }
#endif
