// The text store: the block table and its growth, global line numbering,
// lookups by line number and by text address, and name tests. The reader that feeds the store line by line is in
// text/snapread.cpp.
#include "text/textstore.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/result.h"
#include "settings/busyguard.h"
#include "settings/messagelog.h"
#include "text/indexqueue.h"

// Keeps loaded texts as a table of blocks and gives their lines one global numbering. Text enters
// line by line through addText or as whole blocks through appendBlock; finishLoad then closes the
// last block and has renumberLines give each block its line range and sort the blocks by buffer
// address. Lookups by line and by address rest on those ranges and that order, so blocks must be
// closed and renumbered before they are asked. Where nothing is found, the line getters hand out
// placeholder texts, spare flag words or the empty block instead of null.
TextStore textStore;

// Shared by every store: a consistency check that fails in one of them clears useSortedBlockLookup
// here, and from then on address lookups scan the block table.
StoreLookupState storeLookup;
// Optional hook that addNewBlock calls before it looks at the table's room; null means there is
// nothing to call.
std::atomic<void (*)()> beforeStoreGrows{nullptr};

// Tags of the out-of-memory reports of this file.
enum {
  OOM_BLOCK_TABLE = 3102001,
  OOM_APPENDED_BLOCK = 3102002,
  OOM_SORTED_BLOCKS = 3102003,
};

// What an empty store shows: a snapfile header block and one record "// intro"
// with no lines of its own.
static const char INTRO_TEXT[] =
    ":snapfile kft,1.0.7,lprefix=:file:,memory\n"
    "\n"
    ":file:\n"
    "// intro\n"
    "\n";

// ---- life cycle -----------------------------------------------------------

void TextStore::zeroFields() {
  // Only overwrites the fields and frees nothing, so whatever the pointers own has to be released
  // first, as clear() does.
  ownedBlockTable = nullptr;
  ownsBlockTable = false;
  blockCount = 0;
  // Stays 0 until addNewBlock sets up the built-in table; renumberLines takes 0 as a sign that
  // there is nothing to sort.
  blockCapacity = 0;
  memset(initialBlockTable, 0, sizeof(initialBlockTable));
  blocks = initialBlockTable;
  sortedBlocks = nullptr;
  sortedCount = 0;
  snapfileStyle = false;
  spareFlags = spareFlagsForUpdate = 0;
  colourText = false;
  hasRecordPrefix = false;
  shortPrefix = false;
  recordPrefix[0] = '\0';
  recordPrefixLength = 0;
  totalLines = 0;
  allocatedBytes = usedBytes = indexEntries = lineEntries = 0;
  cachedFirstLine = cachedEndLine = cachedIndex = 0;
  cacheErrorReported = false;
  unsavedCountStale = false;
  unsavedCount = 0;
  indexQueue = nullptr;
  textsCutShort = 0;
}

TextStore::TextStore() : emptyBlock(this) { zeroFields(); }

TextStore::~TextStore() { clear(); }

// The order matters: the indexing workers must be done before the blocks they work on are deleted,
// and the sorted array, which points to the same blocks, goes before them too.
void TextStore::clear() {
  (void)endBackgroundIndexing();   // a failure was reported by its worker; the texts go anyway
  resetLookupCache();
  // External blocks are freed by their other owner; the store merely forgets them.
  for (uint32_t i = 0; i < blockCount; i++)
    if (!blocks[i]->external) delete blocks[i];
  if (ownsBlockTable) free(ownedBlockTable);
  zeroFields();
  // The empty block was handed out by pointer to callers whose lookup failed, so it is brought
  // back to its initial state along with the rest.
  emptyBlock.reset(0);
  emptyBlock.wrapColumn = -1;
}

// Needed before blocks are deleted or renumbered. Until renumberLines builds a new order,
// findTextByAddress falls back to scanning the table.
void TextStore::resetLookupCache() {
  free(sortedBlocks);
  sortedBlocks = nullptr;
  sortedCount = 0;
  cachedFirstLine = cachedEndLine = cachedIndex = 0;
}

// ---- the block table ------------------------------------------------------

