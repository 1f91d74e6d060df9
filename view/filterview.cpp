// The filter modes of a view: the filtered result view, which lists only the
// lines that match the find expression under the names of their files, and
// the list of files, one row per text the path mask selects. Both are built
// into two arrays of the view (a text pointer and a flag word per row) and
// shown through the view's line source by the ordinary composer.
//
// The flag words serve two indexes at once: the high byte is indexed by the
// global line of the full text (0x100 shown, 0x200 a name line shown as a
// title, 0x400 a match), the low byte by the filtered row (the kind byte of
// the line on that row). Writing one never touches the other.
//
// Entering saves nothing yet; the first build saves the normal view's state,
// and leaving puts it back with the masks the user typed meanwhile, so the
// user returns to where they were however often the list was rebuilt.
//
// A full build is one pass over the selected texts with the search pass's
// fast path where the expression allows it, so a filtered view appears as
// fast as the search pass counts its hits: on a large selection in the
// pass's chunks on the search threads, its rows counted and written per
// chunk and joined in store order (FilterOnThreads below; the list of files
// likewise, FileListOnThreads), on a small one on this thread alone. A
// threaded build keeps what it found (view/filtermemory.h): while the user
// types a literal on, the next build looks only at the lines it matched.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "lib/basic.h"
#include "lib/port.h"
#include "lib/result.h"
#include "search/fastsearch.h"
#include "search/searchpass.h"
#include "search/searchpool.h"
#include "settings/busyguard.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/textstore.h"
#include "text/viewtimers.h"
#include "view/filtermemory.h"
#include "view/typing.h"
#include "view/view.h"

const uint16_t ROW_SHOWN = 0x100;
const uint16_t ROW_TITLE = 0x200;
const uint16_t ROW_MATCH = 0x400;
// Beside 1 (selected) in the path selection's byte of a text: the last full
// build marked lines of it, so the layout need not look at the others.
const uint8_t SELECTED_WITH_MARKS = 2;

const int32_t FILTER_SPARE_ROWS = 100;
const int32_t FILTER_MIN_ROWS = 1000;
const int32_t FILTER_HEADER_ROWS = 3;      // title, empty row, the assistance row
const int32_t LEAD_IN_LIMIT = 600;
const size_t LINE_ARRAY_SLACK = 40;
const size_t FLAG_ARRAY_SLACK = 20;
const uint64_t BUILD_SLICE_MS = 50;

static const char* const FILTERED_TITLE = "Filtered Result View. Click Any Line To Enter Text.";
static const char* const FILE_LIST_TITLE = "List Of Files. Click Any Line To Enter Text.";
static const char EMPTY_ROW[] = "";
static const char SEPARATOR_ROW[] = " ";

static bool assistOn() { return vlConfig.getFlag(OPT_ASSIST) != 0; }

// ---- mode switches ----------------------------------------------------------------------

void View::switchFileListToFilter() {
  if (filter.filterMode == FILTER_MODE_FILE_LIST) filter.filterMode = FILTER_MODE_FILTERED;
}

// Named texts in the store.
// Texts with a file name, counted up to limit: a large store has tens of thousands.
static int32_t countFiles(TextStore* store, int32_t limit) {
  int32_t count = 0;
  for (uint32_t i = 0; i < store->getTextCount() && count < limit; i++)
    if (store->getBlock((int32_t)i)->getFileName()) count++;
  return count;
}

void View::toggleFilterMode(int32_t type, bool quiet, int32_t callerTag) {
  surroundings->closeClickMenu(this);
  if (filter.filterMode != FILTER_MODE_NONE) {
    leaveFilterMode(false);
    if (!quiet) {
      setStatus("normal view.", false, false);
      composeAndRedraw();
    }
    return;
  }
  if (busyMode == 1) {
    logMessage("[note] cannot filter while loading.");
    return;
  }
  bool hasWord = search.state.findExpr.maskText[0] != '\0';
  if (countFiles(load.store, 2) < 2 && !hasWord) {
    setStatus("nothing to filter or list.", true, false);
    return;
  }
  if (!hasSubfiles() && !hasWord) return;
  surroundings->commitEditor(this);
  if (type != FILTER_MODE_FILTERED && type != FILTER_MODE_FILE_LIST) {
    showStatusf("cannot toggle filter (%d,%d)", (int)type, (int)callerTag);
    return;
  }
  if (enterFilterMode(type, false) != 0) return;
  (void)ufview(quiet, false, callerTag);   // reported there; the status below says which mode it is
  if (!quiet) setStatus(hasWord ? "filtered view." : "list of files.", true, false);
}

void View::toggleFileList() {
  if (filter.filterMode == FILTER_MODE_FILTERED) {
    filter.filterMode = FILTER_MODE_FILE_LIST;
    (void)ufview(false, false, 4111001);   // reported there
    return;
  }
  toggleFilterMode(FILTER_MODE_FILE_LIST, false, 4111002);
}

void View::toggleFilterView() {
  if (search.state.findExpr.maskText[0]) {
    if (isFileList()) leaveFilterMode(true);
    toggleFilterMode(FILTER_MODE_FILTERED, false, 4111003);
    return;
  }
  if (filter.filterMode != FILTER_MODE_NONE) {
    leaveFilterMode(false);
    composeAndRedraw();
    return;
  }
  toggleFileList();
  if (assistOn()) showBlueStatus("nothing to search, showing file list.", true);
}

// ---- entering and leaving -----------------------------------------------------------------

namespace {
// Zeroes bytes a slice at a time on the search threads.
class ZeroSlices : public PoolWork {
 public:
  static constexpr size_t SLICE_BYTES = 1 << 20;
  ZeroSlices(void* bytes, size_t count) : bytes((char*)bytes), count(count) {}
  uint32_t slices() const { return (uint32_t)((count + SLICE_BYTES - 1) / SLICE_BYTES); }
  void runChunk(uint32_t slice, int32_t) override {
    size_t from = (size_t)slice * SLICE_BYTES;
    memset(bytes + from, 0, count - from < SLICE_BYTES ? count - from : SLICE_BYTES);
  }

 private:
  char* bytes;
  size_t count;
};

// Tens of megabytes zeroed for a large store.
void clearBytes(void* bytes, size_t count) {
  ZeroSlices zero(bytes, count);
  int32_t threads = getSearchThreadCount();
  if (threads <= 1 || zero.slices() < 4) {
    memset(bytes, 0, count);
    return;
  }
  (void)runOnSearchThreads(zero, zero.slices(), threads, 0, nullptr, nullptr);   // no check: cannot stop
}

// The arrays of the filtered view last left, zeroed and kept for the next
// one of the same size: a build's first touch of fresh arrays costs the
// system's clearing of every page it writes (a large store's flag words
// alone are tens of megabytes), which takes longer than the whole search;
// they are zeroed as they are left, where no search waits for it. They go
// back to the heap as soon as the store grows.
struct SpareArrays {
  char** lines;
  uint16_t* flags;
  int32_t capacity;
};
std::atomic<SpareArrays*> spareArrays{nullptr};

void freeSpareArrays(SpareArrays* spare) {
  if (!spare) return;
  free(spare->lines);
  free(spare->flags);
  delete spare;
}

void giveBackSpareArrays() {
  beforeStoreGrows.store(nullptr, std::memory_order_relaxed);
  freeSpareArrays(spareArrays.exchange(nullptr));
  giveBackSpareBuilds();
}

// rowsWritten: rows below may point into texts; those above hold zero or EMPTY_ROW.
void keepSpareArrays(char** lines, uint16_t* flags, int32_t capacity, int32_t rowsWritten) {
  SpareArrays* spare = lines && flags ? new (std::nothrow) SpareArrays{lines, flags, capacity} : nullptr;
  if (!spare) {
    free(lines);
    free(flags);
    return;
  }
  clearBytes(flags, (size_t)capacity * sizeof(uint16_t));
  clearBytes(lines, (size_t)rowsWritten * sizeof(char*));
  freeSpareArrays(spareArrays.exchange(spare));
  beforeStoreGrows.store(giveBackSpareArrays, std::memory_order_relaxed);
}
}  // namespace

