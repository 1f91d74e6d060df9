// The keyboard commands of a view (see keys.h): the tables of mapKey and
// the actions of runKeyInput.
#include "app/keys.h"

#include <cstdio>
#include <cstring>

#include "app/closeexit.h"
#include "app/commands.h"
#include "app/finddialog.h"
#include "app/handoff.h"
#include "app/modetoggles.h"
#include "app/mouse.h"
#include "app/usercommand.h"
#include "app/viewinput.h"
#include "bookmarks/bookmarkhover.h"
#include "bookmarks/viewbookmarks.h"
#include "editor/sessions.h"
#include "lib/basic.h"
#include "lib/port.h"
#include "lib/result.h"
#include "settings/commandline.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/reload.h"
#include "view/masterframe.h"
#include "view/pictures.h"
#include "view/inputstate.h"
#include "view/typing.h"
#include "view/view.h"
#include "view/viewset.h"

const int32_t OPT_SCROLL_ALL_VIEWS = 251;
const int32_t OPT_SAVE_CONFIG_ON_CTRL_S = 249;
const int32_t KEY_CODE_INSERT = 45;        // the INSERT key in the keystroke ring
const int32_t KEY_CODE_DELETE = 46;        // the DELETE key in the keystroke ring
const int32_t HORIZONTAL_STEP = 10;        // columns SHIFT+LEFT and SHIFT+RIGHT move
const int32_t BOTTOM_ALLOWANCE_ROWS = SCROLL_BOTTOM_ALLOWANCE;   // rows below the text the page keys keep free
const int32_t PAGE_ROWS_UNMEASURED = 600;
const int32_t POWER_SEARCH_DELAY_MS = 400;
const int64_t CURSOR_KEY_CHARACTER_GUARD_MS = 1000;
const int32_t CHARACTER_CTRL_SPACE = ' ';
const int32_t CHARACTER_TAB = 9;
const int32_t CHARACTER_RETURN = 13;
// Ids of the CONTROL+SHIFT+H highlight switches.

KeyState keyState;

// ---- the tables ------------------------------------------------------------------------------

static KeyDecision decision(KeyAction action, int32_t argument = 0) {
  KeyDecision d;
  memset(&d, 0, sizeof(d));
  d.action = action;
  d.argument = argument;
  d.handled = true;
  return d;
}

static void offerUserKey(KeyDecision& d, const char* name, int32_t resultWhenRan) {
  copyString(d.userKey, name, USER_KEY_NAME_SIZE);
  d.userKeyResult = resultWhenRan;
}

static int32_t cursorBitOf(KeyName key) {
  switch (key) {
    case KEY_NAME_LEFT: return 1;
    case KEY_NAME_RIGHT: return 2;
    case KEY_NAME_UP: case KEY_NAME_PAGE_UP: return 3;
    case KEY_NAME_DOWN: case KEY_NAME_PAGE_DOWN: return 4;
    case KEY_NAME_HOME: return 5;
    case KEY_NAME_END: return 6;
    default: return 0;
  }
}

