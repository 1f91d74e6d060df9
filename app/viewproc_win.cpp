// The view window procedure and the view message handler (see viewproc.h).
#include <windows.h>

#include "app/buttonbar.h"
#include "app/closeexit.h"
#include "app/tooltips.h"
#include "app/inputorder.h"
#include "app/finddialog.h"
#include "app/editorinput.h"
#include "app/keys.h"
#include "app/mouse.h"
#include "app/startup.h"
#include "app/timers.h"
#include "app/viewinput.h"
#include "app/viewproc.h"
#include "bookmarks/viewbookmarks.h"
#include "lib/basic.h"
#include "lib/paths.h"
#include "settings/busyguard.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "text/clipauto.h"
#include "text/clipboard.h"
#include "text/inuse.h"
#include "text/viewtimers.h"
#include "view/buttonrect.h"
#include "view/masterframe.h"
#include "view/inputstate.h"
#include "view/view.h"
#include "view/viewset.h"

int32_t lastKeyDown = 0;

// ---- the window procedure ------------------------------------------------------------------------

// The chain window leaves: the chain is closed behind it and the automation
// that listened through it is switched off.
static void leaveClipboardChain(HWND window) {
  HWND next = (HWND)clipAutomation.viewerNext;
  if (next && !IsWindow(next)) next = nullptr;
  ChangeClipboardChain(window, next);
  clipAutomation.viewerNext = nullptr;
  clipAutomation.viewerOwn = nullptr;
  forgetClipViewer();
  clipAutomation.clear();
  logMessage("[note] clipboard automation deactivated");
  logMessage("event receiver view was closed.");
}

static void followClipboardChainChange(WPARAM wParam, LPARAM lParam) {
  if ((HWND)wParam == (HWND)clipAutomation.viewerNext) {
    clipAutomation.viewerNext = (void*)lParam;
    if (traceMode) logMessage("[blue] clip chain changed, next=%lxh", (unsigned long)lParam);
  } else if (clipAutomation.viewerNext) {
    if (IsWindow((HWND)clipAutomation.viewerNext)) {
      SendMessageA((HWND)clipAutomation.viewerNext, WM_CHANGECBCHAIN, wParam, lParam);
      if (traceMode) logMessage("[blue] clip chain changed, forwarding message");
    } else {
      if (traceMode) logMessage("[blue] clip chain changed, next window was closed");
      clipAutomation.viewerNext = nullptr;
    }
  }
}

static bool isKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP ||
         message == WM_CHAR || message == WM_SYSCHAR;
}

// The window, or the top-level window it stands in, is disabled: a modal
// dialog owned by it is open.
static bool isDisabledByModalDialog(HWND window) {
  HWND root = GetAncestor(window, GA_ROOT);
  return !IsWindowEnabled(window) || (root && !IsWindowEnabled(root));
}

intptr_t __stdcall viewWindowProc(void* windowHandle, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  HWND window = (HWND)windowHandle;
  View* view = (View*)GetWindowLongPtrA(window, GWLP_USERDATA);
  if (message == WM_DESTROY && clipAutomation.viewerOwn && window == (HWND)clipAutomation.viewerOwn) leaveClipboardChain(window);
  if (message == WM_CHANGECBCHAIN) followClipboardChainChange(wParam, lParam);
  if (!view) return DefWindowProcA(window, message, wParam, lParam);
  // A modal dialog of the view's own (the setup dialog, a box, the Goto
  // dialog) disables its window. A key that reaches the window all the same
  // (where keys follow the pointer) was meant for the dialog: the view
  // neither acts on it now nor later.
  if (isKeyMessage(message) && isDisabledByModalDialog(window)) return 0;
  return handleMessage(*view, window, message, wParam, lParam);
}

// ---- the handler's parts ---------------------------------------------------------------------------

