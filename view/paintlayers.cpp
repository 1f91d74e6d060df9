// The layers of a view's paint over a PaintSurface, bottom layer first:
// background and top bar, highlights, load show, help pictures, frame,
// bookmark pane, scroll bar, logo, message log, the top-right and mask-row
// buttons, the text rows, and the boxes on top (changed-files corner, info
// box, popup menus, tooltip, line/column box, loading box, stop button,
// horizontal-offset indicator). Every clickable element registers its hit
// rectangle while it is drawn. The bitmaps and device contexts, the display
// cache's copies and the help-picture strips are the Windows body's
// (view/painter_win.cpp); here is only what goes where, in which colour.
#include "view/paintlayers.h"
#include "text/filtermode.h"
#include "view/inputstate.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "lib/basic.h"
#include "lib/coi/coi.h"
#include "lib/paths.h"
#include "lib/result.h"
#include "settings/busyguard.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/clipauto.h"
#include "text/loadcore.h"
#include "text/loadhooks.h"
#include "text/loadstats.h"
#include "text/textstore.h"
#include "view/fontmetrics.h"
#include "view/masterframe.h"
#include "view/screen.h"
#include "view/viewset.h"

// Filled by position, so the values must keep the order of the fields in BookmarkPaneData. The
// drawers cope with both null pointers: without slots the list loop ends before its first entry,
// and without a carriesList hook carriesBookmarkList() asks the view itself.
BookmarkPaneData bookmarkPane = {"", nullptr, -1, 0, -1, 0, 180, 120, 1, nullptr};
// Latches set by drawMaskRowButtons once a find mask with a star or operators has been drawn. The
// first one keeps the gaps of "noseq" and "noops" reserved afterwards, so the other buttons do not
// jump when the mask changes.
uint8_t maskOpsSeen = 0, maskOpsSeenNarrow = 0;

namespace {

// ---- colours and skin places ----
const uint32_t WHITE = 0xFFFFFF;
// Blue is the high byte, so 0xFFFAFA is blue 255, green 250, red 250: a very pale blue, not a pale
// red.
const uint32_t BAR_FILL = 0xFFFAFA, BAR_LINE = 0xFFF0F0, BAR_LINE_PALE = 0xFFFDFD;
const uint32_t SEPARATOR = 0xFFCACA;
// With red in the low byte both are yellows; the flash line has less blue (0x50 against 0xBB) and
// so is the stronger one.
const uint32_t FOCUS_LINE = 0xBBFFFF, FLASH_LINE = 0x50FFFF;
const uint32_t BOX_YELLOW = 0xA0FFFF, INFO_YELLOW = 0xC8FFFF, BLACK = 0x000000;
const int32_t SMALL_ICON_Y = 509;   // the window buttons' row in the skin
const int32_t LOGO_SX = 280, LOGO_SY = 5, LOGO_W = 280, LOGO_H = 150;
const int32_t FRAME_W = 6;
const int32_t NAMED_STEP = 44;       // a named button and its gap
const int32_t NARROW_IMAGE_W = 33, NARROW_IMAGE_STEP = 35;
const int32_t LOG_BUTTON = 17;
// STOP_W_MAX is the button's largest width on screen and also the width of its picture in the
// skin, from which narrower buttons are scaled.
const int32_t STOP_W_MAX = 452, STOP_H = 35;
// One column below the 800 that drawRowRuns accepts, so a full-width row is not refused.
const int32_t SCREEN_COLUMNS_DRAWN = 799, SCREEN_ROWS_DRAWN = 599;
}  // namespace

// ---- skin drawing functions --------------------------------------------------------

void drawSkinPart(PaintSurface& surface, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x, int32_t y) {
  // Source and target have the same size, so nothing is scaled. The last argument is the
  // transparency, 0 meaning opaque.
  surface.skin(x, y, w, h, sx, sy, w, h, 0);
}

// A height above 0 squeezes or stretches the sprite vertically, while 0 or less keeps its own
// height. The button gets the drawn size, not the sprite's. A null sprite draws nothing and leaves
// the button as it was, so callers may pass the result of getSkinSprite directly.
void drawSkinSprite(PaintSurface& surface, int32_t x, int32_t y, const SkinSprite* sprite, ButtonRect* button,
                    int32_t height) {
  if (!sprite) return;
  int32_t w = sprite->getWidth(), h = sprite->getHeight();
  int32_t drawnH = height > 0 ? height : h;
  surface.skin(x, y, w, drawnH, sprite->left, sprite->top, w, h, 0);
  if (button) button->setFromSize(x, y, w, drawnH);
}

void drawLine(PaintSurface& surface, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
  surface.line(x0, y0, x1, y1, colour);
}

// Gives the size of the source rectangle a new place. The source {649, 105, 677, 134} placed at
// (500, 42) yields w 28, h 29 and the rectangle {500, 42, 528, 71}.
void placeRectLike(PaintRect* out, int32_t x, int32_t y, const PaintRect& source, int32_t* outW, int32_t* outH) {
  int32_t w = source.right - source.left, h = source.bottom - source.top;
  *outW = w;
  *outH = h;
  *out = {x, y, x + w, y + h};
}

// The edge is five pixels deep. Its outer three pixels have the given colours in either state,
// while the inner two turn white when the frame is not active. Only the 20 pixels next to each
// corner are set one by one, to mitre the edges; the straight parts between them are plain
// rectangles.
void drawBevelFrame(PaintSurface& surface, const PaintRect& r, uint32_t topColour, uint32_t leftColour,
                    uint32_t rightColour, uint32_t bottomColour, bool active) {
  const int32_t corner = 20, depth = 5, outer = 3;
  int32_t right = r.right, bottom = r.bottom;
  uint32_t innerTop = active ? topColour : WHITE, innerBottom = active ? bottomColour : WHITE;
  uint32_t innerLeft = active ? leftColour : WHITE, innerRight = active ? rightColour : WHITE;
  // The frame is drawn relative to the rectangle's own corner.
  int32_t ox = r.left, oy = r.top;
  // From here on right and bottom are the width and height, because all positions below are
  // relative to (ox, oy).
  right -= ox;
  bottom -= oy;
  for (int32_t x = 0; x < right; x++) {
    if (x > corner && x < right - corner) continue;
    for (int32_t j = 0; j < depth; j++) {
      // Cuts the corner along its diagonal: column x = 2 gets rows 0 to 2 of the top edge, and
      // rows 3 and 4 are left to the side edge drawn further down.
      if (j > x || right - j < x) continue;
      surface.fill(ox + x, oy + j, ox + x + 1, oy + j + 1, j < outer ? topColour : innerTop);
      surface.fill(ox + x, oy + bottom - j, ox + x + 1, oy + bottom - j + 1, j < outer ? bottomColour : innerBottom);
    }
  }
  surface.fill(ox + corner, oy, ox + right - corner, oy + 3, topColour);
  surface.fill(ox + corner, oy + 3, ox + right - corner, oy + 5, innerTop);
  surface.fill(ox + corner, oy + bottom - 2, ox + right - corner, oy + bottom, bottomColour);
  surface.fill(ox + corner, oy + bottom - 4, ox + right - corner, oy + bottom - 2, innerBottom);
  // The sides come after the top and bottom edges, so on the shared diagonal pixels, such as (2,
  // 2), the side colour wins.
  for (int32_t y = 0; y < bottom; y++) {
    if (y > corner && y < bottom - corner) continue;
    for (int32_t j = 0; j < depth; j++) {
      if (j > y || bottom - j <= y) continue;
      surface.fill(ox + j, oy + y, ox + j + 1, oy + y + 1, j < outer ? leftColour : innerLeft);
      surface.fill(ox + right - j, oy + y, ox + right - j + 1, oy + y + 1, j < outer ? rightColour : innerRight);
    }
  }
  surface.fill(ox, oy + corner, ox + 3, oy + bottom - corner, leftColour);
  surface.fill(ox + 3, oy + corner, ox + 5, oy + bottom - corner, innerLeft);
  surface.fill(ox + right - 2, oy + corner, ox + right, oy + bottom - corner, rightColour);
  surface.fill(ox + right - 4, oy + corner, ox + right - 2, oy + bottom - corner, innerRight);
}

// Draws four dashed lines, one pixel apart around the middle of the height, that fade to white
// from left to right. The first line starts lightest and fades four times as fast as the last:
// with length 200 it is white from offset 50, while the last line gets there only at the far end.
void drawFadingDashes(PaintSurface& surface, int32_t x0, int32_t y0, int32_t length, int32_t height) {
  static const int32_t base[4] = {30, 20, 10, 0};
  static const int32_t speed[4] = {4, 3, 2, 1};
  if (length <= 0) return;
  for (int32_t i = 0; i < 4; i++) {
    int32_t y = y0 + height / 2 + (i - 2);
    int32_t e = base[i], s = speed[i];
    for (int32_t o = 0; o < length; o += 10) {
      // The share of the fade in percent, limited to 100. It is computed in 64 bits because the
      // product of speed, offset and 100 could pass 32 bits for a long line.
      int64_t f = (int64_t)s * o * 100 / length;
      if (f > 100) f = 100;
      // Red and green run from 200 + e to 255 and blue from 190 + e to 255, so every line ends in
      // pure white whatever its starting shade.
      int32_t gr = e + (int32_t)((55 - e) * f / 100) + 200;
      int32_t b = e + (int32_t)((65 - e) * f / 100) + 190;
      if (b > 255) b = 255;
      uint32_t colour = (uint32_t)gr | (uint32_t)gr << 8 | (uint32_t)b << 16;
      surface.line(x0 + o, y, x0 + o + 5, y, colour);
    }
  }
}

// Returns 1 when the view is too narrow for the gauge, else 0, also when fewer than 100 texts are
// loaded and nothing is drawn. load.store is used without a test, so a store must be present.
int View::drawLoadedFilesGauge(PaintSurface& surface) {
  const int32_t full = 1000, segment = 25;
  int32_t n = (int32_t)load.store->getTextCount();
  if (n > full) n = full;
  if (n < 100) return 0;
  int32_t w = clientW * 2 / 3;
  if (w > 800) w = 800;
  if (w < 250) return 1;
  int32_t x = (clientW - w) / 2, y = clientH - 180;
  if (surface.selectFont(PAINT_FONT_BOOK)) {
    static const char label[] = "Loaded files:";
    surface.setMode(1);
    surface.setTextColour(BLACK);
    surface.drawText(label, (int32_t)strlen(label), x, y, x + w, y + 2 * (bookLineHeight > 0 ? bookLineHeight : 16),
                     PAINT_TEXT_SINGLE);
    surface.restoreFont();
  }
  y += bookLineHeight > 0 ? bookLineHeight + 4 : 20;
  // Whole segments only. A client width of 1200 gives w = 800 and 32 segments; with 500 texts 32 *
  // 500 / 1000 = 16 of them are filled. From 1000 texts on the gauge is full.
  int32_t segments = w / segment, filled = segments * n / full;
  for (int32_t i = 0; i < segments; i++) {
    // The first and the last segment have their own end pictures, and those between share the
    // middle one.
    int32_t piece = i == 0 ? 0 : (i == segments - 1 ? 2 : 1);
    surface.skinCopy(x + i * segment, y, segment, 25, 288 + piece * segment, i < filled ? 668 : 700);
  }
  return 0;
}

