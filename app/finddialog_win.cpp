// Win32 bodies of the Find, Find-and-replace, remark and highlight dialogs
// (800, 820, 900 and 920 of the resources): the windows and their messages.
// What the fields do is in finddialog.cpp.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "app/finddialog.h"
#include "lib/basic.h"
#include "res/resource.h"
#include "settings/messagelog.h"
#include "view/gotoline.h"
#include "view/view.h"
#include "view/viewset.h"

namespace {

// The handle is stored as a plain pointer in viewSet, and nothing here clears it if the window
// goes away by another route. That is why the operations below also test IsWindow before using it.
HWND dialogWindow() { return (HWND)viewSet.findDialogWindow; }

// Handle and view index are cleared together, so no view stays bound to a dialog that is gone; -1
// stands for no view.
void forgetFindDialog() {
  viewSet.findDialogWindow = nullptr;
  viewSet.findDialogView = -1;
}

// If the rectangle cannot be read, the position remembered earlier stays as it was.
void rememberPosition(HWND dialog, int32_t* left, int32_t* top) {
  RECT rect;
  if (!GetWindowRect(dialog, &rect)) return;
  *left = rect.left;
  *top = rect.top;
}

// Moves the dialog to where it was, or centres it in the frame.
void placeDialog(HWND dialog, int32_t left, int32_t top) {
  // Both coordinates must be positive to count as a remembered position: 300, 200 is restored,
  // while 0, 200 centres the dialog. SWP_NOSIZE makes the two zero sizes irrelevant.
  if (left > 0 && top > 0) SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
  else centerWindowInArea(dialog);
}

// A field's text, at most FIND_FIELD_CHARS characters.
void readField(HWND dialog, int id, char* out) {
  // The call returns 0 for an empty field as well as for a failure, so both end as an empty
  // string. The limit includes the terminator, so out must hold FIND_FIELD_CHARS + 1 bytes.
  if (!GetDlgItemTextA(dialog, id, out, FIND_FIELD_CHARS + 1)) out[0] = '\0';
}

// The two fields of the Find-and-replace dialog as the Repeat Edit phrases
// they become, each at most FIND_PHRASE_CHARS characters.
struct DialogPhrases {
  char find[FIND_PHRASE_CHARS + 1];
  char replace[FIND_PHRASE_CHARS + 1];
};
void readPhrases(HWND dialog, DialogPhrases* out) {
  if (!GetDlgItemTextA(dialog, IDC_FIND_TEXT, out->find, FIND_PHRASE_CHARS + 1)) out->find[0] = '\0';
  if (!GetDlgItemTextA(dialog, IDC_FIND_PATH, out->replace, FIND_PHRASE_CHARS + 1)) out->replace[0] = '\0';
}

// Rewriting an edit control resets its caret, so a refresh leaves a field alone when it already
// shows the wanted text. The text is first copied into a buffer of the field's size, so that the
// comparison is made with what would really be set.
void setFieldWhenDifferent(HWND dialog, int id, const char* text, bool always) {
  char shown[FIND_FIELD_SIZE];
  readField(dialog, id, shown);
  char wanted[FIND_FIELD_SIZE];
  copyString(wanted, text, sizeof(wanted));
  if (always || strcmp(shown, wanted) != 0) SetDlgItemTextA(dialog, id, wanted);
}

// The fields from the view (WM_INITDIALOG and the refresh message).
void fillFromView(HWND dialog, View* view, bool initialising) {
  // Setting an edit field's text sends EN_CHANGE to findDialogProc before the call returns. While
  // this flag is set, WM_COMMAND is ignored; otherwise filling the first field would apply a
  // half-filled dialog to the view.
  findDialogs.fillingFields = 1;
  findDialogs.noHitsShown = 0;
  char caption[VIEW_TITLE_SIZE + 40];
  formatFindDialogCaption(view, caption, (int32_t)sizeof(caption));
  if (view->isEditing()) {
    setFieldWhenDifferent(dialog, IDC_FIND_TEXT, view->search.state.findExpr.maskText, true);
    setFieldWhenDifferent(dialog, IDC_FIND_PATH, findDialogReplaceText(), true);
    CheckDlgButton(dialog, IDC_FIND_CASE, view->search.state.findExpr.caseSensitive ? BST_CHECKED : BST_UNCHECKED);
    findDialogs.backward = 0;
  } else {
    setFieldWhenDifferent(dialog, IDC_FIND_TEXT, view->search.state.findExpr.maskText, initialising);
    setFieldWhenDifferent(dialog, IDC_FIND_PATH, view->search.state.pathMask, initialising);
    CheckDlgButton(dialog, IDC_FIND_FILTERED, view->getFilterMode() != FILTER_MODE_NONE ? BST_CHECKED : BST_UNCHECKED);
  }
  SetWindowTextA(dialog, caption);
  // Only a new dialog is placed; a refresh must not move one the user has dragged elsewhere.
  if (initialising) placeDialog(dialog, findDialogs.findLeft, findDialogs.findTop);
  findDialogs.fillingFields = 0;
}

void showHint(HWND dialog, const char* text) { SetDlgItemTextA(dialog, IDC_FIND_HINT, text); }

INT_PTR CALLBACK findDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The view is looked up anew for each message, because this modeless dialog can outlive the view
  // it was opened for.
  View* view = boundFindDialogView();
  if (!view) {
    // WM_INITDIALOG is tested separately because it arrives while the dialog is still being
    // created, before openFindDialog has stored the handle.
    if (message == WM_INITDIALOG || dialogWindow() == dialog) {
      DestroyWindow(dialog);
      forgetFindDialog();
    }
    return FALSE;
  }
  switch (message) {
    case WM_INITDIALOG:
      fillFromView(dialog, view, true);
      return TRUE;
    case FIND_DIALOG_RETARGET:
      fillFromView(dialog, view, false);
      return TRUE;
    case WM_SETCURSOR: {
      // Each mouse movement over the dialog brings this message, so without the test the "no
      // further hits" notice would be overwritten at once. The next fillFromView clears the flag.
      if (findDialogs.noHitsShown) return FALSE;
      int id = GetDlgCtrlID((HWND)wParam);
      showHint(dialog, findDialogHint(id, view->isEditing()));
      return FALSE;
    }
    case WM_CHAR:
      logMessage("dialog.wmchar");
      view->redraw();
      return FALSE;
    case WM_COMMAND: {
      if (findDialogs.fillingFields) return FALSE;
      int id = LOWORD(wParam);
      int notification = HIWORD(wParam);
      if (!findDialogs.noHitsShown) showHint(dialog, "");
      bool editing = view->isEditing();
      // The range test relies on the control numbers from IDC_FIND_TEXT to IDC_FIND_FILTERED being
      // consecutive in the resources.
      if (editing && ((id >= IDC_FIND_TEXT && id <= IDC_FIND_FILTERED) || id == IDC_FIND_REPLACE)) {
        readField(dialog, IDC_FIND_TEXT, findDialogs.findText);
        readField(dialog, IDC_FIND_PATH, findDialogs.pathText);
      }
      switch (id) {
        case IDCANCEL:
          // The position has to be read while the window still exists. Focus then goes to the view
          // before the dialog is destroyed, so that Windows does not pick another window to
          // activate.
          rememberPosition(dialog, &findDialogs.findLeft, &findDialogs.findTop);
          if (view->load.window) SetFocus((HWND)view->load.window);
          DestroyWindow(dialog);
          forgetFindDialog();
          return TRUE;
        case IDC_FIND_TEXT:
        case IDC_FIND_PATH:
        case IDC_FIND_FILTERED: {
          // While editing, typing only stores the fields, which was done above; the text is used
          // when a step or replace button is pressed.
          if (editing) {
            if (view->load.window) ShowWindow((HWND)view->load.window, SW_SHOWNOACTIVATE);
            return TRUE;
          }
          // A keystroke in a text field arrives as EN_CHANGE and gives typed true, clicked false;
          // a click on the check box gives the reverse. EN_SETFOCUS gives neither and ends at the
          // next test.
          bool typed = id != IDC_FIND_FILTERED && notification == EN_CHANGE;
          bool clicked = id == IDC_FIND_FILTERED && notification == BN_CLICKED;
          if (id != IDC_FIND_FILTERED && !typed) return TRUE;   // focus and other notifications
          readField(dialog, IDC_FIND_TEXT, findDialogs.findText);
          readField(dialog, IDC_FIND_PATH, findDialogs.pathText);
          bool filtered = IsDlgButtonChecked(dialog, IDC_FIND_FILTERED) == BST_CHECKED;
          applyFindDialogFields(view, findDialogs.findText, findDialogs.pathText, filtered, typed, clicked);
          return TRUE;
        }
        case IDC_FIND_PREVIOUS:
        case IDC_FIND_NEXT: {
          DialogPhrases phrases;
          if (editing) readPhrases(dialog, &phrases);
          else phrases.find[0] = phrases.replace[0] = '\0';   // the view steps through its own hits
          if (!stepFindDialog(view, id == IDC_FIND_NEXT, phrases.find, phrases.replace)) {
            showHint(dialog, "no further hits");
            findDialogs.noHitsShown = 1;
          }
          return TRUE;
        }
        case IDC_FIND_CASE:
          setFindDialogCase(view, IsDlgButtonChecked(dialog, IDC_FIND_CASE) == BST_CHECKED);
          return TRUE;
        case IDC_FIND_REPLACE: {
          if (!editing) return TRUE;
          DialogPhrases phrases;
          readPhrases(dialog, &phrases);
          // The high bit of GetKeyState tells that SHIFT was down when the button message was
          // queued.
          replaceFromFindDialog(view, phrases.find, phrases.replace, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
          return TRUE;
        }
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

// ---- the remark and highlight dialogs ------------------------------------------------------------

INT_PTR CALLBACK textDialogProc(HWND dialog, UINT message, WPARAM wParam, bool remark) {
  View* view = findDialogs.textDialogView;
  switch (message) {
    case WM_INITDIALOG:
      findDialogs.textDialogStarting = 1;
      placeDialog(dialog, findDialogs.textLeft, findDialogs.textTop);
      // In edit mode the remark to change is taken from the view's find expression, cut to
      // REMARK_TEXT_CHARS characters.
      if (remark && findDialogs.remarkEditMode && view) {
        char text[REMARK_TEXT_CHARS + 1];
        copyString(text, view->search.state.findExpr.maskText, sizeof(text));
        SetDlgItemTextA(dialog, IDC_REMARK_TEXT, text);
        SetWindowTextA(dialog, "Edit Bookmark Remark");
        SetDlgItemTextA(dialog, IDOK, "Change Remark Line");
      }
      findDialogs.textDialogStarting = 0;
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      if (findDialogs.textDialogStarting || (id != IDOK && id != IDCANCEL)) return FALSE;
      if (id == IDOK && view) {
        if (remark) {
          char text[REMARK_TEXT_CHARS + 1];
          if (!GetDlgItemTextA(dialog, IDC_REMARK_TEXT, text, (int)sizeof(text))) text[0] = '\0';
          acceptRemarkText(view, text);
        } else {
          char word[HIGHLIGHT_WORD_CHARS + 1];
          if (!GetDlgItemTextA(dialog, IDC_HIGHLIGHT_WORD, word, (int)sizeof(word))) word[0] = '\0';
          acceptHighlightWord(view, word);
        }
      }
      // OK and Cancel both store the position, and the remark and highlight dialogs share it. The
      // id given to EndDialog becomes the result that runTextDialog compares with IDOK.
      rememberPosition(dialog, &findDialogs.textLeft, &findDialogs.textTop);
      EndDialog(dialog, id);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// A DLGPROC has no room for an extra argument, so each dialog gets a thin procedure that supplies
// the remark flag.
INT_PTR CALLBACK remarkDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  return textDialogProc(dialog, message, wParam, true);
}
INT_PTR CALLBACK highlightDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  return textDialogProc(dialog, message, wParam, false);
}

// Returns 0 only after OK; Cancel, a view without a window and a dialog that could not be created
// all give 1. The modal dialog runs its own message loop, during which the view's window may
// close, hence the second test before SetFocus.
int runTextDialog(View* view, int resource, DLGPROC procedure) {
  if (!view->load.window) return 1;
  findDialogs.textDialogView = view;
  INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource), (HWND)view->load.window,
                                   procedure, 0);
  findDialogs.textDialogView = nullptr;
  if (view->load.window) SetFocus((HWND)view->load.window);
  return result == IDOK ? 0 : 1;
}

}  // namespace

// ---- the operations ---------------------------------------------------------------------------------

void openFindDialog(View* view) {
  if (!view->load.window) return;
  HWND dialog = dialogWindow();
  if (dialog && IsWindow(dialog)) {
    SetFocus(dialog);
    return;
  }
  // WM_INITDIALOG is handled inside CreateDialogParamA and needs the bound view, so the index is
  // stored before the call. If creation fails, forgetFindDialog takes it back.
  viewSet.findDialogView = view->place.index;
  int resource = view->isEditing() ? IDD_FIND_REPLACE : IDD_FIND;
  dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource), GetDesktopWindow(),
                              findDialogProc, 0);
  if (!dialog) {
    logError("cannot open the Find dialog");
    forgetFindDialog();
    return;
  }
  viewSet.findDialogWindow = dialog;
  ShowWindow(dialog, SW_SHOW);
  SetFocus(GetDlgItem(dialog, IDC_FIND_TEXT));
}

