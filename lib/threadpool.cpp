// The thread pool. Lent work waits in one queue; a lend counts the idle
// threads it claims (or the threads it starts) so that every task it
// queues has a thread to take it. The pool's lock is taken when a lend is
// made and when a thread takes its task or comes back, never while the
// work runs.
#include "lib/threadpool.h"

#include <new>
#include <system_error>

// The program's one pool; the program ends it at shutdown (app/main_win.cpp),
// and its destructor at the latest when the process exits normally.
ThreadPool programThreads{PROGRAM_THREADS_MAX};

// ---- the lend ----------------------------------------------------------------------

void ThreadLend::wait() {
  std::unique_lock<std::mutex> hold(lock);
  allBack.wait(hold, [this] { return out == 0; });
}

int32_t ThreadLend::running() {
  std::lock_guard<std::mutex> hold(lock);
  return out;
}

// Notified under the lock: the lender may drop the lend as soon as it sees
// the count at 0, and takes the lock to see it.
void ThreadLend::back() {
  std::lock_guard<std::mutex> hold(lock);
  if (--out == 0) allBack.notify_all();
}

// ---- the pool ----------------------------------------------------------------------

ThreadPool::ThreadPool(int32_t limit) : threadLimit(limit > 0 ? limit : 1) {
  threads.reserve((size_t)threadLimit);
}

ThreadPool::~ThreadPool() { end(); }

// A pool thread: takes a task, runs it, tells its lend and sleeps until the
// next, until the pool ends. Tasks queued before the end still run.
void ThreadPool::serve() {
  std::unique_lock<std::mutex> hold(lock);
  for (;;) {
    taskWaits.wait(hold, [this] { return !tasks.empty() || ending; });
    if (tasks.empty()) return;
    Task task = std::move(tasks.front());
    tasks.pop_front();
    hold.unlock();
    task.work();
    task.work = nullptr;   // what the work holds goes before its lender goes on
    // Free again before its lender hears of it: a lend made once the lender
    // is done finds this thread instead of starting another.
    hold.lock();
    unclaimed++;
    hold.unlock();
    task.lend->back();
    hold.lock();
  }
}

int32_t ThreadPool::lend(ThreadLend& lend, int32_t count, const std::function<void()>& work) {
  if (count <= 0) return 0;
  std::lock_guard<std::mutex> hold(lock);
  if (ending) return 0;
  int32_t lent = count < unclaimed ? count : unclaimed;
  unclaimed -= lent;
  // A thread started here waits for the lock, then takes one of the tasks.
  while (lent < count && (int32_t)threads.size() < threadLimit) {
    try {
      threads.emplace_back(&ThreadPool::serve, this);
    } catch (const std::system_error&) {
      break;   // the threads there are will do
    } catch (const std::bad_alloc&) {
      break;
    }
    lent++;
  }
  if (lent == 0) return 0;
  {
    std::lock_guard<std::mutex> counting(lend.lock);
    lend.out += lent;
  }
  for (int32_t i = 0; i < lent; i++) tasks.push_back(Task{work, &lend});
  if (lent == 1)
    taskWaits.notify_one();
  else
    taskWaits.notify_all();
  return lent;
}

void ThreadPool::end() {
  std::vector<std::thread> leaving;
  {
    std::lock_guard<std::mutex> hold(lock);
    ending = true;
    leaving.swap(threads);
  }
  taskWaits.notify_all();
  for (std::thread& thread : leaving) thread.join();
  std::lock_guard<std::mutex> hold(lock);
  unclaimed = 0;
  ending = false;
  threads.reserve((size_t)threadLimit);
}

int32_t ThreadPool::alive() {
  std::lock_guard<std::mutex> hold(lock);
  return (int32_t)threads.size();
}

int32_t ThreadPool::idle() {
  std::lock_guard<std::mutex> hold(lock);
  return unclaimed;
}