// ---- named buttons ----------------------------------------------------------------

void View::drawNamedButton(PaintSurface& surface, const char* name, uint8_t on, int32_t x, int32_t y,
                           ButtonRect* button, int32_t width) {
  int32_t sx = 0, sy = 0;
  // findNamedButton does not log an unknown name, so it is logged here. The button keeps the state
  // it had, which during a paint is the one left by resetButtonRects().
  if (findNamedButton(name, on, &sx, &sy) != RESULT_DONE) {
    logError("no button: %s", name ? name : "");
    return;
  }
  sx += SKIN_GRID_X;
  sy += SKIN_GRID_Y;
  if (width <= 0 || width > NAMED_BUTTON_W) width = NAMED_BUTTON_W;
  // A narrower button shows the middle of its image instead of a squeezed one: width 30 starts 5
  // pixels further right in the skin and loses 5 pixels on each side.
  if (width < NAMED_BUTTON_W) sx += (NAMED_BUTTON_W - width) / 2;
  surface.skin(x, y, width, NAMED_BUTTON_H, sx, sy, width, NAMED_BUTTON_H, 0);
  if (button) setButtonRect(*button, x, y, width, NAMED_BUTTON_H);
}

// The icons of the 16 states lie 15.95 skin pixels apart, so the product is rounded for each state
// instead of adding a whole step. State 2 gives 304.9, hence 305, and state 15 gives 512.
int32_t loadFilterIconY(int32_t n) { return (int32_t)lround(273 + n * 15.95); }

// Multiplies before dividing, so the fraction of the 20.2 pixel spacing is not lost at each step:
// index 8 gives 318 + 1456 / 9 = 479, where eight steps of 20 would give 478.
int32_t setIconSkinX(int32_t i) { return 318 + i * 182 / 9; }

// Builds the text of the loading box: a heading, the spinner on its own line and, with statistics,
// a line with the name and the amounts. The result is cut to 90 characters even if the buffer is
// larger. A null name is written as an empty one.
void formatLoadingText(char* out, int32_t outSize, int32_t spinnerTick, bool haveStats, const char* name,
                       int64_t elapsed, int64_t done, int64_t total) {
  static const char spinner[] = "\\|/-";
  // The mask keeps the index within the four spinner characters for any tick, also a negative one.
  char s = spinner[spinnerTick & 3];
  const int32_t limit = 91;   // 90 characters and the NUL
  if (outSize > limit) outSize = limit;
  if (!haveStats) {
    snprintf(out, (size_t)outSize, "loading ...\n%c", s);
    return;
  }
  // Changes between a blank and a dot every 500 ms of elapsed time, so the line shows progress
  // even while the amounts stand still.
  char d = " ."[(elapsed / 500) & 1];
  const char* unit = "bytes";
  // Both amounts change unit together as soon as one passes a million, so they stay comparable:
  // 2500000 of 12000000 reads "2 mb / 12 mb". The division truncates, so 400000 of 3000000 reads
  // "0 mb / 3 mb".
  if (done > 1000000 || total > 1000000) {
    unit = "mb";
    done /= 1000000;
    total /= 1000000;
  }
  // A total of 0 leaves out the second figure.
  if (total != 0)
    snprintf(out, (size_t)outSize, "loading ...\n%c\n%s %c %ld %s / %ld %s", s, name ? name : "", d, (long)done, unit,
             (long)total, unit);
  else
    snprintf(out, (size_t)outSize, "loading ...\n%c\n%s %c %ld %s", s, name ? name : "", d, (long)done, unit);
}

// ---- the layers ----------------------------------------------------------------------

