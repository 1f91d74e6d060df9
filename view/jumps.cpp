// Jumps to a file and line named in the text: build logs and search results
// name a file followed by a colon and a number, the number in parentheses or
// the word line and a number. With the mouse on such a reference the other
// view shows that file at that line, or selects it as its path mask. Also the
// view's word marker: the word (or trimmed line) under the mouse that
// commands copy, search or send elsewhere.
//
// The reference template of the configuration is applied by substituting its
// first "%s" (and "%%" as a percent sign) only; nothing else in it is read as
// a format, so a template can never make the formatting read what is not there.
#include <cstdio>
#include <cstring>

#include "lib/basic.h"
#include "lib/charclass.h"
#include "lib/port.h"
#include "lib/result.h"
#include "settings/busyguard.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "text/textstore.h"
#include "text/viewtimers.h"
#include "view/jumps.h"
#include "view/view.h"
#include "view/viewhelpers.h"

const int32_t MOUSE_LINE_SIZE = 4096;
const int32_t REFERENCE_MIN_LINE_CHARS = 5;

// ---- reading the line under the mouse ------------------------------------------------------

namespace {
struct MouseText {
  char text[MOUSE_LINE_SIZE];
  int32_t line;     // global line
  int32_t column;   // in text, horizontal offset included
};
}  // namespace

// The screen row and column under the stored mouse position; false when the
// mouse is not on a text row.
static bool mouseOnTextRow(const View& view, int32_t* outRow, int32_t* outColumn) {
  if (view.hover.lastMouseX < 0 || view.hover.lastMouseY < 0) return false;
  if (view.hover.lastMouseX < view.textLeft || view.hover.lastMouseY < view.textTop) return false;
  int32_t row = view.lineHeight > 0 ? (view.hover.lastMouseY - view.textTop) / view.lineHeight : 0;
  int32_t column = view.charWidth > 0 ? (view.hover.lastMouseX - view.textLeft) / view.charWidth : 0;
  if (row < view.getTopBarRows() || row >= view.rows - 2) return false;
  *outRow = row;
  *outColumn = column;
  return true;
}

// 0 with the text read; 9 when the mouse is not on text or its line does not exist.
static int readMouseLine(View& view, bool raw, MouseText& out) {
  int32_t row, column;
  if (!mouseOnTextRow(view, &row, &column)) return RESULT_REPORTED;
  int32_t line = row + view.search.state.topLine;
  if (line < 0 || line >= view.getLineCount(2)) return RESULT_REPORTED;
  const char* source;
  if (view.screen.headerRowShown && view.isFileHeaderRow(row)) {
    source = view.screen.text[row];
  } else {
    source = view.getLineText(line, 2);
    column += view.search.state.horizontalOffset;
  }
  if (raw) {
    copyString(out.text, source, MOUSE_LINE_SIZE);
    if (traceMode) logMessage("use raw line: \"%.50s\"", out.text);
  } else {
    int32_t savedOffset = view.search.state.horizontalOffset;
    view.search.state.horizontalOffset = 0;   // columns count from the line start here
    view.expandTabs(source, out.text, MOUSE_LINE_SIZE, 0, nullptr, 0);
    view.search.state.horizontalOffset = savedOffset;
  }
  if (strcmp(out.text, " ") == 0) out.text[0] = '\0';
  out.line = line;
  out.column = column;
  return RESULT_DONE;
}

// ---- the word marker ----------------------------------------------------------------------------

void View::clearWordMarker() { wordMarker.line = wordMarker.firstColumn = wordMarker.lastColumn = -1; }