// The key-down table.
static KeyDecision mapKeyDown(const KeyInput& in, const KeyContext& cx) {
  bool sh = in.shift, ct = in.ctrl;
  bool jumpTop = sh || cx.filterMode != FILTER_MODE_NONE || !cx.fileRecords;
  KeyDecision d = decision(KA_NONE);
  switch (in.key) {
    case KEY_NAME_TAB:
      if (ct && sh) d = decision(KA_COMMAND, CMD_WIDE_TAB_SIZE_CYCLE);
      else if (ct) d = decision(KA_COMMAND, CMD_TAB_SIZE_CYCLE);
      else if (cx.pathRowShown) d = decision(KA_SWITCH_MASK_FIELD);
      break;
    case KEY_NAME_CONTROL: d = decision(KA_CONTROL_PRESSED); break;
    case KEY_NAME_PAUSE: d = decision(KA_CYCLE_FIND_MASK_RESET); break;
    case KEY_NAME_ESCAPE: d = decision(KA_ESCAPE_PRESSED); break;
    case KEY_NAME_PAGE_UP:
      if (ct && !cx.selection) d = cx.fileRecords ? decision(KA_GOTO_FILE_START, 1) : decision(KA_TOP_LINE_FIRST);
      else d = decision(KA_SCROLL_PAGE_UP);
      break;
    case KEY_NAME_PAGE_DOWN:
      if (ct && !cx.selection) d = cx.fileRecords ? decision(KA_GOTO_NEXT_FILE) : decision(KA_TOP_LINE_LAST);
      else d = decision(KA_SCROLL_PAGE_DOWN);
      break;
    case KEY_NAME_HOME:
      if (ct) d = jumpTop ? decision(KA_TOP_LINE_FIRST) : decision(KA_GOTO_FILE_START, 2);
      else d = decision(KA_MASK_CURSOR_HOME);
      break;
    case KEY_NAME_END:
      if (ct) d = jumpTop ? decision(KA_TOP_LINE_LAST) : decision(KA_GOTO_FILE_END);
      else d = decision(KA_MASK_CURSOR_END);
      break;
    case KEY_NAME_LEFT:
      d = ct ? decision(KA_CYCLE_CONTENTS, -1) : sh ? decision(KA_SHIFT_LEFT) : decision(KA_MASK_CURSOR_LEFT);
      break;
    case KEY_NAME_RIGHT:
      d = ct ? decision(KA_CYCLE_CONTENTS, 1) : sh ? decision(KA_SHIFT_RIGHT) : decision(KA_MASK_CURSOR_RIGHT);
      break;
    case KEY_NAME_UP:
      d = ct && cx.jumpByCtrlCursor ? decision(KA_PREVIOUS_HIT) : decision(KA_SCROLL_LINE_UP);
      break;
    case KEY_NAME_DOWN:
      d = ct && cx.jumpByCtrlCursor ? decision(KA_NEXT_HIT) : decision(KA_SCROLL_LINE_DOWN);
      break;
    case KEY_NAME_DELETE:
      if (!cx.editing) d = decision(KA_MASK_DELETE);
      break;
    case KEY_NAME_INSERT:
      d = ct ? decision(KA_COPY_VIEW_TEXT, sh ? 1 : 0) : sh ? decision(KA_PASTE) : decision(KA_CLEAR_MASK);
      break;
    case KEY_NAME_F1: d = sh ? decision(KA_MAXIMIZE_FRAME) : decision(KA_MAXIMIZE_VIEW); break;
    case KEY_NAME_F2: d = sh || ct ? decision(KA_CYCLE_RESULT_FOCUS) : decision(KA_HORIZONTAL_LAYOUT); break;
    case KEY_NAME_F3: d = sh || ct ? decision(KA_PREVIOUS_HIT) : decision(KA_NEXT_HIT); break;
    case KEY_NAME_F4:
      d = ct ? decision(KA_TOGGLE_OPERATORS) : sh ? decision(KA_TOGGLE_WORD_SEQUENCE) : decision(KA_TOGGLE_FILTER_VIEW);
      break;
    case KEY_NAME_F5:
      d = sh || ct ? decision(KA_RELOAD_CURRENT_FILE) : decision(KA_RELOAD_SCAN);
      offerUserKey(d, "f5", 0);
      break;
    case KEY_NAME_F6: d = decision(KA_TOGGLE_FILE_LIST); offerUserKey(d, "f6", 0); break;
    case KEY_NAME_F7:
      d = ct ? decision(KA_TOGGLE_SYNTAX) : decision(KA_TOGGLE_CASE);
      offerUserKey(d, "f7", 0);
      break;
    case KEY_NAME_F8: d = decision(KA_CLASS_SEARCH); offerUserKey(d, "f8", 0); break;
    case KEY_NAME_F9: d = decision(KA_HAND_OFF, HAND_OFF_TO_NOTEPAD); offerUserKey(d, "f9", 0); break;
    case KEY_NAME_F10:
      d = decision(KA_NONE);
      offerUserKey(d, "f10", 0);
      d.redrawWhenUserKeyRan = true;
      break;
    case KEY_NAME_F11: d = decision(KA_HAND_OFF, HAND_OFF_TO_FOLDER); offerUserKey(d, "f11", 0); break;
    case KEY_NAME_F12: d = decision(KA_MINIMIZE_ALL); offerUserKey(d, "f12", 0); break;
    case KEY_NAME_NUMPAD_DIGIT: {
      char name[USER_KEY_NAME_SIZE];
      snprintf(name, sizeof(name), "num%ludown", (unsigned long)in.code);
      offerUserKey(d, name, 1);
      break;
    }
    case KEY_NAME_OTHER:
      if (ct && !in.alt) {
        if (in.code == 'Q' && !cx.ctrlQBound) d = decision(KA_TOGGLE_BOOKMARK_PANE);
        if (in.code >= '0' && in.code <= '9') {
          d = in.code >= '1' ? decision(KA_OPEN_BOOKMARK_SET, in.code - '0') : decision(KA_NONE);
          char name[2] = {(char)in.code, '\0'};
          offerUserKey(d, name, 1);
        }
      }
      break;
    default:
      break;
  }
  d.cursorBit = cursorBitOf(in.key);
  d.checkTopLine = true;
  d.handled = true;
  d.result = 0;
  return d;
}

