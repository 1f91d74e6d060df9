// User commands: a template text with $-placeholders, an action code and a
// target view. The template is expanded against the calling view's state
// (masks, the file and line under the mouse, the editor cursor, the
// clipboard, the Repeat Edit phrases) into one command text, and the action
// runs with it on the target: set a mask, run a program, show a text,
// reload or monitor a file, mark words, jump, load, or run a command id.
// "on key" blocks of the configuration bind such commands to keys.
//
// The one idea: the expansion is a portable function over a context record
// (UserCommandContext), so that every placeholder can be tested without a
// window. Outside text that a placeholder carries is made one argument for
// whoever reads the command: the C runtime's argument parser for a program,
// the command interpreter for action 6, the parameter reader for the file
// of actions 7 and 50 (lib/cmdquote.h).
//
// Left out: the external command runner itself (app/extcommand.h).
#pragma once

#include <cstdint>

struct View;

// ---- limits, flags and codes ------------------------------------------------------------

const int32_t USER_COMMAND_TEXT_LIMIT = 4096;    // characters of an expanded command
const int32_t USER_COMMAND_BUFFER_SIZE = 4196;   // bytes of the expansion buffer
const int32_t USER_COMMAND_STEP_ROOM = 10;       // characters that must be free before each step
const int32_t USER_COMMAND_COLOUR_CHARS = 26;    // a highlight's colour word
const int32_t USER_COMMAND_SHOW_CHARS = 89;      // the monitor's show= value

// Flags of a run (bit values).
const int32_t USER_COMMAND_CLIPBOARD = 2;        // "$clipline" and "$strip(clipline)" are allowed
const int32_t USER_COMMAND_QUOTED_TEMPLATE = 4;  // the template is a quoted string

// Action codes (every other code below 2000 does nothing).
enum UserCommandAction {
  USER_ACTION_FIND_MASK = 0,
  USER_ACTION_PATH_MASK = 1,
  USER_ACTION_RUN = 2,
  USER_ACTION_RUN_AND_WAIT = 3,
  USER_ACTION_INFO_BOX = 4,
  USER_ACTION_BLUE_STATUS = 5,
  USER_ACTION_INTERPRETER = 6,
  USER_ACTION_RELOAD = 7,
  USER_ACTION_ACTIVATE = 8,
  USER_ACTION_CLIPBOARD = 9,
  USER_ACTION_ADD_HIGHLIGHT = 10,
  USER_ACTION_TOGGLE_HIGHLIGHT = 11,
  USER_ACTION_CLEAR_HIGHLIGHTS = 12,
  USER_ACTION_FILTER_VIEW = 17,
  USER_ACTION_JUMP = 18,
  USER_ACTION_LOAD = 19,
  USER_ACTION_APPEND = 20,
  USER_ACTION_FILE_REF_TEMPLATE = 21,
  USER_ACTION_MONITOR = 50,
  USER_ACTION_COMMAND_IDS = 2000,   // this and above: a command id
};

// Target view selectors.
const int32_t USER_TARGET_SELF = 0;
const int32_t USER_TARGET_RIGHT = 1;
const int32_t USER_TARGET_LEFT = 2;
const int32_t USER_TARGET_FIRST_INDEX = 3;   // 3..7: the view with index selector - 3
const int32_t USER_TARGET_LAST_INDEX = 7;

// Who reads the expanded text, and so how outside text is put into it.
enum PlaceholderQuoting {
  QUOTE_AS_TEXT = 0,          // a mask, a message, the clipboard: values as they are
  QUOTE_FOR_PROGRAM,          // CreateProcessA: one argument for the C runtime's parser
  QUOTE_FOR_INTERPRETER,      // the command interpreter: the same, with its characters escaped
  QUOTE_AS_PARAMETER,         // parseCommandParameter: a value with blanks in double quotes
};

// How an action's text is read.
PlaceholderQuoting quotingForAction(int32_t action);

// ---- the expansion --------------------------------------------------------------------

