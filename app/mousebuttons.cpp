// The mouse-button branches of the view message handler (see mouse.h): the
// left, right, middle and extra painter.buttons. The view detects its clicks and
// double clicks itself from tick stamps and positions, gives presses to the
// elements drawn over the text first, and starts selections whose meaning
// the release of the button or of a modifier decides (app/gestures.cpp).
#include <cstdio>
#include <cstring>

#include "app/bookmarkclicks.h"
#include "app/buttonbar.h"
#include "app/closeexit.h"
#include "app/editorinput.h"
#include "app/keys.h"
#include "app/clickmenuactions.h"
#include "app/modetoggles.h"
#include "app/mouse.h"
#include "app/usercommand.h"
#include "app/viewinput.h"
#include "app/viewproc.h"
#include "bookmarks/viewbookmarks.h"
#include "editor/sessions.h"
#include "lib/basic.h"
#include "lib/clamp.h"
#include "lib/port.h"
#include "lib/result.h"
#include "res/commandids.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/textstore.h"
#include "text/viewtimers.h"
#include "view/inputstate.h"
#include "view/view.h"
#include "view/viewset.h"

View* viewUnderMouse = nullptr;

const int32_t OPT_DOUBLE_CLICK_SAVE = 234;   // the option table's row of "doubleclicksave"
const int32_t CLICK_MENU_EDGE_PX = 25;       // no click menu this near the right edge

static int64_t now() { return (int64_t)port.getTicks(); }

void clearMouseButtonState(View& view) {
  leftButtonDown = rightButtonDown = middleButtonDown = 0;
  view.mouse.leftButtonInView = 0;
}

void formatXButtonName(char* out, int32_t size, int32_t button, bool down) {
  snprintf(out, (size_t)size, down ? "xbutton%ludown" : "xbutton%luup", (unsigned long)button);
}

