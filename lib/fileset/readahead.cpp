// Read-ahead of a snapfile walk: the stack of directory batches, the lister
// thread that lists the directories ahead, the worker threads that read
// the files in walk order, and the walk's side that takes the listings made
// and the content read for a file.
//
// The fields of the pool and of its batches are touched under the pool's
// lock, but for these: the lends of the workers and the lister, which the
// walk's thread alone borrows from the program's pool and waits for; the stack, which only the walk's thread
// changes (under the lock) and so reads without it; a job's state and the
// budget, which are atomic (see JobState), so that the walk takes a file
// without the lock. A worker reads a file without the lock, into buffers no
// one else sees until it stores them back; the slices of a large file (see
// SplitRead) are claimed under the lock and read and spread without it,
// each into bytes of its own.
#include "lib/fileset/readahead.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lib/coi/coi.h"
#include "lib/fileset/snapwriter.h"
#include "lib/fileset/walk.h"
#include "lib/freshmemory.h"
#include "lib/osfile.h"
#include "lib/paths.h"
#include "lib/strtest.h"
#include "lib/threadpool.h"

// ---- records --------------------------------------------------------------------------

// What became of one file of a batch.
enum ReadAheadState : uint8_t {
  READ_WAITING,    // no worker has started it
  READ_RUNNING,    // a worker reads it
  READ_DONE,       // read (data null when the read failed)
  READ_GIVEN_UP,   // the walk passed it or reads it itself: never read, never taken
};

// A job's state. Workers change it under the pool's lock (waiting to
// running, running to done), the walk without it (a file it passes or reads
// itself is given up, a done one is taken): the changes that may meet are
// exchanges of one expected state. A worker fills the job's other fields
// before it makes the state done, and the walk reads them after it saw so.
struct JobState {
  std::atomic<uint8_t> value;
  explicit JobState(ReadAheadState state) : value((uint8_t)state) {}
  JobState(const JobState& other) : value(other.value.load(std::memory_order_relaxed)) {}   // before the batch is shared
  JobState& operator=(const JobState& other) {
    value.store(other.value.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
  }
  ReadAheadState get() const { return (ReadAheadState)value.load(std::memory_order_acquire); }
  bool change(ReadAheadState from, ReadAheadState to) {
    uint8_t expected = (uint8_t)from;
    return value.compare_exchange_strong(expected, (uint8_t)to, std::memory_order_acq_rel);
  }
};

struct SplitRead;

// One file the walk is expected to write.
struct ReadAheadJob {
  char* name;            // the file's path (owned)
  num expected;          // bytes the listing gave
  num time;              // file time the listing gave (seconds), for the header's length
  JobState state;
  char* data;            // the content (owned until taken), or null
  num bytes;             // bytes of data
  num capacity;          // bytes allocated for data
  PreparedRun run;       // the store form of the content's plain lines (room owned until taken)
  ReadAheadScan scan;    // what the whole-file mode needs to know of the content
  num offset;            // bytes of data in front of the content
  SplitRead* split;      // while it is read in slices: their record (under the pool's lock), else null
};

// The files of one directory, in listing order. Invariants: jobs before
// nextRead are not READ_WAITING unless given up; jobs before nextTake were
// taken or passed by the walk.
struct ReadAheadBatch {
  std::vector<ReadAheadJob> jobs;
  size_t nextRead;       // first job a worker may not have started
  size_t nextTake;       // first job the walk has not come to
  int32_t running;       // workers reading one of its jobs
  bool abandoned;        // off the stack; the last worker to finish frees it
};

// What one slice of a large file holds: counted when it is read, the rest
// found while its lines are spread (spreadPlainLines).
struct SliceScan {
  num bytes;             // bytes read into the slice (-1: the read failed)
  uint32_t lineFeeds;    // LFs in it (counted when the lines are prepared or the content scanned)
  bool withReturns;      // it holds a CR (counted when the content is scanned)
  bool withNul;          // it holds a NUL (likewise)
  bool plain;            // spread: no CR, NUL or ^Z, no line begun in it begins with a colon, and no
                         // line that begins and ends in it is longer than SNAP_LINE_MAX with its LF
  num headBytes;         // spread: bytes up to its first LF, the LF included (0 when its first byte begins a line)
  num tailBytes;         // spread: bytes behind its last LF
};

// A large file that several threads read and prepare, in two rounds of
// slices: each slice of READ_AHEAD_SLICE_BYTES is read at its offset into
// the content and its LFs counted; once all are, the prepared run's room is
// allocated and each slice's lines are spread into it at the place the LFs
// before them give, and looked at on the way: when a line is found that a
// run cannot take, no run is prepared. The thread that ends a round's last slice goes on to
// the next round (joinSplit, finishSplit). A thread claims and counts
// slices under the pool's lock and works on them without it: every slice
// has bytes of its own in the content and in the room. The job's batch
// stays alive meanwhile (its running count holds one for the file).
struct SplitRead {
  ReadAheadBatch* batch;   // the job's batch
  size_t index;            // the job in it
  const char* name;        // the job's name (the batch owns it)
  num expected;            // bytes the listing gave
  num time;                // file time the listing gave (seconds)
  num front;               // bytes of data in front of the content
  bool prepare;            // the plain lines are to be prepared (the pool's prepareRuns when it began)
  bool scan;               // LFs, CRs and NULs are to be counted (the pool's scanWholeFiles)
  bool below;              // begun below the top of the stack (counted in belowTop)
  intptr_t file;           // the open file, while slices are read
  char* data;              // the content buffer (owned until stored)
  num capacity;            // bytes allocated for data
  int32_t slices;          // slices of the content; the last takes the rest and asks for a byte more
  SliceScan* scans;        // one per slice (owned)
  num* spreadAt;           // one per slice: where in the room its lines go (owned)
  PreparedRun run;         // set by joinSplit when the content is all plain lines (room owned until stored)
  int32_t nextRead;        // the first slice no thread has claimed to read
  int32_t readsDone;       // slices read
  bool spreading;          // the second round runs
  int32_t nextSpread;      // the first slice no thread has claimed to spread
  int32_t spreadsDone;     // slices spread
  SplitRead* next;         // the next in the pool's list
};

// A directory the lister listed, waiting for the walk to enter it.
struct ReadAheadPreListing {
  char* path;              // the directory's name (owned)
  Coi** entries;           // its entries in listing order, one reference each (owned)
  int32_t count;           // entries
  ReadAheadBatch* batch;   // the workers' batch of its files, or null
};

// The subdirectories of one listed directory that the walk will enter, in
// order: one level of the lister's depth-first way.
struct ReadAheadFrame {
  std::vector<char*> dirs;   // names (owned until taken)
  size_t next;               // the first not yet listed
};

// What the workers and the lister of one read-ahead share with its walk;
// made value-initialized, so that every field is zero or empty until a
// session sets it.
//
// Invariants: buffered is the sum of the expected bytes of running jobs and
// of the content and prepared-run bytes of done jobs not taken, over the
// batches on the stack and in the listings ahead.
struct ReadAheadPool {
  std::mutex lock;
  std::condition_variable workWaits;   // a job may be there, or the end has come
  std::vector<ReadAheadBatch*> stack;  // the deepest directory last
  ThreadLend workers;                  // the readers, lent by the program's pool
  int32_t workerCount;                 // readers lent; 0 while no session runs
  std::atomic<num> buffered;           // bytes, see above (the walk takes off without the lock)
  bool ending;                         // the session ends: workers stop
  int32_t idleWorkers;                 // workers waiting on workWaits
  std::atomic<bool> budgetFull;        // a worker waits for bytes to be taken
  std::atomic<num> wakeBelow;          // ... and is woken once no more than these are buffered
  int32_t belowTop;                    // workers reading a job of a batch below the top
  WalkSink* sink;                      // the sink of the walk read for (its beforeRead)
  bool prepareRuns;                    // the walk sends plain lines in runs: prepare them
  bool scanWholeFiles;                 // the walk loads whole files: room for their header, LFs counted, CRs and NULs sought
  // The lister.
  ThreadLend lister;                   // the lister, lent by the program's pool
  bool listerRunning;                  // the lister thread runs
  std::condition_variable listerWaits; // work or room for the lister, or the end
  std::condition_variable listedWaits; // the lister published a listing or stopped one
  std::deque<ReadAheadPreListing*> ahead;   // listings made, in the order the walk enters them
  int32_t aheadEntries;                // entries of the listings in ahead
  size_t aheadUnread;                  // listings in ahead before this one have no job waiting
  std::vector<ReadAheadFrame> frames;  // the lister's way on, the deepest level last
  char* frameRoot;                     // the walk root of the entries it lists (owned)
  char* listingNow;                    // the directory the lister lists now (the lister's), or null
  uint64_t generation;                 // counts restarts: a listing begun before one is dropped
  bool (*wanted)(Coi* dir, Coi* entry);   // the walk's tests, see ReadAheadListing::list
  bool (*entered)(Coi* entry);
  // Content buffers the walk is done with, for the readers to fill again
  // (a buffer used again costs no allocation and no fresh pages).
  std::vector<SpareBuffer> spares;
  num spareBytes;                      // bytes allocated for them
  std::condition_variable readDone;    // a worker finished the read the walk waits for
  bool walkWaits;                      // the walk waits on readDone
  ReadAheadBatch* waitedBatch;         // ... for the job of this batch
  size_t waitedJob;                    // ... at this index
  SplitRead* splits;                   // large files read in slices now, the oldest first
  std::vector<SpentListing> spentListings;   // handed over by the walk, for the lister to release
};

const int32_t WALK_LOCK_TRIES = 200;   // tries for the pool's lock on the walk's thread before it sleeps

// The pool's lock, taken on the walk's thread: it tries for some
// microseconds before it sleeps, since the readers and the lister hold the
// lock briefly, and each sleep costs the walk a wake-up and a turn in the
// processors' queues behind the other threads of the load.
static std::unique_lock<std::mutex> lockForWalk(ReadAheadPool& pool) {
  for (int32_t i = 0; i < WALK_LOCK_TRIES; i++) {
    if (pool.lock.try_lock()) return std::unique_lock<std::mutex>(pool.lock, std::adopt_lock);
#if defined(__SSE2__)
    _mm_pause();
#endif
  }
  return std::unique_lock<std::mutex>(pool.lock);
}

// ---- helpers ------------------------------------------------------------------------------

static void freeJobs(ReadAheadBatch* batch) {
  for (ReadAheadJob& job : batch->jobs) {
    free(job.name);
    free(job.data);
    free(job.run.room);
  }
  delete batch;
}

static void dropRun(PreparedRun* run);
static void wakeForBudget(ReadAheadPool& pool);

// Takes a batch that left the stack or the listings ahead out of the
// budget: content not taken is dropped. True when the caller is to free the
// batch (freeJobs, which it may do after the lock); false when the last
// worker still reading for it will. Under lock.
static bool leaveBatch(ReadAheadPool& pool, ReadAheadBatch* batch) {
  for (ReadAheadJob& job : batch->jobs)
    if (job.state.get() == READ_DONE) {
      pool.buffered -= job.bytes + job.run.capacity;
      free(job.data);
      job.data = nullptr;
      dropRun(&job.run);
    } else if (job.state.get() == READ_RUNNING) {
      pool.buffered -= job.expected;
    }
  if (batch->running == 0) return true;
  batch->abandoned = true;
  return false;
}

// leaveBatch, and the batch freed at once when no worker reads for it.
// Under lock.
static void dropBatch(ReadAheadPool& pool, ReadAheadBatch* batch) {
  if (leaveBatch(pool, batch)) freeJobs(batch);
}

static void freeEntries(Coi** entries, int32_t from, int32_t count) {
  for (int32_t i = from; i < count; i++) releaseCoi(entries[i]);
  free(entries);
}

// A listing ahead that the walk will not take. Under lock.
static void dropPreListing(ReadAheadPool& pool, ReadAheadPreListing* listing) {
  if (listing->batch) dropBatch(pool, listing->batch);
  freeEntries(listing->entries, 0, listing->count);
  free(listing->path);
  delete listing;
}

// Drops every listing ahead and the lister's way on, so that what the
// lister lists now is dropped too. Under lock.
static void dropListingsAhead(ReadAheadPool& pool) {
  for (ReadAheadPreListing* listing : pool.ahead) dropPreListing(pool, listing);
  pool.ahead.clear();
  pool.aheadEntries = 0;
  pool.aheadUnread = 0;
  for (ReadAheadFrame& frame : pool.frames)
    for (size_t i = frame.next; i < frame.dirs.size(); i++) free(frame.dirs[i]);
  pool.frames.clear();
  pool.generation++;
  wakeForBudget(pool);
}

const size_t SPENT_HANDOVER = 16;    // buffers handed over to the spares at once
const size_t SPENT_LISTINGS_HANDOVER = 16;   // listings handed over to the lister at once
const size_t SPENT_LISTINGS_HELD = 256;      // listings handed over that the lister releases before it lists on

static void releaseSpentListings(std::vector<SpentListing>* spent) {
  for (SpentListing& listing : *spent) {
    freeEntries(listing.entries, 0, listing.count);
    if (listing.batch) freeJobs(listing.batch);
  }
  spent->clear();
}

static void dropRun(PreparedRun* run) {
  free(run->room);
  *run = PreparedRun{nullptr, 0, 0, 0, nullptr, 0, 0};
}

// ---- preparing the store form ------------------------------------------------------------

// Whether any of the n bytes is a CR, a NUL or a ^Z.
static bool holdsChangedByte(const char* bytes, num n) {
  for (num i = 0; i < n; i++)
    if (bytes[i] == 13 || bytes[i] == 0 || bytes[i] == 0x1A) return true;
  return false;
}

// Copies the lines of [in, end) into out with a blank before each LF while
// every one of them is a line the writer hands over in a run (see
// WalkSink::textRun of lib/fileset/walk.h: it ends in LF, holds no CR, NUL or ^Z, does
// not begin with a colon and is at most SNAP_LINE_MAX bytes long with its
// LF). The end of what was written, or null at the first line that is not
// such a line or when out would pass outLimit (the copy writes up to
// sixteen bytes ahead, so outLimit lies that far before the buffer's end).
static char* copyPlainLines(const char* in, const char* end, char* out, const char* outLimit, num* outLines) {
  const char* lineStart = in;
  num lines = 0;
  if (in < end && *in == ':') return nullptr;
#if defined(__SSE2__)
  const __m128i feeds16 = _mm_set1_epi8('\n'), zeros16 = _mm_setzero_si128(), returns16 = _mm_set1_epi8(13),
                ends16 = _mm_set1_epi8(0x1A);
  while (in + 16 <= end) {
    if (out > outLimit) return nullptr;
    __m128i v = _mm_loadu_si128((const __m128i*)in);
    __m128i changed = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, zeros16), _mm_cmpeq_epi8(v, returns16)),
                                   _mm_cmpeq_epi8(v, ends16));
    if (_mm_movemask_epi8(changed)) return nullptr;
    unsigned feeds = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(v, feeds16));
    _mm_storeu_si128((__m128i*)out, v);
    if (feeds == 0) {
      in += 16;
      out += 16;
      if (in - lineStart >= SNAP_LINE_MAX) return nullptr;   // its LF lies further still
      continue;
    }
    int before = __builtin_ctz(feeds);   // bytes ahead of the LF
    if (in + before + 1 - lineStart > SNAP_LINE_MAX) return nullptr;
    out += before;
    *out++ = ' ';
    *out++ = '\n';
    in += before + 1;
    lines++;
    lineStart = in;
    if (in < end && *in == ':') return nullptr;
  }
