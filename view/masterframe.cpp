// Master frame and view tiling: the frame area and its settings ("-area",
// "-space"), the relative rectangles of the views by weight, their
// conversion to pixels, and the resizing of the tiling by the user (border
// clicks, growing and shrinking, Reset Views). Everything here is
// arithmetic over the view table; the few window calls sit behind small
// functions whose Win32 bodies are in masterframe_win.cpp.
#include "view/masterframe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/basic.h"
#include "lib/result.h"
#include "res/commandids.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "view/view.h"
#include "view/viewset.h"

MasterFrame masterFrame;
// A reference, not a copy: a write through either name changes the same byte, so
// toggleHorizontalLayout is seen by readers of both.
uint8_t& viewsStacked = masterFrame.stacked;


namespace {
const int64_t WEIGHT_STEP = 200;         // one enlarge step, per mille of a share
// enlarge tests this limit before it adds its step, so a weight of 1900 can still end at 2100.
const int64_t MAX_WEIGHT = 2000;
const int64_t MIN_WEIGHT = 200;
const int64_t LEAN_X = 30000;            // a lean start: one view of 40 % in the middle
const int64_t LEAN_W = 40000;
const int32_t MIN_VIEW_WINDOW_PX = 100;
const int32_t MIN_CLIENT_PX = 10;
const int32_t BORDER_COLUMNS = 2;        // columns at either side that resize
const int32_t SCROLL_TRACK_MARGIN_PX = 10;
const uint32_t MSG_LBUTTONDOWN = 0x0201;
const uint32_t MSG_LBUTTONUP = 0x0202;
const uint32_t MSG_RBUTTONDOWN = 0x0204;
const uint32_t MSG_RBUTTONUP = 0x0205;
}  // namespace

// ---- construction -----------------------------------------------------------------

MasterFrame::MasterFrame() {
  surroundings = nullptr;
  startInMasterFrame = 1;
  isolatedFrame = 1;
  frameMenuEnabled = 1;   // the frame window, made only in master-frame mode, carries the main menu
  menuBarHeight = 0;
  borderAllowanceX = borderAllowanceY = 0;
  // setArea clamps against these two, and setDefaultLayout fills them, so the defaults have to be
  // set before an area is parsed. With zeros here the clamped width and height would both come out
  // as 0.
  workW = workH = 0;
  x = 20;
  y = 20;
  w = 800;
  h = 600;
  areaExtra = DEFAULT_AREA_EXTRA;
  stacked = 0;
  frameMode = 0;
  bookmarkStore = nullptr;
  window = nullptr;
  clientRect = PixelRect{0, 0, 0, 0};
  workRect = PixelRect{0, 0, 0, 0};
  width = 760;
  widthThird = 200;
  widthHalf = 300;
  usableHeight = 500;
  currentView = 0;
  lastMenuSelectTick = 0;
  coveredView = -1;
  coverTitle[0] = '\0';
}

// ---- geometry and area -------------------------------------------------------------

void MasterFrame::readWorkArea() {
  // Starts from the whole desktop and only ever narrows it, edge by edge: a desktop bottom of 1080
  // and a work area bottom of 1040 give 1040. If the work area can't be queried, the desktop
  // rectangle stands. Only workRect is refreshed; workW and workH keep their values.
  queryDesktopRect(&workRect);
  PixelRect area;
  if (queryWorkArea(&area)) {
    if (area.left > workRect.left) workRect.left = area.left;
    if (area.top > workRect.top) workRect.top = area.top;
    if (area.right < workRect.right) workRect.right = area.right;
    if (area.bottom < workRect.bottom) workRect.bottom = area.bottom;
  }
}

void MasterFrame::setDefaultLayout() {
  frameMode = startInMasterFrame ? 1 : 0;
  readWorkArea();
  workW = workRect.right - workRect.left;
  workH = workRect.bottom - workRect.top;
  x = workRect.left + 20;
  y = workRect.top + 20;
  w = workW - 40;
  h = workH - 60;
  width = w;
  widthThird = w / 3;
  widthHalf = w / 2;
  // The division drops a started row and the + 1 adds a full one. With a row of R pixels and h =
  // 80 + 3.5 R the result is 4 R + 20.
  usableHeight = ((h - 80) / USABLE_ROW_PX + 1) * USABLE_ROW_PX + 20;
}