namespace {

bool optionOn(int32_t row) { return vlConfig.getFlag(row) != 0; }
bool isMaskRow(const View* view, int32_t row) { return row >= view->rows - 2; }
bool anyModifier(const MouseInput& in) { return in.shift || in.ctrl || altDown; }

// The selection a press starts, at the current selection's first line when
// asked and one exists, else at the pressed line.
void startSelection(View* view, int32_t line, int32_t column, int32_t kind, int32_t flags) {
  extendSelection(*view, line, column, kind, flags);
}

// A help-text link under the mouse was followed (or, test only, is there);
// a link without a target also takes the message.
bool followsLink(View* view, int32_t line, int32_t column, bool toOtherView, bool testOnly) {
  bool onLink = false;
  return followHelpLink(*view, line, column, toOtherView, &onLink, testOnly) == RESULT_DONE || onLink;
}

bool anyEditorOpen() {
  for (int32_t i = 0; i < viewCount && views[i]; i++)
    if (views[i]->isEditing()) return true;
  return false;
}

// The name of the current file, or the text of a line, to the clipboard;
// the copy (trimmed) also becomes the view's title text, with a newline
// behind it when flags has 2. False when the cell has neither to copy.
bool copyLineOrName(View* view, const MouseCell& cell, int32_t flags) {
  const char* text = nullptr;
  if (view->isFileHeaderRow(cell.row)) text = view->hover.currentFile;
  else if (view->isTextRow(cell.row) && cell.line < view->getLineCount(2)) text = view->getLineText(cell.line, 2);
  if (!text) return false;
  // A record line of a snapfile loses its record prefix while the view shows short prefixes.
  if (text != view->hover.currentFile && view->load.shortPrefix) {
    int32_t prefixLength = view->load.store->getRecordPrefixLength();
    if (prefixLength > 0 && strncmp(text, view->load.store->getRecordPrefixText(), (size_t)prefixLength) == 0)
      text += prefixLength;
  }
  view->copyTextToClipboard(text, 0, cell.line, flags);
  return true;
}

void putMaskOnClipboard(View* view, bool pathRow) {
  view->surroundings->putClipboardText(pathRow ? view->search.state.pathMask : view->search.state.findExpr.maskText);
  view->surroundings->showClipboardStatus(view);
}

// A press on one of the two mask rows: that mask becomes the active field
// with its cursor under the mouse; columns 3 to 5 clear it.
void clickMaskRow(View* view, const MouseInput& in, const MouseCell& cell) {
  view->surroundings->commitEditor(view);
  (void)stopFindMaskReset(*view, true);   // nothing to report: it only stops the timer
  int32_t maskRow = ((in.y - view->textTop) - 6) / view->lineHeight - (view->rows - 2);
  int32_t maskColumn = cell.column - 7;
  if (maskRow <= 0) {
    view->search.state.pathFieldActive = 0;
    int32_t length = (int32_t)strlen(view->search.state.findExpr.maskText);
    view->search.state.findCursor = clampToRange(maskColumn + view->search.state.findScroll, 0, length + 1);   // past the end: at it
    if (cell.column >= 3 && cell.column <= 5) (void)view->executeCommand(CMD_CLEAR_FIND_MASK, 0, 0);
  } else if (view->display.pathRowShown) {
    view->search.state.pathFieldActive = 1;
    int32_t length = (int32_t)strlen(view->search.state.pathMask);
    view->search.state.pathCursor = clampToRange(maskColumn + view->search.state.pathScroll, 0, length + 1);
    if (cell.column >= 3 && cell.column <= 5) (void)view->executeCommand(CMD_CLEAR_PATH_MASK, 0, 0);
  }
  view->composeAndRedraw(4116001);
}

bool handled(intptr_t* result, intptr_t value) {
  *result = value;
  return true;
}

// Whether the point lies on an item of the shown clip-URL menu.
bool isOnClipMenuItem(View* view, int32_t x, int32_t y) {
  return view->clipUrlMenu.shown && view->clipUrlMenu.hitTest(x, y, false) != 0;
}

// A press on a popup drawn over the text is the popup's, with either button:
// the option panel (a press away from it hides it), the open menu, an item
// of the clip-URL menu and the info box (the items and the box's close area
// act on the release). True: the press is taken.
bool pressTakenByPopup(View* view, const MouseInput& in) {
  if (isOnClipMenuItem(view, in.x, in.y)) return true;
  if (view->optionPanel.shown) {
    const ButtonRect& anchor = view->painter.buttons.searchSettingsButton;
    if (view->optionPanel.hideOnMouseLeave(in.x, in.y, anchor.y0, anchor.y1)) view->redraw();
    return true;
  }
  if (view->openMenu.shown) return true;
  return view->isInfoBoxShown() && isPointInButtonRect(in.x, in.y, view->painter.infoBox.rect);
}

// A command run from a click shows its own outcome in the status line; a
// mouse message has no caller to pass its code to, so the codes are dropped.

// While the view edits, a left press or release goes to its editor before
// the view handles it, except over a button of the edit and navigation bar
// and while the option panel is shown: then the panel hides when the mouse
// is away from it, and the editor is left out. The editor never ends the
// message: what it did with a modifier press (once until CONTROL goes up)
// leaves the press to the view's own selection.
void offerLeftButtonToEditor(View* view, const MouseInput& in) {
  if (!view->isEditing() || view->clickMenu.isOpen() || isOnTopBarButton(*view, in.x, in.y)) return;
  if (view->optionPanel.shown) {
    const ButtonRect& anchor = view->painter.buttons.searchSettingsButton;
    if (view->optionPanel.hideOnMouseLeave(in.x, in.y, anchor.y0, anchor.y1)) view->redraw();
    return;
  }
  intptr_t position = (intptr_t)(((uint32_t)(uint16_t)in.y << 16) | (uint32_t)(uint16_t)in.x);
  uint32_t message = in.message == MOUSE_LEFT_DOWN ? EDITOR_WM_LBUTTONDOWN : EDITOR_WM_LBUTTONUP;
  int32_t outFlags = 0;
  (void)handleEditorMessage(view, message, 0, position, &outFlags);   // the view goes on with the button
}

// ---- the left button -------------------------------------------------------------------------------

bool leftDown(View* view, const MouseInput& in, intptr_t* result) {
  if (liveConfig.linuxMode && !view->place.active) {
    view->setActive(true);
    if (traceMode) logMessage("[blue] view %lu active (lbd)", (unsigned long)(view->place.index + 1));
    viewSet.lastActiveView = view;
    if (viewSet.findDialogWindow) {
      int32_t previous = viewSet.findDialogView;
      viewSet.findDialogView = view->place.index;
      if (previous != view->place.index) View::redrawViewByIndex(previous, false);
      postToNativeWindow(viewSet.findDialogWindow, FIND_DIALOG_RETARGET);
    }
    restoreMinimizedViews(*view);
    view->redraw();
  }
  leftButtonDown = 1;
  view->mouse.leftButtonInView = 1;
  if (traceMode)
    logMessage("lbtd x=%d y=%d k=%x r=%d", (int)in.x, (int)in.y, (unsigned)in.keyFlags, (int)rightButtonDown);
  ctrlDown = in.ctrl ? 1 : 0;
  shiftDown = in.shift ? 1 : 0;
  view->setTooltip(nullptr);
  MouseState& m = view->mouse;
  m.pressX = in.x;
  m.pressY = in.y;
  m.previousPressTick = m.pressTick;
  m.pressTick = now();
  m.topAtPress = view->search.state.topLine;
  MouseCell cell = cellAt(*view, in.x, in.y);

  if (isOnTopBarButton(*view, in.x, in.y)) {
    resetGesture(*view);
    view->closeClickMenu(4116002);
    return handled(result, 1);
  }
  if (pressTakenByPopup(view, in)) {
    if (!view->optionPanel.shown && !view->openMenu.shown && !view->isInfoBoxShown() &&
        !isOnClipMenuItem(view, in.x, in.y))
      m.leftButtonInView = 0;
    return handled(result, 1);
  }
  if (view->clickMenu.isOpen()) {
    if (view->clickMenu.hitTest(in.x, in.y, true) != 0) return handled(result, 1);
    view->closeClickMenu(4116003);
    resetGesture(*view);
    view->composeAndRedraw(4116004);
    return handled(result, 1);
  }
  if (view->isOnScrollBar(in.x, in.y)) {
    int32_t where = view->hitTestScrollThumb(in.x, in.y);
    if (where == 2) {
      view->painter.thumbDragged = 1;
      view->clickOverviewBar(in.x, in.y);
      return handled(result, 1);
    }
    if (where == 1 || where == 3) {
      if (where == 1) scrollPageUp(*view, pageRowsOf(view));
      else scrollPageDown(*view, pageRowsOf(view));
      clearMouseButtonState(*view);
      view->composeAndRedraw(4116005);
      return handled(result, 1);
    }
  }
  if (routeClick(*view, in.message, in.x, in.y, cell.row, cell.column, view->rows, columnCountOf(*view)))
    return handled(result, 1);

  bool editing = view->isEditing();
  if (in.ctrl) {
    if (isMaskRow(view, cell.row)) {
      putMaskOnClipboard(view, cell.row == view->rows - 1);
      return handled(result, 0);
    }
    if (in.shift) {
      copyLineOrName(view, cell, 0);
      return handled(result, 0);
    }
    if (optionOn(OPT_ASSIST) && view->isFileHeaderRow(cell.row)) {
      copyLineOrName(view, cell, 0);
    } else if (cell.row == 0) {
      const char* topBar = view->screen.text[0];
      if (topBar[0]) {
        view->surroundings->putClipboardText(topBar);
        view->surroundings->showClipboardStatus(view);
      }
    } else if (followsControlTap(view->mouse, now(), in.x, in.y)) {
      clearControlTap(view->mouse);
      startSelection(view, cell.line, cell.column, GESTURE_WORD_HIGHLIGHT, 4);
      view->setNormalCursor();
    } else {
      startSelection(view, cell.line, cell.column, GESTURE_PLAIN, 4);
    }
    return handled(result, 0);
  }
  if (altDown) {
    if (view->getFilterMode() != FILTER_MODE_NONE) {
      view->setStatus("cannot create bookmark in filtered view.", false, false);
      view->composeMaskRows();
      view->redraw();
    } else {
      startSelection(view, cell.line, cell.column, GESTURE_SEND, 0);
      port.killTimer(view->load.window, VIEW_TIMER_HOVER_WORD);
    }
    return handled(result, 0);
  }
  if (in.shift) {
    startSelection(view, cell.line, cell.column, editing ? GESTURE_EXTRACT : GESTURE_PLAIN, 0);
    return handled(result, 0);
  }
  if (view->isTextRow(cell.row)) {
    if (followsLink(view, cell.line, cell.column, false, false)) return handled(result, 0);
    bool filtered = view->getFilterMode() != FILTER_MODE_NONE;
    if (optionOn(OPT_ASSIST) && !editing) {
      if (view->checkWordAtCell(cell.row, cell.column) == CELL_WORD) {
        if (filtered) return handled(result, 0);
      } else {
        view->clearWordMarker();
        if (!filtered && in.x < view->clientW - CLICK_MENU_EDGE_PX) {
          startSelection(view, cell.line, cell.column, GESTURE_SEND, 0);
          (void)view->clickMenu.open(in.x, in.y, in.y, true, 0);
          view->redraw();
          return handled(result, 0);
        }
      }
    }
    if (filtered) return handled(result, 0);
    if (view->display.oneClickSearch) {
      int32_t line = hasSelection(view->gesture) ? view->gesture.firstLine : cell.line;
      startSelection(view, line, cell.column, GESTURE_PLAIN, 0);
    }
    return handled(result, 0);
  }
  if (isMaskRow(view, cell.row) && view->lineHeight > 0) {
    if (isOnMaskRowButton(*view, in.x, in.y)) return handled(result, 0);
    clickMaskRow(view, in, cell);
  }
  return handled(result, 0);
}

bool leftUp(View* view, const MouseInput& in, intptr_t* result) {
  ctrlDown = in.ctrl ? 1 : 0;
  shiftDown = in.shift ? 1 : 0;
  MouseCell cell = cellAt(*view, in.x, in.y);
  int32_t line = view->clampLine(cell.line);
  if (view->painter.thumbDragged) {
    view->painter.thumbDragged = 0;
    clearMouseButtonState(*view);
    view->redraw();
    return handled(result, 1);
  }
  MouseState& m = view->mouse;
  bool pressed = leftButtonDown && m.leftButtonInView;
  leftButtonDown = 0;
  m.leftButtonInView = 0;
  if (!pressed) return handled(result, 1);

  int64_t t = now();
  bool menuHit = view->clickMenu.isOpen() && view->clickMenu.hitTest(in.x, in.y, true) != 0;
  bool click = isClick(m, clickRules, in.x, in.y, t, view->search.state.topLine);
  bool doubleClick =
      !menuHit && isDoubleClick(clickRules, view->hover.lastMouseX, view->hover.lastMouseY, m.lastLeftUpTick, in.x, in.y, t);
  if (doubleClick) {
    click = false;
    if (traceMode)
      logMessage("ldub x=%d y=%d k=%x r=%d", (int)in.x, (int)in.y, (unsigned)in.keyFlags, (int)rightButtonDown);
  }
  view->hover.lastMouseX = in.x;
  view->hover.lastMouseY = in.y;
  m.lastLeftUpTick = t;
  viewUnderMouse = view;
  view->setWheelJumpMode(false);
  if (traceMode)
    logMessage("lbtu x=%d y=%d k=%x r=%d", (int)in.x, (int)in.y, (unsigned)in.keyFlags, (int)rightButtonDown);
  view->setNormalCursor();
  endBookmarkDrags(view);

  if (!rightButtonDown && !click && (inputOf(*view).surf.state == SURF_VERTICAL || inputOf(*view).surf.state == SURF_HORIZONTAL)) {
    resetSurf(inputOf(*view).surf);
    return false;
  }
  resetSurf(inputOf(*view).surf);

  if (view->clickMenu.isOpen()) {
    if (doubleClick) {
      view->closeClickMenu(4116006);
      view->redraw();
    } else {
      m.pressTick = -1;
      if (releaseOverClickMenu(view, in.x, in.y)) return handled(result, 1);
      if (click && !menuHit) {
        view->closeClickMenu(4116007);
        view->redraw();
      }
      return handled(result, 1);
    }
  }
  bool editing = view->isEditing();
  bool aboveMasks = !isMaskRow(view, cell.row);
  if (doubleClick && aboveMasks && !isOnTopBarButton(*view, in.x, in.y)) {
    if (view->checkWordAtCell(cell.row, cell.column) == CELL_WORD) {
      if (editing && !isMouseOnOtherText(view)) {
        // The word under the mouse is marked and becomes the editor's selection.
        if (view->markWordUnderMouse(false, false) == RESULT_DONE) (void)selectWordMarker(*view);   // a marker is set
      } else {
        // A word of another text ends this session (with its save) and edits that text.
        (void)editTextUnderMouse(view);   // a refusal or a failed save is shown there
        view->clearWordMarker();
      }
      view->composeAndRedraw(4116008);
      return handled(result, 1);
    }
    if (editing) {
      view->resetViews(false);
      if (optionOn(OPT_DOUBLE_CLICK_SAVE)) (void)toggleEditor(view, 0, nullptr);   // a failed save is shown there
      return handled(result, 1);
    }
  }
  if (onButtonRelease(*view, in.x, in.y, false) != 0) return handled(result, 1);

  if (!editing && hasSelection(view->gesture) && !anyModifier(in)) {
    const MouseGesture& g = view->gesture;
    if (g.lastLine < 0 && g.firstColumn < 0) {
      if (rightButtonDown) {
        (void)view->executeCommand(CMD_CLONE_VIEW, 4116009, 0);
        resetGesture(*view);
        rightButtonDown = 0;
        return handled(result, 1);
      }
    } else {
      (void)applySelection(*view, true, false, 'l', 0);   // it shows its own outcome
    }
    resetGesture(*view);
    click = false;
  }
  if (!editing && view->getFilterMode() != FILTER_MODE_NONE && view->isTextRow(cell.row)) {
    if (!rightButtonDown && followsLink(view, line, cell.column, false, false)) return handled(result, 1);
    if (anyModifier(in)) return handled(result, 1);
    if (line < view->getLineCount(2) && cell.column < columnCountOf(*view) - 2) {
      int shown = jumpFromFilteredLine(*view, cell.row, cell.column, false);
      if (shown == RESULT_DONE || shown == JUMP_NO_SOURCE) return handled(result, 1);
    }
    if (rightButtonDown) {
      (void)view->executeCommand(CMD_CLONE_VIEW, 4116010, 0);
      resetGesture(*view);
      rightButtonDown = 0;
      return handled(result, 1);
    }
  }
  if (!editing && doubleClick && !aboveMasks) {
    bool pathRow = cell.row == view->rows - 1;
    const char* mask = pathRow ? view->search.state.pathMask : view->search.state.findExpr.maskText;
    int32_t maskColumn = cell.column - 7;
    if (maskColumn >= 0 && maskColumn < (int32_t)strlen(mask)) {
      m.maskPasteMode = m.maskPasteMode ? 0 : 1;
      if (m.maskPasteMode) {
        logMessage("mode set: insert into mask from clipboard");
        view->setStatus("Press INSERT to clear, or SHIFT+INSERT to insert from clipboard.", true, false);
      } else {
        logMessage("mode set: replace whole mask from clipboard");
        view->setStatus("Press INSERT to clear, or SHIFT+INSERT to replace from clipboard.", true, false);
      }
      return handled(result, 1);
    }
  }
  if (doubleClick && aboveMasks) view->resetViews(false);
  if (!viewsStacked && !hasSelection(view->gesture) &&
      view->handleBorderClick(in.message, in.x, in.y, cell.row, cell.column, columnCountOf(*view)) == 1)
    return handled(result, 1);
  // With oneclickedit a single click on the text edits it there.
  if (click && !anyModifier(in) && view->getFilterMode() == FILTER_MODE_NONE && view->isTextRow(cell.row) &&
      !editing && optionOn(OPT_ONE_CLICK_EDIT) && isMouseOnText(view, 2)) {
    (void)toggleEditor(view, 0, nullptr);   // a text that cannot be edited says so there
    view->clearWordMarker();
    view->composeAndRedraw(4116017);
  }
  return false;
}

// ---- the right button ------------------------------------------------------------------------------

bool rightDown(View* view, const MouseInput& in, intptr_t* result) {
  rightButtonDown = 1;
  ctrlDown = in.ctrl ? 1 : 0;
  shiftDown = in.shift ? 1 : 0;
  MouseCell cell = cellAt(*view, in.x, in.y);
  if (view->clickMenu.isOpen()) {
    view->closeClickMenu(4116011);
    resetGesture(*view);
    view->composeAndRedraw(4116012);
  }
  if (pressTakenByPopup(view, in)) {
    // The release of a press that hid the panel is not a click of what lay below it.
    if (!view->optionPanel.shown && !view->openMenu.shown && !view->isInfoBoxShown() &&
        !isOnClipMenuItem(view, in.x, in.y))
      rightButtonDown = 0;
    return handled(result, 1);
  }
  if (routeClick(*view, in.message, in.x, in.y, cell.row, cell.column, view->rows, columnCountOf(*view)))
    return handled(result, 1);
  bool filtered = view->getFilterMode() != FILTER_MODE_NONE;
  if (in.ctrl && in.shift) {
    // What was copied goes on into the next editing view.
    if (copyLineOrName(view, cell, 2)) (void)sendToOtherView(*view, view->search.state.remarkText, 'y', 0);
    return handled(result, 0);
  }
  if (in.ctrl) {
    if (view->isFileHeaderRow(cell.row)) {
      copyLineOrName(view, cell, 0);
      return handled(result, 0);
    }
    if (isMaskRow(view, cell.row)) return handled(result, 0);
    int32_t kind = anyEditorOpen() ? GESTURE_TO_EDITOR : GESTURE_SEND;
    if (kind == GESTURE_SEND && filtered) view->setStatus("cannot create bookmark in filtered view.", true, false);
    else startSelection(view, cell.line, cell.column, kind, 0);
    return false;
  }
  if (in.shift) {
    startSelection(view, cell.line, cell.column, GESTURE_SEND, 0);
    return false;
  }
  if (altDown) {
    if (view->isFileHeaderRow(cell.row)) copyLineOrName(view, cell, 0);
    else if (view->isTextRow(cell.row)) toggleWordHighlight(*view, cell.row, cell.column, false);
    return false;
  }
  if (view->isTextRow(cell.row) && !isOnTopBarButton(*view, in.x, in.y)) {
    if (followsLink(view, cell.line, cell.column, false, true)) return handled(result, 0);
    if (optionOn(OPT_ASSIST)) {
      if (view->checkWordAtCell(cell.row, cell.column) == CELL_WORD) {
        view->clearWordMarker();
      } else {
        (void)view->clickMenu.open(in.x, in.y, in.y, false, filtered ? 5 : 0);
        view->redraw();
        return false;
      }
    }
    if (filtered) return false;
    if (!view->isOnScrollBar(in.x, in.y)) {
      int32_t line = hasSelection(view->gesture) ? view->gesture.firstLine : cell.line;
      startSelection(view, line, cell.column, GESTURE_SEND, 0);
    }
  }
  return false;
}

bool isBareLineMark(const MouseGesture& g) {
  return g.lastLine < 0 && (g.firstColumn < 0 || g.firstColumn == g.lastColumn);
}

bool rightUp(View* view, const MouseInput& in, intptr_t* result) {
  MouseCell cell = cellAt(*view, in.x, in.y);
  if (!rightButtonDown) return handled(result, 1);
  rightButtonDown = 0;
  int64_t t = now();
  MouseState& m = view->mouse;
  bool doubleClick = isDoubleClick(clickRules, view->hover.lastMouseX, view->hover.lastMouseY, m.lastRightUpTick, in.x, in.y, t);
  if (doubleClick && traceMode) logMessage("rdub x=%d y=%d", (int)in.x, (int)in.y);
  view->hover.lastMouseX = in.x;
  view->hover.lastMouseY = in.y;
  viewUnderMouse = view;
  m.lastRightUpTick = t;
  view->setWheelJumpMode(false);
  if (view->clickMenu.isOpen()) {
    if (!doubleClick) return handled(result, 1);
    view->closeClickMenu(4116013);
    view->composeAndRedraw(4116014);
    if (!hasSelection(view->gesture)) (void)sendToOtherView(*view, "", 'r', 0);
    return handled(result, 1);
  }
  BookmarkPaneDrag& paneDrag = bookmarkPaneState(*view).paneDrag;
  if (paneDrag.sideways) {
    // The bookmark dragged sideways opens in the view the drag picked.
    (void)pickDragTargetView(*view, paneDrag.sidewaysStartX, in.x);   // changed or not, the target stands
    BookmarkStore& bookmarks = bookmarkStoreOf(*view);
    int32_t target = bookmarks.dragTargetView;
    if (target >= 0 && target < viewCount && views[target]) {
      views[target]->activate(true);
      (void)gotoBookmark(*views[target], paneDrag.sidewaysRow, shiftDown != 0, true);   // a remark does not move it
    }
    paneDrag.sideways = 0;
    bookmarks.dragTargetView = -1;
    (void)View::redrawAllViews(true);   // the count is not needed
    return handled(result, 1);
  }
  if (onButtonRelease(*view, in.x, in.y, true) != 0) return handled(result, 1);
  if (!view->isOnScrollBar(in.x, in.y) && !anyModifier(in)) {
    if (hasSelection(view->gesture)) {
      if (isBareLineMark(view->gesture)) (void)sendToOtherView(*view, "", 'r', 0);
      else (void)applySelection(*view, true, false, 'r', 0);   // it shows its own outcome
      resetGesture(*view);
      return handled(result, 1);
    }
    if (routeBookmarkPaneClick(view, in.message, in.x, in.y)) return handled(result, 1);
    if (followsLink(view, cell.line, cell.column, true, false)) return handled(result, 1);
    if (view->getFilterMode() != FILTER_MODE_NONE && !isMaskRow(view, cell.row)) {
      sendFilteredLine(*view, cell.row, cell.column, ' ', false);
      return handled(result, 1);
    }
  }
  if (view->handleBorderClick(in.message, in.x, in.y, cell.row, cell.column, columnCountOf(*view)) == 1)
    return handled(result, 1);
  return handled(result, 0);
}

// ---- the middle and extra buttons -------------------------------------------------------------------

bool middleDown(View* view, const MouseInput& in, intptr_t* result) {
  middleButtonDown = 1;
  MouseCell cell = cellAt(*view, in.x, in.y);
  if (view->clickMenu.isOpen()) {
    view->closeClickMenu(4116015);
    resetGesture(*view);
    view->composeAndRedraw(4116016);
  }
  if (tryUserKey(view, "mbuttondown")) return handled(result, 1);
  if (routeBookmarkPaneClick(view, in.message, in.x, in.y)) return handled(result, 1);
  if (in.shift || (view->getFilterMode() == FILTER_MODE_NONE && view->isTextRow(cell.row)))
    startSelection(view, cell.line, cell.column, GESTURE_SEND, 0);
  return false;
}

bool middleUp(View* view, const MouseInput& in, intptr_t* result) {
  if (!middleButtonDown) return handled(result, 1);
  middleButtonDown = 0;
  MouseCell cell = cellAt(*view, in.x, in.y);
  if (tryUserKey(view, "mbuttonup")) return handled(result, 1);
  if (hasSelection(view->gesture)) {
    if (isBareLineMark(view->gesture)) (void)sendToOtherView(*view, "", 'm', 0);
    else (void)applySelection(*view, true, false, 'm', 0);   // it shows its own outcome
    resetGesture(*view);
    return handled(result, 1);
  }
  if (view->getFilterMode() != FILTER_MODE_NONE && !isMaskRow(view, cell.row)) {
    sendFilteredLine(*view, cell.row, cell.column, 'm', false);
    return handled(result, 1);
  }
  return false;
}

bool extraButton(View* view, const MouseInput& in, intptr_t* result) {
  char name[USER_KEY_NAME_SIZE];
  formatXButtonName(name, sizeof(name), in.xButton, in.message == MOUSE_X_DOWN);
  if (traceMode) logMessage("[blue] %s", name);
  (void)tryUserKey(view, name);   // bound or not, the message ends here
  return handled(result, 1);
}

}  // namespace

