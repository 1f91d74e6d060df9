// The screen composer: fills a view's ScreenBuffer from its line source and
// lays every marking over the text in a fixed order (colour text, help
// markup, TAB hits, tab markers, syntax colours, subfile headers, position
// lines, hits, clipboard words, hover word, highlights, selection, word
// marker, copy flash, editor cursor), then composes the two mask rows.
//
// The one idea: each text row is worked in one 800-cell attribute buffer on
// the stack and the view's fixed 4096-byte line buffers; every marking is
// cut to cells 0..799 and skipped when it would end past them, so a row can
// never be overrun whatever the line holds. Nothing is allocated.
//
// Left out: drawing (the painter) and the redraw request after a
// composition, which composeAndRedraw adds.
#include <cstdio>
#include <cstring>

#include "lib/tables.h"
#include "settings/busyguard.h"
#include "settings/commandline.h"
#include "settings/config.h"
#include "settings/languages.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/textstore.h"
#include "view/screen.h"
#include "view/view.h"

// ---- program-wide values -------------------------------------------------------------

ComposerState composerState;

// ---- options read ---------------------------------------------------------------------

// ---- limits ----------------------------------------------------------------------------

const int32_t HEADER_FILL_LIMIT = SCREEN_CELLS;
const int32_t TOP_BAR_SMALL_LINE = 22;          // line height below which the top bar takes two rows
const int32_t HIGHLIGHT_ENTRY_LIMIT = 100;      // highlight entries marked per composition
const int32_t POSITION_SPAN_LIMIT = 799;        // cells a position line spans at most
const int32_t POSITION_LAST_CELL = 798;

static bool isAssistOn() { return vlConfig.getFlag(OPT_ASSIST) != 0; }

// ---- colour names ------------------------------------------------------------------------

uint8_t colorNameToAttribute(const char* name) {
  static const char* const names[] = {"Red", "Green", "Blue", "Yellow", "Cyan", "Magenta",
                                      "red", "green", "blue", "yellow", "cyan", "magenta"};
  if (!name) return 0;
  for (int32_t i = 0; i < 12; i++)
    if (!strcmp(name, names[i])) return (uint8_t)(16 + i);
  if (!strcmp(name, "orange")) return 60;
  return 0;
}

// ---- the setters ---------------------------------------------------------------------------

// The letters of a row's cells before the first NUL (the cells end with one
// at SCREEN_CELLS), eight at a time.
static int32_t cellsLength(const char* cells) {
  static_assert(SCREEN_CELLS % 8 == 0, "the cells are read in words");
  const uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  for (int32_t at = 0; at < SCREEN_CELLS; at += 8) {
    uint64_t word;
    memcpy(&word, cells + at, sizeof(word));
    if ((word - ones) & ~word & highs) {
      while (cells[at]) at++;
      return at;
    }
  }
  return SCREEN_CELLS;
}

void View::setScreenText(int32_t row, const char* text, bool trimRow0, int32_t, int32_t fillTo, int32_t length) {
  if (row < 0 || row >= SCREEN_ROWS) return;
  char* dest = screen.text[row];
  if (length < 0 || length > SCREEN_CELLS) length = text ? (int32_t)strnlen(text, SCREEN_CELLS) : 0;
  if (length > 0) memcpy(dest, text, (size_t)length);
  dest[length] = '\0';
  if (trimRow0 && row == 0)
    while (length > 0 && dest[length - 1] == ' ') dest[--length] = '\0';
  if (fillTo > 0) {
    while (length <= fillTo && length < SCREEN_FILL_LIMIT) dest[length++] = ' ';
    dest[length] = '\0';
  }
  if (screen.screenIsEmpty)
    for (int32_t i = 0; i < length; i++)
      if (dest[i] != ' ') {
        screen.screenIsEmpty = 0;
        break;
      }
}

void View::setScreenAttrs(int32_t row, const char* letters, bool drawUncached, int32_t length) {
  if (row < 0 || row >= SCREEN_ROWS) return;
  char* dest = screen.attrs[row];
  if (length < 0 || length > SCREEN_CELLS) length = letters ? (int32_t)strnlen(letters, SCREEN_CELLS) : 0;
  if (length > 0) memcpy(dest, letters, (size_t)length);
  memset(dest + length, 0, (size_t)(SCREEN_ROW_SIZE - length));
  screen.drawUncached[row] = drawUncached ? 1 : 0;
}