namespace {

// What one paint notes before it draws (Part of the top bar and the buttons).
struct PaintNotes {
  int32_t left, top, w, h;       // text origin and client size
  int32_t topRows;               // top-bar rows, 0 with assist off
  bool assist;
  bool findNonEmpty, canBack, canForward;
  int32_t filterSprite;          // 50 .. 53
  bool assistPane;               // assist, and not the stacked view carrying the list
  // What the message-log overlay drew: the log button, then the lines. A
  // row copied from the display cache is opaque white behind its letters,
  // so a row that reaches into one of these is drawn directly instead, as
  // it is without the cache, and the overlay shows through its blanks.
  int32_t overlayCount;
  PaintRect overlay[1 + MESSAGE_LOG_LINES];
};

// Notes a rectangle the overlay drew into.
void noteOverlay(PaintNotes& n, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // The array has room for the log button and one rectangle per log line; anything beyond that is
  // dropped without notice.
  if (n.overlayCount < 1 + MESSAGE_LOG_LINES) n.overlay[n.overlayCount++] = {left, top, right, bottom};
}

// A row from y, height high, whose drawing ends before x right, covers part
// of the overlay.
bool coversOverlay(const PaintNotes& n, int32_t y, int32_t height, int32_t right) {
  // Edges that merely touch do not count: a row at y 100 with height 16 misses a rectangle that
  // starts at 116. Only the row's right end is compared, so a row is taken to reach the overlay
  // from the left.
  for (int32_t i = 0; i < n.overlayCount; i++) {
    const PaintRect& p = n.overlay[i];
    if (y < p.bottom && y + height > p.top && right > p.left) return true;
  }
  return false;
}

// The hook in bookmarkPane, when set, replaces the view's own answer. The layers ask through this
// function, so that pane, log, rows and corner icons agree on which view carries the list.
bool carriesBookmarkList(const View* view) {
  return bookmarkPane.carriesList ? bookmarkPane.carriesList(view) : view->showsBookmarkList();
}

// Top bar (option assist on): pale band and the bar sprites from the left.
void drawTopBar(View* view, PaintSurface& s, const PaintNotes& n) {
  // Below 330 pixels the gaps between the sprites are dropped to make room.
  int32_t g = view->clientW < 330 ? 0 : 5;
  int32_t barH = n.topRows == 2 ? 28 : 20, spriteH = n.topRows == 2 ? 25 : 18;
  int32_t T = n.top;
  s.fill(0, T, n.w, T + barH - 1, BAR_FILL);
  int32_t y = T + barH - 1;
  drawLine(s, 0, y, n.w, y, BAR_LINE);
  y++;
  drawLine(s, 0, y, n.w, y, BAR_LINE_PALE);
  // With a filter on or the text scrolled, the pale band is carried on over the row after the bar.
  // With one bar row, line height 16 and T = 4, k is 4 + 32 - 2 = 34 while the bar's own lines end
  // at 24, so the band is filled down to 34.
  if (view->filter.filterMode != FILTER_MODE_NONE || view->search.state.topLine != 0) {
    int32_t k = T + (n.topRows + 1) * view->lineHeight - 2;
    if (k > y) {
      s.fill(0, y + 1, n.w, k, BAR_FILL);
      drawLine(s, 0, k, n.w, k, BAR_LINE);
    }
  }
  ViewButtons& b = view->painter.buttons;
  int32_t x = n.left;
  const SkinSprite* sprite;
  if (vlConfig.isHistoryEnabled()) {
    // A missing sprite ends the bar at this point. The buttons further right then keep their reset
    // rectangles and take no clicks. The same holds for each lookup below.
    if (!(sprite = getSkinSprite(n.canBack ? 44 : 38))) return;
    drawSkinSprite(s, x, T, sprite, &b.backButton, spriteH);
    x += sprite->getWidth() + g + 2;
    if (!(sprite = getSkinSprite(n.canForward ? 45 : 39))) return;
    drawSkinSprite(s, x, T, sprite, &b.forwardButton, spriteH);
    x += sprite->getWidth() + g;
  }
  if (!(sprite = getSkinSprite(n.filterSprite))) return;
  drawSkinSprite(s, x + 1, T, sprite, &b.filterIconButton, spriteH);
  x += sprite->getWidth() + g;
  if (!(sprite = getSkinSprite(n.findNonEmpty ? 46 : 40))) return;
  drawSkinSprite(s, x, T, sprite, &b.nextResultButton, spriteH);
  x += sprite->getWidth();
  if (!(sprite = getSkinSprite(n.findNonEmpty ? 47 : 41))) return;
  drawSkinSprite(s, x, T, sprite, &b.previousResultButton, spriteH);
  x += sprite->getWidth() + g + 1;
  if (view->hasSubfiles()) {
    x += g;
    if (!(sprite = getSkinSprite(view->isFileList() ? 56 : 55))) return;
    drawSkinSprite(s, x + 1, T, sprite, &b.listButton, spriteH);
  }
}

// Frame tiles from the skin: active or plain square.
void drawFrameTiles(View* view, PaintSurface& s, int32_t w, int32_t h) {
  // Three conditions give the active look: the view is active, it was the last active one, or
  // something is being dragged over it.
  bool activeStyle =
      view->place.active || view == viewSet.lastActiveView || view->surroundings->isDragTargetView(view);
  // The skin holds two square frames, the active one from 221 to 579 and the plain one from 200 to
  // 600, each with equal x and y limits. The tile length n is chosen so that a strip starting 10
  // pixels inside stays within the square: 231 + 320 = 551 and 210 + 380 = 590.
  int32_t x0 = activeStyle ? 221 : 200, y0 = x0, x1 = activeStyle ? 579 : 600, y1 = x1;
  int32_t n = activeStyle ? 320 : 380;
  for (int32_t x = FRAME_W; x < w; x += n) {
    s.skinCopy(x, 0, n, FRAME_W, x0 + 10, y0);
    s.skinCopy(x, h - FRAME_W, n, FRAME_W, x0 + 10, y1 - FRAME_W);
  }
  for (int32_t y = FRAME_W; y < h; y += n) {
    s.skinCopy(0, y, FRAME_W, n, x0, y0 + 10);
    s.skinCopy(w - FRAME_W, y, FRAME_W, n, x1 - FRAME_W, y0 + 10);
  }
  // The corners must come last, because the final strip tiles may run past the view's edge and
  // cover the right and bottom corners.
  s.skinCopy(0, 0, FRAME_W, FRAME_W, x0, y0);
  s.skinCopy(w - FRAME_W, 0, FRAME_W, FRAME_W, x1 - FRAME_W, y0);
  s.skinCopy(0, h - FRAME_W, FRAME_W, FRAME_W, x0, y1 - FRAME_W);
  s.skinCopy(w - FRAME_W, h - FRAME_W, FRAME_W, FRAME_W, x1 - FRAME_W, y1 - FRAME_W);
}

// Pale excerpts of the text being loaded, behind everything else.
void drawLoadShow(View* view, PaintSurface& s, const PaintNotes& n) {
  if (!s.selectFont(PAINT_FONT_MAIN)) return;
  // The cast keeps the low 32 bits as an unsigned number, so t cannot be negative in the
  // comparisons below.
  int64_t t = (int64_t)(uint32_t)loadShowBuffer.getElapsedMs();
  bool full = vlConfig.getFlag(OPT_LOAD_SHOW_FULL) != 0;
  // a is the part of the brightness that varies with the row and b the part common to all rows.
  // During the first 500 ms they are 0 and 1, which is white on white. They then ramp until 3000
  // ms: with p = 0.35, at 1750 ms a is 0.175 and b is 0.825.
  double p = full ? 0.3 : 0.35, a = p, b = 1 - p;
  if (t < 500) {
    a = 0;
    b = 1;
  } else if (t < 3000) {
    a = p * (double)(t - 500) / 2500;
    b = 1 - a;
  }
  s.setMode(1);
  s.setBackColour(WHITE);
  int32_t c = view->charWidth > 0 ? view->clientW / view->charWidth : 80;
  int32_t m = view->clientH / 2;
  // About half of pi, so a row's distance from the middle maps to a quarter of a sine wave.
  const double k = 1.57;
  int32_t lh = view->lineHeight;
  if (m > 0 && lh > 0) {
    int32_t row = 0;
    for (int32_t y = (n.topRows + 2) * lh; y < view->clientH - 4 * lh; y += lh, row++) {
      double f = fabs((double)(m - y)) * k / m;
      if (f > k) f = k;
      // In load mode 1 the rows in the middle are the strongest and the outer ones fade; in the
      // other modes it is the reverse. With the full option set, v ignores the sine and all rows
      // look alike.
      double sine = loadShowBuffer.loadMode == 1 ? sin(f) : sin(k - f);
      double v = full ? b : a * sine + b;
      // Blue stays at 255 and only green and red vary, so the text is blue that pales to white. A
      // brightness v of 0.65 gives 165 and the colour 0xFFA5A5.
      int32_t g = (int32_t)(255 * v);
      if (g > 255) g = 255;
      s.setTextColour(0xFF0000u | (uint32_t)g << 8 | (uint32_t)g);
      int32_t width = c;
      // The width goes in as the number of columns that fit, and the value found there after the
      // call is the length drawn.
      const char* text = loadShowBuffer.getRow(row, &width);
      if (text && width > 0) s.drawText(text, width, 0, y, view->clientW, y + 2 * lh, PAINT_TEXT_SINGLE);
    }
  }
  // The buffer is rewound only after the last row has been read from it.
  loadShowBuffer.writePos = 0;
  loadShowBuffer.skipCountdown = 2;
  s.restoreFont();
}

// The bookmark pane: set-icon row and the list of this view's entries.
void drawBookmarkPane(View* view, PaintSurface& s, const PaintNotes& n) {
  bool twoThirds = view->isTwoThirdsWide();
  bool carries = carriesBookmarkList(view);
  // A wide view keeps 78 pixels free at the right, which hold the two icon columns next to the
  // entries.
  int32_t paneRight = twoThirds ? view->clientW - 78 : view->clientW - 18;
  int32_t width = twoThirds ? bookmarkPane.paneWidthWide : bookmarkPane.paneWidthNarrow;
  int32_t paneLeft = paneRight - width;
  int32_t top = 34 + (n.assist ? 6 : 0);
  ViewButtons& b = view->painter.buttons;
  // Only the view that shows the list from its first entry gets the set icons; a stacked view that
  // continues the list does not repeat them. They also appear while the bookmarks are still
  // loading.
  if (twoThirds && view->painter.firstPaneEntry == 0 && (carries || bookmarkPane.loading)) {
    s.skin(paneRight + 4, top, 18, 12, 281, 478, 18, 12, 0);
    view->setButtonRect(b.bookmarkSetFilterButton, paneRight + 4, top, 18, 12);
    // Bit i records that set i + 1 has an icon in this paint. With the compact row sets can be
    // left out, so an icon's position alone does not tell its set.
    view->painter.setIconMask = 0;
    int32_t count = 0;
    for (int32_t i = 0; i < 8; i++)
      if (bookmarkPane.setMask & (1 << i)) count++;
    int32_t x = paneRight;
    // Goes from the last set to the first while x moves left, so set 1 ends up leftmost.
    for (int32_t i = BOOKMARK_SETS - 1; i >= 0; i--) {
      bool isOpen = i + 1 == bookmarkPane.openSet;
      bool exists = (bookmarkPane.setMask & (1 << i)) != 0 || isOpen;
      // The first three sets keep their icons while at most three sets exist, even in the compact
      // row. With sets 2 and 5 present and set 2 open, the icons 1, 2, 3 and 5 are drawn and the
      // row is 84 pixels wide.
      bool low = i < 3 && count <= 3;
      if (bookmarkPane.compactSetRow && !low && !exists) continue;
      view->painter.setIconMask |= 1 << i;
      x -= 21;
      // Picks one of three icon rows: the open set, a set known to be missing while book files are
      // checked, and the rest.
      int32_t sy = isOpen ? 490 : (liveConfig.checkBookFiles && !(bookmarkPane.setMask & (1 << i)) ? 466 : 478);
      s.skin(x, top, 21, 12, setIconSkinX(i), sy, 21, 12, 0);
    }
    view->setButtonRect(b.bookmarkSetTabs, x, top, paneRight - x, 12);
    view->painter.setRowLeft = x;
    view->painter.setRowTop = top;
    top += 14;
  } else {
    // Zero tells drawChangedFilesCorner that there is no icon row to keep clear of. With assist
    // the height of the row is still left free, so the list starts where it would start below the
    // icons.
    view->painter.setRowLeft = view->painter.setRowTop = 0;
    if (n.assistPane) top += 14;
  }
  // Beyond this point the pane limits are written. Without the list they keep the values of an
  // earlier paint, which is why the later layers ask carriesBookmarkList() before they use them.
  if (!carries) return;
  bool fontSelected = s.selectFont(usesBookFont2() ? PAINT_FONT_BOOK2 : PAINT_FONT_BOOK);
  view->painter.paneLeft = paneLeft;
  view->painter.paneRight = paneRight;
  view->painter.paneTop = top;
  view->painter.paneLineHeight = view->bookLineHeight;
  view->painter.paneBottom = 0;
  int32_t lh = view->bookLineHeight;
  // The last y at which an entry may start, leaving room for three text rows and 28 pixels. With
  // n.h = 600, line height 16 and lh = 14 it is 600 - 48 - 28 - 14 = 510.
  int32_t lowest = n.h - 3 * view->lineHeight - 28 - lh;
  int32_t firstY = -1, lastY = -1;
  bool contextIcons = false;
  // The entries are taken to lie without gaps from slot 0, since the first invalid slot ends the
  // list. A line height of 0 draws none.
  for (int32_t i = view->painter.firstPaneEntry; i < BOOKMARK_SLOTS && bookmarkPane.slots && lh > 0; i++) {
    ViewState& slot = bookmarkPane.slots[i];
    if (!slot.valid) break;
    int32_t y = top + (i - view->painter.firstPaneEntry) * lh;
    if (y > lowest) break;
    // Grows with each entry and remains 0 when there is none. The text rows and the log overlay
    // use it as the pane's lower limit, and a stacked view derives from it where to continue the
    // list.
    view->painter.paneBottom = y + lh;
    char text[64];
    // Pads or cuts the remark to exactly 50 characters, so that the opaque background behind each
    // entry is equally long.
    snprintf(text, sizeof(text), "%-50.50s", slot.remarkText);
    bool spacer = false;
    // A remark that is empty or made of blanks serves as a gap in the list. It is drawn only when
    // it is lost or selected, to make its background visible.
    if (slot.isRemark) {
      spacer = true;
      for (const char* p = slot.remarkText; *p; p++)
        if (*p != ' ') spacer = false;
    }
    const char* fileName = nullptr;
    // While a load is busy the text block is not looked up. The file name then stays null and the
    // entry cannot match the path mask.
    if (!busyMode) {
      TextBlock* block = slot.getCurrentBlock(view->load.store, true);
      if (block) fileName = block->name;
    }
    bool findMatch = false, pathMatch = false;
    // A find mask shorter than three characters marks nothing, and the same minimum applies to the
    // path mask below. A hit may lie in the remark or in the stored line text.
    if (strlen(view->search.state.findExpr.maskText) >= 3) {
      findMatch = view->matchLine(slot.remarkText, 0, view->search.state.findExpr, view->search.wordFold, nullptr, nullptr, 0,
                                  nullptr) ||
                  (slot.lineText[0] && view->matchLine(slot.lineText, 0, view->search.state.findExpr, view->search.wordFold,
                                                       nullptr, nullptr, 0, nullptr));
    }
    if (fileName && strlen(view->search.state.pathMask) >= 3)
      pathMatch = view->matchLine(fileName, 0, view->search.state.pathExpr, view->search.pathFold, nullptr, nullptr, 0, nullptr);
    // The order of the tests is the priority: lost, selected, gap, find match, path match, then
    // the grey style. A selected entry that also matches keeps its selection background and shows
    // the match by blue letters.
    uint32_t fg = BLACK, bg = WHITE;
    if (slot.lost) {
      fg = 0x5050FF;
    } else if (i == bookmarkPane.selected) {
      fg = findMatch ? 0xFF0000 : 0x906060;
      bg = 0xFFF0E0;
    } else if (spacer) {
      // the row stays empty
    } else if (findMatch) {
      fg = 0xFF0000;
      bg = 0xEEEEEE;
    } else if (pathMatch) {
      fg = 0xDD00DD;
      bg = 0xF5F5F5;
    } else if (fontSet.bookmarkStyle & 1) {
      fg = 0x909090;
    }
    if (!spacer || slot.lost || i == bookmarkPane.selected) {
      s.setMode(2);
      s.setTextColour(fg);
      s.setBackColour(bg);
      s.drawText(text, (int32_t)strlen(text), paneLeft, y, paneRight, y + 2 * lh, PAINT_TEXT_SINGLE);
    }
    if (twoThirds) {
      s.skin(paneRight + 4, y + 3, 14, 8, slot.usesSearchContext() ? 299 : 328, 456, 14, 8, 0);
      s.skin(paneRight + 22, y + 3, 21, 8, 397, 456, 21, 8, 0);
      if (firstY < 0) firstY = y;
      lastY = y;
      contextIcons = true;
    }
  }
  // Back to transparent text on white, because the entries were drawn opaque with backgrounds of
  // their own.
  s.setMode(1);
  s.setBackColour(WHITE);
  // One button covers the first icon column of all entries. With entries at y 54, 68 and 82 it
  // reaches from 54 to 93.
  if (contextIcons) view->painter.buttons.searchContextButton.setFromRect(paneRight, firstY, paneRight + 18, lastY + 11);
  if (fontSelected) s.restoreFont();
}

// The start logo over an empty view.
void drawLogo(View* view, PaintSurface& s) {
  if (!view->isWide() || !view->isIntroTextOnly(nullptr)) return;
  // Centred, but 10 pixels above the middle: a client area of 1000 x 700 gives x = 360 and y =
  // 265. The whole picture is clickable.
  int32_t x = view->clientW / 2 - LOGO_W / 2, y = view->clientH / 2 - 10 - LOGO_H / 2;
  s.skin(x, y, LOGO_W, LOGO_H, LOGO_SX, LOGO_SY, LOGO_W, LOGO_H, 0);
  view->setButtonRect(view->painter.buttons.openAreaButton, x, y, LOGO_W, LOGO_H);
}

// The newest message-log lines, fading, over the lower right of the text.
void drawMessageLogOverlay(View* view, PaintSurface& s, PaintNotes& n) {
  // Cleared before the early return, so a view without the overlay can take all its rows from the
  // cache.
  n.overlayCount = 0;
  if (view->lineHeight <= 0 || !view->isTwoThirdsWide()) return;
  int32_t lineH = view->logLineHeight > 0 ? view->logLineHeight : view->lineHeight;
  int32_t a = view->clientW - 40;
  // The top of the last text row above the two mask rows; the button and the newest line are
  // placed here.
  int32_t y0 = n.top + (view->rows - 3) * view->lineHeight;
  int32_t buttonX = messageLog.joinedText ? 464 : (messageLog.displayMode != 0 ? 444 : 424);
  s.skin(a - 6, y0, LOG_BUTTON, LOG_BUTTON, buttonX, 444, LOG_BUTTON, LOG_BUTTON, 0);
  view->setButtonRect(view->painter.buttons.logButton, a - 6, y0, LOG_BUTTON, LOG_BUTTON);
  noteOverlay(n, a - 6, y0, a - 6 + LOG_BUTTON, y0 + LOG_BUTTON);
  // One buffer shared by all views. It is filled and read under the lock taken below, so the lock
  // has to be held until the last line is drawn.
  static LogOverlayLine lines[MESSAGE_LOG_LINES];
  int32_t x = 0;
  std::lock_guard<std::recursive_mutex> guard(messageLog.lock);   // the line texts stay put while drawn
  int32_t count = layoutMessageLog((int64_t)getTicks(), a, y0, lineH, view->painter.paneBottom, carriesBookmarkList(view),
                                   lines, MESSAGE_LOG_LINES, &x);
  bool font = s.selectFont(PAINT_FONT_BOOK);
  s.setMode(1);
  s.setBackColour(WHITE);
  // The fading overlay keeps to its column, the shown log to the text area.
  int32_t room = messageLog.visible || a - 10 < LOG_OVERLAY_MAX_W ? a - 10 : LOG_OVERLAY_MAX_W;
  // A failed measurement counts as width 0.
  TextWidth width = [&s](const char* text, int32_t length) {
    int32_t w = 0, h = 0;
    return s.measure(text, length, &w, &h) ? w : 0;
  };
  for (int32_t i = 0; i < count; i++) {
    s.setTextColour(lines[i].colour);
    const char* text = lines[i].text;
    int32_t length = (int32_t)strnlen(text, MESSAGE_LOG_SLOT);
    int32_t top = lines[i].top, w = 0, h = 0;
    if (s.measure(text, length, &w, &h)) {
      char fitted[MESSAGE_LOG_SLOT + 4];
      // Only lines that are too wide are shortened. The fitted copy is measured again, since its
      // width decides where the right-aligned line begins.
      if (w > room && room > 0) {
        length = fitLogLine(text, length, room, width, fitted, (int32_t)sizeof(fitted));
        text = fitted;
        w = width(text, length);
      }
      // A line as wide as the space or wider starts 10 pixels from the left edge instead of at a
      // negative position.
      int32_t left = w < a ? a - w : 10;
      s.drawText(text, length, left, top, a, top + 2 * lineH, PAINT_TEXT_SINGLE);
      if (w > 0) noteOverlay(n, left, top, a, top + (h > 0 ? h : lineH));
    } else {
      // Without a measured width the surface aligns the text to the right itself, and the whole
      // column from x is noted as covered.
      s.drawText(lines[i].text, length, x, top, a, top + 2 * lineH, PAINT_TEXT_SINGLE | PAINT_TEXT_RIGHT);
      noteOverlay(n, x, top, a, top + lineH);
    }
  }
  if (font) s.restoreFont();
}

// The window buttons and the named buttons of the top-right row.
void drawTopRightButtons(View* view, PaintSurface& s, const PaintNotes& n) {
  ViewButtons& b = view->painter.buttons;
  int32_t clientW = view->clientW;
  // In a narrow view with the top bar, the "open" and reload buttons move to a second line under
  // the window buttons.
  bool narrow = n.assist && clientW < 400;
  int32_t y = 7 + (n.assist && view->getTopBarRows() == 2 && !narrow ? 6 : 0);
  // Taken off most steps between the window buttons, which brings them 5 pixels closer in a small
  // view.
  int32_t g = ((n.assist && clientW < 320) || (!n.assist && clientW < 450)) ? 5 : 0;
  bool twoThirds = view->isTwoThirdsWide();
  bool stacked = viewsStacked != 0;
  int32_t x = twoThirds ? clientW - 39 : clientW - 25;
  // Draws at the current x, which the caller has already moved left. The clickable width is
  // separate from the picture's: the cycle button is 15 pixels wide but reacts over 23.
  auto icon = [&](ButtonRect& button, int32_t sx, int32_t w, int32_t h, int32_t registeredW) {
    s.skin(x, y, w, h, sx, SMALL_ICON_Y, w, h, 0);
    view->setButtonRect(button, x, y, registeredW, h);
  };
  icon(b.closeButton, 486, 16, 14, 16);
  if (!masterFrame.isMasterMode()) {
    x -= 30 - g;
    icon(b.minimizeButton, 459, 16, 14, 16);
  }
  x -= 26 - g;
  icon(b.maximizeButton, stacked ? 355 : 433, 16, 14, 16);
  if (viewCount == 2 || viewCount == 3) {
    x -= 26 - g;
    icon(b.layoutButton, stacked ? 378 : 404, 16, 14, 16);
  }
  if (viewCount < 3) {
    x -= 26 - g;
    icon(b.newViewButton, 332, 16, 14, 16);
  }
  x -= 26 - g;
  icon(b.frameButton, 305, 16, 17, 16);
  if (viewCount > 1) {
    x -= 23 - g;
    icon(b.cycleButton, stacked ? 278 : 252, 15, 14, 23);
  }
  // The left end of the buttons limits the first text row in drawTextRows, so it must follow x
  // whenever a button is added on the first line. With one wide view of 1200 pixels outside master
  // mode it is 1053 here: 1200 - 39 - 30 - 26 - 26 - 26.
  view->painter.topButtonsLeft = x;
  auto named = [&](const char* name, uint8_t on, ButtonRect& button, int32_t step) {
    x -= step;
    view->painter.topButtonsLeft = x;
    view->drawNamedButton(s, name, on, x, y, &button, NAMED_BUTTON_W);
  };
  bool wide = view->isWide();
  if (wide) {
    named("setup", 0, b.setupButton, 62);
    x -= 2;
    view->painter.topButtonsLeft = x;
  }
  // A waiting reload needs a button of its own, so "showbm" gives way to it, and "help" does too
  // unless the view is wide.
  bool postponed = view->load.autoReloadPostponed != 0, skippedLarge = view->load.reloadSkippedFiles > 0;
  bool reloadPending = postponed || skippedLarge;
  bool halfWide = view->isHalfWidth(false);
  // Side by side, a view in column 0 of an incomplete last row of three
  // (the first of two views) leaves "showbm" to the view that shows the list.
  if (halfWide && (bookmarkPane.openSet > 0 || bookmarkPane.loading) && !reloadPending) {
    if (!viewsStacked && !wide && view->getLastRowSlot() == 0) b.showbmButton.unplace();
    else named("showbm", bookmarksHidden ? 0 : 1, b.showbmButton, 48);
  }
  bool clipOn = clipAutomation.isActive();
  if (halfWide) {
    // A negative x0 means that "showbm" was not placed in this paint. Its space is then free, and
    // "help" may appear below 640 pixels too.
    bool showbmUnset = b.showbmButton.x0 < 0;
    if (wide || ((clientW >= 640 || showbmUnset) && !reloadPending)) {
      if (showbmUnset) x -= 4;
      named("help", 0, b.helpButton, NAMED_STEP);
    }
    named("clip", clipOn, b.clipButton, NAMED_STEP);
  } else if (view->place.windowW >= 600) {
    named("clip", clipOn, b.clipButton, NAMED_STEP);
  }
  auto reloadButtons = [&]() {
    if (postponed)
      named("breload", 0, b.postponedReloadButton, NAMED_STEP);
    else if (skippedLarge)
      named("lreload", 0, b.largeReloadButton, NAMED_STEP);
  };
  // The forward and back buttons of the history, right to left.
  auto historyButtons = [&]() {
    if (!vlConfig.isHistoryEnabled()) return;
    const SkinSprite* sprite;
    if ((sprite = getSkinSprite(n.canForward ? 45 : 39))) {
      x -= sprite->getWidth() + 5;
      drawSkinSprite(s, x, y + 1, sprite, &b.forwardButton, sprite->getHeight() * 115 / 200);
    }
    if ((sprite = getSkinSprite(n.canBack ? 44 : 38))) {
      x -= sprite->getWidth() + 5;
      drawSkinSprite(s, x, y + 1, sprite, &b.backButton, sprite->getHeight() * 115 / 200);
    }
  };
  // With the top bar on, drawTopBar has already placed the filter, back and forward buttons.
  // Drawing them here too would overwrite their click areas, as both places use the same
  // rectangles.
  auto barSprites = [&]() {
    if (n.assist) return;
    const SkinSprite* sprite = getSkinSprite(n.filterSprite);
    if (sprite) {
      // The sprites are flattened to fit beside the named buttons: one of height 32 becomes 20
      // high here, and 18 for the history buttons above.
      x -= sprite->getWidth() + 5;
      drawSkinSprite(s, x, y + 1, sprite, &b.filterIconButton, sprite->getHeight() * 130 / 200);
    }
    historyButtons();
    x -= 5;
  };
  if (wide) {
    named("assist", n.assist, b.assistButton, NAMED_STEP);
    named(vlConfig.isAutoReload() ? "areload" : "reload", 0, b.reloadButton, NAMED_STEP);
    reloadButtons();
    // Four settings as bits, which gives 0 to 15 and selects the icon: subfolders with the folder
    // mask is 1 + 8 = 9, at skin row 417. During busy mode 1 the archive bit also follows the
    // option of the running load.
    int32_t state = (vlConfig.getFlag(OPT_LOAD_SUB) ? 1 : 0) + 2 * (vlConfig.getFlag(OPT_USE_FILE_MASK) ? 1 : 0) +
                    4 * ((vlConfig.getFlag(OPT_LOAD_ZIPS) || (busyMode == 1 && localOptions.readArchives)) ? 1 : 0) +
                    8 * (vlConfig.getFlag(OPT_USE_DIR_MASK) ? 1 : 0);
    x -= 34;
    view->painter.topButtonsLeft = x;
    s.skin(x, y, 30, 15, 69, loadFilterIconY(state), 30, 15, 0);
    view->setButtonRect(b.loadingFilterButton, x, y, 30, 15);
    x += 2;
    named("open", 0, b.openButton, NAMED_STEP);
    barSprites();
    view->painter.topButtonsLeft = x;
  } else {
    if (narrow) {
      // Starts again from the right edge, 16 pixels lower. topButtonsLeft is not updated then,
      // because these buttons are no longer on the first line.
      x = clientW - 7;
      y += 16;
    }
    x -= NAMED_STEP;
    view->drawNamedButton(s, "open", 0, x, y, &b.openButton, NAMED_BUTTON_W);
    if (postponed) {
      x -= NAMED_STEP;
      view->drawNamedButton(s, "breload", 0, x, y, &b.postponedReloadButton, NAMED_BUTTON_W);
    } else if (skippedLarge) {
      x -= NAMED_STEP;
      view->drawNamedButton(s, "lreload", 0, x, y, &b.largeReloadButton, NAMED_BUTTON_W);
    }
    if (!n.assist) historyButtons();
    if (!narrow) view->painter.topButtonsLeft = x;
  }
}

// The mask-row buttons, the filter and list toggles, the result arrows and the hit counter.
void drawMaskRowButtons(View* view, PaintSurface& s, const PaintNotes& n) {
  ViewButtons& b = view->painter.buttons;
  view->painter.maskButtonsLeft = 0;
  int32_t m = view->composer.findFreeWidth;
  int32_t c = view->charWidth > 0 ? view->clientW / view->charWidth : 0;
  bool twoThirds = view->isTwoThirdsWide();
  int32_t lh = view->lineHeight;
  const char* mask = view->search.state.findExpr.maskText;
  bool operators = hasSearchOperators(mask);   // also while they are switched off: "noops" switches them on again
  bool star = strchr(mask, '*') != nullptr || strstr(mask, " AND ") != nullptr;
  // The buttons that need a hit stay as they were while a search is in phase 1 and has found
  // nothing yet. Without that they would vanish and return with each new search.
  int32_t focus = 0;
  if (view->search.state.hitCount > 0)
    focus = 1;
  else if (view->search.searchPhase == 1)
    focus = view->focusAvailable;
  view->focusAvailable = focus;
  int32_t M = 0, N = 0;
  // The 4 pixels match the shift that drawTextRows gives the find row.
  int32_t y = n.top + (view->rows - 2) * lh + 4;
  if (m >= 350 && lh > 0 && (twoThirds || c >= 80)) {
    if (star || operators) maskOpsSeen = 1;
    int32_t x = view->clientW - 10;
    auto named = [&](const char* name, uint8_t on, ButtonRect& button) {
      view->drawNamedButton(s, name, on, x, y, &button, NAMED_BUTTON_W);
    };
    if (star) {
      x -= NAMED_STEP;
      named("noseq", view->search.searchSequence ? 0 : 1, b.noseqButton);
    } else if (maskOpsSeen) {
      // Leaves the place of "noseq" empty, so the buttons to its left keep their positions.
      // "shigh", "noops" and "rfocus" likewise keep their gap when they are not drawn.
      x -= NAMED_STEP;
    }
    x -= NAMED_STEP;
    if (focus) named("shigh", view->display.highlightResultLine, b.shighButton);
    x -= NAMED_STEP;
    named("clear", 0, b.clearFindButton);
    x -= NAMED_STEP;
    named("showtab", view->display.highlightTabs, b.showtabButton);
    x -= NAMED_STEP;
    named("reset", findMaskResetOn && findMaskResetPeriod != 0, b.resetButton);
    x -= NAMED_STEP;
    named("case", view->search.state.findExpr.caseSensitive, b.caseButton);
    if (twoThirds || c >= 80) {
      x -= NAMED_STEP;
      named("1click", view->display.oneClickSearch, b.searchSettingsButton);
    }
    view->painter.maskButtonsLeft = x;
    // N stays on the find row for the toggles and arrows drawn after both layouts, while y moves
    // down 16 pixels to the buttons of the path row.
    N = y + 1;
    x = view->clientW - 32;
    y += 16;
    if (maskOpsSeen) {
      x -= NAMED_STEP;
      if (operators) named("noops", view->search.allowOperators ? 0 : 1, b.noopsButton);
    }
    x -= NAMED_STEP;
    if (focus) named("rfocus", 0, b.focusButton);
    x -= NAMED_STEP;
    named("clear", 0, b.clearPathButton);
    x -= NAMED_STEP;
    named("pathup", 0, b.pathUpButton);
    x -= NAMED_STEP;
    named("local", 0, b.localButton);
    M = view->painter.maskButtonsLeft - 11;
  } else if (m >= 110 && m < 350 && lh > 0 && c >= 40) {
    // The narrow layout uses smaller pictures, each with its "on" version 24 pixels further down
    // in the skin.
    if (star || operators) maskOpsSeenNarrow = 1;
    int32_t x = view->clientW - 6;
    x -= NARROW_IMAGE_STEP;
    s.skin(x, y, NARROW_IMAGE_W, 15, 253, 612 + 24 * (view->search.state.findExpr.caseSensitive ? 1 : 0), NARROW_IMAGE_W,
           15, 0);
    view->setButtonRect(b.caseButton, x, y, NARROW_IMAGE_W, 15);
    x -= NARROW_IMAGE_STEP;
    s.skin(x, y, NARROW_IMAGE_W, 15, 211, 612 + 24 * (view->display.oneClickSearch ? 1 : 0), NARROW_IMAGE_W, 15, 0);
    view->setButtonRect(b.searchSettingsButton, x, y, NARROW_IMAGE_W, 15);
    M = x;
    N = y;
    x = view->clientW - 6;
    y += 16;
    x -= 16;
    if (star) {
      x -= NARROW_IMAGE_STEP;
      s.skin(x, y, NARROW_IMAGE_W, 15, 379, 612 + 24 * (view->search.searchSequence ? 1 : 0), NARROW_IMAGE_W, 15, 0);
      view->setButtonRect(b.noseqButton, x, y, NARROW_IMAGE_W, 15);
    }
    M -= 5;
  }
  N += 3;
  if (view->hasSubfiles()) {
    M -= 22;
    s.skin(M, N - 2, 22, 26, 146, view->isFileList() ? 591 : 559, 22, 26, 0);
    // The click area of 35 x 35 pixels is larger than the 22 x 26 picture; the filter toggle's
    // area also extends below its picture.
    b.listRowButton.setFromRect(M, N - 2, M + 35, N + 33);
  }
  M -= 35;
  int32_t filtered = view->filter.filterMode == FILTER_MODE_FILTERED ? 1 : 0;
  // The four pictures lie 32 pixels apart: plain at 428, filtered at 460, automatic at 492, and
  // both at 524.
  s.skin(M - 5, N - 1, 35, 24, 145, 428 + 32 * (filtered + 2 * (view->filter.autoFilter ? 1 : 0)), 35, 24, 0);
  b.filterButton.setFromRect(M - 5, N - 1, M + 30, N + 34);
  M -= 5;
  view->painter.maskButtonsLeft = M;
  M -= 57;
  bool findNonEmpty = mask[0] != '\0';
  drawSkinSprite(s, M, N - 2, getSkinSprite(findNonEmpty ? 46 : 40), &b.nextRowButton, 0);
  drawSkinSprite(s, M + 23, N - 2, getSkinSprite(findNonEmpty ? 47 : 41), &b.previousRowButton, 0);
  // The hit counter shows two dashes: the figure it would show is not kept.
  M -= 14;
  static const char counter[] = "--";
  int32_t length = (int32_t)strlen(counter);
  // Centres a short text within the 27 pixels of three figures: two characters shift it by (27 -
  // 18) / 2 = 4.
  if (length < 3) M -= (27 - 9 * length) / 2;
  for (int32_t i = length - 1; i >= 0; i--) {
    // Anything that is not a digit uses picture 10, the dash. The pictures are 12 pixels apart,
    // which puts the dash at x = 219 + 120 = 339.
    int32_t d = counter[i] >= '0' && counter[i] <= '9' ? counter[i] - '0' : 10;
    s.skin(M, N + 5, 8, 14, 219 + 12 * d, 172, 8, 14, 0);
    M -= 9;
  }
  view->setButtonRect(b.statisticsButton, M, N, 30, 24);
  view->painter.maskButtonsLeft = M;
}

// A text row is a blank, NUL or line end at this column.
bool blankAt(const View* view, int32_t row, int32_t column) {
  // A column outside the row counts as not blank, so the loops that trim blanks stop there instead
  // of reading past the array.
  return column >= 0 && column < SCREEN_CELLS && isBlankOrLineEnd(view->screen.text[row][column]);
}

// The text rows through the display cache, each with its column limit and clip.
void drawTextRows(View* view, PaintSurface& s, const PaintNotes& n) {
  bool font = s.selectFont(PAINT_FONT_TEXT);
  int32_t L = n.left, T = n.top, W = n.w;
  // At least 1, since several column counts below are divided by it.
  int32_t cw = view->charWidth > 0 ? view->charWidth : 1;
  bool twoThirds = view->isTwoThirdsWide();
  // Rows between the first and the mask rows keep 24 pixels free at the right in a wide view; the
  // others may use all but 8.
  int32_t innerLimit = (W - L - (twoThirds ? 24 : 8)) / cw, outerLimit = (W - L - 8) / cw;
  if (innerLimit > SCREEN_COLUMNS_DRAWN) innerLimit = SCREEN_COLUMNS_DRAWN;
  if (outerLimit > SCREEN_COLUMNS_DRAWN) outerLimit = SCREEN_COLUMNS_DRAWN;
  int32_t rows = view->rows < SCREEN_ROWS_DRAWN ? view->rows : SCREEN_ROWS_DRAWN;
  bool carries = carriesBookmarkList(view);
  // The track's right edge is set only by a bar already drawn in this paint. While the thumb is
  // dragged the bar comes after the rows, so they are not shortened for it.
  bool scrollBar = view->hasScrollBar() && view->painter.scrollTrackRight > 0;
  // The load show lies behind the text, and rows copied from the cache would cover it with white.
  bool noCacheAll = vlConfig.getFlag(OPT_LOAD_SHOW) != 0;
  int32_t lh = view->lineHeight;
  for (int32_t r = 0; r < rows && r < SCREEN_ROWS; r++) {
    if (n.assist && r < n.topRows) continue;
    bool findRow = r == view->rows - 2, pathRow = r == view->rows - 1;
    if (findRow) {
      // T keeps the shift, so the path row moves down with the find row. Without a path row the
      // find row sinks a further half line into the space left free.
      T += 4;
      if (!view->display.pathRowShown) T += lh / 2;
    }
    if (pathRow && !view->display.pathRowShown) break;
    int32_t y = T + r * lh;
    int32_t limit = (r > 0 && r < view->rows - 2) ? innerLimit : outerLimit;
    int32_t clip = -1;
    if (r == 0) {
      // The first row ends at the top-right buttons, whose position drawTopRightButtons must have
      // stored before.
      if (view->painter.topButtonsLeft > 0) clip = view->painter.topButtonsLeft;
    } else if (carries && view->display.bookmarkTextSpace != 0 && y < view->painter.paneBottom) {
      clip = view->painter.paneLeft - view->charWidth;
    }
    if (scrollBar) {
      int32_t p = view->charWidth > 0 ? (view->painter.scrollTrackLeft - L) / view->charWidth : 1;
      // Keeps the columns e - 1 tested below well inside the row, and leaves very narrow views
      // uncut.
      if (p >= 5 && p < 795) {
        // Letters may run up to three columns into the track, but blanks there are dropped. With
        // the track at column 100, a row blank from 100 to 102 ends at 100, while one with a
        // letter in column 102 keeps 103 columns.
        int32_t e = p + 3;
        for (int32_t k = 0; k < 3; k++)
          if (blankAt(view, r, e - 1)) e--;
        if (e < limit) limit = e;
      }
    }
    if (r != 0 && carries && y < view->painter.paneBottom) {
      int32_t q = (view->painter.paneLeft - L) / cw - 3;
      if (q >= 5 && q < 795) {
        bool removed = false;
        // Removes trailing blanks back to three columns before the pane, so they do not paint over
        // the list, and then gives one blank back. Letters that reach into the pane are kept.
        while (limit > 10 && limit > q && blankAt(view, r, limit - 1)) {
          limit--;
          removed = true;
        }
        if (removed) limit++;
      }
    }
    int32_t kind = ROW_KIND_TEXT;
    if (r == 0 || (n.assist && r == n.topRows)) kind = ROW_KIND_FIRST;
    if (findRow) kind = ROW_KIND_FIND;
    if (pathRow) kind = ROW_KIND_PATH;
    // The row's own text ends where the composer stopped writing: the bytes
    // behind its terminator may be left from a longer text, and the row
    // drawer passes over a NUL instead of stopping at it.
    int32_t length = (int32_t)strnlen(view->screen.text[r], ROW_MAX_COLUMNS);
    if (length < limit) limit = length;
    RowDrawRequest request;
    // Device contexts and the font belong to the Windows body, so they stay null in the request.
    request.target = nullptr;
    request.cache = nullptr;
    request.font = nullptr;
    // The mask rows receive a line number as well, but they are drawn without the cache.
    request.lineKey = view->search.state.topLine + r;
    request.x = L;
    request.y = y;
    request.sourceYOffset = 0;
    request.height = lh;
    // A view narrower than its margins gives a negative limit, which becomes an empty row.
    request.columns = limit < 0 ? 0 : limit;
    request.clipX = clip;
    request.text = view->screen.text[r];
    request.attributes = view->screen.attrs[r];
    int32_t reach = L + request.columns * cw;   // the drawing stops past the clip
    if (clip > 0 && clip + cw < reach) reach = clip + cw;
    request.noCache = view->screen.drawUncached[r] || findRow || pathRow || noCacheAll ||
                      coversOverlay(n, y, lh, reach);
    request.kind = kind;
    s.row(view, request);
  }
  if (font) s.restoreFont();
}

// A box in the common look: 4 pixels beside the text, 3 above, 1 below.
void drawBoxedText(PaintSurface& s, const char* text, int32_t left, int32_t top, int32_t w, int32_t h, uint32_t pen,
                   uint32_t brush, uint32_t format) {
  // Left, top, w and h describe the box itself; the caller has already added any margin around the
  // text.
  s.box(left, top, left + w, top + h, pen, brush);
  s.setMode(2);
  s.setTextColour(BLACK);
  s.setBackColour(brush);
  s.drawText(text, (int32_t)strlen(text), left, top, left + w, top + h, format);
  s.setMode(1);
  s.setBackColour(WHITE);
}

// The icons of changed and edited files in the upper right corner.
void drawChangedFilesCorner(View* view, PaintSurface& s, const PaintNotes& n) {
  ViewButtons& b = view->painter.buttons;
  int32_t y = 38 + (n.assist && !view->isIntroTextOnly(nullptr) ? 4 : 0);
  // The icons start left of the scroll bar when one was drawn, else near the right edge. The
  // bookmark list, or its icon row if that reaches further left, pushes them on.
  int32_t x0 = view->hasScrollBar() && view->painter.scrollTrackRight > 0 ? view->painter.scrollTrackLeft - 3 : view->clientW - 15;
  if (carriesBookmarkList(view)) {
    int32_t p = view->painter.paneLeft;
    if (view->painter.setRowLeft > 0 && view->painter.setRowLeft < p) p = view->painter.setRowLeft;
    if (p < x0 + 10) x0 = p - 10;
  }
  // Room for two icons, 40 pixels apart.
  x0 -= 80;
  int32_t u = view->load.store ? view->load.store->countUnsavedTexts() : 0;
  int32_t e = view->surroundings->liveEditBuffers();
  bool editing = view->isEditing();
  char text[64] = "";
  // Every icon is also an area of the edit button bar, which the editor's
  // cursor keeps out of.
  int32_t area = 0;
  auto place = [&](ButtonRect& button, int32_t l, int32_t t, int32_t r, int32_t bottom, int32_t x) {
    PaintRect src = {l, t, r, bottom}, out;
    int32_t w, h;
    placeRectLike(&out, x, y, src, &w, &h);
    s.skin(x, y, w, h, l, t, w, h, 0);
    view->setButtonRect(button, x, y, w, h);
    // The last area is held back for the text under the icons, so icons may fill the others but
    // not that one.
    if (area < EDIT_BUTTON_AREAS - 1) view->setButtonRect(view->painter.editButtons[area++], x, y, w, h);
    return h;
  };
  // A modified text in this view's editor comes first and offers save and revert for that file.
  // Otherwise the active view offers save and drop for all unsaved texts, with other pictures when
  // there are several.
  if (editing && view->surroundings->editorModified(view)) {
    int32_t h = place(b.saveFileButton, 649, 105, 677, 134, x0);
    place(b.revertFileButton, 683, 105, 709, 134, x0 + 40);
    snprintf(text, sizeof(text), "1 file");
    y += h;
  } else if (view->place.active && u > 0) {
    int32_t h;
    if (u == 1) {
      h = place(b.saveAllButton, 649, 105, 677, 134, x0);
      place(b.dropAllButton, 683, 105, 709, 134, x0 + 40);
    } else {
      h = place(b.saveAllButton, 614, 119, 648, 154, x0);
      place(b.dropAllButton, 718, 119, 752, 154, x0 + 40);
    }
    if (traceMode)
      snprintf(text, sizeof(text), "%ld chg, %ld edit", (long)u, (long)e);
    else
      snprintf(text, sizeof(text), "%ld file%s", (long)u, u >= 2 ? "s" : "");
    y += h;
  }
  if (text[0] && s.selectFont(PAINT_FONT_BOOK)) {
    y += 5;
    s.setMode(1);
    s.setTextColour(0x999999);
    s.drawText(text, (int32_t)strlen(text), x0 - 20, y, x0 - 20 + 110, y + 3 * view->bookLineHeight,
               PAINT_TEXT_CENTER | PAINT_TEXT_VCENTER | PAINT_TEXT_SINGLE);
    view->setButtonRect(view->painter.editButtons[EDIT_BUTTON_AREAS - 1], x0 - 20, y, 110, 3 * view->bookLineHeight);
    y += view->bookLineHeight;
    s.restoreFont();
  }
  bool reedit = false;
  int32_t rowH = 0;
  if (!editing && u > 0) {
    // A lone icon is centred with an offset of 25; a second one at x0 + 40 requires the first to
    // stand at x0.
    rowH = place(b.reeditFirstButton, 650, 152, 677, 183, u >= 2 ? x0 : x0 + 25);
    reedit = true;
  } else if (editing && u >= 2) {
    rowH = place(b.reeditNextButton, 650, 152, 677, 183, x0);
    reedit = true;
  }
  if (editing) {
    int32_t h = place(b.stopEditButton, 685, 152, 718, 183, reedit ? x0 + 40 : x0 + 25);
    if (h > rowH) rowH = h;
  }
  y += rowH;
  if (view->load.isMonitoring()) {
    y += 4;
    place(b.stopMonitorButton, 660, 205, 699, 239, x0 + 20);
  }
}

// The info box: lines measured, then drawn, with a hanging indent after numbering.
void drawInfoBox(View* view, PaintSurface& s, const PaintNotes& n) {
  if (!view->painter.infoBox.text[0] || view->bookCharWidth == 0 || view->bookLineHeight == 0) return;
  if (!s.selectFont(PAINT_FONT_BOOK)) return;
  // Forces an end into the buffer before the string functions below search through it.
  view->painter.infoBox.text[INFO_TEXT_SIZE - 1] = '\0';
  int32_t r = view->clientW - 17, bottom = n.top + (view->rows - 3) * view->lineHeight - 1;
  const ButtonRect& log = view->painter.buttons.logButton;
  // The box sits above the log button if that was placed in this paint, so the overlay layer must
  // run first. Otherwise it ends above the mask rows.
  if (log.x0 > 0) {
    r = log.x1 - 7;
    bottom = log.y0 - 2;
  }
  int32_t maxW = 0, totalH = 0, startOffset = 0, left = 0, top = 0;
  // Both passes walk the same lines. The first finds the widest line and the total height and then
  // draws the box; the second draws the text at the place found. A change to the line heights must
  // therefore hold for both passes.
  for (int32_t pass = 1; pass <= 2; pass++) {
    int32_t h = view->bookLineHeight + 2, indent = 0, y = 0;
    if (view->painter.infoBox.kind == 2) {
      startOffset = 5;
    } else {
      int32_t xw = 0, xh = 0;
      s.measure("X", 1, &xw, &xh);
      startOffset = 2 * xh;
      if (pass == 1) totalH += 2 * xh;
    }
    y = top + startOffset;
    const char* line = view->painter.infoBox.text;
    while (*line) {
      const char* end = strchr(line, '\n');
      int32_t length = end ? (int32_t)(end - line) : (int32_t)strlen(line);
      int32_t w = 0, th = 0;
      // The width of a numbering such as "1. " or a dash is remembered. Later lines that begin
      // with a blank lose their blanks and are shifted by that width, so they line up behind the
      // numbering until the next one changes it.
      if (length >= 2 && line[0] >= '0' && line[0] <= '9' && line[1] == '.') {
        int32_t iw = 0, ih = 0;
        char head[4] = {line[0], line[1], ' ', '\0'};
        s.measure(head, 3, &iw, &ih);
        indent = iw;
      } else if (length >= 2 && line[0] == '-' && line[1] == ' ') {
        int32_t iw = 0, ih = 0;
        s.measure("- ", 2, &iw, &ih);
        indent = iw;
      }
      const char* shown = line;
      int32_t shownLength = length, shift = 0;
      if (length > 0 && line[0] == ' ') {
        while (shownLength > 0 && *shown == ' ') {
          shown++;
          shownLength--;
        }
        shift = indent;
      }
      // An empty line keeps the height of the line before it.
      if (shownLength > 0) {
        s.measure(shown, shownLength, &w, &th);
        h = th + 2;
      }
      int32_t count = w + 10 + shift;
      if (pass == 1) {
        if (count > maxW) maxW = count;
        totalH += h;
      } else if (shownLength > 0) {
        s.drawText(shown, shownLength, left + 10 + shift, y, left + 10 + shift + w + 10, y + h, PAINT_TEXT_SINGLE);
      }
      y += h;
      if (!end) break;
      line = end + 1;
    }
    if (pass == 1) {
      left = r - maxW - 10;
      top = bottom - totalH - 5;
      // A box too large for the space keeps its upper left corner at least 10 pixels inside and
      // extends to the right or downwards instead.
      if (left < 10) left = 10;
      if (top < 10) top = 10;
      s.box(left, top, left + maxW + 10, top + totalH + 10, BLACK, INFO_YELLOW);
      s.setMode(1);
      s.setTextColour(BLACK);
    }
  }
  view->painter.infoBox.rect.setFromRect(left, top, left + maxW + 10, top + totalH + 10);
  int32_t closeX = left + maxW + 10 - 16;
  s.skin(closeX, top + 4, 16, 14, 486, 509, 16, 14, 0);
  view->setButtonRect(view->painter.buttons.infoBoxClose, closeX, top + 4, 16, 14);
  s.restoreFont();
}

// The popup menus, each only while open, its anchor button placed and the menu font there.
void measureMenuText(void* dc, const char* text, int32_t* outW, int32_t* outH) {
  // The menu layouts pass their dc through untouched; here it is the PaintSurface handed to
  // layout(), not a device context. A failed measurement reports size 0.
  PaintSurface* s = (PaintSurface*)dc;
  if (!s->measure(text, (int32_t)strlen(text), outW, outH)) *outW = *outH = 0;
}

void drawPopupItem(PaintSurface& s, const PopupItem& item, bool centred) {
  const ButtonRect& r = item.rect;
  s.box(r.x0 - 4, r.y0 - 3, r.x1 + 4, r.y1 + 1, BLACK, 0xF0F0F0);
  s.setMode(1);
  s.setTextColour(BLACK);
  uint32_t format = PAINT_TEXT_SINGLE | PAINT_TEXT_VCENTER | (centred ? PAINT_TEXT_CENTER : 0);
  s.drawText(item.text, (int32_t)strlen(item.text), centred ? r.x0 : r.x0 + 6, r.y0, r.x1, r.y1, format);
}

// The quick option panel: per switch its frame, its box, the box filled while
// on, and its label beside the box.
void drawOptionPanel(const OptionPanel& panel, PaintSurface& s) {
  const uint32_t PANEL_FILL = 0xF0F0F0, SWITCH_ON = 0x3296FF, GREY_LABEL = 0x999999;
  for (int32_t i = 0; i < OPTION_PANEL_SWITCHES; i++) {
    const ButtonRect& r = panel.items[i].rect;
    const ButtonRect& box = panel.boxes[i];
    s.box(r.x0 - 4, r.y0 - 3, r.x1 + 4, r.y1 + 1, BLACK, PANEL_FILL);
    s.box(box.x0, box.y0, box.x1, box.y1, BLACK, PANEL_FILL);
    if (panel.getSwitch(i)) s.box(box.x0 + 2, box.y0 + 2, box.x1 - 2, box.y1 - 2, BLACK, SWITCH_ON);
    s.setMode(1);
    s.setTextColour(panel.isGreyLabel(i) ? GREY_LABEL : BLACK);
    const char* text = panel.items[i].text;
    // Labels of the left column stand before their box and those of the right column behind it, so
    // the boxes of both columns meet in the middle.
    bool leftColumn = i < OPTION_PANEL_ROWS;
    int32_t left = leftColumn ? r.x0 + 2 : box.x1 + 6;
    int32_t right = leftColumn ? box.x0 - 6 : r.x1;
    s.drawText(text, (int32_t)strlen(text), left, r.y0, right, r.y1, PAINT_TEXT_SINGLE | PAINT_TEXT_VCENTER);
  }
}

// The click menu on top of the view: nothing while the opening button is
// held or in the first 100 ms, then its sprites fading in; the hovered one
// opaque and at full size, shrinking ones at 60 % otherwise.
void drawClickMenu(View* view, PaintSurface& s) {
  ClickMenu& menu = view->clickMenu;
  if (!menu.isOpen()) return;
  int64_t tick = (int64_t)getTicks();
  if (rightButtonDown || (menu.openedByLeft && leftButtonDown)) {
    // Restarts the clock on each paint while the button is held, so the delay and the fade count
    // from its release.
    menu.openTick = tick;
    return;
  }
  menu.fresh = 0;
  int64_t t = tick - menu.openTick;
  if (t < CLICK_MENU_FADE_START_MS) return;
  int32_t transparency = ClickMenu::transparencyAt(t);
  for (int32_t i = 0; i < menu.buttonCount; i++) {
    const ClickMenuButton& b = menu.buttons[i];
    const SkinSprite* sprite = ClickMenu::getSprite(b.resid);
    if (!sprite) continue;
    bool hovered = b.hoverStamp != 0;
    int32_t percent = 100;
    if (!hovered && menu.shrinks(i) && b.state == 0) percent = 60;
    // Replaces the choice above, also for a hovered button: in filtered mode with flags set, the
    // third button is drawn at 80 percent.
    if (menu.mode == CLICK_MENU_FILTERED && menu.flags != 0 && i == 2) percent = 80;
    // The smaller picture stays centred on its full place: a width of 40 at 60 percent is 24,
    // drawn 8 pixels further right.
    int32_t w = b.width * percent / 100, h = b.height * percent / 100;
    int32_t x = b.x + (b.width - w) / 2, y = b.y + (b.height - h) / 2;
    s.skin(x, y, w, h, sprite->left, sprite->top, sprite->getWidth(), sprite->getHeight(), hovered ? 0 : transparency);
  }
}

void drawPopups(View* view, PaintSurface& s) {
  ViewButtons& b = view->painter.buttons;
  // The anchor button must have been placed earlier in this paint. The menu is laid out anew each
  // time because it follows the button and the measured text widths.
  if (view->openMenu.shown && b.openButton.x0 >= 0 && s.selectFont(PAINT_FONT_MENU)) {
    bool longTexts = view->isWide();
    view->openMenu.layout((b.openButton.x0 + b.openButton.x1) / 2, b.openButton.y1 + 4, longTexts, &s,
                          measureMenuText);
    for (int32_t i = 0; i < OPEN_MENU_ITEMS; i++)
      if (!OpenMenu::isHiddenItem(i)) drawPopupItem(s, view->openMenu.items[i], longTexts || i == 10);
    s.restoreFont();
  }
  if (view->optionPanel.shown && b.searchSettingsButton.x0 > 0 && s.selectFont(PAINT_FONT_MENU)) {
    OptionPanel& panel = view->optionPanel;
    const ButtonRect& anchor = b.searchSettingsButton;
    int32_t rightLimit = view->clientW - 2 * view->textLeft - 4;
    panel.layout((anchor.x0 + anchor.x1) / 2, anchor.y0 - 4, rightLimit, view->isWide(), &s, measureMenuText);
    drawOptionPanel(panel, s);
    s.restoreFont();
  }
  if (view->clipUrlMenu.shown && b.clipButton.x0 >= 0 && s.selectFont(PAINT_FONT_MENU)) {
    view->clipUrlMenu.layout((b.clipButton.x0 + b.clipButton.x1) / 2, b.clipButton.y1 + 4, &s, measureMenuText);
    for (const PopupItem& item : view->clipUrlMenu.items) drawPopupItem(s, item, true);
    s.restoreFont();
  }
}

// The tooltip near its anchor, flipped inside the view.
void drawTooltip(View* view, PaintSurface& s) {
  if (!view->painter.tooltip.text[0]) return;
  // An expired tooltip is cleared by the paint itself, so later paints leave at the first test.
  if ((int64_t)getTicks() > view->painter.tooltip.expiry) {
    view->painter.tooltip.text[0] = '\0';
    view->painter.tooltip.expiry = 0;
    return;
  }
  if (view->bookCharWidth == 0 || !s.selectFont(PAINT_FONT_BOOK)) return;
  view->painter.tooltip.text[TOOLTIP_TEXT_SIZE - 1] = '\0';
  const char* text = view->painter.tooltip.text;
  // A leading exclamation mark centres the tooltip on its anchor and is not shown.
  bool centred = text[0] == '!';
  if (centred) text++;
  int32_t w = 0, lineH = 0, lines = 0;
  for (const char* line = text; *line;) {
    const char* end = strchr(line, '\n');
    int32_t length = end ? (int32_t)(end - line) : (int32_t)strlen(line);
    int32_t lw = 0, lhh = 0;
    s.measure(line, length, &lw, &lhh);
    if (lw > w) w = lw;
    if (lhh > lineH) lineH = lhh;
    lines++;
    if (!end) break;
    line = end + 1;
  }
  int32_t h = lineH * lines;
  // A text without width gives no box, but the selected font still has to be restored.
  if (w == 0) {
    s.restoreFont();
    return;
  }
  int32_t ax = view->painter.tooltip.x, ay = view->painter.tooltip.y;
  int32_t left = centred ? ax - w / 2 : ax - 50, top = ay + 20;
  int32_t right = left + w + 2, bottom = top + h + 2;
  // The left edge is checked first and the right edge last, so the right one wins when both are
  // hit. With clientW 800, anchor 700 and w 200 the box would end at 852, so it is placed from 518
  // to 720 instead. Too low a box moves above the anchor.
  if (left < view->textLeft) {
    left = view->textLeft;
    right = left + w + 2;
  }
  if (right > view->clientW - 10) {
    left = ax + 20 - w - 2;
    right = ax + 20;
  }
  if (bottom > view->clientH - 10) {
    top = ay - 10 - h - 2;
    bottom = ay - 10;
  }
  s.box(left, top, right, bottom, BLACK, BOX_YELLOW);
  s.setMode(2);
  s.setTextColour(BLACK);
  s.setBackColour(BOX_YELLOW);
  s.drawText(text, (int32_t)strlen(text), left, top, right, bottom, PAINT_TEXT_CENTER | PAINT_TEXT_VCENTER);
  s.setMode(1);
  s.setBackColour(WHITE);
  s.restoreFont();
}

// The line and column under the mouse.
void drawLineColumnBox(View* view, PaintSurface& s) {
  if (view->bookCharWidth == 0 || !view->display.lineColumnSwitch || view->hover.mouseLine < 0) return;
  int32_t mx = view->hover.lastMouseX, my = view->hover.lastMouseY;
  if (mx <= 0 || my <= 0) return;
  char text[96];
  if (view->display.lineColumnStyle)
    snprintf(text, sizeof(text), "%03ld : %03ld %ld", (long)(view->hover.mouseLineInFile - 1), (long)view->hover.mouseColumn,
             (long)view->hover.mouseLine);
  else
    snprintf(text, sizeof(text), "line %ld  col %ld", (long)(view->hover.mouseLineInFile - 1), (long)view->hover.mouseColumn);
  if (!s.selectFont(PAINT_FONT_BOOK)) return;
  int32_t w = 0, h = 0;
  s.measure(text, (int32_t)strlen(text), &w, &h);
  int32_t left = mx + 20, top = my + 20, bw = w + 2, bh = h + 2;
  // The box is left out rather than moved when it would come within 20 pixels of the right or
  // lower edge. lineColumnBoxShown then stays 0, as paintLayers set it.
  if (w > 0 && left + bw < view->clientW - 20 && top + bh < view->clientH - 20) {
    drawBoxedText(s, text, left, top, bw, bh, BOX_YELLOW, BOX_YELLOW,
                  PAINT_TEXT_CENTER | PAINT_TEXT_VCENTER | PAINT_TEXT_SINGLE);
    view->painter.lineColumnBoxShown = 1;
  }
  s.restoreFont();
}

// The loading box with its spinner, while a loader thread runs.
void drawLoadingBox(View* view, PaintSurface& s) {
  if (!isLoadingInProgress() || view->bookCharWidth == 0) return;
  num elapsed = 0, done = 0, total = 0;
  const TransferStats* stats = getTransferStats(&elapsed, &done, &total);
  char text[96];
  // Statistics with an empty name are treated like none at all and give the short text.
  formatLoadingText(text, sizeof(text), loadSpinnerTick, stats && stats->name[0], stats ? stats->name : "", elapsed,
                    done, total);
  if (!s.selectFont(PAINT_FONT_BOOK)) return;
  int32_t w = 0, th = 0;
  if (s.measure(text, (int32_t)strlen(text), &w, &th)) {
    // The minimum width keeps the box steady while the figures change. The height is five text
    // lines for a text of at most three, which is drawn one line below the top.
    if (w < 360) w = 360;
    int32_t h = 5 * th;
    if (h < 40) h = 40;
    int32_t left = view->clientW / 2 - w / 2, top = view->clientH - h / 2 - 100;
    s.box(left, top, left + w + 2, top + h + 2, BLACK, BOX_YELLOW);
    s.setMode(2);
    s.setTextColour(BLACK);
    s.setBackColour(BOX_YELLOW);
    s.drawText(text, (int32_t)strlen(text), left, top + th, left + w + 2, top + h + 2, PAINT_TEXT_CENTER);
    s.setMode(1);
    s.setBackColour(WHITE);
  }
  s.restoreFont();
}

// The stop button under the loading box during long operations.
void drawStopButton(View* view, PaintSurface& s) {
  if (busyMode == 0 || userAbort) return;
  // Operations that end within half a second do not show the button.
  if (getLoadElapsedMs() <= 500) return;
  int32_t w = view->clientW * 2 / 3;
  if (w > STOP_W_MAX) w = STOP_W_MAX;
  // Without at least 100 pixels for the button and 30 beside it, nothing is drawn.
  if (w < 100 || view->clientW - w < 30) return;
  int32_t x = (view->clientW - w) / 2 + view->textLeft, y = view->clientH - 140;
  s.skin(x, y, w, STOP_H, 284, 754, STOP_W_MAX, STOP_H, 0);
  view->setButtonRect(view->painter.buttons.stopButton, x, y, w, STOP_H);
  if (s.selectFont(PAINT_FONT_MAIN)) {
    static const char text[] = "Click button or press Escape to stop";
    s.setMode(2);
    s.setTextColour(vlConfig.getFlag(OPT_LOAD_SHOW) ? 0x777777 : 0xA0A0A0);
    s.drawText(text, (int32_t)strlen(text), x, y + 45, x + w, y + 80, PAINT_TEXT_CENTER | PAINT_TEXT_SINGLE);
    s.setMode(1);
    s.restoreFont();
  }
}

// The button that ends a horizontal shift which left the screen empty.
void drawOffsetIndicator(View* view, PaintSurface& s) {
  if (!view->screen.screenWasEmpty || view->search.state.horizontalOffset <= 0) return;
  int32_t x = view->clientW / 2 + view->textLeft - 22, y = view->clientH / 4 + view->textTop - 25;
  s.skin(x, y, 44, 50, 22, 560, 44, 50, 0);
  view->setButtonRect(view->painter.buttons.stopShiftButton, x, y, 44, 50);
}

}  // namespace

