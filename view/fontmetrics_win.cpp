// Measuring the fonts of a view with a device context: the text font with
// its line spacing, the current book font and the message-log font.
#include <windows.h>

#include "settings/fontslots.h"
#include "settings/messagelog.h"
#include "view/fontmetrics.h"
#include "view/view.h"

// The height of the font on the DC plus the spacing, or 0 when it cannot be
// measured; the previous font is selected back.
static int32_t measureHeight(HDC dc, HFONT font, int32_t spacing, int32_t* outAverageWidth) {
  HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  TEXTMETRICA metrics;
  int32_t height = 0;
  if (GetTextMetricsA(dc, &metrics)) {
    height = metrics.tmHeight;
    if (outAverageWidth) *outAverageWidth = metrics.tmAveCharWidth;
  }
  if (previous) SelectObject(dc, previous);
  return applyLineSpacing(height, spacing);
}

void View::updateFontMetrics(void* givenDc) {
  HDC dc = (HDC)givenDc;
  bool ownDc = false;
  if (!dc) {
    dc = load.window ? GetWindowDC((HWND)load.window) : nullptr;
    if (!dc) {
      logMessage("cannot get font size");
      return;
    }
    ownDc = true;
  }
  HFONT font = (HFONT)fontSet.mainFont;
  int32_t spacing = fontSlotSpacing(FONT_MAIN_1);
  if (fontSet.useMainFont2 && fontSet.mainFont2) {
    font = (HFONT)fontSet.mainFont2;
    spacing = fontSlotSpacing(FONT_MAIN_2);
  }
  HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  TEXTMETRICA metrics;
  int32_t averageWidth = 0, height = 0;
  if (GetTextMetricsA(dc, &metrics)) {
    averageWidth = metrics.tmAveCharWidth;
    height = metrics.tmHeight;
  }
  if (previous) SelectObject(dc, previous);
  applyTextMetrics(this, averageWidth, height, spacing);

  bool second = usesBookFont2();
  HFONT book = (HFONT)(second ? fontSet.bookFont2 : fontSet.bookFont);
  bookCharWidth = BOOK_CHAR_WIDTH;
  bookLineHeight = measureHeight(dc, book, fontSlotSpacing(second ? FONT_BOOK_2 : FONT_BOOK_1), nullptr);
  logCharWidth = BOOK_CHAR_WIDTH;
  logLineHeight = measureHeight(dc, (HFONT)fontSet.bookFont, fontSlotSpacing(FONT_BOOK_1), nullptr);
  if (ownDc) ReleaseDC((HWND)load.window, dc);
}
