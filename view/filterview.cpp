// The filter modes of a view: the filtered result view, which lists only the
// lines that match the find expression under the names of their files, and
// the list of files, one row per text the path mask selects. Both are built
// into two arrays of the view (a text pointer and a flag word per row) and
// shown through the view's line source by the ordinary composer.
//
// The flag words serve two indexes at once: the high byte is indexed by the
// global line of the full text (0x100 shown, 0x200 a name line shown as a
// title, 0x400 a match), the low byte by the filtered row (the kind byte of
// the line on that row). Writing one never touches the other.
//
// Entering saves nothing yet; the first build saves the normal view's state,
// and leaving puts it back with the masks the user typed meanwhile, so the
// user returns to where they were however often the list was rebuilt.
//
// A full build is one pass over the selected texts with the search pass's
// fast path where the expression allows it, so a filtered view appears as
// fast as the search pass counts its hits.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/basic.h"
#include "lib/port.h"
#include "lib/result.h"
#include "search/fastsearch.h"
#include "search/searchpass.h"
#include "settings/busyguard.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/textstore.h"
#include "view/typing.h"
#include "view/view.h"

const uint16_t ROW_SHOWN = 0x100;
const uint16_t ROW_TITLE = 0x200;
const uint16_t ROW_MATCH = 0x400;
const uint16_t ROW_KIND_MASK = 0x00FF;
// Beside 1 (selected) in the path selection's byte of a text: the last full
// build marked lines of it, so the layout need not look at the others.
const uint8_t SELECTED_WITH_MARKS = 2;

const int32_t FILTER_SPARE_ROWS = 100;
const int32_t FILTER_MIN_ROWS = 1000;
const int32_t FILTER_HEADER_ROWS = 3;      // title, empty row, the assistance row
const int32_t LEAD_IN_LIMIT = 600;
const size_t LINE_ARRAY_SLACK = 40;
const size_t FLAG_ARRAY_SLACK = 20;
const uint64_t BUILD_SLICE_MS = 50;

static const char* const FILTERED_TITLE = "Filtered Result View. Click Any Line To Enter Text.";
static const char* const FILE_LIST_TITLE = "List Of Files. Click Any Line To Enter Text.";
static const char EMPTY_ROW[] = "";
static const char SEPARATOR_ROW[] = " ";

static bool assistOn() { return vlConfig.getFlag(OPT_ASSIST) != 0; }

// ---- mode switches ----------------------------------------------------------------------

void View::switchFileListToFilter() {
  if (filterMode == 2) filterMode = 1;
}

// Named texts in the store.
static int32_t countFiles(TextStore* store) {
  int32_t count = 0;
  for (uint32_t i = 0; i < store->getTextCount(); i++)
    if (store->getBlock((int32_t)i)->getFileName()) count++;
  return count;
}

void View::toggleFilterMode(int32_t type, bool quiet, int32_t callerTag) {
  typingCalls.closeClickMenu(this);
  if (filterMode != 0) {
    leaveFilterMode(false);
    if (!quiet) {
      setStatus("normal view.", false, false);
      composeAndRedraw();
    }
    return;
  }
  if (busyMode == 1) {
    logMessage("[note] cannot filter while loading.");
    return;
  }
  bool hasWord = state.findExpr.maskText[0] != '\0';
  if (countFiles(store) < 2 && !hasWord) {
    setStatus("nothing to filter or list.", true, false);
    return;
  }
  if (!hasSubfiles() && !hasWord) return;
  typingCalls.commitEditor(this);
  if (type != 1 && type != 2) {
    showStatusf("cannot toggle filter (%d,%d)", (int)type, (int)callerTag);
    return;
  }
  if (enterFilterMode(type, false) != 0) return;
  (void)ufview(quiet, false, callerTag);   // reported there; the status below says which mode it is
  if (!quiet) setStatus(hasWord ? "filtered view." : "list of files.", true, false);
}

