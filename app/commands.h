// The command dispatcher: every menu command and internal command of the
// program is an id between 2000 and 2356, and View::executeCommand turns it
// into an action on one view. While the view edits, the editor is offered
// each id first; an id without an action shows its how-to text, if any.
#pragma once

#include <cstdint>

struct View;

// The ids other parts of the program send.
const int32_t CMD_OPEN = 2001;
const int32_t CMD_APPEND = 2002;
const int32_t CMD_SAVE_BOOKMARKS = 2005;
const int32_t CMD_CLOSE = 2007;
const int32_t CMD_EXIT = 2008;
const int32_t CMD_AUTO_RELOAD_TICK = 2017;
const int32_t CMD_FIND_NEXT = 2051;
const int32_t CMD_FIND_PREVIOUS = 2052;
const int32_t CMD_TOGGLE_FILTER_VIEW = 2057;
const int32_t CMD_REMARK_LINE = 2060;
const int32_t CMD_SPACER_LINE = 2061;
const int32_t CMD_CLEAR_FIND_MASK = 2074;
const int32_t CMD_CLEAR_PATH_MASK = 2075;
const int32_t CMD_MAXIMIZE_VIEW = 2100;
const int32_t CMD_HORIZONTAL_LAYOUT = 2101;
const int32_t CMD_RESET_VIEWS = 2102;
const int32_t CMD_ENLARGE_LEFT = 2111;
const int32_t CMD_ENLARGE_RIGHT = 2112;
const int32_t CMD_TAB_SIZE_CYCLE = 2167;
const int32_t CMD_WIDE_TAB_SIZE_CYCLE = 2168;
const int32_t CMD_WORD_HIT_HIGHLIGHT = 2171;
const int32_t CMD_RESULT_LINE_HIGHLIGHT = 2172;
const int32_t CMD_EDIT_CONFIG = 2201;
const int32_t CMD_SET_SEARCH_SWITCH = 2355;

// The TAB size after size in the cycle 3, 4, 8, 2 (wide: 20, 30, 40, 50, 60).
int32_t nextTabSize(int32_t size, bool wide);

// View::executeCommand.
[[nodiscard]] int runViewCommand(View* view, int32_t id, int32_t a, int32_t b);

// The view a file reference or the current file is shown in: the one a
// position sent with 'r' reaches (a new view when there is only this one).
View* otherViewOf(View* view);
