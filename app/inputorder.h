// The order in which a view's messages are handled: the private messages
// other programs may send a view, and which input goes to the editor first
// while the view edits. Plain rules, shared by the Win32 message handler
// (viewproc_win.cpp) and the tests.
#pragma once

#include <cstdint>

// ---- private messages (WM_USER + 0x100 + n) ------------------------------------------

const uint32_t VIEW_MESSAGE_FIRST = 0x500;
const uint32_t VIEW_MESSAGE_SEARCH_DELAY = 0x500;     // typingState.forcedSearchDelay = lParam
const uint32_t VIEW_MESSAGE_SEARCH_SEQUENCE = 0x501;  // search-sequence flag = low byte of lParam
const uint32_t VIEW_MESSAGE_RECOMPOSE = 0x502;        // compose and redraw
const uint32_t VIEW_MESSAGE_RESERVED = 0x503;         // no effect
const uint32_t VIEW_MESSAGE_ACTIVATE = 0x504;         // activate, force = low byte of wParam
const uint32_t VIEW_MESSAGE_HOOK = 0x506;             // the user message hook (empty)
const uint32_t VIEW_MESSAGE_CLIPBOARD = 0x50E;        // the clipboard changed
const uint32_t VIEW_MESSAGE_LAST = 0x50E;

// The search delays the delay logic accepts from outside, ms.
const int32_t FORCED_SEARCH_DELAY_MIN = 0;        // 0: the adaptive delay
const int32_t FORCED_SEARCH_DELAY_MAX = 60000;

// The forced search delay stored for message 0x500's lParam.
int32_t clampForcedSearchDelay(intptr_t requested);
// Message 0x500: stores the clamped delay as typingState.forcedSearchDelay.
void setForcedSearchDelay(intptr_t requested);

// ---- the editor's first claim ------------------------------------------------------------

// Selection kinds (MouseGesture::kind) during which SHIFT reaches the view.
const int32_t SELECTION_KIND_STREAM = 1;
const int32_t SELECTION_KIND_BLOCK = 6;

// True when a key message (WM_KEYDOWN, WM_KEYUP) of the virtual key skips
// the editor and goes to the view's own key handling. ctrl is CONTROL held
// without ALT; selectionKind the kind of the view's selection, 0 none.
bool keySkipsEditor(int32_t virtualKey, bool ctrl, int32_t selectionKind);
// True when a WM_CHAR of the character goes to the editor.
bool charGoesToEditor(uint32_t character);
// True for the control characters the editor takes (CONTROL+C, D, R, V, W,
// Z), after which out-flag 100 asks for Repeat Edit at the next hit.
bool isEditorControlChar(uint32_t character);
