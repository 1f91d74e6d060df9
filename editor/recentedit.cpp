// The Repeat Edit record, its recording as the user changes a line, Repeat
// Edit itself and the finds of the editor (by the find mask and by a
// phrase, forwards and backwards).
//
// The one idea: the record is a difference between the line as it was
// before its first change and the line now; Repeat Edit applies that
// difference at the next place where the replaced phrase occurs. Repeat
// Edit's own deletions and insertions leave the record as it was.
#include "editor/recentedit.h"

#include <cctype>
#include <cstring>

#include "editor/cursorkeys.h"
#include "editor/editor.h"
#include "lib/basic.h"
#include "lib/result.h"
#include "settings/messagelog.h"
#include "text/textblock.h"
#include "text/textstore.h"
#include "view/view.h"

RecentEdit recentEdit;

namespace {

const int32_t SEARCH_COPY_LIMIT = 4096;   // characters of a line the find mask is tested on
// Upper bound on the matches findPrevByFindMask walks through on one line while looking for the
// last.
const int32_t LAST_MATCH_STEPS = 1000;
// Overwritten text ending beyond this column is not taken over as the source in updateRecentEdit.
const int32_t RECORD_COLUMN_LIMIT = 4095;
const int32_t TAG_FIND = 30;

// A negative length means the whole C string. The target needs limit + 1 bytes, as the terminator
// follows the text. Length 0 still raises the flag, so a phrase can be set and empty, which is why
// hasSource and hasSourceText differ.
int storeText(char* into, int32_t limit, uint8_t* setFlag, const char* text, int32_t length) {
  if (!text) text = "";
  if (length < 0) length = (int32_t)strlen(text);
  // Checked before the first write, so a text that is too long leaves the old phrase and its flag
  // intact.
  if (length > limit) return RESULT_REPORTED;
  memcpy(into, text, (size_t)length);
  into[length] = '\0';
  if (setFlag) *setFlag = 1;
  return RESULT_DONE;
}

// Does not stop at a terminator, so both texts must have n readable characters. The casts matter
// because tolower is undefined for negative char values.
bool equalNoCase(const char* a, const char* b, int32_t n) {
  for (int32_t i = 0; i < n; i++)
    if (tolower((unsigned char)a[i]) != tolower((unsigned char)b[i])) return false;
  return true;
}

}  // namespace

RecentEdit::RecentEdit() {
  memset(this, 0, sizeof(*this));
  // Zero would be a valid line of the block, so "none" needs its own value after the memset.
  line = -1;
}

// spareLine and dialogBackward survive. With line at -1, the next beginRecentEdit on a line of the
// block starts a new record.
void RecentEdit::clear() {
  source[0] = replacement[0] = '\0';
  sourceSet = replacementSet = 0;
  reachesLineEnd = lineStep = findHit = 0;
  line = -1;
  startColumn = endColumn = widestColumn = 0;
  lineBefore[0] = '\0';
}

int RecentEdit::setSource(const char* text, int32_t length) {
  return storeText(source, RECENT_PHRASE_LIMIT, &sourceSet, text, length);
}
int RecentEdit::setReplacement(const char* text, int32_t length) {
  return storeText(replacement, RECENT_PHRASE_LIMIT, &replacementSet, text, length);
}
int RecentEdit::setLineBefore(const char* text, int32_t length) {
  return storeText(lineBefore, RECENT_LINE_LIMIT, nullptr, text, length);
}
int RecentEdit::setSpareLine(const char* text, int32_t length) {
  return storeText(spareLine, RECENT_LINE_LIMIT, nullptr, text, length);
}

// With model 'X' the character 'b' becomes 'B'. A model that is no letter, such as '3', changes
// nothing.
char adaptLetterCase(char c, char model) {
  unsigned char m = (unsigned char)model, u = (unsigned char)c;
  if (isupper(m) && islower(u)) return (char)toupper(u);
  if (islower(m) && isupper(u)) return (char)tolower(u);
  return c;
}

// An empty or null phrase and a negative start give -1. Candidates advance by one character, so
// overlapping occurrences count: the last "aa" in "aaa" is at 1.
int32_t findPhraseInText(const char* text, int32_t length, int32_t from, const char* phrase, bool caseSensitive,
                         bool last) {
  int32_t n = phrase ? (int32_t)strlen(phrase) : 0;
  if (n == 0 || from < 0) return -1;
  int32_t found = -1;
  for (int32_t at = from; at + n <= length; at++) {
    bool equal = caseSensitive ? memcmp(text + at, phrase, (size_t)n) == 0 : equalNoCase(text + at, phrase, n);
    if (!equal) continue;
    if (!last) return at;
    found = at;
  }
  return found;
}