// The ALT key-down table; the message goes on to the default window
// procedure unless a row ends it.
static KeyDecision mapSysKeyDown(const KeyInput& in, const KeyContext& cx) {
  KeyDecision d = decision(KA_NONE);
  bool ends = false;
  switch (in.key) {
    case KEY_NAME_F10:
      d = decision(KA_HAND_OFF, HAND_OFF_TO_ASSOCIATED);
      offerUserKey(d, "f10", 0);
      ends = true;
      break;
    case KEY_NAME_ALT: d = decision(KA_SET_ALT_DOWN); break;
    case KEY_NAME_UP:
      if (cx.selection) d = decision(KA_SCROLL_LINE_UP);
      else { d = decision(KA_MOVE_BOOKMARK, 'u'); ends = true; }
      break;
    case KEY_NAME_DOWN:
      if (cx.selection) d = decision(KA_SCROLL_LINE_DOWN);
      else { d = decision(KA_MOVE_BOOKMARK, 'd'); ends = true; }
      break;
    case KEY_NAME_LEFT: d = decision(KA_MOVE_BOOKMARK, 'l'); ends = true; break;
    case KEY_NAME_RIGHT: d = decision(KA_MOVE_BOOKMARK, 'r'); ends = true; break;
    case KEY_NAME_PAGE_UP: d = decision(KA_SCROLL_PAGE_UP); break;
    case KEY_NAME_PAGE_DOWN: d = decision(KA_SCROLL_PAGE_DOWN); break;
    case KEY_NAME_OTHER:
      // ALT with a digit or a letter ("on key alt+shift+g"): the key code is
      // the digit or the capital letter.
      if ((in.code >= '0' && in.code <= '9') || (in.code >= 'A' && in.code <= 'Z')) {
        char name[2] = {(char)(in.code >= 'A' ? in.code - 'A' + 'a' : in.code), '\0'};
        offerUserKey(d, name, 1);
      }
      break;
    default:
      // ALT with F5 to F12 (F10 has its own row above).
      if (in.key >= KEY_NAME_F5 && in.key <= KEY_NAME_F12) {
        char name[USER_KEY_NAME_SIZE];
        snprintf(name, sizeof(name), "f%d", 5 + (int)(in.key - KEY_NAME_F5));
        offerUserKey(d, name, 0);
      }
      break;
  }
  d.handled = ends;
  d.result = 0;
  d.checkTopLine = !ends;
  return d;
}

static KeyDecision mapKeyUp(const KeyInput& in) {
  KeyDecision d = decision(KA_NONE);
  switch (in.key) {
    case KEY_NAME_SHIFT: case KEY_NAME_CONTROL: case KEY_NAME_ALT:
      d = decision(KA_MODIFIER_RELEASED, in.key);
      break;
    case KEY_NAME_ESCAPE: d = decision(KA_ESCAPE_RELEASED); break;
    case KEY_NAME_NUMPAD_DIGIT: {
      char name[USER_KEY_NAME_SIZE];
      snprintf(name, sizeof(name), "num%luup", (unsigned long)in.code);
      offerUserKey(d, name, 1);
      break;
    }
    default:
      break;
  }
  d.cursorBit = cursorBitOf(in.key);
  return d;
}

// The CONTROL letters of typed characters (code 1 = A .. 26 = Z).
static KeyDecision mapControlLetter(int32_t letter, bool sh, const KeyContext& cx) {
  switch (letter) {
    case 'A': return decision(sh ? KA_TOGGLE_AUTO_FILTER : KA_TOGGLE_FILTER_VIEW);
    case 'B':
      if (sh) return decision(cx.backgroundShown ? KA_CYCLE_BACKPALE : KA_NONE);
      return decision(KA_EMPTY_KEY_HOOK);
    case 'C': return decision(KA_COPY_VIEW_TEXT, sh ? 1 : 0);
    case 'D': return decision(KA_TOGGLE_FILENAMES);
    case 'E': return decision(cx.editing ? KA_SAVE_AND_END_EDIT : KA_RESUME_OR_EXTERNAL_EDITOR);
    case 'F': return decision(!sh && cx.filterOnCtrlF ? KA_TOGGLE_FILTER_VIEW : KA_OPEN_FIND_DIALOG);
    case 'G': return decision(sh ? KA_CLIP_WORD_MATCH : KA_JUMP_OR_GOTO_LINE);
    case 'H':
      if (sh)
        return decision(KA_COMMAND,
                        cx.filterMode == FILTER_MODE_NONE ? CMD_RESULT_LINE_HIGHLIGHT : CMD_WORD_HIT_HIGHLIGHT);
      return decision(KA_OPEN_HIGHLIGHT_DIALOG);
    case 'I': return decision(sh && cx.editing ? KA_TOGGLE_AUTO_INDENT : KA_TOGGLE_POSITION_HIGHLIGHT);
    case 'J':
      if (cx.lastKeyDownReturn) return decision(KA_SKIP_CTRL_ENTER);
      return decision(sh ? KA_TOGGLE_BOOK_FONT : KA_TOGGLE_MAIN_FONT);
    case 'K': return decision(KA_TOGGLE_GRAY_EXCLUDED);
    case 'L': return decision(sh ? KA_TOGGLE_AUTO_RELOAD : KA_RELOAD_CURRENT_FILE);
    case 'M': return decision(KA_CLEAR_PATH_MASK);
    case 'N': return decision(KA_TOGGLE_SUBFILE_MASK);
    case 'O': return decision(KA_OPEN_OR_APPEND);
    case 'P': return decision(sh ? KA_POWER_SETTINGS : KA_SEARCH_DELAY_CYCLE);
    case 'Q': return decision(KA_NONE);
    case 'R': return decision(KA_REMARK_LINE, sh ? CMD_SPACER_LINE : CMD_REMARK_LINE);
    case 'S': return decision(KA_SAVE);
    case 'T': return decision(KA_TOGGLE_SHOW_BLANKS);
    case 'U': return decision(KA_PATH_MASK_UP);
    case 'V': return decision(KA_PASTE);
    case 'W': return decision(cx.editing ? KA_CANNOT_WRAP : KA_WRAP);
    case 'X': return decision(KA_JUMP_OR_OTHER_VIEW);
    case 'Y': return decision(KA_REDO);
    case 'Z': return decision(sh ? KA_REDO : KA_UNDO);
    default: return decision(KA_NONE);
  }
}