int View::drawScrollBar(PaintSurface& surface, int32_t h) {
  const int32_t skinX = 27, topCapY = 266, tileY = 286, bottomCapY = 513, thumbY = 390, thumbDraggedY = 420;
  const int32_t transparency = 128;
  // Returning here or below leaves scrollTrackRight at the 0 set by paintLayers, which the other
  // layers read as "no scroll bar".
  if (lineHeight <= 0 || !hasScrollBar()) return RESULT_DONE;
  int32_t topBarRows = vlConfig.getFlag(OPT_ASSIST) ? getTopBarRows() : 0;
  ScrollBarLayout bar =
      layoutScrollBar(clientW, h, lineHeight, liveConfig.blockRadar != 0, topBarRows, getLineCount(2), rows,
                      search.state.topLine);
  if (bar.bottom - bar.top < 2 * SCROLL_CAP_H) return RESULT_NOTHING_DONE;   // no room for the caps
  painter.scrollTrackLeft = bar.x;
  painter.scrollTrackRight = bar.x + SCROLL_BAR_W;
  painter.scrollTrackTop = bar.trackTop;
  painter.scrollTrackBottom = bar.trackBottom;
  surface.skin(bar.x, bar.top, SCROLL_BAR_W, SCROLL_CAP_H, skinX, topCapY, SCROLL_BAR_W, SCROLL_CAP_H, transparency);
  int32_t y = bar.top + SCROLL_CAP_H;
  // Draws full tiles while more than one tile's height remains, then one cut to the rest. A bar
  // from 20 to 300 gets tiles at 40 and 130 and a last piece of 80 pixels at 220.
  for (; y < bar.bottom - SCROLL_TILE_H; y += SCROLL_TILE_H)
    surface.skin(bar.x, y, SCROLL_BAR_W, SCROLL_TILE_H, skinX, tileY, SCROLL_BAR_W, SCROLL_TILE_H, transparency);
  if (bar.bottom - y > 0)
    surface.skin(bar.x, y, SCROLL_BAR_W, bar.bottom - y, skinX, tileY, SCROLL_BAR_W, bar.bottom - y, transparency);
  // The lower cap starts at bar.bottom, so it lies below the tiles and not over them.
  surface.skin(bar.x, bar.bottom, SCROLL_BAR_W, SCROLL_CAP_H, skinX, bottomCapY, SCROLL_BAR_W, SCROLL_CAP_H,
               transparency);
  // The thumb goes over the finished track, in another picture while it is dragged.
  surface.skin(bar.x, bar.thumbY, SCROLL_BAR_W, SCROLL_THUMB_H, skinX, painter.thumbDragged ? thumbDraggedY : thumbY,
               SCROLL_BAR_W, SCROLL_THUMB_H, transparency);
  painter.scrollThumb.setFromSize(bar.x, bar.thumbY, SCROLL_BAR_W, SCROLL_THUMB_H);
  return RESULT_DONE;
}