// Reads "x:y:w:h" with an optional fifth number for the extra. atol stops at the colon, and a
// field without digits counts as 0, so "10:20:800:" has four values and a height of 0, which
// setArea then raises to its minimum. The text must not be null; what follows a fifth number is
// ignored.
int MasterFrame::parseArea(const char* text) {
  int32_t values[5] = {0, 0, 0, 0, 0};
  int32_t found = 0;
  const char* cursor = text;
  while (found < 5) {
    values[found++] = (int32_t)atol(cursor);
    const char* colon = strchr(cursor, ':');
    if (!colon) break;
    cursor = colon + 1;
  }
  // Refused before setArea is called, so the area in force stays as it was.
  if (found < 4) return RESULT_REPORTED;
  int32_t extra = found == 5 ? values[4] : DEFAULT_AREA_EXTRA;
  return setArea(values[0], values[1], values[2], values[3], extra, false);
}

// Takes one to four margins and turns them into an area inside the work rectangle. Unlike in
// parseArea, the loop also stops at the end of the text: an empty string gives the default
// margins, and "10:" counts as one value, not two.
int MasterFrame::parseSpace(const char* text) {
  int32_t values[4] = {0, 0, 0, 0};
  int32_t found = 0;
  const char* cursor = text;
  while (found < 4 && *cursor) {
    values[found++] = (int32_t)atol(cursor);
    const char* colon = strchr(cursor, ':');
    if (!colon) break;
    cursor = colon + 1;
  }
  int32_t top = DEFAULT_SPACE_MARGIN, right = DEFAULT_SPACE_MARGIN;
  int32_t bottom = DEFAULT_SPACE_MARGIN, left = DEFAULT_SPACE_MARGIN;
  // The order is that of CSS margins, clockwise from the top: "5:10" means 5 above and below, 10
  // at the left and right.
  switch (found) {
    case 1: top = right = bottom = left = values[0]; break;
    case 2: top = bottom = values[0]; left = right = values[1]; break;
    case 3: top = values[0]; left = right = values[1]; bottom = values[2]; break;
    case 4: top = values[0]; right = values[1]; bottom = values[2]; left = values[3]; break;
    default: break;
  }
  // The margins count from the edges of the work rectangle, so it is read afresh first. In a
  // rectangle of 0,0 to 1920,1040 the text "10:20:30:40" gives x = 40, y = 10, a width of 1920 -
  // 20 - 40 = 1860 and a height of 1040 - 30 - 10 = 1000.
  readWorkArea();
  if (top >= workRect.bottom || left >= workRect.right) return RESULT_REPORTED;
  int32_t areaX = workRect.left + left;
  int32_t areaY = workRect.top + top;
  int32_t areaW = workRect.right - right - areaX;
  int32_t areaH = workRect.bottom - bottom - areaY;
  // Margins that leave too little room are refused here; passed on, setArea would enlarge the area
  // and the margins would no longer hold.
  if (areaW < MIN_SPACE_WIDTH || areaH < MIN_SPACE_HEIGHT) return RESULT_REPORTED;
  return setArea(areaX, areaY, areaW, areaH, DEFAULT_AREA_EXTRA, false);
}

int MasterFrame::setArea(int32_t areaX, int32_t areaY, int32_t areaW, int32_t areaH, int32_t extra,
                         bool exactHeight) {
  x = areaX;
  y = areaY;
  w = areaW;
  h = areaH;
  // Size comes before position, because the furthest allowed x depends on the final width: with
  // workW 1920 and w 800, an x of 1500 becomes 1120. The upper size limit is tested after the
  // lower one and so wins on a very small desktop. In trace mode the numbers are taken as given.
  if (!traceMode) {
    if (w < MIN_AREA_WIDTH) w = MIN_AREA_WIDTH;
    if (w > workW) w = workW;
    if (h < MIN_AREA_HEIGHT) h = MIN_AREA_HEIGHT;
    if (h > workH) h = workH;
    if (x > workW - w) x = workW - w;
    if (x < 0) x = 0;
    if (y > workH - h) y = workH - h;
    if (y < 0) y = 0;
  }
  areaExtra = extra;
  width = w;
  widthThird = w / 3;
  widthHalf = w / 2;
  // Rounds down to whole rows after setting one row aside, then adds 20: h = 3.5 R gives 2 R + 20.
  // With exactHeight the height is used unrounded.
  usableHeight = exactHeight ? h : ((h - USABLE_ROW_PX) / USABLE_ROW_PX) * USABLE_ROW_PX + 20;
  return RESULT_DONE;
}