int View::markWordUnderMouse(bool wholeLine, bool raw) {
  MouseText mouse;
  if (readMouseLine(*this, raw, mouse) != RESULT_DONE) return MARK_NOT_ON_TEXT;
  const char* text = mouse.text;
  int32_t length = (int32_t)strlen(text);
  int32_t first, last;
  if (wholeLine) {
    first = 0;
    last = length > 0 ? length - 1 : 0;
    while (first < last && (text[first] == ' ' || text[first] == '\t')) first++;
    while (last > first && (text[last] == ' ' || text[last] == '\t')) last--;
  } else {
    if (mouse.column < 0 || mouse.column >= length) return MARK_NOT_ON_TEXT;
    first = last = mouse.column;
    // Only a word grows; a blank or a sign under the mouse is marked alone.
    if (isMouseWordChar((uint8_t)text[first]))
      while (first > 0 && isMouseWordChar((uint8_t)text[first - 1])) first--;
    if (isMouseWordChar((uint8_t)text[last]))
      while (last + 1 < length && isMouseWordChar((uint8_t)text[last + 1])) last++;
  }
  wordMarker.line = mouse.line;
  wordMarker.firstColumn = first;
  wordMarker.lastColumn = last;
  int32_t count = length > 0 ? last - first + 1 : 0;
  if (count > WORD_MARKER_TEXT_SIZE - 1) count = WORD_MARKER_TEXT_SIZE - 1;
  memcpy(wordMarker.text, text + first, (size_t)(count > 0 ? count : 0));
  wordMarker.text[count > 0 ? count : 0] = '\0';
  bool blank = true;
  for (const char* p = wordMarker.text; *p; p++)
    if (*p != ' ' && *p != '\t') blank = false;
  if (blank) {
    wordMarker.firstColumn = wordMarker.lastColumn = -1;
    return MARK_ONLY_BLANKS;
  }
  return RESULT_DONE;
}

bool View::isMouseOverFileText() {
  MouseText mouse;
  if (readMouseLine(*this, true, mouse) != RESULT_DONE) return false;
  TextBlock* block = blockForLine(mouse.line, nullptr, nullptr, 4106001);
  return block && block->name && !block->helpText && !block->clipText;
}

// ---- references -------------------------------------------------------------------------------------

static bool isReferenceChar(uint8_t c) {
  return isLetterOrDigit(c) || c == '+' || c == '-' || c == '.' || c == '/' || c == '\\' || c == '_';
}

bool findFileReference(const char* text, int32_t column, FileReference* out) {
  int32_t length = (int32_t)strlen(text);
  out->text[0] = '\0';
  out->lineNumber = 0;
  if (column < 0 || column >= length || !isReferenceChar((uint8_t)text[column])) return false;
  int32_t start = column;
  while (start > 0 && (isLetterOrDigit((uint8_t)text[start - 1]) || text[start - 1] == '_')) start--;
  int32_t end = column;
  while (end + 1 < length && isReferenceChar((uint8_t)text[end + 1])) end++;
  int32_t count = end - start + 1;
  if (count > REFERENCE_CHARS) count = REFERENCE_CHARS;
  for (int32_t i = 0; i < count; i++) out->text[i] = text[start + i] == '/' ? '\\' : text[start + i];
  out->text[count] = '\0';
  out->start = start;
  out->end = end;
  // The line number: the first digit after the reference, unless a letter stands just before it.
  char before = 0;
  int32_t at = end + 1;
  while (at < length && !(text[at] >= '0' && text[at] <= '9')) before = text[at++];
  if (at < length && !isLetterOrDigit((uint8_t)before)) {
    int64_t number = 0;
    int32_t digits = at;
    while (digits < length && text[digits] >= '0' && text[digits] <= '9' && number < INT32_MAX / 10)
      number = number * 10 + (text[digits++] - '0');
    out->lineNumber = (int32_t)number;
    out->end = digits - 1;
  }
  return true;
}

void applyReferenceTemplate(const char* templateText, char* reference, int32_t size) {
  if (!templateText || !templateText[0]) return;
  char result[REFERENCE_CHARS + 1];
  int32_t k = 0;
  bool inserted = false;
  for (const char* p = templateText; *p && k < REFERENCE_CHARS; p++) {
    if (p[0] == '%' && p[1] == '%') {
      result[k++] = '%';
      p++;
    } else if (p[0] == '%' && p[1] == 's' && !inserted) {
      for (const char* r = reference; *r && k < REFERENCE_CHARS; r++) result[k++] = *r;
      inserted = true;
      p++;
    } else {
      result[k++] = *p;
    }
  }
  result[k] = '\0';
  copyString(reference, result, size);
}

// ---- the jump -------------------------------------------------------------------------------------------

