// The keyboard commands of a view: key-down, ALT key-down, key-up, ALT
// key-up, ALT characters and typed characters. The window side turns each
// key message into a KeyInput; mapKey decides from the key, its modifiers
// and the view's mode which action it is (a table that does nothing but
// decide), and runKeyInput carries it out. Almost every named key is first
// offered to the user key commands under its key name.
#pragma once

#include <cstdint>

struct View;

// The key messages a view answers.
enum KeyMessageKind {
  KEY_MESSAGE_DOWN = 0,     // a key pressed
  KEY_MESSAGE_SYS_DOWN,     // a key pressed with ALT (and F10 without)
  KEY_MESSAGE_UP,           // a key released
  KEY_MESSAGE_SYS_UP,       // a key released with ALT
  KEY_MESSAGE_CHAR,         // a typed character
  KEY_MESSAGE_SYS_CHAR,     // a character typed with ALT
};

// The keys the tables name; letters and digits of the main keyboard are
// KEY_NAME_OTHER with their upper-case character as code.
enum KeyName {
  KEY_NAME_OTHER = 0,
  KEY_NAME_TAB,
  KEY_NAME_RETURN,
  KEY_NAME_SHIFT,
  KEY_NAME_CONTROL,
  KEY_NAME_ALT,
  KEY_NAME_PAUSE,
  KEY_NAME_ESCAPE,
  KEY_NAME_PAGE_UP,
  KEY_NAME_PAGE_DOWN,
  KEY_NAME_END,
  KEY_NAME_HOME,
  KEY_NAME_LEFT,
  KEY_NAME_UP,
  KEY_NAME_RIGHT,
  KEY_NAME_DOWN,
  KEY_NAME_INSERT,
  KEY_NAME_DELETE,
  KEY_NAME_NUMPAD_DIGIT,    // code: the digit 0..9
  KEY_NAME_F1,              // F1 .. F12 follow in order
  KEY_NAME_F2,
  KEY_NAME_F3,
  KEY_NAME_F4,
  KEY_NAME_F5,
  KEY_NAME_F6,
  KEY_NAME_F7,
  KEY_NAME_F8,
  KEY_NAME_F9,
  KEY_NAME_F10,
  KEY_NAME_F11,
  KEY_NAME_F12,
};

struct KeyInput {
  KeyMessageKind kind;
  KeyName key;
  int32_t code;             // the character (typed characters), letter or digit, numeric-pad digit
  bool shift, ctrl, alt;    // the modifiers as the view message handler sampled them
  bool repeat = false;      // a key-down of a key that was already down (held, or pressed in another window)
};

// What of the view and the settings the tables look at.
struct KeyContext {
  bool editing;
  int32_t filterMode;       // 0 normal, 1 filtered view, 2 list of files
  bool fileRecords;         // the texts are file records behind header lines
  bool selection;           // the view's mouse selection has a first line (or column)
  bool jumpByCtrlCursor;    // setting jumpresultsbyctrlcursor
  bool filterOnCtrlF;       // setting filteronctlf
  bool lastKeyDownReturn;   // the last key pressed was RETURN (CONTROL+RETURN types CONTROL+J)
  bool backgroundShown;     // a background picture is loaded
  bool ctrlQBound;          // a user command is bound to "key ctrl+q"
  bool pathRowShown;        // the path-mask row is shown
};

