// Stand-in for the view painter: until the painter with its layers exists,
// a view paints its background, its text rows with the text font, help
// pictures named in the text ("{pic:name}" lines), the start logo from the
// skin, its find mask and a frame that shows which view is active. Like the
// painter it composes off-screen and copies the result with one BitBlt.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "lib/result.h"
#include "text/textstore.h"
#include "view/fontmetrics.h"
#include "view/pictures.h"
#include "view/pixelimage.h"
#include "view/viewset.h"

namespace {
const COLORREF TEXT_COLOUR = 0x202020;
const COLORREF MASK_BAND_COLOUR = 0xF4ECE4;
const COLORREF MASK_TEXT_COLOUR = 0x804020;
const COLORREF ACTIVE_FRAME_COLOUR = 0xC08040;
const COLORREF INACTIVE_FRAME_COLOUR = 0xC8C8C8;
const int32_t LOGO_X = 280, LOGO_Y = 5, LOGO_W = 280, LOGO_H = 150;
const int32_t MASK_ROWS = 2;

// The help picture a "{pic:name}" line names, decoded, or null.
const HelpPicture* pictureOfLine(const char* text) {
  if (strncmp(text, "{pic:", 5) != 0) return nullptr;
  const char* end = strchr(text + 5, '}');
  if (!end) return nullptr;
  size_t length = (size_t)(end - (text + 5));
  for (const HelpPicture* picture = helpPictures; picture->name; picture++)
    if (strlen(picture->name) == length && strncmp(picture->name, text + 5, length) == 0 && picture->pixels)
      return picture;
  return nullptr;
}

// Copies a help picture through the scratch bitmap; its height in pixels.
int32_t drawHelpPicture(HDC target, HDC scratch, const HelpPicture* picture, int32_t x, int32_t y) {
  createPictureBitmap();
  if (!pictureBitmap.created) return 0;
  int32_t w = picture->width < PICTURE_BITMAP_W ? picture->width : PICTURE_BITMAP_W;
  int32_t h = picture->height < PICTURE_BITMAP_H ? picture->height : PICTURE_BITMAP_H;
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
  SetDIBits(scratch, (HBITMAP)pictureBitmap.bitmap, 0, (UINT)picture->height, rows, &info, DIB_RGB_COLORS);
  free(rows);
  HGDIOBJ previous = SelectObject(scratch, (HGDIOBJ)pictureBitmap.bitmap);
  BitBlt(target, x, y, w, h, scratch, 0, picture->height > PICTURE_BITMAP_H ? 0 : PICTURE_BITMAP_H - picture->height, SRCCOPY);
  SelectObject(scratch, previous);
  return h;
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

int View::paint(void* targetDc, int32_t left, int32_t top) {
  HDC target = (HDC)targetDc;
  RECT client;
  GetClientRect((HWND)window, &client);
  int32_t w = client.right, h = client.bottom;
  if (w <= 0 || h <= 0) return RESULT_NOTHING_DONE;
  if (charWidth == 0) updateFontMetrics(target);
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

  SetBkMode(compose, TRANSPARENT);
  HGDIOBJ previousFont = fontSet.mainFont ? SelectObject(compose, (HGDIOBJ)fontSet.mainFont) : nullptr;
  SetTextColor(compose, TEXT_COLOUR);
  int32_t rowHeight = lineHeight > 0 ? lineHeight : HEADLESS_CHAR_HEIGHT;
  int32_t textBottom = h - (MASK_ROWS * rowHeight) - 8;
  int32_t count = getLineCount(0);
  int32_t y = top;
  for (int32_t line = state.topLine; line < count && y + rowHeight <= textBottom; line++) {
    const char* text = getShownLineText(line, 0);
    const HelpPicture* picture = pictureOfLine(text);
    if (picture) {
      int32_t drawn = drawHelpPicture(compose, scratch, picture, left, y);
      y += (drawn + rowHeight - 1) / rowHeight * rowHeight;
      continue;
    }
    int32_t length = 0;
    while (text[length] && text[length] != '\n' && text[length] != '\r') length++;
    TabbedTextOutA(compose, left, y, text, length, 0, nullptr, left);
    y += rowHeight;
  }

  if (isIntroTextOnly(nullptr) && skinImage.dc && clientW > LOGO_W + 40)
    skinImage.draw(compose, (w - LOGO_W) / 2, (textBottom - LOGO_H) / 2, LOGO_W, LOGO_H, LOGO_X, LOGO_Y, LOGO_W,
                   LOGO_H, 0);

  // The find mask in its band at the bottom.
  RECT band = {4, textBottom + 4, w - 4, h - 4};
  HBRUSH bandBrush = CreateSolidBrush(MASK_BAND_COLOUR);
  FillRect(compose, &band, bandBrush);
  DeleteObject(bandBrush);
  if (fontSet.bookFont) SelectObject(compose, (HGDIOBJ)fontSet.bookFont);
  SetTextColor(compose, MASK_TEXT_COLOUR);
  char mask[FIND_MASK_CHARS + 16];
  snprintf(mask, sizeof(mask), "find: %s", state.findExpr.maskText);
  TextOutA(compose, left, textBottom + 4 + (band.bottom - band.top - rowHeight) / 2, mask, (int)strlen(mask));
  drawFrame(compose, w, h, active != 0);

  if (previousFont) SelectObject(compose, previousFont);
  BitBlt(target, 0, 0, w, h, compose, 0, 0, SRCCOPY);
  SelectObject(compose, previousBitmap);
  DeleteObject(bitmap);
  DeleteDC(scratch);
  DeleteDC(compose);
  return RESULT_DONE;
}