#endif
  while (in < end) {
    if (out > outLimit) return nullptr;
    char c = *in++;
    if (c == 13 || c == 0 || c == 0x1A) return nullptr;
    if (c != '\n') {
      *out++ = c;
      if (in - lineStart >= SNAP_LINE_MAX) return nullptr;
      continue;
    }
    *out++ = ' ';
    *out++ = '\n';
    lines++;
    lineStart = in;
    if (in < end && *in == ':') return nullptr;
  }
  if (lineStart != end) return nullptr;   // the last line has no LF
  *outLines = lines;
  return out;
}

const num PREPARED_ROOM_SPARE = 64;   // bytes behind a prepared run: the closing line and more
const num PREPARED_LINE_GUESS = 8;    // room for a blank per this many bytes (shorter lines: no run prepared)

// Whether content of bytes bytes may be prepared at all: long enough, not
// beginning with a colon, not UTF-16 text.
static bool mayPrepare(const char* data, num bytes) {
  if (bytes < 4 || data[0] == ':') return false;
  unsigned char first = (unsigned char)data[0], second = (unsigned char)data[1];
  return !((first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF));
}

// Bytes of the entry's text in the store before its run: the header line,
// the name line and the first line, each with its blank and LF.
static num preparedFront(const char* name, num expected, num time, num firstLength) {
  Coi probe(name, nullptr);
  probe.setSize(expected);
  probe.setTimes(time, time);
  char header[SNAP_HEADER_LIMIT + 1];
  num headerLength = buildSnapHeader(&probe, header, (int)sizeof(header));
  return headerLength + 2 + (num)strlen(probe.getName()) + 2 + firstLength + 1;
}

// Bytes allocated for a prepared run's room.
static num preparedCapacity(num front, num runBytes) {
  return front + runBytes + runBytes / PREPARED_LINE_GUESS + PREPARED_ROOM_SPARE;
}

// For content of plain lines: the store form of every line after the first
// (a blank before each LF) in a new buffer, behind the room that the
// entry's header line, name line and first line take in the store (each
// with its blank and LF). Nothing when the content is not all plain lines,
// is UTF-16 text, or memory runs out; the walk then copies the lines itself.
static void prepareRun(const char* name, num expected, num time, const char* data, num bytes, PreparedRun* out) {
  if (!mayPrepare(data, bytes)) return;
  const char* firstEnd = (const char*)memchr(data, '\n', (size_t)bytes);
  if (!firstEnd) return;
  num firstLength = firstEnd - data + 1;
  if (firstLength > SNAP_LINE_MAX || firstLength == bytes || holdsChangedByte(data, firstLength)) return;
  num front = preparedFront(name, expected, time, firstLength);
  num runBytes = bytes - firstLength;
  num capacity = preparedCapacity(front, runBytes);
  char* room = (char*)malloc((size_t)capacity);
  if (!room) return;
  mapFreshBytes(room, front + runBytes);   // written from front to at least there
  num runLines = 0;
  char* at = copyPlainLines(data + firstLength, data + bytes, room + front, room + capacity - PREPARED_ROOM_SPARE / 2,
                            &runLines);
  if (!at || runLines == 0 || at + PREPARED_ROOM_SPARE / 2 > room + capacity) {
    free(room);
    return;
  }
  *at = '\0';
  *out = PreparedRun{nullptr, runBytes, (uint32_t)runLines, front, room, capacity, firstLength};
}

// ---- preparing in slices ------------------------------------------------------------

