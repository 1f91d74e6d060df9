// Goto line: asks for a line number of the text under the mouse and moves
// there (the dialog is in gotoline_win.cpp).
#include "view/gotoline.h"

#include <cstdlib>
#include <cstring>

#include "lib/result.h"
#include "settings/messagelog.h"
#include "text/textblock.h"
#include "view/view.h"

int View::showGotoLineDialog() {
  if (getFilterMode() != FILTER_MODE_NONE) {
    setStatus("close filtered view first.", true, false);
    return GOTO_LINE_NOT_ASKED;
  }
  if (hover.mouseLine < 0 || hover.mouseLine >= getLineCount(2)) {
    setStatus("place mouse within visible text first.", true, false);
    return GOTO_LINE_NOT_ASKED;
  }
  static char input[GOTO_INPUT_SIZE];
  memset(input, 0, sizeof(input));
  if (runGotoLineDialog(this, input, sizeof(input)) != GOTO_BUTTON_ID) return GOTO_LINE_NOT_ASKED;
  return gotoLineOfMouseText(strtol(input, nullptr, 10));
}

int View::gotoLineOfMouseText(long n) {
  TextBlock* block = blockForLine(hover.mouseLine, nullptr, nullptr, 6300);
  if (!block) {
    logError("unable to find text location");
    return GOTO_LINE_NO_TEXT;
  }
  // The typed number counts from the text's header line. A number that
  // would leave the text (one past its last line included, which is the
  // next text's first line) lands two lines before its end, and a negative
  // one on its first line.
  long lines = (long)block->endLine - block->firstLine;
  long t = n < 0 ? 0 : n + 1;
  if (t >= lines) {
    t = lines;
    if (t > 0) t--;
    if (t > 0) t--;
  }
  long line = (long)block->firstLine + t;
  if (line < getLineCount(2)) {
    search.focusLine = (int32_t)line;
    int32_t offset = getFocusOffset();
    search.state.topLine = offset < line ? (int32_t)(line - offset) : 0;
    composeAndRedraw(6301);
  } else {
    logError("line outside range: %ld", line);
  }
  return GOTO_LINE_MOVED;
}

bool placeCentredInArea(int32_t areaX, int32_t areaY, int32_t areaW, int32_t areaH, int32_t w, int32_t h, int32_t* x,
                        int32_t* y) {
  bool narrower = w < areaW, lower = h < areaH;
  if (narrower) *x = areaX + (areaW - w) / 2;
  if (lower) *y = areaY + (areaH - h) / 2;
  return narrower || lower;
}

#ifndef _WIN32
// No dialogs outside Windows: as if cancelled, and no window to place.
int32_t runGotoLineDialog(View*, char*, int32_t) { return GOTO_CANCEL_ID; }
void centerWindowInArea(void*) {}
#endif
