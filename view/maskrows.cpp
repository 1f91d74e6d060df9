// The two bottom rows of a view: the find row (the find mask, the search
// outcome, timing figures and the product title) and the path row (the path
// mask, the selected files with their length, and the position block).
// Search operators typed into either mask are coloured, and each mask
// scrolls sideways so that its cursor stays visible.
//
// The one idea: a row is assembled in one 1024-byte text buffer and a
// parallel attribute buffer by bounded appends that stop 10 characters
// before the buffer's end; each appended part colours its own cells. Only
// the first 800 cells reach the screen, so nothing a user types or a status
// holds can run past a row.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "lib/result.h"
#include "settings/busyguard.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/loadstats.h"
#include "text/textstore.h"
#include "view/screen.h"
#include "view/inputstate.h"
#include "view/view.h"

// ---- program-wide values -----------------------------------------------------------------

uint64_t firstKeystrokeTick = 0;
uint64_t firstNoHitTick = 0;
const char* const productTitle = "Velmora View 1.5.5";

// ---- options and limits --------------------------------------------------------------------

const int32_t MASK_PREFIX_CHARS = 7;        // "find: >" and "path: >"
const int32_t MASK_WIDTH_MARGIN = 9;
const int32_t MASK_WIDTH_LIMIT = 782;
const int32_t MASK_SCROLL_LIMIT = 792;
const int32_t HINT_PERIOD_MS = 15000;       // first-use hints show this long
const int32_t FIGURES_ROW_LIMIT = 924;      // no figures behind a longer row
const num SPEED_MIN_LINES = 1000;
const num SPEED_MIN_MS = 30;
const int32_t BOUNDED_RESERVE = 10;         // appendFormatBounded keeps this much free

// ---- bounded formatting ----------------------------------------------------------------------

void appendFormatBounded(char* buffer, int32_t size, const char* format, ...) {
  if (size <= BOUNDED_RESERVE) return;
  size_t length = strnlen(buffer, (size_t)size - 1);
  int32_t limit = size - BOUNDED_RESERVE;
  if ((int32_t)length >= limit) {
    buffer[limit] = '\0';
    return;
  }
  va_list args;
  va_start(args, format);
  vsnprintf(buffer + length, (size_t)(size - (int32_t)length), format, args);
  va_end(args);
  buffer[limit] = '\0';
}

// ---- operators ------------------------------------------------------------------------------------

namespace {
const char* const leadingOperators[] = {"NOT ", "TAB ", "LS ", "LSTART ", "LEND ", "WORD ", nullptr};
const char* const innerOperators[] = {" AND ", " OR ", " NOT ", " TAB ", " LS ", " LSTART ", " LEND ", " WORD ",
                                      nullptr};
// Operators followed by a count and an anchor: none are in use.
const char* const countedOperators[] = {nullptr};
}  // namespace

bool hasSearchOperators(const char* text) {
  if (!text) return false;
  for (const char* const* word = leadingOperators; *word; word++)
    if (hasPrefix(text, *word)) return true;
  for (const char* const* word = innerOperators; *word; word++)
    if (strstr(text, *word)) return true;
  return strchr(text, '*') != nullptr;
}

const char* skipCountAndAnchor(const char* text, int32_t* outKind) {
  if (outKind) *outKind = 0;
  const char* p = text;
  for (int32_t digits = 0; digits < 10 && *p >= '0' && *p <= '9'; digits++) p++;
  static const char* const anchors[] = {"START", "END", "FULL"};
  for (int32_t i = 0; i < 3; i++)
    if (hasPrefix(p, anchors[i])) {
      if (outKind) *outKind = i + 1;
      return p + strlen(anchors[i]);
    }
  return p;
}