// Right and bottom are what remains up to the far edges of workRect as last read, so a caller that
// needs current margins calls readWorkArea first. With a right edge of 1920, x = 40 and w = 1860
// leave 20.
int MasterFrame::getSpaceMargins(int32_t* top, int32_t* right, int32_t* bottom, int32_t* left) const {
  *top = y;
  *right = workRect.right - x - w;
  *bottom = workRect.bottom - y - h;
  *left = x;
  return RESULT_DONE;
}

// In master mode positions count from the frame's client area, hence an origin of 0 and a size
// from clientRect; otherwise they are the frame area's own values.
int32_t MasterFrame::getOriginX() const { return isMasterMode() ? 0 : x; }
int32_t MasterFrame::getOriginY() const { return isMasterMode() ? 0 : y; }
int32_t MasterFrame::getWidth() const { return isMasterMode() ? clientRect.right - clientRect.left : w; }
int32_t MasterFrame::getHeight() const { return isMasterMode() ? clientRect.bottom - clientRect.top : h; }
// Multiplies before dividing, since rel / TILE_UNITS alone would be 0 for anything below the full
// width. The fraction is cut off: 33333 of 100000 units across 1920 pixels give 639.
int32_t MasterFrame::toPixelsX(int64_t rel) const { return (int32_t)(rel * getWidth() / TILE_UNITS); }
int32_t MasterFrame::toPixelsY(int64_t rel) const { return (int32_t)(rel * getHeight() / TILE_UNITS); }

// ---- tiling -------------------------------------------------------------------------

int setrelpos(View* view, int64_t relX, int64_t relY, int64_t relW, int64_t relH) {
  if (relX < 0 || relX > TILE_UNITS || relY < 0 || relY > TILE_UNITS)
    return logError("setrelpos: wrong position x=%d y=%d w=%d h=%d", (int)(relX / 1000), (int)(relY / 1000),
                    (int)(relW / 1000), (int)(relH / 1000)) +
           RESULT_REPORTED;
  // The sums are tested too: with 100000 units, x = 60000 and a width of 50000 are each in range
  // but would end at 110000.
  if (relW < 0 || relW > TILE_UNITS || relH < 0 || relH > TILE_UNITS || relX + relW > TILE_UNITS ||
      relY + relH > TILE_UNITS)
    return logError("setrelpos: wrong size x=%d y=%d w=%d h=%d", (int)(relX / 1000), (int)(relY / 1000),
                    (int)(relW / 1000), (int)(relH / 1000)) +
           RESULT_REPORTED;
  // Written only after both checks have passed, so a refused call leaves the old rectangle whole.
  view->place.relX = relX;
  view->place.relY = relY;
  view->place.relW = relW;
  view->place.relH = relH;
  return RESULT_DONE;
}

// Lays the views side by side over the full height, in relative units. A weight moves the border
// to the view's left: what a view has above the default is taken from its left neighbour's share.
// Of three views where the middle one weighs 1.2 times the default, the shares are 0.8, 1.2 and 1,
// still 3 in total. The sum holds only while the first view keeps the default weight, as it has no
// left neighbour to balance it.
int MasterFrame::computeTiling() {
  if (viewCount == 0) return RESULT_NOTHING_DONE;
  int64_t step = TILE_UNITS / viewCount;
  int64_t runningX = 0;
  int result = RESULT_DONE;
  for (int32_t i = 0; i < viewCount; i++) {
    View* view = views[i];
    if (!view) continue;
    int64_t share = view->place.weight;
    if (i + 1 < viewCount && views[i + 1]) share += DEFAULT_WEIGHT - views[i + 1]->place.weight;
    int64_t relW = step * share / DEFAULT_WEIGHT;
    int placed;
    // A maximized view covers everything, yet runningX still advances by its normal share, so the
    // views after it keep their places in the tiling.
    if (view->place.maximized) placed = setrelpos(view, 0, 0, TILE_UNITS, TILE_UNITS);
    else if (liveConfig.startLean && !isMasterMode() && viewCount == 1)
      placed = setrelpos(view, LEAN_X, 0, LEAN_W, TILE_UNITS);
    else placed = setrelpos(view, runningX, 0, relW, TILE_UNITS);
    if (placed != RESULT_DONE) result = placed;   // that view keeps its rectangle; the others are still tiled
    runningX += relW;
  }
  return result;
}