// The arrays of a filtered view of capacity rows, zeroed: the spare ones
// when they fit, else fresh ones; false without memory.
static bool takeFilterArrays(int32_t capacity, char*** outLines, uint16_t** outFlags) {
  SpareArrays* spare = spareArrays.exchange(nullptr);
  if (spare && spare->capacity == capacity) {
    *outLines = spare->lines;
    *outFlags = spare->flags;
    delete spare;
    return true;
  }
  freeSpareArrays(spare);
  // Zeroed by the system: pages never written by a build are never touched.
  *outLines = (char**)calloc(1, (size_t)capacity * sizeof(char*) + LINE_ARRAY_SLACK);
  *outFlags = (uint16_t*)calloc(1, (size_t)capacity * sizeof(uint16_t) + FLAG_ARRAY_SLACK);
  if (*outLines && *outFlags) return true;
  free(*outLines);
  free(*outFlags);
  return false;
}

// Rows the filtered list can need: every line once, a separator per text, the
// rows above the first file and the spare the format has always kept.
static int32_t filterCapacityFor(int32_t lineCount, int32_t textCount) {
  int64_t capacity = (int64_t)lineCount + FILTER_SPARE_ROWS;
  if (capacity < FILTER_MIN_ROWS) capacity = FILTER_MIN_ROWS;
  capacity += (int64_t)textCount + FILTER_HEADER_ROWS + LEAD_IN_LIMIT;
  return capacity > INT32_MAX / 8 ? INT32_MAX / 8 : (int32_t)capacity;
}

int View::enterFilterMode(int32_t type, bool noSync) {
  if (filter.filterMode != FILTER_MODE_NONE) {
    setStatus("wrong filter mode (2)", true, false);
    return RESULT_REPORTED;
  }
  int32_t lineCount = load.store->getLineCount();
  int32_t capacity = filterCapacityFor(lineCount, (int32_t)load.store->getTextCount());
  char** lines = nullptr;
  uint16_t* flags = nullptr;
  if (!takeFilterArrays(capacity, &lines, &flags)) {
    logError("out of memory. cannot create filtered view (%d)", (int)((int64_t)6 * capacity / 1000000));
    return RESULT_MISSING_INPUT;
  }
  surroundings->setUndo(this, "before filter");
  filter.filteredLines = lines;
  filter.filteredFlags = flags;
  filter.savedRawLineCount = lineCount;
  filter.savedHasFileRecords = load.hasFileRecords;
  filter.savedShortPrefix = load.shortPrefix;
  filter.filteredCount = 0;
  filter.filterRowsWritten = 0;
  filter.filterMarksSet = 0;
  filter.filterCapacity = capacity;
  search.pathSelection.capacity = capacity;
  clearWordMarker();
  filter.filterMode = type;
  filter.unfilteredSaved = 0;
  if (!noSync) notifyFindDialog();
  return RESULT_DONE;
}

void View::leaveFilterMode(bool keepQuiet) {
  if (filter.filterMode == FILTER_MODE_NONE) return;
  copyString(filter.filterMemo.findText, search.state.findExpr.maskText, SEARCH_MASK_SIZE);
  filter.filterMemo.topLine = search.state.topLine;
  filter.filterMemo.entryLineValid = filter.entryLine >= 0 ? 1 : 0;
  filter.filterMemo.entryLine = filter.entryLine;

  keepSpareArrays(filter.filteredLines, filter.filteredFlags, filter.filterCapacity, filter.filterRowsWritten);
  filter.filteredLines = nullptr;
  filter.filteredFlags = nullptr;
  delete filter.filterMemory;
  filter.filterMemory = nullptr;
  filter.filteredCount = 0;
  filter.filterCapacity = 0;
  search.pathSelection.capacity = 0;
  filter.filterMode = FILTER_MODE_NONE;

  filter.scratchState = search.state;
  if (filter.unfilteredSaved) search.state = filter.unfilteredState;   // else no build moved the normal view
  filter.unfilteredSaved = 0;
  search.state.cachedBlock = nullptr;
  search.state.hitCount = filter.scratchState.hitCount;
  search.state.tabSize = filter.scratchState.tabSize;
  search.state.horizontalOffset = filter.scratchState.horizontalOffset;
  load.hasFileRecords = filter.savedHasFileRecords;
  load.shortPrefix = filter.savedShortPrefix;
  filter.entryLine = -1;

  // What the user typed while the list showed stays.
  bool pathChanged = strcmp(search.state.pathMask, filter.scratchState.pathMask) != 0;
  search.state.findExpr = filter.scratchState.findExpr;
  search.state.pathExpr = filter.scratchState.pathExpr;
  copyString(search.state.pathMask, filter.scratchState.pathMask, PATH_MASK_SIZE);
  int32_t findLength = (int32_t)strlen(search.state.findExpr.maskText);
  int32_t pathLength = (int32_t)strlen(search.state.pathMask);
  search.state.findCursor = filter.scratchState.findCursor < findLength ? filter.scratchState.findCursor : findLength;
  search.state.pathCursor = filter.scratchState.pathCursor < pathLength ? filter.scratchState.pathCursor : pathLength;
  if (search.state.findCursor < 0) search.state.findCursor = 0;
  if (search.state.pathCursor < 0) search.state.pathCursor = 0;
  if (pathChanged) invalidatePathSelection();
  (void)updateMaskScroll();   // no font yet or too narrow a window: nothing to fit
  clearWordMarker();
  if (!keepQuiet) notifyFindDialog();
}

// ---- building ---------------------------------------------------------------------------------

namespace {
// What a full build counts.
struct BuildTally {
  int32_t shownRows;    // rows of lines, titles' name lines not included
  int32_t titles;
  int32_t hits;
  int32_t firstMatch;   // -1 none
};

// The build's look at the input queue: every 1,024 lines, once the slice is over.
struct InputWatch {
  uint32_t counter;
  uint64_t nextCheck;
  bool due(uint32_t lines) {
    uint32_t before = counter;
    counter += lines;
    if ((before >> 10) == (counter >> 10)) return false;   // no multiple of 1,024 passed
    uint64_t tick = port.getTicks();
    if (tick < nextCheck) return false;
    while (nextCheck <= tick) nextCheck += BUILD_SLICE_MS;
    return port.isInputPending();
  }
};
}  // namespace

// One matching line of a full build of the filtered view.
static void markMatch(View& view, uint16_t* flags, int32_t line, int32_t nameLine, bool titles, int32_t lineCount,
                      int32_t cells, bool* titleCounted, BuildTally& tally) {
  flags[line] |= ROW_MATCH;
  if (!(titles && line == nameLine)) tally.shownRows++;
  if (cells > 0) {
    int64_t cell = (int64_t)line * cells / lineCount;
    if (cell >= 0 && cell < cells) view.search.state.hitMap[cell] |= 1;
  }
  if (nameLine > 0 && titles) {
    flags[nameLine] |= ROW_SHOWN | ROW_TITLE;
    if (!*titleCounted) {
      tally.titles++;
      *titleCounted = true;
    }
  }
  tally.hits++;
  if (tally.firstMatch < 0) tally.firstMatch = line;
  if (!(titles && line < nameLine)) flags[line] |= ROW_SHOWN;
}

// The two bytes of a flag word are written apart: while threads lay out
// rows, one may write the kind byte of a row whose line marks another reads.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the kind byte is the first of a flag word");

static inline uint16_t lineMarks(const uint16_t* flags, int32_t line) {
  return (uint16_t)(((const uint8_t*)(flags + line))[1] << 8);
}

// Sets a row: its text and its kind byte; the high byte belongs to the line index.
static inline void setRow(View& view, int32_t row, const char* text, uint8_t kind) {
  view.filter.filteredLines[row] = const_cast<char*>(text);
  ((uint8_t*)(view.filter.filteredFlags + row))[0] = kind;
}

// Where the rows of the filtered view's shown lines stop.
enum LayoutStop { LAYOUT_ON, LAYOUT_CUT, LAYOUT_WRONG_LINE };

// The rows of one shown line of a text in the filtered view at *row: a
// title with its separator and prefix line, any other line with its kind
// byte. A line that would not fit stops the layout.
static inline LayoutStop layOutLine(View& view, const TextBlock* block, uint32_t j, uint16_t mark, int32_t nameLine,
                                    bool titles, int32_t lineCount, int32_t capacity, int32_t* row, bool* firstTitle) {
  int32_t line = block->firstLine + (int32_t)j;
  if (line >= lineCount) {
    logMessage("ufview: wrong glnum");
    return LAYOUT_WRONG_LINE;
  }
  bool isTitle = (mark & ROW_TITLE) != 0;
  // A title takes up to three rows; each row needs room of its own.
  if (*row + (isTitle ? 3 : 1) > capacity) return LAYOUT_CUT;
  if (isTitle && titles) {
    if (!*firstTitle) setRow(view, (*row)++, SEPARATOR_ROW, 0);
    *firstTitle = false;
    if (!view.filter.savedShortPrefix && line == nameLine && j > 0) setRow(view, (*row)++, block->getLine(j - 1), 0);
    setRow(view, (*row)++, block->getLine(j), 0);
  } else {
    uint32_t flagWord = 0;
    const char* text = block->getLineAndFlags(j, &flagWord);
    setRow(view, (*row)++, text, (uint8_t)(flagWord & LINE_KIND_MASK));
  }
  return LAYOUT_ON;
}

