// What searching as the user types shares with the parts around the view.
// What it asks of them (the clipboard, the Find dialog, the other view, the
// click menu, the history and the editor) goes through the view's
// surroundings (view/viewsurroundings.h); the clock, the view timers, the
// input queue and the SHIFT key are the platform port's (lib/port.h).
//
// Here: the key codes typed into a mask and the program-wide values of the
// search delay.
#pragma once

#include <cstdint>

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

// ---- program-wide values --------------------------------------------------------------

// configState.searchDelay, the base delay of a typed search, is in settings/config.h.
// One record for the whole program, owned by view/typing.cpp.
struct TypingState {
  int32_t forcedSearchDelay = 0;   // ms, 0: the adaptive delay
};
extern TypingState typingState;

// ---- platform bodies (view/typing_win.cpp on Windows) -----------------------------

// The refresh message to the Find dialog open for the view.
void refreshFindDialogWindow(View* view);
void showViewWithoutActivating(View* view);
// True when the cursor cannot be read or lies inside the window (edges included).
bool isMouseOverWindow(void* window);
