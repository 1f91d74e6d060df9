// Moving a view through its search results and its files, and copying text
// out of it: next and previous hit, previous file, end of file and next
// file, a numbered line of a given text, a click on the overview bar, and
// the copies of a text, of shown lines, of the filtered result or the
// current file, and of the visible lines.
//
// The commands set the top line and the current hit; drawing is the
// composer's. Hits are searched from the current hit outward, block by block
// in the path selection, and stop at the first match.
#include <cstdlib>
#include <cstring>

#include "lib/basic.h"
#include "lib/port.h"
#include "lib/result.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/clipboard.h"
#include "text/textstore.h"
#include "text/viewtimers.h"
#include "view/view.h"
#include "view/viewhelpers.h"

// Compared with the measured size, so the two bytes of each CR LF count towards the 10 MB as well
// as the text.
const int64_t COPY_LIMIT_BYTES = 10485760;
// Allocated beyond the measured size; the terminating null of the copied text lies in this room.
const int64_t COPY_SPARE_BYTES = 1000;
// Bounds copyTextToClipboard only, a longer text being cut to this many bytes; copies of whole
// lines are bounded by COPY_LIMIT_BYTES instead.
const int32_t CLIP_TEXT_CHARS = 4096;
const int32_t COPIED_LINE_FLASH_MS = 800;
const int32_t OVERVIEW_ROW_MARGIN = 10;
const int32_t OVERVIEW_TOP_MARGIN = 10;
const int32_t OVERVIEW_TRACK_MARGIN = 15;

static bool assistOn() { return vlConfig.getFlag(OPT_ASSIST) != 0; }

// "... within path selection" when that explains the miss.
static bool withinPathSelection(const View& view) { return assistOn() && view.search.state.pathMask[0] != '\0'; }

// ---- next and previous hit ---------------------------------------------------------------

void View::gotoNextHit() {
  // While the view is editing, the search is handed to the editor and the view's own current hit
  // is not touched here.
  if (isEditing()) {
    logMessage("[blue] skip to next %s", surroundings->repeatEditSource());
    surroundings->findAgainInEditor(this, false);
    composeAndRedraw();
    return;
  }
  if (!search.state.findExpr.maskText[0]) {
    if (assistOn()) setStatus("no next result. please type a word to search.", true, false);
    return;
  }
  if (getFilterMode() == FILTER_MODE_NONE) {
    (void)gnm(-1, false);   // each outcome is shown or reported there
    return;
  }
  // In a filtered view the step forward leaves the filter and runs a search pass instead of
  // calling gnm, which refuses filtered views. A filtered view that is no file list and has no
  // hits stays as it is.
  if (isFileList() || search.state.hitCount != 0) {
    leaveFilterMode(false);
    runSearchPass(filter.autoFilter != 0);
  }
}

void View::gotoPreviousHit() {
  if (isEditing()) {
    logMessage("[blue] skip to prev %s", surroundings->repeatEditSource());
    surroundings->findAgainInEditor(this, true);
    composeAndRedraw();
    return;
  }
  if (!search.state.findExpr.maskText[0]) {
    if (assistOn()) setStatus("no previous result. please type a word to search.", true, false);
    return;
  }
  // From a filtered view the walk back begins at the end of the unfiltered text. The filter must
  // be left first: the line counts below are meant for the full text, and gpm refuses to run while
  // a filter is on.
  if (getFilterMode() != FILTER_MODE_NONE) {
    if (!isFileList() && search.state.hitCount == 0) return;
    leaveFilterMode(false);
    search.state.topLine = clampLine(getLineCount(0) - getFocusOffset());
    search.state.currentHitLine = clampLine(getLineCount(0) - 1);
  }
  gpm();
}