// The rows of the shown lines from to to - 1 of a text, from *row on.
static LayoutStop layOutShownLines(View& view, const TextBlock* block, uint32_t from, uint32_t to, int32_t nameLine,
                                   bool titles, int32_t lineCount, int32_t capacity, int32_t* row, bool* firstTitle) {
  const uint16_t* flags = view.filter.filteredFlags;
  for (uint32_t j = from; j < to; j++) {
    uint16_t mark = lineMarks(flags, block->firstLine + (int32_t)j);
    if (!(mark & ROW_SHOWN)) continue;
    LayoutStop stop = layOutLine(view, block, j, mark, nameLine, titles, lineCount, capacity, row, firstTitle);
    if (stop != LAYOUT_ON) return stop;
  }
  return LAYOUT_ON;
}


// The full build's marking of the filtered view; RESULT_DONE, RESULT_NOTHING_DONE
// when input arrived or a line lay beyond the text.
static int markFilteredLines(View& view, int32_t lineCount, bool titles, BuildTally& tally, int32_t cells) {
  uint16_t* flags = view.filter.filteredFlags;
  const SearchExpr& expr = view.search.state.findExpr;
  FastSearch plan;
  bool fast = searchFastPath && plan.prepare(expr, view.search.wordFold, view.search.searchSequence != 0);
  InputWatch watch{0, port.getTicks() + BUILD_SLICE_MS};
  uint32_t hits[SCAN_SEGMENT_LINES];
  bool withPrefix = view.filter.savedHasFileRecords != 0;
  for (int32_t b = view.fsmnext(-1); b >= 0; b = view.fsmnext(b)) {
    view.search.pathSelection.selected[b] &= (uint8_t)~SELECTED_WITH_MARKS;
    TextBlock* block = view.load.store->getBlock(b);
    if (block->isOpen() || block->lineCount == 0) continue;
    int32_t first = block->firstLine;
    if ((int64_t)first + block->lineCount > lineCount) {
      logMessage("ufview: wrong glnum");
      return RESULT_NOTHING_DONE;
    }
    int32_t nameLine = withPrefix ? block->getNameLineNumber("ufview.1") : 0;
    bool titleCounted = false;
    int32_t hitsBefore = tally.hits;
    view.setLineOrigin(block);
    for (uint32_t j = 0; j < block->lineCount;) {
      uint32_t step = block->lineCount - j < SCAN_SEGMENT_LINES ? block->lineCount - j : SCAN_SEGMENT_LINES;
      if (fast) {
        uint32_t found = plan.findHits(*block, j, j + step, hits, view.search.matchScratch);
        for (uint32_t h = 0; h < found; h++)
          markMatch(view, flags, first + (int32_t)hits[h], nameLine, titles, lineCount, cells, &titleCounted, tally);
      } else {
        for (uint32_t k = j; k < j + step; k++) {
          uint32_t flagWord = 0;
          const char* text = block->getLineAndFlags(k, &flagWord);
          if (view.matchLine(text, flagWord, expr, view.search.wordFold, nullptr, nullptr, 0, nullptr))
            markMatch(view, flags, first + (int32_t)k, nameLine, titles, lineCount, cells, &titleCounted, tally);
        }
      }
      view.search.state.searchStat3 += (int32_t)step;
      j += step;
      if (watch.due(step)) {
        view.scheduleSearch(true);
        view.search.searchPhase = 0;
        return RESULT_NOTHING_DONE;
      }
    }
    if (tally.hits != hitsBefore) view.search.pathSelection.selected[b] |= SELECTED_WITH_MARKS;
  }
  return RESULT_DONE;
}

// ---- a full build of the filtered view on the search threads ----------------------------------

namespace {
// What one chunk of a threaded build counted.
struct ChunkTally {
  int32_t hits;
  int32_t shownRows;
  int32_t firstMatch;   // -1 none
  int32_t rows;         // rows of its shown lines, a separator before every title counted
  int32_t titleRows;
  int32_t firstRow;     // where its rows begin
  uint8_t firstTitle;   // no title comes before its rows
};

// A thread's hit map and line count.
struct alignas(64) ThreadCells {
  int64_t lines;
  uint8_t cells[HIT_MAP_CELLS];
};

// A title's name line: its piece, its number in the text and in the store,
// and the rows the title takes beyond the hit rows.
struct PlacedTitle {
  uint32_t piece;
  uint32_t line;
  int32_t storeLine;
  int32_t rows;
};

// The hits of the chunks a thread marked, one chunk after the other: one
// list a thread, not one a chunk, which under a shared heap would make the
// threads wait for each other's allocations.
struct WorkerHits {
  std::vector<uint32_t> shown;            // shown hits (numbers in their text)
  std::vector<const char*> shownTexts;    // their lines' texts and kind bytes, read while the
  std::vector<uint8_t> shownKinds;        // marking has their index entries at hand
  std::vector<uint32_t> found;            // all hits (numbers in their text)
};

struct ChunkHits {
  int32_t worker;                    // the thread that marked the chunk
  uint32_t shownBegin, foundBegin;   // where its hits begin in that thread's lists
};

// A thread's hit list longer than this goes back to the heap after the build.
const size_t FILTER_ROOM_HITS = (size_t)1 << 20;

// The lists of a threaded build, kept from one build to the next: lists
// grown anew for every build cost fresh memory, which the system clears page
// by page as the threads first touch it (under Wine with a fault each).
struct FilterRoom {
  std::vector<int32_t> nameLines;         // per piece: its text's name line for the marks (0: none)
  std::vector<int64_t> nameOffsets;       // per piece: where that name line lies in the text
  std::vector<int32_t> layoutNameLines;   // per piece: the same for the layout (the first line: none)
  std::vector<uint32_t> pieceHits;
  std::vector<uint8_t> pieceMarked;       // its text has a hit
  std::vector<uint8_t> nameShown;         // per piece: its text's name line is one of its shown hits
  std::vector<uint32_t> pieceFoundEnds;   // per piece: where its hits end in its thread's found list
  std::vector<uint32_t> shownEnds;        // per piece: where its shown hits end in its thread's shown list
  std::vector<ChunkTally> chunkTallies;
  std::vector<ChunkHits> chunkHits;
  std::vector<uint32_t> keptBegins;       // per chunk: where its hits go in the kept build's lines
  std::vector<PlacedTitle> titles;        // the name lines shown as titles, in store order
  std::vector<uint32_t> titleBegins;      // per chunk and one more: its first title in titles
  std::vector<WorkerHits> workerHits;
  std::vector<ThreadCells> threadCells;

  // Gives the longest hit lists back, so that one large build does not hold their memory.
  void trim() {
    for (WorkerHits& worker : workerHits) {
      if (worker.shown.capacity() > FILTER_ROOM_HITS) {
        std::vector<uint32_t>().swap(worker.shown);
        std::vector<const char*>().swap(worker.shownTexts);
        std::vector<uint8_t>().swap(worker.shownKinds);
      }
      if (worker.found.capacity() > FILTER_ROOM_HITS) std::vector<uint32_t>().swap(worker.found);
    }
  }
};

// A build's room kept from one build to the next: null while a build holds
// it, and this thread's alone.
template <typename Room>
class KeptRoom {
 public:
  static Room* take() {
    Room* room = spare;
    spare = nullptr;
    return room ? room : new (std::nothrow) Room();
  }
  static void giveBack(Room* room) {
    if (!room) return;
    room->trim();
    if (!spare) {
      spare = room;
    } else {
      delete room;
    }
  }