// ---- rows and spans -------------------------------------------------------------------------

int32_t View::getTopBarRows() const {
  if (!isAssistOn()) return 0;
  return lineHeight < TOP_BAR_SMALL_LINE ? 2 : 1;
}

bool View::isTextRow(int32_t row) const {
  int32_t top = getTopBarRows();
  return row >= top + 1 && row < rows - 2;
}

bool View::isFileHeaderRow(int32_t row) const { return row == getTopBarRows() && strlen(hover.currentFile) > 1; }

int32_t View::getVisibleSpan(const char* text, int32_t* outStart, int32_t* outLength) const {
  *outStart = *outLength = 0;
  int32_t length = (int32_t)strlen(text);
  int32_t first = 0;
  while (first < length && (text[first] == ' ' || text[first] == '\t')) first++;
  int32_t end = length;
  while (end > first && (text[end - 1] == ' ' || text[end - 1] == '\t')) end--;
  int32_t offset = search.state.horizontalOffset;
  int32_t visibleFirst = first > offset ? first : offset;
  int32_t visibleEnd = end < offset + columns ? end : offset + columns;
  if (visibleEnd <= visibleFirst) return 0;
  *outStart = visibleFirst - offset;
  *outLength = visibleEnd - visibleFirst;
  return *outLength;
}

// ---- marking helpers ----------------------------------------------------------------------------

