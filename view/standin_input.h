// Stand-in for the input handler: the program-wide input state the composer
// and the mask rows read. Replaced when the input state is built; until then
// it holds what a view sees with no key held.
#pragma once

#include <cstdint>

#include "view/screen.h"

struct View;

// Sampled by the view message handler on every message.
extern uint8_t shiftDown, ctrlDown, altDown;
extern uint8_t leftButtonDown, rightButtonDown, middleButtonDown;
// Two views move together (the handler's line-match mode).
extern uint8_t lineMatchOn;

// Marks clipboard-group words in the cells (the input handler's word list).
void standInMarkClipWords(View* view, const char* text, char* attrs, int32_t cells);