// ---- the line texts -----------------------------------------------------------------------------------

const char* Editor::lineTextInBlock(int32_t lineInBlock, int32_t* outLength) const {
  // The result points into the block's buffer and is no copy; only outLength characters belong to
  // the line, so callers must not treat it as a C string of that line.
  int32_t start = lineStartInBlock(lineInBlock);
  if (start < 0) {
    *outLength = 0;
    return "";
  }
  *outLength = lineLength(start);
  return buffer->text + start;
}

// The view's gesture doubles as the editor's selection. The cursor goes to the start of the match,
// which is what the next forward or backward find counts from. findHit tells repeatEdit whether
// the find mask or a phrase produced the match.
void Editor::selectMatch(int32_t lineInBlock, int32_t first, int32_t length, bool findHit) {
  if (!view) return;
  clearSelection();
  MouseGesture& g = view->gesture;
  g.firstLine = getFirstLine() + lineInBlock;
  // A negative last line marks a selection that stays on its first line; selectedText reads it
  // that way.
  g.lastLine = -1;
  g.firstColumn = first;
  g.lastColumn = first + length;
  // Makes lastColumn exclusive: a match of 3 characters at column 5 is stored as 5 to 8.
  g.endOpen = 1;
  g.editorMode = 1;
  g.kind = 0;
  g.nonBlanks = length;
  g.blanks = 0;
  g.findHit = findHit ? 1 : 0;
  line = lineInBlock;
  setColumn(first, TAG_FIND);
  restartBlink();
}

// Returns false with an empty out when nothing is selected or the selection spans lines. Otherwise
// out gets at most size - 1 characters, so a longer selection is cut.
bool Editor::selectedText(char* out, int32_t size) const {
  out[0] = '\0';
  if (!hasSelection()) return false;
  const MouseGesture& g = view->gesture;
  if (g.lastLine >= 0 && g.lastLine != g.firstLine) return false;
  int32_t length = 0;
  const char* text = lineTextInBlock(g.firstLine - getFirstLine(), &length);
  int32_t from = g.firstColumn < 0 ? 0 : g.firstColumn;
  // Without endOpen the last column belongs to the selection, hence the extra one.
  int32_t to = g.endOpen ? g.lastColumn : g.lastColumn + 1;
  // A selection may reach beyond the end of the text; both ends are pulled back to it, so one
  // lying wholly behind the text yields an empty string.
  if (to > length) to = length;
  if (from > to) from = to;
  int32_t n = to - from < size - 1 ? to - from : size - 1;
  memcpy(out, text + from, (size_t)n);
  out[n] = '\0';
  return true;
}

// ---- recording a change --------------------------------------------------------------------------------

void Editor::beginRecentEdit() {
  // Further changes on the same line must not renew the record, or lineBefore would no longer be
  // the line before its first change.
  if (!buffer || recentEdit.line == line) return;
  recentEdit.clear();
  // Read after clear(), which zeroes the flag. It carries over that the selection about to change
  // came from the find mask, so Repeat Edit goes on by the mask.
  if (hasSelection()) recentEdit.findHit = view->gesture.findHit;
  int32_t length = 0;
  const char* text = lineTextInBlock(line, &length);
  if (recentEdit.setLineBefore(text, length) != RESULT_DONE) return;   // too long: nothing is recorded
  // Set only once the copy has succeeded; after a failure line stays -1 and the next change tries
  // again.
  recentEdit.line = line;
  recentEdit.startColumn = recentEdit.endColumn = column;
  recentEdit.widestColumn = 0;
}

