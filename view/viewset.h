// The set of views: the table of views in display order (left to right, or
// top to bottom in the horizontal layout), creating and closing views with
// the renumbering behind them, activation, redraw and broadcasts, the
// neighbours, the position markers in the titles and the rotation of the
// views' contents through a spare view.
//
// Invariant: views[i]->index == i for every i < viewCount; slots from
// viewCount on are null. Every insertion and removal renumbers the views
// behind it, and the neighbour lookups report any slip.
//
// The window calls (classes, CreateWindowExA, showing, focus, invalidation)
// sit in small functions with a Win32 body in viewwindow_win.cpp and a
// POSIX body in viewset.cpp, which has no windows.
#pragma once

#include <cstdint>

#include "settings/commandline.h"
#include "view/view.h"

const int32_t MAX_VIEWS = 100;
const int32_t BACKGROUND_SCHEDULE_MS = 1000;
const uint32_t FIND_DIALOG_RETARGET = 0x0400 + 261;   // WM_USER + 261 to the Find dialog

extern View* views[MAX_VIEWS];
extern int32_t viewCount;

// The column (0 or 1) of view index of count views in the last, incomplete
// row when the views are counted in rows of three, else -1.
int32_t lastRowSlot(int32_t index, int32_t count);

// Show commands, with the values of the system's SW_ constants.
const int32_t SHOW_HIDE = 0;
const int32_t SHOW_NORMAL = 1;
const int32_t SHOW_MINIMIZED = 2;
const int32_t SHOW_MAXIMIZED = 3;
const int32_t SHOW_SHOW = 5;
const int32_t SHOW_NOACTIVATE = 8;        // SW_SHOWNA
const int32_t SHOW_RESTORE = 9;

// The view set's program-wide values beside the table, one record owned by
// view/viewset.cpp (set up by the program's start, kept up by the views as
// they are made, activated and closed).
struct ViewSetState {
  // The program's bookmarks, handed to every view made (its load target asks
  // them around a rebuild of the texts); set when the program sets up. Before
  // the spare view, whose constructor reads it.
  RebuildBookmarks* bookmarksForViews = nullptr;
  View spareView{View::SpareView{}};     // swap space while contents rotate; empty between
  View* lastActiveView = nullptr;        // most recently created or activated
  int32_t findDialogView = -1;           // view the Find dialog works on, -1 closed
  void* findDialogWindow = nullptr;      // the Find dialog (HWND), null closed
  uint8_t restoreViewsPending = 0;       // the next activation restores every other view window
  void* appInstance = nullptr;           // module handle for classes and dialogs
  int32_t startShowCommand = SHOW_NORMAL;   // show command of the first window
  uint8_t backgroundScheduleOn = 0;      // view 0 runs the background schedule timer
  // POSIX: the window body refuses every new view window while this is set.
  uint8_t headlessWindowsRefused = 0;
};
extern ViewSetState viewSet;

// views[n - 1] for 1 <= n <= viewCount, else null.
View* viewByNumber(int32_t n);
void refreshAllViewTitles();
bool anyViewEditing();
bool hasTwoOrThreeViews();

// Destroys every view from last to first (shutdown).
void destroyAllViews();

// ---- window services (viewwindow_win.cpp; POSIX bodies in viewset.cpp) ----------------

// Kinds of view window.
const int32_t VIEW_WINDOW_CHILD = 0;      // child of the frame window
const int32_t VIEW_WINDOW_ISOLATED = 1;   // top-level with a resizable frame
const int32_t VIEW_WINDOW_POPUP = 2;      // top-level borderless popup

// Registers the frame class and the view class; RESULT_REPORTED when one
// cannot be registered.
[[nodiscard]] int registerWindowClasses();
// Creates a view window of the given kind; null on failure.
void* createNativeViewWindow(View* view, void* parent, int32_t kind, int32_t x, int32_t y, int32_t w, int32_t h);
void destroyNativeWindow(void* window);
void setNativeWindowText(void* window, const char* text);
void showNativeWindow(void* window, int32_t command);
void focusNativeWindow(void* window);
// Shows and raises the view's window without activating it.
void raiseNativeWindow(View* view);
// Invalidates the whole client area without erasing and paints it now.
void repaintNativeWindow(void* window);
void postToNativeWindow(void* window, uint32_t message);
