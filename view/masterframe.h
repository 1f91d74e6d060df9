// The master frame: the screen area all views share, and how the views are
// tiled inside it.
//
// Every view owns a relative rectangle in TILE_UNITS (1/100000) of the frame
// area, computed from the number of views and their weights; the relative
// rectangles become pixels whenever the area, the layout or the set of views
// changes. Views stand side by side; the horizontal layout transposes the
// same rectangles so that they stand one above the other.
//
// In master-frame mode (frameMode 1) the area is one top-level window with a
// menu and the views are its children; otherwise every view is a top-level
// window of its own inside the area. The frame window itself, its messages,
// the frame-mode switch and the covering-window test are Windows-only
// (masterframe_win.cpp); the POSIX bodies here have no windows to manage.
#pragma once

#include <cstdint>

struct View;
struct ViewSurroundings;
struct BookmarkStore;

// ---- records ------------------------------------------------------------------

// A rectangle in pixels; right and bottom are exclusive.
struct PixelRect {
  int32_t left, top, right, bottom;
};

const int32_t DEFAULT_AREA_EXTRA = 20;       // fifth value of the area setting
const int32_t DEFAULT_SPACE_MARGIN = 20;     // pixels, a side the space setting leaves unset
const int32_t MIN_AREA_WIDTH = 450;          // setArea outside trace mode, pixels
const int32_t MIN_AREA_HEIGHT = 200;
const int32_t MIN_SPACE_WIDTH = 100;         // parseSpace refuses smaller areas, pixels
const int32_t MIN_SPACE_HEIGHT = 50;
const int32_t USABLE_ROW_PX = 15;            // usableHeight is fitted to rows this high
const int32_t SPACE_TEXT_CHARS = 39;         // the space text WM_SIZE writes back
const int32_t COVER_TITLE_SIZE = 200;

// Configuration keys the frame writes back.
const int32_t AREA_KEY = 1;
const int32_t SPACE_KEY = 2;
const int32_t FRAMEMODE_KEY = 3;

struct MasterFrame {
  int32_t workW, workH;          // work area size, pixels (of workRect)
  int32_t x, y, w, h;            // frame area, screen pixels
  int32_t areaExtra;             // fifth area value; carried, never used for the layout
  uint8_t stacked;               // horizontal layout: views stand top to bottom
  int32_t frameMode;             // 1 master frame; anything else: free view windows
  void* window;                  // the frame window (HWND), master-frame mode only
  PixelRect clientRect;          // client rectangle of the frame window
  // Height of the frame window's menu bar, pixels: the window is this much
  // taller than the frame area, so the views keep the client area they had.
  int32_t menuBarHeight;
  PixelRect workRect;            // desktop rectangle clipped to the work area
  int32_t width, widthThird, widthHalf;   // w, w / 3, w / 2
  int32_t usableHeight;          // frame height fitted to whole USABLE_ROW_PX rows, plus 20
  int32_t currentView;           // index of the last activated view
  int64_t lastMenuSelectTick;    // ms tick of the last WM_MENUSELECT
  int32_t coveredView;           // findCoveringWindow: index of the covered view, -1 none
  char coverTitle[COVER_TITLE_SIZE];   // title of the window that covers it
  // What the views made here ask of the program around them; the program
  // sets it once, before the first view (null until then).
  ViewSurroundings* surroundings;
  // The program's bookmark store, handed to every view made here; set once
  // at start-up by the program that owns it, null without bookmarks.
  BookmarkStore* bookmarkStore;
  // The frame values set by start-up.
  uint8_t startInMasterFrame;    // 1: the views start inside the master frame
  uint8_t isolatedFrame;         // free view windows get a resizable frame, else popups
  uint8_t frameMenuEnabled;      // the frame window class gets the menu "VelmMenu"
  int32_t borderAllowanceX;      // window minus client width of a view window, pixels
  int32_t borderAllowanceY;

  MasterFrame();

  // geometry and area
  void readWorkArea();
  void setDefaultLayout();
  [[nodiscard]] int parseArea(const char* text);    // RESULT_REPORTED for fewer than four fields
  [[nodiscard]] int parseSpace(const char* text);   // RESULT_REPORTED for margins beyond the work area
  // Takes the area, fitted into the work area outside trace mode; always RESULT_DONE.
  int setArea(int32_t areaX, int32_t areaY, int32_t areaW, int32_t areaH, int32_t extra, bool exactHeight);
  // The frame's distances from the work area's edges; always RESULT_DONE.
  int getSpaceMargins(int32_t* top, int32_t* right, int32_t* bottom, int32_t* left) const;
  bool isMasterMode() const { return frameMode == 1; }
  int32_t getOriginX() const;
  int32_t getOriginY() const;
  int32_t getWidth() const;
  int32_t getHeight() const;
  int32_t toPixelsX(int64_t rel) const;
  int32_t toPixelsY(int64_t rel) const;

  // tiling
  // RESULT_NOTHING_DONE without views; RESULT_REPORTED when setrelpos
  // refused a view's rectangle (that view keeps its own, the others are tiled).
  [[nodiscard]] int computeTiling();
  [[nodiscard]] int placeViews(bool move);         // RESULT_NOTHING_DONE without views
  void toggleHorizontalLayout();
  void notifyAllViews(int32_t code, int32_t a, int32_t b);
  // The frame area took the window rectangle (left, top, width, height): the
  // views are re-tiled and the space setting follows. clamp keeps the area
  // inside the work area, as a WM_SIZE does.
  void takeFrameRectangle(int32_t left, int32_t top, int32_t width, int32_t height, bool clamp);

  // the set of views (view/viewset.cpp)
  View* createView(int32_t index);   // null on failure, reported
  [[nodiscard]] int closeView(int32_t index);
  View* findActiveView();
  View* menuTarget();                // views[currentView], else views[0], else null

  // the frame window (masterframe_win.cpp; POSIX: no window)
  [[nodiscard]] int createWindow();   // RESULT_REPORTED (logged) when the system made no window
  void setTitle(const char* text);
  void setCurrentView(int32_t index) { currentView = index; }
  // These three always return RESULT_DONE: they change a mode and cannot fail.
  int toggleMinimized();
  int toggleMaximized();
  int switchFrameMode(bool overscan);
  [[nodiscard]] int updateMenuStates();
  [[nodiscard]] int runMenuCommand(int32_t id);
  int findCoveringWindow();          // the covered flag of the covered view, 0 none
  void destroyWindow();
};

extern MasterFrame masterFrame;

// Validates and stores a view's relative rectangle; RESULT_REPORTED (logged)
// when it leaves the unit square, the rectangle then stays as it was.
[[nodiscard]] int setrelpos(View* view, int64_t relX, int64_t relY, int64_t relW, int64_t relH);

// The desktop's work area in screen pixels: false when the system cannot
// tell (the rectangle is then left as it was).
bool queryWorkArea(PixelRect* workArea);
// The desktop window's rectangle.
void queryDesktopRect(PixelRect* desktop);
// The POSIX desktop: a fixed screen without task bar.
const int32_t POSIX_DESKTOP_WIDTH = 1600;
const int32_t POSIX_DESKTOP_HEIGHT = 1200;
