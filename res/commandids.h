// The command ids: every menu command and every internal command of the
// program is one of these numbers, and the command dispatcher of a view
// (View::executeCommand) turns it into an action on that view. The main
// menu, the keys and clicks, the button bar, the timers, the user commands
// and the setup dialog all speak in these ids, so each has one name here.
// The numbers are fixed: user command templates name them by number.
#pragma once

#include <cstdint>

enum CommandId : int32_t {
  CMD_FIRST = 2000,   // the frame sends ids from here on to the current view
  CMD_LAST = 2356,

  // ---- files and editing ----
  CMD_NEW_UNTITLED_TEXT = 2000,        // a new empty text, edited at once
  CMD_OPEN = 2001,                     // "Open..."
  CMD_APPEND = 2002,                   // "Append..."
  CMD_SAVE_ALL_EDITS = 2003,           // save every change, editors stay open
  CMD_SAVE_ALL_CLOSE_EDITORS = 2004,   // save every change and close the editors
  CMD_SAVE_BOOKMARKS = 2005,           // "Save Bookmarks"
  CMD_SAVE_TEXT_AS = 2006,
  CMD_CLOSE = 2007,                    // "Close"
  CMD_EXIT = 2008,                     // "Exit"
  CMD_RELOAD_SCAN = 2009,              // reload scan without time limit
  CMD_TOGGLE_AUTO_RELOAD = 2011,
  CMD_REEDIT_FIRST = 2012,             // edit the first text with unsaved changes
  CMD_REEDIT_NEXT = 2013,              // edit the next text with unsaved changes
  CMD_SAVE_FILE = 2014,                // save the edited text and end the editing
  CMD_REVERT_FILE = 2015,              // revert the edited text and end the editing
  CMD_STOP_FILE_MONITOR = 2016,
  CMD_AUTO_RELOAD_TICK = 2017,         // the automatic reload after activation
  CMD_SAVE_ALL_END_EDIT = 2151,        // "Save All Changes, End Edit"
  CMD_DISCARD_ALL_END_EDIT = 2152,     // "Discard All Changes, End Edit"

  // ---- search ----
  CMD_FIND_DIALOG = 2050,              // "Find a word"
  CMD_FIND_NEXT = 2051,
  CMD_FIND_PREVIOUS = 2052,
  CMD_TOGGLE_FILTER_VIEW = 2057,
  CMD_TOGGLE_AUTO_FILTER = 2058,
  CMD_COPY_SCREEN_TEXT = 2068,
  CMD_CLEAR_FIND_MASK = 2074,
  CMD_CLEAR_PATH_MASK = 2075,
  CMD_TOGGLE_FILENAMES_IN_FILTER = 2081,
  CMD_TOGGLE_FILE_LIST = 2086,
  CMD_MINIMIZE_ALL = 2087,
  CMD_WORD_HIT_HIGHLIGHT = 2171,       // word hits highlighted in the filtered view
  CMD_RESULT_LINE_HIGHLIGHT = 2172,    // the whole search result line highlighted
  CMD_TOGGLE_CASE_SENSITIVE = 2176,

  // ---- views and layout ----
  CMD_HIGHLIGHT_DIALOG = 2070,         // "Highlight a word ..."
  CMD_MAXIMIZE_VIEW = 2100,
  CMD_HORIZONTAL_LAYOUT = 2101,
  CMD_RESET_VIEWS = 2102,
  CMD_TOGGLE_ISOLATED_VIEWS = 2103,
  CMD_OVERSCAN_MODE = 2104,            // "Fixed Size Overscan Mode"
  CMD_SET_MAIN_FONT = 2105,
  CMD_SET_BOOKMARK_FONT = 2106,
  CMD_RESET_FONTS = 2107,
  CMD_TOGGLE_SHOW_BLANKS = 2108,
  CMD_MAXIMIZE_MASTER_FRAME = 2110,    // the frame handles it; it never reaches a view
  CMD_ENLARGE_LEFT = 2111,
  CMD_ENLARGE_RIGHT = 2112,
  CMD_TOGGLE_MAIN_FONT = 2113,
  CMD_TOGGLE_BOOK_FONT = 2114,
  CMD_TAB_SIZE_CYCLE = 2167,           // TAB size 2/3/4/8
  CMD_WIDE_TAB_SIZE_CYCLE = 2168,      // TAB size 20/30/...

  // ---- bookmarks ----
  CMD_REMARK_LINE = 2060,
  CMD_SPACER_LINE = 2061,
  CMD_TOGGLE_BOOKMARK_PANE = 2083,
  CMD_EXPORT_BOOKMARKS = 2084,         // to the clipboard
  CMD_IMPORT_BOOKMARKS = 2085,         // from the clipboard