void View::colourMaskOperators(const char* text, char* attrs, int32_t length) {
  if (!search.allowOperators || !text || !attrs || length <= 0) return;
  int32_t textLength = (int32_t)strnlen(text, (size_t)length);
  auto paint = [&](int32_t from, int32_t count, char letter) {
    for (int32_t i = from; i < from + count && i < textLength; i++) attrs[i] = letter;
  };
  for (const char* const* word = leadingOperators; *word; word++) {
    int32_t wordLength = (int32_t)strlen(*word);
    if (!strncmp(text, *word, (size_t)wordLength)) paint(0, wordLength, ATTR_OPERATOR);
    if (text[0] == '\\' && !strncmp(text + 1, *word, (size_t)wordLength)) paint(0, 1, ATTR_GREY);
  }
  for (int pass = 0; pass < 2; pass++) {
    const char* const* list = pass == 0 ? innerOperators : countedOperators;
    for (const char* const* word = list; *word; word++) {
      int32_t wordLength = (int32_t)strlen(*word);
      for (const char* at = strstr(text, *word); at && at - text < textLength; at = strstr(at + wordLength, *word))
        paint((int32_t)(at - text), wordLength, ATTR_OPERATOR);
      // The escaped form: a blank, a backslash and the word's letters.
      char escaped[16];
      snprintf(escaped, sizeof(escaped), " \\%.*s", wordLength - 2, *word + 1);
      int32_t escapedLength = (int32_t)strlen(escaped);
      for (const char* at = strstr(text, escaped); at && at - text < textLength; at = strstr(at + escapedLength, escaped))
        paint((int32_t)(at - text), 2, ATTR_GREY);
    }
  }
  for (int32_t i = 0; i < textLength; i++) {
    if (text[i] != '*') continue;
    if (text[i + 1] == '*') {
      attrs[i] = ATTR_GREY;
      i++;
    } else {
      attrs[i] = ATTR_OPERATOR;
    }
  }
}

// ---- scrolling -------------------------------------------------------------------------------------

namespace {
int32_t clampValue(int32_t value, int32_t low, int32_t high) {
  if (high < low) high = low;
  return value < low ? low : value > high ? high : value;
}

// Keeps a mask's cursor and scroll offset inside its text.
void limitMask(int32_t length, int32_t* cursor, int32_t* scroll) {
  *cursor = clampValue(*cursor, 0, length);
  *scroll = clampValue(*scroll, 0, length - 1);
}

// Refits one mask's scroll offset to a visible width; returns the free width in characters.
int32_t fitMask(int32_t length, int32_t cursor, int32_t* scroll, int32_t visible) {
  if (visible >= length) {
    *scroll = 0;
  } else if (cursor < *scroll) {
    *scroll = clampValue(cursor, 0, length);
  } else {
    int32_t last = *scroll + visible - (cursor == length ? 0 : 1);
    if (cursor > last) *scroll += cursor - last;
  }
  int32_t shown = length - *scroll;
  if (shown > visible) shown = visible;
  return visible - shown;
}
}  // namespace

int32_t View::updateMaskScroll() {
  if (charWidth <= 0) return RESULT_NOTHING_DONE;
  int32_t findLength = (int32_t)strlen(search.state.findExpr.maskText);
  int32_t pathLength = (int32_t)strlen(search.state.pathMask);
  limitMask(findLength, &search.state.findCursor, &search.state.findScroll);
  limitMask(pathLength, &search.state.pathCursor, &search.state.pathScroll);
  int32_t visible = (clientW - textLeft) / charWidth - MASK_WIDTH_MARGIN;
  if (visible < 0) return RESULT_REPORTED;
  composer.findFreeWidth = fitMask(findLength, search.state.findCursor, &search.state.findScroll, visible) * charWidth;
  composer.pathFreeWidth = fitMask(pathLength, search.state.pathCursor, &search.state.pathScroll, visible) * charWidth;
  return RESULT_DONE;
}

// ---- row assembly ------------------------------------------------------------------------------------

namespace {
// A row under assembly: text and one letter per character.
struct MaskRow {
  char text[MASK_ROW_SIZE];
  char attrs[MASK_ROW_SIZE];

