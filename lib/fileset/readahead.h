// Read-ahead of a snapfile walk: while the walk writes one file after the
// other on its own thread, worker threads read the files it will come to
// next into memory, so that the walk's thread finds each file's content
// waiting instead of opening and reading it itself.
//
// The one idea: the walk stays exactly as it is, in its order, on its one
// thread; the workers only guess which files come next and read them. A
// directory's listing is taken whole before its entries are walked, and the
// files it will write become one batch on a stack of batches, the deepest
// directory on top: that is the order in which a depth-first walk meets
// them, so the workers read from the top down. When the walk reaches a file,
// it takes the content read for it, or, when the guess missed or the read
// of a small file has not finished, reads the file the usual way: the walk
// waits only for a large file that a worker reads already.
// Whatever is taken is what the file held when it was read, as with the
// walk's own reads; a file is never read twice into the stream.
//
// A file of READ_AHEAD_SPLIT_BYTES or more is read in slices, each at its
// own offset, by as many readers as are free, and by the walk itself while
// it waits for it; once every slice is read the prepared lines (below) are
// written slice by slice too, each where the LFs before it put it. The walk
// then takes the file as if one reader had read it.
//
// A reader also prepares the text sink's work for a file of nothing but
// plain lines (those the writer hands over in runs): every line after the
// first in the form the store keeps it (a blank before each LF), already in
// a buffer of the size the store's text of the entry will need. The block
// the entry's header line begins takes that buffer as its text at once
// (adoptPreparedRoom), so that the header, name and first line go into the
// room left for them in front; when the writer sends the other lines as one
// run, the store keeps the lines prepared behind them (takePreparedRun)
// instead of copying them, after checking that the buffer holds exactly
// what the copy would have written there.
//
// A lister thread lists the directories ahead of the walk, in the order in
// which the walk will enter them (each directory's subdirectories, one after
// the other, depth first, with the walk's own tests for which it enters), so
// that the readers see the files of the directories to come and the walk
// takes each listing made. It starts from a directory the walk listed
// itself and what remains of its parents' listings; when the walk enters a
// directory it did not foresee, it lists that one itself and the lister
// starts anew from there. It stays a bounded number of entries ahead.
//
// Each walk owns its read-ahead (ReadAhead, below: FileWalk::readAhead),
// with its own workers, lister and switches, so that two walks read ahead
// side by side; whoever takes content for the walk is handed it.
//
// Not here: what the walk does with the content (lib/fileset/snapwriter.h reads it
// through the Coi's whole-file cache). Files larger than a limit, and every
// file while the read-ahead is off, are read the usual way.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/basic.h"

struct Coi;
struct WalkSink;
struct ReadAhead;
struct ReadAheadBatch;

// ---- limits ---------------------------------------------------------------------

const int32_t READ_AHEAD_WORKERS_MAX = 4;              // worker threads at most
const num READ_AHEAD_BYTES = 96 * 1048576;              // bytes read and not yet taken, at most
const num READ_AHEAD_FILE_LIMIT = 64 * 1048576;        // larger files are read the usual way
const num READ_AHEAD_WAIT_BYTES = 256 * 1024;          // the walk waits for a running read of a file this large
const num READ_AHEAD_ROOM = 1024;                      // bytes allocated behind a file's content
const num READ_AHEAD_SLICE_BYTES = 512 * 1024;         // a large file is read and prepared in slices of this size
const num READ_AHEAD_SPLIT_BYTES = 2 * READ_AHEAD_SLICE_BYTES;   // files this large are read in slices
const int32_t READ_AHEAD_BELOW_TOP = 1;                // workers at most on directories the walk left for a subdirectory
const int32_t READ_AHEAD_SPARES = 64;                  // content buffers kept for the readers to use again, at most
const num READ_AHEAD_SPARE_BYTES = 8 * 1048576;        // bytes allocated for them, at most
const int32_t LIST_AHEAD_ENTRIES = 8192;               // entries listed and not yet taken by the walk, at most
const int32_t LIST_WAKE_ENTRIES = LIST_AHEAD_ENTRIES * 3 / 4;   // the lister stopped at the limit goes on below this

// What the walk took from the workers since its last session began.
struct ReadAheadCounts {
  int32_t filesTaken;   // files whose content a worker read
  int32_t runsTaken;    // prepared runs a store took as its text
  int32_t dirsTaken;    // directory listings the lister made
  int32_t filesReadByWalk;   // foreseen files the walk read whole itself (readMissedContent)
  int32_t filesInSlices;     // files read in slices by several threads
};