// Unlike Cancel, this does not store the dialog's position, so the next opening uses the one
// remembered before.
void closeFindDialog() {
  HWND dialog = dialogWindow();
  if (dialog && IsWindow(dialog)) DestroyWindow(dialog);
  forgetFindDialog();
}

bool isFindDialogOpen() {
  HWND dialog = dialogWindow();
  return dialog && IsWindow(dialog);
}

// On true, the two texts point into buffers of findDialogs that the next call overwrites, so a
// caller that keeps them must copy them. On false the outputs are untouched.
bool getFindDialogState(View* view, const char** outFind, const char** outPath, bool* outFiltered) {
  HWND dialog = dialogWindow();
  if (!dialog || !IsWindow(dialog) || boundFindDialogView() != view || view->isEditing()) return false;
  readField(dialog, IDC_FIND_TEXT, findDialogs.stateFind);
  readField(dialog, IDC_FIND_PATH, findDialogs.statePath);
  *outFind = findDialogs.stateFind;
  *outPath = findDialogs.statePath;
  *outFiltered = IsDlgButtonChecked(dialog, IDC_FIND_FILTERED) == BST_CHECKED;
  return true;
}

// The message is posted, not sent, so the fields are refilled from the message loop after the
// caller has finished its changes.
void refreshFindDialog(View* view) {
  HWND dialog = dialogWindow();
  if (dialog && IsWindow(dialog) && boundFindDialogView() == view) PostMessageA(dialog, FIND_DIALOG_RETARGET, 0, 0);
}

// The mode is stored first because the dialog reads it in WM_INITDIALOG, before runTextDialog
// returns.
int openRemarkDialog(View* view, bool editMode) {
  findDialogs.remarkEditMode = editMode ? 1 : 0;
  return runTextDialog(view, IDD_REMARK, remarkDialogProc);
}

int openHighlightDialog(View* view) { return runTextDialog(view, IDD_HIGHLIGHT, highlightDialogProc); }