  MaskRow() {
    text[0] = '\0';
    memset(attrs, ATTR_PLAIN, sizeof(attrs));
  }
  int32_t length() const { return (int32_t)strlen(text); }
  // Appends and gives the new part the letter.
  void append(char letter, const char* format, ...) __attribute__((format(printf, 3, 4))) {
    int32_t before = length();
    if (before >= MASK_ROW_FORMAT_LIMIT) return;
    va_list args;
    va_start(args, format);
    vsnprintf(text + before, (size_t)(MASK_ROW_SIZE - before), format, args);
    va_end(args);
    text[MASK_ROW_FORMAT_LIMIT] = '\0';
    paint(before, length() - before, letter);
  }
  void paint(int32_t from, int32_t count, char letter) {
    for (int32_t i = from; i < from + count && i < MASK_ROW_FORMAT_LIMIT; i++)
      if (i >= 0) attrs[i] = letter;
  }
  // Blanks up to width (at most 800), then the block at column.
  void place(int32_t width, int32_t column, const char* block, char letter) {
    if (width > SCREEN_CELLS) width = SCREEN_CELLS;
    int32_t n = length();
    while (n < width) text[n++] = ' ';
    text[n] = '\0';
    if (column < 0 || column >= SCREEN_CELLS) return;
    int32_t blockLength = (int32_t)strlen(block);
    if (column + blockLength > MASK_ROW_FORMAT_LIMIT) blockLength = MASK_ROW_FORMAT_LIMIT - column;
    memcpy(text + column, block, (size_t)blockLength);
    if (column + blockLength > n) text[column + blockLength] = '\0';
    paint(column, blockLength, letter);
  }
  // The attribute letters of the first 800 cells, terminated.
  const char* letters() {
    int32_t n = length();
    if (n > SCREEN_CELLS) n = SCREEN_CELLS;
    attrs[n] = '\0';
    return attrs;
  }
};
// What both mask rows of one composition share.
struct MaskLayout {
  bool assist;
  bool editing;
  bool introOnly;
  uint64_t now;
  int32_t width;              // cells a mask shows
  const char* findText;
  int32_t findLength;
  const char* visibleFind;
  const char* visiblePath;
  int32_t rowWidth;           // cells before the mask-row buttons
  bool knownWidth;            // the font and the buttons are measured
  int32_t titleLength;
};

// The position block at the path row's right end: the mouse position, the
// editor's line count or the file count, then the tab size.
void placePositionBlock(View& v, MaskRow& path, const MaskLayout& layout) {
  char block[MASK_BLOCK_SIZE] = "";
  if (v.search.positionHighlight && v.hover.mouseLine >= 0) {
    if (v.display.positionHighlightWithLine)
      appendFormatBounded(block, MASK_BLOCK_SIZE, "%03ld:%03ld %ld", (long)(v.hover.mouseLineInFile - 1), (long)v.hover.mouseColumn,
                          (long)v.hover.mouseLine);
    else
      appendFormatBounded(block, MASK_BLOCK_SIZE, "%03ld:%03ld", (long)(v.hover.mouseLineInFile - 1), (long)v.hover.mouseColumn);
  } else if (layout.editing) {
    appendFormatBounded(block, MASK_BLOCK_SIZE, "%lu lines", (unsigned long)v.surroundings->editorTextLineCount(&v));
  } else if (!layout.introOnly) {
    uint32_t count = v.load.store->getFileCount();
    appendFormatBounded(block, MASK_BLOCK_SIZE, "%lu file%s", (unsigned long)count, count == 1 ? "" : "s");
  }
  int32_t blockLength = (int32_t)strlen(block);
  int32_t blanks = layout.titleLength - blockLength - (v.search.state.tabSize > 9 ? 7 : 6);
  if (blanks > 0) {
    int32_t n = blockLength;
    while (blanks-- > 0 && n < MASK_BLOCK_SIZE - BOUNDED_RESERVE) block[n++] = ' ';
    block[n] = '\0';
    appendFormatBounded(block, MASK_BLOCK_SIZE, " Tab=%lu", (unsigned long)v.search.state.tabSize);
    blockLength = (int32_t)strlen(block);
  }
  int32_t longer = blockLength > layout.titleLength ? blockLength : layout.titleLength;
  int32_t column = layout.rowWidth - longer - 3;
  if (path.length() < column) path.place(layout.rowWidth, column, block, ATTR_GREY);
}

// The path row: the path mask, the selected files and their lines, and the
// position block.
void composePathRow(View& v, MaskRow& path, const MaskLayout& layout) {
  if (!v.subfileSelection) {
    path.append(ATTR_GREY, "global search.");
    return;
  }
  const int32_t width = layout.width;
  const char* visiblePath = layout.visiblePath;
  int32_t visible = (int32_t)strlen(visiblePath);
  if (visible > width) visible = width;
  bool narrow1 = visible + 40 >= layout.rowWidth, narrow2 = visible + 50 >= layout.rowWidth;
  if (v.painter.maskButtonsLeft < 1) narrow1 = narrow2 = true;
  int64_t files = v.search.state.selectedFiles;
  int64_t lines = v.search.state.searchStat3;
  bool fromSearch = lines >= 1;
  if (!fromSearch) lines = v.search.state.selectedLines;
  if (v.search.state.selectedFiles == -1) {
    files = (int64_t)v.load.store->getTextCount() - (v.load.store->snapfileStyle && v.load.store->getTextCount() > 0 ? 1 : 0);
    lines = v.load.store->getLineCount();
    fromSearch = false;
    narrow1 = true;
  }
  if (layout.introOnly)
    path.append(ATTR_PLAIN, "path: >%.*s<", width, visiblePath);
  else if (files > 0)
    path.append(ATTR_PLAIN, "path: >%.*s< - %lu files%s.", width, visiblePath, (unsigned long)files,
                narrow1 ? "" : " selected");
  else
    path.append(ATTR_PLAIN, "path: >%.*s< - %s.", width, visiblePath, narrow1 ? "no match" : "no matching files");
  if (files > 0 && lines > 0 && !narrow2) {
    if (v.isTwoThirdsWide()) {
      double km = 0, miles = 0;
      charsToDistance(lines, &km, &miles);
      const char* dot = fromSearch ? "." : "";
      // The whole store's count takes in every text's header lines; say so,
      // as it differs from the counts of the load's messages.
      const char* counted = narrow1 ? "lines with headers" : "lines";
      if (km < 0.1)
        path.append(ATTR_GREY, " %lu %s, %.0f m%s", (unsigned long)lines, counted, km * 1000.0, dot);
      else if (vlConfig.getFlag(OPT_SHOW_MILES))
        path.append(ATTR_GREY, " %lu %s, %.1f miles%s", (unsigned long)lines, counted, miles, dot);
      else
        path.append(ATTR_GREY, " %lu %s, %.1f km%s", (unsigned long)lines, counted, km, dot);
    } else {
      path.append(ATTR_GREY, " %lu %s", (unsigned long)lines, narrow1 ? "lines with headers" : "lines");
    }
  }
  if (layout.editing) path.paint(0, 5, ATTR_GREY);
  if (layout.knownWidth && v.isTwoThirdsWide()) placePositionBlock(v, path, layout);
}

// Puts a mask row on the screen: its text, behind the prefix the mask's
// operators coloured and their span noted, and the cursor cell where shown.
void putMaskRow(View& v, int32_t width, int32_t screenRow, MaskRow& row, const char* prefix, const char* visible,
                int32_t& spanFirst, int32_t& spanLast, bool cursorShown, int32_t cursorCell) {
  v.setScreenText(screenRow, row.text, false, 0, 0);
  if (hasPrefix(row.text, prefix)) {
    int32_t shown = (int32_t)strlen(visible);
    if (shown > width) shown = width;
    if (shown > SCREEN_CELLS - MASK_PREFIX_CHARS) shown = SCREEN_CELLS - MASK_PREFIX_CHARS;
    v.colourMaskOperators(visible, row.attrs + MASK_PREFIX_CHARS, shown);
    spanFirst = MASK_PREFIX_CHARS;
    spanLast = MASK_PREFIX_CHARS + shown - 1;
  }
  if (cursorShown && cursorCell >= 0 && cursorCell < row.length() && cursorCell < SCREEN_CELLS)
    row.attrs[cursorCell] = ATTR_CURSOR;
  v.setScreenAttrs(screenRow, row.letters(), false);
}

// The search outcome behind the find mask when no status took its place:
// the hit count or the search's phase, and the case flag.
void appendSearchOutcome(View& v, MaskRow& find, const MaskLayout& layout) {
  bool caseSensitive = v.search.state.findExpr.caseSensitive != 0;
  if (v.search.state.hitCount > 0) {
    find.append(ATTR_PLAIN, " - %lu hits", (unsigned long)v.search.state.hitCount);
    if (caseSensitive) {
      find.append(ATTR_PLAIN, ", ");
      find.append(ATTR_OPERATOR, "case.");
    } else {
      find.append(ATTR_PLAIN, ".");
    }
    if (layout.assist && firstKeystrokeTick != 0 && layout.now - firstKeystrokeTick < (uint64_t)HINT_PERIOD_MS) {
      int32_t room = SCREEN_CELLS - find.length();
      if (room > 0) find.append(ATTR_PLAIN, "%.*s", room, " Press INSERT to type another word.");
    }
    return;
  }
  find.append(ATTR_PLAIN, " - ");
  bool noHit = false;
  if (v.search.searchPhase == 2) {
    find.append(ATTR_PLAIN, "*");
  } else if (v.search.searchPhase == 1) {
    find.append(ATTR_PLAIN, "-");
  } else if (!layout.editing && v.filter.filterMode != FILTER_MODE_FILE_LIST && layout.findText[0] && v.typing.lastMoveKind != 2) {
    if (firstNoHitTick == 0) firstNoHitTick = layout.now;
    if (layout.assist && layout.now - firstNoHitTick < (uint64_t)HINT_PERIOD_MS)
      find.append(ATTR_PLAIN, "no hit. Press INSERT to type another word");
    else
      find.append(ATTR_PLAIN, "no hit");
    noHit = true;
  }
  if (caseSensitive) {
    if (noHit) find.append(ATTR_PLAIN, ", ");
    find.append(ATTR_OPERATOR, "case");
  } else if (noHit) {
    find.append(ATTR_PLAIN, ".");
  }
}

// The selection hint or the status line, then the search outcome; a status
// that has run its time is cleared.
void appendFindStatus(View& v, MaskRow& find, const MaskLayout& layout) {
  bool statusShown = false;
  bool hadStatus = v.status.statusText[0] != '\0';
  const char* status = v.status.statusText[0] == '#' ? v.status.statusText + 1 : v.status.statusText;
  if (userCommandWaiting) {
    // While a started program is waited for, the row says so in place of
    // the selection hint and the search outcome; a status follows it.
    find.append(ATTR_PLAIN, " - waiting for user command.");
  } else if (busyMode == 0) {
    const MouseGesture& g = v.gesture;
    bool oneLineSelection = g.firstLine >= 0 && g.lastLine == -1 && g.firstColumn >= 0 && g.firstColumn != g.lastColumn;
    if (oneLineSelection && !layout.editing) {
      const char* verb = layout.assist ? "" : "search";
      const char* where = "";
      if (shiftDown) {
        verb = "search";
        if (rightButtonDown) where = ", in other view";
      } else if (ctrlDown) {
        verb = rightButtonDown ? "bookmarking" : "copy";
      } else if (rightButtonDown || middleButtonDown) {
        verb = "search";
        where = ", in other view";
      }
      if (altDown) verb = "bookmarking";
      if (g.kind == 2) verb = "";
      if (*verb) find.append(ATTR_PLAIN, " - select for %s%s", verb, where);
    } else if (hadStatus) {
      find.append(ATTR_PLAIN, " - %s", status);
      statusShown = true;
    }
  }
  if (!statusShown && !layout.introOnly && !userCommandWaiting) appendSearchOutcome(v, find, layout);
  if (hadStatus && !statusShown) {
    int32_t room = MASK_ROW_FORMAT_LIMIT - find.length() - 1;
    if (room > 0) find.append(ATTR_PLAIN, " %.*s", room, status);
  }
  if (hadStatus) {
    if (v.status.statusHoldUntil == 0 || (int64_t)layout.now >= v.status.statusHoldUntil) {
      v.status.statusText[0] = '\0';
      v.status.statusHoldUntil = 0;
      v.status.statusHoldAsked = 0;
    }
  }
}

// The timing figures behind the find row's text, where they fit.
void appendFindFigures(View& v, MaskRow& find, const MaskLayout& layout) {
  int32_t rowLength = find.length();
  if (rowLength >= FIGURES_ROW_LIMIT || !layout.knownWidth) return;
  int32_t usable = v.painter.maskButtonsLeft / v.charWidth;
  if (rowLength + 12 < usable && layout.findText[0]) {
    if (traceMode)
      find.append(ATTR_GREY, " %lu/%lu msec", (unsigned long)v.search.state.searchStat2, (unsigned long)v.search.state.searchMillis);
    else
      find.append(ATTR_GREY, " %lu msec", (unsigned long)v.search.state.searchMillis);
    if (vlConfig.getFlag(OPT_SHOW_SPEED) && layout.findLength < layout.rowWidth - 23 && v.isWide() &&
        v.search.state.searchStat3 > SPEED_MIN_LINES && v.search.state.searchMillis >= SPEED_MIN_MS) {
      double km = 0, kmPerHour = 0, miles = 0, milesPerHour = 0, mach = 0;
      computeTextSpeed(v.search.state.searchStat3, v.search.state.searchMillis, &km, &kmPerHour, &miles, &milesPerHour, &mach);
      if (mach >= 1)
        find.append(ATTR_GREY, ", mach %.0f", mach);
      else
        find.append(ATTR_GREY, ", mach %.1f", mach);
    }
  }
  if (traceMode && find.length() + 8 < usable) find.append(ATTR_GREY, ", %ld upd", (long)v.composer.composeMillis);
  if (traceMode && find.length() + 4 < usable && (shiftDown || ctrlDown || altDown))
    find.append(ATTR_GREY, " %s%s%s%s", shiftDown ? "S" : "", ctrlDown ? "C" : "", altDown ? "A" : "", "");
}
}  // namespace

