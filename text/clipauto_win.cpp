// Win32 side of the clipboard automation: joining the clipboard viewer chain
// (the view window procedure keeps it) and the clipboard control dialog (950
// of the resources).
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "res/resource.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "text/clipauto.h"
#include "text/clipboard.h"
#include "text/loadtarget.h"
#include "text/loadwindow.h"

// ---- the viewer chain ------------------------------------------------------------------

void* joinClipViewerChain(void* window) { return SetClipboardViewer((HWND)window); }

// ---- the dialog ------------------------------------------------------------------------------

namespace {
struct ControlHelp {
  int id;
  const char* text;
};
const ControlHelp controlHelps[] = {
    {IDC_CLIP_APPLY, "Apply changes and close the dialog."},
    {IDC_CLIP_DEFAULTS, "Reset values to those from the config file."},
    {IDC_CLIP_KEEP_OPEN, "Keep the dialog open while clicking on Append."},
    {IDC_CLIP_LOAD_NOW, "Replace the clip text by the current clipboard content."},
    {IDC_CLIP_APPEND_NOW, "Add the current clipboard content at the end of the clip text."},
    {IDC_CLIP_RESET_TEXT, "Empty the clip text."},
    {IDC_CLIP_AUTO_RELOAD, "On every clipboard change, replace the clip text by the clipboard content."},
    {IDC_CLIP_AUTO_APPEND, "On every clipboard change, add the clipboard content to the clip text."},
    {IDC_CLIP_MIN_LINES, "Only use clipboard contents with at least this many lines."},
    {IDC_CLIP_ALLOW_DUPS, "Also use a clipboard content that is the same as the last one."},
    {IDC_CLIP_SEARCH_1, "On every clipboard change, search in the first view."},
    {IDC_CLIP_FIND_1, "On every clipboard change, set the find mask to this string. The word $clipline will be replaced "
                      "by the first line of clipboard text. You may leave the field empty to not change the find mask at all."},
    {IDC_CLIP_FIND_2, "On every clipboard change, set the find mask to this string. The word $clipline will be replaced "
                      "by the first line of clipboard text. You may leave the field empty to not change the find mask at all."},
    {IDC_CLIP_FIND_3, "On every clipboard change, set the find mask to this string. The word $clipline will be replaced "
                      "by the first line of clipboard text. You may leave the field empty to not change the find mask at all."},
    {IDC_CLIP_PATH_1, "On every clipboard change, set the path mask to this string. The word $clipline will be replaced "
                      "by the first line of clipboard text. You may leave the field empty to not change the path mask at all."},
    {IDC_CLIP_PATH_2, "On every clipboard change, set the path mask to this string. The word $clipline will be replaced "
                      "by the first line of clipboard text. You may leave the field empty to not change the path mask at all."},
    {IDC_CLIP_PATH_3, "On every clipboard change, set the path mask to this string. The word $clipline will be replaced "
                      "by the first line of clipboard text. You may leave the field empty to not change the path mask at all."},
};
const int findEdits[CLIP_VIEWS] = {IDC_CLIP_FIND_1, IDC_CLIP_FIND_2, IDC_CLIP_FIND_3};
const int pathEdits[CLIP_VIEWS] = {IDC_CLIP_PATH_1, IDC_CLIP_PATH_2, IDC_CLIP_PATH_3};
const int searchBoxes[CLIP_VIEWS] = {IDC_CLIP_SEARCH_1, IDC_CLIP_SEARCH_2, IDC_CLIP_SEARCH_3};
const int32_t INFO_SIZE = 1200;
const int32_t FIRST_CLIP_TEXT_KEY = 5;   // configuration key of view 1's find text; the path text follows

void check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
bool isChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void showInfo(HWND dialog) {
  char info[INFO_SIZE] = "";
  if (liveConfig.offerNames == 1)
    strcat(info, "Clipboard filename monitoring is active. To disable, press ESCAPE then right-click on Open.\n\n");
  else if (liveConfig.offerNames == 2)
    strcat(info, "Clipboard filename monitoring is active. To disable, press ESCAPE then right-click on Append.\n\n");
  size_t used = strlen(info);
  snprintf(info + used, sizeof(info) - used,
           "To load clipboard text instantly, right click on the clip button.\nTo copy visible text lines to clipboard, "
           "press CTRL+Insert, or CTRL+C.\nTo copy all lines of a text to clipboard, press CTRL+SHIFT+Insert, or "
           "CTRL+SHIFT+C.\n\nClipboard changes are currently read with %ld msec delay.\n",
           (long)liveConfig.clipReadDelay);
  SetDlgItemTextA(dialog, IDC_CLIP_INFO, info);
}

void centreInOwner(HWND dialog) {
  HWND owner = GetParent(dialog);
  RECT area, box;
  if (!owner || !GetWindowRect(owner, &area)) SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  GetWindowRect(dialog, &box);
  int w = box.right - box.left, h = box.bottom - box.top;
  SetWindowPos(dialog, nullptr, area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2,
               0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void fillDialog(HWND dialog) {
  check(dialog, IDC_CLIP_AUTO_RELOAD, clipAutomation.autoReload);
  check(dialog, IDC_CLIP_AUTO_APPEND, clipAutomation.autoAppend);
  check(dialog, IDC_CLIP_ALLOW_DUPS, liveConfig.clipAllowDups);
  check(dialog, IDC_CLIP_OFFER_NAMES, liveConfig.offerNames != 0);
  SetDlgItemInt(dialog, IDC_CLIP_MIN_LINES, (UINT)liveConfig.clipMinLines, FALSE);
  for (int32_t n = 0; n < CLIP_VIEWS; n++) {
    check(dialog, searchBoxes[n], clipAutomation.search[n]);
    SetDlgItemTextA(dialog, findEdits[n], liveConfig.clipFindWork[n]);
    SetDlgItemTextA(dialog, pathEdits[n], liveConfig.clipPathWork[n]);
  }
}

void applyDialog(HWND dialog) {
  clipAutomation.autoReload = isChecked(dialog, IDC_CLIP_AUTO_RELOAD);
  clipAutomation.autoAppend = isChecked(dialog, IDC_CLIP_AUTO_APPEND);
  for (int32_t n = 0; n < CLIP_VIEWS; n++) clipAutomation.search[n] = isChecked(dialog, searchBoxes[n]);
  liveConfig.clipAllowDups = isChecked(dialog, IDC_CLIP_ALLOW_DUPS);
  liveConfig.offerNames = isChecked(dialog, IDC_CLIP_OFFER_NAMES) ? 1 : 0;
  for (int32_t n = 0; n < CLIP_VIEWS; n++) {
    GetDlgItemTextA(dialog, findEdits[n], liveConfig.clipFindWork[n], CLIP_TEXT_SIZE);
    GetDlgItemTextA(dialog, pathEdits[n], liveConfig.clipPathWork[n], CLIP_TEXT_SIZE);
    memcpy(liveConfig.clipFind[n], liveConfig.clipFindWork[n], CLIP_TEXT_SIZE);
    memcpy(liveConfig.clipPath[n], liveConfig.clipPathWork[n], CLIP_TEXT_SIZE);
    (void)liveConfig.touch(FIRST_CLIP_TEXT_KEY + n * 2);   // keys of the table: these cannot fail
    (void)liveConfig.touch(FIRST_CLIP_TEXT_KEY + n * 2 + 1);
  }
  BOOL ok = FALSE;
  UINT minLines = GetDlgItemInt(dialog, IDC_CLIP_MIN_LINES, &ok, FALSE);
  if (ok) liveConfig.clipMinLines = (int32_t)minLines;
  clipAutomation.searchOnTop = 0;
  liveConfig.clipAddSeparator = 0;
  liveConfig.clipReloadTop = 0;
  liveConfig.clipReloadBottom = 0;
  if (clipAutomation.autoReload || clipAutomation.autoAppend || clipAutomation.search[0] || clipAutomation.search[1] ||
      clipAutomation.search[2]) {
    if (setClipViewer() != 0) logMessage("cannot listen to clipboard changes");
  }
}

INT_PTR CALLBACK clipDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  LoadTarget* view = (LoadTarget*)GetWindowLongPtrA(dialog, DWLP_USER);
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)lParam);
      fillDialog(dialog);
      showInfo(dialog);
      centreInOwner(dialog);
      return TRUE;
    case WM_SETCURSOR: {
      // Over a control its help, over a control without one nothing; the
      // dialog's own area (its labels included) leaves the field as it is.
      if ((HWND)wParam == dialog) return FALSE;
      int id = GetDlgCtrlID((HWND)wParam);
      const char* help = "";
      for (const ControlHelp& h : controlHelps)
        if (h.id == id) help = h.text;
      SetDlgItemTextA(dialog, IDC_CLIP_INFO, help);
      return FALSE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      switch (id) {
        case IDC_CLIP_LOAD_NOW:
        case IDC_CLIP_APPEND_NOW:
        case IDC_CLIP_RESET_TEXT:
          if (view)   // reported there; a refusal leaves the texts as they are
            (void)view->loadClipText(id == IDC_CLIP_LOAD_NOW ? CLIP_LOAD : id == IDC_CLIP_APPEND_NOW ? CLIP_APPEND : CLIP_CLEAR,
                                     false);
          if (!isChecked(dialog, IDC_CLIP_KEEP_OPEN))
            EndDialog(dialog, 0);
          else if (view)
            view->host->redraw();
          return TRUE;
        case IDC_CLIP_AUTO_RELOAD:
          if (isChecked(dialog, IDC_CLIP_AUTO_RELOAD)) check(dialog, IDC_CLIP_AUTO_APPEND, false);
          return TRUE;
        case IDC_CLIP_AUTO_APPEND:
          if (isChecked(dialog, IDC_CLIP_AUTO_APPEND)) check(dialog, IDC_CLIP_AUTO_RELOAD, false);
          return TRUE;
        case IDC_CLIP_APPLY:
          applyDialog(dialog);
          EndDialog(dialog, 1);
          return TRUE;
        case IDC_CLIP_DEFAULTS:
          for (int box : {IDC_CLIP_AUTO_RELOAD, IDC_CLIP_AUTO_APPEND, IDC_CLIP_SEARCH_1, IDC_CLIP_SEARCH_2, IDC_CLIP_SEARCH_3})
            check(dialog, box, false);
          for (int32_t n = 0; n < CLIP_VIEWS; n++) {
            SetDlgItemTextA(dialog, findEdits[n], liveConfig.clipFind[n]);
            SetDlgItemTextA(dialog, pathEdits[n], liveConfig.clipPath[n]);
          }
          SetDlgItemTextA(dialog, IDC_CLIP_INFO, "Click on apply now to use the default settings.");
          return TRUE;
        case IDC_CLIP_CANCEL:
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}
}  // namespace

int32_t runClipboardDialog(LoadTarget* view) {
  INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CLIP_CONTROL), (HWND)view->window,
                                   clipDialogProc, (LPARAM)view);
  if (view->window) SetFocus((HWND)view->window);
  return result == 1 ? 1 : 0;
}
