// The pool of search threads, lent by the program's pool (lib/threadpool.h)
// for as long as the search pool keeps them. A run is a generation: the calling thread
// publishes the work under the lock, wakes the threads it wants, opens the
// rounds and, once no round will open any more, waits until every thread
// that joined the run has left it. A thread joins a run only while its
// rounds are still open; one that wakes later sleeps on to the next run.
//
// Chunks are taken from an atomic counter below the open round's end, so
// taking one costs no lock; the lock guards the generation, the round's end
// as written, the end of the rounds and the count of threads in the run.
#include "search/searchpool.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "lib/threadpool.h"
#include "search/searchpass.h"

namespace {
struct SearchPool {
  std::mutex lock;
  std::condition_variable wake;   // threads wait here for a run and for its rounds
  std::condition_variable left;   // the caller waits here for the threads to leave
  ThreadLend lent;                // the threads the program's pool lent
  int32_t threadCount = 0;        // under lock: threads lent and not yet told to end
  bool ending = false;            // under lock: every thread returns
  std::atomic<bool> running{false};   // a run is on
  bool atExitSet = false;

  // The run, written under lock before the threads are woken.
  uint64_t generation = 0;
  std::atomic<uint64_t> published{0};   // the generation, for threads looking without the lock
  PoolWork* work = nullptr;
  int32_t wanted = 0;            // threads numbered below it (the caller is 0) take part
  std::atomic<bool> roundsOver{true};   // written under lock: no round will open any more
  std::atomic<int32_t> inRun{0};   // written under lock: pool threads in the run
  std::atomic<uint32_t> nextChunk{0};
  std::atomic<uint32_t> roundEnd{0};
};

SearchPool& thePool() {
  // Never destroyed: the threads return through endSearchThreads, at the
  // latest at exit, while the pool's lock and signals still exist.
  static SearchPool* pool = new SearchPool;
  return *pool;
}

bool takeChunk(SearchPool& pool, uint32_t* outChunk) {
  uint32_t next = pool.nextChunk.load(std::memory_order_relaxed);
  while (next < pool.roundEnd.load(std::memory_order_acquire)) {
    if (pool.nextChunk.compare_exchange_weak(next, next + 1, std::memory_order_relaxed)) {
      *outChunk = next;
      return true;
    }
  }
  return false;
}

// Looks for up to us microseconds, giving way between looks, until ready() holds.
template <typename Ready>
void lookFor(int us, Ready ready) {
  auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(us);
  do {
    for (int i = 0; i < 64; i++) {
      if (ready()) return;
      std::this_thread::yield();
    }
  } while (std::chrono::steady_clock::now() < until);
}

// How long a thread looks before it sleeps: for the next round (see
// awaitNextRound); for the next run, since a build runs the threads several
// times in a row (marking, then writing rows) with a little work of the
// calling thread between; and, the calling thread once it has done its
// chunks, for the others to leave the run, being at their last.
const int ROUND_LOOK_US = 200;
const int RUN_LOOK_US = 2000;
const int LEAVE_LOOK_US = 500;

// The next round usually opens as soon as the calling thread has done its
// last chunk of this one: a thread that ran out of chunks looks for a while
// before it sleeps, since a wake-up costs far more than the look (under
// Wine each is a round trip to its server). True when a chunk is there.
bool awaitNextRound(SearchPool& pool) {
  bool chunkThere = false;
  lookFor(ROUND_LOOK_US, [&] {
    chunkThere = pool.nextChunk.load(std::memory_order_relaxed) < pool.roundEnd.load(std::memory_order_acquire);
    return chunkThere || pool.roundsOver.load(std::memory_order_acquire);
  });
  return chunkThere;
}

// A pool thread, number worker: sleeps until a run wants it, works its
// rounds, leaves it, and sleeps again until the pool ends; then it goes
// back to the program's pool.
void poolThread(SearchPool* pool, int32_t worker) {
  uint64_t seen = 0;
  std::unique_lock<std::mutex> hold(pool->lock);
  for (;;) {
    if (seen != 0 && !pool->ending) {
      hold.unlock();
      lookFor(RUN_LOOK_US, [&] { return pool->published.load(std::memory_order_acquire) != seen; });
      hold.lock();
    }
    pool->wake.wait(hold, [&] {
      return pool->ending || (pool->generation != seen && !pool->roundsOver && worker < pool->wanted);
    });
    if (pool->ending) return;
    seen = pool->generation;
    pool->inRun++;
    PoolWork* work = pool->work;
    hold.unlock();
    for (;;) {
      uint32_t chunk;
      while (takeChunk(*pool, &chunk)) work->runChunk(chunk, worker);
      if (awaitNextRound(*pool)) continue;
      hold.lock();
      pool->wake.wait(hold, [&] {
        return pool->roundsOver || pool->nextChunk.load(std::memory_order_relaxed) <
                                       pool->roundEnd.load(std::memory_order_relaxed);
      });
      if (pool->roundsOver && pool->nextChunk.load(std::memory_order_relaxed) >=
                                  pool->roundEnd.load(std::memory_order_relaxed))
        break;
      hold.unlock();
    }
    if (--pool->inRun == 0) pool->left.notify_all();
  }
}

void endAtExit() { endSearchThreads(); }

// Borrows pool threads until there are count; fewer when the program's
// pool lends no more (its limit, or the system refuses a thread).
void startThreads(SearchPool& pool, int32_t count) {
  if (!pool.atExitSet) {
    pool.atExitSet = true;
    (void)std::atexit(endAtExit);   // without it the threads simply end with the process
  }
  while (pool.threadCount < count) {
    int32_t worker = pool.threadCount + 1;
    if (programThreads.lend(pool.lent, 1, [&pool, worker] { poolThread(&pool, worker); }) == 0) return;
    pool.threadCount++;
  }
}
}  // namespace

