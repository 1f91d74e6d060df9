// The mouse-move branch of the view message handler (see mouse.h): with a
// button held a move widens the selection, fades the background picture
// (ALT) or surfs the text; with none it follows the text position and the
// word under the mouse that the delayed hover highlight shows. A move
// repaints only when what the view shows changed.
#include <cstring>

#include "app/background.h"
#include "app/mouse.h"
#include "app/timers.h"
#include "app/tooltips.h"
#include "app/viewinput.h"
#include "app/viewproc.h"
#include "bookmarks/bookmarkhover.h"
#include "bookmarks/viewbookmarks.h"
#include "lib/basic.h"
#include "lib/port.h"
#include "lib/result.h"
#include "settings/config.h"
#include "view/masterframe.h"
#include "view/inputstate.h"
#include "view/view.h"
#include "view/viewset.h"

#ifndef _WIN32
void pinSurfPointer(View*, int32_t, int32_t, int32_t) {}
void setViewCursor(View*) {}
void showPaneCursor(int32_t) {}
#endif

const int32_t MK_LEFT = 0x0001, MK_RIGHT = 0x0002, MK_MIDDLE = 0x0010;
const int32_t SURF_RESERVED_ROWS = 2;      // the mask rows below the text
const int64_t MENU_SELECT_QUIET_MS = 200;  // no pointer pinning this soon after a menu selection
const int32_t CLICK_CANCEL_PX = 4;         // the click tolerance and one
const int64_t CLICK_CANCEL_MS = 500;

static int64_t now() { return (int64_t)port.getTicks(); }

namespace {

bool sameGesture(const MouseGesture& a, const MouseGesture& b) { return memcmp(&a, &b, sizeof(a)) == 0; }

void followPartner(void* context, int32_t delta) { scrollPartnerView(*(View*)context, delta, false); }

// A left drag on the text of the active view: one surf step.
bool surfStep(View* view, int32_t x, int32_t y, int32_t px, int32_t py) {
  SurfStep step;
  step.now = now();
  step.horizontalSurf = liveConfig.horizontalSurf != 0;
  step.sensitivity = liveConfig.surfSensitivity > 0 ? liveConfig.surfSensitivity : 1;
  step.visibleRows =
      view->lineHeight > 0 ? (view->clientH - view->textTop) / view->lineHeight - SURF_RESERVED_ROWS - 1 : 600;
  step.lineCount = view->getLineCount(2);
  step.reservedRows = SURF_RESERVED_ROWS;
  step.topLine = &view->search.state.topLine;
  step.horizontalOffset = &view->search.state.horizontalOffset;
  step.shift = shiftDown != 0;
  step.followPartner = followPartner;
  step.context = view;
  int32_t moved = moveSurf(inputOf(*view).surf, step, x, y, px, py);
  TextSurf& surf = inputOf(*view).surf;
  if ((surf.state == SURF_VERTICAL || surf.state == SURF_HORIZONTAL) &&
      (y != py || (step.horizontalSurf && x != px)) &&
      step.now - masterFrame.lastMenuSelectTick > MENU_SELECT_QUIET_MS) {
    // The pointer stays where the drag was, so that it never runs out of screen.
    view->hover.lastMouseX = px;
    view->hover.lastMouseY = py;
    pinSurfPointer(view, surf.state, px, py);
  }
  MouseState& m = view->mouse;
  if (x - m.pressX > CLICK_CANCEL_PX || m.pressX - x > CLICK_CANCEL_PX || y - m.pressY > CLICK_CANCEL_PX ||
      m.pressY - y > CLICK_CANCEL_PX || step.now - m.pressTick > CLICK_CANCEL_MS) {
    m.pressX = m.pressY = 0;
    m.pressTick = -1;
    m.topAtPress = -1;
  }
  view->closeClickMenu(4120001, true);
  return moved != 0;
}

// The word under the mouse with ALT held becomes the hover word; a change
// re-arms the hover timer. True when a shown highlight went away.
bool trackHoverWord(View* view) {
  copyString(composerState.previousHoverWord, composerState.hoverWord, HOVER_WORD_SIZE);
  bool wasShown = composerState.hoverHighlightActive != 0 && composerState.hoverWord[0];
  if (altDown && !shiftDown && !hasSelection(view->gesture)) {
    if (view->markWordUnderMouse(false, false) == RESULT_DONE) {
      snprintf(composerState.hoverWord, HOVER_WORD_SIZE, "%.500s", view->wordMarker.text);
      view->clearWordMarker();
    } else {
      composerState.hoverWord[0] = '\0';
    }
  } else {
    composerState.hoverWord[0] = '\0';
    composerState.hoverHighlightActive = 0;
  }
  if (strcmp(composerState.hoverWord, composerState.previousHoverWord) != 0) {
    composerState.hoverHighlightActive = 0;
    port.setTimer(view->load.window, VIEW_TIMER_HOVER_WORD, liveConfig.wordShowDelay);
  }
  return wasShown && !(composerState.hoverHighlightActive && composerState.hoverWord[0]);
}

}  // namespace

