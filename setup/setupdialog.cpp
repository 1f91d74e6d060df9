// The setup dialog's record, its message handling, pages and message field,
// and the run from opening to the pending action (see the header).
#include "setup/setupdialog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/configcommands.h"
#include "bookmarks/viewbookmarks.h"
#include "lib/basic.h"
#include "lib/port.h"
#include "lib/result.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "setup/dialogcontrols.h"
#include "text/viewtimers.h"
#include "view/gotoline.h"
#include "view/view.h"

// Runs one modal settings dialog at a time over the rows of the option table. runSetupDialog puts
// a fresh record on the stack and showModal publishes it in setupState, where the window procedure
// finds it and passes messages to handleMessage. A command reads its control back into the row,
// runs the row's action, then either refills the controls or ends the dialog. Saving and the
// pending action follow once the modal run has returned. setupState outlives each record, so the
// next dialog opens on the page shown last.
SetupDialogState setupState;

// ---- the record ------------------------------------------------------------------------------------

SetupDialog::SetupDialog() {
  // Zeroing gives no owner, no window, no expiry and no pending action. It works on the raw bytes,
  // so the record must stay free of virtual functions and of members with constructors.
  memset((void*)this, 0, sizeof(*this));
  templateId = SETUP_TEMPLATE_ID;
  // Zero would pass the "< 0" and ">= 0" tests as a real control id, so "none" needs -1.
  messageFieldId = -1;
}

bool SetupDialog::isOpen() { return setupState.dialog != nullptr; }

int SetupDialog::showModal(View* view) {
  if (setupState.dialog) {
    logError("Dialog already open, please close first");
    return RESULT_REPORTED;
  }
  // Both fields must be set before the modal run, because messages arrive inside that call and
  // handleMessage ignores them without an owner.
  setupState.dialog = this;
  owner = view;
  runModalSetupDialog(view);
  owner = nullptr;
  setupState.dialog = nullptr;
  return RESULT_DONE;
}

int SetupDialog::showMessage(int32_t ms, const char* format, ...) {
  if (!window || messageFieldId < 0) return RESULT_REPORTED;
  va_list args;
  va_start(args, format);
  // Uses the same scratch buffer as takeTextRow, so a control text held there is lost once a
  // message is shown.
  vsnprintf(scratch, SETUP_MESSAGE_CHARS + 1, format, args);
  va_end(args);
  setItemText(window, messageFieldId, scratch);
  // With 0 as expiry, mouse moves neither blank the text nor release the pin.
  messageExpiry = ms > 0 ? port.getTicks() + (uint64_t)ms : 0;
  pinnedMessages = 1;
  return RESULT_DONE;
}

// Acts as a one-shot: handleMessage kills the timer on its first tick, then shows the count.
int SetupDialog::startMaskTimer(int32_t ms) {
  if (!window) return RESULT_REPORTED;
  port.setTimer(window, VIEW_TIMER_SETUP_MASK_COUNT, ms);
  return RESULT_DONE;
}

// ---- pages and controls -------------------------------------------------------------------------------

void SetupDialog::fillControls() {
  // The path row first: it also sets the texts of its label and its button.
  const char* configPath = "";
  if (vlConfig.fillConfigPathRow(window, OPT_CONFIG_PATH, &configPath) != RESULT_DONE) configPath = "";
  for (OptionRow& row : optionRows) {
    // Skipping the message field lets a message shown by an action survive the refill that follows
    // it. During init the id is still -1, so nothing is skipped for that reason.
    if (!dialogHasItem(window, row.id) || row.id == messageFieldId) continue;
    const char* text = row.id == OPT_CONFIG_PATH ? configPath : row.buffer;
    char number[24];
    switch (row.type) {
      case OPTION_STRING: setItemText(window, row.id, text ? text : ""); break;
      case OPTION_BOOL: setItemChecked(window, row.id, row.value != 0); break;
      case OPTION_INT:
        snprintf(number, sizeof(number), "%d", (int)row.value);
        setItemText(window, row.id, number);
        break;
      default: break;
    }
    enableDialogItem(window, row.id, !(row.flags & OPTION_DISABLED));
  }
}

// Rows with page 0 are left alone and so keep their visibility on every page. The message field is
// reset first, so a page without an info row ends up with none.
void SetupDialog::showPage(int32_t page) {
  messageFieldId = -1;
  for (OptionRow& row : optionRows) {
    if (row.page == 0 || !dialogHasItem(window, row.id)) continue;
    bool shown = row.page == page;
    showDialogItem(window, row.id, shown);
    if (shown && (row.flags & OPTION_INFO)) {
      messageFieldId = row.id;
      setItemText(window, row.id, "");
    }
  }
  // Page buttons have the ids 101 to 105, so page 2 focuses control 102.
  focusDialogItem(window, page + 100);
  setupState.page = page;
}