int TextStore::growBlockTable(uint32_t newRoom) {
  // The new table must have at least one slot more than there are blocks, or the copy below would
  // fill or overrun it.
  if (newRoom <= blockCount) return logError("int. #79292311 %lu %lu", (unsigned long)newRoom, (unsigned long)blockCount) + RESULT_REPORTED;
  // Allocated before the old table is touched, so running out of memory leaves the store as it
  // was. calloc makes the unused slots null.
  TextBlock** table = (TextBlock**)calloc(newRoom, sizeof(TextBlock*));
  if (!table) return reportOutOfMemory(OOM_BLOCK_TABLE, (num)newRoom * (num)sizeof(TextBlock*)) + RESULT_REPORTED;
  if (blockCount > 0) memcpy(table, blocks, blockCount * sizeof(TextBlock*));
  // The built-in array is a member of the store and must not reach free(); ownsBlockTable tells
  // the two apart.
  if (ownsBlockTable) free(ownedBlockTable);
  ownedBlockTable = table;
  ownsBlockTable = true;
  blocks = table;
  blockCapacity = newRoom;
  return RESULT_DONE;
}

// Puts a block (the given one, or a new empty one) at the end of the table,
// growing the table first when it is nearly full. Null when that fails.
TextBlock* TextStore::addNewBlock(TextBlock* given, const char* tableFullMessage, int32_t tag) {
  // First block since the store was made or cleared: start with the built-in array, which needs no
  // allocation.
  if (blockCapacity == 0) {
    blocks = initialBlockTable;
    blockCapacity = INITIAL_BLOCK_ROOM;
  }
  if (void (*giveBack)() = beforeStoreGrows.load(std::memory_order_relaxed)) giveBack();
  // Grows while a few slots are still free. With a capacity of 100, the call that finds 97 blocks
  // (97 + 4 > 100) moves to a table of 204.
  if (blockCount + 4 > blockCapacity && growBlockTable(blockCapacity * 2 + 4) != 0) return nullptr;
  // Keeps two slots unused even after this block is added.
  if (blockCount + 2 >= blockCapacity) {
    logError("%s", tableFullMessage);
    return nullptr;
  }
  // A block made here belongs to the store and is deleted by clear(); a given one stays with its
  // owner.
  TextBlock* block = given ? given : new (std::nothrow) TextBlock(this);
  if (!block) {
    reportOutOfMemory(tag, (num)sizeof(TextBlock));
    return nullptr;
  }
  blocks[blockCount++] = block;
  return block;
}

// Null asks for a new block. A given block must already be marked external, because clear()
// deletes every block that is not and would free one that somebody else owns.
TextBlock* TextStore::appendBlock(TextBlock* block) {
  if (block && !block->external) {
    logError("int. #2129209");
    return nullptr;
  }
  return addNewBlock(block, "internal #79292309", OOM_APPENDED_BLOCK);
}

// ---- multi-line texts and the end of a load ---------------------------------

int TextStore::addText(const char* text) {
  // On the stack, with one byte more than the longest line for the NUL, since addLine gets a
  // terminated string and the source text is not modified.
  char line[STORE_LINE_LIMIT + 1];
  long cutLines = 0;
  int result = 0;
  const char* piece = text;
  while (*piece) {
    // The last line needs no LF, and an LF at the very end adds no empty line: "a\nb" and "a\nb\n"
    // both give two lines, "a\n\n" gives "a" and an empty one.
    const char* lf = strchr(piece, '\n');
    size_t length = lf ? (size_t)(lf - piece) : strlen(piece);
    // The rest of an overlong line is dropped, not carried into a next line, because the loop goes
    // on behind the LF. The cuts are counted and noted once at the end.
    if (length > (size_t)STORE_LINE_LIMIT) {
      length = STORE_LINE_LIMIT;
      cutLines++;
    }
    memcpy(line, piece, length);
    line[length] = '\0';
    // The lines added before a failure stay in the store; the remaining text is not tried.
    if (addLine(line, true) != 0) {
      result = RESULT_REPORTED;
      break;
    }
    if (!lf) break;
    piece = lf + 1;
  }
  if (cutLines > 0) logMessage("[note] %ld lines cut to %d characters", cutLines, STORE_LINE_LIMIT);
  return result;
}