// Copies the lines of [in, end) to out with a blank before each LF while
// they are plain (as copyPlainLines has them; a line that runs on behind
// end, or began before in, is looked at by the caller), and notes in *scan
// what the slice holds. atLineStart: in begins a line. False at the first
// byte that makes the content no run's; what was written is then of no use.
// Nothing is written behind the end of the spread lines, so that slices
// spread side by side by several threads never touch each other's bytes.
static bool spreadPlainLines(const char* in, const char* end, char* out, bool atLineStart, SliceScan* scan) {
  const char* start = in;
  const char* lineStart = in;     // where the line being copied began, once an LF was seen
  bool seenFeed = atLineStart;    // lineStart is a line's start
  num head = 0;
  if (atLineStart && in < end && *in == ':') return false;
  // An LF at feed: the line it ends, and the one it begins.
  auto endLine = [&](const char* feed) {
    if (seenFeed) {
      if (feed + 1 - lineStart > SNAP_LINE_MAX) return false;
    } else {
      head = feed + 1 - start;
      seenFeed = true;
    }
    lineStart = feed + 1;
    return !(lineStart < end && *lineStart == ':');
  };
#if defined(__SSE2__)
  const __m128i feeds16 = _mm_set1_epi8('\n'), zeros16 = _mm_setzero_si128(), returns16 = _mm_set1_epi8(13),
                ends16 = _mm_set1_epi8(0x1A);
  // The sixteen bytes stored stand at or before their final places: each
  // LF moves what follows it one byte on.
  while (in + 16 <= end) {
    __m128i v = _mm_loadu_si128((const __m128i*)in);
    __m128i changed = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, zeros16), _mm_cmpeq_epi8(v, returns16)),
                                   _mm_cmpeq_epi8(v, ends16));
    if (_mm_movemask_epi8(changed)) return false;
    _mm_storeu_si128((__m128i*)out, v);
    unsigned feeds = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(v, feeds16));
    if (feeds == 0) {
      in += 16;
      out += 16;
      if (seenFeed && in - lineStart >= SNAP_LINE_MAX) return false;   // its LF lies further still
      continue;
    }
    int before = __builtin_ctz(feeds);
    if (!endLine(in + before)) return false;
    out += before;
    *out++ = ' ';
    *out++ = '\n';
    in += before + 1;
  }
#endif
  while (in < end) {
    char c = *in;
    if (c == 13 || c == 0 || c == 0x1A) return false;
    if (c == '\n') {
      if (!endLine(in)) return false;
      *out++ = ' ';
    }
    *out++ = c;
    in++;
  }
  scan->plain = true;
  scan->headBytes = head;
  scan->tailBytes = end - lineStart;
  return true;
}

// ---- reading -------------------------------------------------------------------------------

// The whole content of a file into a new buffer, front bytes into it (at
// least one byte allocated, so an empty file has a buffer too); null when
// it cannot be opened or read, or memory runs out.
// A spare buffer (owned, capacity bytes, or null) serves when it is large
// enough; else it is freed.
static char* readWholeFile(const char* name, num expected, num front, char* spare, num spareCapacity, num* outBytes,
                           num* outCapacity) {
  intptr_t file = openFileToRead(name);
  if (file == NO_FILE_HANDLE) {
    free(spare);
    return nullptr;
  }
  // One byte more tells whether the file grew; the room behind serves a
  // caller that puts a header in front (ReadAhead::takeBuffer).
  num capacity = front + expected + 1 + READ_AHEAD_ROOM;
  char* data = spare;
  if (spare && spareCapacity >= capacity) {
    capacity = spareCapacity;
  } else {
    free(spare);
    data = (char*)malloc((size_t)capacity);
    if (data) mapFreshBytes(data + front, expected);   // the read fills it
  }
  num used = front;
  bool failed = data == nullptr;
  while (!failed) {
    if (used == capacity) {
      char* grown = (char*)realloc(data, (size_t)(capacity * 2));
      if (!grown) {
        failed = true;
        break;
      }
      data = grown;
      capacity *= 2;
    }
    // Sized from the listing, the first read takes the whole file and comes
    // back short, which says that it ended. It asks for no more than that
    // (a spare buffer may be much larger): Wine checks every page of the
    // buffer a read is given.
    num asked = capacity - used;
    if (used == front && expected + 1 < asked) asked = expected + 1;
    num got = readOpenFile(file, data + used, asked);
    if (got < 0) {
      failed = true;
      break;
    }
    used += got;
    if (got < asked) break;
  }
  closeFileHandle(file);
  if (failed) {
    free(data);
    return nullptr;
  }
  *outBytes = used - front;
  *outCapacity = capacity;
  return data;
}

// Bytes the whole-file mode's block puts in front of the content: its
// header, an LF, ":file:", an LF, the name and an LF, cut at 500 bytes
// (TextBlock::loadWholeFile). A reader leaves them free, so that the block
// takes the buffer as it is.
static num wholeFileHeaderBytes(const char* name) {
  num bytes = 9 + (num)strlen(name);
  return bytes < 500 ? bytes : 500;
}

// The next job of a batch a worker may read, or null when none waits or
// it does not fit the budget (then *outFull is set). Under lock.
static ReadAheadJob* nextJobOf(ReadAheadPool& pool, ReadAheadBatch* batch, num budget, bool* outFull) {
  while (batch->nextRead < batch->jobs.size() && batch->jobs[batch->nextRead].state.get() != READ_WAITING)
    batch->nextRead++;
  if (batch->nextRead == batch->jobs.size()) return nullptr;
  ReadAheadJob& job = batch->jobs[batch->nextRead];
  num buffered = pool.buffered.load();
  if (buffered > 0 && buffered + job.expected > budget) {
    // The walk takes bytes off without the lock and then looks at the flag:
    // set first and looked again, one of the two sees the other. The walk
    // wakes the worker once a quarter of the budget is free (or the file
    // fits), so that one wake-up serves several reads.
    num level = budget * 3 / 4 < budget - job.expected ? budget * 3 / 4 : budget - job.expected;
    pool.wakeBelow = level > 0 ? level : 0;
    pool.budgetFull = true;
    buffered = pool.buffered.load();
    if (buffered > 0 && buffered + job.expected > budget) {
      *outFull = true;
      return nullptr;
    }
  }
  return &job;
}

// The next job a worker may read, in the order the walk meets them: the
// directory the walk is in, then the directories listed ahead, then the
// ones it left for a subdirectory. Those may fill half the budget only and
// keep one worker at most, so that the directory the walk enters next finds
// workers and room at once. Null when none; *outBelow tells whether it lies
// below the top of the stack. Under lock.
static ReadAheadJob* pickJob(ReadAhead& ra, ReadAheadBatch** outBatch, bool* outBelow) {
  ReadAheadPool& pool = *ra.pool;
  *outBelow = false;
  if (ra.walkReadsAll) return nullptr;   // the walk reads every file itself
  bool full = false;
  size_t levels = pool.stack.size();
  ReadAheadJob* job = levels > 0 ? nextJobOf(pool, pool.stack[levels - 1], READ_AHEAD_BYTES, &full) : nullptr;
  if (job) *outBatch = pool.stack[levels - 1];
  for (size_t i = pool.aheadUnread; !job && !full && i < pool.ahead.size(); i++) {
    ReadAheadBatch* batch = pool.ahead[i]->batch;
    if (batch && (job = nextJobOf(pool, batch, READ_AHEAD_BYTES, &full)) != nullptr) *outBatch = batch;
    // A batch whose every job started stays so: the next pick begins behind it.
    if (!job && !full && i == pool.aheadUnread) pool.aheadUnread++;
  }
  *outBelow = false;
  for (size_t level = levels > 0 ? levels - 1 : 0; !job && !full && level-- > 0;) {
    if (pool.belowTop >= READ_AHEAD_BELOW_TOP) break;
    if ((job = nextJobOf(pool, pool.stack[level], READ_AHEAD_BYTES / 2, &full)) != nullptr) {
      *outBatch = pool.stack[level];
      *outBelow = true;
    }
  }
  return job;
}

// Bytes were taken or dropped: a worker that waited for them may go on.
// Under lock.
static void wakeForBudget(ReadAheadPool& pool) {
  if (!pool.budgetFull || pool.idleWorkers == 0) return;
  pool.budgetFull = false;
  pool.workWaits.notify_one();
}

// The walk took bytes off: wakes a worker waiting for them (the lock is
// taken only then).
static void wakeForBudgetFromWalk(ReadAheadPool& pool) {
  if (!pool.budgetFull || pool.buffered.load() > pool.wakeBelow.load()) return;
  std::unique_lock<std::mutex> guard = lockForWalk(pool);
  wakeForBudget(pool);
}

// A spare buffer of at least bytes bytes (the last one put back that is
// large enough), or none. Under lock.
static SpareBuffer takeSpare(ReadAheadPool& pool, num bytes) {
  for (size_t i = pool.spares.size(); i-- > 0;) {
    if (pool.spares[i].capacity < bytes) continue;
    SpareBuffer found = pool.spares[i];
    pool.spares.erase(pool.spares.begin() + (ptrdiff_t)i);
    pool.spareBytes -= found.capacity;
    return found;
  }
  return SpareBuffer{nullptr, 0};
}

// Keeps a content buffer the walk is done with for the readers (who free
// what is more than the spares may hold). Under lock.
static void putSpare(ReadAheadPool& pool, char* data, num capacity) {
  if (!data) return;
  try {
    pool.spares.push_back(SpareBuffer{data, capacity});
    pool.spareBytes += capacity;
  } catch (const std::bad_alloc&) {
    free(data);
  }
}