 private:
  static inline Room* spare = nullptr;
};

// The title marks of a line, in the high byte of its flag word: while a
// chunk marks its titles, others write the kind bytes of their rows.
inline void markTitleLine(uint16_t* flags, int32_t line) {
  ((uint8_t*)(flags + line))[1] |= (uint8_t)((ROW_SHOWN | ROW_TITLE) >> 8);
}

// The selection in the chunks of a threaded search pass. Marking: each chunk
// matches its lines with the pass's fast path, marks them and counts its
// hits; the name lines shown as titles, which may lie in another chunk, are
// placed after, in store order, on this thread, which then counts each
// chunk's rows and adds them up. Layout: each chunk marks its titles and
// writes its rows from where the ones before end. A chunk whose rows might
// reach the end of the arrays and every one after it are laid out here one
// after the other, so the list is cut exactly where one thread cuts it.
class FilterOnThreads : public PoolWork, public RoundCheck {
 public:
  FilterOnThreads(View& view, int32_t lineCount, bool titles, int32_t cells)
      : view(view), lineCount(lineCount), titles(titles), cells(cells) {}
  ~FilterOnThreads() { KeptRoom<FilterRoom>::giveBack(room); }
  FilterOnThreads(const FilterOnThreads&) = delete;
  FilterOnThreads& operator=(const FilterOnThreads&) = delete;

  // False leaves the build to one thread: the expression is not one for the
  // fast path, the selection is small, or there is no memory for the lists.
  bool prepare() {
    if (!searchFastPath || !plan.prepare(view.search.state.findExpr, view.search.wordFold, view.search.searchSequence != 0)) return false;
    threads = getThreadsForSelection(view.search);
    if (threads <= 1) return false;
    chunks = cutSelectionIntoChunks(view.search);
    if (!chunks) return false;
    room = KeptRoom<FilterRoom>::take();
    if (!room) return false;
    size_t pieces = chunks->pieces.size();
    try {
      room->nameLines.resize(pieces);
      room->nameOffsets.resize(pieces);
      room->layoutNameLines.resize(pieces);
      room->pieceHits.assign(pieces, 0);
      room->pieceMarked.assign(pieces, 0);
      room->nameShown.assign(pieces, 0);
      room->pieceFoundEnds.assign(pieces, 0);
      room->shownEnds.assign(pieces, 0);
      room->chunkTallies.assign(chunks->count(), ChunkTally{0, 0, -1, 0, 0, 0, 0});
      room->chunkHits.assign(chunks->count(), ChunkHits{0, 0, 0});
      room->keptBegins.assign(chunks->count(), 0);
      room->titles.clear();
      room->titleBegins.assign((size_t)chunks->count() + 1, 0);
      room->workerHits.resize((size_t)threads);
      room->threadCells.resize((size_t)threads);
    } catch (const std::bad_alloc&) {
      return false;
    }
    for (WorkerHits& worker : room->workerHits) {
      worker.shown.clear();
      worker.shownTexts.clear();
      worker.shownKinds.clear();
      worker.found.clear();
    }
    for (ThreadCells& t : room->threadCells) memset(&t, 0, sizeof(t));
    chooseNeedlesBySample(view.search, plan);
    if (!view.filter.filterMemory) view.filter.filterMemory = new (std::nothrow) FilterMemory();
    if (view.filter.filterMemory) {
      wider = view.filter.filterMemory->findWider(view.search.state.findExpr, view.search.wordFold, sequence());
      building = view.filter.filterMemory->beginBuild(view.search.state.findExpr, view.search.wordFold, sequence(),
                                               view.load.store->getTextCount());
    }
    return on = true;
  }
  bool isOn() const { return on; }
  // The build kept names every line it marked (see FilterMemory::marksOf).
  bool keptItsMarks() const { return marksKept; }

  // The marking; RESULT_NOTHING_DONE when input arrived or a line lay beyond the text.
  int mark(BuildTally& tally) {
    for (int32_t b = view.fsmnext(-1); b >= 0; b = view.fsmnext(b))
      view.search.pathSelection.selected[b] &= (uint8_t)~SELECTED_WITH_MARKS;
    if (traceMode && view.filter.savedHasFileRecords) {   // what the single-threaded marking says of texts without a prefix
      for (size_t i = 0; i < chunks->pieces.size(); i++)
        if (i == 0 || chunks->pieces[i].text != chunks->pieces[i - 1].text)
          (void)chunks->pieces[i].block->getNameLineNumber("ufview.1");
    }
    deadline = port.getTicks() + BUILD_SLICE_MS;
    phase = MARKING;
    bool completed = runOnSearchThreads(*this, chunks->count(), threads, getRoundChunks(threads), this, nullptr);
    for (const ThreadCells& t : room->threadCells) {
      view.search.state.searchStat3 += (int32_t)t.lines;
      for (int32_t cell = 0; cell < cells; cell++) view.search.state.hitMap[cell] |= t.cells[cell];
    }
    if (outOfMemory) titlesPlaced = false;
    if (wrongLine) {
      logMessage("ufview: wrong glnum");
      return RESULT_NOTHING_DONE;
    }
    if (!completed) {
      view.scheduleSearch(true);
      view.search.searchPhase = 0;
      return RESULT_NOTHING_DONE;
    }
    // Per text: its title, and whether the layout looks at it. A title
    // joins the shown lines of the chunk that holds its name line.
    uint16_t* flags = view.filter.filteredFlags;
    uint32_t chunk = 0, begun = 0;
    for (size_t i = 0; i < chunks->pieces.size();) {
      size_t end = i + 1;
      uint32_t hits = room->pieceHits[i];
      while (end < chunks->pieces.size() && chunks->pieces[end].text == chunks->pieces[i].text)
        hits += room->pieceHits[end++];
      if (hits > 0) {
        view.search.pathSelection.selected[chunks->pieces[i].text] |= SELECTED_WITH_MARKS;
        if (room->nameLines[i] > 0 && titles) {
          tally.titles++;
          if (!placeTitle(i, end, chunk, begun)) {
            markTitleLine(flags, room->nameLines[i]);
            titlesPlaced = false;
          }
        }
        for (size_t k = i; k < end; k++) room->pieceMarked[k] = 1;
      }
      i = end;
    }
    while (begun <= chunks->count()) room->titleBegins[begun++] = (uint32_t)room->titles.size();
    // When some title could not be placed, the layout runs here from the marks.
    if (!titlesPlaced) {
      for (const PlacedTitle& title : room->titles) markTitleLine(flags, title.storeLine);
    }
    for (const ChunkTally& chunk : room->chunkTallies) {
      tally.hits += chunk.hits;
      tally.shownRows += chunk.shownRows;
      if (tally.firstMatch < 0) tally.firstMatch = chunk.firstMatch;
    }
    if (titlesPlaced) countRows();
    if (!chunks->pieces.empty()) view.setLineOrigin(chunks->pieces.back().block);
    return RESULT_DONE;
  }

  // The rows from *row on, as the single-threaded layout writes them.
  LayoutStop layOut(int32_t* row, int32_t capacity, bool* firstTitle) {
    if (traceMode) {   // what the single-threaded layout says of texts without a prefix
      for (int32_t b = view.fsmnext(-1); b >= 0; b = view.fsmnext(b)) {
        const TextBlock* block = view.load.store->getBlock(b);
        if (!block->isOpen() && view.filter.savedHasFileRecords) (void)block->getNameLineNumber("ufview.2");
      }
    }
    keeping = beginKeeping();
    uint32_t counted = titlesPlaced ? chunks->count() : 0;
    int64_t at = *row;
    bool first = *firstTitle;
    uint32_t safeChunks = counted;
    for (uint32_t c = 0; c < counted; c++) {
      ChunkTally& chunk = room->chunkTallies[c];
      int32_t rows = chunk.rows - (first && chunk.titleRows > 0 ? 1 : 0);
      // A title needs three rows of room however many it takes.
      if (at + rows + 2 > capacity) {
        safeChunks = c;
        break;
      }
      chunk.firstRow = (int32_t)at;
      chunk.firstTitle = first ? 1 : 0;
      at += rows;
      if (chunk.titleRows > 0) first = false;
    }
    phase = WRITING;
    (void)runOnSearchThreads(*this, safeChunks, threads, 0, nullptr, nullptr);   // no check: cannot stop
    *row = (int32_t)at;
    *firstTitle = first;
    // The chunks left to this thread: their titles marked and their hits kept first.
    uint16_t* flags = view.filter.filteredFlags;
    if (counted > 0) {
      for (uint32_t t = room->titleBegins[safeChunks]; t < room->titles.size(); t++)
        markTitleLine(flags, room->titles[t].storeLine);
    }
    if (keeping) {
      for (uint32_t c = safeChunks; c < chunks->count(); c++) keepChunk(c);
      if (!keepFailed) {
        // With its titles the kept build names every line this build marked.
        try {
          if (titlesPlaced) {
            building->titleLines.reserve(room->titles.size());
            for (const PlacedTitle& title : room->titles) building->titleLines.push_back(title.storeLine);
            marksKept = true;
          }
        } catch (const std::bad_alloc&) {
          building->titleLines.clear();
        }
        view.filter.filterMemory->keepBuild();
      }
    }
    for (uint32_t i = chunks->starts[safeChunks]; i < chunks->pieces.size(); i++) {
      if (!room->pieceMarked[i]) continue;
      const PassPiece& piece = chunks->pieces[i];
      LayoutStop stop = layOutShownLines(view, piece.block, piece.from, piece.to, room->layoutNameLines[i], titles,
                                         lineCount, capacity, row, firstTitle);
      if (stop != LAYOUT_ON) return stop;
    }
    return LAYOUT_ON;
  }