static KeyDecision mapChar(const KeyInput& in, const KeyContext& cx) {
  int32_t c = in.code;
  if (in.ctrl && c == CHARACTER_CTRL_SPACE) {
    KeyDecision d = decision(KA_TOGGLE_USER_KEYS);
    d.result = 1;
    return d;
  }
  if (in.ctrl && c >= 1 && c <= 26) {
    int32_t letter = 'A' + c - 1;
    KeyDecision d = mapControlLetter(letter, in.shift, cx);
    if (letter != 'J' || !cx.lastKeyDownReturn) {
      char name[2] = {(char)('a' + c - 1), '\0'};
      offerUserKey(d, name, 0);
    }
    return d;
  }
  if (c == CHARACTER_RETURN && !in.ctrl) return decision(KA_RETURN);
  if (!cx.editing && c != CHARACTER_TAB) return decision(KA_TYPE_CHARACTER, c);
  return decision(KA_NONE);
}

KeyDecision mapKey(const KeyInput& input, const KeyContext& context) {
  switch (input.kind) {
    case KEY_MESSAGE_DOWN: return mapKeyDown(input, context);
    case KEY_MESSAGE_SYS_DOWN: return mapSysKeyDown(input, context);
    case KEY_MESSAGE_UP: return mapKeyUp(input);
    case KEY_MESSAGE_SYS_UP: {
      KeyDecision d = decision(KA_NONE);
      if (input.key == KEY_NAME_SHIFT || input.key == KEY_NAME_CONTROL || input.key == KEY_NAME_ALT)
        d = decision(KA_MODIFIER_RELEASED, input.key);
      d.handled = false;
      return d;
    }
    case KEY_MESSAGE_CHAR: return mapChar(input, context);
    case KEY_MESSAGE_SYS_CHAR: return decision(KA_NONE);
  }
  return decision(KA_NONE);
}

KeyContext keyContextOf(View* view) {
  KeyContext cx;
  cx.editing = view->isEditing();
  cx.filterMode = view->getFilterMode(false);
  cx.fileRecords = view->load.hasFileRecords != 0;
  cx.selection = view->gesture.firstLine >= 0 || view->gesture.firstColumn >= 0;
  cx.jumpByCtrlCursor = liveConfig.jumpByCtrlCursor != 0;
  cx.filterOnCtrlF = liveConfig.filterOnCtrlF != 0;
  cx.lastKeyDownReturn = keyState.lastKeyDownName == KEY_NAME_RETURN;
  cx.backgroundShown = background.ready != 0;
  cx.ctrlQBound = liveConfig.hasUserCommand("key ctrl+q");
  cx.pathRowShown = view->display.pathRowShown != 0;
  return cx;
}

// ---- the cycles ------------------------------------------------------------------------------------

int32_t cycleSearchDelay(int32_t* delay, int32_t* customDelay) {
  if (*customDelay == 200 || *customDelay == 400 || *customDelay == 800) *customDelay = 1200;
  if (*delay == *customDelay) *delay = 800;
  else if (*delay == 800) *delay = 400;
  else if (*delay == 400) *delay = 200;
  else *delay = *customDelay;
  return *delay;
}

int32_t nextBackpale(int32_t value) {
  static const int32_t cycle[][2] = {{1, 2}, {2, 4}, {4, 6}, {6, 8}, {8, 10}, {10, 15}, {15, 20}, {20, 1}};
  for (const auto& step : cycle)
    if (step[0] == value) return step[1];
  return 10;
}

// A page is the text rows the view shows less one, which stays in sight: the
// rows above the mask rows' allowance, less the top bar's rows and the file
// header row; at least one row, however small the window or large the font.
int32_t pageRowsOf(View* view) {
  if (view->lineHeight <= 0) return PAGE_ROWS_UNMEASURED;
  int32_t rows = (view->clientH - view->textTop) / view->lineHeight - BOTTOM_ALLOWANCE_ROWS - 1 - view->getTopBarRows();
  return rows < 1 ? 1 : rows;
}

// ---- the actions ---------------------------------------------------------------------------------

static void recomposeAndRedraw(View* view) {
  view->composeScreen(4121401);
  view->redraw();
}

// The top line that shows the last lines of the text.
static void topLineToEnd(View* view) {
  int32_t count = view->getLineCount(0);
  if (count + BOTTOM_ALLOWANCE_ROWS > view->rows) view->search.state.topLine = count + BOTTOM_ALLOWANCE_ROWS - view->rows;
}

