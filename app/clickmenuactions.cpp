// The click menu's actions: View::runClickMenuAction performs the action of
// a released button, and releaseOverClickMenu decides what a button release
// over the open menu does (see clickmenu.h for the menu itself).
#include "app/clickmenuactions.h"

#include <cstdlib>

#include "app/handoff.h"
#include "editor/sessions.h"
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

int View::runClickMenuAction(int32_t code, int32_t kind) {
  bool redrawAll = false;
  switch (code) {
    case 100: toggleSubfileMask(shiftDown != 0); break;
    case 101:
    case 300: pathMaskUp(); break;
    case 102: gotoFileStart(); break;
    case 103:
      gotoFileEnd();   // used again it goes on to the next file's end
      clickMenu.fileEndCount++;
      break;
    case 104: (void)sendToOtherView("", 'r', 0); break;
    case 105: (void)sendToOtherView("", viewCount >= 2 ? 'm' : 'r', 0); break;
    case 106:
      resetGesture();
      gotoPreviousHit();
      return 0;
    case 107:
      resetGesture();
      gotoNextHit();
      return 0;
    case 108: {
      StringTable* words = getHighlightWords();
      if (words) words->reset();
      redrawAll = !usesLocalHighlights();
      break;
    }
    case 109:
      if (state.pathMask[0]) setPathMask("", false);
      else (void)setStatus("path is empty already.", true, false);
      break;
    case 200:
      gesture.kind = 0;   // not sent to another view
      (void)applySelection(true, false, 'l', 0);   // reported there
      break;
    case 201: (void)applySelection(true, false, 'r', 0); break;
    case 202: (void)applySelection(true, false, 'm', 0); break;
    case 203: (void)applySelection(false, false, 'w', 0); break;
    case 204: (void)applySelection(false, false, 'c', 0); break;
    case 205: (void)applySelection(false, true, 'c', 0); break;
    case 206:
      lastMouseX = clickMenu.clickX;
      lastMouseY = clickMenu.clickY;
      if (vlConfig.getFlag(OPT_POPUP_EXT_EDITOR_ROW)) {
        (void)updateMousePosition(clickMenu.clickX, clickMenu.clickY, nullptr);
        (void)handOffCurrentFile(this, HAND_OFF_TO_EDITOR);   // a refusal is shown there
      } else {
        (void)updateMousePosition(clickMenu.clickX, clickMenu.clickY, nullptr);
        (void)toggleEditor(this, 0, nullptr);   // a refusal is shown there
      }
      clearWordMarker();
      break;
    case 301: setPathMask("", false); break;
    case 302:
      if (kind == 300) {
        int32_t row = lineHeight > 0 ? clickMenu.anchorY / lineHeight : 0;
        int32_t column = charWidth > 0 ? clickMenu.anchorX / charWidth : 0;
        (void)jumpFromFilteredLine(row, column, true);   // a miss is shown there
      } else {
        toggleFilterMode(getFilterMode(), false, 4113302);
      }
      break;
    case 303:
    case 304: {
      int32_t row = lineHeight > 0 ? clickMenu.anchorY / lineHeight : 0;
      int32_t column = charWidth > 0 ? clickMenu.anchorX / charWidth : 0;
      sendFilteredLine(row, column, code == 303 ? ' ' : 'm', true);
      break;
    }
    default: return 0;
  }
  resetGesture();
  if (redrawAll) (void)redrawAllViews(false);   // the count is not needed
  else composeAndRedraw(4113303);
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
  (void)view->runClickMenuAction(code, kind);   // each action reports its own outcome
  if (keepsMenuOpen(code)) view->redraw();
  else view->closeClickMenu(4113304);
  return true;
}
