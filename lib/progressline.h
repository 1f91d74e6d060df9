// The console progress line: one line, rewritten in place (ending with CR
// instead of LF), that shows what a console program is doing: a short verb
// ("scan", a percentage, or a blinking dot), the current file name shortened
// to fit, and an information text.
//
// The one idea: callers update the texts as often as they like; painting is
// throttled to one paint per 500 ms and happens only when the console set-up
// found a console (consoleReady). In the viewer there is none, so the texts are
// kept and nothing is ever printed. Library messages erase the line before
// they print (initConsole installs its MessageConsole in
// outputState.console).
#pragma once

#include <cstdint>

#include "lib/basic.h"

const int PROGRESS_TEXT_SIZE = 190;     // bytes of verb, name and info, terminator included
const int PROGRESS_LINE_SIZE = 390;     // bytes of the name part and of printLine's text
const int PROGRESS_PERCENT_SIZE = 20;
const int PROGRESS_ERASE_LIMIT = 396;   // longer printed lines are not blanked
const int PROGRESS_PAINT_INTERVAL_MS = 500;
const int PROGRESS_VERB_COLUMNS = 5;    // columns of the verb at most

// Flags of ProgressLine::setStatus.
const int32_t PROGRESS_CLEAR_PERCENT = 1;
const int32_t PROGRESS_KEEP_INFO = 2;
const int32_t PROGRESS_NO_PAINT = 4;
const int32_t PROGRESS_RESTART_TIMER = 16;

// Flags of ProgressLine::finish.
const int32_t PROGRESS_FINISH_BLANK_PERCENT = 4;   // the last paint shows no percentage
const int32_t PROGRESS_FINISH_NAME_LINE = 2;       // erase, then print the name on its own line

// Invariant: 0 <= printedLength; the texts are always terminated.
struct ProgressLine {
  int32_t lineWidth;       // usable columns: console columns - 3
  int32_t nameWidth;       // columns for the name: lineWidth - 20 at first
  int32_t infoWidth;       // columns reserved for the information text
  int32_t printedLength;   // characters of the line on screen (to blank them later)
  num lastPaint;           // getTicks of the last paint, ms
  uint8_t showInfo;        // 1: the info is shown even when the name had to be shortened
  int32_t extraWidth;      // columns the name may take from the info when it does not fit
  int32_t paintCount;      // paints so far (drives the blinking dot)
  char verb[PROGRESS_TEXT_SIZE];
  char name[PROGRESS_TEXT_SIZE];
  char info[PROGRESS_TEXT_SIZE];
  char scratch[PROGRESS_LINE_SIZE];       // the formatted name part
  char printBuffer[PROGRESS_LINE_SIZE];   // text of printLine
  char percent[PROGRESS_PERCENT_SIZE];    // "05% ", "100% ", "... " or empty

  ProgressLine();   // all zero, widths for 80 columns, lastPaint now, showInfo 1

  void setWidth(int32_t columns);
  void setInfoWidth(int32_t width);
  // Half the room for the name, half for the info; the info is hidden when
  // the name does not fit.
  void splitWidths();
  // Sets the texts (info may be null); flags PROGRESS_...; paints when due
  // unless PROGRESS_NO_PAINT. An info of "00" means an unknown percentage.
  void setStatus(const char* newVerb, const char* newName, const char* newInfo, int32_t flags);
  void setStatusAndPercent(const char* newVerb, const char* newName, num max, num current);
  // The percentage current * 100 / max (max 0 or below counts as 1); the label is not used.
  void setPercent(num max, num current, const char* label = nullptr);
  void setInfo(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void showIfDue();
  void show();
  void showNow();   // show, unless quiet or -noprog
  void setStatusAndShow(const char* newVerb, const char* newName, const char* newInfo, int32_t flags);
  void finish(int32_t flags);
  // Clears the line and its texts and prints the formatted text.
  void printLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void clear();       // erases the line, empties verb, name, info and percent
  void eraseLine();   // blanks the printed characters and returns to the line start

 private:
  void growInfoWidth(int32_t length);
  bool isSilenced() const;
};

extern ProgressLine progressLine;