// Turns the relative rectangles into pixels. With move set the native windows follow and are
// redrawn; without it only the sizes kept in the views change. Run computeTiling first if weights
// or the number of views have changed.
int MasterFrame::placeViews(bool move) {
  if (viewCount == 0) return RESULT_NOTHING_DONE;
  int32_t originX = getOriginX(), originY = getOriginY();
  for (int32_t i = 0; i < viewCount; i++) {
    View* view = views[i];
    if (!view) continue;
    int32_t px, py, pw, ph;
    // The tiling is always computed as columns; stacking swaps the axes here, so relX becomes the
    // distance from the top and relW the height. Switching the layout therefore needs no new
    // tiling.
    if (stacked) {
      px = originX + toPixelsX(view->place.relY);
      py = originY + toPixelsY(view->place.relX);
      pw = toPixelsX(view->place.relH);
      ph = toPixelsY(view->place.relW);
    } else {
      px = originX + toPixelsX(view->place.relX);
      py = originY + toPixelsY(view->place.relY);
      pw = toPixelsX(view->place.relW);
      ph = toPixelsY(view->place.relH);
    }
    if (move) view->moveWindow(px, py, pw, ph);
    else view->setSize(px, py, pw, ph);
  }
  return RESULT_DONE;
}

void MasterFrame::toggleHorizontalLayout() {
  stacked = stacked ? 0 : 1;
  // Code 1 goes out before the views move and code 2 after they have their new places.
  notifyAllViews(1, 0, 0);
  (void)placeViews(true);   // without views there is nothing to place
  notifyAllViews(2, 0, 0);
}

void MasterFrame::notifyAllViews(int32_t code, int32_t a, int32_t b) {
  // Stops at the first empty slot, whereas the tiling loops skip empty slots and go on.
  for (int32_t i = 0; i < viewCount && views[i]; i++) views[i]->notify(code, a);
}

void MasterFrame::takeFrameRectangle(int32_t left, int32_t top, int32_t frameW, int32_t frameH, bool clamp) {
  // Both the clamping and the margins computed below depend on workRect, so it has to be current
  // before either.
  readWorkArea();
  x = left;
  y = top;
  w = frameW;
  h = frameH;
  if (clamp) {
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    int32_t workWidth = workRect.right - workRect.left, workHeight = workRect.bottom - workRect.top;
    if (w > workWidth) w = workWidth;
    if (h > workHeight) h = workHeight;
  }
  width = w;
  widthThird = w / 3;
  widthHalf = w / 2;
  // a rectangle refused is reported there, and without views there is
  // nothing to place: the frame area and the space setting follow anyway
  (void)computeTiling();
  (void)placeViews(true);
  int32_t top0, right0, bottom0, left0;
  getSpaceMargins(&top0, &right0, &bottom0, &left0);
  char text[SPACE_TEXT_CHARS + 1];
  // Same order as parseSpace reads four values, so the saved text can be parsed again: the area
  // 40, 10, 1860 by 1000 in a work rectangle of 1920 by 1040 is written as "10:20:30:40".
  snprintf(text, sizeof(text), "%d:%d:%d:%d", top0, right0, bottom0, left0);
  copyString(liveConfig.spaceText, text, AREA_TEXT_SIZE);
  (void)liveConfig.touch(AREA_KEY);   // a key of the table: cannot fail
  (void)liveConfig.touch(SPACE_KEY);
}

// The frame handles only its own maximizing; other commands go to the view that menuTarget picks.
// Without such a view the command is dropped, and the result is still RESULT_DONE.
int MasterFrame::runMenuCommand(int32_t id) {
  if (id == CMD_MAXIMIZE_MASTER_FRAME) return toggleMaximized();
  View* target = menuTarget();
  if (target) (void)target->executeCommand(id, 0, 0);   // the command reports its own failure
  return RESULT_DONE;
}

// ---- the view's size ------------------------------------------------------------------