void View::toggleFileList() {
  if (filterMode == 1) {
    filterMode = 2;
    (void)ufview(false, false, 4111001);   // reported there
    return;
  }
  toggleFilterMode(2, false, 4111002);
}

void View::toggleFilterView() {
  if (state.findExpr.maskText[0]) {
    if (isFileList()) leaveFilterMode(true);
    toggleFilterMode(1, false, 4111003);
    return;
  }
  if (filterMode != 0) {
    leaveFilterMode(false);
    composeAndRedraw();
    return;
  }
  toggleFileList();
  if (assistOn()) showBlueStatus("nothing to search, showing file list.", true);
}

// ---- entering and leaving -----------------------------------------------------------------

// Rows the filtered list can need: every line once, a separator per text, the
// rows above the first file and the spare the format has always kept.
static int32_t filterCapacityFor(int32_t lineCount, int32_t textCount) {
  int64_t capacity = (int64_t)lineCount + FILTER_SPARE_ROWS;
  if (capacity < FILTER_MIN_ROWS) capacity = FILTER_MIN_ROWS;
  capacity += (int64_t)textCount + FILTER_HEADER_ROWS + LEAD_IN_LIMIT;
  return capacity > INT32_MAX / 8 ? INT32_MAX / 8 : (int32_t)capacity;
}

int View::enterFilterMode(int32_t type, bool noSync) {
  if (filterMode != 0) {
    setStatus("wrong filter mode (2)", true, false);
    return RESULT_REPORTED;
  }
  int32_t lineCount = store->getLineCount();
  int32_t capacity = filterCapacityFor(lineCount, (int32_t)store->getTextCount());
  // Zeroed by the system: pages never written by a build are never touched.
  char** lines = (char**)calloc(1, (size_t)capacity * sizeof(char*) + LINE_ARRAY_SLACK);
  uint16_t* flags = (uint16_t*)calloc(1, (size_t)capacity * sizeof(uint16_t) + FLAG_ARRAY_SLACK);
  if (!lines || !flags) {
    free(lines);
    free(flags);
    logError("out of memory. cannot create filtered view (%d)", (int)((int64_t)6 * capacity / 1000000));
    return RESULT_MISSING_INPUT;
  }
  typingCalls.setUndo(this, "before filter");
  filteredLines = lines;
  filteredFlags = flags;
  savedRawLineCount = lineCount;
  savedHasFileRecords = hasFileRecords;
  savedShortPrefix = shortPrefix;
  filteredCount = 0;
  filterRowsWritten = 0;
  filterMarksSet = 0;
  filterCapacity = capacity;
  pathSelection.capacity = capacity;
  clearWordMarker();
  filterMode = type;
  unfilteredSaved = 0;
  if (!noSync) notifyFindDialog();
  return RESULT_DONE;
}

void View::leaveFilterMode(bool keepQuiet) {
  if (filterMode == 0) return;
  copyString(filterMemo.findText, state.findExpr.maskText, SEARCH_MASK_SIZE);
  filterMemo.topLine = state.topLine;
  filterMemo.entryLineValid = entryLine >= 0 ? 1 : 0;
  filterMemo.entryLine = entryLine;

  free(filteredLines);
  free(filteredFlags);
  filteredLines = nullptr;
  filteredFlags = nullptr;
  filteredCount = 0;
  filterCapacity = 0;
  pathSelection.capacity = 0;
  filterMode = 0;

  scratchState = state;
  if (unfilteredSaved) state = unfilteredState;   // else no build moved the normal view
  unfilteredSaved = 0;
  state.cachedBlock = nullptr;
  state.hitCount = scratchState.hitCount;
  state.tabSize = scratchState.tabSize;
  state.horizontalOffset = scratchState.horizontalOffset;
  hasFileRecords = savedHasFileRecords;
  shortPrefix = savedShortPrefix;
  entryLine = -1;

  // What the user typed while the list showed stays.
  bool pathChanged = strcmp(state.pathMask, scratchState.pathMask) != 0;
  state.findExpr = scratchState.findExpr;
  state.pathExpr = scratchState.pathExpr;
  copyString(state.pathMask, scratchState.pathMask, PATH_MASK_SIZE);
  int32_t findLength = (int32_t)strlen(state.findExpr.maskText);
  int32_t pathLength = (int32_t)strlen(state.pathMask);
  state.findCursor = scratchState.findCursor < findLength ? scratchState.findCursor : findLength;
  state.pathCursor = scratchState.pathCursor < pathLength ? scratchState.pathCursor : pathLength;
  if (state.findCursor < 0) state.findCursor = 0;
  if (state.pathCursor < 0) state.pathCursor = 0;
  if (pathChanged) invalidatePathSelection();
  (void)updateMaskScroll();   // no font yet or too narrow a window: nothing to fit
  clearWordMarker();
  if (!keepQuiet) notifyFindDialog();
}

