// What a search pass asks of the world outside the store: the clock, whether
// user input waits, and the view timer that runs the next pass. Tests replace
// the hooks to drive a pass that gives way; the program keeps the defaults
// (the tick counter, the thread's input queue, view timer 1).
//
// How a pass works through the store: by default it scans the block buffers
// for the lines that could match (search/fastsearch.h) and, on a large store,
// spreads that over threads; the results are those of matching every line
// with View::matchLine, one after the other.
#pragma once

#include <cstdint>

#include "lib/basic.h"

struct View;

struct SearchPassHooks {
  uint64_t (*getTicks)();                               // ms clock
  bool (*isInputPending)();                             // keys or clicks are waiting
  void (*armSearchTimer)(View* view, int32_t delayMs);  // set view timer 1
};

extern SearchPassHooks searchPassHooks;

// Passes scan the block buffers; off, every line goes through View::matchLine.
extern bool searchFastPath;

const int32_t SEARCH_THREADS_MAX = 16;

// How a pass over a large store is shared out. The user-interface thread
// works along and watches the clock and the input queue between its chunks.
struct SearchThreading {
  int32_t threads;      // 0: one per processor; 1: the user-interface thread alone
  num minBytes;         // smaller selections are searched by one thread
  num chunkBytes;       // text a thread takes at a time (about)
  uint32_t pieceLines;  // lines of a block searched in one step, at most SCAN_SEGMENT_LINES
};

extern SearchThreading searchThreading;

// The threads a pass over a large store uses, the user-interface thread included.
int32_t getSearchThreadCount();
