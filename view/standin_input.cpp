// Stand-in answers of the input handler and of the editor (see
// standin_input.h); replaced when the mouse handling and the editor are
// built.
#include "view/standin_input.h"

uint8_t shiftDown = 0, ctrlDown = 0, altDown = 0;
uint8_t leftButtonDown = 0, rightButtonDown = 0, middleButtonDown = 0;
uint8_t lineMatchOn = 0;

void standInMarkClipWords(View*, const char*, char*, int32_t) {}

bool standInEditorCursor(Editor*, int32_t* outLine, int32_t* outScreenColumn) {
  *outLine = -1;
  *outScreenColumn = -1;
  return false;
}

int32_t standInScreenColumnFromText(Editor*, int32_t, int32_t index) { return index; }

int32_t standInEditorLineCount(Editor*) { return 0; }