// ---- building ---------------------------------------------------------------------------------

namespace {
// What a full build counts.
struct BuildTally {
  int32_t shownRows;    // rows of lines, titles' name lines not included
  int32_t titles;
  int32_t hits;
  int32_t firstMatch;   // -1 none
};

// The build's look at the input queue: every 1,024 lines, once the slice is over.
struct InputWatch {
  uint32_t counter;
  uint64_t nextCheck;
  bool due(uint32_t lines) {
    uint32_t before = counter;
    counter += lines;
    if ((before >> 10) == (counter >> 10)) return false;   // no multiple of 1,024 passed
    uint64_t tick = port.getTicks();
    if (tick < nextCheck) return false;
    while (nextCheck <= tick) nextCheck += BUILD_SLICE_MS;
    return port.isInputPending();
  }
};
}  // namespace

// One matching line of a full build of the filtered view.
static void markMatch(View& view, uint16_t* flags, int32_t line, int32_t nameLine, bool titles, int32_t lineCount,
                      int32_t cells, bool* titleCounted, BuildTally& tally) {
  flags[line] |= ROW_MATCH;
  if (!(titles && line == nameLine)) tally.shownRows++;
  if (cells > 0) {
    int64_t cell = (int64_t)line * cells / lineCount;
    if (cell >= 0 && cell < cells) view.state.hitMap[cell] |= 1;
  }
  if (nameLine > 0 && titles) {
    flags[nameLine] |= ROW_SHOWN | ROW_TITLE;
    if (!*titleCounted) {
      tally.titles++;
      *titleCounted = true;
    }
  }
  tally.hits++;
  if (tally.firstMatch < 0) tally.firstMatch = line;
  if (!(titles && line < nameLine)) flags[line] |= ROW_SHOWN;
}

// Sets a row: its text and its kind byte; the high byte belongs to the line index.
static inline void setRow(View& view, int32_t row, const char* text, uint8_t kind) {
  view.filteredLines[row] = const_cast<char*>(text);
  view.filteredFlags[row] = (uint16_t)((view.filteredFlags[row] & ~ROW_KIND_MASK) | kind);
}

