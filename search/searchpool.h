// The search threads: one pool for the life of the program. Its threads are
// borrowed from the program's pool (lib/threadpool.h) when a pass first
// needs them, sleep between passes and are woken for each;
// endSearchThreads ends their work and gives them back (at shutdown, and at
// the latest when the process exits normally).
//
// Work is handed out in chunks, numbered in store order, and in rounds: the
// calling thread (the user-interface thread) opens a round after asking its
// round check, then works along until every chunk of the round is taken. A
// round opens only when every chunk of the one before is taken, and when the
// check stops the run the chunks taken are finished first, so which chunks
// ran depends on the figures alone, never on which thread ran when.
#pragma once

#include <cstdint>

// What the pool runs: chunk c on the thread numbered worker (0 is the
// calling thread, 1 to threads - 1 the pool's). Chunks of one run may run at
// the same time on different threads; one thread runs one chunk at a time.
class PoolWork {
 public:
  virtual void runChunk(uint32_t chunk, int32_t worker) = 0;

 protected:
  ~PoolWork() = default;
};

// Asked before each round; true stops the run there.
class RoundCheck {
 public:
  virtual bool stopsBeforeRound() = 0;

 protected:
  ~RoundCheck() = default;
};

// Runs chunks 0 to chunkCount - 1 of work on up to threads threads, the
// calling one among them, roundChunks chunks a round (0: all in one); check
// (may be null) is asked before every round. Returns when every chunk taken
// is done: true when all chunks ran, false when the check stopped the run.
// threads above the pool's limit or than the program's pool will lend are
// cut down; *outThreads (may be null) says how many took part at most, so
// worker numbers stay below it. A run started while another is on (from a
// chunk, say) runs on the calling thread alone.
bool runOnSearchThreads(PoolWork& work, uint32_t chunkCount, int32_t threads, uint32_t roundChunks,
                        RoundCheck* check, int32_t* outThreads);

// Wakes every search thread, lets it end its work and waits until it is
// back in the program's pool. The next run borrows them anew. Safe to call
// when none runs, and more than once.
void endSearchThreads();

// Threads the pool holds now (not counting the calling thread).
int32_t searchThreadsAlive();