// Takes the phrase and the line from the buffer as it stands at the call, so the selected text
// must still be in place. The old source is dropped first, so an early return leaves no source at
// all; the old replacement stays unless clearReplacement is set.
void Editor::noteDeletedSelection(int32_t lineInBlock, int32_t firstColumn, int32_t lastColumn, int32_t offset,
                                  int32_t count, int32_t breaks, bool clearReplacement) {
  recentEdit.source[0] = '\0';
  recentEdit.sourceSet = 0;
  recentEdit.lineBefore[0] = '\0';
  recentEdit.line = -1;
  if (clearReplacement) {
    recentEdit.replacement[0] = '\0';
    recentEdit.replacementSet = 0;
  }
  // A deletion over several lines or of more than RECENT_PHRASE_LIMIT characters cannot serve as a
  // source.
  if (breaks != 0 || count > RECENT_PHRASE_LIMIT) return;
  if (recentEdit.setSource(buffer->text + offset, count) != RESULT_DONE) return;
  int32_t length = 0;
  const char* text = lineTextInBlock(lineInBlock, &length);
  if (recentEdit.setLineBefore(text, length) != RESULT_DONE) return;
  recentEdit.line = lineInBlock;
  recentEdit.startColumn = firstColumn;
  recentEdit.endColumn = lastColumn;
  recentEdit.widestColumn = 0;
}

// Strips the common start and the common end from the old and the current line; what remains of
// the current line is the replacement. With "foo" at column 4 of "int foo;" replaced by "bar", i
// stops at 4 and k at 7, which gives "bar".
void Editor::updateRecentEdit(bool overwriting) {
  RecentEdit& r = recentEdit;
  if (!buffer || !r.lineBefore[0]) return;
  // Leaving the line closes the record: emptying lineBefore stops the comparison, while source and
  // replacement stay for Repeat Edit.
  if (line != r.line) {
    r.lineBefore[0] = '\0';
    if (traceMode && r.hasSourceText() && r.hasReplacementText())
      showStatus("%s -> %s", r.source, r.replacement);
    return;
  }
  // Kept as a maximum, so moving the cursor back does not shrink the part that counts as typed.
  if (column > r.widestColumn) r.widestColumn = column;
  const char* old = r.lineBefore;
  int32_t oldLength = (int32_t)strlen(old);
  int32_t d = 0;
  const char* now = lineTextInBlock(line, &d);
  int32_t i = 0;
  while (i < r.startColumn && i < oldLength && i < d && old[i] == now[i]) i++;
  int32_t j = oldLength, k = d;
  // The widestColumn bound keeps typed characters out of the common end. When "foo" becomes "goo",
  // a plain comparison would take "oo" as unchanged and record only "g"; startColumn guards the
  // common start in the same way.
  while (j > 0 && k > 0 && k > r.widestColumn && old[j - 1] == now[k - 1]) {
    j--;
    k--;
  }
  // Nothing new lies between the common parts, so the replacement recorded earlier is kept.
  if (j < i || k <= i) return;
  if (k - i > RECENT_PHRASE_LIMIT) return;
  if (r.setReplacement(now + i, k - i) != RESULT_DONE) return;
  // Repeat Edit then appends the phrase at the end of the line instead of inserting it at the
  // cursor.
  r.reachesLineEnd = k == d ? 1 : 0;
  int32_t replacementLength = k - i;
  // Overwriting deletes no selection, so the source is taken from the old line at the same
  // columns. Typing "XY" over "abcdef" from column 1 gives the source "bc". It grows with each
  // longer replacement.
  if (overwriting && replacementLength > (int32_t)strlen(r.source) && replacementLength < RECENT_PHRASE_LIMIT &&
      i <= RECORD_COLUMN_LIMIT && k <= RECORD_COLUMN_LIMIT) {
    // Typing past the old end replaces only what was there: "XY" from column 2 of "abc" takes just
    // "c".
    int32_t taken = i + replacementLength <= oldLength ? replacementLength : oldLength - i;
    if (r.setSource(old + i, taken) == RESULT_DONE) {
      r.startColumn = i;
      r.endColumn = k;
      if (traceMode) logMessage("[blue] over: \"%s\" -> \"%s\"", r.source, r.replacement);
    }
  }
  if (traceMode) showStatus("'%s' -> '%s'", r.source, r.replacement);
}

// ---- finding ------------------------------------------------------------------------------------------

// A forward find starts after the cursor, which stands on the start of the
// match found last; once at the cursor itself in a session that has found
// nothing yet, so that a match at the start of the text is not passed over.
int32_t Editor::forwardStartColumn() {
  int32_t start = findAtCursor ? column : column + 1;
  // Good for one find only; the next one starts behind the cursor again.
  findAtCursor = 0;
  return start;
}