void View::paintLayers(PaintSurface& s, int32_t left, int32_t top, int32_t w, int32_t h) {
  PaintNotes n;
  n.overlayCount = 0;
  n.left = left;
  n.top = top;
  n.w = w;
  n.h = h;
  n.assist = vlConfig.getFlag(OPT_ASSIST) != 0;
  n.topRows = n.assist ? getTopBarRows() : 0;
  n.findNonEmpty = search.state.findExpr.maskText[0] != '\0';
  // A filter makes the back button available even when the history has nothing to step back to.
  n.canBack = surroundings->canStepBack(this) || filter.filterMode != FILTER_MODE_NONE;
  n.canForward = surroundings->canStepForward(this);
  bool filtered = filter.filterMode == FILTER_MODE_FILTERED;
  // Automatic filtering adds 2 and an active filter adds 1 to sprite 50.
  n.filterSprite = filter.autoFilter ? (filtered ? 53 : 52) : (filtered ? 51 : 50);
  // Must precede the layers: elements not drawn this time would otherwise keep the click area of
  // an earlier paint.
  resetButtonRects();
  painter.lineColumnBoxShown = 0;
  painter.scrollTrackRight = 0;
  // layer 7: the white ground
  s.fill(0, 0, w, h, WHITE);
  s.background(this, w, h);
  painter.topButtonsLeft = 0;
  n.assistPane = n.assist && !(viewsStacked && carriesBookmarkList(this));
  // layers 8 and 9: top bar or pale first row
  if (n.assist) {
    drawTopBar(this, s, n);
  } else if (lineHeight > 2) {
    s.fill(0, top, w, top + lineHeight - 2, BAR_FILL);
    drawLine(s, 0, top + lineHeight - 2, w, top + lineHeight - 2, BAR_LINE);
  }
  // layer 10: separator above the mask rows
  int32_t separatorY = top + (rows - 2) * lineHeight;
  drawLine(s, 0, separatorY, w - left, separatorY, SEPARATOR);
  // layer 11: focus and flash lines
  if (lineHeight > 0) {
    // The focus line is a global line number, turned here into a row; rows - 2 keeps it off the
    // mask rows. The flash line follows the same rule and covers the focus line if both fall on
    // one row.
    int32_t r = search.focusLine - search.state.topLine;
    if (search.focusLine >= 0 && r >= 0 && r < rows - 2) s.fill(0, top + r * lineHeight, w, top + (r + 1) * lineHeight, FOCUS_LINE);
    r = composer.flashLine - search.state.topLine;
    if (composer.flashLine >= 0 && r >= 0 && r < rows - 2) s.fill(0, top + r * lineHeight, w, top + (r + 1) * lineHeight, FLASH_LINE);
  }
  // layer 12: this view's first bookmark entry
  painter.firstPaneEntry = 0;
  // In stacked views this one continues the list where the other stopped. If that view starts at
  // entry 0 and its pane is 280 pixels high with 14 per line, this one starts at entry 20. The
  // figures are those the other view stored when it was last painted.
  View* upper = viewsStacked ? lview() : nullptr;
  if (viewsStacked && bookLineHeight > 0 && upper && upper != this && !hasFullHeight())
    painter.firstPaneEntry = upper->painter.firstPaneEntry + (upper->painter.paneBottom - upper->painter.paneTop) / bookLineHeight;
  // A pane without entries has the bottom 0, which makes the difference above negative.
  if (painter.firstPaneEntry < 0) painter.firstPaneEntry = 0;
  // layers 13 to 15: load show, help pictures, frame
  if (vlConfig.getFlag(OPT_LOAD_SHOW) && busyMode && charWidth && lineHeight && fontSet.mainFont)
    drawLoadShow(this, s, n);
  s.helpPictures(this, top);
  drawFrameTiles(this, s, w, h);
  // layers 16 to 21
  if (bookmarkPane.basePath && bookmarkPane.basePath[0]) drawBookmarkPane(this, s, n);
  // Normally the bar lies under the text and its track shortens the rows; during a drag it is
  // drawn after them, so the thumb stays visible on top.
  if (!painter.thumbDragged) (void)drawScrollBar(s, h);   // no room for the bar: the paint goes on without it
  drawLogo(this, s);
  // Has to stand between the bookmark pane, whose lower limit it reads, and the text rows, which
  // need the noted rectangles to decide about the cache.
  drawMessageLogOverlay(this, s, n);
  drawTopRightButtons(this, s, n);
  drawMaskRowButtons(this, s, n);
  // layers 22 and 23
  drawTextRows(this, s, n);
  if (painter.thumbDragged) (void)drawScrollBar(s, h);   // as above
  // layer 24: the boxes on top
  drawChangedFilesCorner(this, s, n);
  drawInfoBox(this, s, n);
  drawPopups(this, s);
  drawClickMenu(this, s);
  drawTooltip(this, s);
  drawLineColumnBox(this, s);
  drawLoadingBox(this, s);
  drawStopButton(this, s);
  drawOffsetIndicator(this, s);
}
