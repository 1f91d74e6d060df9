// The view painter: composes a view in one pass into an off-screen bitmap
// (background, text rows through the display cache, help pictures, start
// logo, active frame) and copies it to the window with one BitBlt. The rows
// are split into runs by drawRowRuns (painting.cpp); this file holds the GDI
// calls behind it.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "lib/result.h"
#include "lib/basic.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/textstore.h"
#include "view/displaycache.h"
#include "view/fontmetrics.h"
#include "view/painting.h"
#include "view/pictures.h"
#include "view/pixelimage.h"
#include "view/screen.h"
#include "view/viewset.h"

namespace {
const COLORREF MASK_BAND_COLOUR = 0xF4ECE4;
const COLORREF ACTIVE_FRAME_COLOUR = 0xC08040;
const COLORREF INACTIVE_FRAME_COLOUR = 0xC8C8C8;
const int32_t LOGO_X = 280, LOGO_Y = 5, LOGO_W = 280, LOGO_H = 150;
const int32_t MASK_ROWS = 2;

const int32_t DISPLAY_CACHE_OPTION = 262;
const int32_t CACHE_EXTRA_HEIGHT = 800;   // the cache bitmap is this much taller than the desktop

// drawRowRuns' calls as GDI calls on one DC.
struct GdiRowSurface : RowSurface {
  HDC dc;
  explicit GdiRowSurface(HDC target) : dc(target) {}
  void setMode(int32_t mode) override { SetBkMode(dc, mode == 2 ? OPAQUE : TRANSPARENT); }
  void setTextColour(uint32_t colour) override { SetTextColor(dc, colour); }
  void setBackColour(uint32_t colour) override { SetBkColor(dc, colour); }
  void fill(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) override {
    RECT r = {left, top, right, bottom};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  }
  void text(const char* chars, int32_t length, int32_t left, int32_t top, int32_t right, int32_t bottom) override {
    RECT r = {left, top, right, bottom};
    DrawTextA(dc, chars, length, &r, DT_SINGLELINE | DT_NOPREFIX);
  }
};

// Makes the display-cache bitmap once: desktop wide, 800 pixels taller than
// the desktop. A failure switches the option off; rows are drawn directly.
void prepareDisplayCache(View* view, HDC target) {
  if (!view->displayCache || view->cacheDc || !vlConfig.getFlag(DISPLAY_CACHE_OPTION)) return;
  int32_t w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN) + CACHE_EXTRA_HEIGHT;
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bitmap = dc ? CreateCompatibleBitmap(target, w, h) : nullptr;
  if (!bitmap) {
    if (dc) DeleteDC(dc);
    logMessage("cannot create display cache (%d,%d)", (int)w, (int)h);
    vlConfig.setFlag(DISPLAY_CACHE_OPTION, 0);
    return;
  }
  view->cacheDisplaced = SelectObject(dc, bitmap);
  view->cacheDc = dc;
  view->cacheBitmap = bitmap;
  view->cacheBitmapWidth = w;
  view->cacheBitmapHeight = h;
  view->displayCache->updateUsable();
  view->displayCache->clear();
}

// The row kind the renderer needs: first row, text row, find row, path row.
int32_t rowKind(const View* view, int32_t row, int32_t shownRows) {
  if (row == 0) return ROW_KIND_FIRST;
  if (row == shownRows - 2 && view->rows >= 3) return ROW_KIND_FIND;
  if (row == shownRows - 1 && view->rows >= 3) return ROW_KIND_PATH;
  return ROW_KIND_TEXT;
}

const int32_t SCROLL_ALL_OPTION = 251, ASSIST_OPTION = 250;
const int32_t SCROLL_SKIN_X = 27, SCROLL_TOP_CAP_Y = 266, SCROLL_TILE_Y = 286, SCROLL_BOTTOM_CAP_Y = 513;
const int32_t SCROLL_THUMB_Y = 390, SCROLL_THUMB_DRAGGED_Y = 420;
const int32_t SCROLL_TRANSPARENCY = 128;

