// Stand-in for the view painter: until the painter with its layers exists,
// a view paints its background, the rows the composer made (each run of
// attribute letters in a colour of its own, the mask rows on a band), the
// help pictures the markup placed, the start logo from the skin and a frame
// that shows which view is active. Like the painter it composes off-screen
// and copies the result with one BitBlt.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "lib/result.h"
#include "text/textstore.h"
#include "view/fontmetrics.h"
#include "view/pictures.h"
#include "view/pixelimage.h"
#include "view/screen.h"
#include "view/viewset.h"

namespace {
const COLORREF TEXT_COLOUR = 0x202020;
const COLORREF MASK_BAND_COLOUR = 0xF4ECE4;
const COLORREF ACTIVE_FRAME_COLOUR = 0xC08040;
const COLORREF INACTIVE_FRAME_COLOUR = 0xC8C8C8;
const int32_t LOGO_X = 280, LOGO_Y = 5, LOGO_W = 280, LOGO_H = 150;
const int32_t MASK_ROWS = 2;

// Text and background colours of an attribute letter; CLR_INVALID: none.
struct LetterColours {
  COLORREF text, back;
};

LetterColours coloursOf(char letter) {
  switch (letter) {
    case ATTR_FILE_HEADER:
    case ATTR_FILE_UNDER_MOUSE: return {0x804010, 0xF6ECE2};
    case ATTR_HEADER_ROW: return {0x505050, 0xEEEEEE};
    case ATTR_HIT: return {0x101010, 0x70E8FF};
    case ATTR_POSITION: return {0x101010, 0xE0F4E0};
    case ATTR_WORD: return {0x101010, 0xCCE6FF};
    case ATTR_SELECTION: return {0x101010, 0xFFDDB8};
    case ATTR_CURSOR:
    case ATTR_CURSOR_ON_SELECTION: return {0xFFFFFF, 0x505050};
    case ATTR_LINK:
    case ATTR_LINK_INDEX: return {0xC06000, CLR_INVALID};
    case ATTR_OPERATOR: return {0x0060C0, CLR_INVALID};
    case ATTR_GREY:
    case ATTR_EXCLUDED: return {0x989898, CLR_INVALID};
    case ATTR_KEYWORD_FIRST: return {0xA03010, CLR_INVALID};
    case ATTR_KEYWORD_SECOND: return {0x208040, CLR_INVALID};
    case ATTR_COMMENT: return {0x30803A, CLR_INVALID};
    case ATTR_STRING: return {0x2828B0, CLR_INVALID};
    case ATTR_HELP_CHAPTER: return {0x902800, CLR_INVALID};
    default: return {TEXT_COLOUR, CLR_INVALID};
  }
}

// One composed row as runs of equal letters.
void drawRow(HDC dc, const char* text, const char* attrs, int32_t x, int32_t y, int32_t cellWidth, int32_t height) {
  int32_t length = (int32_t)strlen(text);
  for (int32_t start = 0; start < length;) {
    char letter = attrs[start] ? attrs[start] : ATTR_PLAIN;
    int32_t end = start + 1;
    while (end < length && (attrs[end] ? attrs[end] : ATTR_PLAIN) == letter) end++;
    LetterColours colours = coloursOf(letter);
    if (colours.back != CLR_INVALID) {
      RECT cell = {x + start * cellWidth, y, x + end * cellWidth, y + height};
      HBRUSH brush = CreateSolidBrush(colours.back);
      FillRect(dc, &cell, brush);
      DeleteObject(brush);
    }
    SetTextColor(dc, colours.text);
    TextOutA(dc, x + start * cellWidth, y, text + start, end - start);
    start = end;
  }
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
  int32_t rowHeight = lineHeight > 0 ? lineHeight : HEADLESS_CHAR_HEIGHT;
  int32_t cellWidth = charWidth > 0 ? charWidth : HEADLESS_CHAR_WIDTH;
  composeScreen(2154699);
  int32_t shownRows = rows < SCREEN_ROWS ? rows : SCREEN_ROWS;
  int32_t maskTop = top + (shownRows - MASK_ROWS) * rowHeight;
  RECT band = {4, maskTop - 3, w - 4, maskTop + MASK_ROWS * rowHeight + 3};
  HBRUSH bandBrush = CreateSolidBrush(MASK_BAND_COLOUR);
  FillRect(compose, &band, bandBrush);
  DeleteObject(bandBrush);
  for (int32_t row = 0; row < shownRows; row++)
    drawRow(compose, screen.text[row], screen.attrs[row], left, top + row * rowHeight, cellWidth, rowHeight);

  for (int32_t i = 0; i < pictureCount; i++) {
    const PicturePlacement& placement = picturePlacements[i];
    const HelpPicture& picture = helpPictures[placement.pictureIndex];
    if (picture.pixels) drawHelpPicture(compose, &picture, placement.left, top + placement.top);
  }

  if (isIntroTextOnly(nullptr) && skinImage.dc && clientW > LOGO_W + 40)
    skinImage.draw(compose, (w - LOGO_W) / 2, (maskTop - LOGO_H) / 2, LOGO_W, LOGO_H, LOGO_X, LOGO_Y, LOGO_W, LOGO_H,
                   0);
  drawFrame(compose, w, h, active != 0);

  if (previousFont) SelectObject(compose, previousFont);
  BitBlt(target, 0, 0, w, h, compose, 0, 0, SRCCOPY);
  SelectObject(compose, previousBitmap);
  DeleteObject(bitmap);
  DeleteDC(scratch);
  DeleteDC(compose);
  return RESULT_DONE;
}