// The full build's marking of the filtered view; RESULT_DONE, RESULT_NOTHING_DONE
// when input arrived or a line lay beyond the text.
static int markFilteredLines(View& view, int32_t lineCount, bool titles, BuildTally& tally, int32_t cells) {
  uint16_t* flags = view.filteredFlags;
  const SearchExpr& expr = view.state.findExpr;
  FastSearch plan;
  bool fast = searchFastPath && plan.prepare(expr, view.wordFold, view.searchSequence != 0);
  InputWatch watch{0, port.getTicks() + BUILD_SLICE_MS};
  uint32_t hits[SCAN_SEGMENT_LINES];
  bool withPrefix = view.savedHasFileRecords != 0;
  for (int32_t b = view.fsmnext(-1); b >= 0; b = view.fsmnext(b)) {
    view.pathSelection.selected[b] &= (uint8_t)~SELECTED_WITH_MARKS;
    TextBlock* block = view.store->getBlock(b);
    if (block->isOpen() || block->lineCount == 0) continue;
    int32_t first = block->firstLine;
    if ((int64_t)first + block->lineCount > lineCount) {
      logMessage("ufview: wrong glnum");
      return RESULT_NOTHING_DONE;
    }
    int32_t nameLine = withPrefix ? block->getNameLineNumber("ufview.1") : 0;
    bool titleCounted = false;
    int32_t hitsBefore = tally.hits;
    view.setLineOrigin(block);
    for (uint32_t j = 0; j < block->lineCount;) {
      uint32_t step = block->lineCount - j < SCAN_SEGMENT_LINES ? block->lineCount - j : SCAN_SEGMENT_LINES;
      if (fast) {
        uint32_t found = plan.findHits(*block, j, j + step, hits, view.matchScratch);
        for (uint32_t h = 0; h < found; h++)
          markMatch(view, flags, first + (int32_t)hits[h], nameLine, titles, lineCount, cells, &titleCounted, tally);
      } else {
        for (uint32_t k = j; k < j + step; k++) {
          uint32_t flagWord = 0;
          const char* text = block->getLineAndFlags(k, &flagWord);
          if (view.matchLine(text, flagWord, expr, view.wordFold, nullptr, nullptr, 0, nullptr))
            markMatch(view, flags, first + (int32_t)k, nameLine, titles, lineCount, cells, &titleCounted, tally);
        }
      }
      view.state.searchStat3 += (int32_t)step;
      j += step;
      if (watch.due(step)) {
        view.scheduleSearch(true);
        view.searchPhase = 0;
        return RESULT_NOTHING_DONE;
      }
    }
    if (tally.hits != hitsBefore) view.pathSelection.selected[b] |= SELECTED_WITH_MARKS;
  }
  return RESULT_DONE;
}

// The row count of a relayout, from the marks of the last full build.
static void recountMarks(View& view, int32_t lineCount, bool titles, BuildTally& tally) {
  const uint16_t* flags = view.filteredFlags;
  bool fileList = view.isFileList();
  for (int32_t line = 0; line < lineCount; line++) {
    uint16_t mark = flags[line];
    if (fileList) {
      if ((mark & (ROW_SHOWN | ROW_TITLE)) == (ROW_SHOWN | ROW_TITLE)) tally.shownRows++;
      continue;
    }
    if (!(mark & ROW_SHOWN)) continue;
    if (mark & ROW_MATCH) tally.hits++;
    bool isTitle = (mark & ROW_TITLE) && titles;
    if (!isTitle) tally.shownRows++;
    if (tally.firstMatch < 0) tally.firstMatch = line;
    if (isTitle) tally.titles++;
  }
}

