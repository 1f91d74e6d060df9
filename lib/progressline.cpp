// The console progress line (see progressline.h). A paint builds the whole
// line with one attribute letter per character and prints it through
// printColored, so a '$' or '#' in a file name is never read as markup.
#include "lib/progressline.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "lib/console.h"

// Keeps the texts of a status line and repaints it over itself. Setters store the verb, name, info
// and percentage; setStatus and setPercent then go through showIfDue, which lets a paint pass only
// after the interval, while showNow and finish skip that wait. show fits the name into its
// columns, prints, and records the length in printedLength. The next paint or eraseLine blanks
// leftovers from that length, so it must be zero once the cursor has left the line.
ProgressLine progressLine;

ProgressLine::ProgressLine()
    : lineWidth(0), nameWidth(0), infoWidth(0), printedLength(0), lastPaint(0), showInfo(1), extraWidth(0),
      paintCount(0) {
  verb[0] = name[0] = info[0] = scratch[0] = printBuffer[0] = percent[0] = '\0';
  setWidth(80);
  lastPaint = (num)getTicks();
}

void ProgressLine::setWidth(int32_t columns) {
  // For 80 columns this gives lineWidth 77 and nameWidth 57.
  lineWidth = columns - 3;
  nameWidth = lineWidth - 20;
}

void ProgressLine::setInfoWidth(int32_t width) {
  infoWidth = width;
  // The name gives up room only while more than 30 columns remain for it: with lineWidth 77, an
  // info of 30 leaves 37, but an info of 37 leaves nameWidth as it was.
  if (lineWidth > width + 40) nameWidth = lineWidth - width - 10;
}

void ProgressLine::splitWidths() {
  // With lineWidth 77 the info gets 33 columns and the name 34. A name longer than that hides the
  // info, and show then lends it extraWidth, 67 columns in all.
  infoWidth = extraWidth = (lineWidth - 10) / 2;
  nameWidth = lineWidth - infoWidth - 10;
  showInfo = 0;
}

bool ProgressLine::isSilenced() const { return globalOptions.quiet || globalOptions.noProgress; }

void ProgressLine::growInfoWidth(int32_t length) {
  // The reserve grows but does not shrink here, so a shorter info does not move the columns back
  // and forth between paints.
  if (length <= infoWidth) return;
  infoWidth = length;
  if (lineWidth > infoWidth + 40) nameWidth = lineWidth - infoWidth - 10;
}

// ---- texts ---------------------------------------------------------------------------

void ProgressLine::setStatus(const char* newVerb, const char* newName, const char* newInfo, int32_t flags) {
  copyString(verb, newVerb ? newVerb : "", PROGRESS_TEXT_SIZE);
  copyString(name, newName ? newName : "", PROGRESS_TEXT_SIZE);
  if (flags & PROGRESS_CLEAR_PERCENT) percent[0] = '\0';
  // Tested after the clear flag so that the dots survive it. The info becomes an empty text rather
  // than null, so it is emptied even with PROGRESS_KEEP_INFO.
  if (newInfo && strcmp(newInfo, "00") == 0) {
    copyString(percent, "... ", PROGRESS_PERCENT_SIZE);
    newInfo = "";
  }
  if (newInfo)
    copyString(info, newInfo, PROGRESS_TEXT_SIZE);
  else if (!(flags & PROGRESS_KEEP_INFO))
    info[0] = '\0';
  growInfoWidth((int32_t)strlen(info));
  // Must come before showIfDue: with lastPaint set to now, the new texts wait a full interval
  // before they are painted.
  if (flags & PROGRESS_RESTART_TIMER) lastPaint = (num)getTicks();
  if (!(flags & PROGRESS_NO_PAINT)) showIfDue();
}

void ProgressLine::setStatusAndPercent(const char* newVerb, const char* newName, num max, num current) {
  copyString(verb, newVerb ? newVerb : "", PROGRESS_TEXT_SIZE);
  copyString(name, newName ? newName : "", PROGRESS_TEXT_SIZE);
  info[0] = '\0';
  setPercent(max, current);
}

void ProgressLine::setPercent(num max, num current, const char* label) {
  (void)label;
  if (max <= 0) max = 1;
  // Whole-number division: 3 of 40 gives "07% ", 1 of 200 gives 0 and so the dots, and 3 of 2
  // gives 150, shown as "100% ".
  num value = current * 100 / max;
  if (value >= 1 && value <= 100) {
    snprintf(percent, PROGRESS_PERCENT_SIZE, "%02d%% ", (int)value);
  } else {
    copyString(percent, value > 100 ? "100% " : "... ", PROGRESS_PERCENT_SIZE);
    if (globalOptions.debug)
      printConsole("[progress: cur=%d max=%d perc=%d]\n", (int)current, (int)max, (int)value);
  }
  showIfDue();
}

void ProgressLine::setInfo(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(info, PROGRESS_TEXT_SIZE, format, args);
  va_end(args);
  growInfoWidth((int32_t)strlen(info));
}

// ---- painting -----------------------------------------------------------------------

void ProgressLine::showIfDue() {
  if (!consoleState.consoleReady || isSilenced()) return;
  if ((num)getTicks() - lastPaint < PROGRESS_PAINT_INTERVAL_MS) return;
  show();
}