// The oldest spares beyond what they may hold, for the caller to free
// (outside the lock, on a worker's thread). Under lock.
static void takeExcessSpares(ReadAheadPool& pool, std::vector<SpareBuffer>* out) {
  size_t excess = 0;
  num bytes = pool.spareBytes;
  while (excess < pool.spares.size() &&
         (pool.spares.size() - excess > (size_t)READ_AHEAD_SPARES || bytes > READ_AHEAD_SPARE_BYTES))
    bytes -= pool.spares[excess++].capacity;
  if (excess == 0) return;
  try {
    out->assign(pool.spares.begin(), pool.spares.begin() + (ptrdiff_t)excess);
  } catch (const std::bad_alloc&) {
    return;   // they stay until the next try
  }
  pool.spares.erase(pool.spares.begin(), pool.spares.begin() + (ptrdiff_t)excess);
  pool.spareBytes = bytes;
}

// Content buffers the walk is done with go to the spares in bunches, so
// that the walk takes the lock seldom.
static void handOverSpent(ReadAhead& ra) {
  if (ra.spentBuffers.size() < SPENT_HANDOVER) return;
  ReadAheadPool& pool = *ra.pool;
  std::unique_lock<std::mutex> guard = lockForWalk(pool);
  for (SpareBuffer& spent : ra.spentBuffers) putSpare(pool, spent.data, spent.capacity);
  ra.spentBuffers.clear();
}

static void freeSpares(ReadAheadPool& pool) {
  for (SpareBuffer& spare : pool.spares) free(spare.data);
  pool.spares.clear();
  pool.spareBytes = 0;
}

// ---- storing a read ---------------------------------------------------------------------

// Hands what was read for a job to the walk: its content, prepared run and
// scan (all owned by the caller until now; data null when the read
// failed). The caller has taken the read off its batch's running count.
// When the walk gave the job up meanwhile, or left its batch, it is all
// dropped; a content buffer the walk gave up goes to the spares (see
// readMissedContent). Under lock.
static void storeRead(ReadAheadPool& pool, ReadAheadBatch* batch, size_t index, num expected, char* data, num bytes,
                      num allocated, PreparedRun run, ReadAheadScan found, num front) {
  if (batch->abandoned) {
    // Dropping the batch took a running job off the budget; one the walk
    // gave up while it was read, it did not.
    if (batch->jobs[index].state.get() != READ_RUNNING) pool.buffered -= expected;
    free(data);
    free(run.room);
    if (batch->running == 0) freeJobs(batch);
    return;
  }
  ReadAheadJob& done = batch->jobs[index];
  if (done.state.get() != READ_RUNNING) {   // the walk gave it up while it was read
    pool.buffered -= expected;
    putSpare(pool, data, allocated);
    free(run.room);
    wakeForBudget(pool);
    return;
  }
  done.data = data;
  done.bytes = data ? bytes : 0;
  done.capacity = data ? allocated : 0;
  done.run = run;
  done.scan = found;
  done.offset = front;
  pool.buffered += done.bytes + run.capacity - expected;
  if (!done.state.change(READ_RUNNING, READ_DONE)) {   // given up just now: nothing of it is taken
    pool.buffered -= done.bytes + run.capacity;
    putSpare(pool, data, allocated);
    free(run.room);
    done.data = nullptr;
    done.run = PreparedRun{nullptr, 0, 0, 0, nullptr, 0, 0};
    wakeForBudget(pool);
    return;
  }
  // Only the read the walk waits for wakes it: each wake-up in vain costs
  // the walk's thread a turn at the processors.
  if (pool.walkWaits && pool.waitedBatch == batch && pool.waitedJob == index) {
    pool.walkWaits = false;
    pool.readDone.notify_one();
  }
}

// A job a thread has just made running, with what it needs to read it.
struct JobStart {
  ReadAheadBatch* batch;
  size_t index;         // the job in batch
  const char* name;     // the job's name (the batch owns it)
  num expected;         // bytes the listing gave
  num time;             // file time the listing gave
  num front;            // bytes to leave in front of the content
  bool prepare;         // prepare the plain lines
  bool scan;            // count LFs, look for CRs and NULs
  bool below;           // its batch lies below the top of the stack
  SpareBuffer spare;    // a buffer to fill (owned), or none
};

// Counts a job the caller has just made running as read: in its batch's
// running count, in the budget, and with a spare buffer to fill. Under lock.
static JobStart beginJob(ReadAheadPool& pool, ReadAheadBatch* batch, size_t index, bool below) {
  ReadAheadJob& job = batch->jobs[index];
  if (below) pool.belowTop++;
  batch->running++;
  pool.buffered += job.expected;
  num front = pool.scanWholeFiles ? wholeFileHeaderBytes(job.name) : 0;
  return JobStart{batch,          index,          job.name,           job.expected,
                  job.time,       front,          pool.prepareRuns,   pool.scanWholeFiles,
                  below,          takeSpare(pool, front + job.expected + 1 + READ_AHEAD_ROOM)};
}

// Reads a whole file as one reader does, prepares its plain lines and
// scans it, as the job asks; the content buffer, or null when the read
// failed. The spare buffer is taken in every case.
static char* readAndPrepare(const JobStart& start, char* spare, num spareCapacity, num* outBytes, num* outAllocated,
                            PreparedRun* outRun, ReadAheadScan* outFound) {
  char* data = readWholeFile(start.name, start.expected, start.front, spare, spareCapacity, outBytes, outAllocated);
  const char* content = data ? data + start.front : nullptr;
  *outRun = PreparedRun{nullptr, 0, 0, 0, nullptr, 0, 0};
  if (data && start.prepare) prepareRun(start.name, start.expected, start.time, content, *outBytes, outRun);
  // The content is in this processor's cache now; on the walk's thread
  // these two passes would each fetch it once more.
  *outFound = ReadAheadScan{false, 0, false, false};
  if (data && start.scan)
    *outFound = ReadAheadScan{true, countLineFeeds(content, *outBytes), memchr(content, '\r', (size_t)*outBytes) != nullptr,
                              memchr(content, 0, (size_t)*outBytes) == nullptr};
  return data;
}

// ---- reading a large file in slices -----------------------------------------------------

// Whether a slice of the split waits for a thread to claim it. Under lock.
static bool hasSliceToClaim(const SplitRead* split) {
  return split->nextRead < split->slices || (split->spreading && split->nextSpread < split->slices);
}

// The oldest large file with a slice to claim, or null. Under lock.
static SplitRead* splitToHelp(ReadAheadPool& pool) {
  for (SplitRead* split = pool.splits; split; split = split->next)
    if (hasSliceToClaim(split)) return split;
  return nullptr;
}

// A round of slices begins: the idle readers, and the walk when it waits
// for this very file, come to claim them. Under lock.
static void announceSlices(ReadAheadPool& pool, SplitRead* split) {
  if (pool.idleWorkers > 0) pool.workWaits.notify_all();
  if (pool.walkWaits && pool.waitedBatch == split->batch && pool.waitedJob == split->index) {
    pool.walkWaits = false;
    pool.readDone.notify_one();
  }
}

static void freeSplit(SplitRead* split) {
  free(split->scans);
  free(split->spreadAt);
  delete split;
}

// The record of a large job about to be read in slices: the file opened,
// the content buffer ready (the spare, or a new one). Null when the file
// cannot be opened or memory runs out: the caller then reads it whole
// (which reports nothing either: the walk reads a failed file and reports).
// The spare is kept for that read then.
static SplitRead* beginSplit(const JobStart& start) {
  int32_t slices = (int32_t)((start.expected + READ_AHEAD_SLICE_BYTES - 1) / READ_AHEAD_SLICE_BYTES);
  SplitRead* split = new (std::nothrow) SplitRead();
  if (!split) return nullptr;
  split->scans = (SliceScan*)malloc(sizeof(SliceScan) * (size_t)slices);
  split->spreadAt = (num*)malloc(sizeof(num) * (size_t)slices);
  num capacity = start.front + start.expected + 1 + READ_AHEAD_ROOM;
  char* data = start.spare.data && start.spare.capacity >= capacity ? start.spare.data : nullptr;
  if (data) capacity = start.spare.capacity;
  if (!data && split->scans && split->spreadAt) data = (char*)malloc((size_t)capacity);
  intptr_t file = data ? openFileToRead(start.name) : NO_FILE_HANDLE;
  if (file == NO_FILE_HANDLE) {
    if (data != start.spare.data) free(data);
    freeSplit(split);
    return nullptr;
  }
  if (data != start.spare.data) free(start.spare.data);
  *split = SplitRead{start.batch, start.index, start.name,  start.expected, start.time,    start.front,
                     start.prepare, start.scan, start.below, file,          data,          capacity,
                     slices,       split->scans, split->spreadAt, PreparedRun{nullptr, 0, 0, 0, nullptr, 0, 0},
                     0,            0,            false,       0,             0,             nullptr};
  return split;
}

// Reads slice k at its offset and counts what the next round or the walk
// needs of it. No lock.
static void readSlice(SplitRead* split, int32_t k) {
  num offset = (num)k * READ_AHEAD_SLICE_BYTES;
  // The last slice asks for a byte more: a file that grew since its listing
  // says so.
  num asked = k + 1 < split->slices ? READ_AHEAD_SLICE_BYTES : split->expected - offset + 1;
  char* at = split->data + split->front + offset;
  num got = readOpenFileAt(split->file, at, asked, offset);
  SliceScan& slice = split->scans[k];
  slice = SliceScan{got, 0, false, false, false, 0, 0};
  if (got <= 0) return;
  // The slice is in this processor's cache now.
  if (split->prepare || split->scan) slice.lineFeeds = countLineFeeds(at, got);
  if (split->scan) {
    slice.withReturns = memchr(at, '\r', (size_t)got) != nullptr;
    slice.withNul = memchr(at, 0, (size_t)got) != nullptr;
  }
}