int View::ufview(bool quiet, bool relayoutOnly, int32_t callerTag) {
  if (filterMode == 0) {
    showStatusf("wrong filter mode (1,%d)", (int)callerTag);
    return RESULT_REPORTED;
  }
  searchPhase = 2;
  state.hitCount = 0;
  singleHitLine = -1;
  leadInRows = 0;
  if (!quiet) {
    composeMaskRows();
    redraw();
  }
  int64_t startTick = (int64_t)port.getTicks();
  int64_t startPerf = readPerfCounter();
  int32_t lineCount = store->getLineCount();
  int32_t capacity = filterCapacity;
  if (lineCount > capacity) {
    logError("fvupdate.1 %lu %lu", (unsigned long)lineCount, (unsigned long)capacity);
    return RESULT_REPORTED;
  }
  int32_t prefixLength = savedHasFileRecords ? store->getRecordPrefixLength() : 0;
  bool fileList = isFileList();
  bool titles = showFileTitles != 0;

  if (!relayoutOnly) {
    memset(state.hitMap, 0, HIT_MAP_CELLS);
    if (filterMarksSet) memset(filteredFlags, 0, (size_t)capacity * sizeof(uint16_t));
    filterMarksSet = 1;
  }
  compileSearch(false);
  if (buildPathSelection(false) != 0) {
    logError("fvupdate.2");
    return RESULT_REPORTED;
  }

  BuildTally tally = {0, 0, 0, -1};
  if (!relayoutOnly) {
    state.searchStat3 = 0;
    if (fileList) {
      for (int32_t b = fsmnext(-1); b >= 0; b = fsmnext(b)) {
        TextBlock* block = store->getBlock(b);
        int32_t nameLine = savedHasFileRecords ? block->getNameLineNumber("ufview.1") : block->firstLine;
        if (nameLine >= 0 && nameLine < lineCount) filteredFlags[nameLine] |= ROW_SHOWN | ROW_TITLE;
        tally.shownRows++;
      }
    } else {
      int32_t cells = state.hitMapSize < HIT_MAP_CELLS ? state.hitMapSize : HIT_MAP_CELLS;
      int result = markFilteredLines(*this, lineCount, titles, tally, cells);
      if (result != RESULT_DONE) return result;
    }
  } else {
    recountMarks(*this, lineCount, titles, tally);
  }

  // The layout.
  int32_t row = 0;
  setRow(*this, row++, fileList ? FILE_LIST_TITLE : FILTERED_TITLE, 0);
  setRow(*this, row++, EMPTY_ROW, 0);
  bool assist = assistOn();
  if (assist) setRow(*this, row++, EMPTY_ROW, 0);
  if (lineHeight > 0) {
    int32_t visibleRows = (int32_t)((uint32_t)clientH / (uint32_t)lineHeight);
    int32_t leadIn = (visibleRows - 4 - 3 * tally.titles - tally.shownRows) / 2 - 1;
    if (assist) leadIn--;
    if (leadIn < 0) leadIn = 0;
    if (leadIn > LEAD_IN_LIMIT) leadIn = LEAD_IN_LIMIT;
    leadInRows = leadIn;
    for (int32_t i = 0; i < leadIn; i++) setRow(*this, row++, EMPTY_ROW, 0);
  }
  bool cut = false;
  bool firstTitle = true;
  for (int32_t b = fsmnext(-1); b >= 0 && !cut; b = fsmnext(b)) {
    TextBlock* block = store->getBlock(b);
    if (block->isOpen()) continue;
    int32_t nameLine = savedHasFileRecords ? block->getNameLineNumber("ufview.2") : block->firstLine;
    uint32_t from = 0, to = block->lineCount;
    if (fileList) {
      // The list shows the name line alone.
      if (nameLine < block->firstLine || nameLine >= block->endLine) continue;
      from = (uint32_t)(nameLine - block->firstLine);
      to = from + 1;
    } else if (!relayoutOnly && !(pathSelection.selected[b] & SELECTED_WITH_MARKS)) {
      continue;
    }
    for (uint32_t j = from; j < to; j++) {
      int32_t line = block->firstLine + (int32_t)j;
      uint16_t mark = filteredFlags[line];
      if (!(mark & ROW_SHOWN)) continue;
      if (line >= lineCount) {
        logMessage("ufview: wrong glnum");
        return RESULT_NOTHING_DONE;
      }
      bool isTitle = (mark & ROW_TITLE) != 0;
      // A title takes up to three rows; each row needs room of its own.
      if (row + (isTitle ? 3 : 1) > capacity) {
        cut = true;
        break;
      }
      if (fileList) {
        if (!isTitle) continue;
        const char* text = block->getLine(j);
        if (savedShortPrefix && prefixLength > 0 && (int32_t)strlen(text) >= prefixLength) text += prefixLength;
        setRow(*this, row++, text, 0);
      } else if (isTitle && titles) {
        if (!firstTitle) setRow(*this, row++, SEPARATOR_ROW, 0);
        firstTitle = false;
        if (!savedShortPrefix && line == nameLine && j > 0) setRow(*this, row++, block->getLine(j - 1), 0);
        setRow(*this, row++, block->getLine(j), 0);
      } else {
        uint32_t flagWord = 0;
        const char* text = block->getLineAndFlags(j, &flagWord);
        setRow(*this, row++, text, (uint8_t)(flagWord & LINE_KIND_MASK));
      }
    }
  }
  if (cut) {
    logError("filtered list cut at %ld rows: no room for more", (long)capacity);
    showStatusfNoRedraw("filtered list cut at %ld rows.", (long)capacity);
  }

  if (!relayoutOnly) {
    state.searchMillis = (int64_t)port.getTicks() - startTick;
    state.searchStat2 = perfCounterToMs(readPerfCounter() - startPerf);
  }
  filteredCount = row;
  // Rows up to the end of the text are empty; those no build wrote still hold
  // zero, which the line source never reads past the filtered count.
  for (int32_t i = row; i < filterRowsWritten && i < capacity; i++) setRow(*this, i, EMPTY_ROW, 0);
  filterRowsWritten = row;

  // The normal view's state is saved once, by the first build of the mode.
  if (!unfilteredSaved) {
    unfilteredState = state;
    unfilteredSaved = 1;
  }
  state.topLine = 0;
  state.spotLine = 0;
  state.currentHitLine = 0;
  state.cachedBlock = nullptr;
  entryLine = -1;
  focusLine = -1;

  if (strcmp(filterMemo.findText, state.findExpr.maskText) != 0) {
    memset(&filterMemo, 0, sizeof(filterMemo));
  } else {
    if (filterMemo.topLine > 0) {
      int32_t limit = filteredCount - (rows - 2);
      if (limit < 0) limit = 0;
      state.topLine = filterMemo.topLine < limit ? filterMemo.topLine : limit;
    }
    if (filterMemo.entryLineValid) entryLine = filterMemo.entryLine;
  }

  state.hitCount = tally.hits;
  searchPhase = 0;
  searchStartTick = searchStartPerf = 0;
  singleHitLine = tally.firstMatch;

  if (assist && state.findExpr.maskText[0] && tally.hits == 0 && !fileList && charWidth > 0 && lineHeight > 0) {
    gesture.firstLine = gesture.lastLine = -1;
    gesture.firstColumn = gesture.lastColumn = -1;
    typingCalls.openNoHitHint(this, clientW / 2, clientH / 2 - 20);
  } else if (typingCalls.showsNoHitHint(this)) {
    typingCalls.closeClickMenu(this);
  }
  if (!quiet) composeAndRedraw();
  return RESULT_DONE;
}

