// The status line of a view: one short message at the end of the find row
// that disappears by itself. Every writer logs the text too unless told not
// to. There is no timer of its own: the mask-row composition after the hold
// time clears it.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "lib/basic.h"
#include "settings/messagelog.h"
#include "view/view.h"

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
  copyString(status.statusText, text, STATUS_TEXT_SIZE);
  // A line holds STATUS_HOLD_MS at least; a longer hold asked for it just before stays.
  int64_t hold = (int64_t)getTicks() + STATUS_HOLD_MS;
  if (status.statusHoldAsked && status.statusHoldUntil > hold) hold = status.statusHoldUntil;
  status.statusHoldAsked = 0;
  status.statusHoldUntil = hold;
  if (!redrawAfter) return status.statusHoldUntil;
  composeMaskRows();
  redraw();
  return 0;
}

// A blue line stays BLUE_STATUS_HOLD_MS, or longer when its caller asked so; the hold
// belongs to this line alone.
static void holdBlueStatus(int64_t& holdUntil) {
  int64_t blueHold = (int64_t)getTicks() + BLUE_STATUS_HOLD_MS;
  if (holdUntil < blueHold) holdUntil = blueHold;
}

// Formats into statusFormat, which always ends at its last byte.
static void formatStatus(char* statusFormat, const char* format, va_list args) {
  vsnprintf(statusFormat, STATUS_FORMAT_SIZE, format, args);
  statusFormat[STATUS_FORMAT_SIZE - 1] = '\0';
}

void View::showStatusf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatStatus(status.statusFormat, format, args);
  va_end(args);
  setStatus(status.statusFormat, true, false);
}

void View::showStatusfNoRedraw(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatStatus(status.statusFormat, format, args);
  va_end(args);
  setStatus(status.statusFormat, false, false);
}

void View::showStatusfNoLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatStatus(status.statusFormat, format, args);
  va_end(args);
  setStatus(status.statusFormat, true, true);
}

void View::showBlueStatusf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatStatus(status.statusFormat, format, args);
  va_end(args);
  logMessage("[blue] %s", status.statusFormat);
  setStatus(status.statusFormat, true, true);
  holdBlueStatus(status.statusHoldUntil);
}

void View::showBlueStatus(const char* text, bool redrawAfter) {
  // A caller may hand in statusFormat itself; format from a copy then.
  char copy[STATUS_FORMAT_SIZE];
  if (text >= status.statusFormat && text < status.statusFormat + STATUS_FORMAT_SIZE) {
    copyString(copy, text, STATUS_FORMAT_SIZE);
    text = copy;
  }
  static const char blueTag[] = "[blue] ";
  const long tagLength = (long)sizeof(blueTag) - 1;
  memcpy(status.statusFormat, blueTag, (size_t)tagLength);
  copyString(status.statusFormat + tagLength, text, STATUS_FORMAT_SIZE - tagLength);
  setStatus(status.statusFormat, redrawAfter, false);
  holdBlueStatus(status.statusHoldUntil);
}