// ---- the session ----------------------------------------------------------------------

// Starts the workers of a walk's read-ahead for one run of the walk and
// stops them when it goes out of scope; what the walk's sink takes
// (SINK_..., lib/fileset/walk.h) says whether the readers prepare runs of
// lines or whole files, and a reader calls its beforeRead before each read.
// Nothing happens when the read-ahead is switched off, no thread can be
// made, or a session of it runs already (the outer one serves).
struct ReadAheadSession {
  ReadAhead* readAhead;   // the read-ahead it runs
  bool started;           // this session started the workers

  ReadAheadSession(ReadAhead& readAhead, WalkSink& sink);
  ~ReadAheadSession();
  ReadAheadSession(const ReadAheadSession&) = delete;
  ReadAheadSession& operator=(const ReadAheadSession&) = delete;
};

// ---- one directory ---------------------------------------------------------------------

// The entries of one directory, listed whole before they are walked, and the
// batch of its files handed to the workers. The walk takes the entries one
// by one with next(); when the scope ends, entries not taken are released
// and content not taken is dropped.
struct ReadAheadListing {
  ReadAhead* readAhead;   // the read-ahead of the walk that lists
  Coi** entries;      // listed entries, owned: a slot holds one reference, or null while next() gave it out
  int32_t count;      // entries listed
  int32_t at;         // the next entry next() returns
  void* batch;        // the workers' batch of this directory, or null
  bool open;          // counted among the walk's open listings

  explicit ReadAheadListing(ReadAhead& readAhead);
  ~ReadAheadListing();
  ReadAheadListing(const ReadAheadListing&) = delete;
  ReadAheadListing& operator=(const ReadAheadListing&) = delete;

  // Lists dir (its traversal open) to the end, or until userAbort is set,
  // and hands the workers the entries for which wanted says true; when the
  // lister listed dir already, takes its listing instead. entered tells
  // which entries the walk will enter as directories (the lister's guide).
  // False when the listing could not be held (out of memory): nothing was
  // listed and the caller walks dir the usual way. The walk's listings nest:
  // each ends before the one that was made before it.
  bool list(Coi* dir, bool (*wanted)(Coi* dir, Coi* entry), bool (*entered)(Coi* entry));
  // The next listed entry (its reference goes to the caller), or null.
  Coi* next();
  // The caller is done with the entry next() returned last: its reference
  // comes back, so that the entry is released with the listing, on the
  // lister's thread, which made it (a release on the walk's thread would
  // wait for the lock of the lister's heap); its I/O record, which the walk
  // made, is freed at once. An entry someone else holds a reference to is
  // released at once.
  void done(Coi* entry);
};

// ---- taking content ---------------------------------------------------------------------

// The store form of the plain lines of a file after its first line, as a
// reader prepared it. Invariant: room holds, from offset front on, bytes +
// lines bytes (each of the lines' LF with a blank before it) and a NUL;
// capacity >= that + 32.
struct PreparedRun {
  const char* source;    // the lines in the content (the Coi's cache), after the first line
  num bytes;             // bytes of those lines in the content
  uint32_t lines;        // lines among them
  num front;             // bytes of the entry's text before them in the store: header, name and first line
  char* room;            // the buffer (malloc'ed, owned), or null
  num capacity;          // bytes allocated for room
  num firstLineBytes;    // bytes of the content's first line, its LF included
};

// What a reader found in a content it read for the whole-file mode.
struct ReadAheadScan {
  bool known;            // the fields below were counted
  uint32_t lineFeeds;    // LFs in the content
  bool withReturns;      // the content holds a CR
  bool withoutNul;       // the content holds no NUL
};

// ---- the read-ahead of one walk -------------------------------------------------------

struct ReadAheadPool;   // the workers, the lister and what they share (lib/fileset/readahead.cpp)

// A content buffer the walk is done with, for the readers to fill again.
struct SpareBuffer {
  char* data;      // owned
  num capacity;    // bytes allocated
};

// A listing the walk is done with, for the lister to release: its heap
// made the entries, their array and the batch's names, and a free on the
// walk's thread would wait for that heap's lock while the lister allocates.
struct SpentListing {
  Coi** entries;           // the array (owned), its slots holding the references left (or null)
  int32_t count;           // slots
  ReadAheadBatch* batch;   // the batch to free with it (owned), or null
};

