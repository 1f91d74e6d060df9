// Stand-in for start-up, input and commands on Windows: a view window
// procedure that paints, activates and follows its size, and the fonts made
// from the font settings. The real view message handler (keys, mouse,
// timers, commands) replaces the procedure through viewWindowProcedure.
#include <windows.h>

#include "lib/result.h"
#include "settings/fontslots.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "view/fontmetrics.h"
#include "view/masterframe.h"
#include "view/viewset.h"
#include "view/viewwindow.h"

// The view window procedure in force.
extern WNDPROC viewWindowProcedure;

namespace {
const int32_t TEXT_LEFT_PX = 10;
const int32_t TEXT_TOP_PX = 8;

View* viewOf(HWND window) { return (View*)GetWindowLongPtrA(window, GWLP_USERDATA); }

LRESULT CALLBACK standInViewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  View* view = viewOf(window);
  if (!view) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      view->paint(dc, TEXT_LEFT_PX, TEXT_TOP_PX);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
      view->handleActivate(LOWORD(wParam) != 0);
      return 0;
    case WM_MOUSEACTIVATE:
      if (masterFrame.isMasterMode()) view->activate(true);
      return MA_ACTIVATE;
    case WM_SIZE:
      // A size the user gave the window (free windows); the program's own
      // moves are already in the view.
      if (!view->moving && !masterFrame.isMasterMode() && wParam != SIZE_MINIMIZED) {
        RECT rect;
        GetWindowRect(window, &rect);
        view->setSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        view->redraw();
      }
      return 0;
    case WM_CLOSE:
      view->closeOrExit(true);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

WNDPROC viewWindowProcedure = standInViewWindowProc;

void setViewWindowProcedure(void* procedure) { viewWindowProcedure = (WNDPROC)procedure; }

void createFonts() {
  deleteFonts();
  fontSet.mainFont = createFontFromSlot(FONT_MAIN_1, true);
  fontSet.mainFont2 = createFontFromSlot(FONT_MAIN_2, true);
  fontSet.bookFont = createFontFromSlot(FONT_BOOK_1, false);
  fontSet.bookFont2 = createFontFromSlot(FONT_BOOK_2, false);
  fontSet.menuFont = createFontFromSlot(FONT_MENU, false);
  if (!fontSet.mainFont) logError("cannot create mainfont");
}

void deleteFonts() {
  void** fonts[] = {&fontSet.mainFont, &fontSet.mainFont2, &fontSet.bookFont, &fontSet.bookFont2, &fontSet.menuFont};
  for (void** font : fonts) {
    if (*font) DeleteObject((HGDIOBJ)*font);
    *font = nullptr;
  }
}

void requestProgramExit() { PostQuitMessage(0); }