// The scroll bar from the skin with its thumb; records the track and the thumb.
void drawScrollBar(View* view, HDC dc) {
  view->scrollTrackRight = 0;
  bool shown = vlConfig.getFlag(SCROLL_ALL_OPTION) || view->isTwoThirdsWide();
  if (view->lineHeight <= 0 || !shown || view->thumbDragged || !skinImage.dc) return;
  int32_t topBarRows = vlConfig.getFlag(ASSIST_OPTION) ? view->getTopBarRows() : 0;
  ScrollBarLayout bar = layoutScrollBar(view->clientW, view->clientH, view->lineHeight, liveConfig.blockRadar != 0,
                                        topBarRows, view->getLineCount(2), view->rows, view->state.topLine);
  if (bar.bottom - bar.top < 2 * SCROLL_CAP_H) return;
  view->scrollTrackLeft = bar.x;
  view->scrollTrackRight = bar.x + SCROLL_BAR_W;
  view->scrollTrackTop = bar.trackTop;
  view->scrollTrackBottom = bar.trackBottom;
  PixelImage& skin = skinImage;
  skin.draw(dc, bar.x, bar.top, SCROLL_BAR_W, SCROLL_CAP_H, SCROLL_SKIN_X, SCROLL_TOP_CAP_Y, SCROLL_BAR_W,
            SCROLL_CAP_H, SCROLL_TRANSPARENCY);
  int32_t y = bar.top + SCROLL_CAP_H;
  for (; y < bar.bottom - SCROLL_TILE_H; y += SCROLL_TILE_H)
    skin.draw(dc, bar.x, y, SCROLL_BAR_W, SCROLL_TILE_H, SCROLL_SKIN_X, SCROLL_TILE_Y, SCROLL_BAR_W, SCROLL_TILE_H,
              SCROLL_TRANSPARENCY);
  if (bar.bottom - y > 0)
    skin.draw(dc, bar.x, y, SCROLL_BAR_W, bar.bottom - y, SCROLL_SKIN_X, SCROLL_TILE_Y, SCROLL_BAR_W, bar.bottom - y,
              SCROLL_TRANSPARENCY);
  skin.draw(dc, bar.x, bar.bottom, SCROLL_BAR_W, SCROLL_CAP_H, SCROLL_SKIN_X, SCROLL_BOTTOM_CAP_Y, SCROLL_BAR_W,
            SCROLL_CAP_H, SCROLL_TRANSPARENCY);
  skin.draw(dc, bar.x, bar.thumbY, SCROLL_BAR_W, SCROLL_THUMB_H, SCROLL_SKIN_X,
            view->thumbDragged ? SCROLL_THUMB_DRAGGED_Y : SCROLL_THUMB_Y, SCROLL_BAR_W, SCROLL_THUMB_H,
            SCROLL_TRANSPARENCY);
  view->scrollThumb.setFromSize(bar.x, bar.thumbY, SCROLL_BAR_W, SCROLL_THUMB_H);
}

// The newest message-log lines over the lower right of the text, fading.
void drawMessageLog(View* view, HDC dc, int32_t top) {
  if (view->lineHeight <= 0 || !view->isTwoThirdsWide()) return;
  int32_t lineH = view->logLineHeight > 0 ? view->logLineHeight : view->lineHeight;
  int32_t a = view->clientW - 40;
  int32_t y0 = top + (view->rows - 3) * view->lineHeight;
  static LogOverlayLine lines[MESSAGE_LOG_LINES];
  int32_t x = 0;
  int32_t n = layoutMessageLog((int64_t)getTicks(), a, y0, lineH, view->paneBottom, view->showsBookmarkList(), lines,
                               MESSAGE_LOG_LINES, &x);
  HGDIOBJ previousFont = fontSet.bookFont ? SelectObject(dc, (HGDIOBJ)fontSet.bookFont) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetBkColor(dc, COLOUR_WHITE);
  for (int32_t i = 0; i < n; i++) {
    SetTextColor(dc, lines[i].colour);
    int32_t length = (int32_t)strlen(lines[i].text);
    RECT r = {x, lines[i].top, a, lines[i].top + 2 * lineH};
    SIZE size;
    if (GetTextExtentPoint32A(dc, lines[i].text, length, &size)) {
      int32_t w = size.cx;
      if (!messageLogVisible && w > LOG_OVERLAY_MAX_W) w = LOG_OVERLAY_MAX_W;
      r.left = w < a ? a - w : 10;
      DrawTextA(dc, lines[i].text, length, &r, DT_SINGLELINE | DT_NOPREFIX);
    } else {
      DrawTextA(dc, lines[i].text, length, &r, DT_SINGLELINE | DT_NOPREFIX | DT_RIGHT);
    }
  }
  if (previousFont) SelectObject(dc, previousFont);
}

