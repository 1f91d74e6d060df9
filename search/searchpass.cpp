// Search passes: every line of every text the path mask selects is matched
// against the find expression; the pass counts the hit lines, marks them in
// the hit map beside the scroll bar and makes the first one current.
//
// A pass runs on the user-interface thread. It reads the clock only every
// 1,024 lines and asks for pending input only once 50 ms have passed; when
// input waits it gives up at once and schedules a new pass, which starts
// over. The clock and the input test are the platform port's (lib/port.h),
// so that the giving way can be driven without a window.
//
// The lines that match are found by the fast path (search/fastsearch.h): on
// one thread in steps that end where the line-by-line pass would read the
// clock, so that it gives way at the same lines; on a large store in chunks
// shared by the search threads (search/searchpool.h) in rounds, merged into
// exactly the count, map and first hit of the single-threaded pass. Only the
// user-interface thread reads the clock and asks for input (the input queue
// is its own), once before each round; a round opens when every chunk of the
// one before is taken, and a pass that gives way waits for the chunks taken,
// so it gives way after the same chunks however the threads were scheduled.
// Expressions the fast path refuses, and every pass while searchFastPath is
// off, match line by line with matchSessionLine.
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "lib/port.h"
#include "search/searchpass.h"

#include "search/compile.h"
#include "search/fastsearch.h"
#include "search/matchline.h"
#include "search/pathselection.h"
#include "search/searchpool.h"
#include "search/searchsession.h"
#include "settings/messagelog.h"
#include "text/loadwindow.h"
#include "text/textblock.h"
#include "text/textstore.h"

const uint64_t PASS_SLICE_MS = 50;       // between two looks at the input queue
const uint32_t PASS_CHECK_MASK = 1023;   // the clock is read every 1,024 lines

bool searchFastPath = true;

const num THREADED_PASS_MIN_BYTES = 4 << 20;   // below, threads cost more than they save
const num PASS_CHUNK_BYTES = 256 << 10;        // a chunk takes well under a millisecond
SearchThreading searchThreading = {0, THREADED_PASS_MIN_BYTES, PASS_CHUNK_BYTES, SCAN_SEGMENT_LINES};

int32_t getSearchThreadCount() {
  int32_t threads = searchThreading.threads;
  if (threads <= 0) threads = (int32_t)std::thread::hardware_concurrency();
  if (threads < 1) threads = 1;
  return threads < SEARCH_THREADS_MAX ? threads : SEARCH_THREADS_MAX;
}

// ---- small operations ------------------------------------------------------------

void setSessionCurrentHit(SearchSession& session, int32_t line) {
  if (line >= 0 && line < session.load.host->lineCount(0)) {
    session.state.currentHitLine = line;
    if (session.positionHighlight) session.focusLine = line;
  }
  session.hitLineChanged = 1;
}

void scrollToFirstSelectedText(SearchSession& session, bool redrawAfter) {
  ViewState& state = session.state;
  if (session.pathSelection.isValid && state.firstSelectedLine >= 0) {
    int32_t line = state.firstSelectedLine;
    int32_t offset = session.load.host->focusOffset();
    state.topLine = line > offset ? line - offset : 0;
  }
  if (state.cursorShape == 0) {
    state.cursorShape = 1;
    session.load.host->setNormalCursor();
  }
  if (redrawAfter) {
    session.load.host->composeScreen();
    session.load.host->redraw();
  }
}

// ---- hits -------------------------------------------------------------------------

// The cell of the hit map that a global line falls into, or -1.
static inline int32_t hitMapCell(int32_t line, int32_t cells, int32_t viewLines) {
  if (cells <= 0 || viewLines <= 0) return -1;
  int64_t cell = (int64_t)line * cells / viewLines;
  return cell >= 0 && cell < cells ? (int32_t)cell : -1;
}

namespace {
// What one pass has to say about its hits, shared by every way of finding them.
struct PassFrame {
  int32_t viewLines;     // lines of the view, for the hit map
  int32_t cells;         // hit-map cells in use
  int32_t focusOffset;   // where the first hit goes on the screen
  uint64_t deadline;     // ms tick of the next look at the input queue
};
}  // namespace

// Counts one hit line of the pass running in session; the first becomes current.
static inline void recordHit(SearchSession& session, const PassFrame& frame, int32_t line) {
  if (session.state.hitCount++ == 0) {
    setSessionCurrentHit(session, line);
    session.state.topLine = line > frame.focusOffset ? line - frame.focusOffset : 0;
  }
  int32_t cell = hitMapCell(line, frame.cells, frame.viewLines);
  if (cell >= 0) session.state.hitMap[cell] |= 1;
}