// Page scrolling by n rows (pageRowsOf gives at least one).
void scrollPageUp(View& view, int32_t n) {
  if (n < 1) return;
  view.search.state.topLine = view.search.state.topLine < n ? 0 : view.search.state.topLine - n;
}

// A page down while another whole page follows; else to the last page, the
// one that ends with the bottom allowance (also from beyond it); a text
// shorter than a page stays.
void scrollPageDown(View& view, int32_t n) {
  if (n < 1) return;
  int64_t total = (int64_t)view.getLineCount(2) + BOTTOM_ALLOWANCE_ROWS;
  int64_t top = view.search.state.topLine;
  if (top + 2 * (int64_t)n < total)
    view.search.state.topLine = (int32_t)(top + n);
  else if (total >= n)
    view.search.state.topLine = (int32_t)(total - n);
}

// Moves the cursor of the active mask; the find mask first forgets the
// auto reset. Recomposes when it moved.
static void moveMaskCursor(View* view, KeyAction action) {
  bool path = view->search.state.pathFieldActive != 0;
  char* mask = path ? view->search.state.pathMask : view->search.state.findExpr.maskText;
  int32_t* cursor = path ? &view->search.state.pathCursor : &view->search.state.findCursor;
  if (!path) stopFindMaskReset(*view, false);
  int32_t length = (int32_t)strlen(mask);
  int32_t before = *cursor;
  switch (action) {
    case KA_MASK_CURSOR_HOME: *cursor = 0; break;
    case KA_MASK_CURSOR_END: *cursor = length; break;
    case KA_MASK_CURSOR_LEFT: if (*cursor > 0) (*cursor)--; break;
    case KA_MASK_CURSOR_RIGHT: if (*cursor < length) (*cursor)++; break;
    default: break;
  }
  if (*cursor == before) return;
  (void)view->updateMaskScroll();   // no font yet or too narrow a window: nothing to fit
  view->composeMaskRows();
  view->redraw();
}

// SHIFT+F5, CONTROL+F5, CONTROL+L: the current file (the one under the
// mouse first) is read again when it changed; the reload and a missing name
// report themselves.
static void reloadCurrentFile(View* view) {
  (void)runUserCommand(view, "$curfile", USER_ACTION_RELOAD, USER_TARGET_SELF, nullptr, 0, nullptr);
}

// F8: the path mask emptied, then the find mask searches for the class of
// the word in it. The find mask goes into a search expression only; it
// never becomes a command.
static void classSearch(View* view) {
  char word[PENDING_FIND_SIZE];
  copyString(word, view->search.state.findExpr.maskText, sizeof(word));
  view->setPathMask("", true);
  char expression[PENDING_FIND_SIZE * 4];
  snprintf(expression, sizeof(expression), "class* %s NOT public %s NOT ; NOT extends %s", word, word, word);
  (void)view->setFindMask(expression, false);   // over the intro text there is no mask to search with
}

static void powerSettings() {
  (void)vlConfig.setFlag(OPT_ASSIST, 0);   // rows of the table: these cannot fail
  (void)vlConfig.setFlag(OPT_AUTO_RELOAD, 1);
  configState.searchDelay = POWER_SEARCH_DELAY_MS;
  (void)vlConfig.setFlag(OPT_SCROLL_ALL_VIEWS, 0);
  logMessage("[blue] power settings.");
  logMessage("autoreload, autofilter, noassist.");
  logMessage("nocase, noseq, noaccent, nopunct.");
  logMessage("no scrollbar with vertical tiling.");
  logMessage("reduced delay after typing.");
  for (int32_t i = 0; i < viewCount && views[i]; i++) {
    View* view = views[i];
    view->filter.autoFilter = 1;
    view->search.state.findExpr.caseSensitive = 0;
    view->search.accentSensitive = 0;
    view->search.punctSensitive = 0;
    view->search.searchSequence = 0;
    view->redraw();
  }
}

static void saveKey(View* view, bool sh) {
  if (view->isEditing()) {
    (void)saveOrRevertAllEdits(view, EDITS_SAVE, false, nullptr);   // the summary and failures are logged there
    recomposeAndRedraw(view);
    if (!sh) return;
  }
  // the command reports its own failure; the configuration is saved anyway
  (void)view->executeCommand(CMD_SAVE_BOOKMARKS, 0, 0);
  if (sh) {
    (void)liveConfig.save();   // a failure is logged by save
  } else if (vlConfig.getFlag(OPT_SAVE_CONFIG_ON_CTRL_S)) {
    (void)liveConfig.saveIfTouched();   // a failure is logged by save
  } else {
    logMessage("saveConfigOnCtrlS is off.");
  }
}

