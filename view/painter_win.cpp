// The view painter's Windows body: the composition and display-cache
// bitmaps with their memory DCs (the view's paint handles), the GDI surface the layers draw on
// (view/paintlayers.cpp), the rows through the display cache, the help
// picture strips, and the one BitBlt that shows the composed view.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/basic.h"
#include "lib/result.h"
#include "settings/busyguard.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/textstore.h"
#include "view/displaycache.h"
#include "view/fontmetrics.h"
#include "view/masterframe.h"
#include "view/paintlayers.h"
#include "view/pictures.h"
#include "view/pixelimage.h"
#include "view/painterstate.h"
#include "view/screen.h"

namespace {
const int32_t CACHE_EXTRA_HEIGHT = 800;   // the cache bitmap is this much taller than the desktop
const int32_t FONT_STACK = 8;

// The GDI objects of one view's painter, kept from paint to paint. The
// composition DC holds its bitmap only during a paint; the cache DC holds
// the display-cache bitmap for as long as both live.
struct GdiHandles : PaintHandles {
  HDC cacheDc = nullptr;               // memory DC holding the display-cache bitmap; null none
  HBITMAP cacheBitmap = nullptr;       // the display-cache bitmap; null none
  HGDIOBJ cacheDisplaced = nullptr;    // the object the bitmap displaced in cacheDc
  HDC composeDc = nullptr;             // memory DC of the composition bitmap
  HBITMAP composeBitmap = nullptr;     // the composition bitmap, desktop sized; null none
  int32_t composeBitmapWidth = 0, composeBitmapHeight = 0;   // its size, pixels

  ~GdiHandles() override {
    if (cacheDc) {
      if (cacheBitmap) {
        SelectObject(cacheDc, cacheDisplaced);
        DeleteObject(cacheBitmap);
      }
      DeleteDC(cacheDc);
    }
    if (composeDc) DeleteDC(composeDc);
    if (composeBitmap) DeleteObject(composeBitmap);
  }
};

// The view's GDI objects; null before its first paint. Only this file makes
// paint handles, so every one is a GdiHandles.
GdiHandles* gdiOf(View* view) { return static_cast<GdiHandles*>(view->painter.handles.get()); }

HFONT fontOf(int32_t font) {
  switch (font) {
    case PAINT_FONT_TEXT:
      return (HFONT)(fontSet.useMainFont2 && fontSet.mainFont2 ? fontSet.mainFont2 : fontSet.mainFont);
    case PAINT_FONT_MAIN: return (HFONT)fontSet.mainFont;
    case PAINT_FONT_BOOK: return (HFONT)fontSet.bookFont;
    case PAINT_FONT_BOOK2: return (HFONT)(fontSet.bookFont2 ? fontSet.bookFont2 : fontSet.bookFont);
    case PAINT_FONT_MENU: return (HFONT)(fontSet.menuFont ? fontSet.menuFont : fontSet.bookFont);
    default: return nullptr;
  }
}

// The layers' calls as GDI calls on the composition DC.
struct GdiPaintSurface : PaintSurface {
  HDC dc;
  HDC skinDc;
  HFONT rowFont = nullptr;
  HGDIOBJ displacedFonts[FONT_STACK];
  HFONT fonts[FONT_STACK];
  int32_t depth = 0;
  GdiPaintSurface(HDC target, HDC skin) : dc(target), skinDc(skin) {}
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
  void skin(int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
            int32_t transparency) override {
    // the skin is a DIB image (it has a DC), which draw never refuses
    if (skinImage.dc) (void)skinImage.draw(dc, dx, dy, dw, dh, sx, sy, sw, sh, transparency);
  }
  void skinCopy(int32_t dx, int32_t dy, int32_t w, int32_t h, int32_t sx, int32_t sy) override {
    if (skinDc) BitBlt(dc, dx, dy, w, h, skinDc, sx, sy, SRCCOPY);
  }
  void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) override {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, previous);
    DeleteObject(pen);
  }
  void box(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t penColour, uint32_t brushColour) override {
    HPEN pen = CreatePen(PS_SOLID, 1, penColour);
    HBRUSH brush = CreateSolidBrush(brushColour);
    HGDIOBJ previousPen = SelectObject(dc, pen), previousBrush = SelectObject(dc, brush);
    Rectangle(dc, left, top, right, bottom);
    SelectObject(dc, previousBrush);
    SelectObject(dc, previousPen);
    DeleteObject(brush);
    DeleteObject(pen);
  }
  bool selectFont(int32_t font) override {
    HFONT handle = fontOf(font);
    if (!handle || depth >= FONT_STACK) return false;
    displacedFonts[depth] = SelectObject(dc, handle);
    fonts[depth++] = handle;
    return true;
  }
  void restoreFont() override {
    if (depth > 0) SelectObject(dc, displacedFonts[--depth]);
  }
  bool measure(const char* chars, int32_t length, int32_t* outW, int32_t* outH) override {
    SIZE size;
    if (!GetTextExtentPoint32A(dc, chars, length, &size)) return false;
    *outW = size.cx;
    *outH = size.cy;
    return true;
  }
  void drawText(const char* chars, int32_t length, int32_t left, int32_t top, int32_t right, int32_t bottom,
                uint32_t format) override {
    RECT r = {left, top, right, bottom};
    UINT flags = DT_NOPREFIX;
    if (format & PAINT_TEXT_SINGLE) flags |= DT_SINGLELINE;
    if (format & PAINT_TEXT_CENTER) flags |= DT_CENTER;
    if (format & PAINT_TEXT_VCENTER) flags |= DT_VCENTER;   // takes effect on a single line only
    if (format & PAINT_TEXT_RIGHT) flags |= DT_RIGHT;
    DrawTextA(dc, chars, length, &r, flags);
  }
  void row(View* view, RowDrawRequest& request) override {
    request.target = dc;
    const GdiHandles* gdi = gdiOf(view);
    request.cache = gdi ? gdi->cacheDc : nullptr;
    request.font = depth > 0 ? fonts[depth - 1] : nullptr;
    (void)view->drawRowCached(request);   // reported there; the row stays as the background left it
  }
  void helpPictures(View* view, int32_t top) override;
  void background(View* view, int32_t w, int32_t h) override {
    (void)view;
    if (!::background.ready || !::background.bitmap) return;
    HDC scratch = CreateCompatibleDC(dc);
    if (!scratch) return;
    HGDIOBJ old = SelectObject(scratch, (HGDIOBJ)::background.bitmap);
    BitBlt(dc, 0, 0, w, h, scratch, ::background.width - w, ::background.height - h, SRCCOPY);
    SelectObject(scratch, old);
    DeleteDC(scratch);
  }
};