// One look at the clock: once the slice is over, whether input waits.
static bool isInputEndingSlice(PassFrame& frame) {
  if (port.getTicks() < frame.deadline) return false;
  frame.deadline += PASS_SLICE_MS;
  return port.isInputPending();
}

// After every 1,024 lines: once the slice is over, waiting input ends the
// pass. True when it did, a new pass then being scheduled.
static bool givesWay(SearchSession& session, PassFrame& frame) {
  if (!isInputEndingSlice(frame)) return false;
  // Nothing is undone: the next pass rewrites count and map.
  session.load.host->scheduleSearch(true);
  return true;
}

// ---- line by line ---------------------------------------------------------------

// Every selected line through matchSessionLine. False when the pass gave way.
static bool matchEveryLine(SearchSession& session, PassFrame& frame, bool noAbort) {
  const SearchExpr& expr = session.state.findExpr;
  uint32_t counter = 0;
  for (int32_t b = nextSelectedText(session, -1); b >= 0; b = nextSelectedText(session, b)) {
    TextBlock* block = session.load.store->getBlock(b);
    if (block->isOpen()) continue;   // its line index is not built yet
    setSessionLineOrigin(session, block);
    int32_t firstLine = block->firstLine;
    for (uint32_t j = 0; j < block->lineCount; j++) {
      uint32_t flags = 0;
      const char* text = block->getLineAndFlags(j, &flags);
      session.state.searchStat3++;
      if (matchSessionLine(session, text, flags, expr, session.wordFold, nullptr, nullptr, 0, nullptr))
        recordHit(session, frame, firstLine + (int32_t)j);
      if ((++counter & PASS_CHECK_MASK) != PASS_CHECK_MASK || noAbort) continue;
      if (givesWay(session, frame)) return false;
    }
  }
  return true;
}

// ---- the fast path on one thread ----------------------------------------------------

// Lines from a counter value up to the next look at the clock.
static inline uint32_t linesUntilCheck(uint32_t counter) {
  return ((PASS_CHECK_MASK - 1 - (counter & PASS_CHECK_MASK)) & PASS_CHECK_MASK) + 1;
}

static bool scanOnOneThread(SearchSession& session, PassFrame& frame, const FastSearch& plan, bool noAbort) {
  uint32_t hits[SCAN_SEGMENT_LINES];
  uint32_t counter = 0;
  TextBlock* lastBlock = nullptr;
  for (int32_t b = nextSelectedText(session, -1); b >= 0; b = nextSelectedText(session, b)) {
    TextBlock* block = session.load.store->getBlock(b);
    if (block->isOpen()) continue;
    lastBlock = block;
    int32_t firstLine = block->firstLine;
    for (uint32_t j = 0; j < block->lineCount;) {
      uint32_t step = linesUntilCheck(counter);
      if (step > block->lineCount - j) step = block->lineCount - j;
      uint32_t found = plan.findHits(*block, j, j + step, hits, session.matchScratch);
      session.state.searchStat3 += (int32_t)step;
      for (uint32_t h = 0; h < found; h++) recordHit(session, frame, firstLine + (int32_t)hits[h]);
      counter += step;
      j += step;
      if ((counter & PASS_CHECK_MASK) != PASS_CHECK_MASK || noAbort) continue;
      if (givesWay(session, frame)) {
        setSessionLineOrigin(session, block);
        return false;
      }
    }
  }
  if (lastBlock) setSessionLineOrigin(session, lastBlock);
  return true;
}

// ---- the fast path on several threads ------------------------------------------------