// CONTROL+R: false while the repeat-edit block holds (the message repeats).
static bool passRepeatEditGuard(View* view) {
  if (keyState.repeatEditBlockUntil == 0) return true;
  int64_t now = (int64_t)port.getTicks();
  if (keyState.repeatEditBlockUntil > now) {
    view->showBlueStatus("No more hits on repeat edit.", true);
    keyState.repeatEditBlockUntil = now + REPEAT_EDIT_BLOCK_MS;
    return false;
  }
  keyState.repeatEditBlockUntil = 0;
  return true;
}

static void releaseModifier(View* view, KeyName key) {
  if (key == KEY_NAME_SHIFT) onShiftReleased(*view);
  else if (key == KEY_NAME_CONTROL) onControlReleased(*view);
  else if (key == KEY_NAME_ALT) onAltReleased(*view);
}

// The actions that move the view over its text, or move and size the
// views: true when d is one of them.
static bool runMoveAction(View* view, const KeyDecision& d, const KeyInput& in) {
  bool sh = in.shift;
  int32_t pageRows = pageRowsOf(view);
  switch (d.action) {
    case KA_GOTO_FILE_START:
      if (traceMode) logMessage(d.argument == 1 ? "to file start" : "to local file start");
      view->gotoFileStart();
      recomposeAndRedraw(view);
      break;
    case KA_GOTO_NEXT_FILE:
      if (traceMode) logMessage("to next file");
      view->gln();
      recomposeAndRedraw(view);
      break;
    case KA_GOTO_FILE_END:
      if (traceMode) logMessage("to next file end");
      view->gotoFileEnd();
      recomposeAndRedraw(view);
      break;
    case KA_TOP_LINE_FIRST:
      view->search.state.topLine = 0;
      recomposeAndRedraw(view);
      break;
    case KA_TOP_LINE_LAST:
      topLineToEnd(view);
      recomposeAndRedraw(view);
      break;
    case KA_SCROLL_PAGE_UP: scrollPageUp(*view, pageRows); break;
    case KA_SCROLL_PAGE_DOWN: scrollPageDown(*view, pageRows); break;
    case KA_SCROLL_LINE_UP: scrollLineUp(*view); break;
    case KA_SCROLL_LINE_DOWN: scrollLineDown(*view, pageRows); break;
    case KA_MASK_CURSOR_HOME: case KA_MASK_CURSOR_END: case KA_MASK_CURSOR_LEFT: case KA_MASK_CURSOR_RIGHT:
      moveMaskCursor(view, d.action);
      break;
    case KA_SHIFT_LEFT:
      view->search.state.horizontalOffset =
          view->search.state.horizontalOffset < HORIZONTAL_STEP ? 0 : view->search.state.horizontalOffset - HORIZONTAL_STEP;
      recomposeAndRedraw(view);
      break;
    case KA_SHIFT_RIGHT:
      view->search.state.horizontalOffset += HORIZONTAL_STEP;
      recomposeAndRedraw(view);
      break;
    case KA_CYCLE_CONTENTS: view->cycleViewContents(d.argument); break;
    case KA_NEXT_HIT: view->gotoNextHit(); break;
    case KA_PREVIOUS_HIT: view->gotoPreviousHit(); break;
    case KA_MAXIMIZE_FRAME: masterFrame.toggleMaximized(); break;
    case KA_MAXIMIZE_VIEW: view->toggleMaximize(false); break;
    case KA_HORIZONTAL_LAYOUT: masterFrame.toggleHorizontalLayout(); break;
    case KA_REDRAW: recomposeAndRedraw(view); break;
    case KA_MINIMIZE_ALL: minimizeAll(*view); break;
    case KA_MOVE_BOOKMARK:
      // UP and DOWN without SHIFT only select the neighbour.
      moveBookmark(*view, d.argument, (d.argument == 'u' || d.argument == 'd') && !in.shift, in.ctrl);
      break;
    case KA_RETURN:
      if (view->search.state.horizontalOffset != 0) {
        view->search.state.horizontalOffset = 0;
        recomposeAndRedraw(view);
      } else if (view->typing.findMaskResetArmed) {
        view->typing.findMaskResetArmed = 0;
        recomposeAndRedraw(view);
      }
      break;
    case KA_JUMP_OR_GOTO_LINE:
      if (view->jumpToReferenceUnderMouse(false) == RESULT_NOTHING_DONE) (void)view->showGotoLineDialog();
      break;
    case KA_JUMP_OR_OTHER_VIEW:
      if (view->jumpToReferenceUnderMouse(sh) == RESULT_NOTHING_DONE) (void)view->showFileInOtherView();
      break;
    case KA_UNDO: (void)useUndo(*view, false); break;   // a missing step says so in the status line
    case KA_REDO: (void)useRedo(*view, false); break;
    default: return false;
  }
  return true;
}