void View::setSize(int32_t x, int32_t y, int32_t w, int32_t h) {
  place.windowX = x;
  place.windowY = y;
  // A narrow tile is widened but not shifted, so with many views in a small area neighbours can
  // overlap: a tile of 60 pixels gets a window of 100.
  place.windowW = w < MIN_VIEW_WINDOW_PX ? MIN_VIEW_WINDOW_PX : w;
  place.windowH = h < MIN_VIEW_WINDOW_PX ? MIN_VIEW_WINDOW_PX : h;
  clientW = place.windowW - masterFrame.borderAllowanceX;
  clientH = place.windowH - masterFrame.borderAllowanceY;
  if (clientW < MIN_CLIENT_PX) clientW = MIN_CLIENT_PX;
  if (clientH < MIN_CLIENT_PX) clientH = MIN_CLIENT_PX;
  // recalc is left out while the line height is 0, as before a font is set.
  if (lineHeight) recalc();
  search.state.hitMapSize = 0;
  (void)updateMaskScroll();   // no font yet or too narrow a window: nothing to fit
}

void View::moveWindow(int32_t x, int32_t y, int32_t w, int32_t h) {
  // Without a window not even the stored size changes; placeViews(false) goes to setSize directly
  // and does record it.
  if (!load.window) return;
  setSize(x, y, w, h);
  // Raised only during the native move, so that code run from inside that call can tell it from
  // other moves.
  place.moving = 1;
  // Takes the size from place, not the parameters, because setSize may have raised it to the
  // minimum.
  moveNativeWindow(x, y, place.windowW, place.windowH);
  place.moving = 0;
  (void)updateMaskScroll();   // no font yet or too narrow a window: nothing to fit
  composeScreen();
  redraw();
}

// ---- weights and resizing by the user ---------------------------------------------------

int View::enlarge(int32_t direction) {
  // Direction -1 pushes the left border outwards by raising this view's own weight, which
  // computeTiling takes from the left neighbour; without one there is nothing to take. Direction 1
  // pushes the right border by lowering the right neighbour's weight: 200 less there adds 200 to
  // this view's share.
  if (direction == -1) {
    if (!lview()) return RESULT_NOTHING_DONE;
    logMessage("[note] %d: inc own weight", place.index);
    if (place.weight >= MAX_WEIGHT) return RESULT_NOTHING_DONE;
    place.weight += WEIGHT_STEP;
  } else if (direction == 1) {
    View* right = rview();
    if (!right || right->place.weight <= MIN_WEIGHT) return RESULT_NOTHING_DONE;
    right->place.weight -= WEIGHT_STEP;
  } else {
    return RESULT_NOTHING_DONE;
  }
  // this view and a neighbour are there; a rectangle refused is reported there
  (void)masterFrame.computeTiling();
  (void)masterFrame.placeViews(true);
  return RESULT_DONE;
}

// Grows a view when its border is clicked. RESULT_DONE means the click was not taken as a border
// click, RESULT_NOTHING_DONE that it was, even if enlarge found no room, and RESULT_REPORTED that
// the cell lies too far outside the text area.
int View::handleBorderClick(uint32_t message, int32_t x, int32_t y, int32_t row, int32_t column,
                            int32_t columnCount) {
  if (row > rows + 10 || column > columnCount) return RESULT_REPORTED;
  if (masterFrame.stacked || place.maximized) return RESULT_DONE;
  // Unless one-click resizing is on, only the lowest rows count as border: with 40 rows, those
  // from row 38 down.
  if (row < rows - 2 && !vlConfig.getFlag(OPT_ONE_CLICK_RESIZE)) return RESULT_DONE;
  bool onScrollBar = isOnScrollBar(x, y);
  if ((message == MSG_LBUTTONDOWN || message == MSG_LBUTTONUP) && !onScrollBar) {
    // With 80 columns, 0 and 1 are the left border and 78 and above the right one.
    bool first = column < BORDER_COLUMNS, last = column >= columnCount - BORDER_COLUMNS;
    if (!first && !last) return RESULT_DONE;
    // While editing, a click on text in the first columns is left to the editor; only a cell past
    // the line's end resizes there.
    if (first && isEditing() && checkWordAtCell(row, column) < CELL_PAST_LINE) return RESULT_DONE;
    (void)enlarge(first ? -1 : 1);   // no room or no neighbour: the tiling stays
    return RESULT_NOTHING_DONE;
  }
  if ((message == MSG_RBUTTONDOWN || message == MSG_RBUTTONUP) && onScrollBar &&
      x >= scrollTrackX() + SCROLL_TRACK_MARGIN_PX) {
    (void)enlarge(1);   // as above
    return RESULT_NOTHING_DONE;
  }
  return RESULT_DONE;
}

