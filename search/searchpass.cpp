// Search passes: every line of every text the path mask selects is matched
// against the find expression; the pass counts the hit lines, marks them in
// the hit map beside the scroll bar and makes the first one current.
//
// A pass runs on the user-interface thread. It reads the clock only every
// 1,024 lines and asks for pending input only once 50 ms have passed; when
// input waits it gives up at once and schedules a new pass, which starts
// over. The clock, the input test and the search timer are hooks, so that
// the giving way can be driven without a window.
#include <cstring>

#include "search/searchpass.h"
#include "settings/busyguard.h"
#include "settings/messagelog.h"
#include "text/textstore.h"
#include "view/view.h"

#ifdef _WIN32
#include <windows.h>
#endif

const uint64_t PASS_SLICE_MS = 50;       // between two looks at the input queue
const uint32_t PASS_CHECK_MASK = 1023;   // the clock is read every 1,024 lines
const int32_t RESCHEDULE_DELAY_MS = 10;  // an abandoned pass starts over this soon

// ---- hooks --------------------------------------------------------------------

#ifdef _WIN32
static bool isInputPendingNow() { return GetInputState() != 0; }
static void armViewTimer(View* view, int32_t delayMs) {
  if (view->window) SetTimer((HWND)view->window, 1, (UINT)delayMs, nullptr);
}
#else
static bool isInputPendingNow() { return false; }
static void armViewTimer(View* view, int32_t delayMs) {}
#endif

SearchPassHooks searchPassHooks = {getTicks, isInputPendingNow, armViewTimer};

// ---- small operations ------------------------------------------------------------

void View::setCurrentHitLine(int32_t line) {
  if (line >= 0 && line < getLineCount(0)) {
    state.currentHitLine = line;
    if (positionHighlight) focusLine = line;
  }
  hitLineChanged = 1;
}

void View::scrollToFirstSelectedFile(bool redrawAfter) {
  if (pathSelection.isValid && state.firstSelectedLine >= 0) {
    int32_t line = state.firstSelectedLine;
    int32_t offset = getFocusOffset();
    state.topLine = line > offset ? line - offset : 0;
  }
  if (state.cursorShape == 0) {
    state.cursorShape = 1;
    setNormalCursor();
  }
  if (redrawAfter) {
    composeScreen();
    redraw();
  }
}

void View::getVisibleLineRange(int32_t* outFirst, int32_t* outLast) {
  int32_t count = getLineCount(0);
  int32_t lastLine = count > 0 ? count - 1 : 0;
  int32_t last = state.topLine + rows;
  *outFirst = state.topLine;
  *outLast = last < lastLine ? last : lastLine;
}

// The least of the delayed search that a pass giving way needs: mark the
// search as pending and ask for timer 1. The typing rhythm, the delay table
// and the window title come with the input handler; with no keystroke of the
// last second the delay is the table's shortest.
void View::scheduleSearch(bool typing) {
  if (busyMode != 0) return;
  setLastMoveKind(1);
  searchPhase = 1;
  searchStartTick = (int64_t)searchPassHooks.getTicks();
  searchStartPerf = readPerfCounter();
  state.hitCount = 0;
  state.searchMillis = state.searchStat2 = 0;
  state.searchStat3 = 0;
  compileSearch(true);
  composeMaskRows();
  redraw();
  searchTimerArmed = 1;
  searchPassHooks.armSearchTimer(this, RESCHEDULE_DELAY_MS);
}

// ---- the pass ---------------------------------------------------------------------

void View::runSearchPass(bool noAbort) {
  searchPhase = 2;
  state.hitCount = 0;
  state.searchStat3 = 0;
  composeMaskRows();
  redraw();
  uint64_t deadline = searchPassHooks.getTicks() + PASS_SLICE_MS;

  memset(state.hitMap, 0, HIT_MAP_CELLS);
  compileSearch(false);
  buildPathSelection(false);
  searchStartTick = (int64_t)searchPassHooks.getTicks();
  searchStartPerf = readPerfCounter();

  const SearchExpr& expr = state.findExpr;
  int32_t viewLines = getLineCount(0);
  int32_t cells = state.hitMapSize < HIT_MAP_CELLS ? state.hitMapSize : HIT_MAP_CELLS;
  int32_t focusOffset = getFocusOffset();
  uint32_t counter = 0;
  if (expr.maskText[0]) {
    for (int32_t b = fsmnext(-1); b >= 0; b = fsmnext(b)) {
      TextBlock* block = store->getBlock(b);
      if (block->isOpen()) continue;   // its line index is not built yet
      setLineOrigin(block);
      int32_t firstLine = block->firstLine;
      for (uint32_t j = 0; j < block->lineCount; j++) {
        uint32_t flags = 0;
        const char* text = block->getLineAndFlags(j, &flags);
        state.searchStat3++;
        if (matchLine(text, flags, expr, wordFold, nullptr, nullptr, 0, nullptr)) {
          int32_t line = firstLine + (int32_t)j;
          if (state.hitCount++ == 0) {
            setCurrentHitLine(line);
            state.topLine = line > focusOffset ? line - focusOffset : 0;
          }
          if (cells > 0 && viewLines > 0) {
            int64_t cell = (int64_t)line * cells / viewLines;
            if (cell >= 0 && cell < cells) state.hitMap[cell] |= 1;
          }
        }
        if ((++counter & PASS_CHECK_MASK) != PASS_CHECK_MASK || noAbort) continue;
        if (searchPassHooks.getTicks() < deadline) continue;
        deadline += PASS_SLICE_MS;
        if (searchPassHooks.isInputPending()) {
          // Nothing is undone: the next pass rewrites count and map.
          scheduleSearch(true);
          return;
        }
      }
    }
  }

  state.searchMillis = (int64_t)searchPassHooks.getTicks() - searchStartTick;
  state.searchStat2 = perfCounterToMs(readPerfCounter() - searchStartPerf);
  if (state.hitCount == 0) scrollToFirstSelectedFile(false);
  if (state.hitCount < 2) {
    if (state.cursorShape == 0) {
      state.cursorShape = 1;
      setNormalCursor();
    }
  } else if (state.cursorShape == 1) {
    state.cursorShape = 0;
    setNormalCursor();
  }
  searchPhase = 0;
  searchStartTick = searchStartPerf = 0;
  composeScreen();
  redraw();
}