// The actions of the tables.
enum KeyAction {
  KA_NONE = 0,
  KA_COMMAND,               // argument: the command id
  KA_SWITCH_MASK_FIELD,
  KA_CONTROL_PRESSED,
  KA_CYCLE_FIND_MASK_RESET,
  KA_ESCAPE_PRESSED,
  KA_ESCAPE_RELEASED,
  KA_MODIFIER_RELEASED,     // argument: the KeyName of SHIFT, CONTROL or ALT
  KA_SET_ALT_DOWN,
  KA_GOTO_FILE_START,       // argument: the trace text index (1 "to file start", 2 "to local file start")
  KA_GOTO_NEXT_FILE,
  KA_GOTO_FILE_END,
  KA_TOP_LINE_FIRST,
  KA_TOP_LINE_LAST,
  KA_SCROLL_PAGE_UP,
  KA_SCROLL_PAGE_DOWN,
  KA_SCROLL_LINE_UP,
  KA_SCROLL_LINE_DOWN,
  KA_MASK_CURSOR_HOME,
  KA_MASK_CURSOR_END,
  KA_MASK_CURSOR_LEFT,
  KA_MASK_CURSOR_RIGHT,
  KA_SHIFT_LEFT,
  KA_SHIFT_RIGHT,
  KA_CYCLE_CONTENTS,        // argument: -1 or +1
  KA_NEXT_HIT,
  KA_PREVIOUS_HIT,
  KA_MASK_DELETE,
  KA_COPY_VIEW_TEXT,        // argument: 1 the whole file or all filtered text, 0 the screen
  KA_PASTE,
  KA_CLEAR_MASK,
  KA_MAXIMIZE_FRAME,
  KA_MAXIMIZE_VIEW,
  KA_CYCLE_RESULT_FOCUS,
  KA_HORIZONTAL_LAYOUT,
  KA_TOGGLE_OPERATORS,
  KA_TOGGLE_WORD_SEQUENCE,
  KA_TOGGLE_FILTER_VIEW,
  KA_RELOAD_SCAN,
  KA_RELOAD_CURRENT_FILE,
  KA_TOGGLE_FILE_LIST,
  KA_TOGGLE_SYNTAX,
  KA_TOGGLE_CASE,
  KA_CLASS_SEARCH,
  KA_HAND_OFF,              // argument: a HandOffTarget
  KA_REDRAW,
  KA_MINIMIZE_ALL,
  KA_MOVE_BOOKMARK,         // argument: 'u', 'd', 'l', 'r'
  KA_TOGGLE_BOOKMARK_PANE,
  KA_OPEN_BOOKMARK_SET,     // argument: 1..9
  KA_TOGGLE_USER_KEYS,
  KA_RETURN,
  KA_TYPE_CHARACTER,
  KA_TOGGLE_AUTO_FILTER,
  KA_CYCLE_BACKPALE,
  KA_EMPTY_KEY_HOOK,
  KA_TOGGLE_FILENAMES,
  KA_SAVE_AND_END_EDIT,
  KA_RESUME_OR_EXTERNAL_EDITOR,
  KA_OPEN_FIND_DIALOG,
  KA_CLIP_WORD_MATCH,
  KA_JUMP_OR_GOTO_LINE,
  KA_OPEN_HIGHLIGHT_DIALOG,
  KA_TOGGLE_AUTO_INDENT,
  KA_TOGGLE_POSITION_HIGHLIGHT,
  KA_SKIP_CTRL_ENTER,
  KA_TOGGLE_BOOK_FONT,
  KA_TOGGLE_MAIN_FONT,
  KA_TOGGLE_GRAY_EXCLUDED,
  KA_TOGGLE_AUTO_RELOAD,
  KA_CLEAR_PATH_MASK,
  KA_TOGGLE_SUBFILE_MASK,
  KA_OPEN_OR_APPEND,
  KA_POWER_SETTINGS,
  KA_SEARCH_DELAY_CYCLE,
  KA_REMARK_LINE,           // argument: CMD_REMARK_LINE or CMD_SPACER_LINE (behind the repeat-edit guard)
  KA_SAVE,
  KA_TOGGLE_SHOW_BLANKS,
  KA_PATH_MASK_UP,
  KA_CANNOT_WRAP,
  KA_WRAP,
  KA_JUMP_OR_OTHER_VIEW,
  KA_UNDO,
  KA_REDO,
};

const int32_t USER_KEY_NAME_SIZE = 16;

// The decision for one key message.
struct KeyDecision {
  KeyAction action;
  int32_t argument;
  char userKey[USER_KEY_NAME_SIZE];   // offered to the user key commands first; "" none
  int32_t userKeyResult;    // the message result when a user command ran
  bool redrawWhenUserKeyRan;   // F10: recompose and redraw after the user command
  bool handled;             // false: the message goes on to the default window procedure
  int32_t result;           // the message result when handled
  int32_t cursorBit;        // the cursor key of markCursorKeyDown/Up; 0 none
  bool checkTopLine;        // recompose and redraw when the top line moved
};

KeyDecision mapKey(const KeyInput& input, const KeyContext& context);

// The context of a view as it stands.
KeyContext keyContextOf(View* view);
// Carries out one key message on the view: true when it is handled (its
// result in *result), false when it goes on to the default window procedure.
bool runKeyInput(View* view, const KeyInput& input, intptr_t* result);

// The search-delay cycle of CONTROL+P on the program-wide values; returns
// the new configState.searchDelay.
int32_t cycleSearchDelay(int32_t* delay, int32_t* customDelay);
// The paleness after value in the CONTROL+SHIFT+B cycle.
int32_t nextBackpale(int32_t value);

// The rows PAGE UP and PAGE DOWN move.
int32_t pageRowsOf(View* view);

// The keys' program-wide values, one record owned by app/keys.cpp.
struct KeyState {
  // The repeat-edit block: while in the future, CONTROL+R only repeats the
  // message. Set by each Repeat Edit in the editor.
  int64_t repeatEditBlockUntil = 0;
  KeyName lastKeyDownName = KEY_NAME_OTHER;   // the last key pressed, for CONTROL+RETURN
};
extern KeyState keyState;

// The repeat-edit block of CONTROL+R (ms tick; 0 none): until then,
// CONTROL+R outside edit mode only repeats "No more hits on repeat edit.";
// each Repeat Edit in the editor sets it REPEAT_EDIT_BLOCK_MS ahead.
const int32_t REPEAT_EDIT_BLOCK_MS = 2000;
void setRepeatEditBlock(int64_t untilTick);

// Keyboard messages of the view's window: WM_KEYDOWN, WM_KEYUP,
// WM_SYSKEYDOWN, WM_SYSKEYUP, WM_CHAR, WM_SYSCHAR (app/keys_win.cpp). True
// when it handled the message (its window-procedure result in *result),
// false when the message goes on to the default window procedure.
bool onKeyMessage(View& view, uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result);

// The page keys: the top line n rows up or down; down stops where the last
// page shows the text's end and the bottom allowance. Neither recomposes nor
// redraws.
void scrollPageUp(View& view, int32_t n);
void scrollPageDown(View& view, int32_t n);