// The strips of the help pictures: every text row that lies wholly inside a
// placement gets its slice of the picture.
void GdiPaintSurface::helpPictures(View* view, int32_t top) {
  int32_t lh = view->lineHeight;
  if (lh <= 0 || view->composer.pictureCount <= 0) return;
  for (int32_t i = 0; i < view->composer.pictureCount && i < PICTURE_PLACEMENT_LIMIT; i++) {
    const PicturePlacement& p = view->composer.picturePlacements[i];
    if (p.pictureIndex < 0 || p.pictureIndex >= helpPictureSet.count) continue;
    const HelpPicture& picture = helpPictureSet.pictures[p.pictureIndex];
    if (!picture.pixels || picture.width <= 0 || picture.height <= 0) continue;
    int32_t stride = dibRowStride(picture.width);
    uint8_t* rows = nullptr;
    for (int32_t r = 0; r <= view->rows - 3; r++) {
      int32_t yTop = r * lh, yBottom = yTop + lh;
      if (yTop < p.top || yBottom >= p.bottom) continue;
      int32_t sourceRow = yTop - p.top;
      if (sourceRow + lh > picture.height) continue;
      if (!rows) {
        rows = (uint8_t*)malloc((size_t)stride * picture.height);
        if (!rows) return;
        for (int32_t y = 0; y < picture.height; y++)
          memcpy(rows + (size_t)y * stride, picture.pixels + (size_t)y * picture.width * 3, (size_t)picture.width * 3);
      }
      BITMAPINFO info;
      ZeroMemory(&info, sizeof(info));
      info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      info.bmiHeader.biWidth = picture.width;
      info.bmiHeader.biHeight = -lh;   // the strip's rows, top-down
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 24;
      info.bmiHeader.biCompression = BI_RGB;
      StretchDIBits(dc, p.left, top + yTop, picture.width, lh, 0, 0, picture.width, lh,
                    rows + (size_t)sourceRow * stride, &info, DIB_RGB_COLORS, SRCCOPY);
    }
    free(rows);
  }
}