// The current hit pulled into the visible range, so that the next hit is
// searched from what the user sees.
static void pullHitIntoView(View& view) {
  int32_t first, last;
  view.getVisibleLineRange(&first, &last);
  if (view.search.state.currentHitLine < first) view.setCurrentHitLine(first);
  else if (view.search.state.currentHitLine > last) view.setCurrentHitLine(last);
}

// The hit found: current, near the focus offset, shown.
static int showHit(View& view, int32_t line, const char* tag) {
  // A line beyond the count is refused before any state changes, so the current hit and the top
  // line stay as they were.
  if (line >= view.getLineCount(1)) {
    logError("%s: wrong glnum", tag);
    return RESULT_REPORTED;
  }
  view.setCurrentHitLine(line);
  int32_t offset = view.getFocusOffset();
  view.search.state.topLine = line > offset ? line - offset : 0;
  view.composeAndRedraw();
  return RESULT_DONE;
}

// Searches forward, block by block, and shows the first match. A from of zero or more names the
// first line to test; a negative one continues behind the current hit. Returns RESULT_DONE when
// the hit is shown, RESULT_NOTHING_DONE when the blocks run out, RESULT_MISSING_INPUT in a
// filtered view and RESULT_REPORTED for an inconsistent index.
int View::gnm(int32_t from, bool skipHeaderLines) {
  if (getFilterMode() != FILTER_MODE_NONE) {
    setStatus("close filtered view first.", true, false);
    return RESULT_MISSING_INPUT;
  }
  compileSearch(false);
  pullHitIntoView(*this);
  (void)buildPathSelection(false);   // out of memory, reported there: the walk ends at an unbuilt selection
  // Read only after pullHitIntoView, which may have moved the current hit to the edge of the
  // visible range.
  int32_t start = from >= 0 ? from : search.state.currentHitLine + 1;
  int missing = 0;
  int32_t b = load.store->getBlockIndexForLine(start, &missing);
  if (missing || b < 0) {
    logError("gnm: missing index");
    return RESULT_REPORTED;
  }
  TextBlock* block = load.store->getBlock(b);
  int32_t offset = start - block->firstLine;
  if (offset < 0 || (uint32_t)offset >= block->lineCount) {
    logError("gnm: wrong llnum");
    return RESULT_REPORTED;
  }
  for (;;) {
    setLineOrigin(block);
    uint32_t j = (uint32_t)offset;
    if (skipHeaderLines && j < 2) j = 2;
    for (; j < block->lineCount; j++) {
      uint32_t flags = 0;
      const char* text = block->getLineAndFlags(j, &flags);
      if (matchLine(text, flags, search.state.findExpr, search.wordFold, nullptr, nullptr, 0, nullptr))
        return showHit(*this, block->firstLine + (int32_t)j, "gnm");
    }
    b = fsmnext(b);
    if (b < 0) break;
    block = load.store->getBlock(b);
    // Only the first block is entered in the middle; the following ones are searched from their
    // first line.
    offset = 0;
  }
  setStatus(withinPathSelection(*this) ? "no further hits within path selection." : "no further hits.", false, false);
  composeAndRedraw();
  return RESULT_NOTHING_DONE;
}