// The index may lie one past the last text. repeatEditAtNextHit checks its target against the text
// count and treats that, like -1, as the end of the walk.
int32_t Editor::nextTextIndex() const {
  TextBlock* block = getBlock();
  if (!block || !view || !view->load.store) return -1;
  int missing = 0;
  int32_t index = view->load.store->getBlockIndexForLine(block->firstLine, &missing);
  return missing || index < 0 ? -1 : index + 1;
}

// Level 0 stays silent, 1 reports a miss, and 2 reports a hit as well. The return value is 1 when
// a match was selected, else 0.
int Editor::findByFindMask(bool backward, int level) {
  if (!view || !view->search.state.findExpr.maskText[0] || !buffer) return 0;
  if (backward) return findPrevByFindMask(level);
  view->compileSearch(false);
  int32_t startColumn = forwardStartColumn();
  for (int32_t at = line; at <= buffer->lineCount - 2; at++) {
    int32_t length = 0;
    const char* text = lineTextInBlock(at, &length);
    // The mask is tested on a terminated copy in searchLine, so a match beyond the limit is not
    // found.
    if (length > SEARCH_COPY_LIMIT) length = SEARCH_COPY_LIMIT;
    memcpy(searchLine, text, (size_t)length);
    searchLine[length] = '\0';
    if (startColumn > length) startColumn = length;
    int32_t offset = 0, span = 0;
    if (view->matchLine(searchLine, zeroFlags, view->search.state.findExpr, view->search.wordFold, &offset, &span, startColumn,
                        nullptr)) {
      selectMatch(at, offset, span, true);
      if (traceMode)
        logMessage("[blue] skipped to row %ld (%ld %ld)", (long)(getFirstLine() + at), (long)at, (long)getFirstLine());
      if (level >= 2) showStatus("found by find mask.");
      return 1;
    }
    // Only the cursor's line is searched from a column; the lines below it are searched from their
    // start.
    startColumn = 0;
  }
  if (level >= 1) showStatus("no further hits.");
  return 0;
}

int Editor::findPrevByFindMask(int level) {
  if (!view || !view->search.state.findExpr.maskText[0] || !buffer) return 0;
  view->compileSearch(false);
  int32_t endColumn = column - 1;
  int32_t at = line;
  if (endColumn < 0 && line > 2) {
    at = line - 1;
    endColumn = -1;
  }
  logMessage("[blue] toprev %ld %ld", (long)endColumn, (long)at);
  for (bool first = true; at >= 2; at--, first = false) {
    int32_t length = 0;
    const char* text = lineTextInBlock(at, &length);
    if (length > SEARCH_COPY_LIMIT) length = SEARCH_COPY_LIMIT;
    // The first line only up to the cursor; the lines before it whole.
    if (first && endColumn >= 0 && endColumn + 1 < length) length = endColumn + 1;
    if (first && endColumn < 0 && at == line) length = 0;
    memcpy(searchLine, text, (size_t)length);
    searchLine[length] = '\0';
    int32_t offset = 0, span = 0, from = 0, lastOffset = -1, lastSpan = 0;
    // matchLine searches forwards, so the last match is reached by going from match to match: hits
    // at 0, 3 and 6 leave lastOffset at 6.
    for (int32_t step = 0; from <= length; step++) {
      if (step == LAST_MATCH_STEPS) {
        logError("int. #21612654");
        break;
      }
      if (!view->matchLine(searchLine, zeroFlags, view->search.state.findExpr, view->search.wordFold, &offset, &span, from, nullptr))
        break;
      lastOffset = offset;
      lastSpan = span;
      // An empty match still advances by one column; otherwise the loop would find it again and
      // again.
      from = offset + (span > 0 ? span : 1);
    }
    if (lastOffset >= 0) {
      selectMatch(at, lastOffset, lastSpan, true);
      if (level >= 2) showStatus("found by find mask.");
      return 1;
    }
  }
  if (level >= 1) showStatus("no previous hits.");
  return 0;
}

// Compares in the buffer itself, so the copy limit of the mask search does not apply. The match is
// selected with findHit off, so repeatEdit compares it with the source before replacing it.
int Editor::findPhrase(const char* phrase, bool backward, int level) {
  if (!view || !buffer || !phrase || !phrase[0]) return 0;
  if (backward) return findPhraseBackward(phrase, level);
  bool caseSensitive = view->search.state.findExpr.caseSensitive != 0;
  int32_t n = (int32_t)strlen(phrase);
  int32_t startColumn = forwardStartColumn();
  for (int32_t at = line; at <= buffer->lineCount - 2; at++) {
    int32_t length = 0;
    const char* text = lineTextInBlock(at, &length);
    if (startColumn > length) startColumn = length;
    int32_t found = findPhraseInText(text, length, startColumn, phrase, caseSensitive, false);
    if (found >= 0) {
      selectMatch(at, found, n, false);
      if (level >= 2) showStatus("found by recent source.");
      return 1;
    }
    startColumn = 0;
  }
  if (level >= 1) showStatus("no further hits.");
  return 0;
}