// Ends a load. A store that got no block is filled with the intro text, so that there is something
// to show; only when that leaves no block either does the load fail here.
int TextStore::finishLoad() {
  if (blockCount == 0) {
    (void)addText(INTRO_TEXT);   // reported there; checked by the block count below
    if (blockCount == 0) return logError("int. #34292221") + RESULT_REPORTED;
  }
  // Closing comes before renumbering: while a block is open its lineCount counts addText calls,
  // and it has no valid line index.
  int result = closeLastBlock();
  (void)renumberLines();   // reported there; closing decides the result
  return result;
}

// ---- indexing in the background ----------------------------------------------------

bool TextStore::beginBackgroundIndexing() {
  // False is no failure of the load: without a queue, closeStreamBlock indexes each block itself.
  if (indexQueue) return true;
  // Traces are written as blocks close, in their order.
  if (!storeLookup.backgroundIndexing || traceMode) return false;
  IndexQueue* queue = new (std::nothrow) IndexQueue();
  if (!queue) return false;
  if (!queue->begin(0)) {
    delete queue;
    return false;
  }
  // Set only once the queue has begun, since a non-null pointer is what makes closeStreamBlock
  // submit blocks to it.
  indexQueue = queue;
  return true;
}

// Returns the queue's result once and drops the queue; a further call finds none and returns at
// once. This lets clear() and renumberLines() call it without asking whether indexing was running.
int TextStore::endBackgroundIndexing() {
  if (!indexQueue) return RESULT_DONE;
  int result = indexQueue->end();
  delete indexQueue;
  indexQueue = nullptr;
  return result;
}

// With a queue, RESULT_DONE means only that the block was handed over. Its line count and index
// may be used after endBackgroundIndexing, which also brings the result of the indexing.
int TextStore::closeStreamBlock(TextBlock* block) {
  if (!indexQueue) return block->close();
  if (!block->isOpen()) return logError("close on closed text block") + RESULT_REPORTED;
  // The worker gives back the spare room before it indexes: the buffer
  // came from a reader thread's heap, whose lock the loader need not wait for.
  block->endAdding();
  indexQueue->submit(block, false);
  return RESULT_DONE;
}

// ---- renumbering and the address order ----------------------------------------

static char sortSentinelByte;
// The address of a private byte, which no real block can have. It is only compared, never
// dereferenced.
static TextBlock* const SORT_SENTINEL = reinterpret_cast<TextBlock*>(&sortSentinelByte);

// Compared as integers because C++ defines no order between pointers into different buffers.
static uintptr_t textAddressOf(const TextBlock* block) { return (uintptr_t)block->text; }

