// The line sources of a view: the text store, the filtered view (or list of
// files) and an active editor's buffer. Every consumer reads lines through
// these operations, so which of the three it sees is decided here alone by
// the flags: bit 0 (raw) forces the store, bit 1 lets an editor answer.
//
// The editor itself is not part of this module; the view asks it through
// its surroundings (view/viewsurroundings.h), and a view that does not edit
// never asks it. Help lines
// are shown with their markup resolved (getShownLineText).
//
// Flag words are handed out as a pointer to their kind byte (the low byte),
// so a 32-bit store word and a 16-bit filtered entry read alike; both targets
// are little-endian, where the low byte comes first.
#include <cstring>

#include "settings/messagelog.h"
#include "text/textstore.h"
#include "view/view.h"


const int32_t OFFSET_MARGIN = 3;           // columns kept between cursor and edge
const int32_t EDIT_BUTTON_MIN_LEFT = 100;  // edit buttons further left do not narrow the text

// ---- where a line comes from ---------------------------------------------------

// The editor supplies the line for these flags.
static bool editorAnswers(const View* view, int flags) { return (flags & 2) && view->isEditing(); }

// The store answers: raw asked for, or no filter mode on.
static bool storeAnswers(const View* view, int flags) {
  return (flags & 1) || view->getFilterMode() == FILTER_MODE_NONE;
}

// ---- texts and flags --------------------------------------------------------------

const char* View::getLineText(int32_t line, int flags) {
  if (editorAnswers(this, flags)) return surroundings->editorLineText(this, line);
  if (storeAnswers(this, flags)) return load.store->getLine(line);
  if ((uint32_t)line < (uint32_t)filter.filteredCount) return filter.filteredLines[line];
  return "[null5]";
}

const char* View::getLineTextAndFlags(int32_t line, uint32_t* outFlags, bool raw) {
  if (raw || getFilterMode() == FILTER_MODE_NONE) return load.store->getLineAndFlags(line, outFlags);
  *outFlags = 0;
  if ((uint32_t)line < (uint32_t)filter.filteredCount) return filter.filteredLines[line];
  return "[null6]";
}

const uint8_t* View::getLineFlags(int32_t line, int flags) {
  if (editorAnswers(this, flags))
    return reinterpret_cast<const uint8_t*>(surroundings->editorLineFlags(this, line));
  if (storeAnswers(this, flags)) return reinterpret_cast<const uint8_t*>(load.store->getLineFlags(line));
  if ((uint32_t)line < (uint32_t)filter.filteredCount && filter.filteredFlags)
    return reinterpret_cast<const uint8_t*>(&filter.filteredFlags[line]);
  return reinterpret_cast<const uint8_t*>(filter.emptyFlagEntry);
}

uint32_t* View::getLineFlagsForUpdate(int32_t line, bool raw) {
  if (raw || getFilterMode() == FILTER_MODE_NONE) return load.store->getLineFlagsForUpdate(line);
  // Writes to filtered lines go nowhere; the first word stays zero for readers.
  return &filter.emptyFlagEntry[1];
}

const char* View::getShownLineText(int32_t line, int flags) {
  if (editorAnswers(this, flags)) return surroundings->editorLineText(this, line);
  // Help lines (kind bit 3) carry markup, resolved into a view buffer.
  const char* text = getLineText(line, flags & 1);
  if ((*getLineFlags(line, flags & 1) & KIND_HELP_MARKUP) &&
      expandMarkup(line, text, composer.shownLineBuffer, VIEW_LINE_BUFFER_SIZE, nullptr, 0, 0, nullptr))
    return composer.shownLineBuffer;
  return text;
}

// ---- counts and blocks ------------------------------------------------------------

int32_t View::getLineCount(int flags) const {
  if (!load.store) return 0;
  if (editorAnswers(this, flags)) {
    return load.store->getLineCount() + surroundings->editorLineCountDelta(this);
  }
  if ((flags & 1) || getFilterMode() == FILTER_MODE_NONE) return load.store->getLineCount();
  return filter.filteredCount;
}

TextBlock* View::blockForLine(int32_t line, TextBlock* hint, int32_t* outIndex, int tag) {
  if (isEditing()) return surroundings->editorBlockForLine(this, line, hint, outIndex);
  return load.store->getBlockForLine(line, hint, outIndex, tag);
}

int32_t View::blockIndexForLine(int32_t line, int* outMissing) {
  if (isEditing()) return surroundings->editorBlockIndexForLine(this, line, outMissing);
  return load.store->getBlockIndexForLine(line, outMissing);
}

int32_t View::clampLine(int32_t line) const {
  if (line < 0) return 0;
  int32_t count = getLineCount(0);
  if (line < count) return line;
  return count > 0 ? count - 1 : 0;
}

int32_t View::clampLineEnd(int32_t line) const {
  if (line < 0) return 0;
  int32_t count = getLineCount(0);
  return line < count ? line : count;
}

void View::attachStore(TextStore* newStore) {
  load.store = newStore;
  filter.filteredCount = newStore ? newStore->getLineCount() : 0;
  search.state.topLine = 0;
}

int32_t View::countTextsMatchingWords(const char* wordList) { return load.store->countTextsByPrefixList(wordList); }

// ---- the editing cursor's column ---------------------------------------------------

bool View::showsBookmarkList() const { return surroundings->showsBookmarkList(this); }

// Keeps the editing cursor (screen column, global line) inside the columns
// the text may use, a margin of three columns from either edge.
void View::adjustHorizontalOffset(int32_t screenColumn, int32_t line) {
  if (charWidth == 0) {
    search.state.horizontalOffset = 0;
    return;
  }
  int32_t usable = clientW / charWidth - 3;
  int32_t oldOffset = search.state.horizontalOffset;
  int32_t absolute = screenColumn + oldOffset;
  int64_t rowTop = (int64_t)(line - search.state.topLine) * lineHeight;
  int64_t rowBottom = rowTop + lineHeight;

  // The bookmark pane and the edit buttons cover the text to their right.
  if (showsBookmarkList() && painter.paneLeft > 0 && painter.paneBottom > 0 && rowTop < painter.paneBottom) usable = painter.paneLeft / charWidth;
  for (const ButtonRect& area : painter.editButtons) {
    if (area.x0 > EDIT_BUTTON_MIN_LEFT && rowTop >= (int64_t)area.y0 - lineHeight && area.y1 >= rowBottom)
      usable = area.x0 / charWidth;
  }

  if (usable < OFFSET_MARGIN) {
    search.state.horizontalOffset = 0;
    return;
  }
  if (absolute < oldOffset + OFFSET_MARGIN) {
    search.state.horizontalOffset = absolute - OFFSET_MARGIN > 0 ? absolute - OFFSET_MARGIN : 0;
  } else if (usable - OFFSET_MARGIN < screenColumn) {
    search.state.horizontalOffset = absolute + OFFSET_MARGIN - usable;
  }
  if (search.state.horizontalOffset != oldOffset && traceMode)
    logMessage("[blue] off.old=%ld off.new=%ld curu=%ld rmax=%ld", (long)oldOffset, (long)search.state.horizontalOffset,
               (long)absolute, (long)(oldOffset + usable - OFFSET_MARGIN));
}
