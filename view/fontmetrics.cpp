// Font metrics and view size: the text grid of a view from its client size
// and character cell, and the focus offsets that follow from its height.
#include "view/fontmetrics.h"

#include "lib/result.h"
#include "settings/fontslots.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "view/view.h"

// Turns a character cell and a slot's line spacing into a view's columns, rows and focus offsets.
// A measurement enters through applyTextMetrics, which stores the cell before calling recalc,
// since the grid divides the client size by it. The book and log line heights follow the same
// spacing rule but do not affect the grid.
FontSet fontSet;
int32_t lastCharWidth = 0;

namespace {
const int32_t MAX_SANE_ROWS = 700;
const int32_t MIN_ROWS = 3;
}  // namespace

// For styles 0 to 3 this equals testing bit 1: 2 and 3 give true.
bool usesBookFont2() { return fontSet.bookmarkStyle > 1; }

int32_t applyLineSpacing(int32_t height, int32_t spacing) {
  // A spacing of -16 on a height of 16 would give 0, which cannot divide the client height, so 16
  // stays.
  if (spacing != 0 && height + spacing != 0) return height + spacing;
  return height;
}

int32_t fontSlotSpacing(int32_t slot) {
  FontRecord record;
  int32_t spacing = 0;
  if (vlConfig.getFont(slot, &record, &spacing) != 0) return 0;
  return spacing;
}

// The focus offsets of the three focus modes for the client height.
static void setFocusOffsets(View* view) {
  // Counts over the full client height, margin included: 400 px at 16 px per line give 25 rows, a
  // middle offset of 11 and a last one of 15.
  int32_t visibleRows = view->clientH / view->lineHeight;
  int32_t middle = (visibleRows - 2) / 2;
  view->focusOffsets[0] = 6;
  view->focusOffsets[1] = middle < 0 ? 0 : middle;
  view->focusOffsets[2] = visibleRows - 10;
  int32_t mode = view->search.state.focusMode;
  if (mode >= 0 && mode <= 2) view->search.state.focusOffset = view->focusOffsets[mode];
}

void View::recalc() {
  if (clientH < MIN_CLIENT_HEIGHT_PX) clientH = MIN_CLIENT_HEIGHT_PX;
  // With a zero cell the previous columns and rows stay, but the range check below still runs.
  if (charWidth != 0 && lineHeight != 0) {
    columns = (clientW - GRID_MARGIN_PX) / charWidth;
    if (columns > MAX_COLUMNS) columns = MAX_COLUMNS;
    int32_t gridHeight = clientH - GRID_MARGIN_PX;
    rows = gridHeight / lineHeight;
    if (rows > MAX_ROWS) rows = MAX_ROWS;
    if (gridHeight - rows * lineHeight >= lineHeight) rows++;
    setFocusOffsets(this);
  } else {
    if (traceMode) logMessage("recalc.y failed");
  }
  if (rows < MIN_ROWS || rows > MAX_SANE_ROWS) {
    logMessage("vertical size overflow");
    rows = OVERFLOW_ROWS;
  }
}

void applyTextMetrics(View* view, int32_t averageWidth, int32_t height, int32_t spacing) {
  view->charWidth = averageWidth;
  if (height == 0) {
    logMessage("no font height found, using %d", FALLBACK_LINE_HEIGHT);
    height = FALLBACK_LINE_HEIGHT;
  }
  // The fallback is set before spacing is added: height 0 with spacing 2 gives 20.
  view->lineHeight = applyLineSpacing(height, spacing);
  view->recalc();
  lastCharWidth = view->charWidth;
}

// ---- POSIX body ------------------------------------------------------------------------------

#ifndef _WIN32
// Without a display every font measures as the fixed headless cell.
void View::updateFontMetrics(void*) {
  // Font 2's spacing applies only when its handle exists too.
  bool second = fontSet.useMainFont2 && fontSet.mainFont2;
  int32_t spacing = fontSlotSpacing(second ? FONT_MAIN_2 : FONT_MAIN_1);
  applyTextMetrics(this, HEADLESS_CHAR_WIDTH, HEADLESS_CHAR_HEIGHT, spacing);
  bookCharWidth = BOOK_CHAR_WIDTH;
  bookLineHeight = applyLineSpacing(HEADLESS_CHAR_HEIGHT, fontSlotSpacing(usesBookFont2() ? FONT_BOOK_2 : FONT_BOOK_1));
  logCharWidth = BOOK_CHAR_WIDTH;
  logLineHeight = applyLineSpacing(HEADLESS_CHAR_HEIGHT, fontSlotSpacing(FONT_BOOK_1));
}
#endif
