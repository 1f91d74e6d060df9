// Word highlights, the jumps from a filtered line and maximizing a view
// (see mouse.h). The highlight list is shared by all views, or each view's
// own with option localhighlight; its entries are "kind word", the kind
// here "any" (a match anywhere).
#include <cctype>
#include <cstdio>
#include <cstring>

#include "app/mouse.h"
#include "lib/basic.h"
#include "lib/port.h"
#include "lib/result.h"
#include "lib/tables.h"
#include "settings/messagelog.h"
#include "text/textstore.h"
#include "view/masterframe.h"
#include "view/view.h"
#include "view/viewhelpers.h"
#include "view/viewset.h"

const int32_t HIGHLIGHT_KIND_CHARS = 20;
const int32_t HIGHLIGHT_WORD_CHARS = 200;
const int32_t HIGHLIGHT_ENTRY_SIZE = HIGHLIGHT_KIND_CHARS + HIGHLIGHT_WORD_CHARS + 2;
const int32_t SCREEN_ROW_LIMIT = 600;

bool highlightEntryMatches(const char* entry, const char* word, bool caseSensitive) {
  if (!entry) return false;
  while (*entry && *entry != ' ') entry++;
  while (*entry == ' ') entry++;
  return caseSensitive ? strcmp(entry, word) == 0 : compareNoCase(entry, word) == 0;
}

void toggleHighlightWord(View& view, const char* word, const char* kind, bool removeIfPresent, bool report) {
  StringTable* list = view.getHighlightWords();
  if (!list) return;   // no memory: reported where the list was made
  char entry[HIGHLIGHT_ENTRY_SIZE];
  snprintf(entry, sizeof(entry), "%.20s %.200s", kind, word);
  const char* wordPart = strchr(entry, ' ') + 1;
  const char* message = "#word added to highlights.";
  int32_t found = -1;
  for (int32_t i = 0; i < list->count && found < 0; i++)
    if (highlightEntryMatches(list->entries[i], wordPart, view.display.caseSensitiveHighlights != 0)) found = i;
  if (found >= 0 && removeIfPresent) {
    (void)list->removeEntry(found);   // the index is valid
    message = "#word removed from highlights.";
  } else if (found >= 0) {
    message = "#word already highlighted.";
  } else if (list->addEntry(entry) != RESULT_DONE) {
    return;   // out of memory, reported by the table
  }
  if (report) view.setStatus(message, false, false);
}

void addHighlightEntry(View& view, const char* entry, bool redraw) {
  StringTable* list = view.getHighlightWords();
  if (!list || list->addEntry(entry) != RESULT_DONE) return;   // out of memory, reported
  if (!redraw) return;
  if (view.usesLocalHighlights()) view.composeAndRedraw();
  else (void)View::redrawAllViews(false);   // the count is not needed
}

void toggleWordHighlight(View& view, int32_t row, int32_t column, bool allViews) {
  bool found = selectWordAtCell(view, row, column, 0) == WORD_FOUND;
  bool local = view.usesLocalHighlights();
  bool first = true;
  for (int32_t i = 0; i < viewCount && views[i]; i++) {
    View* other = views[i];
    if (other != &view && !(local && allViews)) continue;
    StringTable* list = other->getHighlightWords();
    if (!found) {
      if (list) list->reset();
      if (first) view.setStatus("#highlights reset.", false, false);
    } else {
      toggleHighlightWord(*other, view.search.state.selectionText, "any", true, true);
      if (first) resetGesture(view);
    }
    first = false;
    if (!local) {
      (void)View::redrawAllViews(false);   // the count is not needed
      return;
    }
    other->composeAndRedraw();
  }
}

// ---- the jumps from a filtered line -------------------------------------------------------------

