// The view timers: every view multiplexes its delayed and periodic work on
// the timer ids of its own window, and onTimer dispatches them. Each
// handler first stops its own timer; whoever wants another firing arms it
// again.
#pragma once

#include <cstdint>

struct View;

// The timer ids of a view window.
enum ViewTimerId {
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
  VIEW_TIMER_SETUP_15 = 15,         // the setup dialog's, not a view's
  VIEW_TIMER_FILE_MONITOR = 16,     // file monitor
  VIEW_TIMER_SETUP_17 = 17,         // the setup dialog's, not a view's
  VIEW_TIMER_USER_HOOK = 18,        // user hook; nothing arms it
  VIEW_TIMER_COPIED_LINE = 19,      // end of the copied-line highlight
  VIEW_TIMER_UNUSED_20 = 20,        // nothing arms it
};

const int32_t BACKGROUND_SCHEDULE_REPEAT_MS = 10000;   // timer 7 after its first firing

// The order in which the dispatcher tests the ids; an id not in it is
// stopped and does nothing.
extern const int32_t timerDispatchOrder[];
extern const int32_t timerDispatchOrderLength;
// Whether the dispatcher handles the id.
bool isDispatchedTimer(int32_t id);

// Timer 1: the search after typing, with the decision between the path
// selection, the filtered view, the list of files and a full search pass.
void runDelayedSearch(View* view);

// The timer dispatcher: every WM_TIMER of the view's window outside a load.
void onTimer(View& view, int32_t id);
