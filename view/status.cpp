// The status line of a view: one short message at the end of the find row
// that disappears by itself. Every writer logs the text too unless told not to.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "lib/basic.h"
#include "settings/messagelog.h"
#include "view/view.h"

const int32_t STATUS_HOLD_MS = 500;

int64_t View::setStatus(const char* text, bool redrawAfter, bool noLog) {
  if (*text == '#') text++;
  if (!noLog) logMessage("%s", *text == '#' ? text + 1 : text);
  if (*text == '!') text++;
  static const char* const dropped[] = {"[blue] ", "[info] ", "[note] "};
  for (const char* prefix : dropped) {
    if (hasPrefix(text, prefix)) {
      text += strlen(prefix);
      break;
    }
  }
  // The text may be statusFormat itself, never statusText.
  copyString(statusText, text, STATUS_TEXT_SIZE);
  statusHoldUntil = (int64_t)getTicks() + STATUS_HOLD_MS;
  if (!redrawAfter) return statusHoldUntil;
  composeMaskRows();
  redraw();
  return 0;
}

void View::showStatusf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(statusFormat, STATUS_FORMAT_SIZE, format, args);
  va_end(args);
  statusFormat[STATUS_FORMAT_SIZE - 1] = '\0';
  setStatus(statusFormat, true, false);
}

void View::setStatusExpiry(int32_t ms) { statusHoldUntil = (int64_t)getTicks() + ms; }