void View::composeMaskRows() {
  if (rows < 2) return;
  MaskLayout layout;
  layout.assist = vlConfig.getFlag(OPT_ASSIST) != 0;
  layout.editing = isEditing();
  layout.introOnly = isIntroTextOnly(nullptr);
  layout.now = getTicks();

  // Common values.
  int32_t width = charWidth > 0 ? (clientW - textLeft) / charWidth - MASK_WIDTH_MARGIN : SCREEN_CELLS - MASK_WIDTH_MARGIN;
  width = clampValue(width, 0, MASK_WIDTH_LIMIT);
  layout.width = width;
  const char* findText = search.state.findExpr.maskText;
  layout.findText = findText;
  layout.findLength = (int32_t)strlen(findText);
  int32_t pathLength = (int32_t)strlen(search.state.pathMask);
  limitMask(layout.findLength, &search.state.findCursor, &search.state.findScroll);
  limitMask(pathLength, &search.state.pathCursor, &search.state.pathScroll);
  layout.visibleFind = findText + search.state.findScroll;
  layout.visiblePath = search.state.pathMask + search.state.pathScroll;
  int32_t findCursorCell = MASK_PREFIX_CHARS + search.state.findCursor - clampValue(search.state.findScroll, 0, MASK_SCROLL_LIMIT);
  int32_t pathCursorCell = MASK_PREFIX_CHARS + search.state.pathCursor - clampValue(search.state.pathScroll, 0, MASK_SCROLL_LIMIT);
  layout.rowWidth = charWidth > 0 ? (painter.maskButtonsLeft > 0 ? painter.maskButtonsLeft : clientW) / charWidth : SCREEN_CELLS;
  layout.knownWidth = charWidth > 0 && painter.maskButtonsLeft > 0;
  layout.titleLength = (int32_t)strlen(productTitle);

  // ---- the path row ----
  MaskRow path;
  composePathRow(*this, path, layout);
  putMaskRow(*this, width, rows - 1, path, "path: >", layout.visiblePath, composer.pathSpanFirst, composer.pathSpanLast,
             !layout.editing && search.state.pathFieldActive, pathCursorCell);

  // ---- the find row ----
  MaskRow find;
  find.append(ATTR_PLAIN, "find: >%.*s<", width, layout.visibleFind);
  if (layout.editing) find.paint(0, 5, ATTR_GREY);
  if (typing.findMaskResetArmed) {
    int32_t shown = (int32_t)strlen(layout.visibleFind);
    find.paint(MASK_PREFIX_CHARS, shown < width ? shown : width, ATTR_GREY);
  }
  appendFindStatus(*this, find, layout);
  appendFindFigures(*this, find, layout);

  // The product title.
  if (layout.knownWidth && isTwoThirdsWide()) {
    int32_t titleWidth = painter.maskButtonsLeft / charWidth;
    if (!subfileSelection && titleWidth > 2) titleWidth -= 2;
    int32_t column = titleWidth - layout.titleLength - 3;
    if (find.length() < column) find.place(titleWidth, column, productTitle, ATTR_GREY);
  }

  putMaskRow(*this, width, rows - 2, find, "find: >", layout.visibleFind, composer.findSpanFirst, composer.findSpanLast,
             !layout.editing && !search.state.pathFieldActive, findCursorCell);
}
