// Small view helpers the composer, the mask rows and the message handler
// ask: the width predicates of a view in the frame, the word-highlight lists,
// the mapping of the mouse position to the line, text and column under it,
// the click menu's closing, the record titles and the code-page note.
#include "view/viewhelpers.h"

#include <cstdio>
#include <cstring>

#include "lib/tables.h"
#include "settings/busyguard.h"
#include "settings/optiontable.h"
#include "text/textstore.h"
#include "view/masterframe.h"
#include "view/inputstate.h"
#include "view/view.h"

// The shared highlight list, created empty on first use.
static StringTable* globalHighlightWords = nullptr;

// ---- width predicates ---------------------------------------------------------------

bool View::isWide() const {
  return viewsStacked || place.maximized || (int64_t)place.windowW * 4 >= (int64_t)masterFrame.width * 3;
}

bool View::isTwoThirdsWide() const { return place.windowW >= 2 * masterFrame.widthThird; }

// ---- word highlights ---------------------------------------------------------------------

bool View::usesLocalHighlights() const { return vlConfig.getFlag(OPT_LOCAL_HIGHLIGHT) != 0; }

StringTable* View::getHighlightWords() {
  StringTable*& list = usesLocalHighlights() ? composer.highlightWords : globalHighlightWords;
  if (!list) list = new (std::nothrow) StringTable();
  return list;
}

int32_t View::countAnyHighlights() {
  StringTable* list = getHighlightWords();
  int32_t count = 0;
  if (!list) return 0;
  for (int32_t i = 0; i < list->count; i++)
    if (list->entries[i] && !strncmp(list->entries[i], "any ", 4)) count++;
  return count;
}

// ---- the mouse position ------------------------------------------------------------------

void View::setCurrentFileName(const char* name) { copyString(hover.currentFile, name ? name : "", sizeof(hover.currentFile)); }

// The title names the file under the mouse: the part after the last
// backslash (else the last slash), when that is longer than two characters.
void View::showCurrentFileTitle() {
  if (getFilterMode() != FILTER_MODE_NONE || !hover.currentFile[0] || !load.window) return;
  const char* name = strrchr(hover.currentFile, '\\');
  if (!name) name = strrchr(hover.currentFile, '/');
  name = name ? name + 1 : hover.currentFile;
  if (strlen(name) > 2) setTitle(true, "%.100s", name);
}

TextBlock* View::blockOfShownLine(int32_t* line) {
  TextBlock* block = nullptr;
  if (getFilterMode() != FILTER_MODE_NONE) {
    const char* text = getLineText(*line, 0);
    for (uint32_t i = 0; i < load.store->getTextCount() && !block; i++) {
      TextBlock* candidate = load.store->getBlock((int32_t)i);
      int32_t found = candidate ? candidate->getLineNumberAt(text) : -1;
      if (found >= 0) {
        block = candidate;
        *line = found;
      }
    }
  } else {
    block = blockForLine(*line, nullptr, nullptr, 5120);
  }
  if (!block || *line < block->firstLine || *line >= block->endLine) return nullptr;
  return block;
}

int32_t View::updateMousePosition(int32_t x, int32_t y, TextBlock** outBlock) {
  if (outBlock) *outBlock = nullptr;
  if (busyMode == 1) return 0;
  int32_t row = lineHeight > 0 ? (y - textTop) / lineHeight : 0;
  int32_t column = charWidth > 0 ? (x - textLeft) / charWidth : 0;
  if (row < 0 || row >= SCREEN_ROWS || column < 0 || column >= SCREEN_CELLS) return 0;
  int32_t line = row + search.state.topLine;
  if (line < 0 || line >= getLineCount(2)) return 0;
  TextBlock* block = blockOfShownLine(&line);
  if (!block) return 0;
  int32_t result = 0;
  if (!shiftDown && block->name && strlen(block->name) <= CURRENT_FILE_SIZE - 1) {
    if (outBlock) *outBlock = block;
    if (strcmp(block->name, hover.currentFile) != 0) {
      setCurrentFileName(block->name);
      showCurrentFileTitle();
      result |= 2;
    }
  }
  int32_t inFile = line - block->firstLine;
  int32_t textColumn = column + search.state.horizontalOffset + 1;
  if (line == hover.mouseLine && inFile == hover.mouseLineInFile && textColumn == hover.mouseColumn) return result;
  hover.mouseLine = line;
  hover.mouseLineInFile = inFile;
  hover.mouseColumn = textColumn;
  // While the position highlight is on it marks the line under the mouse.
  if (search.positionHighlight) search.focusLine = line;
  return result | 1;
}

// ---- the click menu ------------------------------------------------------------------------

void View::closeClickMenu(int32_t callerTag, bool onlyFilterMenu) {
  if (!clickMenu.isOpen()) return;
  if (onlyFilterMenu && clickMenu.mode != CLICK_MENU_FILTERED && clickMenu.flags != CLICK_MENU_FILTERED) return;
  clickMenu.close(callerTag);
}

// ---- record titles and the code-page note ------------------------------------------------------

bool View::hasRecordPrefixTitle() {
  return !isIntroTextOnly(nullptr) && load.hasFileRecords && load.store && load.store->getRecordPrefixLength() > 0;
}

const char* formatCodePageNote(const char* text) {
  static char note[CODE_PAGE_NOTE_SIZE];
  if (!text) text = "";
  if (codePage.name)
    snprintf(note, sizeof(note), "%s\nusing codepage %d (%s)", text, (int)codePage.number, codePage.name);
  else
    snprintf(note, sizeof(note), "%s\nnot supported with your codepage (%d)", text, (int)codePage.number);
  return note;
}