namespace {
inline bool isTabMark(char letter) {
  return letter == ATTR_TAB_FIRST || letter == ATTR_TAB_MORE || letter == ATTR_BLANK_SHOWN;
}

// Marks [start, start+length) of the text, moved left by offset and cut at
// the window's left edge, when the rest ends before cell 800. Cells holding
// tab marks (and, with keepTabs, a kept TAB) stay.
void markSpan(char* cells, int32_t start, int32_t length, int32_t offset, char letter, bool keepTabCell) {
  int32_t first = start - offset;
  int32_t end = start + length - offset;
  if (first < 0) first = 0;
  if (end - first <= 0 || end > SCREEN_CELLS - 1) return;
  for (int32_t c = first; c < end; c++) {
    if (isTabMark(cells[c]) || (keepTabCell && cells[c] == ATTR_TAB_KEPT)) continue;
    cells[c] = letter;
  }
}

// Every occurrence of word in text (at most MARK_MATCH_LIMIT) gets letter.
void markOccurrences(char* cells, const char* text, const char* word, bool caseSensitive, int32_t offset, char letter,
                     const char* bailText) {
  size_t wordLength = strlen(word);
  if (wordLength == 0) return;
  const char* from = text;
  for (int32_t count = 0; count < MARK_MATCH_LIMIT && *from; count++) {
    const char* at = nullptr;
    if (caseSensitive) {
      at = strstr(from, word);
    } else {
      int found = 0;
      if (findNoCase(from, word, &found)) at = from + found;
    }
    if (!at || at - text - offset >= SCREEN_CELLS) return;   // the rest lies right of the window
    markSpan(cells, (int32_t)(at - text), (int32_t)wordLength, offset, letter, false);
    from = at + wordLength;
    if (count == MARK_MATCH_LIMIT - 1 && traceMode) logMessage("%s", bailText);
  }
}

// One entry of the highlight list, parsed once per composition.
struct HighlightEntry {
  char letter;
  const char* words;          // points into the list entry
};

// The highlight list of a composition, its colour names resolved once.
struct HighlightList {
  HighlightEntry entries[HIGHLIGHT_ENTRY_LIMIT];
  char colours[HIGHLIGHT_ENTRY_LIMIT][HIGHLIGHT_COLOUR_CHARS + 1];
  int32_t count = 0;
};

// What every text row of one composition shares, and what a row hands to
// the next.
struct RowPass {
  int32_t callerTag;
  int32_t top;
  int32_t lineCount;
  uint64_t startTick;
  TextBlock* mouseBlock;
  bool syntaxOn = false;
  bool fileList;
  bool showHits;
  int32_t prefixLength;
  const char* prefix;
  int32_t currentFileLength;
  int32_t cursorLine, cursorColumn;
  bool findMaskSet;
  bool usesTab;
  int32_t offset;
  const HighlightList* highlights;
  TextBlock* hint = nullptr;
  const Language* hintLanguage = nullptr;   // the hint's language, looked up once a composition
  int32_t hintIndex = -1;   // the hint's block index; a lookup that answers with the hint leaves the index alone
  bool previousLongHeader = false;   // the previous row was a long-prefix header
  bool previousPrefixLine = false;   // the previous line was a record prefix line
  char cells[SCREEN_ROW_SIZE];
};

// The header row's text, or nullptr for none; letter receives its colour.
const char* headerText(View& v, int32_t topBar, bool assist, bool introOnly, char* letter) {
  const char* header = nullptr;
  *letter = ATTR_HEADER_ROW;
  if (busyMode != 0 || introOnly) return nullptr;
  if (v.filter.filterMode != FILTER_MODE_NONE)
    return v.filter.filterMode == FILTER_MODE_FILE_LIST ? "List Of Files. Click Any Line To Enter Text."
                             : "Filtered Result View. Click Any Line To Enter Text.";
  int32_t top = v.search.state.topLine;
  if (v.load.hasFileRecords) {
    int32_t line = top + topBar;
    TextBlock* block = line < v.load.store->getLineCount() ? v.load.store->getBlockForLine(line) : nullptr;
    if (block && block != &v.load.store->emptyBlock && line != block->firstLine && block->name) {
      header = block->name;
      *letter = ATTR_PLAIN;
    }
  }
  if (!header) {
    const char* workspace = vlConfig.getWorkspacePath();
    if (workspace && *workspace) header = workspace;
  }
  if (!v.load.hasFileRecords) {
    if (assist && top == 0) header = nullptr;
  } else if (assist) {
    if (top == 0) header = nullptr;
  } else if (top == 0 || top == 1) {
    header = "";
    *letter = ATTR_PLAIN;
  } else if (top == 2) {
    header = nullptr;
  }
  return header;
}

// Shows the header row at row, cut from the left to the room before the
// top-right buttons.
void showHeaderRow(View& v, int32_t row, const char* header, char headerLetter, bool assist, int32_t callerTag) {
  int32_t right = v.painter.topButtonsLeft > 0 && !assist ? v.painter.topButtonsLeft : v.clientW;
  int32_t width = v.charWidth > 0 ? (right - v.textLeft) / v.charWidth : SCREEN_CELLS;
  if (width < 0) width = 0;
  int32_t length = (int32_t)strlen(header);
  const char* shown = length > width ? header + (length - width) : header;
  v.setScreenText(row, shown, true, callerTag, 0);
  char letters[SCREEN_ROW_SIZE];
  memset(letters, headerLetter, HEADER_FILL_LIMIT);
  letters[HEADER_FILL_LIMIT] = '\0';
  v.setScreenAttrs(row, letters, true);
  v.screen.headerRowShown = 1;
}

// Parses the highlight list: each entry is a colour name, a blank and its
// words; an entry without a colour takes the next "any" colour.
void parseHighlights(View& v, HighlightList* list) {
  StringTable* table = v.getHighlightWords();
  if (!table) return;
  int32_t anyCount = 0;
  for (int32_t i = 0; i < table->count && list->count < HIGHLIGHT_ENTRY_LIMIT; i++) {
    const char* entry = table->entries[i];
    if (!entry || !*entry) continue;
    const char* blank = strchr(entry, ' ');
    char* colour = list->colours[list->count];
    const char* words = entry;
    if (blank) {
      long length = (long)(blank - entry);
      copyString(colour, entry, (length < HIGHLIGHT_COLOUR_CHARS ? length : HIGHLIGHT_COLOUR_CHARS) + 1);
      words = blank + 1;
      if (!*words) continue;
    } else {
      logMessage("wcf %s", entry);
      copyString(colour, "any", HIGHLIGHT_COLOUR_CHARS + 1);
    }
    char letter = (char)colorNameToAttribute(colour);
    if (letter == 0) letter = (char)(ATTR_ANY_HIGHLIGHT + anyCount++ % ANY_HIGHLIGHT_COLOURS);
    list->entries[list->count].letter = letter;
    list->entries[list->count].words = words;
    list->count++;
  }
}

// Finds the block of line and its configured language (step 1 of a row);
// selected turns false for a line of an excluded text when those are greyed.
const Language* rowLanguage(View& v, RowPass& pass, int32_t line, bool* selected) {
  TextBlock* block = nullptr;
  if (v.isEditing()) {
    block = v.blockForLine(line, pass.hint, nullptr, pass.callerTag);
  } else if (v.filter.filterMode != FILTER_MODE_NONE) {
    block = v.load.store->findTextByAddress(v.getLineText(line, 0), pass.hint);
  } else {
    int32_t blockIndex = pass.hintIndex;
    block = v.load.store->getBlockForLine(line, pass.hint, &blockIndex);
    if (v.display.markExcluded && v.search.pathSelection.isValid) *selected = blockIndex < 0 || v.isPathSelected(blockIndex);
    if (block != &v.load.store->emptyBlock) pass.hintIndex = blockIndex;
  }
  if (!block || block == &v.load.store->emptyBlock) return nullptr;
  if (block != pass.hint) pass.hintLanguage = liveConfig.languages.findForBlock(block->name, &block->languageCache);
  pass.hint = block;
  return pass.hintLanguage;
}

// Colour text: the line's stored letters, TABs expanded like the text.
void markColourText(View& v, const char* text, char* cells, int32_t offset) {
  size_t textLength = strnlen(text, VIEW_LINE_BUFFER_SIZE - 1);
  const char* stored = text + textLength + 1;
  size_t storedLength = strnlen(stored, textLength);
  size_t k = 0;
  for (; k < textLength; k++) v.composer.syntaxBuffer[k] = text[k] == '\t' ? '\t' : k < storedLength ? stored[k] : ' ';
  v.composer.syntaxBuffer[k] = '\0';
  v.expandTabs(v.composer.syntaxBuffer, v.composer.attrExpandBuffer, VIEW_LINE_BUFFER_SIZE, 0, nullptr, 0);
  int32_t expandedLength = (int32_t)strlen(v.composer.attrExpandBuffer);
  for (int32_t c = 0; c < SCREEN_CELLS && offset + c < expandedLength; c++) cells[c] = v.composer.attrExpandBuffer[offset + c];
}

// Hits of a find expression with TAB, matched on the raw text and carried
// through the tab expansion.
void markTabHits(View& v, const char* text, char* cells, int32_t offset) {
  int32_t rawLength = (int32_t)strnlen(text, VIEW_LINE_BUFFER_SIZE - 1);
  for (int32_t k = 0; k < rawLength; k++) v.composer.syntaxBuffer[k] = text[k] == '\t' ? '\t' : ' ';
  v.composer.syntaxBuffer[rawLength] = '\0';
  int32_t start = 0;
  for (int32_t count = 0; count < MARK_MATCH_LIMIT; count++) {
    int32_t at = -1, span = 0;
    if (!v.matchLine(text, 0, v.search.state.findExpr, v.search.wordFold, &at, &span, start, nullptr) || span < 1 || at < 0) break;
    for (int32_t k = at; k < at + span && k < rawLength; k++)
      if (v.composer.syntaxBuffer[k] != '\t') v.composer.syntaxBuffer[k] = ATTR_HIT;
    if (count == MARK_MATCH_LIMIT - 1 && traceMode) logMessage("bail (1)");
    if (at + span >= rawLength || at + span <= start) break;
    start = at + span;
  }
  v.expandTabs(v.composer.syntaxBuffer, v.composer.attrExpandBuffer, VIEW_LINE_BUFFER_SIZE, 0, nullptr, 0);
  int32_t expandedLength = (int32_t)strlen(v.composer.attrExpandBuffer);
  for (int32_t c = 0; c < SCREEN_CELLS && offset + c < expandedLength; c++)
    if (v.composer.attrExpandBuffer[offset + c] == ATTR_HIT) cells[c] = ATTR_HIT;
}

// Position lines: the bookmark spot of an open set, else the focus line.
void markPositionLine(View& v, const char* text, int32_t textLength, int32_t line, char* cells, int32_t offset) {
  if (v.surroundings->openBookmarkSet() != -1 && v.search.state.valid &&
      v.search.state.spotLine == line) {
    int32_t first = 0;
    while (offset + first < textLength && text[offset + first] == ' ') first++;
    if (offset + first < textLength) {
      int32_t last = first;
      for (int32_t c = first; c <= first + POSITION_SPAN_LIMIT && offset + c < textLength; c++)
        if (text[offset + c] != ' ') last = c;
      if (last > POSITION_LAST_CELL) last = POSITION_LAST_CELL;
      for (int32_t c = first; c <= last; c++) cells[c] = ATTR_POSITION;
    }
  } else if (v.search.focusLine == line) {
    for (int32_t c = 0; c < POSITION_SPAN_LIMIT && offset + c < textLength; c++)
      if (!isTabMark(cells[c])) cells[c] = ATTR_HIT;
  }
}

// The find expression's hits on the expanded text.
void markHits(View& v, const char* text, int32_t textLength, char* cells, int32_t offset) {
  int32_t start = 0;
  for (int32_t count = 0; count < MARK_MATCH_LIMIT; count++) {
    int32_t at = -1, span = 0;
    if (!v.matchLine(text, 0, v.search.state.findExpr, v.search.wordFold, &at, &span, start, nullptr) || span < 1 || at < 0) break;
    if (at - offset >= SCREEN_CELLS) break;   // the rest lies right of the window
    markSpan(cells, at, span, offset, ATTR_HIT, true);
    if (count == MARK_MATCH_LIMIT - 1 && traceMode) logMessage("bail (2)");
    if (at + span >= textLength || at + span <= start) break;
    start = at + span;
  }
}

// The words of every highlight entry, each in its entry's colour.
void markHighlightWords(View& v, const HighlightList& list, const char* text, char* cells, int32_t offset) {
  char highlightWord[VIEW_LINE_BUFFER_SIZE];
  for (int32_t h = 0; h < list.count; h++) {
    const char* words = list.entries[h].words;
    while (*words) {
      while (*words == ' ') words++;
      const char* end = words;
      while (*end && *end != ' ') end++;
      long length = (long)(end - words);
      if (length > 0 && length < VIEW_LINE_BUFFER_SIZE) {
        memcpy(highlightWord, words, (size_t)length);
        highlightWord[length] = '\0';
        markOccurrences(cells, text, highlightWord, v.display.caseSensitiveHighlights != 0, offset, list.entries[h].letter,
                        "bail (4)");
      }
      words = end;
    }
  }
}

// The mouse selection: a line range (columns only in editor mode) or a span
// on one line.
void markSelection(View& v, int32_t line, char* cells, int32_t offset) {
  const MouseGesture& g = v.gesture;
  int32_t endAdjust = g.endOpen ? 0 : 1;
  if (g.lastLine != -1 && g.firstLine >= 0 && g.firstLine <= line && line <= g.lastLine) {
    int32_t first = 0, end = SCREEN_CELLS;
    if (g.editorMode == 1) {
      int32_t startColumn = g.firstColumn, endColumn = g.lastColumn;
      if (v.isEditing()) {
        startColumn = v.surroundings->editorScreenColumn(&v, g.firstLine, startColumn) - offset;
        endColumn = v.surroundings->editorScreenColumn(&v, g.lastLine, endColumn) - offset;
      }
      if (line == g.firstLine) first = startColumn < 0 ? 0 : startColumn;
      if (line == g.lastLine) end = endColumn + endAdjust;
    }
    if (first <= end && end <= SCREEN_CELLS)
      for (int32_t c = first; c < end && c < SCREEN_CELLS; c++) cells[c] = ATTR_SELECTION;
  } else if (g.lastLine == -1 && g.firstLine == line && g.firstColumn >= 0 && g.lastColumn >= 0) {
    int32_t startColumn = g.firstColumn, endColumn = g.lastColumn;
    if (v.isEditing()) {
      startColumn = v.surroundings->editorScreenColumn(&v, line, startColumn);
      endColumn = v.surroundings->editorScreenColumn(&v, line, endColumn);
    }
    startColumn -= offset;
    endColumn -= offset;
    if (startColumn < 0) startColumn = 0;
    int32_t end = endColumn + endAdjust;
    if (startColumn < SCREEN_CELLS && endColumn > 0 && endColumn < SCREEN_CELLS && startColumn <= endColumn &&
        end < SCREEN_CELLS) {
      char letter = g.kind == 2 ? (char)(ATTR_ANY_HIGHLIGHT + v.countAnyHighlights() % ANY_HIGHLIGHT_COLOURS)
                                : ATTR_SELECTION;
      for (int32_t c = startColumn; c < end; c++) cells[c] = letter;
      if (traceMode)
        logMessage("smark: lcol=%ld len=%ld sc=%ld ec=%ld", (long)startColumn, (long)(end - startColumn),
                   (long)g.firstColumn, (long)g.lastColumn);
    }
  }
}

// The word marker and the copy flash; answers whether the row must be drawn
// past the glyph cache.
bool markWordAndCopy(View& v, const char* text, int32_t textLength, int32_t line, char* cells, int32_t offset) {
  if (v.wordMarker.line == line && v.wordMarker.firstColumn >= 0 && v.wordMarker.lastColumn >= 0) {
    int32_t first = v.wordMarker.firstColumn - offset;
    int32_t last = v.wordMarker.lastColumn - offset;
    if (first < 0) first = 0;
    if (last >= 1 && last < SCREEN_CELLS - 1 && last >= first)
      for (int32_t c = first; c <= last; c++) cells[c] = ATTR_WORD;
  }
  if (v.composer.copiedLine != line) return false;
  int32_t first = 0, last = -1;
  while (first < SCREEN_CELLS && offset + first < textLength && text[offset + first] == ' ') first++;
  for (int32_t c = first; c < SCREEN_CELLS && offset + c < textLength; c++)
    if (text[offset + c] != ' ') last = c;
  for (int32_t c = first; c <= last; c++) cells[c] = ATTR_WORD;
  return true;
}

// Composes one text row: the fill, then every marking in its fixed order.
void composeTextRow(View& v, RowPass& pass, int32_t row) {
  int32_t line = pass.top + row;
  bool selected = true;
  const int32_t offset = pass.offset;
  char* cells = pass.cells;

  // 1. The block and the configured language.
  const Language* language = nullptr;
  if (busyMode == 0 && syntaxHighlighting && line < pass.lineCount) language = rowLanguage(v, pass, line, &selected);

  // 2. Rows beyond the last line.
  if (line >= pass.lineCount) {
    v.setScreenText(row, "", false, pass.callerTag, 0);
    v.setScreenAttrs(row, "", false);
    pass.previousLongHeader = pass.previousPrefixLine = false;
    return;
  }

  // 3. The fill.
  memset(cells, pass.previousLongHeader || pass.fileList ? ATTR_FILE_HEADER : selected ? ATTR_PLAIN : ATTR_EXCLUDED,
         SCREEN_CELLS);
  cells[SCREEN_CELLS] = '\0';
  bool drawUncached = false;

  // 4. The text.
  const char* text = "";
  uint8_t kind = 0;
  if (busyMode == 0) {
    text = v.getLineText(line, 2);
    kind = *v.getLineFlags(line, 2);
  }
  if (pass.previousLongHeader && pass.mouseBlock && pass.currentFileLength > 0 &&
      !strncmp(text, v.hover.currentFile, (size_t)pass.currentFileLength)) {
    const char* rest = text + pass.currentFileLength;
    while (*rest == ' ') rest++;
    if (!*rest) memset(cells, ATTR_FILE_UNDER_MOUSE, SCREEN_CELLS);
  }

  // 5. Colour text.
  if (composerState.colourTextMode && !v.isEditing()) markColourText(v, text, cells, offset);

  // 6. Help markup.
  if ((kind & KIND_HELP_MARKUP) &&
      v.expandMarkup(line, text, v.composer.markupBuffer, VIEW_LINE_BUFFER_SIZE, cells, SCREEN_CELLS, 0, nullptr))
    text = v.composer.markupBuffer;

  // 7. Hits of a find expression with TAB, on the raw text.
  if (pass.usesTab && pass.findMaskSet && strchr(text, '\t')) markTabHits(v, text, cells, offset);

  // 8. Tabs: from here on the row text is the expanded text.
  bool isPrefixLine = pass.prefixLength > 0 && !strncmp(text, pass.prefix, (size_t)pass.prefixLength);
  v.expandTabs(text, v.composer.expandBuffer, VIEW_LINE_BUFFER_SIZE, (v.display.highlightTabs ? 1 : 0) | (pass.usesTab ? 2 : 0), cells,
             SCREEN_CELLS);
  text = v.composer.expandBuffer;
  int32_t textLength = (int32_t)strlen(text);

  // 9. Syntax colours.
  if (pass.syntaxOn && !pass.previousLongHeader) v.colourSyntax(line, text, cells, SCREEN_CELLS, language);
  // A text's first text line starts outside any comment, whatever its
  // header lines hold.
  if (pass.syntaxOn && (isPrefixLine || (pass.previousPrefixLine && !v.load.shortPrefix)) && v.filter.filterMode == FILTER_MODE_NONE &&
      !v.isEditing() && line + 1 < v.load.store->getLineCount())
    *v.load.store->getLineFlagsForUpdate(line + 1) &= ~(uint32_t)KIND_IN_COMMENT;

  // 10. Subfile header.
  bool longHeaderHere = false;
  if (selected && v.load.hasFileRecords && isPrefixLine) {
    memset(cells, ATTR_FILE_HEADER, SCREEN_CELLS);
    longHeaderHere = !v.load.shortPrefix;
  }

  // 11. Position lines.
  markPositionLine(v, text, textLength, line, cells, offset);

  // 12. Entry line.
  if (!v.isEditing() && v.filter.entryLine == line) memset(cells, ATTR_POSITION, SCREEN_CELLS);

  // 13. Result-focus flash.
  if (v.composer.flashLine > 0 && v.composer.flashLine == line) {
    if ((int64_t)pass.startTick <= v.composer.flashUntil)
      memset(cells, ATTR_FLASH, SCREEN_CELLS);
    else
      v.composer.flashLine = -1;
  }

  // 14. Hits.
  if (pass.showHits && pass.findMaskSet) markHits(v, text, textLength, cells, offset);

  // 15. Clipboard words.
  if (v.composer.clipWordList && textLength > offset) v.markClipWords(text + offset, cells, SCREEN_CELLS);

  // 16. Hover word.
  if (liveConfig.wordShowDelay > 0 && composerState.hoverWord[0] && composerState.hoverHighlightActive)
    markOccurrences(cells, text, composerState.hoverWord, v.display.caseSensitiveHighlights != 0, offset, ATTR_WORD, "bail (3)");

  // 17. Word highlights.
  markHighlightWords(v, *pass.highlights, text, cells, offset);

  // 18. Selection.
  markSelection(v, line, cells, offset);

  // 19. Word marker. 20. Copy flash.
  if (markWordAndCopy(v, text, textLength, line, cells, offset)) drawUncached = true;

  // 21. Editor cursor.
  int32_t fillTo = 0;
  if (v.isEditing() && line == pass.cursorLine && pass.cursorColumn >= 0 && pass.cursorColumn < SCREEN_CELLS) {
    cells[pass.cursorColumn] = cells[pass.cursorColumn] == ATTR_SELECTION ? ATTR_CURSOR_ON_SELECTION : ATTR_CURSOR;
    fillTo = pass.cursorColumn;
    drawUncached = true;
  }

  // 22. The row. Both lengths are known here: the C runtime's string
  // counts go a byte at a time on Windows, twice 800 bytes a row.
  int32_t shown = offset < textLength ? textLength - offset : 0;
  v.setScreenText(row, offset < textLength ? text + offset : "", false, pass.callerTag, fillTo,
                  shown < SCREEN_CELLS ? shown : SCREEN_CELLS);
  v.setScreenAttrs(row, cells, drawUncached, cellsLength(cells));

  pass.previousLongHeader = longHeaderHere;
  pass.previousPrefixLine = isPrefixLine;
}
}  // namespace

