// The selection record of a view and the gestures of releasing SHIFT,
// CONTROL and ALT (see mouse.h): the press fixed the selection's kind, the
// release of the modifier held during the drag fixes what happens to it.
// Two short CONTROL taps at one mouse position toggle the word highlight
// under the mouse.
#include <cstring>

#include "app/mouse.h"
#include "app/viewinput.h"
#include "app/viewproc.h"
#include "editor/editor.h"
#include "lib/basic.h"
#include "lib/port.h"
#include "lib/result.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/viewtimers.h"
#include "view/inputstate.h"
#include "view/view.h"

static int64_t now() { return (int64_t)port.getTicks(); }

void resetGesture(View& view) {
  clearGesture(view.gesture);
  composerState.hoverWord[0] = '\0';
}

void saveGesture(View& view) { inputOf(view).gestureBackup = view.gesture; }
void restoreGesture(View& view) { view.gesture = inputOf(view).gestureBackup; }

int selectWordMarker(View& view) {
  if (view.wordMarker.line < 0) return RESULT_REPORTED;
  resetGesture(view);
  view.gesture.firstLine = view.wordMarker.line;
  view.gesture.lastLine = -1;
  // The marker counts screen columns (TABs expanded); the editor's selection counts characters.
  int32_t first = view.wordMarker.firstColumn, last = view.wordMarker.lastColumn;
  if (view.editor) {
    int32_t freeIndex = 0;
    first = view.editor->textColumnFromScreen(view.wordMarker.line, first, &freeIndex);
    last = view.editor->textColumnFromScreen(view.wordMarker.line, last, &freeIndex);
  }
  view.gesture.firstColumn = first;
  view.gesture.lastColumn = last;
  view.gesture.editorMode = 1;
  view.gesture.kind = GESTURE_PLAIN;
  view.gesture.nonBlanks = (int32_t)strlen(view.wordMarker.text);
  view.gesture.blanks = 0;
  view.wordMarker.firstColumn = view.wordMarker.lastColumn = -1;
  return RESULT_DONE;
}

int markWordFromGesture(View& view) {
  if (liveConfig.wordShowTime == 0) return RESULT_DONE;
  view.wordMarker.line = view.gesture.firstLine;
  view.wordMarker.firstColumn = view.gesture.firstColumn;
  view.wordMarker.lastColumn = view.gesture.lastColumn;
  port.setTimer(view.load.window, VIEW_TIMER_WORD_MARKER, liveConfig.wordShowTime);
  return RESULT_DONE;
}

void onControlPressed(View& view) { noteControlPressed(view.mouse, now(), altDown != 0); }

// After an action on the selection: the selection and the held buttons go,
// and the view shows what changed.
static void endGesture(View* view) {
  resetGesture(*view);
  clearMouseButtonState(*view);
  view->composeAndRedraw(4117001);
}

void extractSelectionToFind(View& view, char code) {
  (void)applySelection(view, true, false, code, 0);   // it shows its own outcome
  char text[STATE_TEXT_SIZE];
  copyString(text, view.search.state.remarkText, sizeof(text));
  view.search.state.remarkText[0] = '\0';
  (void)view.setFindMask(text, false);   // nonzero only tells that the intro text shows
  resetGesture(view);
  view.surroundings->commitEditor(&view);
  view.scheduleSearch(false);
}

void onShiftReleased(View& view) {
  if (view.mouse.wheelJumpMode) {
    view.mouse.wheelJumpMode = 0;
    view.setNormalCursor();
  }
  ReleaseAction action = shiftReleaseAction(view.gesture, view.isEditing());
  if (action.what == RELEASE_EXTRACT_TO_FIND) {
    extractSelectionToFind(view, action.code);
  } else if (action.what == RELEASE_APPLY) {
    (void)applySelection(view, action.searchIntent, action.bookmarkIntent, action.code, 0);   // it shows its own outcome
    endGesture(&view);
  }
}

void onControlReleased(View& view) {
  view.mouse.modifierClickLatch = 0;
  if (hasSelection(view.gesture)) {
    ReleaseAction action = controlReleaseAction(view.gesture, shiftDown != 0, view.isEditing());
    if (action.what == RELEASE_APPLY) {
      (void)applySelection(view, action.searchIntent, action.bookmarkIntent, action.code, 0);   // it shows its own outcome
    } else if (action.what == RELEASE_EDITOR_COPY) {
      if (liveConfig.wordShowTime != 0) {
        port.killTimer(view.load.window, VIEW_TIMER_WORD_MARKER);
        const MouseGesture& g = view.gesture;
        int32_t first = g.firstColumn, last = g.lastColumn;
        if (g.editorMode && view.editor) {
          first = view.editor->screenColumnFromText(g.firstLine, first);
          last = view.editor->screenColumnFromText(g.firstLine, last);
        }
        view.wordMarker.line = g.firstLine;
        view.wordMarker.firstColumn = first;
        view.wordMarker.lastColumn = last;
        port.setTimer(view.load.window, VIEW_TIMER_WORD_MARKER, liveConfig.wordShowTime);
      }
      (void)applySelection(view, false, false, action.code, 0);   // it shows its own outcome
      // The editor's own selection comes back, and with autoinsert the copy goes in at its cursor.
      restoreGesture(view);
      if (vlConfig.getFlag(OPT_AUTO_INSERT) != 0 && view.editor) (void)view.editor->paste();   // no clip text is logged there
    }
    if (!view.isEditing()) resetGesture(view);
    clearMouseButtonState(view);
    view.composeAndRedraw(4117002);
    view.mouse.tapTick = 0;
    return;
  }
  bool overThisView = viewUnderMouse == &view;
  if (noteControlReleased(view.mouse, now(), view.hover.lastMouseX, view.hover.lastMouseY, overThisView, altDown != 0)) {
    MouseCell cell = cellAt(view, view.hover.lastMouseX, view.hover.lastMouseY);
    toggleWordHighlight(view, cell.row, cell.column, shiftDown != 0);
  }
}

void onAltReleased(View& view) {
  if (view.mouse.backpaleChanged) {
    view.mouse.backpaleChanged = 0;
    logMessage("backpale = %ld", (long)liveConfig.backPale);
  }
  ReleaseAction action = altReleaseAction(view.gesture);
  if (action.what != RELEASE_APPLY) return;
  (void)applySelection(view, action.searchIntent, action.bookmarkIntent, action.code, 0);   // it shows its own outcome
  endGesture(&view);
}
