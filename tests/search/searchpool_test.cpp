// The pool of search threads: every chunk runs once, on a thread numbered
// below the count; the threads stay for the next run; a check stops the run
// before a round, after the chunks of the rounds opened; ending the pool
// ends its threads, and the next run starts them anew.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "search/searchpool.h"

namespace {
// Records which thread ran each chunk.
struct Recording : PoolWork {
  explicit Recording(uint32_t chunks) : runs(chunks), workers(chunks, -1) {}
  void runChunk(uint32_t chunk, int32_t worker) override {
    runs[chunk]++;
    workers[chunk] = worker;
    std::lock_guard<std::mutex> hold(lock);
    ids.insert(std::this_thread::get_id());
  }
  std::vector<std::atomic<int>> runs;
  std::vector<int32_t> workers;
  std::mutex lock;
  std::set<std::thread::id> ids;
};

// Stops the run at its look number stopAt (1 is the first).
struct StopAt : RoundCheck {
  explicit StopAt(int stopAt) : stopAt(stopAt) {}
  bool stopsBeforeRound() override { return ++looks == stopAt; }
  int stopAt;
  int looks = 0;
};
}  // namespace

TEST(SearchThreads, EveryChunkRunsOnceAndTheThreadsServeTheNextRunToo) {
  std::set<std::thread::id> seen;
  for (int run = 0; run < 3; run++) {
    Recording work(500);
    StopAt never(0);
    int32_t threads = 0;
    ASSERT_TRUE(runOnSearchThreads(work, 500, 4, 7, &never, &threads));
    EXPECT_EQ(threads, 4);
    EXPECT_EQ(never.looks, (500 + 6) / 7);   // one look before each round
    for (uint32_t chunk = 0; chunk < 500; chunk++) {
      EXPECT_EQ(work.runs[chunk], 1) << chunk;
      EXPECT_GE(work.workers[chunk], 0);
      EXPECT_LT(work.workers[chunk], 4);
    }
    seen.insert(work.ids.begin(), work.ids.end());
  }
  EXPECT_LE(seen.size(), 4u);   // this thread and the same three
  EXPECT_GE(searchThreadsAlive(), 3);
}

TEST(SearchThreads, ACheckStopsTheRunAfterTheChunksOfTheRoundsOpened) {
  for (int32_t threads : {1, 2, 8}) {
    Recording work(100);
    StopAt third(3);
    EXPECT_FALSE(runOnSearchThreads(work, 100, threads, 5, &third, nullptr));
    for (uint32_t chunk = 0; chunk < 100; chunk++) EXPECT_EQ(work.runs[chunk], chunk < 10 ? 1 : 0) << chunk;
  }
}

TEST(SearchThreads, EndingThePoolEndsItsThreadsAndARunStartsThemAgain) {
  Recording first(50);
  ASSERT_TRUE(runOnSearchThreads(first, 50, 3, 0, nullptr, nullptr));
  endSearchThreads();
  EXPECT_EQ(searchThreadsAlive(), 0);
  endSearchThreads();   // once more: nothing to end
  Recording again(50);
  int32_t threads = 0;
  ASSERT_TRUE(runOnSearchThreads(again, 50, 3, 0, nullptr, &threads));
  EXPECT_EQ(threads, 3);
  EXPECT_EQ(searchThreadsAlive(), 2);
  for (uint32_t chunk = 0; chunk < 50; chunk++) EXPECT_EQ(again.runs[chunk], 1);
  // Fewer chunks than threads: one thread per chunk at most.
  Recording two(2);
  ASSERT_TRUE(runOnSearchThreads(two, 2, 8, 0, nullptr, &threads));
  EXPECT_EQ(threads, 2);
}
