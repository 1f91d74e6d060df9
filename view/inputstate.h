// What the view keeps of the user's input for the parts that must give way
// to it or wait for it: the modifier keys and mouse buttons the view message
// handler samples on every message, the line-match mode, the hover delay of
// the bookmark list. The held
// cursor keys and the waiting-input test are View methods (view/view.h).
#pragma once

#include <cstdint>

// Sampled by the view message handler on every message.
extern uint8_t shiftDown, ctrlDown, altDown;
extern uint8_t leftButtonDown, rightButtonDown, middleButtonDown;
// The ALT held now (or released last) served a mouse gesture: its release
// opens no menu. Cleared when ALT goes down.
extern uint8_t altPressUsed;
// Two views move together (the handler's line-match mode).
extern uint8_t lineMatchOn;
// Set while the external command runner waits for a program it started:
// the find row says so, and close and exit stop the wait first.
extern uint8_t userCommandWaiting;

const int32_t INPUT_AFTERGLOW_MS = 250;   // input seen this recently still counts as waiting

// The delay (ms) a search waits while the mouse is over the bookmark list:
// the live configuration's "mousebookdelay" with the option to delay there
// on (-1: no search at all while the mouse stays), 0 with the option off.
int32_t getMouseBookDelay();