bool routeClick(View& view, uint32_t message, int32_t x, int32_t y, int32_t, int32_t, int32_t, int32_t) {
  if (routeBookmarkPaneClick(&view, message, x, y)) return true;
  int press = onButtonPress(view, x, y, message == MOUSE_RIGHT_DOWN || message == MOUSE_RIGHT_UP);
  if (press != 0) {
    if (press == 1) view.mouse.lastLeftUpTick = -1;
    return true;
  }
  if ((message == MOUSE_LEFT_DOWN || message == MOUSE_LEFT_UP) && view.clickOverviewBar(x, y)) return true;
  return false;
}

bool runMouseInput(View* view, const MouseInput& in, intptr_t* result) {
  switch (in.message) {
    case MOUSE_MOVE: return runMouseMove(view, in, result);
    case MOUSE_LEFT_DOWN:
      offerLeftButtonToEditor(view, in);
      return leftDown(view, in, result);
    case MOUSE_LEFT_UP:
      offerLeftButtonToEditor(view, in);
      return leftUp(view, in, result);
    case MOUSE_RIGHT_DOWN: return rightDown(view, in, result);
    case MOUSE_RIGHT_UP: return rightUp(view, in, result);
    case MOUSE_MIDDLE_DOWN: return middleDown(view, in, result);
    case MOUSE_MIDDLE_UP: return middleUp(view, in, result);
    case MOUSE_X_DOWN: case MOUSE_X_UP: return extraButton(view, in, result);
    case MOUSE_WHEEL:
      onMouseWheel(*view, in.wheelDelta);
      return false;
    default: return false;
  }
}