int Editor::findPhraseBackward(const char* phrase, int level) {
  if (!view || !buffer || !phrase || !phrase[0]) return 0;
  bool caseSensitive = view->search.state.findExpr.caseSensitive != 0;
  int32_t n = (int32_t)strlen(phrase);
  int32_t endColumn = column - 1;
  int32_t at = line;
  if (endColumn < 0 && line > 2) {
    at = line - 1;
    endColumn = -1;
  }
  logMessage("[blue] toprev %ld %ld", (long)endColumn, (long)at);
  for (bool first = true; at >= 2; at--, first = false) {
    int32_t length = 0;
    const char* text = lineTextInBlock(at, &length);
    // With the cursor at column 5 only columns 0 to 4 are searched, so a match has to end before
    // the cursor.
    if (first && endColumn >= 0 && endColumn + 1 < length) length = endColumn + 1;
    if (first && endColumn < 0 && at == line) length = 0;
    int32_t found = findPhraseInText(text, length, 0, phrase, caseSensitive, true);
    if (found >= 0) {
      selectMatch(at, found, n, false);
      if (level >= 2) showStatus("found by recent source.");
      return 1;
    }
  }
  if (level >= 1) showStatus("no previous hits.");
  return 0;
}

// The phrase is chosen in this order: a non-empty selection within one line, the recorded source,
// then the find mask. It returns 0 if none of them exists.
int Editor::findAgain(bool backward, int level) {
  const char* way = backward ? "prev" : "next";
  char selected[RECENT_PHRASE_LIMIT + 1];
  if (hasSelection() && selectedText(selected, sizeof(selected)) && selected[0])
    return findPhrase(selected, backward, level);
  if (!recentEdit.hasSourceText()) {
    if (!view || !view->search.state.findExpr.maskText[0]) return 0;
    logMessage("[blue] %s %s ...", way, view->search.state.findExpr.maskText);
    return findByFindMask(backward, level);
  }
  logMessage("[blue] %s %s / %s ...", way, recentEdit.source, recentEdit.replacement);
  return findPhrase(recentEdit.source, backward, level);
}

// ---- Repeat Edit ---------------------------------------------------------------------------------------

// The selection replaced by text as one deletion and one insertion; the
// record stays as it was.
int Editor::replaceSelectionKeepingRecord(const char* text) {
  static RecentEdit kept;   // large: kept out of the stack
  // Deleting and inserting go through the recording operations, so the whole record is saved here
  // and put back even when one of them fails. An empty text leaves just the deletion.
  kept = recentEdit;
  int result = deleteSelection(0);
  if (result == RESULT_DONE && text[0]) result = insertBlock(text, true, false);
  recentEdit = kept;
  return result;
}

