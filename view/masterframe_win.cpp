// The master frame on Windows: the work area, the frame window with its
// menu, its window procedure (resizing re-tiles the views and writes the
// space setting back), the switch between master frame and free view
// windows, and the test whether another window covers a view.
#include <windows.h>

#include <cstdio>

#include "lib/basic.h"
#include "lib/result.h"
#include "res/commandids.h"
#include "settings/config.h"
#include "settings/messagebox.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "view/masterframe.h"
#include "view/inputstate.h"
#include "view/viewset.h"
#include "view/viewwindow.h"

// The view window procedure in force (viewwindow_win.cpp; start-up sets its own).
extern WNDPROC viewWindowProcedure;

namespace {
const int32_t COVER_TITLE_CHARS = 190;
}  // namespace

// ---- the work area ---------------------------------------------------------------------------

bool queryWorkArea(PixelRect* workArea) {
  RECT area;
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) return false;
  *workArea = PixelRect{area.left, area.top, area.right, area.bottom};
  return true;
}

void queryDesktopRect(PixelRect* desktop) {
  RECT rect;
  GetWindowRect(GetDesktopWindow(), &rect);
  *desktop = PixelRect{rect.left, rect.top, rect.right, rect.bottom};
}

static PixelRect pixelRectOf(const RECT& rect) { return PixelRect{rect.left, rect.top, rect.right, rect.bottom}; }

// ---- the frame window -------------------------------------------------------------------------

// The height the menu bar takes from the frame window's client area: what
// the window's frame and caption leave of it, less the client height.
static int32_t measureMenuBar(HWND frame) {
  if (!GetMenu(frame)) return 0;
  RECT outer, client, bare = {0, 0, 0, 0};
  GetWindowRect(frame, &outer);
  GetClientRect(frame, &client);
  AdjustWindowRectEx(&bare, (DWORD)GetWindowLongPtrA(frame, GWL_STYLE), FALSE, (DWORD)GetWindowLongPtrA(frame, GWL_EXSTYLE));
  int32_t height = (outer.bottom - outer.top) - (bare.bottom - bare.top) - client.bottom;
  return height > 0 ? height : 0;
}

