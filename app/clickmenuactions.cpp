// The click menu's actions: runClickMenuAction performs the action of
// a released button, and releaseOverClickMenu decides what a button release
// over the open menu does (see clickmenu.h for the menu itself).
#include "app/clickmenuactions.h"

#include <cstdlib>

#include "app/closeexit.h"
#include "app/handoff.h"
#include "app/mouse.h"
#include "editor/sessions.h"
#include "lib/basic.h"
#include "lib/tables.h"
#include "settings/optiontable.h"
#include "view/inputstate.h"
#include "view/view.h"
#include "view/viewset.h"

const int32_t OPT_POPUP_EXT_EDITOR_ROW = 243;
const int32_t OPENING_RELEASE_SLACK_PX = 4;   // a release this close to the opening click is its own

static bool keepsMenuOpen(int32_t code) {
  return code == 101 || code == 102 || code == 103 || code == 106 || code == 107 || code == 300;
}

int runClickMenuAction(View& view, int32_t code, int32_t kind) {
  bool redrawAll = false;
  switch (code) {
    case 100: view.toggleSubfileMask(shiftDown != 0); break;
    case 101:
    case 300: pathMaskUp(view); break;
    case 102: view.gotoFileStart(); break;
    case 103:
      // The first use goes to the end of this file, every later one to the
      // start of the next file.
      if (view.clickMenu.fileEndCount == 0) view.gotoFileEnd();
      else view.gln();
      view.clickMenu.fileEndCount++;
      break;
    case 104: (void)sendToOtherView(view, "", 'r', 0); break;
    case 105: (void)sendToOtherView(view, "", viewCount >= 2 ? 'm' : 'r', 0); break;
    case 106:
      resetGesture(view);
      view.gotoPreviousHit();
      return 0;
    case 107:
      resetGesture(view);
      view.gotoNextHit();
      return 0;
    case 108: {
      StringTable* words = view.getHighlightWords();
      if (words) words->reset();
      redrawAll = !view.usesLocalHighlights();
      break;
    }
    case 109:
      if (view.search.state.pathMask[0]) view.setPathMask("", false);
      else (void)view.setStatus("path is empty already.", true, false);
      break;
    case 200:
      if (view.isEditing()) {
        // The selection is cut out of the edited text and searched for.
        extractSelectionToFind(view, 'x');
        break;
      }
      view.gesture.kind = 0;   // not sent to another view
      (void)applySelection(view, true, false, 'l', 0);   // reported there
      break;
    case 201: (void)applySelection(view, true, false, 'r', 0); break;
    case 202: (void)applySelection(view, true, false, 'm', 0); break;
    case 203: (void)applySelection(view, false, false, 'w', 0); break;
    case 204: (void)applySelection(view, false, false, 'c', 0); break;
    case 205: (void)applySelection(view, false, true, 'c', 0); break;
    case 206:
      view.hover.lastMouseX = view.clickMenu.clickX;
      view.hover.lastMouseY = view.clickMenu.clickY;
      if (vlConfig.getFlag(OPT_POPUP_EXT_EDITOR_ROW)) {
        (void)view.updateMousePosition(view.clickMenu.clickX, view.clickMenu.clickY, nullptr);
        (void)handOffCurrentFile(&view, HAND_OFF_TO_EDITOR);   // a refusal is shown there
      } else {
        (void)view.updateMousePosition(view.clickMenu.clickX, view.clickMenu.clickY, nullptr);
        (void)toggleEditor(&view, 0, nullptr);   // a refusal is shown there
      }
      view.clearWordMarker();
      break;
    case 301: view.setPathMask("", false); break;
    case 302:
      if (kind == 300) {
        int32_t row = view.lineHeight > 0 ? view.clickMenu.anchorY / view.lineHeight : 0;
        int32_t column = view.charWidth > 0 ? view.clickMenu.anchorX / view.charWidth : 0;
        (void)jumpFromFilteredLine(view, row, column, true);   // a miss is shown there
      } else {
        view.toggleFilterMode(view.getFilterMode(), false, 4113302);
      }
      break;
    case 303:
    case 304: {
      int32_t row = view.lineHeight > 0 ? view.clickMenu.anchorY / view.lineHeight : 0;
      int32_t column = view.charWidth > 0 ? view.clickMenu.anchorX / view.charWidth : 0;
      sendFilteredLine(view, row, column, code == 303 ? ' ' : 'm', true);
      break;
    }
    default: return 0;
  }
  resetGesture(view);
  if (redrawAll) (void)View::redrawAllViews(false);   // the count is not needed
  else view.composeAndRedraw(4113303);
  return 0;
}

bool releaseOverClickMenu(View* view, int32_t x, int32_t y) {
  ClickMenu& menu = view->clickMenu;
  if (!menu.isOpen()) return false;
  int32_t kind = menu.getKind();
  int32_t code = menu.hitTest(x, y, true);
  if (menu.openedByLeft) {
    // The release of the opening click itself is never a pick, even where a
    // button's sprite reaches over the click point.
    menu.openedByLeft = 0;
    bool atClickPoint = abs(x - menu.clickX) <= OPENING_RELEASE_SLACK_PX && abs(y - menu.clickY) <= OPENING_RELEASE_SLACK_PX;
    if (code == 0 || code == 300 || atClickPoint) return true;
  }
  if (code == 0) return false;
  (void)runClickMenuAction(*view, code, kind);   // each action reports its own outcome
  if (keepsMenuOpen(code)) view->redraw();
  else view->closeClickMenu(4113304);
  return true;
}