// The read-ahead of one walk (FileWalk::readAhead): its switches and
// counts, the pool of its workers and lister, and what the walk's thread
// took of their work for the file it writes. Everything but the pool is
// the walk's thread's alone; the snapfile writer and the store the walk
// loads into take the content and the prepared runs through it.
struct ReadAhead {
  // The walk reads ahead (on at start; tests turn it off to load the
  // sequential way).
  bool enabled = true;
  // The walk waits until the workers have read each file they foresaw
  // (off: it reads a file itself whose read has not finished). Tests turn
  // it on, so that every foreseen file comes from the workers.
  bool waitsForReads = false;
  // The walk gives up every foreseen file's read and reads the file itself
  // (readMissedContent). Tests turn it on, so that every foreseen file
  // comes from the walk's own whole read.
  bool walkReadsAll = false;
  ReadAheadCounts counts = {0, 0, 0, 0, 0};

  ReadAhead() = default;
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // True while workers read ahead for the running walk.
  bool isRunning() const;

  // Gives file the content read ahead for it as its whole-file cache (the
  // Coi then owns the buffer), and keeps its prepared run (getPreparedRun)
  // until the next file. False when there is none (also while it is still
  // being read): the file is read the usual way.
  bool takeContent(Coi* file);
  // After takeContent found no content for a file it foresaw (no reader
  // had begun it, or the walk gave up a small file's running read): reads
  // the file whole now, on the caller's thread, as a reader would, and
  // gives it to the file as its whole-file cache, so that the binary probe
  // and the writer's reads open it once between them instead of once each.
  // False when the file was not such a one or cannot be read (it is then
  // read the usual way, which reports the failure).
  bool readMissedContent(Coi* file);
  // The prepared run of the file whose content was taken last, or null.
  const PreparedRun* getPreparedRun() const;
  // The room of the prepared run of the file the writer is at, for the
  // block its entry starts, to hold the entry's text from the first line
  // on: the header, name and first line then go straight into the front,
  // and the prepared lines stand behind them already. The block owns the
  // buffer (capacity bytes) from then on. Null when there is none, or it
  // was given.
  char* adoptPreparedRoom(num* outCapacity);
  // When the run of length bytes and lines lines at source is the prepared
  // run, and front bytes of the entry's text stand before it: its room and
  // capacity. The caller copies the front into the room, unless it is its
  // text already (the room adopted, text is the caller's text: then the
  // run's first byte is put back where the caller's terminator went). Else
  // false and nothing changes (an adopted room stays the caller's text).
  bool takePreparedRun(const char* source, num length, uint32_t lines, num front, const char* text, char** outRoom,
                       num* outCapacity);
  // The writer is done with the file whose content was taken last: its
  // prepared run, when no store took it, is freed.
  void forgetFile();
  // The buffer holding the content of the file the writer is at, when its
  // content was read ahead, its name is name, it holds exactly bytes bytes
  // and its buffer has room for at least room bytes more: the caller then
  // owns the buffer (malloc'ed; the content *outOffset bytes into it, where
  // the whole-file mode's header goes), the file no longer has it as its
  // cache, and *outScan (when given) says what the reader found in it. Else
  // null and nothing changes.
  char* takeBuffer(const char* name, num bytes, num room, num* outOffset, ReadAheadScan* outScan = nullptr);

  // The workers, the lister and what they share (owned); made by the first
  // session, kept for the later ones.
  ReadAheadPool* pool = nullptr;
  // The prepared run of the file being written, taken with its content.
  PreparedRun currentRun = {nullptr, 0, 0, 0, nullptr, 0, 0};
  bool runAdopted = false;      // a block holds currentRun's room as its text (adoptPreparedRoom)
  char adoptedFirstByte = 0;    // the first byte of the run in that room, as its reader wrote it
  Coi* currentFile = nullptr;   // the file whose content was taken last, until the writer is done
  char* currentData = nullptr;  // the buffer its content lies in
  num currentOffset = 0;        // bytes of the buffer in front of the content
  num currentCapacity = 0;      // bytes allocated for the buffer
  ReadAheadScan currentScan = {false, 0, false, false};   // what its reader found in the content
  num missedJobBytes = -1;      // bytes the listing gave the file whose content takeContent missed, or -1
  std::vector<SpareBuffer> spentBuffers;      // content the walk is done with, not yet handed over (owned)
  std::vector<SpentListing> spentListings;    // listings the walk is done with, not yet handed over
  std::vector<ReadAheadListing*> openListings;   // the listings the walk is in, the outermost first
};