int MasterFrame::createWindow() {
  menuBarHeight = 0;
  HWND frame = CreateWindowExA(WS_EX_LEFT, FRAME_CLASS_NAME, "Velmora View", WS_OVERLAPPEDWINDOW, x, y, w, h,
                               nullptr, nullptr, (HINSTANCE)viewSet.appInstance, nullptr);
  window = frame;
  if (!frame) return logError("cannot create the frame window") + RESULT_REPORTED;
  // The menu bar comes on top of the frame area: the views keep their room.
  // (Set first: the resize below reports the taller window through WM_SIZE.)
  menuBarHeight = measureMenuBar(frame);
  if (menuBarHeight > 0)
    SetWindowPos(frame, nullptr, 0, 0, w, h + menuBarHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(frame, SW_SHOW);
  RECT client;
  GetClientRect(frame, &client);
  clientRect = pixelRectOf(client);
  return RESULT_DONE;
}

void MasterFrame::destroyWindow() {
  if (!window) return;
  HWND old = (HWND)window;
  window = nullptr;
  DestroyWindow(old);
}

void MasterFrame::setTitle(const char* text) {
  if (window) SetWindowTextA((HWND)window, text);
}

int MasterFrame::toggleMinimized() {
  if (!isMasterMode() || !window) return RESULT_DONE;
  WINDOWPLACEMENT placement;
  placement.length = sizeof(placement);
  GetWindowPlacement((HWND)window, &placement);
  ShowWindow((HWND)window, placement.showCmd == SW_SHOWMINIMIZED ? SW_RESTORE : SW_MINIMIZE);
  return RESULT_DONE;
}

int MasterFrame::toggleMaximized() {
  if (!isMasterMode() || !window) return RESULT_DONE;
  WINDOWPLACEMENT placement;
  placement.length = sizeof(placement);
  GetWindowPlacement((HWND)window, &placement);
  ShowWindow((HWND)window, placement.showCmd == SW_SHOWMAXIMIZED ? SW_RESTORE : SW_SHOWMAXIMIZED);
  return RESULT_DONE;
}

int MasterFrame::updateMenuStates() {
  if (!isMasterMode()) return 1;
  HMENU menu = window ? GetMenu((HWND)window) : nullptr;
  if (!menu) return 2;
  HMENU second = GetSubMenu(menu, 1);
  if (!second) return 3;
  // Greyed as well as disabled: a disabled entry the menu draws like the others would only puzzle.
  UINT state = vlConfig.getFlag(OPT_ASSIST) ? MF_ENABLED : MF_DISABLED | MF_GRAYED;
  EnableMenuItem(second, 0, MF_BYPOSITION | state);
  EnableMenuItem(second, 1, MF_BYPOSITION | state);
  DrawMenuBar((HWND)window);
  return RESULT_DONE;
}

// ---- frame mode --------------------------------------------------------------------------------

// Re-creates every view's window at its rectangle under the parent.
static void recreateViewWindows(HWND parent) {
  (void)masterFrame.placeViews(false);   // without views there is nothing to place
  for (int32_t i = 0; i < viewCount && views[i]; i++) {
    View* view = views[i];
    // A view left without a window can neither be seen nor closed: say so, as creating one does.
    if (view->createWindow(parent, view->place.windowX, view->place.windowY, view->place.windowW, view->place.windowH) != RESULT_DONE)
      showMessageBox("error", "cannot create window.");
  }
  refreshAllViewTitles();
}

int MasterFrame::switchFrameMode(bool overscan) {
  if (isMasterMode()) {
    RECT rect;
    if (window && GetWindowRect((HWND)window, &rect)) {
      readWorkArea();
      x = rect.left < workRect.left ? workRect.left : rect.left;
      y = rect.top < workRect.top ? workRect.top : rect.top;
      int32_t right = rect.right > workRect.right ? workRect.right : rect.right;
      int32_t bottom = rect.bottom - menuBarHeight;   // the frame area lies below the menu bar's share
      if (bottom > workRect.bottom) bottom = workRect.bottom;
      w = right - x;
      h = bottom - y;
      if (traceMode) logMessage("area %d %d %d %d", (int)x, (int)y, (int)w, (int)h);
    }
    width = w;
    widthThird = w / 3;
    widthHalf = w / 2;
    for (int32_t i = 0; i < viewCount && views[i]; i++) views[i]->destroyWindow();
    destroyWindow();
    frameMode = 0;
    isolatedFrame = overscan ? 0 : 1;
    recreateViewWindows(nullptr);
  } else {
    for (int32_t i = 0; i < viewCount && views[i]; i++) views[i]->destroyWindow();
    frameMode = 1;
    borderAllowanceX = borderAllowanceY = 0;
    if (createWindow() != RESULT_DONE) frameMode = 0;   // reported there; the views stay free windows
    recreateViewWindows((HWND)window);
    if (traceMode) logMessage("area %d %d %d %d", (int)x, (int)y, (int)w, (int)h);
  }
  // The framemode setting writes back the mode in force.
  liveConfig.startInMasterFrame = isMasterMode() ? 1 : 0;
  liveConfig.isolatedFrame = isolatedFrame;
  (void)liveConfig.touch(FRAMEMODE_KEY);   // a key of the table: cannot fail
  notifyAllViews(5, 0, 0);
  return RESULT_DONE;
}

// ---- covering windows ---------------------------------------------------------------------------

static BOOL CALLBACK checkCoveringWindow(HWND window, LPARAM) {
  if (!IsWindowVisible(window)) return TRUE;
  RECT rect;
  if (!GetWindowRect(window, &rect) || IsRectEmpty(&rect)) return TRUE;
  for (int32_t i = 0; i < viewCount && views[i]; i++) {
    View* view = views[i];
    if (view->place.covered != 0) continue;
    if (window == (HWND)view->load.window) {
      view->place.covered = 1;   // windows below it do not count for this view
      continue;
    }
    RECT viewRect, overlap;
    if (!view->load.window || !GetWindowRect((HWND)view->load.window, &viewRect)) continue;
    if (!IntersectRect(&overlap, &rect, &viewRect)) continue;
    char title[COVER_TITLE_CHARS + 1];
    title[0] = '\0';
    GetWindowTextA(window, title, sizeof(title));
    copyString(masterFrame.coverTitle, title, COVER_TITLE_SIZE);
    view->place.covered = 2;
    masterFrame.coveredView = i;
    return FALSE;
  }
  return TRUE;
}

int MasterFrame::findCoveringWindow() {
  for (int32_t i = 0; i < viewCount && views[i]; i++) views[i]->place.covered = 0;
  coveredView = -1;
  coverTitle[0] = '\0';
  if (isMasterMode()) return 0;
  EnumWindows(checkCoveringWindow, 0);
  return coveredView >= 0 ? views[coveredView]->place.covered : 0;
}

// ---- the frame's messages -------------------------------------------------------------------------

// The view that frame activation goes to.
static View* activationTarget() {
  if (masterFrame.currentView >= 0 && masterFrame.currentView < viewCount && views[masterFrame.currentView])
    return views[masterFrame.currentView];
  View* active = masterFrame.findActiveView();
  if (active) return active;
  return viewCount > 0 ? views[0] : nullptr;
}

static LRESULT masterFrameHandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: {
      if (wParam != SIZE_MAXIMIZED && wParam != SIZE_RESTORED) return 0;
      RECT client, rect;
      GetClientRect(window, &client);
      masterFrame.clientRect = pixelRectOf(client);
      GetWindowRect(window, &rect);
      masterFrame.takeFrameRectangle(rect.left, rect.top, rect.right - rect.left,
                                     rect.bottom - rect.top - masterFrame.menuBarHeight, true);
      return 0;
    }
    case WM_EXITSIZEMOVE: {
      RECT rect;
      GetWindowRect(window, &rect);
      masterFrame.takeFrameRectangle(rect.left, rect.top, rect.right - rect.left,
                                     rect.bottom - rect.top - masterFrame.menuBarHeight, false);
      return 0;
    }
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP: {
      if (!masterFrame.isMasterMode()) return 0;
      View* target = activationTarget();
      if (!target || !target->load.window) return 0;
      if (LOWORD(wParam) != 0) SetFocus((HWND)target->load.window);
      return viewWindowProcedure((HWND)target->load.window, message, wParam, lParam);
    }
    case WM_CLOSE:
      if (viewCount > 0 && views[0]) {
        shiftDown = 1;
        (void)views[0]->closeOrExit(true);   // the outcome is shown there; a view that stays keeps the frame
      } else {
        masterFrame.window = nullptr;
        DestroyWindow(window);
      }
      return 0;
    case WM_COMMAND:
      // the command reports its own failure; a menu has no caller to tell
      if (LOWORD(wParam) >= CMD_FIRST) (void)masterFrame.runMenuCommand(LOWORD(wParam));
      return 0;
    case WM_SYSCOMMAND:
      // The release of an ALT that served a mouse gesture asks for the menu
      // too (the system does not see the gesture): it is not opened then.
      if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == 0 && altPressUsed) {
        altPressUsed = 0;
        return 0;
      }
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_MENUSELECT:
      masterFrame.lastMenuSelectTick = (int64_t)getTicks();
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK masterFrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return masterFrameHandleMessage(window, message, wParam, lParam);
}