// ---- messages ------------------------------------------------------------------------------------------

namespace {

// A text row's new text from its control: stored when it changed and fits.
// true when the row changed (the action runs), false when nothing happens.
bool takeTextRow(SetupDialog& dialog, OptionRow& row) {
  getItemText(dialog.window, row.id, dialog.scratch, SETUP_READ_CHARS + 1);
  if (row.length < SETUP_SHORTEST_TEXT_ROW) return false;
  if (!row.buffer) {
    logError("int. #21121202");
    // Without a buffer nothing can be compared or stored, yet the row's action still runs.
    return true;
  }
  // Commands arrive for more than edits, so an unchanged text must end here without running the
  // action.
  if (strcmp(dialog.scratch, row.buffer) == 0) return false;
  // The shortest storable row, length 21, takes 21 - 11 = 10 characters; the copy below passes 11
  // to include the terminator.
  int32_t limit = row.length - SETUP_TEXT_RESERVE;
  if ((int32_t)strlen(dialog.scratch) > limit) {
    // Refused, not cut: the row keeps its text and the field says why.
    (void)dialog.showMessage(5000, "text too long: up to %d characters are stored.", (int)limit);
    return false;
  }
  copyString(row.buffer, dialog.scratch, limit + 1);
  (void)vlConfig.touchIfStored(row.id);   // a row without key is not touched
  return true;
}

}  // namespace

int SetupDialog::handleMessage(void* dialogWindow, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!owner || !dialogWindow) return 1;
  window = dialogWindow;
  switch (message) {
    case DIALOG_INIT:
      // Filling comes before showPage, which then blanks the page's message field.
      fillControls();
      showPage(setupState.page);
      centerWindowInArea(window);
      initialised = 1;
      return 1;
    case DIALOG_SET_CURSOR: {
      // A pinned message wins over hover help until its expiry releases it.
      if (pinnedMessages > 0) return 0;
      OptionRow* row = vlConfig.rowOf(controlIdOf(window, wParam));
      if (row && messageFieldId >= 0 && row->help && row->help[0]) {
        setItemText(window, messageFieldId, row->help);
        messageExpiry = port.getTicks() + SETUP_HOVER_MS;
      }
      return 0;
    }
    case DIALOG_MOUSE_MOVE:
      // Expiry is checked only when the mouse moves, so a text can stay longer than its time while
      // the mouse rests.
      if (messageExpiry && port.getTicks() > messageExpiry) {
        messageExpiry = 0;
        if (messageFieldId >= 0) setItemText(window, messageFieldId, "");
        pinnedMessages = 0;
      }
      return 0;
    case DIALOG_TIMER:
      // Other timers are left to handleInputTest, which receives the same message afterwards.
      if (wParam != VIEW_TIMER_SETUP_MASK_COUNT) return 0;
      port.killTimer(window, VIEW_TIMER_SETUP_MASK_COUNT);
      showReloadMaskCount(owner, *this);
      return 1;
    case DIALOG_COMMAND: break;
    default: return 0;
  }

  // The low word is the control id; the notification code in the high word is dropped, so all
  // kinds of notification take the same path.
  int32_t id = (int32_t)(wParam & 0xffff);
  if (id == DIALOG_CANCEL_ID) {
    port.killTimer(window, VIEW_TIMER_SETUP_INPUT);
    endDialog(window, id);
    clearHistoryIfStepsChanged(setupState.historyStepsAtOpen);
    return 1;
  }
  // Handled before the row lookup, so page buttons never reach the action table; id 103 shows page
  // 3.
  if (id >= 101 && id <= 100 + SETUP_PAGE_COUNT) {
    showPage(id - 100);
    return 1;
  }
  OptionRow* row = vlConfig.rowOf(id);
  if (!row) {
    logMessage("conf.wrong.id %d", (int)id);
    return 1;
  }
  int32_t checked = 0;
  if (row->type == OPTION_STRING) {
    if (!takeTextRow(*this, *row)) return 1;
  } else if (row->type == OPTION_BOOL) {
    checked = isItemChecked(window, id) ? 1 : 0;
    (void)vlConfig.setInt(id, checked);   // a row of the table: cannot fail
  }
  if (runSetupAction(owner, *this, id, checked) == 0) return 1;
  // The action may have changed other rows, so all controls are refilled. A pending action closes
  // the dialog instead and is run by runSetupDialog.
  if (pendingAction == SETUP_PENDING_NONE) {
    fillControls();
    focusDialog(window);
  } else {
    endDialog(window, id);
    clearHistoryIfStepsChanged(setupState.historyStepsAtOpen);
  }
  return 1;
}

// ---- the input test of page 1 ------------------------------------------------------------------------------

