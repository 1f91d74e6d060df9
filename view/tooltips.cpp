// The tooltip and the info box of a view: what they hold and how long. The
// painter draws both; the hover pass that decides which tip to show is the
// button bar's (app/tooltips.cpp).
#include <cstdio>
#include <cstring>

#include "lib/basic.h"
#include "text/clipboard.h"
#include "view/view.h"
#include "view/viewhelpers.h"

const int64_t TOOLTIP_LIFE_MS = 10000;
const int32_t TOOLTIP_TEXT_CHARS = TOOLTIP_TEXT_SIZE - 1;
const int32_t TOOLTIP_TARGET_CHARS = TOOLTIP_TARGET_SIZE - 1;
const int32_t INFO_TEXT_CHARS = INFO_TEXT_SIZE - 1;

void View::setTooltip(const char* text, int32_t, bool keepPosition, int32_t x, int32_t y) {
  painter.tooltip.helpTarget[0] = '\0';
  if (!text || !text[0]) {
    painter.tooltip.text[0] = '\0';
    painter.tooltip.expiry = 0;
    return;
  }
  copyString(painter.tooltip.text, text, TOOLTIP_TEXT_CHARS + 1);
  // A tip may end in "@(target)": the target is the help link the tip names.
  char* open = strstr(painter.tooltip.text, "@(");
  if (open) {
    char* close = strchr(open + 2, ')');
    if (close) {
      int32_t length = (int32_t)(close - (open + 2));
      if (length > TOOLTIP_TARGET_CHARS) length = TOOLTIP_TARGET_CHARS;
      memcpy(painter.tooltip.helpTarget, open + 2, (size_t)length);
      painter.tooltip.helpTarget[length] = '\0';
      *open = '\0';
    }
  }
  painter.tooltip.expiry = (int64_t)getTicks() + TOOLTIP_LIFE_MS;
  if (x > 0) {
    painter.tooltip.x = x;
    painter.tooltip.y = y;
  } else if (!keepPosition) {
    painter.tooltip.x = hover.lastMouseX;
    painter.tooltip.y = hover.lastMouseY;
  }
}

void View::showInfoBox(const char* text, int32_t mode) {
  if (text && text[0]) {
    copyString(painter.infoBox.text, text, INFO_TEXT_CHARS + 1);
    painter.infoBox.stamp = (int64_t)getTicks();
    painter.infoBox.kind = mode;
  } else {
    painter.infoBox.text[0] = '\0';
    painter.infoBox.stamp = 0;
    painter.buttons.infoBoxClose.unplace();
    painter.infoBox.rect.unplace();
    painter.infoBox.kind = 0;
  }
  redraw();
}

void View::formatClipboardStats(char* buffer, int32_t size) {
  if (!buffer || size <= 10) {
    if (buffer && size > 0) buffer[0] = '\0';
    return;
  }
  int32_t bytes = 0, lines = 0, words = 0;
  clipboard.getCopyStats(&bytes, &lines, &words);
  snprintf(buffer, (size_t)(size - 10), "clipboard:\n%d bytes, %d lines, %d words", (int)bytes, (int)lines, (int)words);
}

const char* resolveTipText(const char* text) {
  if (text && strncmp(text, ":code:", 6) == 0) return formatCodePageNote(text + 6);
  return text;
}