// Everything a template can name. Texts are never null ("" none) except
// where said: a null mask or file name is an internal error of the caller,
// which the expansion refuses.
struct UserCommandContext {
  const char* findMask;
  const char* pathMask;
  const char* currentFile;        // the chosen current file name (Linux-mode copy included)
  const char* workingDirectory;   // the current directory with a trailing '\'
  bool editing;                   // the calling view edits
  int32_t editorLine;             // the cursor's line index within its text block (first text line 2)
  int32_t editorScreenColumn;     // the cursor's screen column, tabs expanded, from 0
  int32_t editorColumn;           // the cursor's character index in its line, from 0
  int32_t horizontalOffset;       // columns
  int32_t mouseLineInFile;        // the index of the line under the mouse within its block (first text line 2)
  int32_t mouseColumn;            // the column under the mouse from 1, offset included
  const char* repeatSource;       // the Repeat Edit phrases; null when not set
  const char* repeatDestination;
  const char* recordPrefix;       // the records' short prefix, null when they have none
  // The word (wholeLine false) or the trimmed line under the mouse; null
  // with the reason in *outReason when there is none.
  const char* (*markMouseText)(void* owner, bool wholeLine, const char** outReason);
  // The clipboard's text; null when it holds none.
  const char* (*readClipboard)(void* owner);
  void* owner;                    // handed to the two calls
};

struct UserCommandExpansion {
  char text[USER_COMMAND_BUFFER_SIZE];   // the command text, at most USER_COMMAND_TEXT_LIMIT characters
  int32_t length;
  const char* missingReason;     // RESULT_MISSING_INPUT: why a placeholder had no value
  bool usedMouseText;            // "$mouseword" or "$mouseline" was expanded
};

// Expands the template. RESULT_DONE; RESULT_MISSING_INPUT with
// missingReason ("no replace source is set", ...), not logged here;
// RESULT_REPORTED after "buffer overflow in user command:", "internal error
// in user command:" (a value with no text at all) or "command failed, no text found in clipboard:" and
// "[note] <template>".
[[nodiscard]] int expandUserCommand(const UserCommandContext& context, const char* templateText, int32_t flags,
                                    PlaceholderQuoting quoting, UserCommandExpansion* out);

// ---- helpers of the actions -------------------------------------------------------------

// When the text at *cursor starts with prefix (case-sensitive), moves the
// cursor past it: true; else false.
bool consumePrefix(const char*& cursor, const char* prefix);
// The first parameter of a command text: one in double quotes runs to the
// next quote, else to the first blank; blanks after it are skipped and
// *outRest points there. False after "missing closing quote on %s
// command." or "missing parameter after %s command.". text is changed (the
// parameter is ended in place).
bool parseCommandParameter(char* text, const char* commandName, char** outParameter, char** outRest);

// ---- the view's operations (View::runUserCommand and its kin) ---------------------------------

// Runs a user command for the view: RESULT_DONE when the action ran (or did
// nothing), RESULT_MISSING_INPUT when a placeholder had no value (shown and
// logged), RESULT_REPORTED on any other failure. outMarkerArmed (or null)
// is set when the word marker's timer was armed. parameter is read by
// action 18 only ("-bottom").
[[nodiscard]] int runUserCommand(View* view, const char* templateText, int32_t action, int32_t target,
                                 bool* outMarkerArmed, int32_t flags, const char* parameter);
// Holds the status line 1000 ms, logs the text as an error and shows it.
void userCommandError(View* view, const char* text);
// Offers a key or mouse event by name to the "on key" blocks of the live
// configuration: true when a block was bound to it and ran. While CONTROL is
// held, the double-CONTROL gesture's remembered tap is cleared first.
bool tryUserKey(View* view, const char* eventName);
// The stored mouse position against the view's text: mode 0 on a text row,
// 1 also left of the line's end, 2 on a non-blank or inside a blank run
// between two, 3 on a non-blank.
bool testMousePosition(View* view, int32_t mode);
bool isMouseOnText(View* view, int32_t mode);

// One command line of an "on key" block: its verb gives the action, the
// rest is the template. False for an unknown verb.
bool parseUserCommandLine(const char* line, int32_t* outAction, int32_t* outTarget, const char** outTemplate);