namespace {
// What one thread found. Threads take chunks in rising order, so a thread's
// first hit lies in the lowest chunk it found one in.
struct alignas(64) ThreadTally {
  int32_t hitCount;
  uint32_t firstChunk;   // chunk of the first hit; UINT32_MAX none
  int32_t firstHit;      // global line of the first hit
  int64_t lines;         // lines searched
  uint8_t hitMap[HIT_MAP_CELLS];
};

// A pass's chunks as the search threads run them.
class ScanWork : public PoolWork, public RoundCheck {
 public:
  ScanWork(const FastSearch& plan, const PassChunks& chunks, PassFrame& frame, ThreadTally* tallies,
           char* callerScratch, bool noAbort)
      : plan(plan), chunks(chunks), frame(frame), tallies(tallies), callerScratch(callerScratch), noAbort(noAbort) {}
  void runChunk(uint32_t chunk, int32_t worker) override {
    char ownScratch[MATCH_SCRATCH_SIZE];
    uint32_t hits[SCAN_SEGMENT_LINES];
    char* scratch = worker == 0 ? callerScratch : ownScratch;
    ThreadTally& tally = tallies[worker];
    for (uint32_t i = chunks.starts[chunk]; i < chunks.starts[chunk + 1]; i++) {
      const PassPiece& piece = chunks.pieces[i];
      uint32_t found = plan.findHits(*piece.block, piece.from, piece.to, hits, scratch);
      tally.lines += piece.to - piece.from;
      for (uint32_t h = 0; h < found; h++) {
        int32_t line = piece.block->firstLine + (int32_t)hits[h];
        if (tally.hitCount++ == 0) {
          tally.firstChunk = chunk;
          tally.firstHit = line;
        }
        int32_t cell = hitMapCell(line, frame.cells, frame.viewLines);
        if (cell >= 0) tally.hitMap[cell] |= 1;
      }
    }
  }
  // Before each round, as the single-threaded pass every 1,024 lines.
  bool stopsBeforeRound() override { return !noAbort && isInputEndingSlice(frame); }

 private:
  const FastSearch& plan;
  const PassChunks& chunks;
  PassFrame& frame;
  ThreadTally* tallies;
  char* callerScratch;
  bool noAbort;
};
}  // namespace

namespace {
// The last cut, for the next pass over the same selection while no text
// changed: typing searches the same texts again and again, and the cut
// touches every selected text's record.
struct LastCut {
  std::mutex lock;
  bool valid = false;
  const TextStore* store = nullptr;
  uint32_t revision = 0;            // latestTextRevision when it was cut
  uint32_t pieceLines = 0;
  num chunkBytes = 0;
  std::vector<uint8_t> selected;    // the selection it was cut from
  // Shared with the passes that run on it, not copied: on Windows a copy of
  // a large store's cut takes fresh pages from the system every time.
  std::shared_ptr<const PassChunks> chunks;
};

LastCut& lastCut() {
  static LastCut* cut = new LastCut;   // never destroyed: passes may run until exit
  return *cut;
}

// The same texts selected; a build's mark of a selected text with hits
// (SELECTED_WITH_MARKS) does not count.
bool sameSelection(const LastCut& cut, const PathSelection& selection) {
  if (!selection.selected || cut.selected.size() != (size_t)selection.builtCount) return false;
  for (size_t i = 0; i < cut.selected.size(); i++)
    if (cut.selected[i] != (selection.selected[i] != 0)) return false;
  return true;
}

void keepSelection(LastCut& cut, const PathSelection& selection) {
  cut.selected.resize(selection.selected ? (size_t)selection.builtCount : 0);
  for (size_t i = 0; i < cut.selected.size(); i++) cut.selected[i] = selection.selected[i] != 0;
}

bool cutSelection(SearchSession& session, uint32_t pieceLines, num chunkBytes, PassChunks* chunks);
}  // namespace