int SetupDialog::handleInputTest(void* dialogWindow, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!dialogWindow) return 0;
  char text[SETUP_SCRATCH_SIZE];
  text[0] = '\0';
  switch (message) {
    case DIALOG_INIT: {
      if (liveConfig.linuxMode) enableDialogItem(dialogWindow, 132, false);
      const char* path = getenv("PATH");
      snprintf(text, sizeof(text), "the %s contains:\n%s",
               liveConfig.linuxMode ? "WINE PATH (not Linux shell path)" : "PATH", path ? path : "");
      for (char* c = text; *c; c++)
        if (*c == ';') *c = ' ';
      // Starts the polling for held keypad keys, one check every 200 ms.
      port.setTimer(dialogWindow, VIEW_TIMER_SETUP_INPUT, 200);
      break;
    }
    case DIALOG_TIMER:
      if (wParam != VIEW_TIMER_SETUP_INPUT) return 0;
      // Counts down, so with 3 and 7 both held, 7 is reported.
      for (int32_t key = 9; key >= 0; key--)
        if (port.isKeyHeld(KEY_NUMPAD0 + key)) {
          snprintf(text, sizeof(text), "Numeric Keypad %u detected.", (unsigned)key);
          break;
        }
      break;
    case DIALOG_LEFT_DOWN:
      if (port.isKeyHeld(KEY_NUMPAD0)) snprintf(text, sizeof(text), "Numeric Keypad %u and left mouse button pressed.", 0u);
      else copyString(text, "Left mouse button pressed.", sizeof(text));
      break;
    case DIALOG_LEFT_UP: copyString(text, "Left mouse button released.", sizeof(text)); break;
    case DIALOG_RIGHT_DOWN: copyString(text, "Right mouse button pressed.", sizeof(text)); break;
    case DIALOG_RIGHT_UP: copyString(text, "Right mouse button released.", sizeof(text)); break;
    case DIALOG_MIDDLE_DOWN: copyString(text, "Middle mouse button pressed.", sizeof(text)); break;
    case DIALOG_MIDDLE_UP: copyString(text, "Middle mouse button released.", sizeof(text)); break;
    case DIALOG_EXTRA_DOWN:
    case DIALOG_EXTRA_UP:
      snprintf(text, sizeof(text), "Extra button no. %lu %s", (unsigned long)((wParam >> 16) & 0xffff),
               message == DIALOG_EXTRA_DOWN ? "pressed" : "released");
      break;
    default: return 0;
  }
  // A tick with no key held leaves the text empty, and the field then keeps its last report.
  if (text[0]) setItemText(dialogWindow, SETUP_INFO_FIELD, text);
  return 0;
}

// ---- the run -----------------------------------------------------------------------------------------------

int showSetupDialog(View* view) {
  if (SetupDialog::isOpen()) {
    view->showStatusf("Setup dialog is already open.");
    return RESULT_REPORTED;
  }
  (void)runSetupDialog(view, -1);   // cannot be open here
  return RESULT_DONE;
}

int showSetupWorkspacePage(View* view) {
  if (SetupDialog::isOpen()) {
    view->showStatusf("Setup dialog is already open.");
    return RESULT_REPORTED;
  }
  (void)runSetupDialog(view, 2);   // cannot be open here
  return RESULT_DONE;
}

int runSetupDialog(View* view, int32_t page) {
  // Checked before anything is written, since the open dialog still relies on its noted history
  // depth and page.
  if (setupState.dialog) {
    logError("Dialog already open, please close first");
    return RESULT_REPORTED;
  }
  setupState.historyStepsAtOpen = vlConfig.getHistorySteps();
  // Lives until the end of this function because the pending action reads createToPath after the
  // window has gone.
  SetupDialog dialog;
  if (page != -1) setupState.page = page;
  (void)dialog.showModal(view);   // cannot be open here
  (void)liveConfig.saveIfTouched();   // a failed save is reported there
  runSetupPendingAction(view, dialog);
  return RESULT_DONE;
}

void runSetupPendingAction(View* view, SetupDialog& dialog) {
  switch (dialog.pendingAction) {
    case SETUP_PENDING_EDIT: (void)editConfigFile(view); break;   // a missing file is reported there
    case SETUP_PENDING_CREATE_FOUND:
      // Only a failure at the found path clears the configured path; a failure at the chosen path
      // leaves it alone.
      if (createConfigFile(view, dialog.createToPath) != 0) (void)liveConfig.setConfigPath("");
      break;
    case SETUP_PENDING_CREATE_CHOSEN: (void)createConfigFile(view, dialog.createToPath); break;   // reported there
    default: break;
  }
}

#ifndef _WIN32
// Returns at once, so runSetupDialog goes straight on to saving, with no action pending.
void runModalSetupDialog(View* view) {}
#endif