// Drops the cache bitmap when the desktop outgrew it; makes one when the
// option is on. A failure switches the option off; rows are drawn directly.
void prepareBitmaps(View* view, GdiHandles& gdi, HDC paint, int32_t dw, int32_t dh) {
  PainterState& painter = view->painter;
  if (gdi.cacheBitmap && (dw > painter.cacheBitmapWidth || dh + CACHE_EXTRA_HEIGHT > painter.cacheBitmapHeight)) {
    SelectObject(gdi.cacheDc, gdi.cacheDisplaced);
    DeleteObject(gdi.cacheBitmap);
    gdi.cacheBitmap = nullptr;
    gdi.cacheDisplaced = nullptr;
    painter.cacheBitmapWidth = painter.cacheBitmapHeight = 0;
    if (view->displayCache) view->displayCache->clear();
  }
  if (!vlConfig.getFlag(OPT_DISPLAY_CACHE) || gdi.cacheBitmap) return;
  HBITMAP bitmap = CreateCompatibleBitmap(paint, dw, dh + CACHE_EXTRA_HEIGHT);
  if (!bitmap) {
    logError("cannot create display cache (%d,%d)", (int)dw, (int)(dh + CACHE_EXTRA_HEIGHT));
    (void)vlConfig.setFlag(OPT_DISPLAY_CACHE, 0);   // a row of the table: cannot fail
  } else if (!gdi.cacheDc) {
    DeleteObject(bitmap);
    logError("missing display cache context");
    (void)vlConfig.setFlag(OPT_DISPLAY_CACHE, 0);   // a row of the table: cannot fail
  } else {
    gdi.cacheDisplaced = SelectObject(gdi.cacheDc, bitmap);
    gdi.cacheBitmap = bitmap;
    painter.cacheBitmapWidth = dw;
    painter.cacheBitmapHeight = dh + CACHE_EXTRA_HEIGHT;
  }
  if (view->displayCache) {
    (void)view->displayCache->updateUsable();   // too small a bitmap leaves no usable slot: rows draw uncached
    view->displayCache->clear();
  }
}
}  // namespace

int View::drawRow(void* dc, int32_t x, int32_t y, int32_t columnCount, int32_t& clipX, const char* text,
                  const char* attrs, int32_t kind) {
  RowContext context;
  fillRowContext(&context);
  GdiPaintSurface surface((HDC)dc, nullptr);
  return drawRowRuns(surface, context, x, y, columnCount, clipX, text, attrs, kind);
}

int View::drawRowCached(const RowDrawRequest& request) {
  int32_t clipX = request.clipX;
  const GdiHandles* gdi = gdiOf(this);
  if (request.noCache || !vlConfig.getFlag(OPT_DISPLAY_CACHE) || !displayCache || !request.cache || !gdi ||
      !gdi->cacheBitmap)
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
    // reported there; the slot then keeps the blank row
    (void)drawRow(cache, 0, slot->y, request.columns, width, request.text, request.attributes, request.kind);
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
  HDC paintDc = (HDC)targetDc;
  HWND hwnd = (HWND)load.window;
  // a hidden view draws nothing
  if (masterFrame.isMasterMode() && (place.noRedraw || isHiddenByMaximized())) return RESULT_NOTHING_DONE;
  if (charWidth == 0 || bookCharWidth == 0) updateFontMetrics(paintDc);
  if (!painter.handles) painter.handles.reset(new (std::nothrow) GdiHandles);
  GdiHandles* gdi = gdiOf(this);
  if (gdi && !gdi->composeDc) gdi->composeDc = CreateCompatibleDC(paintDc);
  if (gdi && !gdi->cacheDc) gdi->cacheDc = CreateCompatibleDC(paintDc);
  if (!skinImage.dc || !gdi || !gdi->composeDc) {
    logError("device context failure, no drawing");
    return RESULT_REPORTED;
  }
  RECT client = {0, 0, 0, 0};
  if (hwnd) GetClientRect(hwnd, &client);
  int32_t w = client.right, h = client.bottom;
  RECT desktop;
  GetWindowRect(GetDesktopWindow(), &desktop);
  int32_t dw = desktop.right - desktop.left, dh = desktop.bottom - desktop.top;
  if (dw < w) dw = w;
  if (dh < h) dh = h;
  if (w <= 0 || h <= 0) return RESULT_NOTHING_DONE;
  resetButtonRects();
  if (gdi->composeBitmap && (dw > gdi->composeBitmapWidth || dh > gdi->composeBitmapHeight)) {
    DeleteObject(gdi->composeBitmap);
    gdi->composeBitmap = nullptr;
  }
  prepareBitmaps(this, *gdi, paintDc, dw, dh);
  if (!gdi->composeBitmap) {
    gdi->composeBitmap = CreateCompatibleBitmap(paintDc, dw, dh);
    if (!gdi->composeBitmap) {
      logError("CreateBM failed (2)");
      return RESULT_REPORTED;
    }
    gdi->composeBitmapWidth = dw;
    gdi->composeBitmapHeight = dh;
  }
  HDC compose = gdi->composeDc;
  HGDIOBJ displacedBitmap = SelectObject(compose, gdi->composeBitmap);
  HGDIOBJ displacedFont = GetCurrentObject(compose, OBJ_FONT);
  // the screen as the composer leaves it now (a first paint may come before any
  // composition); while this view loads, its rows are the loading rows the
  // load writes, which a composition would blank
  if (busyMode != 1 || busyView != &load) composeScreen(2154699);
  GdiPaintSurface surface(compose, (HDC)skinImage.dc);
  paintLayers(surface, left, top, w, h);
  BitBlt(paintDc, 0, 0, w, h, compose, 0, 0, SRCCOPY);
  SelectObject(compose, displacedFont);
  SelectObject(compose, displacedBitmap);
  return RESULT_DONE;
}