  // ---- settings ----
  CMD_SETUP_DIALOG = 2200,
  CMD_EDIT_CONFIG = 2201,
  CMD_RELOAD_CONFIG = 2202,
  CMD_SAVE_CONFIG = 2206,
  CMD_CLEAR_HISTORY_AND_CLIPBOARD = 2207,
  CMD_TOGGLE_CLIP_GROUP_MATCH = 2208,
  CMD_ABOUT_CLIP_GROUP_MATCH = 2209,   // shows its how-to text
  CMD_TOGGLE_LINE_MATCH = 2210,
  CMD_ABOUT_LINE_MATCH = 2211,         // shows its how-to text

  // ---- help ----
  CMD_HELP_TEXT = 2250,
  CMD_ABOUT = 2251,
  CMD_CHECK_FOR_UPDATES = 2252,

  // ---- internal (no menu entry) ----
  CMD_UPDATE_FONT_METRICS = 2350,      // a: call-site tag
  CMD_COMPOSE_AND_REDRAW = 2351,       // a: call-site tag
  CMD_CLEAR_DISPLAY_CACHE = 2352,
  CMD_SET_SEARCH_SWITCH = 2355,        // a: setup control id, b: value
  CMD_CLONE_VIEW = 2356,               // a: call-site tag; a new view to the right

  // ---- the edit menu, handled by the editor alone ----
  CMD_REPEAT_EDIT_TWO_STEPS = 2053,
  CMD_REPEAT_EDIT_ONE_STEP = 2054,
  CMD_EDIT_UNDO = 2153,
  CMD_EDIT_CUT = 2154,
  CMD_EDIT_COPY = 2155,
  CMD_EDIT_PASTE = 2156,
  CMD_EDIT_RESERVED_2157 = 2157,       // does nothing
  CMD_EDIT_REINDENT_RIGHT = 2159,
  CMD_EDIT_REINDENT_LEFT = 2160,
  CMD_EDIT_DUPLICATE_LINE = 2161,
  CMD_EDIT_RESERVED_2162 = 2162,       // does nothing
  CMD_EDIT_RESERVED_2163 = 2163,       // does nothing
  CMD_MOVE_TO_NEARBY_EDITOR = 2166,
  CMD_EDIT_DELETE_LINE = 2173,
  CMD_EDIT_INSERT_BLANK_LINE = 2174,
  CMD_EDIT_DELETE_TO_LINE_END = 2175,

  // ---- menu entries that only show a how-to text ----
  CMD_HOWTO_RELOAD_FILE = 2010,        // no menu entry
  CMD_HOWTO_GOTO_LINE = 2055,
  CMD_HOWTO_CREATE_BOOKMARK = 2056,
  CMD_HOWTO_REARRANGE_BOOKMARKS = 2059,
  CMD_HOWTO_EDIT_REMARK = 2062,
  CMD_HOWTO_QUICK_SEARCH = 2063,
  CMD_HOWTO_SEARCH_NEARBY_VIEW = 2064,
  CMD_HOWTO_SEARCH_LEFT_VIEW = 2065,
  CMD_HOWTO_QUICK_COPY_PHRASES = 2066,
  CMD_HOWTO_QUICK_COPY_LINE = 2067,
  CMD_HOWTO_COPY_FILE_TO_CLIP = 2069,
  CMD_HOWTO_QUICK_HIGHLIGHT = 2071,
  CMD_HOWTO_ALT_OVER = 2072,
  CMD_HOWTO_LIMIT_SEARCH = 2073,
  CMD_HOWTO_FILTERED_VIEWS = 2076,
  CMD_HOWTO_EXACT_HIGHLIGHT = 2077,    // no menu entry
  CMD_HOWTO_COPY_AND_INSERT = 2078,
  CMD_HOWTO_HIGHLIGHT_ALL_VIEWS = 2080,   // no menu entry
  CMD_HOWTO_QUICK_COPY_LINES = 2082,
  CMD_HOWTO_LEFT_CLICK = 2088,
  CMD_HOWTO_RIGHT_CLICK = 2089,
  CMD_HOWTO_FLY_OVER = 2090,
  CMD_HOWTO_FLY_TWO_VIEWS = 2091,
  CMD_HOWTO_WRAP_TEXT = 2109,
  CMD_HOWTO_EDIT_TEXT = 2150,
  CMD_HOWTO_REPEAT_EDIT = 2164,
  CMD_HOWTO_COPY_BETWEEN_VIEWS = 2165,
  CMD_HOWTO_JUMP_TO_BOOKMARK = 2203,
  CMD_HOWTO_JUMP_BETWEEN_FILES = 2204,
  CMD_HOWTO_MOVE_HORIZONTALLY = 2205,
};
