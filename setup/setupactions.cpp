// The setup dialog's action table: what each control id does beyond storing
// its value in its row (the dialog has done that), which messages it shows in
// the message field, and whether the dialog is then refilled or closed. Also
// the auto-reload mask count and the desktop icon.
#include <cstdio>
#include <cstring>

#include "app/appcalls.h"
#include "app/configcommands.h"
#include "app/modetoggles.h"
#include "bookmarks/bookmarkfiles.h"
#include "bookmarks/recenterrors.h"
#include "bookmarks/viewbookmarks.h"
#include "lib/basic.h"
#include "lib/port.h"
#include "lib/result.h"
#include "res/commandids.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "settings/startupenv.h"
#include "setup/dialogcontrols.h"
#include "setup/installhelper.h"
#include "setup/setupdialog.h"
#include "view/fontmetrics.h"
#include "view/view.h"
#include "view/viewset.h"

namespace {

const int32_t SPACING_MIN = -30;
const int32_t SPACING_MAX = 100;
const int32_t SPACING_ELEMENT = 3;   // the line spacing's element of a font's number array
const int32_t HISTORY_FIELD_MAX = 15;

const char* const EXPLORER_QUESTION =
    "An explorer command that calls this program's executable is about to be created: the folder popup menu "
    "will offer \"Browse with Velmora View\".\n\n"
    "The executable must always stay present on this machine, in its current folder, for the command to work. "
    "To remove the command later, run Velmora View and use Setup again.\n\n"
    "Do you really want to continue?";

const char* const ADMIN_RIGHTS_MESSAGE =
    "ERROR: missing admin rights. Please rerun Velmora View as Administrator to allow such changes.";

// A font line: its radio rows and the font it selects.
struct FontLine {
  int32_t radio;       // the radio button's row
  int32_t other;       // the other radio of the pair
  bool second;         // selects main font 2 / book font 2
  bool book;           // a book font line
};

// The font line of a "change", "-" or "+" button or a radio button; null for another id.
const FontLine* fontLineOf(int32_t id) {
  static const FontLine lines[] = {
      {170, 179, false, false}, {179, 170, true, false}, {188, 197, false, true}, {197, 188, true, true}};
  switch (id) {
    case 170: case 174: case 176: case 177: return &lines[0];
    case 179: case 183: case 185: case 186: return &lines[1];
    case 188: case 192: case 194: case 195: return &lines[2];
    case 197: case 201: case 203: case 204: return &lines[3];
    default: return nullptr;
  }
}

// Selects the line's font as its radio button does; true when the selection changed.
bool selectFontLine(const FontLine& line) {
  bool changed = vlConfig.getInt(line.radio) != 1 || vlConfig.getInt(line.other) != 0;
  (void)vlConfig.setInt(line.radio, 1);   // rows of the table: cannot fail
  (void)vlConfig.setInt(line.other, 0);
  if (!line.book) {
    changed = changed || fontSet.useMainFont2 != (line.second ? 1 : 0);
    fontSet.useMainFont2 = line.second ? 1 : 0;
  } else {
    int32_t style = line.second ? (fontSet.bookmarkStyle | 2) : (fontSet.bookmarkStyle & ~2);
    changed = changed || style != fontSet.bookmarkStyle;
    fontSet.bookmarkStyle = style;
  }
  return changed;
}

// "-" (step -1) or "+" (step +1) of a font line.
void changeLineSpacing(View* view, int32_t id, int32_t step) {
  int32_t arrayRow = id - (step < 0 ? 3 : 4);
  int32_t spacing = vlConfig.getArrayValue(arrayRow, SPACING_ELEMENT) + step;
  if (spacing < SPACING_MIN) spacing = SPACING_MIN;
  if (spacing > SPACING_MAX) spacing = SPACING_MAX;
  (void)vlConfig.setArrayValue(arrayRow, SPACING_ELEMENT, spacing);   // rows of the table: cannot fail
  (void)vlConfig.setInt(arrayRow + 2, spacing);
  (void)vlConfig.touchIfStored(arrayRow - 1);   // the font name row carries the key
  view->runCommandInAllViews(CMD_UPDATE_FONT_METRICS, 0, 0);
  view->runCommandInAllViews(CMD_COMPOSE_AND_REDRAW, 0, 0);
}

int32_t explorerRegistration(View* view, SetupDialog& dialog, int32_t checked) {
  installHelper.clearErrorFlag();
  if (checked) {
    const char* exe = getOwnExePath();
    if (!exe || !port.messageBox(MESSAGE_BOX_YES_NO, "Please Note:", EXPLORER_QUESTION)) {
      // Declined: the box shows what is registered, which has not changed.
      (void)vlConfig.setInt(OPT_REGISTER_EXPLORER, 0);
      setItemChecked(dialog.window, OPT_REGISTER_EXPLORER, false);
      return 0;
    }
    bool verbThere = installHelper.isFolderVerbRegistered();
    bool verbMade = installHelper.registerFolderVerb(exe) == INSTALL_DONE;
    if (!verbMade || installHelper.registerArchiveClass(exe) != INSTALL_DONE) {
      // Half a registration is none: a verb this step made goes with the class that failed.
      if (verbMade && !verbThere) (void)installHelper.unregisterFolderVerb();
      (void)dialog.showMessage(5000, "%s", ADMIN_RIGHTS_MESSAGE);
      (void)vlConfig.setInt(OPT_REGISTER_EXPLORER, installHelper.isArchiveClassRegistered() ? 1 : 0);
    }
    for (int32_t id = OPT_REGISTER_ALL; id <= OPT_REGISTER_XPI; id++)
      vlConfig.setEnabled(id, installHelper.isArchiveClassRegistered());
  } else {
    bool failed = installHelper.unregisterFolderVerb() != INSTALL_DONE;
    // The class goes with the extensions pointed at it: their boxes say what is left.
    failed = installHelper.unregisterArchiveClass() != INSTALL_DONE || failed;
    if (failed) {
      (void)dialog.showMessage(5000, "%s", ADMIN_RIGHTS_MESSAGE);
      (void)vlConfig.setInt(OPT_REGISTER_EXPLORER, installHelper.isArchiveClassRegistered() ? 1 : 0);
    }
    (void)vlConfig.setInt(OPT_REGISTER_ALL, 0);
    for (int32_t group = 1; group <= EXTENSION_GROUP_COUNT; group++)
      (void)vlConfig.setInt(OPT_REGISTER_ALL + group, installHelper.isExtensionRegistered(extensionGroup(group)[0]));
    for (int32_t id = OPT_REGISTER_ALL; id <= OPT_REGISTER_XPI; id++)
      vlConfig.setEnabled(id, installHelper.isArchiveClassRegistered());
  }
  if (const char* error = installHelper.takeError()) logError("%s", error);
  return 1;
}

int32_t extensionGroups(SetupDialog& dialog, int32_t id, int32_t checked) {
  installHelper.clearErrorFlag();
  bool failed = false;
  if (id == OPT_REGISTER_ALL) {
    // Checked registers every group, unchecked unregisters every group.
    for (int32_t group = 1; group <= EXTENSION_GROUP_COUNT; group++) {
      if (installHelper.setExtensionGroupRegistered(group, checked != 0) != INSTALL_DONE) failed = true;
      (void)vlConfig.setInt(OPT_REGISTER_ALL + group, installHelper.isExtensionRegistered(extensionGroup(group)[0]));
    }
  } else {
    (void)vlConfig.setInt(OPT_REGISTER_ALL, 0);
    int32_t group = id - OPT_REGISTER_ALL;
    failed = installHelper.setExtensionGroupRegistered(group, checked != 0) != INSTALL_DONE;
    if (failed) (void)vlConfig.setInt(id, installHelper.isExtensionRegistered(extensionGroup(group)[0]));
  }
  if (failed) {
    if (const char* error = installHelper.takeError()) logError("%s", error);
    (void)dialog.showMessage(5000, "rerun Velm as Admin to allow changes.");
  }
  return 1;
}

// A new-view default: the views leave their filter modes, take the switch and are redrawn.
void applyViewDefault(View* view, int32_t id, int32_t checked) {
  for (int32_t i = 0; i < viewCount; i++)
    if (views[i]) views[i]->leaveFilterMode(false);
  view->runCommandInAllViews(CMD_SET_SEARCH_SWITCH, id, checked);
  (void)View::redrawAllViews(false);
}

void historySteps(SetupDialog& dialog) {
  const char* text = vlConfig.getString(OPT_HISTORY_STEPS);
  long steps = 0;
  for (const char* c = text; *c >= '0' && *c <= '9'; c++) {
    steps = steps * 10 + (*c - '0');
    if (steps > 1000) break;
  }
  long clamped = steps > HISTORY_FIELD_MAX ? HISTORY_FIELD_MAX : steps;
  char number[24];   // any long
  snprintf(number, sizeof(number), "%ld", clamped);
  if (strcmp(number, text) != 0 && steps != clamped) {
    (void)dialog.showMessage(5000, "up to %d history steps are supported.", (int)HISTORY_FIELD_MAX);
    (void)vlConfig.setString(OPT_HISTORY_STEPS, number);   // short: cannot fail
  }
}

}  // namespace