// ---- composition ------------------------------------------------------------------------------------

void View::composeScreen(int32_t callerTag) {
  uint64_t startTick = getTicks();
  composer.pictureCount = 0;

  TextBlock* mouseBlock = nullptr;
  if (hover.lastMouseX > 0 && hover.lastMouseY > 0) updateMousePosition(hover.lastMouseX, hover.lastMouseY, &mouseBlock);
  compileSearch(false);

  bool assist = isAssistOn();
  int32_t topBar = getTopBarRows();
  int32_t row = 0;
  for (; row < topBar; row++) setScreenText(row, "", false, callerTag, 0);
  int32_t top = search.state.topLine;
  int32_t lastTextRow = rows - 3;
  if (lastTextRow > SCREEN_ROWS - 3) lastTextRow = SCREEN_ROWS - 3;

  // The header row.
  screen.headerRowShown = 0;
  int32_t lineCount = getLineCount(2);
  bool introOnly = isIntroTextOnly(nullptr);
  char headerLetter = ATTR_HEADER_ROW;
  if (const char* header = headerText(*this, topBar, assist, introOnly, &headerLetter)) {
    showHeaderRow(*this, row, header, headerLetter, assist, callerTag);
    row++;
  }

  // Values of this composition.
  RowPass pass;
  pass.callerTag = callerTag;
  pass.top = top;
  pass.lineCount = lineCount;
  pass.startTick = startTick;
  pass.mouseBlock = mouseBlock;
  pass.fileList = filter.filterMode == FILTER_MODE_FILE_LIST;
  pass.showHits = filter.filterMode != FILTER_MODE_NONE ? display.filterWordHits != 0 : true;
  if (isEditing()) pass.showHits = vlConfig.getFlag(OPT_HIGHLIGHT_EDIT_RESULTS) != 0 && !assist;
  pass.prefixLength = load.hasFileRecords ? load.store->getRecordPrefixLength() : 0;
  pass.prefix = load.store->getRecordPrefixText();
  pass.currentFileLength = (int32_t)strlen(hover.currentFile);
  pass.cursorLine = -1;
  pass.cursorColumn = -1;
  if (isEditing()) surroundings->getEditorCursor(this, &pass.cursorLine, &pass.cursorColumn);
  screen.screenIsEmpty = 1;
  pass.findMaskSet = search.state.findExpr.maskText[0] != '\0';
  pass.usesTab = search.state.findExpr.usesTab;
  pass.offset = search.state.horizontalOffset;

  // The highlight list, parsed once.
  HighlightList highlights;
  parseHighlights(*this, &highlights);
  pass.highlights = &highlights;

  if (introOnly) {
    for (; row <= lastTextRow; row++) {
      setScreenText(row, "", false, callerTag, 0);
      setScreenAttrs(row, "", false);
    }
  } else if (busyMode != 2) {
    pass.syntaxOn = syntaxHighlighting != 0 && busyMode == 0;
    if (pass.syntaxOn && row <= lastTextRow) settleCommentCarry(top + row);
    for (; row <= lastTextRow; row++) composeTextRow(*this, pass, row);
  }

  screen.screenWasEmpty = screen.screenIsEmpty;
  composeMaskRows();
  composer.composeMillis = (int32_t)(getTicks() - startTick);
}