// Chunks one after the other on the calling thread, with the same rounds.
static bool runHere(PoolWork& work, uint32_t chunkCount, uint32_t roundChunks, RoundCheck* check) {
  for (uint32_t chunk = 0; chunk < chunkCount; chunk++) {
    if (chunk % roundChunks == 0 && check && check->stopsBeforeRound()) return false;
    work.runChunk(chunk, 0);
  }
  return true;
}

bool runOnSearchThreads(PoolWork& work, uint32_t chunkCount, int32_t threads, uint32_t roundChunks,
                        RoundCheck* check, int32_t* outThreads) {
  SearchPool& pool = thePool();
  if (roundChunks == 0) roundChunks = chunkCount > 0 ? chunkCount : 1;
  if (threads > SEARCH_THREADS_MAX) threads = SEARCH_THREADS_MAX;
  if ((uint32_t)threads > chunkCount) threads = (int32_t)chunkCount;
  if (threads <= 1 || pool.running.exchange(true)) {
    if (outThreads) *outThreads = 1;
    return runHere(work, chunkCount, roundChunks, check);
  }
  {
    std::lock_guard<std::mutex> hold(pool.lock);
    startThreads(pool, threads - 1);
    if (pool.threadCount + 1 < threads) threads = pool.threadCount + 1;
    pool.generation++;
    pool.published.store(pool.generation, std::memory_order_release);
    pool.work = &work;
    pool.wanted = threads;
    pool.roundsOver = false;
    pool.nextChunk.store(0, std::memory_order_relaxed);
    pool.roundEnd.store(0, std::memory_order_relaxed);
  }
  if (outThreads) *outThreads = threads;
  bool stopped = false;
  for (uint32_t end = 0; end < chunkCount;) {
    if (check && check->stopsBeforeRound()) {
      stopped = true;
      break;
    }
    end = chunkCount - end > roundChunks ? end + roundChunks : chunkCount;
    {
      std::lock_guard<std::mutex> hold(pool.lock);
      pool.roundEnd.store(end, std::memory_order_release);
    }
    pool.wake.notify_all();
    uint32_t chunk;
    while (takeChunk(pool, &chunk)) work.runChunk(chunk, 0);
  }
  {
    std::unique_lock<std::mutex> hold(pool.lock);
    pool.roundsOver = true;
  }
  pool.wake.notify_all();
  lookFor(LEAVE_LOOK_US, [&] { return pool.inRun.load(std::memory_order_acquire) == 0; });
  {
    std::unique_lock<std::mutex> hold(pool.lock);
    pool.left.wait(hold, [&] { return pool.inRun == 0; });
    pool.work = nullptr;
    pool.wanted = 0;
  }
  pool.running = false;
  return !stopped;
}

void endSearchThreads() {
  SearchPool& pool = thePool();
  {
    std::lock_guard<std::mutex> hold(pool.lock);
    pool.ending = true;
    pool.threadCount = 0;
  }
  pool.wake.notify_all();
  pool.lent.wait();
  std::lock_guard<std::mutex> hold(pool.lock);
  pool.ending = false;
}

int32_t searchThreadsAlive() {
  SearchPool& pool = thePool();
  std::lock_guard<std::mutex> hold(pool.lock);
  return pool.threadCount;
}
