// View windows on Windows: the two window classes, creating, showing,
// focusing, moving and repainting view windows, and activation.
#include <windows.h>

#include <cstdio>

#include "lib/basic.h"
#include "lib/result.h"
#include "settings/commandline.h"
#include "settings/messagelog.h"
#include "view/masterframe.h"
#include "view/viewset.h"
#include "view/viewwindow.h"

// The frame's window procedure (masterframe_win.cpp).
LRESULT CALLBACK masterFrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The view window procedure: the program's message handler once start-up set
// it; windows made without the program (the view tests) get the system's.
extern WNDPROC viewWindowProcedure;
WNDPROC viewWindowProcedure = DefWindowProcA;

// Registration copies this pointer into the window class, so a call made after
// registerWindowClasses does not change what view windows already use.
void setViewWindowProcedure(void* procedure) { viewWindowProcedure = (WNDPROC)procedure; }

const char* const FRAME_CLASS_NAME = "VelmoraViewMasterFrame";

namespace {
const int FRAME_ICON_RESOURCE = 500;
const int EXTRA_WINDOW_BYTES = 16;
const char* const FRAME_MENU_NAME = "VelmMenu";
// One buffer shared by all callers. "VelmoraView_" takes 12 characters and the terminator one, so
// 16 leaves 3 spare beside the instance id.
char viewClass[16 + INSTANCE_ID_SIZE];
}  // namespace

// The name is rebuilt on each call, and both registration and window creation ask for it here. The
// instance id must therefore not change between the two, or creation looks for a class that was
// not registered.
const char* viewClassName() {
  if (instanceId[0]) snprintf(viewClass, sizeof(viewClass), "VelmoraView_%s", instanceId);
  else snprintf(viewClass, sizeof(viewClass), "VelmoraView");
  return viewClass;
}

int registerWindowClasses() {
  HINSTANCE instance = (HINSTANCE)viewSet.appInstance;
  // The handle is stored back because createNativeViewWindow passes the same one when it looks up
  // the class.
  if (!instance) viewSet.appInstance = instance = GetModuleHandleA(nullptr);
  WNDCLASSA viewClassInfo;
  ZeroMemory(&viewClassInfo, sizeof(viewClassInfo));
  viewClassInfo.style = CS_HREDRAW | CS_VREDRAW;
  viewClassInfo.lpfnWndProc = viewWindowProcedure;
  viewClassInfo.cbWndExtra = EXTRA_WINDOW_BYTES;
  viewClassInfo.hInstance = instance;
  viewClassInfo.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // Windows takes a system colour index plus one as a class brush, so that index 0 is not mistaken
  // for no brush.
  viewClassInfo.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  viewClassInfo.lpszClassName = viewClassName();
  // A class left from an earlier call counts as success, but it keeps the procedure and settings
  // it was first registered with.
  if (!RegisterClassA(&viewClassInfo) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return logError("cannot register the view window class") + RESULT_REPORTED;

  WNDCLASSA frameClassInfo;
  ZeroMemory(&frameClassInfo, sizeof(frameClassInfo));
  frameClassInfo.style = CS_HREDRAW | CS_VREDRAW;
  frameClassInfo.lpfnWndProc = masterFrameWndProc;
  frameClassInfo.cbWndExtra = EXTRA_WINDOW_BYTES;
  frameClassInfo.hInstance = instance;
  frameClassInfo.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(FRAME_ICON_RESOURCE));
  frameClassInfo.hCursor = LoadCursor(nullptr, IDC_ARROW);
  frameClassInfo.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  frameClassInfo.lpszMenuName = masterFrame.frameMenuEnabled ? FRAME_MENU_NAME : nullptr;
  frameClassInfo.lpszClassName = FRAME_CLASS_NAME;
  if (!RegisterClassA(&frameClassInfo) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return logError("cannot register the frame window class") + RESULT_REPORTED;
  return RESULT_DONE;
}

// ---- view windows ---------------------------------------------------------------------------------

void* createNativeViewWindow(View* view, void* parent, int32_t kind, int32_t x, int32_t y, int32_t w, int32_t h) {
  DWORD style = WS_CHILD;
  // Without WS_CHILD or WS_POPUP this is an overlapped top-level window, for which the parent
  // argument means the owner.
  if (kind == VIEW_WINDOW_ISOLATED) style = WS_THICKFRAME;
  else if (kind == VIEW_WINDOW_POPUP) style = WS_POPUP;
  char shown[VIEW_TITLE_SIZE + 8];
  snprintf(shown, sizeof(shown), "%s%s", view->getTitleMarker(), view->place.title);
  HWND window = CreateWindowExA(WS_EX_LEFT, viewClassName(), shown, style, x, y, w, h, (HWND)parent, nullptr,
                                (HINSTANCE)viewSet.appInstance, nullptr);
  if (!window) return nullptr;
  // The view is attached only after CreateWindowExA returns, so messages sent during creation,
  // such as WM_CREATE, still find 0 here.
  SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)view);
  return window;
}

void destroyNativeWindow(void* window) {
  if (!window) return;
  // Detached first, because DestroyWindow sends WM_DESTROY before it returns and the procedure
  // would otherwise still find the view.
  SetWindowLongPtrA((HWND)window, GWLP_USERDATA, 0);
  DestroyWindow((HWND)window);
}

void setNativeWindowText(void* window, const char* text) {
  if (window) SetWindowTextA((HWND)window, text);
}

void showNativeWindow(void* window, int32_t command) {
  if (window) ShowWindow((HWND)window, command);
}

void focusNativeWindow(void* window) {
  if (window) SetFocus((HWND)window);
}

void raiseNativeWindow(View* view) {
  if (!view->load.window) return;
  SetWindowPos((HWND)view->load.window, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

void repaintNativeWindow(void* window) {
  // FALSE skips erasing the background; UpdateWindow then has WM_PAINT handled at once instead of
  // waiting for the message queue.
  InvalidateRect((HWND)window, nullptr, FALSE);
  UpdateWindow((HWND)window);
}

void postToNativeWindow(void* window, uint32_t message) {
  if (window) PostMessageA((HWND)window, message, 0, 0);
}

void View::moveNativeWindow(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (masterFrame.isMasterMode()) {
    MoveWindow((HWND)load.window, x, y, w, h, TRUE);
    return;
  }
  // HWND_NOTOPMOST takes away a topmost state and leaves the stacking order of an ordinary window
  // alone, while HWND_TOP raises a maximized view.
  HWND after = place.maximized ? HWND_TOP : HWND_NOTOPMOST;
  SetWindowPos((HWND)load.window, after, x, y, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

// In master mode the view is also made the active one among the views, even while it has no
// window.
void View::activate(bool force) {
  bool master = masterFrame.isMasterMode();
  if (load.window) {
    if (master || force) {
      // Enabling comes first because a disabled window cannot take the keyboard focus.
      EnableWindow((HWND)load.window, TRUE);
      SetActiveWindow((HWND)load.window);
      SetFocus((HWND)load.window);
    } else {
      SetActiveWindow((HWND)load.window);
    }
  }
  if (master) activateAmongViews(this);
}