// Spreads slice k's lines into the room at their place. No lock.
static void spreadSlice(SplitRead* split, int32_t k) {
  const char* content = split->data + split->front;
  num from = (num)k * READ_AHEAD_SLICE_BYTES, to = from + split->scans[k].bytes;
  if (k == 0) from = split->run.firstLineBytes;   // the first line goes into the front
  spreadPlainLines(content + from, content + to, split->run.room + split->spreadAt[k], k == 0, &split->scans[k]);
}

// After the last slice was read (no lock): when the content is exactly the
// file as listed and may be all plain lines, allocates the room and places
// each slice's lines in it; true then, and the slices are to be spread.
// Else the content stays as read (a file that changed size since its
// listing is read again whole, as one reader reads it) and false.
static bool joinSplit(SplitRead* split) {
  closeFileHandle(split->file);
  split->file = NO_FILE_HANDLE;
  bool whole = true;
  for (int32_t k = 0; k < split->slices && whole; k++) {
    num asked = k + 1 < split->slices ? READ_AHEAD_SLICE_BYTES : split->expected - (num)k * READ_AHEAD_SLICE_BYTES;
    whole = split->scans[k].bytes == asked;
  }
  if (!whole) {
    JobStart again{split->batch, split->index, split->name,  split->expected, split->time,
                   split->front, split->prepare, split->scan, split->below,    SpareBuffer{nullptr, 0}};
    num bytes = 0, allocated = 0;
    ReadAheadScan found;
    // A failed read of a slice fails here too, or finds what the file holds now.
    char* data = readAndPrepare(again, split->data, split->capacity, &bytes, &allocated, &split->run, &found);
    split->data = data;
    split->capacity = allocated;
    split->scans[0] = SliceScan{data ? bytes : -1, found.lineFeeds, found.withReturns, !found.withoutNul, false, 0, 0};
    split->slices = 1;
    return false;
  }
  const char* content = split->data + split->front;
  num bytes = split->expected;
  if (!split->prepare || !mayPrepare(content, bytes) || content[bytes - 1] != '\n') return false;
  const char* firstEnd = (const char*)memchr(content, '\n', (size_t)(SNAP_LINE_MAX < bytes ? SNAP_LINE_MAX : bytes));
  if (!firstEnd) return false;
  num firstLength = firstEnd - content + 1;
  if (holdsChangedByte(content, firstLength)) return false;
  num feeds = 0;
  for (int32_t k = 0; k < split->slices; k++) feeds += split->scans[k].lineFeeds;
  if (feeds < 2 || feeds - 1 > (num)UINT32_MAX) return false;
  num runBytes = bytes - firstLength, runLines = feeds - 1;
  num front = preparedFront(split->name, split->expected, split->time, firstLength);
  num capacity = preparedCapacity(front, runBytes);
  // As in copyPlainLines: more lines than the room has blanks for, no run.
  if (front + runBytes + runLines + PREPARED_ROOM_SPARE / 2 > capacity) return false;
  char* room = (char*)malloc((size_t)capacity);
  if (!room) return false;
  mapFreshBytes(room, front + runBytes + runLines + 1);   // the slices are spread into all of it
  num lfsBefore = 0;   // LFs of the run before the slice
  for (int32_t k = 0; k < split->slices; k++) {
    num from = k == 0 ? firstLength : (num)k * READ_AHEAD_SLICE_BYTES;
    split->spreadAt[k] = front + (from - firstLength) + lfsBefore;
    lfsBefore += split->scans[k].lineFeeds - (k == 0 ? 1 : 0);
  }
  room[front + runBytes + runLines] = '\0';
  split->run = PreparedRun{nullptr, runBytes, (uint32_t)runLines, front, room, capacity, firstLength};
  return true;
}

// Whether the spread slices hold plain lines across their cuts too: every
// line within SNAP_LINE_MAX bytes with its LF, none beginning with a colon.
static bool spreadIsPlain(const SplitRead* split) {
  const char* content = split->data + split->front;
  num open = 0;   // bytes of the line that runs on into the next slice
  for (int32_t k = 0; k < split->slices; k++) {
    const SliceScan& slice = split->scans[k];
    if (!slice.plain) return false;
    const char* at = content + (num)k * READ_AHEAD_SLICE_BYTES;
    if (k > 0 && at[-1] == '\n' && at[0] == ':') return false;
    if (slice.lineFeeds > 0) {
      if (open + slice.headBytes > SNAP_LINE_MAX) return false;
      open = slice.tailBytes;
    } else if ((open += slice.bytes) > SNAP_LINE_MAX) {
      return false;
    }
  }
  return true;
}

// After the last round (the caller ended its last slice): hands the file
// to the walk and frees the record. Under lock.
static void finishSplit(ReadAheadPool& pool, SplitRead* split) {
  for (SplitRead** link = &pool.splits; *link; link = &(*link)->next) {
    if (*link != split) continue;
    *link = split->next;
    break;
  }
  ReadAheadBatch* batch = split->batch;
  batch->jobs[split->index].split = nullptr;
  if (split->below) pool.belowTop--;
  batch->running--;
  char* data = split->data;
  bool failed = false;
  num bytes = 0;
  ReadAheadScan found{split->scan, 0, false, true};
  for (int32_t k = 0; k < split->slices; k++) {
    const SliceScan& slice = split->scans[k];
    failed = failed || slice.bytes < 0;
    bytes += slice.bytes;
    found.lineFeeds += slice.lineFeeds;
    found.withReturns = found.withReturns || slice.withReturns;
    found.withoutNul = found.withoutNul && !slice.withNul;
  }
  if (!split->scan) found = ReadAheadScan{false, 0, false, false};
  if (failed || !data) {
    free(data);
    data = nullptr;
  }
  if (!data || (split->spreading && !spreadIsPlain(split))) {
    free(split->run.room);
    split->run = PreparedRun{nullptr, 0, 0, 0, nullptr, 0, 0};
  }
  storeRead(pool, batch, split->index, split->expected, data, bytes, split->capacity, split->run, found, split->front);
  freeSplit(split);
}

// Claims and works on slices of the split while there are any, and goes on
// to the next round, or hands the file over, when it ends a round's last
// slice. Under lock on entry and return; the split may be gone on return.
static void workOnSplit(ReadAheadPool& pool, std::unique_lock<std::mutex>& guard, SplitRead* split) {
  while (hasSliceToClaim(split)) {
    bool reading = split->nextRead < split->slices;
    int32_t k = reading ? split->nextRead++ : split->nextSpread++;
    guard.unlock();
    if (reading)
      readSlice(split, k);
    else
      spreadSlice(split, k);
    guard.lock();
    // While this thread holds the lock after ending a slice that was not
    // the last of its round, the split stays: the last one is still to end.
    if (reading ? ++split->readsDone < split->slices : ++split->spreadsDone < split->slices) continue;
    if (reading) {
      guard.unlock();
      bool spread = joinSplit(split);
      guard.lock();
      if (spread) {
        split->spreading = true;
        announceSlices(pool, split);
        continue;
      }
    }
    finishSplit(pool, split);
    return;
  }
}

// Reads a job begun by beginJob: a large one in slices, with whoever comes
// to help, else whole. Wakes the next worker (wakeNext) and frees the
// excess spares (when given) first, without the lock. Under lock on entry
// and return.
static void runJob(ReadAhead& ra, std::unique_lock<std::mutex>& guard, const JobStart& start, bool wakeNext,
                   std::vector<SpareBuffer>* excess) {
  ReadAheadPool& pool = *ra.pool;
  guard.unlock();
  if (wakeNext) pool.workWaits.notify_one();
  if (excess)
    for (SpareBuffer& extra : *excess) free(extra.data);
  pool.sink->beforeRead(start.name);
  SplitRead* split = start.expected >= READ_AHEAD_SPLIT_BYTES ? beginSplit(start) : nullptr;
  if (split) {
    guard.lock();
    ra.counts.filesInSlices++;
    SplitRead** link = &pool.splits;
    while (*link) link = &(*link)->next;
    *link = split;
    start.batch->jobs[start.index].split = split;
    announceSlices(pool, split);
    workOnSplit(pool, guard, split);
    return;
  }
  num bytes = 0, allocated = 0;
  PreparedRun run;
  ReadAheadScan found;
  char* data = readAndPrepare(start, start.spare.data, start.spare.capacity, &bytes, &allocated, &run, &found);
  guard.lock();
  if (start.below) pool.belowTop--;
  start.batch->running--;
  storeRead(pool, start.batch, start.index, start.expected, data, bytes, allocated, run, found, start.front);
}

static void workOnReads(ReadAhead& ra) {
  ReadAheadPool& pool = *ra.pool;
  std::unique_lock<std::mutex> guard(pool.lock);
  for (;;) {
    ReadAheadBatch* batch = nullptr;
    ReadAheadJob* job = nullptr;
    SplitRead* split = nullptr;
    bool below = false;
    // Wake-ups cost a system call each: the walk and the listings wake a
    // worker only when one waits and there is something for it. Slices of
    // large files come first, and are all read before a worker ends.
    for (;;) {
      while ((split = splitToHelp(pool)) == nullptr && !pool.ending && (job = pickJob(ra, &batch, &below)) == nullptr) {
        pool.idleWorkers++;
        pool.workWaits.wait(guard);
        pool.idleWorkers--;
      }
      if (split || pool.ending) break;
      if (job->state.change(READ_WAITING, READ_RUNNING)) break;
      batch->nextRead++;   // the walk gave it up meanwhile
    }
    if (split) {
      workOnSplit(pool, guard, split);
      continue;
    }
    if (pool.ending) return;
    // Each worker wakes the next one while there is more to read, so that
    // the walk wakes one at most.
    bool wakeNext = pool.idleWorkers > 0 && job + 1 < batch->jobs.data() + batch->jobs.size();
    batch->nextRead++;
    JobStart start = beginJob(pool, batch, (size_t)(job - batch->jobs.data()), below);
    std::vector<SpareBuffer> excess;
    takeExcessSpares(pool, &excess);
    runJob(ra, guard, start, wakeNext, &excess);
  }
}