// The mirror of gnm: walks from the line before the current hit towards the start and shows the
// first match. It has no return value, so the outcome reaches the user through the view, the
// status or the log.
void View::gpm() {
  if (getFilterMode() != FILTER_MODE_NONE) {
    setStatus("close filtered view first.", true, false);
    return;
  }
  compileSearch(false);
  pullHitIntoView(*this);
  if (search.state.currentHitLine == 0) search.state.currentHitLine = clampLine(search.state.topLine + getFocusOffset());
  (void)buildPathSelection(false);   // out of memory, reported there: the walk ends at an unbuilt selection
  int32_t start = search.state.currentHitLine - 1;
  int missing = 0;
  int32_t b = start >= 0 ? load.store->getBlockIndexForLine(start, &missing) : -1;
  if (start >= 0 && (missing || b < 0)) {
    logError("gpm: missing index");
    return;
  }
  if (b >= 0) {
    TextBlock* block = load.store->getBlock(b);
    int32_t offset = start - block->firstLine;
    if (offset < 0 || (uint32_t)offset >= block->lineCount) {
      logError("gpm: wrong llnum");
      return;
    }
    for (;;) {
      setLineOrigin(block);
      // The index is signed so that the loop can end below 0. A block without lines, entered with
      // offset -1, is passed over the same way.
      for (int32_t j = offset; j >= 0; j--) {
        uint32_t flags = 0;
        const char* text = block->getLineAndFlags((uint32_t)j, &flags);
        if (matchLine(text, flags, search.state.findExpr, search.wordFold, nullptr, nullptr, 0, nullptr)) {
          showHit(*this, block->firstLine + j, "gpm");
          return;
        }
      }
      b = fsmprev(b);
      if (b < 0) break;
      block = load.store->getBlock(b);
      offset = (int32_t)block->lineCount - 1;
    }
  }
  setStatus(withinPathSelection(*this) ? "no previous hits within path selection." : "no previous hits.", false,
            false);
  composeAndRedraw();
}

// ---- files ---------------------------------------------------------------------------------

// Block index of a line, -1 when none holds it.
static int32_t blockIndexOf(View& view, int32_t line) {
  int missing = 0;
  int32_t b = view.load.store->getBlockIndexForLine(line, &missing);
  return missing ? -1 : b;
}

// Moves the top line to the start of the file at the top of the view, or to the previous selected
// file when the top one is not selected and the focus row already lies in another. Only the top
// line is set; the caller has to redraw.
void View::gotoFileStart() {
  (void)buildPathSelection(false);   // out of memory, reported there: the walk ends at an unbuilt selection
  int32_t top = search.state.topLine;
  int32_t topBlock = blockIndexOf(*this, top);
  int32_t focus = top + getFocusOffset();
  // A focus row beyond the end of the text counts as lying in the top block, which rules out the
  // step to the previous file below.
  int32_t focusBlock = focus < getLineCount(1) ? blockIndexOf(*this, focus) : topBlock;
  if (topBlock < 0) return;
  int32_t target = topBlock;
  if (focusBlock != topBlock && !isPathSelected(topBlock)) target = fsmprev(topBlock);
  if (target < 0) {
    setStatus(withinPathSelection(*this) ? "no previous file within path selection" : "no previous selected file",
              true, false);
    return;
  }
  int32_t first = load.store->getBlock(target)->firstLine;
  if (first >= getLineCount(0)) return;
  search.state.topLine = first < 2 ? first : first - 2;
}

// Scrolls so that the end of a file comes to the row k below the top. The file is the one found at
// that row now, or the next selected one when that file is not selected and the middle of the view
// shows another. The caller has to redraw.
void View::gotoFileEnd() {
  (void)buildPathSelection(false);   // out of memory, reported there: the walk ends at an unbuilt selection
  int32_t k = rows - 5;
  int32_t probe = search.state.topLine + k;
  const char* further = withinPathSelection(*this) ? "no further file within path selection" : "no further file";
  if (probe < 0 || probe >= getLineCount(1)) {
    setStatus(further, true, false);
    return;
  }
  int32_t probeBlock = blockIndexOf(*this, probe);
  // The middle row tells whether the file near the bottom fills the lower half of the view or has
  // only just come into sight.
  int32_t middle = search.state.topLine + (rows - 2) / 2;
  int32_t middleBlock = middle < getLineCount(1) ? blockIndexOf(*this, middle) : probeBlock;
  int32_t target = probeBlock;
  if (probeBlock < 0) return;
  if (middleBlock != probeBlock && !isPathSelected(probeBlock)) {
    target = fsmnext(probeBlock);
    if (target < 0) {
      setStatus(withinPathSelection(*this) ? further : "no further selected file", true, false);
      return;
    }
  }
  int32_t end = load.store->getBlock(target)->endLine - k + 2;
  if (end > 2 && end < getLineCount(0)) search.state.topLine = end - 2;
  if (traceMode) logMessage("topline %ld", (long)search.state.topLine);
}