void ProgressLine::showNow() {
  if (!isSilenced()) show();
}

void ProgressLine::setStatusAndShow(const char* newVerb, const char* newName, const char* newInfo, int32_t flags) {
  setStatus(newVerb, newName, newInfo, flags);
  showNow();
}

// Appends text with one letter for every character, within PROGRESS_LINE_SIZE
// * 2 (the verb, the name part and the info together).
struct PaintedLine {
  char text[PROGRESS_LINE_SIZE * 2];
  char letters[PROGRESS_LINE_SIZE * 2];
  int length = 0;

  void add(const char* part, int count, char letter) {
    // Stops one short of the array size, which leaves room for the terminator; longer text is cut
    // silently, and both arrays stay equally long.
    for (int i = 0; i < count && length < (int)sizeof(text) - 1; i++) {
      text[length] = part[i];
      letters[length] = letter;
      length++;
    }
    text[length] = letters[length] = '\0';
  }
};

void ProgressLine::show() {
  // Painted only on a console: elsewhere the texts are just kept.
  if (!consoleState.consoleReady || isSilenced()) return;
  if (!name[0]) {
    eraseLine();
    return;
  }
  // A percentage such as "05% " takes four columns, the dot and its blank only two; the name gets
  // the difference, so the info stays in its column.
  int32_t width = nameWidth + (percent[0] ? 0 : 2);
  int32_t nameLength = (int32_t)strlen(name);
  bool infoShown = nameLength <= width || showInfo;
  if (!infoShown) width += extraWidth;
  // The shortened form needs three columns for its dots; a smaller width would move the tail
  // pointer past the end of the name.
  if (width < 3) width = 3;
  // The end of the name is kept: with width 10, "longfilename.txt" becomes "...ame.txt". A shorter
  // name is padded to the width so that the info lines up.
  if (nameLength > width)
    snprintf(scratch, PROGRESS_LINE_SIZE, "...%s", name + nameLength - (width - 3));
  else
    snprintf(scratch, PROGRESS_LINE_SIZE, "%-*.*s", (int)width, (int)width, name);

  paintCount++;
  PaintedLine line;
  if (verb[0]) {
    int verbWidth = (int)strlen(verb);
    if (verbWidth > PROGRESS_VERB_COLUMNS) verbWidth = PROGRESS_VERB_COLUMNS;
    while (verbWidth > 3 && verb[verbWidth - 1] == ' ') verbWidth--;
    char verbText[PROGRESS_VERB_COLUMNS + 1];
    snprintf(verbText, sizeof(verbText), "%-*.*s", verbWidth, verbWidth, verb);
    line.add(verbText, (int)strlen(verbText), 'h');
    line.add(" ", 1, 'h');
    if (percent[0]) {
      // finish stores a single blank to mean no percentage: it is not empty, so the dot is not
      // painted, and it prints as nothing.
      const char* shown = strcmp(percent, " ") == 0 ? "" : percent;
      line.add(shown, (int)strlen(shown), 'h');
    } else {
      line.add(paintCount % 2 ? "." : " ", 1, 't');
      line.add(" ", 1, ' ');
    }
  }
  line.add(scratch, (int)strlen(scratch), ' ');
  line.add(" ", 1, ' ');
  if (infoShown && info[0]) line.add(info, (int)strlen(info), 't');

  printColored(line.text, line.letters, false);
  // A line of 60 characters over one of 70 needs ten blanks, written before the carriage return,
  // or the old end would stay visible.
  int32_t shorter = printedLength - line.length;
  if (shorter >= 1 && shorter < PROGRESS_ERASE_LIMIT) {
    char blanks[PROGRESS_ERASE_LIMIT];
    memset(blanks, ' ', (size_t)shorter);
    printConsoleBytes(blanks, (size_t)shorter);
  }
  printConsoleBytes("\r", 1);
  lastPaint = (num)getTicks();
  printedLength = line.length;
}

void ProgressLine::finish(int32_t flags) {
  if (isSilenced()) return;
  if (flags & PROGRESS_FINISH_NAME_LINE) {
    eraseLine();
    if (consoleState.consoleReady) printConsole("%s\n", name);
  } else {
    if (flags & PROGRESS_FINISH_BLANK_PERCENT) copyString(percent, " ", PROGRESS_PERCENT_SIZE);
    show();
    if (consoleState.consoleReady) printConsole("\n");
  }
  // The cursor is now on a new line; a length kept from the old one would make the next eraseLine
  // blank the wrong line.
  printedLength = 0;
}

void ProgressLine::printLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Formatted before clear, because the arguments may point to the verb, name or info that clear
  // empties.
  vsnprintf(printBuffer, PROGRESS_LINE_SIZE, format, args);
  va_end(args);
  clear();
  printConsole("%s", printBuffer);
}

void ProgressLine::clear() {
  eraseLine();
  verb[0] = name[0] = info[0] = percent[0] = '\0';
}

void ProgressLine::eraseLine() {
  if (printedLength > 0 && printedLength < PROGRESS_ERASE_LIMIT) {
    char blanks[PROGRESS_ERASE_LIMIT + 1];
    memset(blanks, ' ', (size_t)printedLength);
    blanks[printedLength] = '\r';
    printConsoleBytes(blanks, (size_t)printedLength + 1);
  }
  printedLength = 0;
}