// ---- the subfile mask ----------------------------------------------------------------------------

void View::toggleSubfileMask(bool setDirect) {
  typingCalls.commitEditor(this);
  if (!currentFile[0]) {
    setStatus("no subfile selected.", true, false);
    return;
  }
  if (!subfileSelection) {
    if (!hasFileRecords) {
      setStatus("no subfiles selectable.", true, false);
      return;
    }
    subfileSelection = 1;
  }
  if (strcmp(state.pathMask, currentFile) == 0) {
    setPathMask("", true);
    return;
  }
  if (setDirect) {
    setPathMask(currentFile, false);
    return;
  }
  copyString(state.pathMask, currentFile, PATH_MASK_CHARS + 1);
  invalidatePathSelection();
  state.pathCursor = (int32_t)strlen(state.pathMask);
  state.selectedFiles = 1;
  state.firstSelectedLine = -1;
  state.selectedLines = -1;
  (void)updateMaskScroll();   // no font yet or too narrow a window: nothing to fit
  composeAndRedraw();
}

// ---- the search timer ------------------------------------------------------------------------------

void View::onSearchTimer() {
  port.killTimer(window, TIMER_SEARCH);
  searchTimerArmed = 0;
  forcedSearchDelay = 0;
  oneShotSearchDelay = 0;
  if (pendingFindText[0]) {
    copyString(state.findExpr.maskText, pendingFindText, FIND_MASK_CHARS + 1);
    state.findCursor = (int32_t)strlen(state.findExpr.maskText);
    pendingFindText[0] = '\0';
  }
  if (filterMode != 0) {
    (void)ufview(false, false, 4111004);   // reported there; the timer has no caller to tell
    return;
  }
  runSearchPass(false);
}