// The steps build on one another: step 3 may drop the selection so that step 4 or 5 applies, and
// step 5 hands its match to step 6 when oneStep is set. Without oneStep, one call selects the next
// source and the following call replaces it.
int Editor::repeatEdit(bool backward, bool oneStep, bool adaptCase) {
  if (!buffer || !view) return RESULT_NOTHING_DONE;
  RecentEdit& r = recentEdit;
  bool selection = hasSelection();
  // 1. A find-mask hit is replaced at once.
  if (selection && view->gesture.findHit) {
    if (r.hasReplacementText()) {
      showStatus("[blue] replaced by recent edit.");
      (void)replaceSelectionKeepingRecord(r.replacement);   // a failure is reported there
    } else {
      showStatus("no replace phrase exists.");
    }
    // The selection is gone after the replacement; this flag sends the next call to step 2.
    r.findHit = 1;
    return RESULT_DONE;
  }
  // 2. After a find-mask hit: the next one.
  if (!selection && r.findHit) {
    // Only a forward search goes on into the next text; backwards it ends in this one.
    if (findByFindMask(backward, 2) || backward) return RESULT_DONE;
    view->setRepeatTarget(nullptr, nextTextIndex());
    return REPEAT_EDIT_NEXT_TEXT;
  }
  char selected[RECENT_PHRASE_LIMIT + 1];
  // 3. A selection other than the source is dropped.
  if (selection && r.hasSourceText()) {
    (void)selectedText(selected, sizeof(selected));   // "" for a selection over lines: it differs
    // The lengths are compared first, so equalNoCase stays within both strings. Case is ignored
    // even when the find is case-sensitive.
    if (strlen(selected) != strlen(r.source) || !equalNoCase(selected, r.source, (int32_t)strlen(selected))) {
      clearSelection();
      selection = false;
    }
  }
  // 4. An insertion repeated.
  if (!selection && !r.hasSourceText() && r.hasReplacementText()) {
    static RecentEdit kept;
    int32_t length = 0;
    if (r.reachesLineEnd) {
      (void)lineTextInBlock(line, &length);
      setColumn(length, TAG_FIND);
    }
    int32_t atLine = line, atColumn = column;
    kept = r;
    int result = insertBlock(r.replacement, true, false);
    r = kept;
    if (result != RESULT_DONE) return result;
    // The cursor returns to where the insertion began, so that the next line gets the phrase at
    // the same column.
    if (!r.reachesLineEnd) {
      line = atLine;
      setColumn(atColumn, TAG_FIND);
    }
    if (line == r.line + 1) r.lineStep = 1;
    if (r.lineStep) {
      int32_t below = clampLine(line + 1, true);
      if (below != line) {
        line = below;
        r.line++;
        (void)lineTextInBlock(line, &length);
        // The line below may be shorter than the column kept from above.
        if (column > length) setColumn(length, TAG_FIND);
      }
    }
    return RESULT_DONE;
  }
  // 5. The next occurrence of the source.
  if (!selection && r.hasSourceText()) {
    logMessage("[blue] %s %s / %s ...", backward ? "prev" : "next", r.source, r.replacement);
    if (!findPhrase(r.source, backward, 2)) {
      if (backward) return RESULT_DONE;
      // The next text is searched for the source by the find mask.
      view->setRepeatTarget(r.source, nextTextIndex());
      return REPEAT_EDIT_NEXT_TEXT;
    }
    if (!oneStep) return RESULT_DONE;
    // findPhrase has just selected the match, so step 6 can replace it in the same call.
    selection = true;
  }
  // 6. The selected occurrence replaced.
  if (selection && r.hasSourceText()) {
    (void)selectedText(selected, sizeof(selected));
    if (strlen(selected) != strlen(r.source) || !equalNoCase(selected, r.source, (int32_t)strlen(selected))) {
      logMessage("[blue] nomatch /%s/%s/", selected, r.source);
      return RESULT_DONE;
    }
    showStatus("[blue] replaced by recent edit.");
    // The case is adapted in a copy: the record keeps the replacement as typed.
    char replacement[RECENT_PHRASE_LIMIT + 1];
    // A source without a replacement repeats a deletion: the copy is empty and nothing is
    // inserted.
    copyString(replacement, r.replacementSet ? r.replacement : "", sizeof(replacement));
    // Case is carried over position by position, which needs equal lengths: with "Foo" selected,
    // "bar" goes in as "Bar".
    if (adaptCase && strlen(selected) == strlen(replacement))
      for (size_t i = 0; replacement[i]; i++) replacement[i] = adaptLetterCase(replacement[i], selected[i]);
    (void)replaceSelectionKeepingRecord(replacement);   // a failure is reported there
  }
  return RESULT_DONE;
}

// Steps 0 to 2 go backwards, 3 to 5 forwards. REPEAT_EDIT_NEXT_TEXT is passed on to the caller,
// which has to continue in the next text. An unknown step returns before any scrolling.
int Editor::runFindStep(int step) {
  int result = RESULT_DONE;
  switch (step) {
    case 0: result = repeatEdit(true, true, false); break;
    case 1: result = repeatEdit(true, false, false); break;
    case 2: (void)findAgain(true, 1); break;   // 0: nothing found, said there
    case 3: (void)findAgain(false, 1); break;
    case 4: result = repeatEdit(false, false, false); break;
    case 5: result = repeatEdit(false, true, false); break;
    default: return RESULT_NOTHING_DONE;
  }
  scrollEditorToCursor(view, false);
  return result;
}