int View::jumpToReferenceUnderMouse(bool asPathMask) {
  int32_t row, column;
  if (!mouseOnTextRow(*this, &row, &column)) {
    showStatusf("place mouse within a text area first.");
    return RESULT_REPORTED;
  }
  MouseText mouse;
  if (readMouseLine(*this, false, mouse) != RESULT_DONE) return RESULT_REPORTED;
  // The blank that loading adds at a line's end is no character of the line.
  size_t length = strlen(mouse.text);
  while (length > 0 && mouse.text[length - 1] == ' ') length--;
  if ((int32_t)length < REFERENCE_MIN_LINE_CHARS) return RESULT_NOTHING_DONE;
  FileReference reference;
  if (!findFileReference(mouse.text, mouse.column, &reference)) return RESULT_NOTHING_DONE;
  applyReferenceTemplate(fileRefTemplate, reference.text, sizeof(reference.text));
  logMessage("[blue] \"%s\" line %ld", reference.text, (long)reference.lineNumber);

  if (liveConfig.wordShowTime != 0) {
    port.killTimer(load.window, VIEW_TIMER_WORD_MARKER);
    wordMarker.line = mouse.line;
    wordMarker.firstColumn = reference.start;
    wordMarker.lastColumn = reference.end;
    port.setTimer(load.window, VIEW_TIMER_WORD_MARKER, liveConfig.wordShowTime);
    composeAndRedraw();
  }
  View* target = surroundings->getOtherView(this);
  if (!target) {
    showStatusf("open another window first.");
    return RESULT_REFUSED;
  }
  TextBlock* block = load.store->findJumpTarget(&target->load, reference.text, reference.lineNumber, mouse.line);
  if (!block) {
    showStatusf("no matching file: \"%s\"", reference.text);
    return RESULT_MISSING_INPUT;
  }
  surroundings->showWithoutActivating(target);
  if (asPathMask) {
    target->search.state.findExpr.maskText[0] = '\0';
    target->search.state.findCursor = 0;
    target->setPathMask(reference.text, true);
    if (target->getFilterMode() == FILTER_MODE_NONE) target->toggleFilterMode(FILTER_MODE_FILE_LIST, false, 4106002);
  } else {
    // reported there; the jump found its file, which the target shows
    (void)target->showFileLine(block, reference.lineNumber > 0 ? reference.lineNumber : 0);
  }
  surroundings->activate(this);
  return RESULT_DONE;
}

// ---- the target of a jump ---------------------------------------------------------------------------------

// The name without trailing blanks, into out.
static void trimTrailing(const char* name, char* out, int32_t size) {
  copyString(out, name, size);
  size_t length = strlen(out);
  while (length > 0 && (out[length - 1] == ' ' || out[length - 1] == '\t')) out[--length] = '\0';
}

bool isJumpCandidate(const char* name, const char* reference) {
  if (!name) return false;
  if (strchr(reference, '.')) {
    char a[CURRENT_FILE_SIZE * 4], b[REFERENCE_CHARS + 1];
    trimTrailing(name, a, sizeof(a));
    trimTrailing(reference, b, sizeof(b));
    size_t la = strlen(a), lb = strlen(b);
    const char* pa = a;
    const char* pb = b;
    if (la > lb) {
      char boundary = a[la - lb - 1];
      if (boundary != '\\' && boundary != ':') return false;
      pa = a + (la - lb);
    } else if (lb > la) {
      char boundary = b[lb - la - 1];
      if (boundary != '\\' && boundary != ':') return false;
      pb = b + (lb - la);
    }
    return compareNamesTrimmed(pa, pb, 1) == 0;
  }
  const char* part = name;
  if (!strchr(reference, '\\')) {
    const char* slash = strrchr(name, '\\');
    if (slash) part = slash + 1;
  }
  return findNoCase(part, reference);
}