namespace {

// The text of a filtered row's line as the texts hold it: where the record
// line carries the name after a short prefix, a list of files shows the
// name without it, and the text line starts with the prefix. A long prefix
// stands on a line of its own, and the listed name line is the text's own.
const char* sourceTextOf(View* view, int32_t line) {
  const char* text = view->getLineText(line, 0);
  int32_t prefix = view->load.store->getRecordPrefixLength();
  if (view->filter.savedHasFileRecords && view->filter.savedShortPrefix && !view->search.state.findExpr.maskText[0] &&
      prefix > 0)
    text -= prefix;
  return text;
}

int32_t findSourceLine(View* view, const char* text) {
  int64_t start = (int64_t)port.getTicks();
  int32_t found = -1;
  for (uint32_t i = 0; i < view->load.store->getTextCount() && found < 0; i++) {
    TextBlock* block = view->load.store->getBlock((int32_t)i);
    if (block) found = block->getLineNumberAt(text);
  }
  if (traceMode) logMessage("%ld msec", (long)((int64_t)port.getTicks() - start));
  return found;
}

bool isFilteredView(const View* view) { return view->getFilterMode(false) != FILTER_MODE_NONE; }

// RESULT_DONE when the cell lies on text, else why not.
int32_t cellOnText(View* view, int32_t row, int32_t column) {
  const char* shown = view->screen.text[row];
  if (column < 0 || column >= (int32_t)strlen(shown)) return JUMP_PAST_ROW_TEXT;
  if (shown[column] == ' ' || shown[column] == '\t') return JUMP_ON_BLANK;
  return RESULT_DONE;
}

}  // namespace

int jumpFromFilteredLine(View& view, int32_t row, int32_t column, bool anyColumn) {
  if (!isFilteredView(&view)) {
    view.setStatus("int. error #901", true, false);
    return RESULT_REPORTED;
  }
  if (row < 0 || row >= SCREEN_ROW_LIMIT || row >= SCREEN_ROWS) return JUMP_ROW_OUT;
  if (!anyColumn) {
    int32_t onText = cellOnText(&view, row, column);
    if (onText != 0) return onText;
  }
  int32_t line = view.search.state.topLine + row;
  if (line >= view.getLineCount(0)) return JUMP_PAST_LINES;
  const char* text = sourceTextOf(&view, line);
  view.search.focusLine = line;
  int32_t found = findSourceLine(&view, text);
  if (found < 0) {
    view.setStatus("[blue] no selectable line.", true, false);
    return JUMP_NO_SOURCE;
  }
  view.leaveFilterMode(true);
  if (found >= view.getLineCount(0)) {
    view.setStatus("invalid line.", true, false);
    return JUMP_NO_SOURCE;
  }
  view.search.state.topLine = found < row ? 0 : found - row;
  view.search.focusLine = found;
  view.composeAndRedraw();
  return RESULT_DONE;
}

void sendFilteredLine(View& view, int32_t row, int32_t column, char code, bool anyColumn) {
  if (!isFilteredView(&view)) {
    view.setStatus("int. error #903", true, false);
    return;
  }
  View* target = nullptr;
  bool toRight = false;
  if (code == 'm') {
    target = view.lview();
    if (!target && view.place.index == 0 && viewCount > 1) target = views[viewCount - 1];
    if (!target) return;
  } else {
    toRight = view.place.index % 3 == 0 || (view.place.index % 3 == 1 && view.rview());
    target = toRight ? view.rview() : (view.rview() ? view.rview() : views[0]);
  }
  auto send = [&](int64_t top, int64_t mark) {
    if (toRight) (void)sendToRightView(view, "", top, mark, code, 0, 0);
    else (void)sendToView(view, "", top, mark, code, 0, 0, target);
  };
  if (row < 0 || row >= SCREEN_ROW_LIMIT || row >= SCREEN_ROWS) return;
  if (!anyColumn && cellOnText(&view, row, column) != 0) {
    send(-1, -1);
    return;
  }
  int32_t line = view.search.state.topLine + row;
  if (line >= view.getLineCount(0)) {
    send(-1, -1);
    return;
  }
  int32_t found = findSourceLine(&view, sourceTextOf(&view, line));
  if (found < 0) {
    view.setStatus("[blue] no selectable line.", true, false);
    return;
  }
  view.search.focusLine = line;
  view.composeAndRedraw();
  int32_t top;
  if (viewsStacked) top = found < 5 ? found : found - 5;
  else top = found < row ? found : found - row;
  send(top, found);
}

