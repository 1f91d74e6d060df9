// The timer ids of a view window: every view multiplexes its delayed and
// periodic work on ids 1 to 20 of its own window, and one timer dispatcher
// (View::onTimer) handles them. Each handler first stops its own timer;
// whoever wants another firing arms it again. Ids 15 and 17 belong to the
// setup dialog's window, not to a view.
#pragma once

#include <cstdint>

enum ViewTimerId : int32_t {
  VIEW_TIMER_FIRST = 1,             // the range killAllViewTimers stops
  VIEW_TIMER_LAST = 20,

  VIEW_TIMER_SEARCH = 1,            // run the search after typing
  VIEW_TIMER_REFRESH = 2,           // refresh after painting
  VIEW_TIMER_BUTTON_TIP = 3,        // button tooltip
  VIEW_TIMER_AUTO_RELOAD = 4,       // automatic reload after activation
  VIEW_TIMER_CONFIG_CHECK = 5,      // configuration-file check after activation
  VIEW_TIMER_BOOKMARK_DRAG = 6,     // start of a bookmark drag
  VIEW_TIMER_BACKGROUND = 7,        // time-of-day background schedule
  VIEW_TIMER_UNUSED_8 = 8,
  VIEW_TIMER_WORD_MARKER = 9,       // end of the word-marker flash
  VIEW_TIMER_HOVER_WORD = 10,       // hover word highlight
  VIEW_TIMER_BUTTON_PRESS = 11,     // end of a button-press highlight
  VIEW_TIMER_CLIPBOARD = 12,        // clipboard re-read
  VIEW_TIMER_DROPPED_FILES = 13,    // load the dropped files
  VIEW_TIMER_FIND_MASK_RESET = 14,  // find-mask auto reset
  VIEW_TIMER_SETUP_INPUT = 15,      // the setup dialog's input test, not a view's
  VIEW_TIMER_FILE_MONITOR = 16,     // file monitor
  VIEW_TIMER_SETUP_MASK_COUNT = 17, // the setup dialog's auto-reload mask count, not a view's
  VIEW_TIMER_USER_HOOK = 18,        // user hook; nothing arms it
  VIEW_TIMER_COPIED_LINE = 19,      // end of the copied-line highlight
  VIEW_TIMER_UNUSED_20 = 20,        // nothing arms it
};