// ---- the lister ------------------------------------------------------------------------------

static char* copyName(const char* name) { return dupBytes(name, (long)strlen(name)); }

// Appends an entry to a listing's growing array (*room entries allocated);
// false when memory runs out (the entry is then released).
static bool appendEntry(Coi*** entries, int32_t* count, int32_t* room, Coi* entry) {
  if (*count == *room) {
    int32_t grown = *room == 0 ? 64 : *room * 2;
    Coi** larger = (Coi**)realloc(*entries, sizeof(Coi*) * (size_t)grown);
    if (!larger) {
      releaseCoi(entry);
      return false;
    }
    *entries = larger;
    *room = grown;
  }
  (*entries)[(*count)++] = entry;
  return true;
}

// A job for a file the walk is expected to write; false when memory runs
// out (the file is then read the usual way).
static bool addJob(ReadAheadBatch* batch, Coi* entry) {
  char* name = copyName(entry->getName());
  if (!name) return false;
  try {
    batch->jobs.push_back(ReadAheadJob{name, entry->getSize() > 0 ? entry->getSize() : 0, entry->getTime(),
                                       JobState(READ_WAITING), nullptr, 0, 0, PreparedRun{nullptr, 0, 0, 0, nullptr, 0, 0},
                                       ReadAheadScan{false, 0, false, false}, 0, nullptr});
  } catch (const std::bad_alloc&) {
    free(name);
    return false;
  }
  return true;
}

static ReadAheadBatch* newBatch() {
  ReadAheadBatch* batch = new (std::nothrow) ReadAheadBatch();
  if (!batch) return nullptr;
  batch->nextRead = batch->nextTake = 0;
  batch->running = 0;
  batch->abandoned = false;
  return batch;
}

// Lists one directory the way the walk's traversal lists it (the same
// entries, names and status), with the batch of its files and the names of
// the subdirectories to enter. Null when nothing could be listed, memory
// ran out or a stop was requested; the walk then lists the directory itself.
static ReadAheadPreListing* listAhead(const char* path, const char* root, bool (*wanted)(Coi*, Coi*),
                                      bool (*entered)(Coi*), std::vector<char*>* outDirs) {
  Coi dir(path, root);
  size_t length = strlen(path) + 8;
  char* pattern = (char*)malloc(length);
  ReadAheadPreListing* listing = new (std::nothrow) ReadAheadPreListing{copyName(path), nullptr, 0, newBatch()};
  bool failed = !pattern || !listing || !listing->path || !listing->batch;
  intptr_t handle = NO_FIND_HANDLE;
  FindRecord found;
  int32_t room = 0;
  if (!failed) {
    joinPath(pattern, (long)length, path, "*");
    handle = findFirstEntry(pattern, &found);
  }
  for (bool more = handle != NO_FIND_HANDLE; !failed && more; more = findNextEntry(handle, &found)) {
    if (userAbort) {
      failed = true;
      break;
    }
    if (strcmp(found.name, ".") == 0 || strcmp(found.name, "..") == 0) continue;
    Coi* entry = dir.makeListedEntry(found);
    if (!entry) {
      failed = true;
      break;
    }
    if (strcmp(entry->getName(), path) == 0) {   // as nextEntryExceptSelf skips it
      releaseCoi(entry);
      continue;
    }
    if (!appendEntry(&listing->entries, &listing->count, &room, entry)) {
      failed = true;
      break;
    }
    if (entered(entry)) {
      char* name = copyName(entry->getName());
      try {
        if (name) outDirs->push_back(name);
      } catch (const std::bad_alloc&) {
        free(name);
        failed = true;
      }
    } else if (wanted(&dir, entry) && entry->getSize() <= READ_AHEAD_FILE_LIMIT) {
      addJob(listing->batch, entry);
    }
  }
  if (handle != NO_FIND_HANDLE) findClose(handle);
  free(pattern);
  if (failed || handle == NO_FIND_HANDLE) {
    if (listing) {
      freeEntries(listing->entries, 0, listing->count);
      if (listing->batch) freeJobs(listing->batch);
      free(listing->path);
      delete listing;
    }
    for (char* name : *outDirs) free(name);
    outDirs->clear();
    return nullptr;
  }
  if (listing->batch->jobs.empty()) {
    delete listing->batch;
    listing->batch = nullptr;
  }
  return listing;
}

static void workOnListings(ReadAheadPool& pool) {
  std::unique_lock<std::mutex> guard(pool.lock);
  std::vector<SpentListing> spent;
  for (;;) {
    while (!pool.ending && pool.spentListings.empty() &&
           (pool.frames.empty() || pool.aheadEntries >= LIST_AHEAD_ENTRIES))
      pool.listerWaits.wait(guard);
    if (pool.ending) return;
    // Listing first: the walk may wait for the next one; the spent
    // listings only hold memory meanwhile, up to a bound.
    bool listingWaits = !pool.frames.empty() && pool.aheadEntries < LIST_AHEAD_ENTRIES;
    if (!pool.spentListings.empty() && (!listingWaits || pool.spentListings.size() >= SPENT_LISTINGS_HELD)) {
      spent.swap(pool.spentListings);
      guard.unlock();
      releaseSpentListings(&spent);
      guard.lock();
      continue;
    }
    ReadAheadFrame& top = pool.frames.back();
    if (top.next == top.dirs.size()) {
      pool.frames.pop_back();
      continue;
    }
    char* path = top.dirs[top.next++];
    char* root = copyName(pool.frameRoot ? pool.frameRoot : "");
    uint64_t generation = pool.generation;
    bool (*wanted)(Coi*, Coi*) = pool.wanted;
    bool (*entered)(Coi*) = pool.entered;
    pool.listingNow = path;
    guard.unlock();

    std::vector<char*> dirs;
    ReadAheadPreListing* listing = root ? listAhead(path, root, wanted, entered, &dirs) : nullptr;
    free(root);

    guard.lock();
    pool.listingNow = nullptr;
    free(path);
    bool kept = listing && generation == pool.generation;
    if (kept) {
      try {
        pool.ahead.push_back(listing);
        if (!dirs.empty()) pool.frames.push_back(ReadAheadFrame{dirs, 0});
        dirs.clear();
      } catch (const std::bad_alloc&) {
        if (!pool.ahead.empty() && pool.ahead.back() == listing) pool.ahead.pop_back();
        kept = false;
      }
    }
    if (kept) {
      pool.aheadEntries += listing->count;
      if (listing->batch && pool.idleWorkers > 0) pool.workWaits.notify_one();
    } else if (listing) {
      dropPreListing(pool, listing);
    }
    for (char* name : dirs) free(name);
    pool.listedWaits.notify_all();
  }
}

// The listing the lister made of path, or null when it made none: then the
// walk lists path itself. Listings before it in the lister's order are of
// directories the walk passed: they are dropped; so is every listing when
// path is not among them (all were made before its turn). When the lister
// lists path now, or does so next, the walk waits for it. Under lock.
static ReadAheadPreListing* takePreListing(ReadAheadPool& pool, std::unique_lock<std::mutex>& guard, const char* path) {
  for (;;) {
    size_t found = 0;
    while (found < pool.ahead.size() && strcmp(pool.ahead[found]->path, path) != 0) found++;
    bool isThere = found < pool.ahead.size();
    for (size_t i = 0; i < found; i++) {
      pool.aheadEntries -= pool.ahead[i]->count;
      dropPreListing(pool, pool.ahead[i]);
    }
    pool.ahead.erase(pool.ahead.begin(), pool.ahead.begin() + (ptrdiff_t)found);
    pool.aheadUnread = pool.aheadUnread > found ? pool.aheadUnread - found : 0;
    // The lister stopped at the limit is woken once a quarter of it is
    // free, so that it lists several directories for one wake-up.
    if (found > 0) {
      if (pool.aheadEntries < LIST_WAKE_ENTRIES) pool.listerWaits.notify_one();
      wakeForBudget(pool);
    }
    if (isThere) {
      ReadAheadPreListing* listing = pool.ahead.front();
      pool.ahead.pop_front();
      if (pool.aheadUnread > 0) pool.aheadUnread--;
      pool.aheadEntries -= listing->count;
      if (pool.aheadEntries < LIST_WAKE_ENTRIES) pool.listerWaits.notify_one();
      return listing;
    }
    bool listsIt = pool.listingNow && strcmp(pool.listingNow, path) == 0;
    for (size_t level = pool.frames.size(); !pool.listingNow && level-- > 0;) {
      const ReadAheadFrame& frame = pool.frames[level];
      if (frame.next == frame.dirs.size()) continue;
      listsIt = strcmp(frame.dirs[frame.next], path) == 0;
      break;
    }
    if (!listsIt || pool.ending || userAbort) return nullptr;
    pool.listerWaits.notify_one();
    pool.listedWaits.wait(guard);
  }
}

// ---- the session ---------------------------------------------------------------------------

// Starts up to wanted workers and the lister of the read-ahead; false when
// no worker could be started.
static bool startThreads(ReadAhead& ra, int32_t wanted) {
  ReadAheadPool& pool = *ra.pool;
  pool.workerCount = programThreads.lend(pool.workers, wanted, [&ra] { workOnReads(ra); });
  if (pool.workerCount == 0) return false;
  // Without the lister the walk lists every directory itself.
  pool.listerRunning = programThreads.lend(pool.lister, 1, [&pool] { workOnListings(pool); }) == 1;
  return true;
}