// Draws a help picture's decoded rows (blue, green, red, top-down); its
// height in pixels.
int32_t drawHelpPicture(HDC target, const HelpPicture* picture, int32_t x, int32_t y) {
  BITMAPINFO info;
  ZeroMemory(&info, sizeof(info));
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = picture->width;
  info.bmiHeader.biHeight = -picture->height;   // rows top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  // The decoded rows are width x 3 bytes; DIB rows need a multiple of 4.
  int32_t stride = dibRowStride(picture->width);
  uint8_t* rows = (uint8_t*)malloc((size_t)stride * picture->height);
  if (!rows) return 0;
  for (int32_t row = 0; row < picture->height; row++)
    memcpy(rows + (size_t)row * stride, picture->pixels + (size_t)row * picture->width * 3, (size_t)picture->width * 3);
  StretchDIBits(target, x, y, picture->width, picture->height, 0, 0, picture->width, picture->height, rows, &info,
                DIB_RGB_COLORS, SRCCOPY);
  free(rows);
  return picture->height;
}

void drawFrame(HDC dc, int32_t w, int32_t h, bool active) {
  HPEN pen = CreatePen(PS_SOLID, active ? 3 : 1, active ? ACTIVE_FRAME_COLOUR : INACTIVE_FRAME_COLOUR);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 1, 1, w - 1, h - 1);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}
}  // namespace

void View::releaseDisplayCacheBitmap() {
  if (!cacheDc) return;
  SelectObject((HDC)cacheDc, (HGDIOBJ)cacheDisplaced);
  DeleteObject((HGDIOBJ)cacheBitmap);
  DeleteDC((HDC)cacheDc);
  cacheDc = cacheBitmap = cacheDisplaced = nullptr;
  cacheBitmapWidth = cacheBitmapHeight = 0;
}

int View::drawRow(void* dc, int32_t x, int32_t y, int32_t columnCount, int32_t& clipX, const char* text,
                  const char* attrs, int32_t kind) {
  RowContext context;
  fillRowContext(&context);
  GdiRowSurface surface((HDC)dc);
  return drawRowRuns(surface, context, x, y, columnCount, clipX, text, attrs, kind);
}

int View::drawRowCached(const RowDrawRequest& request) {
  int32_t clipX = request.clipX;
  if (request.noCache || !vlConfig.getFlag(DISPLAY_CACHE_OPTION) || !displayCache || !request.cache)
    return drawRow(request.target, request.x, request.y, request.columns, clipX, request.text, request.attributes,
                   request.kind);
  int32_t slotIndex = -1;
  DisplayCacheSlot* slot =
      displayCache->lookup(request.lineKey, request.columns, request.text, request.attributes, &slotIndex);
  if (!slot) return logError("int. #21111101") + RESULT_REPORTED;
  HDC cache = (HDC)request.cache;
  if (!slot->isValid) {
    HGDIOBJ previousFont = request.font ? SelectObject(cache, (HGDIOBJ)request.font) : nullptr;
    RECT row = {0, slot->y, clientW, slot->y + lineHeight};
    FillRect(cache, &row, (HBRUSH)GetStockObject(WHITE_BRUSH));
    int32_t width = -1;
    drawRow(cache, 0, slot->y, request.columns, width, request.text, request.attributes, request.kind);
    displayCache->storeDrawn(slot, request.text, request.attributes, width, request.columns);
    if (previousFont) SelectObject(cache, previousFont);
  }
  int32_t copyWidth = slot->pixelWidth;
  if (request.clipX > 0 && request.clipX - request.x > 0 && request.clipX - request.x < copyWidth)
    copyWidth = request.clipX - request.x;
  if (request.columns * charWidth > 0 && request.columns * charWidth < copyWidth) copyWidth = request.columns * charWidth;
  BitBlt((HDC)request.target, request.x, request.y, copyWidth, request.height, cache, 0,
         slot->y + request.sourceYOffset, SRCCOPY);
  return RESULT_DONE;
}