  void runChunk(uint32_t c, int32_t worker) override {
    if (phase == MARKING) {
      try {
        markChunk(c, worker, room->chunkTallies[c]);
      } catch (const std::bad_alloc&) {
        outOfMemory = true;   // the layout then runs on this thread, from the marks
      }
      return;
    }
    uint16_t* flags = view.filter.filteredFlags;
    for (uint32_t t = room->titleBegins[c]; t < room->titleBegins[c + 1]; t++)
      markTitleLine(flags, room->titles[t].storeLine);
    writeRows(c);
    if (keeping) keepChunk(c);
  }

  // Before each round, as a threaded search pass.
  bool stopsBeforeRound() override {
    if (port.getTicks() < deadline) return false;
    deadline += BUILD_SLICE_MS;
    return port.isInputPending();
  }

 private:
  // Puts the title of the text of pieces first to end - 1 into the chunk of
  // its name line (*chunk moves on to it; the chunks before it up to begun
  // begin their titles here). A title takes its two rows, and the prefix
  // line before its name line, instead of the name line's hit row. False
  // when the name line lies outside the text's pieces or there was no memory.
  bool placeTitle(size_t first, size_t end, uint32_t& chunk, uint32_t& begun) {
    int64_t line = room->nameOffsets[first];
    for (size_t k = first; k < end; k++) {
      const PassPiece& piece = chunks->pieces[k];
      if (line < piece.from || line >= piece.to) continue;
      while (chunks->starts[chunk + 1] <= k) chunk++;
      while (begun <= chunk) room->titleBegins[begun++] = (uint32_t)room->titles.size();
      int32_t storeLine = room->nameLines[first];
      int32_t rows = 2 + (!view.filter.savedShortPrefix && line > 0 && storeLine == room->layoutNameLines[k]) -
                     (room->nameShown[k] ? 1 : 0);
      try {
        room->titles.push_back(PlacedTitle{(uint32_t)k, (uint32_t)line, storeLine, rows});
      } catch (const std::bad_alloc&) {
        return false;
      }
      return true;
    }
    return false;
  }

  // The rows of each chunk: its shown hits, and a title takes two rows and
  // its prefix line instead of one where its name line is a shown hit too.
  void countRows() {
    for (uint32_t c = 0; c < chunks->count(); c++) {
      ChunkTally& chunk = room->chunkTallies[c];
      uint32_t last = chunks->starts[c + 1];
      int32_t rows = last > chunks->starts[c] ? (int32_t)(room->shownEnds[last - 1] - room->chunkHits[c].shownBegin) : 0;
      for (uint32_t t = room->titleBegins[c]; t < room->titleBegins[c + 1]; t++) rows += room->titles[t].rows;
      chunk.rows = rows;
      chunk.titleRows = (int32_t)(room->titleBegins[c + 1] - room->titleBegins[c]);
    }
  }

  // The rows of a chunk, from where the ones before it end: its hits and
  // the name lines of the titles placed in it, in line order; a name line
  // that is a hit too is its title.
  void writeRows(uint32_t c) {
    const ChunkTally& chunk = room->chunkTallies[c];
    const WorkerHits& worker = room->workerHits[(size_t)room->chunkHits[c].worker];
    const uint32_t* shown = worker.shown.data();
    const PlacedTitle* placed = room->titles.data();
    uint32_t title = room->titleBegins[c], titlesEnd = room->titleBegins[c + 1];
    int32_t row = chunk.firstRow;
    bool firstTitle = chunk.firstTitle != 0;
    uint32_t at = room->chunkHits[c].shownBegin;
    for (uint32_t i = chunks->starts[c]; i < chunks->starts[c + 1]; i++) {
      const PassPiece& piece = chunks->pieces[i];
      uint32_t hitsEnd = room->shownEnds[i];
      for (;;) {
        bool isTitle = title < titlesEnd && placed[title].piece == i;
        bool isHit = at < hitsEnd;
        if (!isTitle && !isHit) break;
        if (isTitle && (!isHit || placed[title].line <= shown[at])) {
          uint32_t j = placed[title++].line;
          if (isHit && shown[at] == j) at++;
          // room for every row was counted
          (void)layOutLine(view, piece.block, j, ROW_SHOWN | ROW_TITLE, room->layoutNameLines[i], titles, lineCount,
                           INT32_MAX, &row, &firstTitle);
        } else {
          setRow(view, row++, worker.shownTexts[at], worker.shownKinds[at]);
          at++;
        }
      }
    }
  }

  bool sequence() const { return view.search.searchSequence != 0; }

  // The hits of a piece: among the lines a kept build of a wider mask
  // matched in its text while the text is as that build saw it, else found
  // by a scan of the piece.
  uint32_t findPieceHits(const PassPiece& piece, uint32_t* hits, char* scratch) const {
    const FilterMemory::Text* kept = wider ? wider->textOf(piece.text, piece.block) : nullptr;
    if (!kept) return plan.findHits(*piece.block, piece.from, piece.to, hits, scratch);
    const uint32_t* last = wider->lines.data() + kept->end;
    uint32_t count = 0;
    for (const uint32_t* at = std::lower_bound(wider->lines.data() + kept->begin, last, piece.from);
         at < last && *at < piece.to; at++)
      count += plan.findHits(*piece.block, *at, *at + 1, hits + count, scratch);
    return count;
  }

  // Whether this build is kept for the next: not when it found more than a
  // kept build may hold. The room for its hits is made here; each chunk
  // then copies its own, so that they stand text after text in store order.
  bool beginKeeping() {
    if (outOfMemory || !building) return false;
    size_t total = 0;
    for (uint32_t c = 0; c < chunks->count(); c++) {
      room->keptBegins[c] = (uint32_t)total;
      uint32_t last = chunks->starts[c + 1];
      if (last > chunks->starts[c]) total += room->pieceFoundEnds[last - 1] - room->chunkHits[c].foundBegin;
    }
    if (total > FILTER_MEMORY_HITS) return false;
    try {
      building->lines.resize(total);
    } catch (const std::bad_alloc&) {
      return false;   // the kept builds stay as they were
    }
    return true;
  }

  // A chunk's hits into the build to keep, and where each of its texts' hits begin and end.
  void keepChunk(uint32_t c) {
    const std::vector<uint32_t>& found = room->workerHits[(size_t)room->chunkHits[c].worker].found;
    uint32_t from = room->chunkHits[c].foundBegin;
    uint32_t to = room->keptBegins[c];
    for (uint32_t i = chunks->starts[c]; i < chunks->starts[c + 1]; i++) {
      int32_t text = chunks->pieces[i].text;
      if (text < 0 || (size_t)text >= building->texts.size()) {
        keepFailed = true;   // not a text of the store
        return;
      }
      FilterMemory::Text& kept = building->texts[(size_t)text];
      if (i == 0 || text != chunks->pieces[i - 1].text) kept.begin = to;
      uint32_t end = room->pieceFoundEnds[i];
      std::copy(found.begin() + from, found.begin() + end, building->lines.begin() + to);
      to += end - from;
      from = end;
      if (i + 1 == chunks->pieces.size() || text != chunks->pieces[i + 1].text) kept.end = to;
    }
  }

