// The search session of a view: both masks and their compiled expressions
// (in the view state), the fold tables and the search switches they were
// compiled with, the path selection, and the phase and hit statistics of
// the search pass.
//
// The one idea: compiling (search/compile.h), matching (search/matchline.h),
// the path selection (search/pathselection.h) and the search passes
// (search/searchpass.h) work on this record alone. A View holds one
// beside its load target, and the session holds a reference to that load
// target, the one it searches: its store, and its host, of which a pass asks
// what it needs of the window (redraw, the status line, the line count of
// the view's line source, the focus offset; text/loadwindow.h). The
// View methods of the same purpose (View::compileSearch,
// View::runSearchPass, ...) stand in view/ and call those operations.
#pragma once

#include <cstdint>

#include "search/codepage.h"
#include "search/pathselection.h"
#include "search/searchexpr.h"
#include "search/viewstate.h"
#include "text/loadtarget.h"

struct TextBlock;

const int SESSION_SCRATCH_SIZE = 4096;   // compile copy and matcher line

// Every field but the load target starts zeroed.
struct SearchSession {
  explicit SearchSession(LoadTarget& target) : load(target) {}
  SearchSession(const SearchSession&) = delete;
  SearchSession& operator=(const SearchSession&) = delete;

  LoadTarget& load;              // the load target searched: its store and its host
  ViewState state{};             // masks, position and hit statistics
  uint8_t accentSensitive = 0;   // search distinguishes accents
  uint8_t punctSensitive = 0;    // search distinguishes punctuation
  uint8_t searchSequence = 0;    // AND terms must match in order
  uint8_t allowOperators = 0;    // AND OR NOT and the keywords are recognised
  // The lines now handed to the matcher end in the blank that line-by-line
  // loading adds; false for texts loaded whole and for file names.
  uint8_t lineEndBlankAdded = 0;
  CharMap wordFold{};            // fold table of the find mask
  CharMap pathFold{};            // fold table of the path mask (never case-sensitive)
  PathSelection pathSelection{};
  uint8_t searchPhase = 0;       // 0 idle, 1 scheduled, 2 running
  int64_t searchStartTick = 0;   // ms tick of the running pass's start
  int64_t searchStartPerf = 0;   // performance counter at that start
  uint8_t searchTimerArmed = 0;  // view timer 1 is set
  uint8_t hitLineChanged = 0;    // the current hit line changed; the composer clears it
  int32_t focusLine = 0;         // the position-highlight line, -1 none
  uint8_t positionHighlight = 0;   // the position highlight is on (it follows the current hit)
  char compileScratch[SESSION_SCRATCH_SIZE]{};   // working copy of a mask being compiled
  char matchScratch[SESSION_SCRATCH_SIZE]{};     // folded copy of the line being matched
};