std::shared_ptr<const PassChunks> cutSelectionIntoChunks(SearchSession& session) {
  uint32_t pieceLines = searchThreading.pieceLines;
  if (pieceLines < 1 || pieceLines > SCAN_SEGMENT_LINES) pieceLines = SCAN_SEGMENT_LINES;
  num chunkBytes = searchThreading.chunkBytes > 0 ? searchThreading.chunkBytes : 1;
  // Read before the cut: a change while it runs makes the next pass cut anew.
  uint32_t revision = latestTextRevision();
  LastCut& cut = lastCut();
  std::lock_guard<std::mutex> hold(cut.lock);
  const PathSelection& selection = session.pathSelection;
  if (cut.valid && cut.store == session.load.store && cut.revision == revision && cut.pieceLines == pieceLines &&
      cut.chunkBytes == chunkBytes && sameSelection(cut, selection))
    return cut.chunks;
  cut.valid = false;
  cut.chunks.reset();
  std::shared_ptr<PassChunks> chunks;
  try {
    chunks = std::make_shared<PassChunks>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (!cutSelection(session, pieceLines, chunkBytes, chunks.get())) return nullptr;
  try {
    keepSelection(cut, selection);
  } catch (const std::bad_alloc&) {
    return chunks;   // the cut itself is whole; only keeping it failed
  }
  cut.chunks = chunks;
  cut.store = session.load.store;
  cut.revision = revision;
  cut.pieceLines = pieceLines;
  cut.chunkBytes = chunkBytes;
  cut.valid = true;
  return chunks;
}

namespace {
bool cutSelection(SearchSession& session, uint32_t pieceLines, num chunkBytes, PassChunks* chunks) {
  std::vector<PassPiece>& pieces = chunks->pieces;
  std::vector<uint32_t>& starts = chunks->starts;
  pieces.clear();
  starts.clear();
  try {
    // Room for a piece per selected text and one per further pieceLines
    // lines, so the list is not copied as it grows.
    int32_t selected = session.state.selectedFiles > 0 ? session.state.selectedFiles : 0;
    pieces.reserve((size_t)selected + (size_t)session.load.store->getLineCount() / pieceLines + 1);
    num bytesInChunk = 0;
    for (int32_t b = nextSelectedText(session, -1); b >= 0; b = nextSelectedText(session, b)) {
      const TextBlock* block = session.load.store->getBlock(b);
      if (block->isOpen() || block->lineCount == 0 || !block->lineStarts) continue;
      for (uint32_t from = 0; from < block->lineCount; from += pieceLines) {
        uint32_t to = block->lineCount - from > pieceLines ? from + pieceLines : block->lineCount;
        if (pieces.empty() || bytesInChunk >= chunkBytes) {
          starts.push_back((uint32_t)pieces.size());
          bytesInChunk = 0;
        }
        pieces.push_back(PassPiece{block, b, from, to});
        // The piece's share of the text's bytes by its lines: reading where
        // its lines start would touch every text's line index, a cache miss
        // or two per piece, which on a large store costs more than the cut.
        bytesInChunk += to - from == block->lineCount ? block->used
                                                      : block->used / block->lineCount * (num)(to - from);
      }
    }
    starts.push_back((uint32_t)pieces.size());
  } catch (const std::bad_alloc&) {
    pieces.clear();
    starts.clear();
    return false;
  }
  return true;
}
}  // namespace

uint32_t getRoundChunks(int32_t threads) {
  uint32_t roundChunks = searchThreading.roundChunks;
  if (roundChunks == 0) roundChunks = PASS_ROUND_CHUNKS_PER_THREAD * (uint32_t)(threads > 0 ? threads : 1);
  return roundChunks;
}

// The selection shared out over the search threads. False when the pass
// gave way; -1 when it could not be shared out (then nothing was counted).
static int scanOnThreads(SearchSession& session, PassFrame& frame, const FastSearch& plan, int32_t threadCount,
                         bool noAbort) {
  std::shared_ptr<const PassChunks> cut = cutSelectionIntoChunks(session);
  if (!cut) return -1;
  const PassChunks& chunks = *cut;
  uint32_t chunkCount = chunks.count();
  if (chunkCount < (uint32_t)threadCount) threadCount = (int32_t)chunkCount;
  if (threadCount < 1) threadCount = 1;
  uint32_t roundChunks = noAbort ? chunkCount : getRoundChunks(threadCount);

  std::vector<ThreadTally> tallies;
  try {
    tallies.resize((size_t)threadCount);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  for (ThreadTally& tally : tallies) {
    memset(&tally, 0, sizeof(tally));
    tally.firstChunk = UINT32_MAX;
  }
  ScanWork work(plan, chunks, frame, tallies.data(), session.matchScratch, noAbort);
  bool gaveWay = !runOnSearchThreads(work, chunkCount, threadCount, roundChunks, &work, nullptr);

  // The chunks searched are those of the rounds opened, the lowest ones: the
  // lowest chunk with a hit holds the first hit, even of a pass that gave way.
  const ThreadTally* first = nullptr;
  int64_t lines = 0;
  for (const ThreadTally& tally : tallies) {
    session.state.hitCount += tally.hitCount;
    lines += tally.lines;
    if (tally.hitCount > 0 && (!first || tally.firstChunk < first->firstChunk)) first = &tally;
    for (int32_t cell = 0; cell < frame.cells; cell++) session.state.hitMap[cell] |= tally.hitMap[cell];
  }
  session.state.searchStat3 += (int32_t)lines;
  if (first) {
    setSessionCurrentHit(session, first->firstHit);
    session.state.topLine = first->firstHit > frame.focusOffset ? first->firstHit - frame.focusOffset : 0;
  }
  if (gaveWay) {
    session.load.host->scheduleSearch(true);
    return 0;
  }
  if (!chunks.pieces.empty()) setSessionLineOrigin(session, chunks.pieces.back().block);
  return 1;
}

// Lets a plan whose chains offer several needles choose by a sample of the
// selection: up to PASS_SAMPLE_TEXTS texts spread over it, the first
// PASS_SAMPLE_BYTES of each.
const uint32_t PASS_SAMPLE_TEXTS = 16;
const num PASS_SAMPLE_BYTES = 64 << 10;

void chooseNeedlesBySample(SearchSession& session, FastSearch& plan) {
  if (!plan.hasChoices()) return;
  const char* texts[PASS_SAMPLE_TEXTS];
  num lengths[PASS_SAMPLE_TEXTS];
  uint32_t count = 0;
  int32_t selected = session.state.selectedFiles > 0 ? session.state.selectedFiles : 1;
  int32_t step = selected / (int32_t)PASS_SAMPLE_TEXTS > 1 ? selected / (int32_t)PASS_SAMPLE_TEXTS : 1;
  int32_t seen = 0;
  for (int32_t b = nextSelectedText(session, -1); b >= 0 && count < PASS_SAMPLE_TEXTS;
       b = nextSelectedText(session, b)) {
    const TextBlock* block = session.load.store->getBlock(b);
    if (seen++ % step != 0 || block->isOpen() || !block->text) continue;
    texts[count] = block->text;
    lengths[count++] = block->used < PASS_SAMPLE_BYTES ? block->used : PASS_SAMPLE_BYTES;
  }
  plan.chooseBySample(texts, lengths, count);
}

// The text of the selected texts, in bytes.
// True when the selected texts hold at least least bytes; stops counting there.
static bool selectionHolds(SearchSession& session, num least) {
  num bytes = 0;
  for (int32_t b = nextSelectedText(session, -1); b >= 0 && bytes < least; b = nextSelectedText(session, b)) {
    const TextBlock* block = session.load.store->getBlock(b);
    if (!block->isOpen()) bytes += block->used;
  }
  return bytes >= least;
}

int32_t getThreadsForSelection(SearchSession& session) {
  int32_t threads = getSearchThreadCount();
  if (threads > 1 && !selectionHolds(session, searchThreading.minBytes)) threads = 1;
  return threads;
}

// ---- the pass ---------------------------------------------------------------------

void runSessionSearchPass(SearchSession& session, bool noAbort) {
  ViewState& state = session.state;
  session.searchPhase = 2;
  state.hitCount = 0;
  state.searchStat3 = 0;
  session.load.host->composeMaskRows();
  session.load.host->redraw();
  PassFrame frame;
  frame.deadline = port.getTicks() + PASS_SLICE_MS;

  memset(state.hitMap, 0, HIT_MAP_CELLS);
  compileSessionMasks(session, false);
  (void)buildSessionPathSelection(session, false);   // reported there; the pass then sees no selection
  session.searchStartTick = (int64_t)port.getTicks();
  session.searchStartPerf = readPerfCounter();

  frame.viewLines = session.load.host->lineCount(0);
  frame.cells = state.hitMapSize < HIT_MAP_CELLS ? state.hitMapSize : HIT_MAP_CELLS;
  if (frame.cells < 0) frame.cells = 0;
  frame.focusOffset = session.load.host->focusOffset();
  if (state.findExpr.maskText[0]) {
    FastSearch plan;
    bool completed;
    if (!searchFastPath || !plan.prepare(state.findExpr, session.wordFold, session.searchSequence != 0)) {
      completed = matchEveryLine(session, frame, noAbort);
    } else {
      chooseNeedlesBySample(session, plan);
      int threaded = -1;
      int32_t threads = getThreadsForSelection(session);
      if (threads > 1) threaded = scanOnThreads(session, frame, plan, threads, noAbort);
      completed = threaded < 0 ? scanOnOneThread(session, frame, plan, noAbort) : threaded == 1;
    }
    if (!completed) return;
  }

  state.searchMillis = (int64_t)port.getTicks() - session.searchStartTick;
  state.searchStat2 = perfCounterToMs(readPerfCounter() - session.searchStartPerf);
  if (state.hitCount == 0) scrollToFirstSelectedText(session, false);
  if (state.hitCount < 2) {
    if (state.cursorShape == 0) {
      state.cursorShape = 1;
      session.load.host->setNormalCursor();
    }
  } else if (state.cursorShape == 1) {
    state.cursorShape = 0;
    session.load.host->setNormalCursor();
  }
  session.searchPhase = 0;
  session.searchStartTick = session.searchStartPerf = 0;
  session.load.host->composeScreen();
  session.load.host->redraw();
}