int View::paint(void* targetDc, int32_t left, int32_t top) {
  HDC target = (HDC)targetDc;
  RECT client;
  GetClientRect((HWND)window, &client);
  int32_t w = client.right, h = client.bottom;
  if (w <= 0 || h <= 0) return RESULT_NOTHING_DONE;
  if (charWidth == 0) updateFontMetrics(target);
  resetButtonRects();
  HDC compose = CreateCompatibleDC(target);
  HDC scratch = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, w, h);
  HGDIOBJ previousBitmap = SelectObject(compose, bitmap);

  RECT all = {0, 0, w, h};
  FillRect(compose, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  if (background.ready && background.bitmap) {
    HGDIOBJ old = SelectObject(scratch, (HGDIOBJ)background.bitmap);
    BitBlt(compose, 0, 0, w, h, scratch, background.width - w, background.height - h, SRCCOPY);
    SelectObject(scratch, old);
  }
  prepareDisplayCache(this, target);

  HFONT font = (HFONT)(fontSet.useMainFont2 && fontSet.mainFont2 ? fontSet.mainFont2 : fontSet.mainFont);
  HGDIOBJ previousFont = font ? SelectObject(compose, font) : nullptr;
  int32_t rowHeight = lineHeight > 0 ? lineHeight : HEADLESS_CHAR_HEIGHT;
  composeScreen(2154699);
  int32_t shownRows = rows < SCREEN_ROWS ? rows : SCREEN_ROWS;
  int32_t maskTop = top + (shownRows - MASK_ROWS) * rowHeight;
  RECT band = {4, maskTop - 3, w - 4, maskTop + MASK_ROWS * rowHeight + 3};
  HBRUSH bandBrush = CreateSolidBrush(MASK_BAND_COLOUR);
  FillRect(compose, &band, bandBrush);
  DeleteObject(bandBrush);
  for (int32_t row = 0; row < shownRows; row++) {
    RowDrawRequest request;
    request.target = compose;
    request.cache = cacheDc;
    request.font = font;
    request.lineKey = state.topLine + row;
    request.x = left;
    request.y = top + row * rowHeight;
    request.sourceYOffset = 0;
    request.height = rowHeight;
    int32_t length = (int32_t)strnlen(screen.text[row], ROW_MAX_COLUMNS);
    request.columns = length;
    request.clipX = -1;
    request.text = screen.text[row];
    request.attributes = screen.attrs[row];
    request.kind = rowKind(this, row, shownRows);
    // the mask rows sit on their band, the first row changes with the mouse
    request.noCache = screen.drawUncached[row] || request.kind != ROW_KIND_TEXT;
    drawRowCached(request);
  }

  for (int32_t i = 0; i < pictureCount; i++) {
    const PicturePlacement& placement = picturePlacements[i];
    const HelpPicture& picture = helpPictures[placement.pictureIndex];
    if (picture.pixels) drawHelpPicture(compose, &picture, placement.left, top + placement.top);
  }

  drawScrollBar(this, compose);
  if (isWide() && isIntroTextOnly(nullptr) && skinImage.dc)
    skinImage.draw(compose, clientW / 2 - LOGO_W / 2, clientH / 2 - 10 - LOGO_H / 2, LOGO_W, LOGO_H, LOGO_X, LOGO_Y,
                   LOGO_W, LOGO_H, 0);
  drawMessageLog(this, compose, top);
  drawFrame(compose, w, h, active != 0);

  if (previousFont) SelectObject(compose, previousFont);
  BitBlt(target, 0, 0, w, h, compose, 0, 0, SRCCOPY);
  SelectObject(compose, previousBitmap);
  DeleteObject(bitmap);
  DeleteDC(scratch);
  DeleteDC(compose);
  return RESULT_DONE;
}
