// Pixel images on Windows: the 32-bit DIB section with its memory DC, and
// drawing with per-pixel alpha through GdiAlphaBlend, looked up at run time,
// with StretchBlt where the system lacks it.
#include <windows.h>

#include "lib/result.h"
#include "settings/messagelog.h"
#include "view/pixelimage.h"

namespace {
typedef BOOL(WINAPI* AlphaBlendFunction)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);

// gdi32's GdiAlphaBlend, looked up once; the module is never freed.
struct AlphaBlender {
  HMODULE module;
  AlphaBlendFunction function;

  BOOL blend(HDC target, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh,
             BLENDFUNCTION how) const {
    // A missing function gives the same FALSE as a failed blend, so callers need only one test
    // before they fall back to StretchBlt.
    return function ? function(target, x, y, w, h, source, sx, sy, sw, sh, how) : FALSE;
  }
};

const AlphaBlender& getAlphaBlender() {
  // The static is initialised on the first call only, so the lookup is not repeated for each blit,
  // even when it found nothing.
  static AlphaBlender blender = [] {
    AlphaBlender made;
    made.module = LoadLibraryA("gdi32.dll");
    made.function = made.module ? (AlphaBlendFunction)(void*)GetProcAddress(made.module, "GdiAlphaBlend") : nullptr;
    return made;
  }();
  return blender;
}

// The constant alpha scales the alpha of each pixel, and 255 leaves it as it is. The value must
// lie in 0..255, because the cast to BYTE drops higher bits.
BLENDFUNCTION blendWith(int32_t constantAlpha) {
  BLENDFUNCTION how;
  how.BlendOp = AC_SRC_OVER;
  how.BlendFlags = 0;
  how.SourceConstantAlpha = (BYTE)constantAlpha;
  how.AlphaFormat = AC_SRC_ALPHA;
  return how;
}
}  // namespace

int PixelImage::allocateDib(int32_t w, int32_t h) {
  if (bitmap) {
    // A bitmap cannot be deleted properly while it is selected into a DC, so the object that was
    // there before goes back in first.
    if (dc && previousObject) SelectObject((HDC)dc, (HGDIOBJ)previousObject);
    DeleteObject((HGDIOBJ)bitmap);
    bitmap = previousObject = nullptr;
    pixels = nullptr;
  }
  // The memory DC is kept when the image is allocated again; only the section is replaced. The
  // desktop's DC serves just as a model and is released at once.
  if (!dc) {
    HWND desktop = GetDesktopWindow();
    HDC desktopDc = GetDC(desktop);
    dc = CreateCompatibleDC(desktopDc);
    ReleaseDC(desktop, desktopDc);
    if (!dc) return logError("cannot alloc DC") + RESULT_REPORTED;
  }
  BITMAPINFO info;
  ZeroMemory(&info, sizeof(info));
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;   // positive: bottom-up
  info.bmiHeader.biPlanes = 1;
  // With 32 bits each pixel is exactly one word and rows need no padding. The index x + y * width
  // in setPixel and getPixel relies on this.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = (DWORD)w * h * 4;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection((HDC)dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) {
    // pixels is still null here, so with the size zeroed the image counts as empty.
    width = height = pixelCount = 0;
    return logError("cannot alloc bitmap") + RESULT_REPORTED;
  }
  bitmap = section;
  // The section owns this memory. It must not be passed to free and becomes invalid when the
  // bitmap is deleted.
  pixels = (uint32_t*)bits;
  // The section stays selected for its whole life, so the blits can use dc directly. The object it
  // displaced is kept for the moment of release.
  previousObject = SelectObject((HDC)dc, section);
  if (!previousObject) logError("selectobject failed");
  return RESULT_DONE;
}

// The order matters: the bitmap is deselected, then deleted, and the DC goes last because the
// deselection needs it. Clearing all the handles makes a repeated call harmless, and allocateDib
// can start afresh afterwards.
void PixelImage::releaseDib() {
  if (bitmap) {
    if (dc && previousObject) SelectObject((HDC)dc, (HGDIOBJ)previousObject);
    DeleteObject((HGDIOBJ)bitmap);
  }
  if (dc) DeleteDC((HDC)dc);
  bitmap = previousObject = dc = nullptr;
  pixels = nullptr;
  width = height = pixelCount = 0;
}

int PixelImage::draw(void* targetDc, int32_t xDest, int32_t yDest, int32_t wDest, int32_t hDest, int32_t xSrc,
                     int32_t ySrc, int32_t wSrc, int32_t hSrc, int32_t transparency) {
  if (!useDib || !dc) return RESULT_REPORTED;
  // A negative source size means the destination size, that is, drawing without scaling.
  if (wSrc < 0) wSrc = wDest;
  if (hSrc < 0) hSrc = hDest;
  // A transparency of 55 gives a constant alpha of 200. If the blend fails, StretchBlt copies the
  // pixels as they are, and transparency has no effect.
  if (!getAlphaBlender().blend((HDC)targetDc, xDest, yDest, wDest, hDest, (HDC)dc, xSrc, ySrc, wSrc, hSrc,
                               blendWith(255 - transparency)))
    StretchBlt((HDC)targetDc, xDest, yDest, wDest, hDest, (HDC)dc, xSrc, ySrc, wSrc, hSrc, SRCCOPY);
  return RESULT_DONE;
}

bool PixelImage::blendScaled(const PixelImage& source, int32_t xDest, int32_t yDest, int32_t wDest, int32_t hDest,
                             int32_t xSrc, int32_t ySrc, int32_t wSrc, int32_t hSrc) {
  // Without both DCs no blit is possible, and drawScaled falls back to its pixel loop.
  if (!dc || !source.dc) return false;
  if (!getAlphaBlender().blend((HDC)dc, xDest, yDest, wDest, hDest, (HDC)source.dc, xSrc, ySrc, wSrc, hSrc,
                               blendWith(255)))
    StretchBlt((HDC)dc, xDest, yDest, wDest, hDest, (HDC)source.dc, xSrc, ySrc, wSrc, hSrc, SRCCOPY);
  // GDI may batch its drawing calls. The flush completes them before setPixel or getPixel touches
  // the section's memory directly.
  GdiFlush();
  return true;
}

int PixelImage::drawRectOnDc(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour, bool fill) {
  if (!dc) return RESULT_NOTHING_DONE;
  if (fill) {
    // The colour is already in GDI's 0x00BBGGRR order, so it needs no conversion through
    // wordFromColour.
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush) return logError("createbrush failed") + RESULT_REPORTED;
    // GDI leaves out the right and bottom edges, so x + w and y + h cover exactly w by h pixels,
    // as the pixel loops of drawRect do.
    RECT rect = {x, y, x + w, y + h};
    FillRect((HDC)dc, &rect, brush);
    DeleteObject(brush);
  } else {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldPen = SelectObject((HDC)dc, pen);
    // The null brush keeps Rectangle from painting the inside, so only the outline changes.
    HGDIOBJ oldBrush = SelectObject((HDC)dc, GetStockObject(NULL_BRUSH));
    Rectangle((HDC)dc, x, y, x + w, y + h);
    // The old objects go back before the pen is deleted, because a pen must not be deleted while
    // it is selected.
    SelectObject((HDC)dc, oldBrush);
    SelectObject((HDC)dc, oldPen);
    DeleteObject(pen);
  }
  GdiFlush();
  return RESULT_DONE;
}