void View::resetViews(bool noRaise) {
  bool expand = liveConfig.doubleClickExpand != 0;
  // Has to run before the views are raised, because raising them changes what covers what.
  if (expand) masterFrame.findCoveringWindow();
  bool weightsDiffer = false, unmaximized = false;
  for (int32_t i = 0; i < viewCount && views[i]; i++) {
    View* view = views[i];
    if (view->place.weight != views[0]->place.weight) weightsDiffer = true;
    if (viewCount > 1 && view->place.maximized) {
      view->toggleMaximize(true);
      unmaximized = true;
    }
    if (!noRaise && view != this) raiseNativeWindow(view);
  }
  // Raised after all the others, so this view ends up on top.
  if (!noRaise) raiseNativeWindow(this);
  if (!expand) return;
  if (masterFrame.coveredView >= 0) {
    if (traceMode) logMessage("view %d covered by %.20s", masterFrame.coveredView + 1, masterFrame.coverTitle);
    return;
  }
  // Only a middle view expands, since it takes room from both sides. A call that has just ended a
  // maximized state stops here too.
  if (unmaximized || viewCount < 3 || place.index == 0 || place.index == viewCount - 1) return;
  int64_t step = liveConfig.expandWeight;
  // Works as a toggle: unequal weights go back to the default, equal ones expand this view. With
  // step s its own weight rises by s and the right neighbour's falls by s, so its share grows by 2
  // s and each neighbour loses s.
  if (weightsDiffer) {
    for (int32_t i = 0; i < viewCount && views[i]; i++) views[i]->place.weight = DEFAULT_WEIGHT;
  } else {
    if (place.weight < MAX_WEIGHT) place.weight += step;
    View* right = rview();
    if (right && right->place.weight > step) right->place.weight -= step;
  }
  // at least three views are there; a rectangle refused is reported there
  (void)masterFrame.computeTiling();
  (void)masterFrame.placeViews(true);
}

// ---- POSIX bodies ---------------------------------------------------------------------------

#ifndef _WIN32
bool queryWorkArea(PixelRect*) { return false; }
// A fixed desktop size; as queryWorkArea fails here, readWorkArea uses it unchanged.
void queryDesktopRect(PixelRect* desktop) { *desktop = PixelRect{0, 0, POSIX_DESKTOP_WIDTH, POSIX_DESKTOP_HEIGHT}; }

int MasterFrame::createWindow() { return RESULT_DONE; }
void MasterFrame::setTitle(const char*) {}
int MasterFrame::toggleMinimized() { return RESULT_DONE; }
int MasterFrame::toggleMaximized() { return RESULT_DONE; }
int MasterFrame::updateMenuStates() { return RESULT_NOTHING_DONE; }
void MasterFrame::destroyWindow() { window = nullptr; }

// Without windows there is nothing to cover a view.
int MasterFrame::findCoveringWindow() {
  // Clearing these marks lets resetViews go on to the weights instead of stopping at a covered
  // view.
  for (int32_t i = 0; i < viewCount && views[i]; i++) views[i]->place.covered = 0;
  coveredView = -1;
  coverTitle[0] = '\0';
  return 0;
}

int MasterFrame::switchFrameMode(bool overscan) {
  frameMode = isMasterMode() ? 0 : 1;
  // The flag is stored inverted: overscan switches the isolated frame off.
  isolatedFrame = overscan ? 0 : 1;
  (void)placeViews(false);   // without views there is nothing to place
  // The framemode setting writes back the mode in force.
  liveConfig.startInMasterFrame = isMasterMode() ? 1 : 0;
  liveConfig.isolatedFrame = isolatedFrame;
  (void)liveConfig.touch(FRAMEMODE_KEY);   // a key of the table: cannot fail
  notifyAllViews(5, 0, 0);
  return RESULT_DONE;
}
#endif
