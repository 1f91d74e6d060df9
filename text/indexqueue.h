// The index queue: while a folder loads, the line index of each closed text
// block (its line starts, class signatures, the name and times of its prefix
// lines, the file's status) is built on worker threads, so that the loader
// thread only reads files and appends their lines.
//
// The one idea: a block the loader closed is never touched by the loader
// again, and nothing reads the store while a load runs; so a worker may
// index it alone. The loader hands blocks over in batches; end() waits until
// every block is indexed before anyone looks at the store, and reports the
// first failure there, on the thread that calls it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "lib/basic.h"
#include "lib/threadpool.h"
#include "text/textblock.h"

// ---- limits ------------------------------------------------------------------

const int32_t INDEX_WORKERS_MAX = 8;            // worker threads at most
const uint32_t INDEX_BATCH_BLOCKS = 64;         // a batch is handed over at this many blocks
const num INDEX_BATCH_BYTES = 4 * 1048576;      // or at this many bytes of text

// ---- the queue -------------------------------------------------------------------

// One block to index: closed by the stream reader (the whole rest of
// closing), or read whole (the line index only: its name, time and size
// are already set).
struct IndexJob {
  TextBlock* block;
  bool wholeFile;
};

// Invariants: pending counts the blocks handed over or batched and not yet
// indexed; batch is touched by the loader thread only; ready and failure
// only under lock.
struct IndexQueue {
  std::mutex lock;
  std::condition_variable workWaits;   // a batch is ready, or the end has come
  std::deque<std::vector<IndexJob>> ready;   // batches handed over, oldest first
  std::vector<IndexJob> batch;         // blocks of the batch being gathered
  num batchBytes;                      // text bytes of that batch
  ThreadLend workers;                  // the worker threads, lent by the program's pool
  int32_t workerCount;                 // workers lent by begin(); 0 once end() is done
  bool ending;                         // end() was called: workers finish and stop
  IndexFailure failure;                // the first failed allocation
  int32_t failures;                    // blocks whose indexing failed

  IndexQueue();
  ~IndexQueue();
  IndexQueue(const IndexQueue&) = delete;
  IndexQueue& operator=(const IndexQueue&) = delete;

  // Borrows the workers from the program's pool (wanted <= 0: one fewer
  // than the processors, at most INDEX_WORKERS_MAX). False when it lends
  // none: index inline then.
  bool begin(int32_t wanted);
  bool isActive() const { return workerCount > 0; }
  // Takes a block to be indexed: closed by the stream reader (closeText
  // done) or read whole without its index. Loader thread only.
  void submit(TextBlock* block, bool wholeFile);
  // Waits until every block is indexed and the workers are back in the
  // pool; 0, or 9 after the first failure was reported.
  [[nodiscard]] int end();

 private:
  void handOver();
  void work();
};