// Moves the top line to the start of the next selected file, without redrawing.
void View::gln() {
  (void)buildPathSelection(false);   // out of memory, reported there: the walk ends at an unbuilt selection
  int32_t probe = search.state.topLine + 2;
  const char* further = withinPathSelection(*this) ? "no further file within path selection" : "no further file";
  if (probe < 0 || probe >= getLineCount(1)) {
    setStatus(further, true, false);
    return;
  }
  int32_t b = blockIndexOf(*this, probe);
  if (b < 0) {
    logError("gln: wrong index");
    return;
  }
  int32_t next = fsmnext(b);
  if (next < 0) {
    setStatus(withinPathSelection(*this) ? further : "no further selected file", true, false);
    return;
  }
  int32_t first = load.store->getBlock(next)->firstLine;
  if (first >= getLineCount(0)) return;
  search.state.topLine = first < 3 ? first : first - 2;
}

// Leaves the filtered view and brings a line of the given text to the focus row. Only a null block
// gives RESULT_REPORTED; a line outside the range is logged, leaves the position alone and still
// returns RESULT_DONE.
int View::showFileLine(TextBlock* block, int32_t lineInText) {
  if (!block) {
    logError("int. #2118191");
    return RESULT_REPORTED;
  }
  leaveFilterMode(false);
  if (traceMode) logMessage("%.80s has %lu lines", block->name ? block->name : "", (unsigned long)block->lineCount);
  int64_t offset = (int64_t)lineInText + 1;
  if (offset > (int64_t)block->lineCount) offset = (int64_t)block->lineCount - 2;
  if (offset < 0) offset = 0;
  int32_t line = block->firstLine + (int32_t)offset;
  if (line < 0 || line >= getLineCount(2)) {
    logError("line outside range: %ld", (long)line);
    return RESULT_DONE;
  }
  search.focusLine = line;
  int32_t focus = getFocusOffset();
  search.state.topLine = line > focus ? line - focus : 0;
  composeAndRedraw();
  return RESULT_DONE;
}

// ---- copying ------------------------------------------------------------------------------------

int32_t copyLengthOf(const char* text, bool trim, bool keepFirst) {
  int32_t length = (int32_t)strlen(text);
  if (trim) {
    if (length == 1 && text[0] == ' ') return 0;
    int32_t keep = keepFirst ? 1 : 0;
    while (length > keep && text[length - 1] == ' ') length--;
  } else if (length > 0 && text[length - 1] == ' ') {
    length--;   // the blank that loading adds behind a line
  }
  return length;
}

int32_t View::getCopyLength(const char* text) {
  return copyLengthOf(text, vlConfig.getFlag(OPT_TRIM_ON_COPY) != 0, vlConfig.getFlag(OPT_TRIM_KEEP_FIRST) != 0);
}

void View::showClipboardStatus() {
  setStatus(clipboard.getCopyMessage(), false, false);
  // The clipboard statistics of the info box refresh with the tooltips and popups.
  composeAndRedraw();
}

// Maps a shown line to its line in the store, or -1 when there is none. Unfiltered, the two
// numbers are the same. In a filtered view the address of the row's text is looked up in the
// store, so a row whose text does not lie in a stored block has no source line.
int32_t View::getSourceLine(int32_t line) {
  if (line < 0 || line >= getLineCount(0)) return -1;
  if (getFilterMode() == FILTER_MODE_NONE) return line;
  const char* text = getLineText(line, 0);
  TextBlock* block = load.store ? load.store->findTextByAddress(text) : nullptr;
  if (!block) return -1;
  int32_t global = block->getLineNumberAt(text);
  return global >= 0 && global < load.store->getLineCount() ? global : -1;
}