int runSetupAction(View* view, SetupDialog& dialog, int32_t id, int32_t checked) {
  bool redraw = false;
  int32_t refill = 0;
  switch (id) {
    case 109: {
      bool exists = false;
      const char* path = liveConfig.getConfigPath(0, &exists);
      if (exists) {
        dialog.pendingAction = SETUP_PENDING_EDIT;
      } else {
        if (port.isKeyHeld(KEY_SHIFT) || port.isKeyHeld(KEY_CONTROL))
          path = liveConfig.getConfigPath(CONFIG_PATH_SEARCH_AGAIN, &exists);   // prefers Documents
        copyString(dialog.createToPath, path ? path : "", sizeof(dialog.createToPath));
        dialog.pendingAction = SETUP_PENDING_CREATE_FOUND;
      }
      refill = 1;
      break;
    }
    case 110: {
      bool exists = false;
      if (reloadConfig(view, &exists, false) == CONFIG_RELOAD_NOTHING) logMessage("[blue] no changes in config file.");
      refill = 1;
      break;
    }
    case 111: {
      const char* file = view->pickFileToOpen("select a velm-config.txt file");
      if (file) {
        if (liveConfig.setConfigPath(file) == RESULT_DONE) (void)liveConfig.load(false);   // reported there
        refill = 1;
      }
      break;
    }
    case 112: {
      const char* file = view->pickSaveFileName("select config target filename", "velm-config.txt");
      if (file) {
        copyString(dialog.createToPath, file, sizeof(dialog.createToPath));
        dialog.pendingAction = SETUP_PENDING_CREATE_CHOSEN;
        refill = 1;
      }
      break;
    }
    case 116: {
      int loaded = loadBookmarksFrom(*view);
      refill = loaded == 0;
      // The unsaved list kept its set: said here too, the view's status line is behind the dialog.
      if (loaded == BOOKMARKS_FAILED) (void)dialog.showMessage(5000, "%s", view->status.statusText);
      break;
    }
    case 117: refill = saveBookmarksTo(*view) == 0; break;
    case 118: refill = clearBookmarkSet(*view) == 0; break;
    case 119: showRecentErrors(); break;
    case 120: refill = copyBookmarksToClipboard(*view) == 0; break;
    case 121: refill = pasteClipboard(*view, true) == 0; break;
    case OPT_REGISTER_EXPLORER: refill = explorerRegistration(view, dialog, checked); break;
    case 126: case 127: case 128: case 129: case 130: refill = extensionGroups(dialog, id, checked); break;
    case 132: (void)createDesktopShortcut(view); refill = 1; break;   // reported there
    case OPT_AUTO_RELOAD: view->redraw(); break;
    case OPT_AUTO_RELOAD_MASK: (void)dialog.startMaskTimer(700); break;   // no window: nothing to count into
    case 152: setIncludeSubdirs(checked != 0); break;
    case 153: setIncludeHidden(checked != 0); break;
    case 154: setLoadZips(checked != 0); break;
    case 155: setIncludeBinaries(checked != 0); break;
    case 156: setDetectUtf16(checked != 0); break;
    case 158: {
      const char* path = vlConfig.getString(OPT_WORKSPACE_PATH);
      if (path[0]) (void)view->openOrAppend(0, path);   // reported there
      break;
    }
    case 170: case 179: case 188: case 197:
      (void)selectFontLine(*fontLineOf(id));   // a radio button redraws even when it was already on
      redraw = true;
      refill = 1;
      break;
    case 174: case 183: case 192: case 201: case 210: {
      static const int32_t slots[] = {174, 183, 192, 201, 210};
      for (int32_t slot = 0; slot < 5; slot++)
        if (slots[slot] == id) (void)chooseFontOfView(view, slot);   // a cancelled choice changes nothing
      refill = 1;
      break;
    }
    case 176: case 185: case 194: case 203: changeLineSpacing(view, id, -1); refill = 1; break;
    case 177: case 186: case 195: case 204: changeLineSpacing(view, id, +1); refill = 1; break;
    case 217:
      (void)vlConfig.setDefaultFonts();   // reported there
      recreateProgramFonts();
      redraw = true;
      refill = 1;
      break;
    case 222: case 223: case 224: case 225: case 226: case 227: case 228: case 230: case 231:
      applyViewDefault(view, id, checked);
      break;
    case OPT_ONE_CLICK_SEARCH:
      applyViewDefault(view, id, checked);
      (void)vlConfig.setFlag(OPT_ONE_CLICK_EDIT, !checked);
      refill = 1;
      break;
    case OPT_ONE_CLICK_EDIT:
      (void)vlConfig.setFlag(OPT_ONE_CLICK_SEARCH, !checked);
      applyViewDefault(view, OPT_ONE_CLICK_SEARCH, !checked);
      refill = 1;
      break;
    case OPT_HIGHLIGHT_EDIT_RESULTS: view->composeAndRedraw(); break;
    case 242: {
      const char* file = view->pickFileToOpen("select an executable");
      if (file) {
        (void)vlConfig.setString(241, file);   // too long a name is reported there
        refill = 1;
      }
      break;
    }
    case OPT_HISTORY_STEPS: historySteps(dialog); break;
    case 280: (void)view->executeCommand(CMD_CHECK_FOR_UPDATES, 0, 0); break;   // reported there
    default: break;
  }

  // The font selection step: a line's buttons select its font too.
  if (id != 170 && id != 179 && id != 188 && id != 197)
    if (const FontLine* line = fontLineOf(id))
      if (selectFontLine(*line)) redraw = true;

  if (redraw) {
    view->runCommandInAllViews(CMD_UPDATE_FONT_METRICS, 0, 0);
    view->runCommandInAllViews(CMD_CLEAR_DISPLAY_CACHE, 0, 0);
    view->runCommandInAllViews(CMD_COMPOSE_AND_REDRAW, 0, 0);
  }
  return refill;
}