bool runMouseMove(View* view, const MouseInput& in, intptr_t* result) {
  bool left = (in.keyFlags & MK_LEFT) && leftButtonDown;
  bool right = (in.keyFlags & MK_RIGHT) && rightButtonDown;
  bool middle = (in.keyFlags & MK_MIDDLE) && middleButtonDown;
  int32_t px = view->hover.lastMouseX, py = view->hover.lastMouseY;
  view->hover.lastMouseX = in.x;
  view->hover.lastMouseY = in.y;
  viewUnderMouse = view;
  MouseCell cell = cellAt(*view, in.x, in.y);
  // 0 nothing to show, 1 repaint, 2 recompose and repaint
  int32_t redrawMode = 0;
  if (view->clickMenu.isOpen()) {
    view->clickMenu.track(in.x, in.y);
    redrawMode = 1;   // hovering grows a button, leaving closes the menu
  }

  // A bookmark dragged sideways picks the view it goes to. The right button
  // released over another window ended the drag there: it is dropped.
  BookmarkPaneDrag& paneDrag = bookmarkPaneState(*view).paneDrag;
  if (paneDrag.sideways && !rightButtonDown) {
    paneDrag.sideways = 0;
    bookmarkStoreOf(*view).dragTargetView = -1;
    (void)View::redrawAllViews(true);   // the count is not needed
  }
  if (paneDrag.sideways) {
    if (pickDragTargetView(*view, paneDrag.sidewaysStartX, in.x)) (void)View::redrawAllViews(true);   // count not needed
    *result = 1;
    return true;
  }

  if (hasSelection(view->gesture) && (left || right || middle) &&
      !(left && !right && !middle && !isBeyondDragThreshold(view->mouse.pressX, view->mouse.pressY, in.x, in.y)) &&
      !view->clickMenu.isOpen()) {
    MouseGesture before = view->gesture;
    extendSelection(*view, view->clampLine(cell.line), cell.column, view->gesture.kind, 4 | 2);
    if (!sameGesture(before, view->gesture)) {
      view->composeScreen();
      view->redraw();
    }
    if (view->gesture.nonBlanks > 0 || view->gesture.lastLine >= 0) {
      *result = 1;
      return true;
    }
  }
  // A bookmark row or the pane's edge dragged with the left button.
  if (left && (paneDrag.bookmark || paneDrag.splitter)) {
    if (paneDrag.bookmark) dragBookmark(*view, in.x, in.y);
    if (paneDrag.splitter) (void)dragBookmarkSplitter(*view, in.x, in.y);   // off the edge nothing moves
    return false;
  }
  if (left && altDown && backgroundLoaded) {
    int32_t pale = paleAfterDrag(liveConfig.backPale, &view->mouse.paleDragPixels, in.y - py);
    if (pale != liveConfig.backPale) {
      liveConfig.backPale = pale;
      view->mouse.backpaleChanged = 1;
      view->applyBackpale();
      view->redraw();
    }
    return false;
  }
  if (left && !ctrlDown && !altDown) {
    *result = 1;
    if (!view->isTextRow(cell.row)) return true;
    if (viewsStacked && !view->place.active) return true;
    View* active = viewSet.lastActiveView ? viewSet.lastActiveView : view;
    if (active->painter.thumbDragged) {
      (void)active->clickOverviewBar(active->scrollTrackX(), in.y);   // the thumb follows; nothing to report
      return true;
    }
    if (viewSet.lastActiveView && viewSet.lastActiveView != view) return true;
    if (hasSelection(view->gesture)) resetGesture(*view);
    if (!surfStep(view, in.x, in.y, px, py)) return false;
    if (lineMatchOn || shiftDown) (void)View::redrawAllViews(false);   // the count is not needed
    else view->composeAndRedraw();
    return true;
  }
  if (left || right || middle) return false;

  // The open menu closes when the mouse moves away from it; meanwhile only button tips.
  if (view->openMenu.shown) {
    if (view->openMenu.closeIfMouseAway(in.x, in.y, view->painter.buttons.openButton.y0))
      view->composeAndRedraw(4112002);
    (void)updateButtonTips(*view, in.x, in.y);   // the move is taken either way
    *result = 1;
    return true;
  }
  // The option panel hides when the mouse leaves it; meanwhile only button tips.
  if (view->optionPanel.shown) {
    const ButtonRect& anchor = view->painter.buttons.searchSettingsButton;
    if (view->optionPanel.hideOnMouseLeave(in.x, in.y, anchor.y0, anchor.y1)) view->composeAndRedraw(4112001);
    (void)updateButtonTips(*view, in.x, in.y);   // the move is taken either way
    *result = 1;
    return true;
  }

  // Hover: the button tips first, then the bookmark row, the text position and the hover word.
  bool tipShown = updateButtonTips(*view, in.x, in.y);
  if (trackBookmarkHover(*view, in.x, in.y) == 2) redrawMode = 2;
  int32_t changed = view->updateMousePosition(in.x, in.y, nullptr);
  if ((changed & 2) || ((changed & 1) && view->search.positionHighlight)) redrawMode = 2;
  if (liveConfig.wordShowDelay > 0 && trackHoverWord(view)) redrawMode = 2;
  if (redrawMode == 2) view->composeScreen();
  if (redrawMode != 0) view->redraw();
  if (tipShown) *result = 1;
  return tipShown;
}