// Tells the workers and the lister to end, and waits until they are back.
static void stopThreads(ReadAheadPool& pool) {
  {
    std::lock_guard<std::mutex> guard(pool.lock);
    pool.ending = true;
  }
  pool.workWaits.notify_all();
  pool.listerWaits.notify_all();
  pool.workers.wait();
  pool.workerCount = 0;
  pool.lister.wait();
  pool.listerRunning = false;
}

ReadAheadSession::ReadAheadSession(ReadAhead& readAhead, WalkSink& sink) : readAhead(&readAhead), started(false) {
  if (!readAhead.enabled || readAhead.isRunning()) return;
  if (!readAhead.pool) readAhead.pool = new (std::nothrow) ReadAheadPool();
  if (!readAhead.pool) return;   // the walk reads every file itself
  ReadAheadPool& pool = *readAhead.pool;
  tuneAllocatorForLoads();
  // Half the cores, but two where there are two or three: with one reader
  // the walk catches up with it on most files and reads them itself (on
  // two cores, under Wine 58 s for the kernel tree against 26 s with two
  // readers, natively 5.0 to 5.2 s against 4.2 to 4.9 s).
  int32_t cores = (int32_t)std::thread::hardware_concurrency();
  int32_t wanted = cores / 2;
  if (wanted > READ_AHEAD_WORKERS_MAX) wanted = READ_AHEAD_WORKERS_MAX;
  if (wanted < 2) wanted = cores >= 2 ? 2 : 1;
  {
    std::lock_guard<std::mutex> guard(pool.lock);
    pool.ending = false;
    pool.buffered = 0;
    pool.idleWorkers = 0;
    pool.budgetFull = false;
    pool.wakeBelow = 0;
    pool.belowTop = 0;
    pool.aheadEntries = 0;
    pool.aheadUnread = 0;
    pool.listingNow = nullptr;
    pool.walkWaits = false;
    pool.waitedBatch = nullptr;
    pool.waitedJob = 0;
    readAhead.counts = {0, 0, 0, 0, 0};
    pool.sink = &sink;
    bool runs = (sink.takes & (SINK_TEXT | SINK_TEXT_RUNS)) == (SINK_TEXT | SINK_TEXT_RUNS);
    bool wholeFiles = (sink.takes & SINK_WHOLE_FILES) != 0;
    pool.prepareRuns = runs && !wholeFiles && globalOptions.wrapColumn <= 0 && !globalOptions.rewrap;
    pool.scanWholeFiles = wholeFiles;
  }
  started = startThreads(readAhead, wanted);
}

ReadAheadSession::~ReadAheadSession() {
  if (!started) return;
  ReadAheadPool& pool = *readAhead->pool;
  stopThreads(pool);
  // Listings close their batches as the walk leaves them; a batch left over
  // would belong to a walk that did not unwind.
  for (ReadAheadBatch* batch : pool.stack) freeJobs(batch);
  pool.stack.clear();
  dropListingsAhead(pool);
  free(pool.frameRoot);
  pool.frameRoot = nullptr;
  pool.buffered = 0;
  readAhead->forgetFile();
  for (SpareBuffer& spent : readAhead->spentBuffers) free(spent.data);
  readAhead->spentBuffers.clear();
  releaseSpentListings(&readAhead->spentListings);
  releaseSpentListings(&pool.spentListings);
  freeSpares(pool);
}

ReadAhead::~ReadAhead() { delete pool; }

bool ReadAhead::isRunning() const { return pool && pool->workerCount > 0; }

// ---- one directory ---------------------------------------------------------------------------

