// What the operations that change texts in place share: the rules whether a
// text may be wrapped or edited (TextBlock, textblock.h), the shadow copy of
// a wrapped text and the wrap itself (reloadsupport.cpp), the wait for other
// busy views, stopping the view timers, and keeping every view's top line on
// its text while blocks are rebuilt.
//
// The one idea: a block that changes keeps its place in the store, so a
// view's position is remembered as (block index, lines into the block) and
// set again from the renumbered block afterwards.
//
// The view timers are the one OS call here, the platform port's timers
// (lib/port.h); the armed timers are also recorded, so that every tree can
// tell which are armed. The table of views is view/'s, seen here as a
// ViewTable.
#pragma once

#include <cstdint>

#include "text/viewtimers.h"

struct TextBlock;
struct LoadTarget;

// ---- limits --------------------------------------------------------------------

const int32_t BUSY_WAIT_ROUNDS = 30;        // waitWhileBusy tries this often
const int32_t BUSY_WAIT_STEP_MS = 100;      // and sleeps this long between tries
const int32_t SHADOW_SPARE_BYTES = 100;     // room behind a shadow copy's text
const int32_t WRAP_DEFAULT_TAB = 4;         // tab size of a wrap asked with none
const int32_t WRAP_DEFAULT_COLUMN = 80;     // while the character width is unknown
const int32_t WRAP_MARGIN_WIDE = 50;        // pixels kept free right of the text
const int32_t WRAP_MARGIN = 30;

// ---- the views ------------------------------------------------------------------

// The table of views as text/ sees it: their number and view i's load
// target (null outside 0..count-1). view/ keeps the table and hands it over
// here (viewTable) when it makes a view; before that there are no views.
struct ViewTable {
  virtual int32_t count() const = 0;
  virtual LoadTarget* at(int32_t i) const = 0;

 protected:
  ~ViewTable() = default;
};
extern const ViewTable* viewTable;

// The number of views and view i (null when none), from the view table.
int32_t viewListCount();
LoadTarget* viewListAt(int32_t i);

// ---- view timers ------------------------------------------------------------------

// Arms (again) or kills timer id of the view's window.
void setViewWindowTimer(LoadTarget* view, int32_t id, int32_t ms);
void killViewWindowTimer(LoadTarget* view, int32_t id);
// The period of an armed timer in ms, or -1.
int32_t getArmedViewTimer(const LoadTarget* view, int32_t id);

// Kills view timers 1 to 20 of every view; while a busy operation runs the
// file monitor's timer is spared.
void killAllViewTimers();

// ---- top lines ---------------------------------------------------------------------

// Every view remembers (block, offset) of its top line; restoreTopLines puts
// them back from the renumbered store and, with recompose, composes the views.
void rememberTopLines();
void restoreTopLines(bool recompose);

// ---- status helpers (through the view's host) -----------------------------------------

void showReloadStatus(LoadTarget* view, const char* text, bool redraw);
void showReloadStatusf(LoadTarget* view, const char* format, ...) __attribute__((format(printf, 2, 3)));
// "[blue] " in the log, held 1500 ms.
void showReloadBlueStatusf(LoadTarget* view, const char* format, ...) __attribute__((format(printf, 2, 3)));
void redrawAllViewsBelow();