// Cannot report failure through qsort, so it clears useSortedBlockLookup instead; renumberLines
// looks at that switch after sorting and throws the order away. The 1 returned then is merely a
// value that lets the sort go on.
int compareBlocksByAddress(const void* a, const void* b) {
  const TextBlock* first = *(TextBlock* const*)a;
  const TextBlock* second = *(TextBlock* const*)b;
  if (!first || !second) {
    logError("int. #205280739");
    storeLookup.useSortedBlockLookup = false;
    return 1;
  }
  if (first == SORT_SENTINEL || second == SORT_SENTINEL) {
    logError("int. #205280740");
    storeLookup.useSortedBlockLookup = false;
    return 1;
  }
  uintptr_t x = textAddressOf(first), y = textAddressOf(second);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// Puts the count blocks into out in the order of their text addresses, the
// addresses read once into an array of keys (a comparison of two blocks
// would fetch both of them, of tens of thousands scattered over the heap);
// blocks of equal address keep their order. False, with out untouched, when
// a block is missing or memory for the keys runs out: the caller sorts the
// blocks themselves.
static bool sortByTextAddress(TextBlock* const* blocks, uint32_t count, TextBlock** out) {
  struct Key {
    uintptr_t address;
    uint32_t at;
  };
  // The extra byte keeps an empty store from asking for 0 bytes, for which malloc may return null
  // and look like a lack of memory.
  Key* keys = (Key*)malloc((size_t)count * sizeof(Key) + 1);
  if (!keys) return false;
  for (uint32_t i = 0; i < count; i++) {
    if (!blocks[i] || blocks[i] == SORT_SENTINEL) {
      free(keys);
      return false;
    }
    keys[i] = Key{textAddressOf(blocks[i]), i};
  }
  std::sort(keys, keys + count, [](const Key& a, const Key& b) {
    // std::sort does not keep equal elements in order, so the table position decides between equal
    // addresses.
    return a.address < b.address || (a.address == b.address && a.at < b.at);
  });
  for (uint32_t i = 0; i < count; i++) out[i] = blocks[keys[i].at];
  free(keys);
  return true;
}

// Must run after blocks were added, removed or changed in length. It waits for the indexing
// workers first, because they are still settling the line counts that are summed here.
int TextStore::renumberLines() {
  (void)endBackgroundIndexing();   // a failure was reported by its worker
  allocatedBytes = usedBytes = indexEntries = lineEntries = 0;
  int64_t sum = 0;
  for (uint32_t i = 0; i < blockCount; i++) {
    TextBlock* block = blocks[i];
    // Ranges are half-open and leave no gaps: blocks of 5, 0 and 3 lines get 0..5, 5..5 and 5..8,
    // and totalLines becomes 8.
    block->firstLine = (int32_t)sum;
    sum += block->lineCount;
    block->endLine = (int32_t)sum;
    allocatedBytes += block->capacity;
    usedBytes += block->used;
    indexEntries += block->indexCapacity;
    lineEntries += block->lineCount;
  }
  totalLines = (int32_t)sum;
  // Ranges may have moved; a cached one would now point at the wrong lines.
  cachedFirstLine = cachedEndLine = cachedIndex = 0;

  // The caller is expected to have dropped the old order with resetLookupCache; one still present
  // is freed and reported.
  if (sortedBlocks) {
    free(sortedBlocks);
    logError("int. #205080651");
  }
  sortedBlocks = nullptr;
  sortedCount = 0;
  // The numbering is complete at this point. The address order is built only when wanted, and
  // failing to get memory for it leaves the numbering valid.
  if (!storeLookup.useSortedBlockLookup || blockCapacity == 0) return RESULT_DONE;

  TextBlock** sorted = (TextBlock**)calloc((size_t)blockCapacity + 4, sizeof(TextBlock*));
  if (!sorted) return reportOutOfMemory(OOM_SORTED_BLOCKS, ((num)blockCapacity + 4) * (num)sizeof(TextBlock*)) + RESULT_REPORTED;
  // Guards the end of the array: a sort that writes past its range overwrites the sentinel, which
  // is checked afterwards.
  sorted[blockCount] = SORT_SENTINEL;
  if (storeLookup.useQsortForBlockOrder) {
    if (!sortByTextAddress(blocks, blockCount, sorted)) {
      // sortByTextAddress left the array untouched, so the blocks are copied in and sorted
      // directly, with the comparison function catching missing blocks.
      if (blockCount > 0) memcpy(sorted, blocks, blockCount * sizeof(TextBlock*));
      qsort(sorted, blockCount, sizeof(TextBlock*), compareBlocksByAddress);
    }
  } else {
    // Insertion sort: each block goes behind those with the same or a lower address. Addresses 30,
    // 10, 20 become 30, then 10 30, then 10 20 30.
    for (uint32_t placed = 0; placed < blockCount; placed++) {
      TextBlock* block = blocks[placed];
      uint32_t at = 0;
      while (at < placed && textAddressOf(sorted[at]) <= textAddressOf(block)) at++;
      memmove(sorted + at + 1, sorted + at, (placed - at) * sizeof(TextBlock*));
      sorted[at] = block;
    }
  }
  if (sorted[blockCount] != SORT_SENTINEL) {
    logError("int. #205080652");
    free(sorted);
    return RESULT_DONE;
  }
  // The sentinel is no block and must not stay where a reader of the array could take it for one.
  sorted[blockCount] = nullptr;
  // The binary search in findTextByAddress would miss texts in a wrongly ordered array, so each
  // neighbouring pair is checked before the order is put to use.
  for (uint32_t i = 1; i < blockCount; i++) {
    if (textAddressOf(sorted[i]) < textAddressOf(sorted[i - 1])) {
      logMessage("%p < %p", (void*)sorted[i]->text, (void*)sorted[i - 1]->text);
      logError("int. #205080653 %lu %lu", (unsigned long)i, (unsigned long)blockCount);
      storeLookup.useSortedBlockLookup = false;
      break;
    }
  }
  // Cleared either by the check above or by the comparison function during the sort. Doing without
  // the order only makes lookups slower, so this still counts as done.
  if (!storeLookup.useSortedBlockLookup) {
    free(sorted);
    return RESULT_DONE;
  }
  sortedBlocks = sorted;
  sortedCount = blockCount;
  return RESULT_DONE;
}

// ---- lookups by line number -----------------------------------------------------

int32_t TextStore::lookupLine(int32_t line) {
  // Lines are often asked for in sequence, so the block found last is tried first. The cleared
  // range 0..0 matches no line.
  if (line >= cachedFirstLine && line < cachedEndLine) {
    if (cachedIndex >= 0 && (uint32_t)cachedIndex < blockCount) return cachedIndex;
    if (!cacheErrorReported) {
      cacheErrorReported = true;
      logError("int. #215280721");
    }
  }
  int32_t found = -1;
  int64_t first = 0, end = 0;
  if (line >= 0 && line < totalLines) {
    if (storeLookup.useBinaryLineLookup) {
      uint32_t lo = 0, hi = blockCount, mid = 0;
      while (hi != lo) {
        mid = lo + (hi - lo) / 2;
        const TextBlock* block = blocks[mid];
        if (line < block->firstLine) {
          if (hi == mid) break;
          hi = mid;
        } else if (line < block->endLine) {
          found = (int32_t)mid;
          first = block->firstLine;
          end = block->endLine;
          break;
        } else {
          lo = mid + 1;
        }
      }
      if (found < 0)
        logMessage("notxt %ld %lu %lu %lu", (long)line, (unsigned long)mid, (unsigned long)lo, (unsigned long)hi);
    } else {
      // Sums the line counts, so it holds even before a renumbering.
      int64_t sum = 0;
      for (uint32_t i = 0; i < blockCount; i++) {
        int64_t next = sum + blocks[i]->lineCount;
        if (line < next) {
          found = (int32_t)i;
          first = sum;
          end = next;
          break;
        }
        sum = next;
      }
    }
  }
  // Callers rely on this beyond speed: readableBlockForLine takes the start of the found block
  // from cachedFirstLine.
  if (found >= 0) {
    cachedFirstLine = (int32_t)first;
    cachedEndLine = (int32_t)end;
    cachedIndex = found;
  } else {
    cachedFirstLine = cachedEndLine = cachedIndex = 0;
  }
  return found;
}

// The block of a line and the line's offset in it, or null when no block holds
// the line or its block is open: an open block's index is being rebuilt and
// its old line pointers may already point into a freed buffer.
TextBlock* TextStore::readableBlockForLine(int32_t line, uint32_t* outOffset) {
  int32_t index = lookupLine(line);
  if (index < 0) return nullptr;
  TextBlock* block = blocks[index];
  if (block->open) return nullptr;
  *outOffset = (uint32_t)(line - cachedFirstLine);
  return block;
}

// Never null: an index out of range yields the empty block, and it is logged only when the store
// has blocks at all.
TextBlock* TextStore::getBlock(int32_t index) {
  if (index < 0 || (uint32_t)index >= blockCount) {
    if (blockCount > 0) logError("no text block for index %ld", (long)index);
    return &emptyBlock;
  }
  return blocks[index];
}

// A hint that holds the line is returned without a search, and outIndex is then left as it was.
// Otherwise outIndex gets the index, or -1 along with the empty block.
TextBlock* TextStore::getBlockForLine(int32_t line, TextBlock* hint, int32_t* outIndex, int tag) {
  if (hint && line >= hint->firstLine && line < hint->endLine) return hint;
  int32_t index = lookupLine(line);
  if (index >= 0) {
    if (outIndex) *outIndex = index;
    return blocks[index];
  }
  if (outIndex) *outIndex = -1;
  if (blockCount > 0) logMessage("[note] no text block for line %ld (%d)", (long)line, tag);
  return &emptyBlock;
}

// A line not found also gives 0, a valid index, so only outNotFound tells the two apart. It is set
// to 1 on a miss in a store with blocks and never cleared, so the caller sets it to 0 beforehand.
int32_t TextStore::getBlockIndexForLine(int32_t line, int* outNotFound) {
  int32_t index = lookupLine(line);
  if (index >= 0) return index;
  if (blockCount > 0) {
    if (outNotFound) *outNotFound = 1;
    logMessage("[note] no text index for line %ld", (long)line);
  }
  return 0;
}

const char* TextStore::getLine(int32_t line) {
  uint32_t offset = 0;
  TextBlock* block = readableBlockForLine(line, &offset);
  return block ? block->getLine(offset) : "[null3]";
}

const char* TextStore::getLineAndFlags(int32_t line, uint32_t* outFlags) {
  uint32_t offset = 0;
  TextBlock* block = readableBlockForLine(line, &offset);
  if (!block) {
    if (outFlags) *outFlags = 0;
    return "[null4]";
  }
  return block->getLineAndFlags(offset, outFlags);
}

const uint32_t* TextStore::getLineFlags(int32_t line) {
  uint32_t offset = 0;
  TextBlock* block = readableBlockForLine(line, &offset);
  return block ? block->getLineFlagsPtr(offset) : &spareFlags;
}

// Writes for a line that cannot be reached land in a word of their own, apart from the one
// getLineFlags hands out, so they do not show up in later reads.
uint32_t* TextStore::getLineFlagsForUpdate(int32_t line) {
  uint32_t offset = 0;
  TextBlock* block = readableBlockForLine(line, &offset);
  return block ? block->getLineFlagsPtrForUpdate(offset) : &spareFlagsForUpdate;
}

// ---- lookups by address and by name ---------------------------------------------

static bool holdsAddress(const TextBlock* block, uintptr_t address) {
  // The terminating NUL at text[used] does not belong to the range, and a block without a buffer
  // or with no text holds no address.
  uintptr_t start = textAddressOf(block);
  return block->text && address >= start && address < start + (uintptr_t)block->used;
}

// Finds the block whose buffer contains the address: the hint first, then the sorted order, then a
// scan of the table. While busyMode is set it answers null without looking.
TextBlock* TextStore::findTextByAddress(const char* address, TextBlock* hint) {
  if (busyMode != 0) return nullptr;
  uintptr_t target = (uintptr_t)address;
  if (hint && holdsAddress(hint, target)) {
    storeLookup.stats.hintHits++;
    return hint;
  }
  storeLookup.stats.hintMisses++;

  TextBlock* found = nullptr;
  bool searched = false;
  if (storeLookup.useSortedBlockLookup && sortedBlocks) {
    uint32_t lo = 0, hi = sortedCount;
    while (lo < hi) {
      uint32_t mid = lo + (hi - lo) / 2;
      TextBlock* block = sortedBlocks[mid];
      if (target < textAddressOf(block)) {
        hi = mid;
      } else if (holdsAddress(block, target)) {
        found = block;
        break;
      } else {
        lo = mid + 1;
      }
    }
    // The search ends with lo equal to hi, or below it on a hit. Anything else means the order
    // cannot be relied on, so it is switched off and the scan below answers instead.
    if (hi < lo) {
      storeLookup.useSortedBlockLookup = false;
      logError("int. 215280631");
    } else {
      searched = true;
      if (found)
        storeLookup.stats.sortedFound++;
      else
        storeLookup.stats.sortedNotFound++;
    }
  }
  if (!searched) {
    storeLookup.stats.linearScans++;
    for (uint32_t i = 0; i < blockCount && !found; i++)
      if (holdsAddress(blocks[i], target)) found = blocks[i];
  }
  if (found)
    storeLookup.stats.found++;
  else
    storeLookup.stats.notFound++;
  return found;
}

// Compares exactly, including case; of several blocks with the same name the first in the table is
// returned.
TextBlock* TextStore::findTextByName(const char* name) {
  if (busyMode != 0 || !name) return nullptr;
  for (uint32_t i = 0; i < blockCount; i++)
    if (blocks[i]->name && strcmp(blocks[i]->name, name) == 0) return blocks[i];
  return nullptr;
}

int32_t TextStore::countTextsByPrefixList(const char* list) {
  int32_t count = 0;
  for (uint32_t i = 0; i < blockCount; i++)
    if (blocks[i]->name && matchesPrefixList(blocks[i]->name, list)) count++;
  return count;
}

// The list holds words separated by blanks or tabs, and a word in double quotes may contain them.
// With the list: src "my docs/" the name SRC/main.c matches, as its first three characters equal
// src when case is ignored. A quote left open takes the rest of the list as its word.
bool matchesPrefixList(const char* name, const char* list) {
  const char* cursor = list;
  while (*cursor) {
    while (*cursor == ' ' || *cursor == '\t') cursor++;
    if (!*cursor) break;
    const char* word;
    size_t length;
    if (*cursor == '"') {
      word = ++cursor;
      const char* quote = strchr(cursor, '"');
      length = quote ? (size_t)(quote - word) : strlen(word);
      cursor = quote ? quote + 1 : word + length;
    } else {
      word = cursor;
      while (*cursor && *cursor != ' ' && *cursor != '\t') cursor++;
      length = (size_t)(cursor - word);
    }
    // An empty word, as from a pair of quotes with nothing between, is skipped because it would be
    // a prefix of every name.
    if (length > 0 && compareNoCaseN(name, word, (long)length) == 0) return true;
  }
  return false;
}

static bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Answers only equal (0) or different (1), so it cannot serve as a sort order. White space at the
// end is ignored, at the start only when keepLeading is 0.
int compareNamesTrimmed(const char* a, const char* b, int keepLeading) {
  if (!keepLeading) {
    while (isWhiteSpace(*a)) a++;
    while (isWhiteSpace(*b)) b++;
  }
  size_t lengthA = strlen(a), lengthB = strlen(b);
  while (lengthA > 0 && isWhiteSpace(a[lengthA - 1])) lengthA--;
  while (lengthB > 0 && isWhiteSpace(b[lengthB - 1])) lengthB--;
  // Needed because the comparison below covers lengthA characters only and would take "ab" and
  // "abc" as equal.
  if (lengthA != lengthB) return 1;
  return compareNoCaseN(a, b, (long)lengthA) == 0 ? 0 : 1;
}

// ---- counts, prefix and memory ----------------------------------------------

int32_t TextStore::getContentLineCount() const {
  // Leaves out three lines per block and adds one: 2 blocks with 10 lines give 10 - 6 + 1 = 5.
  // With fewer lines than three per block the plain total is returned, so the result does not
  // become negative.
  int64_t frames = 3 * (int64_t)blockCount;
  if (totalLines < frames) return totalLines;
  return (int32_t)(totalLines - frames + 1);
}

// The sums are those of the last renumberLines, shown in whole megabytes rounded down, so a store
// below one megabyte logs zeros.
void TextStore::logMemoryStats() const {
  logMessage("atext=%ld utext=%ld alin=%ld ulin=%ld", (long)(allocatedBytes / 1048576),
             (long)(usedBytes / 1048576), (long)(indexEntries * 8 / 1048576), (long)(lineEntries * 8 / 1048576));
}

// Asks the blocks only after unsavedCountStale was set, so code that changes a block's edit state
// has to set it or the old count is returned.
int32_t TextStore::countUnsavedTexts() {
  if (unsavedCountStale) {
    unsavedCount = 0;
    for (uint32_t i = 0; i < blockCount; i++)
      if (blocks[i]->getEditState() == 2) unsavedCount++;
    unsavedCountStale = false;
  }
  return unsavedCount;
}

// Both out pointers may be null. The returned text is the store's own buffer and changes with the
// next setRecordPrefix or clear.
const char* TextStore::getRecordPrefix(bool* outHasPrefix, bool* outShort) const {
  if (outHasPrefix) *outHasPrefix = hasRecordPrefix;
  if (outShort) *outShort = shortPrefix;
  return recordPrefix;
}

void TextStore::setRecordPrefix(const char* prefix, bool isShort) {
  copyString(recordPrefix, prefix, RECORD_PREFIX_SIZE);
  // Measured on the stored copy, not on the argument, so the length fits what is kept if the
  // prefix was too long for the buffer. An empty prefix counts as having none.
  recordPrefixLength = (int32_t)strlen(recordPrefix);
  hasRecordPrefix = recordPrefixLength > 0;
  shortPrefix = isShort;
}