// Spelled out rather than calling isspace, whose result depends on the locale and which is
// undefined for negative char values.
static bool isCopySpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Copies one text without the white space around it. A text of nothing but white space returns
// early and leaves clipboard, remark and flash as they were. The second parameter is ignored, and
// a negative flashAt means that no line is highlighted.
void View::copyTextToClipboard(const char* text, int32_t, int32_t flashAt, int32_t flags) {
  while (*text && isCopySpace(*text)) text++;
  size_t length = strlen(text);
  while (length > 0 && isCopySpace(text[length - 1])) length--;
  if (length == 0) return;
  if (length > (size_t)CLIP_TEXT_CHARS) length = CLIP_TEXT_CHARS;
  char copy[CLIP_TEXT_CHARS + 1];
  memcpy(copy, text, length);
  copy[length] = '\0';
  surroundings->putClipboardText(copy);
  copyString(search.state.remarkText, copy, STATE_TEXT_CHARS + 2);
  // The line break goes to the remembered remark only; the clipboard already has the text without
  // it.
  if (flags & 2) {
    size_t kept = strlen(search.state.remarkText);
    if (kept + 1 < (size_t)STATE_TEXT_SIZE) {
      search.state.remarkText[kept] = '\n';
      search.state.remarkText[kept + 1] = '\0';
    }
  }
  if (flashAt >= 0) {
    composer.copiedLine = flashAt;
    port.setTimer(load.window, VIEW_TIMER_COPIED_LINE, COPIED_LINE_FLASH_MS);
  }
  surroundings->showClipboardStatus(this);
}

// Copies the shown lines from `from` up to but not including `to`, each ended by CR LF. The first
// pass measures, the second fills a buffer of that size. The outputs are zeroed before anything
// can fail, so they hold counts only after RESULT_DONE; either pointer may be null.
int View::copyLinesToClipboard(int32_t from, int32_t to, int32_t* outLines, int64_t* outBytes) {
  int32_t count = getLineCount(0);
  from = clampLine(from);
  if (to < 0) to = 0;
  if (to > count) to = count;
  if (outLines) *outLines = 0;
  if (outBytes) *outBytes = 0;
  int64_t sum = 0;
  // Lines of 3 and 0 characters add up to 5 + 2 = 7 bytes. As even an empty line adds 2, a sum of
  // 0 below means an empty range, not empty lines.
  for (int32_t i = from; i < to; i++) sum += (int64_t)getCopyLength(getShownLineText(i, 0)) + 2;
  if (sum > COPY_LIMIT_BYTES) {
    setStatus("visible text too large (>10 MB), cannot copy to clipboard.", true, false);
    return COPY_TOO_LARGE;
  }
  if (sum == 0) return RESULT_NOTHING_DONE;
  char* text = (char*)malloc((size_t)(sum + COPY_SPARE_BYTES));
  if (!text) return reportOutOfMemory(4110001, sum + COPY_SPARE_BYTES) + RESULT_REPORTED;
  int64_t used = 0;
  for (int32_t i = from; i < to; i++) {
    const char* line = getShownLineText(i, 0);
    int64_t length = (int64_t)getCopyLength(line);
    // Both passes must measure a line alike. Should the second come out longer, the copy stops
    // here before writing past the measured size.
    if (used + length + 2 > sum) {
      free(text);
      setStatus("int. error during copy", true, false);
      return RESULT_REPORTED;
    }
    memcpy(text + used, line, (size_t)length);
    used += length;
    text[used++] = '\r';
    text[used++] = '\n';
  }
  text[used] = '\0';
  surroundings->putClipboardText(text);
  // The buffer stays owned by this method, which frees it on every path after the allocation.
  free(text);
  if (outLines) *outLines = to - from;
  if (outBytes) *outBytes = sum;
  return RESULT_DONE;
}

