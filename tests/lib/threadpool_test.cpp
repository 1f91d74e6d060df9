// The thread pool lends threads that run a function until it returns, and
// its lender waits for them; the threads sleep in the pool afterwards and
// serve the next lend; a lend past the limit gets fewer threads, or none,
// and the caller does the work itself; ending the pool ends its threads,
// and the next lend starts them anew.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "lib/threadpool.h"

namespace {
// Records the threads that ran the work and how often it ran.
struct Recording {
  void run() {
    std::lock_guard<std::mutex> hold(lock);
    runs++;
    ids.insert(std::this_thread::get_id());
  }
  std::mutex lock;
  int runs = 0;
  std::set<std::thread::id> ids;
};

// Holds every thread that arrives until it is opened.
struct Gate {
  void pass() {
    std::unique_lock<std::mutex> hold(lock);
    waiting++;
    arrived.notify_all();
    opens.wait(hold, [this] { return open; });
  }
  void awaitWaiting(int count) {
    std::unique_lock<std::mutex> hold(lock);
    arrived.wait(hold, [&] { return waiting >= count; });
  }
  void openUp() {
    std::lock_guard<std::mutex> hold(lock);
    open = true;
    opens.notify_all();
  }
  std::mutex lock;
  std::condition_variable arrived;
  std::condition_variable opens;
  int waiting = 0;
  bool open = false;
};
}  // namespace

TEST(ThreadPool, ALendRunsTheWorkOnceOnEachThreadLentAndItsLenderWaitsForThem) {
  ThreadPool pool(8);
  Recording work;
  Gate gate;   // each thread stays in the work until all three are there
  ThreadLend lend;
  EXPECT_EQ(pool.lend(lend, 3,
                      [&] {
                        work.run();
                        gate.pass();
                      }),
            3);
  gate.awaitWaiting(3);
  EXPECT_EQ(lend.running(), 3);
  gate.openUp();
  lend.wait();
  EXPECT_EQ(lend.running(), 0);
  EXPECT_EQ(work.runs, 3);
  EXPECT_EQ(work.ids.size(), 3u);
  EXPECT_EQ(work.ids.count(std::this_thread::get_id()), 0u);
  EXPECT_EQ(pool.lend(lend, 0, [&] { work.run(); }), 0);   // nothing asked, nothing lent
}

TEST(ThreadPool, IdleThreadsServeTheNextLend) {
  ThreadPool pool(8);
  Recording first;
  {
    Gate gate;
    ThreadLend lend;
    ASSERT_EQ(pool.lend(lend, 3,
                        [&] {
                          first.run();
                          gate.pass();
                        }),
              3);
    gate.awaitWaiting(3);
    gate.openUp();
  }   // the lend waits for its threads as it goes
  ASSERT_EQ(first.ids.size(), 3u);
  EXPECT_EQ(pool.alive(), 3);
  EXPECT_EQ(pool.idle(), 3);
  for (int again = 0; again < 5; again++) {
    Recording next;
    ThreadLend lend;
    ASSERT_EQ(pool.lend(lend, 2, [&] { next.run(); }), 2);
    lend.wait();
    EXPECT_EQ(next.runs, 2);
    for (std::thread::id id : next.ids) EXPECT_EQ(first.ids.count(id), 1u);
    EXPECT_EQ(pool.alive(), 3);
  }
}

TEST(ThreadPool, ALendPastTheLimitGetsFewerThreadsAndTheCallerWorksInline) {
  ThreadPool pool(2);
  Gate gate;
  ThreadLend held;
  EXPECT_EQ(pool.lend(held, 5, [&] { gate.pass(); }), 2);   // cut down to the limit
  gate.awaitWaiting(2);
  EXPECT_EQ(pool.idle(), 0);
  EXPECT_EQ(held.running(), 2);

  // Nothing is left to lend: the caller runs the work on its own thread.
  Recording work;
  ThreadLend none;
  if (pool.lend(none, 1, [&] { work.run(); }) == 0) work.run();
  none.wait();
  EXPECT_EQ(work.runs, 1);
  EXPECT_EQ(work.ids.count(std::this_thread::get_id()), 1u);
  EXPECT_EQ(pool.alive(), 2);

  gate.openUp();
  held.wait();
  EXPECT_EQ(held.running(), 0);
  ThreadLend again;
  EXPECT_EQ(pool.lend(again, 2, [&] { work.run(); }), 2);   // back in the pool, lent again
  again.wait();
  EXPECT_EQ(work.runs, 3);
}

TEST(ThreadPool, EndingThePoolEndsItsThreadsAndTheNextLendStartsThemAgain) {
  ThreadPool pool(4);
  std::atomic<int> runs{0};
  {
    ThreadLend lend;
    ASSERT_EQ(pool.lend(lend, 4, [&] { runs++; }), 4);
  }
  pool.end();
  EXPECT_EQ(pool.alive(), 0);
  EXPECT_EQ(pool.idle(), 0);
  pool.end();   // once more: nothing to end
  {
    ThreadLend lend;
    EXPECT_EQ(pool.lend(lend, 3, [&] { runs++; }), 3);
  }
  EXPECT_EQ(runs, 7);
  EXPECT_EQ(pool.alive(), 3);
}

TEST(ThreadPool, EndingWaitsForALentThreadToReturnFromItsWork) {
  ThreadPool pool(2);
  std::atomic<bool> stop{false};
  std::atomic<int> loops{0};
  ThreadLend lend;
  // A long-running worker loop that returns once asked to.
  ASSERT_EQ(pool.lend(lend, 1,
                      [&] {
                        while (!stop.load()) {
                          loops++;
                          std::this_thread::yield();
                        }
                      }),
            1);
  while (loops.load() == 0) std::this_thread::yield();
  stop = true;
  pool.end();
  EXPECT_EQ(lend.running(), 0);
  EXPECT_EQ(pool.alive(), 0);
}