namespace {

int32_t xOf(LPARAM lParam) { return (int32_t)(short)LOWORD(lParam); }
int32_t yOf(LPARAM lParam) { return (int32_t)(short)HIWORD(lParam); }

void paintView(View* view, HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  (void)view->paint(dc, view->textLeft, view->textTop);   // a failure is logged there; the paint ends either way
  EndPaint(window, &paint);
}

void sampleModifiers() {
  shiftDown = (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0;
  ctrlDown = (GetKeyState(VK_CONTROL) & 0x8000) ? 1 : 0;
  altDown = (GetKeyState(VK_MENU) & 0x8000) ? 1 : 0;
  if (altDown) ctrlDown = 0;
}

// Activation while a load runs: only the active flag and a redraw.
void activateWhileLoading(View* view, WPARAM wParam) {
  bool wasActive = view->place.active != 0;
  if (LOWORD(wParam) == 0) {
    view->setActive(false);
    if (traceMode) logMessage("[blue] view %lu inactive (lp)", (unsigned long)(view->place.index + 1));
    if (wasActive) view->redraw();
  } else {
    view->setActive(true);
    if (traceMode) logMessage("[blue] view %lu active (lp)", (unsigned long)(view->place.index + 1));
    viewSet.lastActiveView = view;
    if (!wasActive) view->redraw();
  }
}


bool isMouseMessage(UINT message) {
  switch (message) {
    case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_RBUTTONDOWN: case WM_RBUTTONUP:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_XBUTTONDOWN: case WM_XBUTTONUP: case WM_MOUSEWHEEL:
      return true;
    default:
      return false;
  }
}

// The window-procedure answer of a message the editor saw.
LRESULT editorAnswer(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int taken) {
  if (taken == EDITOR_INPUT_CONSUMED) return 0;
  if (taken == EDITOR_INPUT_DROPPED) return 1;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

// The clipboard changed: view 0 reacts (at once or after the re-read delay),
// and the change goes down the chain even when this one is dropped.
static void handleDrawClipboard(View* view, WPARAM wParam, LPARAM lParam) {
  if (traceMode) logMessage("received drawclip, phase=%ld", (long)clipboardState.phase);
  bool nested = clipEventBusy != 0;
  if (nested) {
    logError("too many clip messages, skipping");
  } else {
    clipEventBusy = 1;
    if (clipboardState.ownWriteUntil > 0 && (int64_t)getTicks() < clipboardState.ownWriteUntil) {
      if (traceMode) logMessage("ignoring clip event after own write");
    } else {
      noteClipboardChange(&view->load);
    }
  }
  if (clipAutomation.viewerNext) {
    if (IsWindow((HWND)clipAutomation.viewerNext)) {
      if (traceMode) logMessage("[blue] forwarding clip change to %lxh", (unsigned long)(uintptr_t)clipAutomation.viewerNext);
      SendMessageA((HWND)clipAutomation.viewerNext, WM_DRAWCLIPBOARD, wParam, lParam);
    } else {
      if (traceMode) logMessage("[blue] next clipviewer window was closed");
      clipAutomation.viewerNext = nullptr;
    }
  }
  if (!nested) clipEventBusy = 0;
}

// ---- the handler -----------------------------------------------------------------------------------------

// A message to the view that is loading: it answers only ESCAPE, painting,
// its stop button and activation.
static intptr_t handleWhileLoading(View& view, HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYUP:
      if (wParam == VK_ESCAPE && view.closeOrExit(false) != CLOSE_OR_EXIT_STAYED) return 0;
      break;
    case WM_PAINT:
      paintView(&view, hwnd);
      return 0;
    case WM_LBUTTONDOWN:
      // The painter records the loading box's stop button as it draws it.
      if (isPointInButtonRect(xOf(lParam), yOf(lParam), view.painter.buttons.stopButton)) userAbort = 1;
      break;
    case WM_ACTIVATE:
      activateWhileLoading(&view, wParam);
      break;
    default:
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A message offered to the view's editor first: true when the editor
// answered it (the window-procedure result in *result), false when the view
// goes on with it.
static bool offerToEditor(View& view, HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam, intptr_t* result) {
  int32_t outFlags = 0;
  switch (message) {
    case WM_SYSKEYDOWN:
      (void)handleEditorMessage(&view, message, wParam, lParam, &outFlags);   // the view goes on with it
      goOnInNextText(&view, outFlags);   // ALT+R as CONTROL+R
      break;
    case WM_KEYDOWN:
    case WM_KEYUP: {
      if (keySkipsEditor((int32_t)wParam, ctrlDown != 0, view.gesture.kind)) break;
      int taken = handleEditorMessage(&view, message, wParam, lParam, &outFlags);
      goOnInNextText(&view, outFlags);   // F3: the next hit lies in a later text
      *result = editorAnswer(hwnd, message, wParam, lParam, taken);
      return true;
    }
    case WM_CHAR: {
      view.mouse.controlPressTick = 0;
      if (!charGoesToEditor((uint32_t)wParam)) break;
      int taken = handleEditorMessage(&view, message, wParam, lParam, &outFlags);
      goOnInNextText(&view, outFlags);   // CONTROL+R: the next match lies in a later text
      *result = editorAnswer(hwnd, message, wParam, lParam, taken);
      return true;
    }
    case WM_MOUSEMOVE: {
      int32_t x = xOf(lParam), y = yOf(lParam);
      if (isOnTopBarButton(view, x, y) || shiftDown || ctrlDown || altDown || bookmarkPaneState(view).paneDrag.splitter) break;
      (void)handleEditorMessage(&view, message, wParam, lParam, &outFlags);   // its answer is the flags
      if (!(outFlags & EDITOR_OUT_PASS_MOVE)) {
        // The editor took the move: only the button tips follow the mouse.
        view.hover.lastMouseX = x;
        view.hover.lastMouseY = y;
        viewUnderMouse = &view;
        if (traceMode) logMessage("mmove.blocked");
        (void)updateButtonTips(view, x, y);   // true: a tip shows
        *result = 1;
        return true;
      }
      break;
    }
    // The left button goes to the editor with the view's mouse handling (app/mousebuttons.cpp).
    default:
      break;
  }
  return false;
}

// The messages the program sends its views: true when it is one of them
// (the window-procedure result is then 0).
static bool handleProgramMessage(View& view, uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case VIEW_MESSAGE_SEARCH_DELAY:
      setForcedSearchDelay(lParam);
      return true;
    case VIEW_MESSAGE_SEARCH_SEQUENCE:
      view.search.searchSequence = (uint8_t)(lParam & 0xFF);
      return true;
    case VIEW_MESSAGE_RECOMPOSE:
      view.composeScreen();
      view.redraw();
      return true;
    case VIEW_MESSAGE_RESERVED:
    case VIEW_MESSAGE_HOOK:
      return true;
    case VIEW_MESSAGE_ACTIVATE:
      logMessage("ext. activate %d", (int)wParam);
      view.activate((wParam & 0xFF) != 0);
      return true;
    case VIEW_MESSAGE_CLIPBOARD:
      view.handleClipboardChange();
      return true;
    default:
      return false;
  }
}

// A lone tap of ALT opens the frame's menu bar; an ALT held for a mouse
// gesture (a click or drag with ALT, the mouse moved over words to
// highlight them) does not: the frame reads altPressUsed when the release
// asks for the menu.
static void noteAltPress(uint32_t message, WPARAM wParam, LPARAM lParam) {
  static LPARAM lastMove = -1;   // where the mouse stood at the last move
  if (message == WM_SYSKEYDOWN && wParam == VK_MENU && !(lParam & (1 << 30))) {
    altPressUsed = 0;
    return;
  }
  if (message == WM_MOUSEMOVE) {
    if (altDown && lastMove != -1 && lParam != lastMove) altPressUsed = 1;
    lastMove = lParam;
    return;
  }
  if (altDown && isMouseMessage(message)) altPressUsed = 1;
}

intptr_t handleMessage(View& view, void* windowHandle, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  HWND hwnd = (HWND)windowHandle;
  // 1. While loading, the file monitor's timer keeps or stops itself.
  if (busyMode && message == WM_TIMER && wParam == (WPARAM)VIEW_TIMER_FILE_MONITOR) {
    int32_t period = view.isFileMonitorActive() ? view.load.monitorDelay : 0;
    if (period >= MIN_MONITOR_PERIOD_MS) SetTimer(hwnd, VIEW_TIMER_FILE_MONITOR, (UINT)period, nullptr);
    else logMessage("[note] monitor stopped during reload.");
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  // 2. A load keeps every other view quiet.
  if (busyMode && busyView && busyView != &view.load) return DefWindowProcA(hwnd, message, wParam, lParam);
  // 3. The modifiers as they are now.
  sampleModifiers();
  noteAltPress(message, wParam, lParam);
  // 4. The loading view answers only ESCAPE, painting, its stop button and activation.
  if (busyMode) return handleWhileLoading(view, hwnd, message, wParam, lParam);
  // 5. From here on the view counts as inside its handler.
  ViewInUseGuard inUse(&view.load);
  if (message == WM_KEYDOWN) lastKeyDown = (int32_t)wParam;

  // 6. The editor first, while the view edits.
  if (view.isEditing() && !view.clickMenu.isOpen()) {
    intptr_t result = 0;
    if (offerToEditor(view, hwnd, message, wParam, lParam, &result)) return result;
  }

  // 7. The message table.
  if (handleProgramMessage(view, message, wParam, lParam)) return 0;
  switch (message) {
    case WM_TIMER:
      onTimer(view, (int32_t)wParam);
      return 0;
    case WM_NCPAINT:
      break;
    case WM_ERASEBKGND:
      return 1;   // the painter covers the whole client area
    case WM_CLOSE:
      // Alt+F4 and the close box take the same road as ESCAPE.
      (void)view.closeOrExit(true);   // the outcome is shown there; a view that stays keeps its window
      return 0;
    case WM_QUERYENDSESSION:
      // The end of the session ends the program without the message loop's
      // end: the open bookmark set is saved now, and a failure may keep
      // the session from ending.
      return saveBookmarksBeforeExit(&view) ? TRUE : FALSE;
    case WM_DESTROY:
      closeFindDialog();
      (void)view.waitWhileBusy("exit");   // the window is gone: the exit goes on, a timeout is logged there
      PostQuitMessage(0);
      return 0;
    case WM_MOVE:
    case WM_SIZE:
      if (!view.place.moving) {
        updateWindowArea(view, !masterFrame.isMasterMode());
        view.composeScreen();
        view.redraw();
      }
      return 0;
    case WM_ACTIVATE:
      view.handleActivate(LOWORD(wParam) != 0);
      return 0;
    case WM_KILLFOCUS:
      // An ESCAPE whose press the view saw but whose release comes after the
      // focus went elsewhere (a dialog took it, and the key closed that) is
      // not the view's: only a press and release both in the view close it.
      inputOf(view).escapePending = 0;
      break;
    case WM_PAINT:
      paintView(&view, hwnd);
      return 0;
    case WM_ACTIVATEAPP:
      view.onActivateApp(wParam != 0);
      return 0;
    case WM_CANCELMODE:
      if (liveConfig.linuxMode) {
        bool wasActive = view.place.active != 0;
        view.setActive(false);
        if (traceMode) logMessage("[blue] view %lu inactive (wcm)", (unsigned long)(view.place.index + 1));
        view.setTooltip("");
        if (wasActive) view.redraw();
      }
      return 0;
    case WM_SETCURSOR:
      // Always answered, so the system never puts its own cursor back; a
      // surf in progress keeps its own.
      if (inputOf(view).surf.state == SURF_IDLE && programCursors.arrow) view.setNormalCursor();
      return 1;
    case WM_MOUSEACTIVATE:
      if (!masterFrame.isMasterMode()) return 0;
      masterFrame.setCurrentView(view.place.index);
      for (int32_t i = 0; i < viewCount; i++) {
        View* other = views[i];
        if (!other || other == &view) continue;
        other->setActive(false);
        other->redraw();
      }
      SetFocus(hwnd);
      view.handleActivate(true);
      return MA_ACTIVATE;
    case WM_WINDOWPOSCHANGING:
    case WM_ENTERSIZEMOVE:
      return 0;
    case WM_EXITSIZEMOVE:
      logMessage("[blue] area %ld:%ld:%ld:%ld:%ld", (long)masterFrame.x, (long)masterFrame.y, (long)masterFrame.w,
                 (long)masterFrame.h, (long)masterFrame.areaExtra);
      if (updateWindowArea(view, !masterFrame.isMasterMode())) view.showBlueStatus("Window Creation Area was changed.", false);
      view.composeScreen();
      view.redraw();
      return 0;
    case WM_DRAWCLIPBOARD:
      handleDrawClipboard(&view, wParam, lParam);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == DESTROY_VIEW_COMMAND) {
        DestroyWindow(hwnd);
        return 0;
      }
      break;
    default:
      if (isKeyMessage(message)) {
        intptr_t result = 0;
        if (onKeyMessage(view, message, wParam, lParam, &result)) return result;
      } else if (isMouseMessage(message)) {
        if (message == WM_MOUSEMOVE || message == WM_LBUTTONUP || message == WM_RBUTTONUP ||
            message == WM_MBUTTONUP)
          viewUnderMouse = &view;
        intptr_t result = 0;
        if (onMouseMessage(view, message, wParam, lParam, &result)) return result;
      }
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}