TextBlock* TextStore::findJumpTarget(LoadTarget* targetView, const char* reference, int32_t lineNumber,
                                     int32_t sourceLine) {
  (void)lineNumber;
  View* target = targetView ? &viewOfLoadTarget(*targetView) : nullptr;   // every load target is a view's
  if (busyMode != 0 || !target) return nullptr;
  (void)target->buildPathSelection(true);   // out of memory, reported there: every text counts as selected
  int32_t sourceIndex = 0;
  bool sourceInPath = true;
  if (sourceLine != 0) {
    int missing = 0;
    sourceIndex = getBlockIndexForLine(sourceLine, &missing);
    if (missing || sourceIndex < 0) sourceIndex = 0;
    sourceInPath = target->isPathSelected(sourceIndex);
  } else {
    sourceInPath = target->isPathSelected(0);
  }
  TextBlock* nearestInPath = nullptr;
  TextBlock* nearestGlobal = nullptr;
  int64_t inPathDistance = 0, globalDistance = 0;
  for (uint32_t i = 0; i < getTextCount(); i++) {
    TextBlock* block = getBlock((int32_t)i);
    if (!isJumpCandidate(block->getFileName(), reference)) continue;
    int64_t distance = (int64_t)i - sourceIndex;
    if (distance < 0) distance = -distance;
    if (target->isPathSelected((int32_t)i)) {
      if (!sourceInPath) {
        if (traceMode) logMessage("[blue] jump: source is not within target path.");
        if (traceMode) logMessage("[blue] jump: taking first match in target path.");
        target->setStatus("jump to first matching file, within target path.", false, true);
        return block;
      }
      if (!nearestInPath || distance < inPathDistance) {
        nearestInPath = block;
        inPathDistance = distance;
      }
    } else if (!nearestGlobal || distance < globalDistance) {
      nearestGlobal = block;
      globalDistance = distance;
    }
  }
  if (nearestInPath) {
    if (traceMode) logMessage("[blue] jump: source lies within target path.");
    if (traceMode) logMessage("[blue] jump: taking nearest match in target path.");
    target->setStatus("jump to file nearest to source, within target path.", false, true);
    return nearestInPath;
  }
  if (nearestGlobal) {
    if (traceMode) logMessage("[blue] jump: file not found within target path.");
    if (traceMode) logMessage("[blue] jump: taking global match nearest to source.");
    target->setStatus("jump to file nearest to source, globally.", false, true);
    return nearestGlobal;
  }
  if (traceMode) logMessage("[blue] jump: file not found anywhere.");
  return nullptr;
}

// ---- the word at a cell ----------------------------------------------------------------------

int32_t wordRangeAt(const char* text, int32_t length, int32_t column, bool fromFirstNonBlank, int32_t* outFirst,
                    int32_t* outLast) {
  if (column < 0 || column >= length) return WORD_PAST_LINE;
  int32_t first = column, last = column;
  while (first > 0 && isMouseWordChar((uint8_t)text[first - 1])) first--;
  while (last + 1 < length && isMouseWordChar((uint8_t)text[last + 1])) last++;
  if (fromFirstNonBlank) {
    first = 0;
    while (first < last && text[first] == ' ') first++;
  }
  *outFirst = first;
  *outLast = last;
  for (int32_t i = first; i <= last; i++)
    if (text[i] != ' ' && text[i] != '\t') return WORD_FOUND;
  return WORD_BLANKS_ONLY;
}

// The line as the screen shows it, its tabs expanded so that text columns
// index it; the top row's file header when the composer shows one there.
// A line of one blank counts as empty.
int32_t View::readWorkLine(int32_t line, char* out, bool* outFromHeader) {
  int32_t row = line - search.state.topLine;
  *outFromHeader = false;
  const char* source;
  if (screen.headerRowShown && row == 0 && isFileHeaderRow(0)) {
    source = screen.text[0][0] ? screen.text[0] + 1 : "";
    *outFromHeader = true;
  } else {
    source = getLineText(line, 2);
  }
  int32_t savedOffset = search.state.horizontalOffset;
  search.state.horizontalOffset = 0;
  expandTabs(source, out, WORK_LINE_SIZE, 0, nullptr, 0);
  search.state.horizontalOffset = savedOffset;
  if (strcmp(out, " ") == 0) out[0] = '\0';
  return (int32_t)strlen(out);
}

int32_t View::checkWordAtCell(int32_t row, int32_t column) {
  int32_t line = search.state.topLine + row;
  if (row < 0 || line >= getLineCount(2)) return CELL_PAST_TEXT;
  char text[WORK_LINE_SIZE];
  bool header = false;
  int32_t length = readWorkLine(line, text, &header);
  if (!header) column += search.state.horizontalOffset;
  int32_t first = 0, last = 0;
  int32_t found = wordRangeAt(text, length, column, false, &first, &last);
  if (found == WORD_PAST_LINE) return CELL_PAST_LINE;
  return found == WORD_FOUND ? CELL_WORD : CELL_BLANKS;
}

