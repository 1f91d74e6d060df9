// The index queue: worker threads that build the line index of the blocks a
// load closes, handed over in batches.
#include "text/indexqueue.h"

#include <thread>

#include "lib/result.h"
#include "settings/messagelog.h"

// Gathers closed blocks into batches on the loader thread and indexes them on borrowed workers. A
// batch moves under the lock into a shared queue, from which one worker takes it whole. Calls run
// begin, submit for each block, then end, which drains the queue and gives the collected result.
IndexQueue::IndexQueue() : batchBytes(0), workerCount(0), ending(false), failure{0, 0}, failures(0) {}

IndexQueue::~IndexQueue() { (void)end(); }   // failures were reported when they happened

bool IndexQueue::begin(int32_t wanted) {
  if (isActive()) return true;
  if (wanted <= 0) wanted = (int32_t)std::thread::hardware_concurrency() - 1;
  if (wanted > INDEX_WORKERS_MAX) wanted = INDEX_WORKERS_MAX;
  // Reset before lending, because a worker may read these as soon as it starts.
  ending = false;
  failure = {0, 0};
  failures = 0;
  workerCount = programThreads.lend(workers, wanted, [this] { work(); });   // those lent are enough
  return isActive();
}

void IndexQueue::submit(TextBlock* block, bool wholeFile) {
  batch.push_back(IndexJob{block, wholeFile});
  // The size is read while the loader still has the block; after handOver a worker may change it.
  batchBytes += block->used;
  if (batch.size() >= INDEX_BATCH_BLOCKS || batchBytes >= INDEX_BATCH_BYTES) handOver();
}

void IndexQueue::handOver() {
  if (batch.empty()) return;
  {
    std::lock_guard<std::mutex> guard(lock);
    ready.push_back(std::move(batch));
  }
  batch.clear();
  batchBytes = 0;
  workWaits.notify_one();
}

void IndexQueue::work() {
  for (;;) {
    std::vector<IndexJob> jobs;
    {
      std::unique_lock<std::mutex> guard(lock);
      workWaits.wait(guard, [this] { return !ready.empty() || ending; });
      // Testing for an empty queue rather than for ending lets queued batches finish first.
      if (ready.empty()) return;   // ending, and nothing left
      jobs = std::move(ready.front());
      ready.pop_front();
    }
    for (const IndexJob& job : jobs) {
      IndexFailure failed = {0, 0};
      if (!job.wholeFile) job.block->fitText();
      int result = job.wholeFile ? job.block->buildLineIndex(nullptr, &failed) : job.block->indexClosedText(&failed);
      if (result != 0) {
        std::lock_guard<std::mutex> guard(lock);
        if (failures++ == 0) failure = failed;
      }
    }
  }
}

int IndexQueue::end() {
  if (!isActive()) return RESULT_DONE;
  // The partly filled batch must be queued before ending is set, or the workers could stop without
  // it.
  handOver();
  {
    std::lock_guard<std::mutex> guard(lock);
    ending = true;
  }
  workWaits.notify_all();
  workers.wait();
  workerCount = 0;
  // No worker runs any more, so the failure fields are read without the lock.
  if (failures == 0) return RESULT_DONE;
  if (failure.tag != 0) reportOutOfMemory(failure.tag, failure.size);
  return RESULT_REPORTED;
}