// The actions that switch a mode of the view or of the program: true when d
// is one of them.
static bool runToggleAction(View* view, const KeyDecision& d, const KeyInput& in) {
  bool sh = in.shift;
  switch (d.action) {
    case KA_CYCLE_FIND_MASK_RESET: cycleFindMaskReset(*view, false); break;
    case KA_CYCLE_RESULT_FOCUS: cycleResultFocus(*view); break;
    case KA_TOGGLE_OPERATORS: toggleSearchOperators(*view); break;
    case KA_TOGGLE_WORD_SEQUENCE: toggleWordSequence(*view); break;
    case KA_TOGGLE_FILTER_VIEW: view->toggleFilterView(); break;
    case KA_TOGGLE_FILE_LIST: view->toggleFileList(); break;
    case KA_TOGGLE_SYNTAX:
      // The one switch the composer reads, also set by -noshl.
      syntaxHighlighting = syntaxHighlighting ? 0 : 1;
      view->showStatusf("syntax highlighting %s", syntaxHighlighting ? "on" : "off");
      recomposeAndRedraw(view);
      break;
    case KA_TOGGLE_CASE:
      view->search.state.findExpr.caseSensitive = view->search.state.findExpr.caseSensitive ? 0 : 1;
      if (view->isEditing()) recomposeAndRedraw(view);
      else view->scheduleSearch(false);
      break;
    case KA_TOGGLE_BOOKMARK_PANE: toggleBookmarkPane(*view, false); break;
    case KA_TOGGLE_USER_KEYS: toggleUserKeys(*view); break;
    case KA_TOGGLE_AUTO_FILTER: toggleAutoFilter(*view); break;
    case KA_CYCLE_BACKPALE:
      liveConfig.backPale = nextBackpale(liveConfig.backPale);
      logMessage("backpale = %ld", (long)liveConfig.backPale);
      view->applyBackpale();
      view->redraw();
      break;
    case KA_TOGGLE_FILENAMES: toggleFilenameDisplay(*view); break;
    case KA_CLIP_WORD_MATCH: view->toggleClipWordMatch(); break;
    case KA_TOGGLE_AUTO_INDENT: {
      int32_t on = vlConfig.getFlag(OPT_AUTO_INDENT) ? 0 : 1;
      (void)vlConfig.setFlag(OPT_AUTO_INDENT, on);   // a row of the table: cannot fail
      view->showStatusf("auto indent %s", on ? "on" : "off");
      break;
    }
    case KA_TOGGLE_POSITION_HIGHLIGHT: togglePositionHighlight(*view); break;
    case KA_TOGGLE_BOOK_FONT: view->toggleBookFont(); break;
    case KA_TOGGLE_MAIN_FONT: view->toggleMainFont(); break;
    case KA_TOGGLE_GRAY_EXCLUDED: toggleGrayExcluded(*view); break;
    case KA_TOGGLE_AUTO_RELOAD: toggleAutoReload(*view); break;
    case KA_TOGGLE_SUBFILE_MASK: view->toggleSubfileMask(sh); break;
    case KA_SEARCH_DELAY_CYCLE:
      cycleSearchDelay(&configState.searchDelay, &liveConfig.customSearchDelay);
      view->showStatusf(" %ld msec max delay after typing", (long)configState.searchDelay);
      break;
    case KA_TOGGLE_SHOW_BLANKS: toggleShowBlanks(*view); break;
    default: return false;
  }
  return true;
}

