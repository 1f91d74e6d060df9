// Switching between the two text fonts and the two book fonts, keeping
// every view at its place (the font dialog is in fontchoice_win.cpp).
#include "view/fontchoice.h"

#include "settings/optiontable.h"
#include "view/fontmetrics.h"
#include "view/view.h"
#include "view/viewset.h"

namespace {
const int32_t BOOK_FONT_2_BIT = 2;   // bit 1 of bookmarkStyle
}  // namespace

bool FontSetInUse::drawsMainFont2() const { return fontSet.useMainFont2 != 0; }
bool FontSetInUse::drawsBookFont2() const { return (fontSet.bookmarkStyle & BOOK_FONT_2_BIT) != 0; }
void FontSetInUse::chooseMainFont2() { fontSet.useMainFont2 = 1; }
void FontSetInUse::chooseBookFont2() { fontSet.bookmarkStyle |= BOOK_FONT_2_BIT; }

// Outside the filter modes the top line stays, so the view keeps its place.
// In a filter mode the rows change with the font, and so may the empty rows
// before the first file: the list is laid out again and the spot line keeps
// its place among the listed lines.
void View::relayoutKeepFocus() {
  int32_t spot = search.state.topLine + getFocusOffset();
  if (spot >= getLineCount(2)) spot = search.state.topLine;
  updateFontMetrics(nullptr);
  if (getFilterMode() != FILTER_MODE_NONE) {
    int32_t oldLeadIn = filter.leadInRows;
    if (oldLeadIn != 0) (void)ufview(true, true, 6306);   // reported there; the focus line is kept below
    search.state.topLine = clampLine(spot + filter.leadInRows - getFocusOffset() - oldLeadIn);
  }
  composeAndRedraw(6304);
}

void View::toggleMainFont() {
  fontSet.useMainFont2 = fontSet.useMainFont2 ? 0 : 1;
  setStatus(fontSet.useMainFont2 ? "mainfont2 selected." : "mainfont selected.", false, false);
  (void)vlConfig.setInt(OPT_USE_MAIN_FONT_1, fontSet.useMainFont2 ? 0 : 1);   // a row of the table: cannot fail
  (void)vlConfig.setInt(OPT_USE_MAIN_FONT_2, fontSet.useMainFont2);
  for (int32_t i = 0; i < viewCount; i++)
    if (views[i]) views[i]->relayoutKeepFocus();
}

void View::toggleBookFont() {
  fontSet.bookmarkStyle ^= BOOK_FONT_2_BIT;
  bool second = (fontSet.bookmarkStyle & BOOK_FONT_2_BIT) != 0;
  setStatus(second ? "bookfont2 selected." : "bookfont selected.", false, false);
  (void)vlConfig.setInt(OPT_USE_BOOK_FONT_1, second ? 0 : 1);   // a row of the table: cannot fail
  (void)vlConfig.setInt(OPT_USE_BOOK_FONT_2, second ? 1 : 0);
  for (int32_t i = 0; i < viewCount; i++)
    if (views[i]) {
      views[i]->updateFontMetrics(nullptr);
      views[i]->redraw();
    }
}
