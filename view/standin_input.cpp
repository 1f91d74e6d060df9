// Stand-in answers of the input handler (see standin_input.h); replaced
// when the input state is built.
#include "view/standin_input.h"

uint8_t shiftDown = 0, ctrlDown = 0, altDown = 0;
uint8_t leftButtonDown = 0, rightButtonDown = 0, middleButtonDown = 0;
uint8_t lineMatchOn = 0;

void standInMarkClipWords(View*, const char*, char*, int32_t) {}
