// The thread pool: threads made on demand up to a limit, kept alive and
// asleep when idle, and lent to whoever asks for some of them to run a
// function until it returns (a worker loop, say). The lender waits for its
// lent threads through its lend, as it would join threads of its own.
//
// A lend that cannot get a thread (the limit, or the system would not
// start one) says so in its count, and the caller runs the work itself.
//
// The program has one pool, programThreads: the search threads, the index
// queue's workers and the loader thread come from it; the program ends it
// at shutdown, and at the latest when the process exits normally.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Threads of the program's pool at most: the search threads, a load's
// index workers, its loader and read-ahead, with room to spare.
const int32_t PROGRAM_THREADS_MAX = 64;

// The threads lent to one borrower: waits until each has returned from the
// function it was lent for. The lend must outlive the threads it counts;
// its destructor waits for them.
class ThreadLend {
 public:
  ThreadLend() = default;
  ~ThreadLend() { wait(); }
  ThreadLend(const ThreadLend&) = delete;
  ThreadLend& operator=(const ThreadLend&) = delete;

  // Returns once every thread lent through this lend is back from its work.
  void wait();
  // Threads lent through this lend and not yet back.
  int32_t running();

 private:
  friend class ThreadPool;
  void back();

  std::mutex lock;
  std::condition_variable allBack;
  int32_t out = 0;   // under lock
};

class ThreadPool {
 public:
  explicit ThreadPool(int32_t limit);
  ~ThreadPool();   // ends every thread (see end)
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Lends up to count threads, idle ones first, then new ones while below
  // the limit; each runs work once and then goes back to sleep in the
  // pool. Returns how many were lent: fewer than count, or 0, when the
  // limit was reached or the system would start no more, and 0 while the
  // pool is ending.
  int32_t lend(ThreadLend& lend, int32_t count, const std::function<void()>& work);
  // Ends every thread and waits for it: the idle ones at once, a lent one
  // once its work returns (so its lender must have let it return). The
  // next lend starts threads anew. Safe to call when none runs, and more
  // than once.
  void end();

  int32_t limit() const { return threadLimit; }
  // Threads alive now, lent or idle.
  int32_t alive();
  // Threads alive now and free to lend.
  int32_t idle();

 private:
  struct Task {
    std::function<void()> work;
    ThreadLend* lend;
  };
  void serve();

  const int32_t threadLimit;
  std::mutex lock;
  std::condition_variable taskWaits;   // idle threads wait here for a task or the end
  std::vector<std::thread> threads;    // under lock
  std::deque<Task> tasks;              // under lock: lent, not yet taken by a thread
  int32_t unclaimed = 0;               // under lock: idle threads no queued task is meant for
  bool ending = false;                 // under lock: every thread returns
};

// The program's one pool, owned by the library; the program ends it at
// shutdown after the searches have ended (endSearchThreads).
extern ThreadPool programThreads;