  // The marks of one chunk's hits; the title marks wait for the chunk of their name line.
  void markChunk(uint32_t c, int32_t worker, ChunkTally& chunk) {
    char ownScratch[MATCH_SCRATCH_SIZE];
    uint32_t hits[SCAN_SEGMENT_LINES];
    char* scratch = worker == 0 ? view.search.matchScratch : ownScratch;
    ThreadCells& mine = room->threadCells[(size_t)worker];
    uint16_t* flags = view.filter.filteredFlags;
    bool withPrefix = view.filter.savedHasFileRecords != 0;
    int32_t nameLine = 0;
    int32_t hitCount = 0, shownRows = 0, firstMatch = -1;
    WorkerHits& hitsOfWorker = room->workerHits[(size_t)worker];
    std::vector<uint32_t>& shown = hitsOfWorker.shown;
    std::vector<const char*>& shownTexts = hitsOfWorker.shownTexts;
    std::vector<uint8_t>& shownKinds = hitsOfWorker.shownKinds;
    std::vector<uint32_t>& kept = hitsOfWorker.found;
    room->chunkHits[c] = ChunkHits{worker, (uint32_t)shown.size(), (uint32_t)kept.size()};
    for (uint32_t i = chunks->starts[c]; i < chunks->starts[c + 1]; i++) {
      const PassPiece& piece = chunks->pieces[i];
      bool textBegins = i == chunks->starts[c] || piece.text != chunks->pieces[i - 1].text;
      if (textBegins && (int64_t)piece.block->firstLine + piece.block->lineCount > lineCount) {
        wrongLine = true;   // said once the threads are done
        return;
      }
      uint32_t found = findPieceHits(piece, hits, scratch);
      // After the scan, which has the text's first line at hand.
      if (textBegins) nameLine = withPrefix ? piece.block->getNameLineNumber(nullptr) : 0;
      if (building && (i == 0 || piece.text != chunks->pieces[i - 1].text) && piece.text >= 0 &&
          (size_t)piece.text < building->texts.size())
        building->texts[(size_t)piece.text] = FilterMemory::Text{piece.block, piece.block->revision,
                                                                 piece.block->lineCount, piece.block->firstLine, 0, 0};
      room->nameLines[i] = nameLine;
      room->nameOffsets[i] = (int64_t)nameLine - piece.block->firstLine;
      room->layoutNameLines[i] = withPrefix ? nameLine : piece.block->firstLine;
      kept.insert(kept.end(), hits, hits + found);
      room->pieceFoundEnds[i] = (uint32_t)kept.size();
      room->pieceHits[i] = found;
      mine.lines += piece.to - piece.from;
      if (found > 0 && firstMatch < 0) firstMatch = piece.block->firstLine + (int32_t)hits[0];
      hitCount += (int32_t)found;
      for (uint32_t h = 0; h < found; h++) {
        int32_t line = piece.block->firstLine + (int32_t)hits[h];
        uint16_t marks = ROW_MATCH;
        if (!(titles && line == nameLine)) shownRows++;
        if (cells > 0) {
          int64_t cell = (int64_t)line * cells / lineCount;
          if (cell >= 0 && cell < cells) mine.cells[cell] |= 1;
        }
        if (!(titles && line < nameLine)) {
          marks |= ROW_SHOWN;
          uint32_t flagWord = 0;
          const char* text = piece.block->getLineAndFlags(hits[h], &flagWord);
          shown.push_back(hits[h]);
          shownTexts.push_back(text);
          shownKinds.push_back((uint8_t)(flagWord & LINE_KIND_MASK));
          if (line == nameLine) room->nameShown[i] = 1;
        }
        flags[line] |= marks;
      }
      room->shownEnds[i] = (uint32_t)shown.size();
    }
    chunk.hits = hitCount;
    chunk.shownRows = shownRows;
    chunk.firstMatch = firstMatch;
  }

  enum Phase { MARKING, WRITING };
  View& view;
  int32_t lineCount;
  bool titles;
  int32_t cells;
  bool on = false;
  int32_t threads = 1;
  Phase phase = MARKING;
  uint64_t deadline = 0;
  std::atomic<bool> wrongLine{false};   // a text reaches beyond the line count
  FastSearch plan;
  std::shared_ptr<const PassChunks> chunks;   // shared with the last pass, never changed
  FilterRoom* room = nullptr;
  const FilterMemory::Build* wider = nullptr;   // a kept build whose hits hold every line this one can match
  FilterMemory::Build* building = nullptr;      // what this build keeps for the next; null: nothing
  bool keeping = false;                         // the chunks copy their hits into building
  bool marksKept = false;                       // building was kept with its titles
  std::atomic<bool> keepFailed{false};
  bool titlesPlaced = true;                     // else the layout runs on this thread
  std::atomic<bool> outOfMemory{false};
};
}  // namespace

// ---- a full build of the list of files on the search threads ---------------------------------------

namespace {
const int32_t LIST_THREADS_MIN_TEXTS = 4096;   // below, one thread lists faster
const int32_t LIST_CHUNK_TEXTS_MAX = 512;
const size_t LIST_AHEAD = 4;   // texts between two steps of asking for what a text reads

// The selected texts in chunks of a few hundred: each chunk finds the name
// lines of its texts, marks those inside their own text (no other text has
// them) and counts them, for only those are listed; a name line outside its
// text, which another text may share, is marked here after, in store order.
// The rows are added up and written per chunk as in the filtered view, the
// chunks near the arrays' end here one after the other.
// The lists of a threaded list of files, kept from one build to the next.
struct FileListRoom {
  std::vector<int32_t> texts;       // the selected texts in store order
  std::vector<int32_t> nameLines;   // per selected text
  std::vector<uint8_t> placed;      // per selected text, a Place
  std::vector<const char*> rowTexts;   // per listed text, its row
  std::vector<int32_t> chunkRows;
  std::vector<int32_t> chunkFirstRow;
  void trim() {}   // as long as the store's text table
};

class FileListOnThreads : public PoolWork {
 public:
  FileListOnThreads(View& view, int32_t lineCount) : view(view), lineCount(lineCount) {}
  ~FileListOnThreads() { KeptRoom<FileListRoom>::giveBack(room); }
  FileListOnThreads(const FileListOnThreads&) = delete;
  FileListOnThreads& operator=(const FileListOnThreads&) = delete;

