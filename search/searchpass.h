// Search passes and how they are shared out over threads. A pass reads the
// clock and asks whether user input waits through the platform port
// (lib/port.h); tests install a port of their own to drive a pass that
// gives way.
//
// How a pass works through the store: by default it scans the block buffers
// for the lines that could match (search/fastsearch.h) and, on a large store,
// spreads that over threads; the results are those of matching every line
// with matchSessionLine (search/matchline.h), one after the other.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lib/basic.h"

#include "search/searchsession.h"

// Passes scan the block buffers; off, every line goes through matchSessionLine.
extern bool searchFastPath;

const int32_t SEARCH_THREADS_MAX = 16;
// Chunks per thread in a round: about 4 MB each, a few ms even on a busy machine.
const uint32_t PASS_ROUND_CHUNKS_PER_THREAD = 16;

// How a pass over a large store is shared out. The chunks are handed out in
// rounds; the user-interface thread works along, and before each round it
// reads the clock and, once the slice is over, asks for input. A round opens
// only when every chunk of the one before is taken, and a pass that gives way
// first lets the chunks taken be finished, so where it gives way and what it
// found by then depend on the store and these figures alone, never on which
// thread ran when.
struct SearchThreading {
  int32_t threads;       // 0: one per processor; 1: the user-interface thread alone
  num minBytes;          // smaller selections are searched by one thread
  num chunkBytes;        // text a thread takes at a time (about)
  uint32_t pieceLines;   // lines of a block searched in one step, at most SCAN_SEGMENT_LINES
  uint32_t roundChunks;  // chunks between two looks at the clock; 0: PASS_ROUND_CHUNKS_PER_THREAD per thread
};

extern SearchThreading searchThreading;

// The threads a pass over a large store uses, the user-interface thread included.
int32_t getSearchThreadCount();

// ---- the selection in chunks ------------------------------------------------------

struct TextBlock;

// A run of lines of one text, searched in one step.
struct PassPiece {
  const TextBlock* block;
  int32_t text;          // the block's number in the store
  uint32_t from, to;     // its lines from to to - 1
};

// The selected texts cut into pieces of at most searchThreading.pieceLines
// lines and the pieces into chunks of about searchThreading.chunkBytes, in
// store order: chunk c is pieces starts[c] to starts[c + 1] - 1. Texts not
// yet indexed and empty ones have no piece.
struct PassChunks {
  std::vector<PassPiece> pieces;
  std::vector<uint32_t> starts;
  uint32_t count() const { return starts.empty() ? 0 : (uint32_t)starts.size() - 1; }
};

// The cut of the session's selection into chunks; null when there was no
// memory for the lists. While no text changed, a pass over the same
// selection gets the same cut again, shared: it is never changed once made.
std::shared_ptr<const PassChunks> cutSelectionIntoChunks(SearchSession& session);
// The threads a pass over the session's selection takes: 1 when it stays on
// this thread (one thread configured, or a selection below minBytes).
int32_t getThreadsForSelection(SearchSession& session);
// Chunks between two looks at the clock for threads threads.
uint32_t getRoundChunks(int32_t threads);

struct FastSearch;
// Lets a plan whose chains offer several needles choose by a sample of the
// session's selection; the plan finds the same lines whatever it chooses.
void chooseNeedlesBySample(SearchSession& session, FastSearch& plan);

// ---- the pass -------------------------------------------------------------------

// One full pass of the find mask over the texts the path mask selects: counts
// the hit lines into the state, marks the hit map and makes the first hit
// current, then composes and redraws. Unless noAbort, waiting input ends it
// early and schedules a new pass (searchPhase stays 2 then).
void runSessionSearchPass(SearchSession& session, bool noAbort);
// Makes line the current hit when the view's line source has it (and the
// position highlight follows); the composer is told in any case.
void setSessionCurrentHit(SearchSession& session, int32_t line);
// Puts the first selected text's first line at the focus offset; with
// redrawAfter composes and redraws.
void scrollToFirstSelectedText(SearchSession& session, bool redrawAfter);