// The first filtered row after the lead-in rows, from row `from`.
static int32_t skipLeadIn(View& view, int32_t from) {
  int32_t line = view.clampLine(from);
  // Tests at most leadInRows + 1 rows and stops at the first one with text: from row 2 with two
  // lead-in rows, it looks at rows 2, 3 and 4 and returns 5 at the latest.
  for (int32_t i = 0; i <= view.filter.leadInRows && line < view.getLineCount(0); i++) {
    if (view.getLineText(line, 0)[0] != '\0') break;
    line++;
  }
  return line;
}

// Copies the whole filtered result, or without a filter the file named in hover.currentFile. Once
// a copy has been attempted the result is RESULT_DONE even if it was refused; the status with the
// counts appears only after success.
int View::copyAllText() {
  int32_t lines = 0;
  int64_t bytes = 0;
  if (getFilterMode() != FILTER_MODE_NONE) {
    int32_t from = skipLeadIn(*this, 2);
    if (copyLinesToClipboard(from, getLineCount(0), &lines, &bytes) == RESULT_DONE)
      showStatusf("clip: all filtered text, %ld lines, %ld bytes.", (long)lines, (long)bytes);
    return RESULT_DONE;
  }
  if (!hover.currentFile[0]) return RESULT_NOTHING_DONE;
  TextBlock* block = load.store->findTextByName(hover.currentFile);
  if (!block) return COPY_FILE_NOT_FOUND;
  // The first two lines of the block are left out; a clip text whose first line is shorter than 3
  // characters loses one more.
  int32_t from = block->firstLine + 2;
  if (block->clipText && block->lineCount > 0 && strlen(block->getLine(0)) < 3) from++;
  if (copyLinesToClipboard(from, block->endLine, &lines, &bytes) == RESULT_DONE)
    showStatusf("clip: text copy, %ld lines, %ld bytes.", (long)lines, (long)bytes);
  return RESULT_DONE;
}

void View::copyScreenText() {
  int32_t from = search.state.topLine + 1;
  bool filtered = getFilterMode() != FILTER_MODE_NONE;
  if (filtered) from = skipLeadIn(*this, from);
  int32_t lines = 0;
  int64_t bytes = 0;
  if (copyLinesToClipboard(from, search.state.topLine + rows - 2, &lines, &bytes) != RESULT_DONE) return;
  if (filtered) showStatusf("clip: visible filtered text, %ld lines, %ld bytes.", (long)lines, (long)bytes);
  else showStatusf("clip: screen copy, %ld lines, %ld bytes.", (long)lines, (long)bytes);
}

// ---- the overview bar ------------------------------------------------------------------------------

bool View::clickOverviewBar(int32_t x, int32_t y) {
  if (!surroundings->isOnScrollBar(this, x, y)) return false;
  int32_t count = getLineCount(2);
  // The range of top lines the track stands for. With 1040 lines and 50 rows it is 1000; on a
  // track of 500 pixels starting at 0, a click at y 260 gives (260 - 10) * 1000 / 500 = 500. The
  // 64-bit type keeps the product from overflowing.
  int64_t span = (int64_t)count - (rows - OVERVIEW_ROW_MARGIN);
  if (span < 1) span = 1;
  int64_t track = (int64_t)painter.scrollTrackBottom - painter.scrollTrackTop - OVERVIEW_TRACK_MARGIN;
  int64_t top = 0;
  // A track no higher than its margins has no place to click: its top.
  if (track > 0) top = ((int64_t)y - painter.scrollTrackTop - OVERVIEW_TOP_MARGIN) * span / track;
  // A click far enough below the track would lead past the text and is taken back to the last
  // page; one above the top margin gives a negative value and becomes 0.
  if (top >= count) top = (int64_t)count - (rows - OVERVIEW_ROW_MARGIN);
  if (top < 0) top = 0;
  search.state.topLine = clampLine((int32_t)top);
  composeAndRedraw();
  return true;
}
