// What searching as the user types needs of the parts around the view: the
// clipboard, the Find dialog, the other view, the click menu, the history
// and the editor. All of it goes through one table, so that the delay, the
// filtered view, the navigation and the jumps run without a window; the
// program keeps the defaults (Win32 bodies in view/typing_win.cpp,
// stand-ins where the part they belong to is not built yet), tests put
// their own. The clock, the view timers, the input queue and the SHIFT key
// are the platform port's (lib/port.h).
//
// Also here: the key codes typed into a mask, the view timers these parts
// use and the program-wide values of the search delay and the word marker.
#pragma once

#include <cstdint>

#include "lib/paths.h"
#include "text/viewtimers.h"

struct View;
struct TextBlock;

// ---- key codes ------------------------------------------------------------------

const int32_t KEY_BACKSPACE = 8;
const int32_t KEY_ENTER = 13;
// KEY_ESCAPE (27) comes from lib/paths.h.
const int32_t KEY_DELETE = 1046;          // 1000 + the Delete key's virtual-key code
const int32_t KEY_MASK_CLEARED = 45;      // in the ring: a command emptied a mask
const int32_t KEY_FROM_FIND_DIALOG = 120; // in the ring: a change made from the Find dialog

const int32_t PATH_MASK_TYPED_LIMIT = 300;   // typing stops at this many characters
const int32_t FIND_MASK_TYPED_LIMIT = 304;

// ---- view timers ------------------------------------------------------------------

// ---- program-wide values --------------------------------------------------------------

// searchDelay, the base delay of a typed search, is in settings/config.h.
extern int32_t forcedSearchDelay;    // ms, 0: the adaptive delay
extern int64_t firstTypingTick;      // ms tick of the first key that changed any find mask; 0 none
extern int32_t wordShowTime;         // ms a jump reference stays marked; 0 off

// ---- the table --------------------------------------------------------------------------

struct TypingCalls {
  // The clipboard (its own part provides it): true when the text was placed.
  bool (*putClipboardText)(const char* text);
  // The Find dialog open for this view: its find text, path text and check
  // box, false when none is open; and the refresh message to it.
  bool (*getFindDialogState)(View* view, const char** outFind, const char** outPath, bool* outFiltered);
  void (*refreshFindDialog)(View* view);
  // The hover delay of the bookmark list while the mouse is over it: 0 when
  // it is not, negative: no search at all.
  int32_t (*getMouseBookDelay)(View* view);
  // The view a reference is sent to (the right neighbour or a new view); null none.
  View* (*getOtherView)(View* view);
  void (*showWithoutActivating)(View* view);
  void (*activate)(View* view);
  // The click menu: open, close, whether it is open, and the hint that
  // nothing was found (its action code 303).
  bool (*isClickMenuOpen)(View* view);
  void (*closeClickMenu)(View* view);
  void (*openNoHitHint)(View* view, int32_t x, int32_t y);
  bool (*showsNoHitHint)(View* view);
  // A history point of the view (the position history).
  void (*setUndo)(View* view, const char* reason);
  // What an editor does for the commands here: commit, find again.
  void (*commitEditor)(View* view);
  void (*findAgainInEditor)(View* view, bool backwards);
  // The clipboard status of the view after a copy; recomposes and redraws.
  void (*showClipboardStatus)(View* view);
  // The point (client pixels) lies on the scroll bar's track (the painter's).
  bool (*isOnScrollBar)(View* view, int32_t x, int32_t y);
};

extern TypingCalls typingCalls;
// The defaults, as the program runs.
extern const TypingCalls defaultTypingCalls;

// Platform bodies (view/typing_win.cpp on Windows).
void refreshFindDialogWindow(View* view);
void showViewWithoutActivating(View* view);
// True when the cursor cannot be read or lies inside the window (edges included).
bool isMouseOverWindow(void* window);