// The lister starts anew behind a directory the walk listed itself: with
// its subdirectories, then what remains of the listings the walk is in.
static void restartLister(ReadAhead& ra, Coi* dir, ReadAheadListing* current, bool (*wanted)(Coi*, Coi*),
                          bool (*entered)(Coi*)) {
  ReadAheadPool& pool = *ra.pool;
  if (!pool.listerRunning) return;
  std::vector<ReadAheadFrame> frames;
  bool failed = false;
  const std::vector<ReadAheadListing*>& open = ra.openListings;
  for (size_t level = 0; level <= open.size() && !failed; level++) {
    ReadAheadListing* listing = level < open.size() ? open[level] : current;
    ReadAheadFrame frame{{}, 0};
    for (int32_t i = listing->at; i < listing->count && !failed; i++) {
      if (!entered(listing->entries[i])) continue;
      char* name = copyName(listing->entries[i]->getName());
      try {
        if (!name) throw std::bad_alloc();
        frame.dirs.push_back(name);
      } catch (const std::bad_alloc&) {
        free(name);
        failed = true;
      }
    }
    try {
      if (!frame.dirs.empty() && !failed) {
        frames.push_back(frame);
        frame.dirs.clear();
      }
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    for (char* name : frame.dirs) free(name);
  }
  const char* root = dir->getRoot(true) ? dir->getRoot(true) : dir->getName();
  char* rootCopy = copyName(root);
  std::unique_lock<std::mutex> guard = lockForWalk(pool);
  dropListingsAhead(pool);
  free(pool.frameRoot);
  pool.frameRoot = rootCopy;
  if (failed || !rootCopy) {   // out of memory: the walk lists on its own
    for (ReadAheadFrame& frame : frames)
      for (char* name : frame.dirs) free(name);
    return;
  }
  pool.frames.swap(frames);
  pool.wanted = wanted;
  pool.entered = entered;
  pool.listerWaits.notify_one();
}

// The walk left the outermost listing: the lister stops until the walk
// lists again (between roots the masks change), and what it made is dropped.
static void stopLister(ReadAheadPool& pool) {
  if (!pool.listerRunning) return;
  std::unique_lock<std::mutex> guard = lockForWalk(pool);
  dropListingsAhead(pool);
  while (pool.listingNow) pool.listedWaits.wait(guard);
}

ReadAheadListing::ReadAheadListing(ReadAhead& readAhead)
    : readAhead(&readAhead), entries(nullptr), count(0), at(0), batch(nullptr), open(false) {}

// Hands a listing the walk is done with to the lister, in bunches (or
// releases it at once when no lister runs).
static void giveBackListing(ReadAhead& ra, Coi** entries, int32_t count, ReadAheadBatch* batch) {
  if (!entries && !batch) return;
  ReadAheadPool& pool = *ra.pool;
  std::vector<SpentListing>& spentListings = ra.spentListings;
  bool kept = pool.listerRunning;
  if (kept) {
    try {
      spentListings.push_back(SpentListing{entries, count, batch});
    } catch (const std::bad_alloc&) {
      kept = false;
    }
  }
  if (!kept) {
    freeEntries(entries, 0, count);
    if (batch) freeJobs(batch);
    return;
  }
  if (spentListings.size() < SPENT_LISTINGS_HANDOVER) return;
  std::unique_lock<std::mutex> guard = lockForWalk(pool);
  try {
    pool.spentListings.insert(pool.spentListings.end(), spentListings.begin(), spentListings.end());
    spentListings.clear();
  } catch (const std::bad_alloc&) {
    return;   // they wait for the next bunch
  }
  pool.listerWaits.notify_one();
}

ReadAheadListing::~ReadAheadListing() {
  ReadAheadBatch* own = (ReadAheadBatch*)batch;
  bool toFree = false;
  if (own) {
    ReadAheadPool& pool = *readAhead->pool;
    std::unique_lock<std::mutex> guard = lockForWalk(pool);
    for (size_t i = 0; i < pool.stack.size(); i++) {
      if (pool.stack[i] != own) continue;
      pool.stack.erase(pool.stack.begin() + (ptrdiff_t)i);
      break;
    }
    toFree = leaveBatch(pool, own);
    wakeForBudget(pool);
  }
  giveBackListing(*readAhead, entries, count, toFree ? own : nullptr);
  if (!open) return;
  readAhead->openListings.pop_back();
  if (readAhead->openListings.empty()) stopLister(*readAhead->pool);
}

// Puts a listing's batch on the stack: the walk is in its directory now.
// Under lock.
static void enterBatch(ReadAheadPool& pool, ReadAheadBatch* own, void** outBatch) {
  try {
    pool.stack.push_back(own);
    *outBatch = own;
  } catch (const std::bad_alloc&) {
    dropBatch(pool, own);
    return;
  }
  if (pool.idleWorkers > 0) pool.workWaits.notify_one();
}

bool ReadAheadListing::list(Coi* dir, bool (*wanted)(Coi* dir, Coi* entry), bool (*entered)(Coi* entry)) {
  ReadAheadPool& pool = *readAhead->pool;
  if (pool.listerRunning) {
    ReadAheadPreListing* made = nullptr;
    {
      std::unique_lock<std::mutex> guard = lockForWalk(pool);
      made = takePreListing(pool, guard, dir->getName());
      if (made && made->batch) enterBatch(pool, made->batch, &batch);
    }
    if (made) {
      readAhead->counts.dirsTaken++;
      entries = made->entries;
      count = made->count;
      free(made->path);
      delete made;
      try {
        readAhead->openListings.push_back(this);
        open = true;
      } catch (const std::bad_alloc&) {
        stopLister(pool);   // out of step: the lister stops for this root
      }
      return true;
    }
  }
  int32_t room = 0;
  ReadAheadBatch* own = newBatch();
  bool failed = own == nullptr;
  // A stop request ends the listing too: the walk stops after its first entry.
  while (!failed && !userAbort) {
    Coi* entry = dir->nextEntryExceptSelf();
    if (!entry) break;
    if (!appendEntry(&entries, &count, &room, entry)) {
      failed = true;
      break;
    }
    if (wanted(dir, entry) && entry->getSize() <= READ_AHEAD_FILE_LIMIT) addJob(own, entry);
  }
  if (failed) {
    // What was listed goes back; the caller walks the directory the usual
    // way, which a listing cut short cannot resume.
    freeEntries(entries, 0, count);
    entries = nullptr;
    count = 0;
    if (own) freeJobs(own);
    return false;
  }
  if (own->jobs.empty()) {
    delete own;
  } else {
    std::unique_lock<std::mutex> guard = lockForWalk(pool);
    enterBatch(pool, own, &batch);
  }
  restartLister(*readAhead, dir, this, wanted, entered);
  try {
    readAhead->openListings.push_back(this);
    open = true;
  } catch (const std::bad_alloc&) {
    stopLister(pool);
  }
  return true;
}

Coi* ReadAheadListing::next() {
  if (at == count) return nullptr;
  Coi* entry = entries[at];
  entries[at++] = nullptr;
  return entry;
}

void ReadAheadListing::done(Coi* entry) {
  if (at == 0 || entries[at - 1] != nullptr || entry->getRefCount() != 1) {
    releaseCoi(entry);
    return;
  }
  // What the walk allocated for the entry goes here, on its own heap.
  entry->dropIoState();
  entries[at - 1] = entry;
}

// ---- taking content -------------------------------------------------------------------------------

bool ReadAhead::takeContent(Coi* file) {
  forgetFile();
  missedJobBytes = -1;
  if (!isRunning() || (file->io && (file->io->cache || file->io->fileOpen))) return false;
  char* data = nullptr;
  num bytes = 0, allocated = 0;
  PreparedRun run = {nullptr, 0, 0, 0, nullptr, 0, 0};
  // The stack changes on the walk's thread only: the walk reads it without
  // the lock, and takes a done job without it too.
  handOverSpent(*this);
  if (pool->stack.empty()) return false;
  ReadAheadBatch* batch = pool->stack.back();
  const char* name = file->getName();
  size_t found = batch->nextTake;
  while (found < batch->jobs.size() && strcmp(batch->jobs[found].name, name) != 0) found++;
  if (found == batch->jobs.size()) return false;   // not foreseen: read the usual way
  // Files foreseen before it were not written after all.
  bool tookOff = false;
  for (size_t i = batch->nextTake; i < found; i++) {
    ReadAheadJob& passed = batch->jobs[i];
    if (passed.state.change(READ_WAITING, READ_GIVEN_UP) || passed.state.change(READ_RUNNING, READ_GIVEN_UP)) continue;
    if (passed.state.get() == READ_DONE) {
      pool->buffered -= passed.bytes + passed.run.capacity;
      free(passed.data);
      passed.data = nullptr;
      dropRun(&passed.run);
      passed.state.change(READ_DONE, READ_GIVEN_UP);
      tookOff = true;
    }
  }
  batch->nextTake = found + 1;
  ReadAheadJob& job = batch->jobs[found];
  // A large file no reader has begun yet: the walk begins it itself, and
  // the readers join in as they come free.
  if (job.expected >= READ_AHEAD_SPLIT_BYTES && !walkReadsAll && job.state.get() == READ_WAITING) {
    std::unique_lock<std::mutex> guard = lockForWalk(*pool);
    if (job.state.change(READ_WAITING, READ_RUNNING))
      runJob(*this, guard, beginJob(*pool, batch, found, false), false, nullptr);
  }
  // A small file whose read runs still is not waited for: the walk reads
  // it itself at once, which costs about as much as the wait and keeps the
  // walk's pace its own (the worker drops what it read). A large one is:
  // the reader is well on, and the walk's own way with it (line by line,
  // the store's text growing) costs several times more.
  if (!waitsForReads || walkReadsAll) job.state.change(READ_WAITING, READ_GIVEN_UP);
  ReadAheadState state = job.state.get();
  if (state == READ_RUNNING && !waitsForReads && job.expected < READ_AHEAD_WAIT_BYTES &&
      job.state.change(READ_RUNNING, READ_GIVEN_UP))
    state = READ_GIVEN_UP;
  if (state == READ_WAITING || state == READ_RUNNING) {
    std::unique_lock<std::mutex> guard = lockForWalk(*pool);
    while ((state = job.state.get()) == READ_WAITING || state == READ_RUNNING) {
      // Rather than sleep, the walk reads and prepares slices of a large file.
      if (job.split && hasSliceToClaim(job.split)) {
        workOnSplit(*pool, guard, job.split);
        continue;
      }
      pool->walkWaits = true;
      pool->waitedBatch = batch;
      pool->waitedJob = found;
      pool->readDone.wait(guard);
    }
  }
  if (state != READ_DONE) {
    if (tookOff) wakeForBudgetFromWalk(*pool);
    if (state == READ_GIVEN_UP) missedJobBytes = job.expected;
    return false;
  }
  data = job.data;
  bytes = job.bytes;
  allocated = job.capacity;
  run = job.run;
  ReadAheadScan scan = job.scan;
  num offset = job.offset;
  job.data = nullptr;
  job.run = PreparedRun{nullptr, 0, 0, 0, nullptr, 0, 0};
  job.state.change(READ_DONE, READ_GIVEN_UP);
  pool->buffered -= bytes + run.capacity;
  wakeForBudgetFromWalk(*pool);
  if (!data) return false;   // the read failed: the walk reads it and reports
  if (!file->ioState()) {   // reported there; the file is read the usual way
    free(data);
    free(run.room);
    return false;
  }
  // A prepared run's reader looked at every byte: none was a NUL.
  file->setContentWithin(data, offset, bytes, file->getTime(), run.room != nullptr || (scan.known && scan.withoutNul));
  currentFile = file;
  currentData = data;
  currentOffset = offset;
  currentCapacity = allocated;
  currentScan = scan;
  counts.filesTaken++;
  if (run.room) {
    run.source = data + offset + run.firstLineBytes;
    currentRun = run;
  }
  return true;
}

bool ReadAhead::readMissedContent(Coi* file) {
  num expected = missedJobBytes;
  missedJobBytes = -1;
  if (expected < 0 || !isRunning() || !file->ioState() || file->io->cache || file->io->fileOpen) return false;
  const char* name = file->getName();
  num front = pool->scanWholeFiles ? wholeFileHeaderBytes(name) : 0;
  num bytes = 0, allocated = 0;
  // Into a spare buffer where one is large enough: a buffer allocated and
  // freed for every such file strews the heap with free blocks, and the
  // process heap under Wine searches one list of all free blocks above a
  // few kilobytes for every allocation that large (a load of the kernel
  // tree with one reader took 57 s that way, 43 s with the spares).
  SpareBuffer spare{nullptr, 0};
  {
    std::unique_lock<std::mutex> guard = lockForWalk(*pool);
    spare = takeSpare(*pool, front + expected + 1 + READ_AHEAD_ROOM);
  }
  char* data = readWholeFile(name, expected, front, spare.data, spare.capacity, &bytes, &allocated);
  if (!data) return false;   // the walk reads it the usual way and reports
  file->setContentWithin(data, front, bytes, file->getTime(), false);
  currentFile = file;
  currentData = data;
  currentOffset = front;
  currentCapacity = allocated;
  currentScan = ReadAheadScan{false, 0, false, false};
  counts.filesReadByWalk++;
  return true;
}

const PreparedRun* ReadAhead::getPreparedRun() const { return currentRun.room ? &currentRun : nullptr; }

char* ReadAhead::adoptPreparedRoom(num* outCapacity) {
  if (!currentRun.room || runAdopted) return nullptr;
  runAdopted = true;
  // The store's first line end after the front comes there: the byte it
  // puts behind what it holds would otherwise stand in for the run's first.
  adoptedFirstByte = currentRun.room[currentRun.front];
  *outCapacity = currentRun.capacity;
  return currentRun.room;
}

bool ReadAhead::takePreparedRun(const char* source, num length, uint32_t lines, num front, const char* text,
                                char** outRoom, num* outCapacity) {
  if (!currentRun.room || source != currentRun.source || length != currentRun.bytes || lines != currentRun.lines ||
      front != currentRun.front || (runAdopted && text != currentRun.room))
    return false;
  if (runAdopted) currentRun.room[front] = adoptedFirstByte;
  *outRoom = currentRun.room;
  *outCapacity = currentRun.capacity;
  counts.runsTaken++;
  currentRun.room = nullptr;
  runAdopted = false;
  dropRun(&currentRun);
  return true;
}

void ReadAhead::forgetFile() {
  if (runAdopted) currentRun.room = nullptr;   // a block holds it
  runAdopted = false;
  dropRun(&currentRun);
  // The writer is done with the content: the buffer goes back to the
  // readers (handOverSpent); when it cannot be kept, the file frees it.
  if (currentFile && currentFile->io && currentData && currentFile->io->cache == currentData + currentOffset) {
    try {
      spentBuffers.push_back(SpareBuffer{currentData, currentCapacity});
      currentFile->io->cache = nullptr;
      currentFile->io->cacheBlock = nullptr;
      currentFile->io->cacheSize = currentFile->io->cachePos = 0;
    } catch (const std::bad_alloc&) {
    }
  }
  currentFile = nullptr;
  currentData = nullptr;
  currentOffset = 0;
  currentScan = ReadAheadScan{false, 0, false, false};
}

char* ReadAhead::takeBuffer(const char* name, num bytes, num room, num* outOffset, ReadAheadScan* outScan) {
  if (!currentFile || !currentFile->io || !currentData || currentFile->io->cache != currentData + currentOffset ||
      currentFile->io->cacheSize != bytes || currentOffset + bytes + room > currentCapacity ||
      strcmp(currentFile->getName(), name) != 0)
    return nullptr;
  *outOffset = currentOffset;
  if (outScan) *outScan = currentScan;
  char* buffer = currentData;
  currentFile->io->cache = nullptr;
  currentFile->io->cacheBlock = nullptr;
  currentFile->io->cacheSize = currentFile->io->cachePos = 0;
  return buffer;
}
