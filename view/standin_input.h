// Stand-in for the input handler: the program-wide input state the composer
// and the mask rows read. Replaced when the mouse handling (the input state
// and the hover word) is built; until then it holds what a view sees with no
// key held.
#pragma once

#include <cstdint>

struct View;

const int HOVER_WORD_SIZE = 510;

// Sampled by the view message handler on every message.
extern uint8_t shiftDown, ctrlDown, altDown;
extern uint8_t leftButtonDown, rightButtonDown, middleButtonDown;
// The word the mouse rests on (hover highlight), "" none, and the one it
// rested on before the last move.
extern char hoverWord[HOVER_WORD_SIZE];
extern char previousHoverWord[HOVER_WORD_SIZE];
// Two views move together (the handler's line-match mode).
extern uint8_t lineMatchOn;

// Marks clipboard-group words in the cells (the input handler's word list).
void standInMarkClipWords(View* view, const char* text, char* attrs, int32_t cells);