void showReloadMaskCount(View* view, SetupDialog& dialog) {
  int32_t count = view->countTextsMatchingWords(vlConfig.getString(OPT_AUTO_RELOAD_MASK));
  if (count > 0) (void)dialog.showMessage(10000, "%ld files selected for autoreload checking.", (long)count);
  else (void)dialog.showMessage(10000, "no files selected. type exact beginnings of paths of loaded files.");
}

int createDesktopShortcut(View* view) {
  if (!port.messageBox(MESSAGE_BOX_YES_NO, "Velmora View Desktop Icon Creation",
                       "Make sure that velm.exe is located in a folder\nother than the desktop, otherwise you will "
                       "end up\nwith two icons.\n\nDo you want to create an icon now?\n"))
    return RESULT_NOTHING_DONE;
  const char* exe = getOwnExePath();
  if (!exe) return RESULT_DONE;   // "cannot find own executable path" is logged
  char folder[4096];
  copyString(folder, exe, sizeof(folder));
  char* cut = strrchr(folder, '\\');
  if (cut) *cut = '\0';
  else folder[0] = '\0';
  int32_t rc = makeDesktopShortcut(nullptr, exe, PRODUCT_NAME, folder, "");
  if (rc > 5) (void)port.messageBox(MESSAGE_BOX_OK, "error", "shortcut icon creation failed.");
  else if (rc >= 1) (void)port.messageBox(MESSAGE_BOX_INFO, "info", "shortcut icon already exists.");
  return RESULT_DONE;
}