void View::composeAndRedraw(int32_t callerTag) {
  composeScreen(callerTag);
  redraw();
}

// ---- the debug dump -------------------------------------------------------------------------------

std::string dumpScreenBuffer(const ScreenBuffer& screen, int32_t first, int32_t count, int32_t width) {
  static const char controlLetters[] = "ABCDHJMNOPQRSUVW";
  std::string out;
  if (width > SCREEN_CELLS) width = SCREEN_CELLS;
  for (int32_t row = first; row < first + count && row < SCREEN_ROWS; row++) {
    if (row < 0) continue;
    char number[16];
    snprintf(number, sizeof(number), "%03d ", (int)row);
    out += number;
    std::string text(screen.text[row], strnlen(screen.text[row], (size_t)width));
    for (char& c : text)
      if ((unsigned char)c < 32) c = c == '\t' ? '^' : '?';
    text.resize((size_t)width, ' ');
    out += text;
    out += " | ";
    std::string letters(screen.attrs[row], strnlen(screen.attrs[row], (size_t)width));
    for (char& c : letters) {
      unsigned char u = (unsigned char)c;
      if (u >= 16 && u < 32)
        c = controlLetters[u - 16];
      else if (c == '\t')
        c = '^';
      else if (u < 32)
        c = '?';
    }
    while (!letters.empty() && letters.back() == ' ') letters.pop_back();
    out += letters;
    out += '\n';
  }
  return out;
}
