// The selection record of a view and the gestures of releasing SHIFT,
// CONTROL and ALT (see mouse.h): the press fixed the selection's kind, the
// release of the modifier held during the drag fixes what happens to it.
// Two short CONTROL taps at one mouse position toggle the word highlight
// under the mouse.
#include <cstring>

#include "app/mouse.h"
#include "app/viewproc.h"
#include "lib/basic.h"
#include "lib/port.h"
#include "lib/result.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "view/inputstate.h"
#include "view/typing.h"
#include "view/view.h"

static int64_t now() { return (int64_t)port.getTicks(); }

void View::resetGesture() {
  clearGesture(gesture);
  hoverWord[0] = '\0';
}

int View::selectWordMarker() {
  if (wordMarker.line < 0) return RESULT_REPORTED;
  resetGesture();
  gesture.firstLine = wordMarker.line;
  gesture.lastLine = -1;
  // The marker's columns are the editor's text columns while it shows the
  // line as the store does (its own conversion comes with the editor).
  gesture.firstColumn = wordMarker.firstColumn;
  gesture.lastColumn = wordMarker.lastColumn;
  gesture.editorMode = 1;
  gesture.kind = GESTURE_PLAIN;
  gesture.nonBlanks = (int32_t)strlen(wordMarker.text);
  gesture.blanks = 0;
  wordMarker.firstColumn = wordMarker.lastColumn = -1;
  return RESULT_DONE;
}

int View::markWordFromGesture() {
  if (wordShowTime == 0) return RESULT_DONE;
  wordMarker.line = gesture.firstLine;
  wordMarker.firstColumn = gesture.firstColumn;
  wordMarker.lastColumn = gesture.lastColumn;
  port.setTimer(window, VIEW_TIMER_WORD_MARKER, wordShowTime);
  return RESULT_DONE;
}

void View::onControlPressed() { noteControlPressed(mouse, now(), altDown != 0); }

// After an action on the selection: the selection and the held buttons go,
// and the view shows what changed.
static void endGesture(View* view) {
  view->resetGesture();
  view->clearMouseButtonState();
  view->composeAndRedraw(4117001);
}

void View::onShiftReleased() {
  if (mouse.wheelJumpMode) {
    mouse.wheelJumpMode = 0;
    setNormalCursor();
  }
  ReleaseAction action = shiftReleaseAction(gesture, isEditing());
  if (action.what == RELEASE_EXTRACT_TO_FIND) {
    (void)applySelection(true, false, action.code, 0);   // it shows its own outcome
    char text[STATE_TEXT_SIZE];
    copyString(text, state.remarkText, sizeof(text));
    state.remarkText[0] = '\0';
    (void)setFindMask(text, false);   // nonzero only tells that the intro text shows
    resetGesture();
    typingCalls.commitEditor(this);
    scheduleSearch(false);
  } else if (action.what == RELEASE_APPLY) {
    (void)applySelection(action.searchIntent, action.bookmarkIntent, action.code, 0);   // it shows its own outcome
    endGesture(this);
  }
}

void View::onControlReleased() {
  mouse.modifierClickLatch = 0;
  if (hasSelection(gesture)) {
    ReleaseAction action = controlReleaseAction(gesture, shiftDown != 0, isEditing());
    if (action.what == RELEASE_APPLY) {
      (void)applySelection(action.searchIntent, action.bookmarkIntent, action.code, 0);   // it shows its own outcome
    } else if (action.what == RELEASE_EDITOR_COPY) {
      if (wordShowTime != 0) {
        port.killTimer(window, VIEW_TIMER_WORD_MARKER);
        wordMarker.line = gesture.firstLine;
        wordMarker.firstColumn = gesture.firstColumn;
        wordMarker.lastColumn = gesture.lastColumn;
        port.setTimer(window, VIEW_TIMER_WORD_MARKER, wordShowTime);
      }
      (void)applySelection(false, false, action.code, 0);   // it shows its own outcome
      restoreGesture();
    }
    if (!isEditing()) resetGesture();
    clearMouseButtonState();
    composeAndRedraw(4117002);
    mouse.tapTick = 0;
    return;
  }
  bool overThisView = viewUnderMouse == this;
  if (noteControlReleased(mouse, now(), lastMouseX, lastMouseY, overThisView, altDown != 0)) {
    MouseCell cell = cellAt(*this, lastMouseX, lastMouseY);
    toggleWordHighlight(cell.row, cell.column, shiftDown != 0);
  }
}

void View::onAltReleased() {
  if (mouse.backpaleChanged) {
    mouse.backpaleChanged = 0;
    logMessage("backpale = %ld", (long)liveConfig.backPale);
  }
  ReleaseAction action = altReleaseAction(gesture);
  if (action.what != RELEASE_APPLY) return;
  (void)applySelection(action.searchIntent, action.bookmarkIntent, action.code, 0);   // it shows its own outcome
  endGesture(this);
}