  bool prepare() {
    threads = getSearchThreadCount();
    if (threads <= 1) return false;
    room = KeptRoom<FileListRoom>::take();
    if (!room) return false;
    std::vector<int32_t>& texts = room->texts;
    try {
      texts.clear();
      texts.reserve(view.load.store->getTextCount());
      for (int32_t b = view.fsmnext(-1); b >= 0; b = view.fsmnext(b)) texts.push_back(b);
      if (searchThreading.minBytes > 0 && (int32_t)texts.size() < LIST_THREADS_MIN_TEXTS) return false;
      num perChunk = searchThreading.chunkBytes / 512;
      chunkTexts = perChunk < 1 ? 1 : perChunk > LIST_CHUNK_TEXTS_MAX ? LIST_CHUNK_TEXTS_MAX : (int32_t)perChunk;
      chunkCount = (uint32_t)((texts.size() + (size_t)chunkTexts - 1) / (size_t)chunkTexts);
      room->nameLines.resize(texts.size());
      room->placed.resize(texts.size());
      room->rowTexts.resize(texts.size());
      room->chunkRows.assign(chunkCount, 0);
      room->chunkFirstRow.assign(chunkCount, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return on = true;
  }
  bool isOn() const { return on; }

  // The marks; counts a shown row per selected text.
  void mark(BuildTally& tally) {
    if (traceMode && view.filter.savedHasFileRecords)   // what the single-threaded marking says of texts without a prefix
      for (int32_t b : room->texts) (void)view.load.store->getBlock(b)->getNameLineNumber("ufview.1");
    phase = MARKING;
    (void)runOnSearchThreads(*this, chunkCount, threads, 0, nullptr, nullptr);   // no check: cannot stop
    for (size_t i = 0; i < room->texts.size(); i++) {
      if (room->placed[i] == OUTSIDE && room->nameLines[i] >= 0 && room->nameLines[i] < lineCount)
        view.filter.filteredFlags[room->nameLines[i]] |= ROW_SHOWN | ROW_TITLE;
      tally.shownRows++;
    }
  }

  // The rows from *row on; LAYOUT_CUT where one thread cuts the list.
  LayoutStop layOut(int32_t* row, int32_t capacity) {
    if (traceMode && view.filter.savedHasFileRecords)
      for (int32_t b : room->texts)
        if (!view.load.store->getBlock(b)->isOpen()) (void)view.load.store->getBlock(b)->getNameLineNumber("ufview.2");
    int64_t at = *row;
    uint32_t safeChunks = chunkCount;
    for (uint32_t c = 0; c < chunkCount; c++) {
      if (at + room->chunkRows[c] + 2 > capacity) {   // a name needs a title's three rows of room
        safeChunks = c;
        break;
      }
      room->chunkFirstRow[c] = (int32_t)at;
      at += room->chunkRows[c];
    }
    phase = WRITING;
    (void)runOnSearchThreads(*this, safeChunks, threads, 0, nullptr, nullptr);
    *row = (int32_t)at;
    for (size_t i = (size_t)safeChunks * (size_t)chunkTexts; i < room->texts.size(); i++) {
      if (!isListed(i)) continue;
      if (*row + 3 > capacity) return LAYOUT_CUT;
      writeRow(i, (*row)++);
    }
    return LAYOUT_ON;
  }

  void runChunk(uint32_t c, int32_t) override {
    size_t from = (size_t)c * (size_t)chunkTexts;
    size_t to = from + (size_t)chunkTexts < room->texts.size() ? from + (size_t)chunkTexts : room->texts.size();
    if (phase == MARKING) {
      bool withPrefix = view.filter.savedHasFileRecords != 0;
      int32_t prefixLength = withPrefix ? view.load.store->getRecordPrefixLength() : 0;
      int32_t rows = 0;
      for (size_t i = from; i < to; i++) {
        // Each text is read a little and far from the last: its record, its
        // index and its first line are asked for some texts ahead.
        if (i + 3 * LIST_AHEAD < to) view.load.store->getBlock(room->texts[i + 3 * LIST_AHEAD])->prefetchRecord();
        if (i + 2 * LIST_AHEAD < to) view.load.store->getBlock(room->texts[i + 2 * LIST_AHEAD])->prefetchIndexStart();
        if (i + LIST_AHEAD < to) {
          const TextBlock* ahead = view.load.store->getBlock(room->texts[i + LIST_AHEAD]);
          ahead->prefetchFirstLine();
          if (ahead->firstLine >= 0 && ahead->firstLine < lineCount) __builtin_prefetch(view.filter.filteredFlags + ahead->firstLine, 1);
        }
        const TextBlock* block = view.load.store->getBlock(room->texts[i]);
        int32_t nameLine = withPrefix ? block->getNameLineNumber(nullptr) : block->firstLine;
        room->nameLines[i] = nameLine;
        bool inside = nameLine >= block->firstLine && nameLine < block->endLine;
        room->placed[i] = !inside ? OUTSIDE : block->isOpen() ? INSIDE_OPEN : INSIDE;
        if (inside && nameLine >= 0 && nameLine < lineCount) view.filter.filteredFlags[nameLine] |= ROW_SHOWN | ROW_TITLE;
        if (!isListed(i)) continue;
        // Its row, while the text's index and first lines are at hand.
        const char* text = block->getLine((uint32_t)(nameLine - block->firstLine));
        if (view.filter.savedShortPrefix && prefixLength > 0 && (int32_t)strlen(text) >= prefixLength) text += prefixLength;
        room->rowTexts[i] = text;
        rows++;
      }
      room->chunkRows[c] = rows;
    } else {
      int32_t row = room->chunkFirstRow[c];
      for (size_t i = from; i < to; i++)
        if (isListed(i)) writeRow(i, row++);
    }
  }

 private:
  // Where a text's name line lies: in the text, in a text not yet indexed, outside its text.
  enum Place : uint8_t { INSIDE, INSIDE_OPEN, OUTSIDE };

  // The single-threaded layout gives text i a row: its name line lies in
  // it, indexed, and was marked by its chunk.
  bool isListed(size_t i) const { return room->placed[i] == INSIDE && room->nameLines[i] < lineCount; }
  void writeRow(size_t i, int32_t row) { setRow(view, row, room->rowTexts[i], 0); }

  enum Phase { MARKING, WRITING };
  View& view;
  int32_t lineCount;
  bool on = false;
  int32_t threads = 1;
  int32_t chunkTexts = 1;
  uint32_t chunkCount = 0;
  Phase phase = MARKING;
  FileListRoom* room = nullptr;
};
}  // namespace

// Marks of a build below which they are cleared one by one, not all the flag words.
const size_t FEW_MARKS = (size_t)1 << 18;

// The line marks of the last full build cleared: the lines of the kept
// build that made them when they are few (typing on, a build looks at few
// lines and marks fewer), else every flag word. The kind bytes of the rows
// need no clearing: every layout writes those of its rows and blanks the
// rest of those the builds before wrote.
static void clearLastMarks(View& view, int32_t capacity) {
  const FilterMemory::Build* last = view.filter.filterMemory ? view.filter.filterMemory->marksOf() : nullptr;
  uint16_t* flags = view.filter.filteredFlags;
  if (!last || last->lines.size() + last->titleLines.size() > FEW_MARKS) {
    clearBytes(flags, (size_t)capacity * sizeof(uint16_t));
    return;
  }
  for (const FilterMemory::Text& text : last->texts) {
    if (!text.block) continue;
    for (uint32_t k = text.begin; k < text.end; k++) {
      int64_t line = (int64_t)text.firstLine + last->lines[k];
      if (line >= 0 && line < capacity) flags[line] = 0;
    }
  }
  for (int32_t line : last->titleLines)
    if (line >= 0 && line < capacity) flags[line] = 0;
}

// The row count of a relayout, from the marks of the last full build.
static void recountMarks(View& view, int32_t lineCount, bool titles, BuildTally& tally) {
  const uint16_t* flags = view.filter.filteredFlags;
  bool fileList = view.isFileList();
  for (int32_t line = 0; line < lineCount; line++) {
    uint16_t mark = flags[line];
    if (fileList) {
      if ((mark & (ROW_SHOWN | ROW_TITLE)) == (ROW_SHOWN | ROW_TITLE)) tally.shownRows++;
      continue;
    }
    if (!(mark & ROW_SHOWN)) continue;
    if (mark & ROW_MATCH) tally.hits++;
    bool isTitle = (mark & ROW_TITLE) && titles;
    if (!isTitle) tally.shownRows++;
    if (tally.firstMatch < 0) tally.firstMatch = line;
    if (isTitle) tally.titles++;
  }
}

// Lays out the filtered rows text by text where no threads built them: the
// shown lines of each selected text, or in the file list each title alone.
// Answers RESULT_NOTHING_DONE when a line lies outside the store.
static int layOutSerially(View& view, bool relayoutOnly, bool titles, int32_t lineCount, int32_t capacity,
                          int32_t* row, bool* firstTitle, bool* cut) {
  TextStore* store = view.load.store;
  bool fileList = view.isFileList();
  int32_t prefixLength = view.filter.savedHasFileRecords ? store->getRecordPrefixLength() : 0;
  for (int32_t b = view.fsmnext(-1); b >= 0 && !*cut; b = view.fsmnext(b)) {
    TextBlock* block = store->getBlock(b);
    if (block->isOpen()) continue;
    int32_t nameLine = view.filter.savedHasFileRecords ? block->getNameLineNumber("ufview.2") : block->firstLine;
    if (!fileList) {
      if (!relayoutOnly && !(view.search.pathSelection.selected[b] & SELECTED_WITH_MARKS)) continue;
      LayoutStop stop = layOutShownLines(view, block, 0, block->lineCount, nameLine, titles, lineCount, capacity,
                                         row, firstTitle);
      if (stop == LAYOUT_WRONG_LINE) return RESULT_NOTHING_DONE;
      *cut = stop == LAYOUT_CUT;
      continue;
    }
    // The list shows the name line alone.
    if (nameLine < block->firstLine || nameLine >= block->endLine) continue;
    uint32_t j = (uint32_t)(nameLine - block->firstLine);
    uint16_t mark = lineMarks(view.filter.filteredFlags, nameLine);
    if (!(mark & ROW_SHOWN)) continue;
    if (nameLine >= lineCount) {
      logMessage("ufview: wrong glnum");
      return RESULT_NOTHING_DONE;
    }
    bool isTitle = (mark & ROW_TITLE) != 0;
    if (*row + (isTitle ? 3 : 1) > capacity) {   // a title's room, as in the filtered view
      *cut = true;
      break;
    }
    if (!isTitle) continue;
    const char* text = block->getLine(j);
    if (view.filter.savedShortPrefix && prefixLength > 0 && (int32_t)strlen(text) >= prefixLength) text += prefixLength;
    setRow(view, (*row)++, text, 0);
  }
  return RESULT_DONE;
}

// After a build: the normal view's state is saved once, by the first build
// of the mode; the filtered view starts at its top, or where it was left
// for the same find mask.
static void settleFilteredPosition(View& view) {
  ViewState& state = view.search.state;
  if (!view.filter.unfilteredSaved) {
    view.filter.unfilteredState = state;
    view.filter.unfilteredSaved = 1;
  }
  state.topLine = 0;
  state.spotLine = 0;
  state.currentHitLine = 0;
  state.cachedBlock = nullptr;
  view.filter.entryLine = -1;
  view.search.focusLine = -1;

  FilterMemo& memo = view.filter.filterMemo;
  if (strcmp(memo.findText, state.findExpr.maskText) != 0) {
    memset(&memo, 0, sizeof(memo));
  } else {
    if (memo.topLine > 0) {
      int32_t limit = view.filter.filteredCount - (view.rows - 2);
      if (limit < 0) limit = 0;
      state.topLine = memo.topLine < limit ? memo.topLine : limit;
    }
    if (memo.entryLineValid) view.filter.entryLine = memo.entryLine;
  }
}

int View::ufview(bool quiet, bool relayoutOnly, int32_t callerTag) {
  if (filter.filterMode == FILTER_MODE_NONE) {
    showStatusf("wrong filter mode (1,%d)", (int)callerTag);
    return RESULT_REPORTED;
  }
  search.searchPhase = 2;
  search.state.hitCount = 0;
  filter.singleHitLine = -1;
  filter.leadInRows = 0;
  if (!quiet) {
    composeMaskRows();
    redraw();
  }
  int64_t startTick = (int64_t)port.getTicks();
  int64_t startPerf = readPerfCounter();
  int32_t lineCount = load.store->getLineCount();
  int32_t capacity = filter.filterCapacity;
  if (lineCount > capacity) {
    logError("fvupdate.1 %lu %lu", (unsigned long)lineCount, (unsigned long)capacity);
    return RESULT_REPORTED;
  }
  bool fileList = isFileList();
  bool titles = filter.showFileTitles != 0;

  if (!relayoutOnly) {
    memset(search.state.hitMap, 0, HIT_MAP_CELLS);
    if (filter.filterMarksSet) clearLastMarks(*this, capacity);
    filter.filterMarksSet = 1;
    if (filter.filterMemory) filter.filterMemory->forgetMarks();
  }
  compileSearch(false);
  if (buildPathSelection(false) != 0) {
    logError("fvupdate.2");
    return RESULT_REPORTED;
  }

  BuildTally tally = {0, 0, 0, -1};
  int32_t cells = search.state.hitMapSize < HIT_MAP_CELLS ? search.state.hitMapSize : HIT_MAP_CELLS;
  FilterOnThreads threadedBuild(*this, lineCount, titles, cells);
  FileListOnThreads listOnThreads(*this, lineCount);
  if (!relayoutOnly) {
    search.state.searchStat3 = 0;
    if (fileList && listOnThreads.prepare()) {
      listOnThreads.mark(tally);
    } else if (fileList) {
      for (int32_t b = fsmnext(-1); b >= 0; b = fsmnext(b)) {
        TextBlock* block = load.store->getBlock(b);
        int32_t nameLine = filter.savedHasFileRecords ? block->getNameLineNumber("ufview.1") : block->firstLine;
        if (nameLine >= 0 && nameLine < lineCount) filter.filteredFlags[nameLine] |= ROW_SHOWN | ROW_TITLE;
        tally.shownRows++;
      }
    } else {
      int result = threadedBuild.prepare() ? threadedBuild.mark(tally)
                                           : markFilteredLines(*this, lineCount, titles, tally, cells);
      if (result != RESULT_DONE) return result;
    }
  } else {
    recountMarks(*this, lineCount, titles, tally);
  }

  // The layout.
  int32_t row = 0;
  setRow(*this, row++, fileList ? FILE_LIST_TITLE : FILTERED_TITLE, 0);
  setRow(*this, row++, EMPTY_ROW, 0);
  bool assist = assistOn();
  if (assist) setRow(*this, row++, EMPTY_ROW, 0);
  if (lineHeight > 0) {
    int32_t visibleRows = (int32_t)((uint32_t)clientH / (uint32_t)lineHeight);
    int32_t leadIn = (visibleRows - 4 - 3 * tally.titles - tally.shownRows) / 2 - 1;
    if (assist) leadIn--;
    if (leadIn < 0) leadIn = 0;
    if (leadIn > LEAD_IN_LIMIT) leadIn = LEAD_IN_LIMIT;
    filter.leadInRows = leadIn;
    for (int32_t i = 0; i < leadIn; i++) setRow(*this, row++, EMPTY_ROW, 0);
  }
  bool cut = false;
  bool firstTitle = true;
  if (threadedBuild.isOn()) {
    LayoutStop stop = threadedBuild.layOut(&row, capacity, &firstTitle);
    if (stop == LAYOUT_WRONG_LINE) return RESULT_NOTHING_DONE;
    cut = stop == LAYOUT_CUT;
  } else if (listOnThreads.isOn()) {
    cut = listOnThreads.layOut(&row, capacity) == LAYOUT_CUT;
  }
  if (!threadedBuild.isOn() && !listOnThreads.isOn() &&
      layOutSerially(*this, relayoutOnly, titles, lineCount, capacity, &row, &firstTitle, &cut) != RESULT_DONE)
    return RESULT_NOTHING_DONE;
  if (cut) {
    logError("filtered list cut at %ld rows: no room for more", (long)capacity);
    showStatusfNoRedraw("filtered list cut at %ld rows.", (long)capacity);
  }

  if (!relayoutOnly) {
    search.state.searchMillis = (int64_t)port.getTicks() - startTick;
    search.state.searchStat2 = perfCounterToMs(readPerfCounter() - startPerf);
  }
  filter.filteredCount = row;
  // Rows up to the end of the text are empty; those no build wrote hold zero
  // or the empty row, and the line source never reads past the filtered count.
  for (int32_t i = row; i < filter.filterRowsWritten && i < capacity; i++) setRow(*this, i, EMPTY_ROW, 0);
  filter.filterRowsWritten = row;
  if (threadedBuild.keptItsMarks() && filter.filterMemory) filter.filterMemory->newestMarked();

  settleFilteredPosition(*this);

  search.state.hitCount = tally.hits;
  // Counted again: a state copied in is no longer waiting for its build.
  search.state.hitCountStale = 0;
  if (!relayoutOnly) filter.needsRebuild = 0;
  search.searchPhase = 0;
  search.searchStartTick = search.searchStartPerf = 0;
  filter.singleHitLine = tally.firstMatch;

  if (assist && search.state.findExpr.maskText[0] && tally.hits == 0 && !fileList && charWidth > 0 && lineHeight > 0) {
    gesture.firstLine = gesture.lastLine = -1;
    gesture.firstColumn = gesture.lastColumn = -1;
    surroundings->openNoHitHint(this, clientW / 2, clientH / 2 - 20);
  } else if (surroundings->showsNoHitHint(this)) {
    surroundings->closeClickMenu(this);
  }
  if (!quiet) composeAndRedraw();
  return RESULT_DONE;
}

// ---- the subfile mask ----------------------------------------------------------------------------

void View::toggleSubfileMask(bool setDirect) {
  surroundings->commitEditor(this);
  if (!hover.currentFile[0]) {
    setStatus("no subfile selected.", true, false);
    return;
  }
  if (!subfileSelection) {
    if (!load.hasFileRecords) {
      setStatus("no subfiles selectable.", true, false);
      return;
    }
    subfileSelection = 1;
  }
  if (strcmp(search.state.pathMask, hover.currentFile) == 0) {
    setPathMask("", true);
    return;
  }
  if (setDirect) {
    setPathMask(hover.currentFile, false);
    return;
  }
  copyString(search.state.pathMask, hover.currentFile, PATH_MASK_CHARS + 1);
  invalidatePathSelection();
  search.state.pathCursor = (int32_t)strlen(search.state.pathMask);
  search.state.selectedFiles = 1;
  search.state.firstSelectedLine = -1;
  search.state.selectedLines = -1;
  (void)updateMaskScroll();   // no font yet or too narrow a window: nothing to fit
  composeAndRedraw();
}

// ---- the search timer ------------------------------------------------------------------------------

void View::onSearchTimer() {
  port.killTimer(load.window, VIEW_TIMER_SEARCH);
  search.searchTimerArmed = 0;
  typingState.forcedSearchDelay = 0;
  typing.oneShotSearchDelay = 0;
  if (typing.pendingFindText[0]) {
    copyString(search.state.findExpr.maskText, typing.pendingFindText, FIND_MASK_CHARS + 1);
    search.state.findCursor = (int32_t)strlen(search.state.findExpr.maskText);
    typing.pendingFindText[0] = '\0';
  }
  if (filter.filterMode != FILTER_MODE_NONE) {
    (void)ufview(false, false, 4111004);   // reported there; the timer has no caller to tell
    return;
  }
  runSearchPass(false);
}