// Every action shows or logs its own outcome where it happens; a key has no
// caller to pass a code to, so the codes of the actions are dropped here.
static void runAction(View* view, const KeyDecision& d, const KeyInput& in) {
  if (runMoveAction(view, d, in) || runToggleAction(view, d, in)) return;
  bool sh = in.shift;
  switch (d.action) {
    case KA_NONE: break;
    case KA_COMMAND: (void)view->executeCommand(d.argument, 0, 0); break;
    case KA_SWITCH_MASK_FIELD:
      view->search.state.pathFieldActive = view->search.state.pathFieldActive ? 0 : 1;
      recomposeAndRedraw(view);
      break;
    case KA_CONTROL_PRESSED: onControlPressed(*view); break;
    case KA_ESCAPE_PRESSED:
      // A repeat of an ESCAPE that went down elsewhere (in a dialog it closed) does not arm the view.
      if (!in.repeat) inputOf(*view).escapePending = 1;
      break;
    case KA_ESCAPE_RELEASED:
      if (inputOf(*view).escapePending) {
        inputOf(*view).escapePending = 0;
        (void)view->closeOrExit(false);
      }
      break;
    case KA_MODIFIER_RELEASED: releaseModifier(view, (KeyName)d.argument); break;
    case KA_SET_ALT_DOWN: altDown = 1; break;
    case KA_MASK_DELETE:
      view->recordKeystroke(KEY_CODE_DELETE);
      view->typeMaskKey(KEY_DELETE);
      break;
    case KA_COPY_VIEW_TEXT:
      if (d.argument) (void)view->copyAllText();
      else view->copyScreenText();
      break;
    case KA_PASTE: (void)pasteClipboard(*view, false); break;   // always 0
    case KA_CLEAR_MASK:
      view->recordKeystroke(KEY_CODE_INSERT);
      if (view->search.state.pathFieldActive) view->setPathMask("", false);
      else (void)view->setFindMask("", false);
      break;
    case KA_RELOAD_SCAN:
      if (commitAllEditors(view, "reload") == RESULT_DONE) (void)view->reloadScan(RELOAD_NO_TIME_LIMIT, nullptr, nullptr, 0, false);
      break;
    case KA_RELOAD_CURRENT_FILE:
      if (in.kind != KEY_MESSAGE_DOWN || commitAllEditors(view, "reload") == RESULT_DONE) reloadCurrentFile(view);
      break;
    case KA_CLASS_SEARCH: classSearch(view); break;
    case KA_HAND_OFF:   // a failure is in the status line
      (void)handOffCurrentFile(view, (HandOffTarget)d.argument);
      break;
    case KA_OPEN_BOOKMARK_SET:
      bookmarksHidden = 0;
      bookmarkPaneState(*view).hoverState = BOOKMARK_HOVER_LEFT_SIDEWAYS;   // the pane stays shown
      (void)openBookmarkSet(*view, d.argument);   // said in the status line
      break;
    case KA_TYPE_CHARACTER: view->typeMaskKey(d.argument); break;
    case KA_EMPTY_KEY_HOOK: break;   // CONTROL+B is taken and does nothing
    case KA_SAVE_AND_END_EDIT:
      // The summary and failures are logged there; after a save the next
      // typed word starts a new find mask.
      if (saveOrRevertAllEdits(view, EDITS_SAVE, true, nullptr) == RESULT_DONE && !view->isEditing())
        (void)view->armFindMaskReset();
      break;
    case KA_RESUME_OR_EXTERNAL_EDITOR:   // a failure is in the status line
      // A session a commit suspended goes on; without one the external editor takes the file.
      if (view->suspendedEditor) (void)resumeEditor(view);   // a refusal keeps it suspended
      else (void)handOffCurrentFile(view, HAND_OFF_TO_EDITOR);
      break;
    case KA_OPEN_FIND_DIALOG: openFindDialog(view); break;
    case KA_OPEN_HIGHLIGHT_DIALOG: (void)openHighlightDialog(view); break;   // Cancel changes nothing
    case KA_SKIP_CTRL_ENTER:
      if (traceMode) logMessage("skip ctrl+enter");
      break;
    case KA_CLEAR_PATH_MASK: view->setPathMask("", false); break;
    case KA_OPEN_OR_APPEND: (void)view->openOrAppend(0, nullptr); break;
    case KA_POWER_SETTINGS: powerSettings(); break;
    case KA_REMARK_LINE:
      if (passRepeatEditGuard(view)) (void)view->executeCommand(d.argument, 0, 0);
      break;
    case KA_SAVE: saveKey(view, sh); break;
    case KA_PATH_MASK_UP: pathMaskUp(*view); break;
    case KA_CANNOT_WRAP: view->showBlueStatus("cannot wrap while editing.", true); break;
    case KA_WRAP: (void)view->wrapCurrentFile(sh); break;
    default: break;
  }
}

// Under Linux a held cursor key can leave characters behind: while one is
// held (and for a second after its last change) typed characters are
// dropped; a state older than that is stale and forgotten. True: drop it.
static bool dropCharacterUnderHeldCursorKey(View* view) {
  if (!liveConfig.linuxMode || view->typing.heldCursorKeys == 0) return false;
  int64_t elapsed = (int64_t)port.getTicks() - view->typing.heldCursorKeysStamp;
  if (elapsed < CURSOR_KEY_CHARACTER_GUARD_MS) return true;
  view->typing.heldCursorKeys = 0;
  logMessage("cursor key state reset.1 (%ld)", (long)elapsed);
  return false;
}

bool runKeyInput(View* view, const KeyInput& in, intptr_t* result) {
  clearSpentStopRequest();
  if (in.kind == KEY_MESSAGE_CHAR && dropCharacterUnderHeldCursorKey(view)) {
    *result = 1;
    return true;
  }
  KeyContext context = keyContextOf(view);
  KeyDecision d = mapKey(in, context);
  if (in.kind == KEY_MESSAGE_DOWN) {
    view->setTooltip(nullptr);
    keyState.lastKeyDownName = in.key;
    if (d.cursorBit) view->markCursorKeyDown(d.cursorBit);
  } else if (in.kind == KEY_MESSAGE_UP) {
    if (!view->surroundings->showsNoHitHint(view)) view->setTooltip(nullptr);
    if (d.cursorBit) view->markCursorKeyUp(d.cursorBit);
  } else if (in.kind == KEY_MESSAGE_CHAR) {
    view->recordKeystroke(in.code);
  }
  int32_t topBefore = view->search.state.topLine;
  if (d.userKey[0] && tryUserKey(view, d.userKey)) {
    if (d.redrawWhenUserKeyRan) recomposeAndRedraw(view);
    *result = d.userKeyResult;
    return true;
  }
  runAction(view, d, in);
  if (d.checkTopLine && view->search.state.topLine != topBefore) recomposeAndRedraw(view);
  *result = d.result;
  return d.handled;
}

void setRepeatEditBlock(int64_t untilTick) { keyState.repeatEditBlockUntil = untilTick; }
