// The text store: every loaded text of the program as one ordered table of
// TextBlocks, numbered one after another into a single global line space.
//
// Views scroll, search and bookmark in global line numbers; the store maps a
// number back to its block through a one-block cache and a binary (or linear)
// search over the ranges of the last renumbering, and maps a raw text address
// back to its block through an array of the blocks ordered by buffer address.
// Lines stay where their blocks hold them: the store copies no line and keeps
// no per-line objects of its own.
//
// The stream reader that cuts snapfile, cluster and colour text into blocks
// (addLine and the header parser) lives in text/snapread.cpp; the start-up
// load of one such file in text/startfile.cpp. Not here: the load drivers and
// their threads, and the editor, whose buffers countUnsavedTexts looks at.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "lib/basic.h"
#include "text/textblock.h"

// ---- limits -------------------------------------------------------------

const uint32_t INITIAL_BLOCK_ROOM = 106;   // block pointers held inside the store
const int RECORD_PREFIX_SIZE = 101;        // prefix text with its terminator
const int RECORD_PREFIX_VALUE_LIMIT = 90;  // characters taken from a header field
const int STORE_LINE_LIMIT = 4086;         // addText cuts longer lines to this

// ---- lookup switches and counters ---------------------------------------

// Counts of TextStore::findTextByAddress, zeroed at start.
struct BlockLookupStats {
  int32_t hintHits;
  int32_t hintMisses;
  int32_t found;
  int32_t notFound;
  int32_t sortedFound;
  int32_t sortedNotFound;
  int32_t linearScans;

  // An empty operation: the counters are read by the tests and shown by
  // nothing, so there is no report to write.
  void report() {}
};

// The store's lookup switches and counters, one record for the whole
// program, owned by text/textstore.cpp (the stores set and count them; the
// tests switch them).
struct StoreLookupState {
  // Faster lookup structures, all on at start. A detected inconsistency turns
  // the first two off and the lookups go on with the linear methods.
  bool useSortedBlockLookup = true;    // keep sortedBlocks and search it by address
  bool useQsortForBlockOrder = true;   // order sortedBlocks by quicksort, not insertion
  bool useBinaryLineLookup = true;     // binary instead of linear line lookup
  BlockLookupStats stats = {};
  // Closed blocks of a load are indexed on worker threads (text/indexqueue.h)
  // when the load driver asks for it; off, every block is indexed as it closes.
  bool backgroundIndexing = true;
};
extern StoreLookupState storeLookup;

// ---- the store ----------------------------------------------------------

// Invariants: blocks[i] is valid for i < blockCount and blockCount + 2 <
// blockCapacity once a block exists; after renumberLines, block i covers the
// global lines [firstLine, endLine) with blocks[i]->endLine ==
// blocks[i + 1]->firstLine, and totalLines is the last endLine. A cached
// range [cachedFirstLine, cachedEndLine) is that of block cachedIndex.
struct IndexQueue;
struct LoadTarget;
struct TextEditors;
struct LineClassifier;
struct ReadAhead;

// Called as a store takes a new block, on the thread that adds it: memory
// another layer keeps only to be faster (null: none) goes back to the heap
// before the store grows.
extern std::atomic<void (*)()> beforeStoreGrows;

struct TextStore {
  TextBlock** ownedBlockTable;   // heap block table once the table has grown
  bool ownsBlockTable;           // ownedBlockTable is ours to free
  uint32_t blockCount;           // blocks in use
  uint32_t blockCapacity;        // room of the table: 0 until the first block, then 106, growing
  TextBlock** blocks;            // the table: initialBlockTable or ownedBlockTable
  TextBlock* initialBlockTable[INITIAL_BLOCK_ROOM];
  TextBlock** sortedBlocks;      // blocks by text address, null-terminated; null when not built
  uint32_t sortedCount;          // blocks in sortedBlocks (blockCount when it was built)
  bool snapfileStyle;            // the first line was a snapfile or cluster header
  uint32_t spareFlags;           // flag word handed out for lines no block holds
  uint32_t spareFlagsForUpdate;  // the same, for callers that write
  TextBlock emptyBlock;          // always-valid empty block returned by failed lookups
  bool colourText;               // the store holds interleaved-attributes colour text
  bool hasRecordPrefix;          // the snapfile header named a record prefix
  bool shortPrefix;              // the file name stands on the prefix line itself
  char recordPrefix[RECORD_PREFIX_SIZE];   // empty when none
  int32_t recordPrefixLength;    // characters of recordPrefix
  int32_t totalLines;            // lines of all blocks at the last renumbering
  num allocatedBytes;            // sum of the blocks' capacity, bytes
  num usedBytes;                 // sum of the blocks' used, bytes
  num indexEntries;              // sum of the blocks' indexCapacity, entries
  num lineEntries;               // sum of the blocks' lineCount, lines
  int32_t cachedFirstLine;       // global range and index of the block
  int32_t cachedEndLine;         //   found by the last line lookup
  int32_t cachedIndex;
  bool cacheErrorReported;       // "int. #215280721" was logged once
  bool unsavedCountStale;        // countUnsavedTexts must count again
  int32_t unsavedCount;          // cached result of countUnsavedTexts
  IndexQueue* indexQueue;        // indexes the blocks the stream reader closes, or null
  uint32_t textsCutShort;        // texts of this load not loaded whole, or left out, for want of memory
  // The editor's answers, given with the first buffer it links into a block
  // of the store (text/texteditors.h); null: no editor ever edited here.
  // Kept by clear.
  TextEditors* editors = nullptr;
  // The signatures and kinds of the lines its blocks index
  // (text/lineclassifier.h); null: both stay 0. Kept by clear.
  const LineClassifier* classifier = nullptr;

  TextStore();
  explicit TextStore(const LineClassifier* lineClassifier) : TextStore() { classifier = lineClassifier; }
  ~TextStore();
  TextStore(const TextStore&) = delete;
  TextStore& operator=(const TextStore&) = delete;

  // Life cycle and loading.
  void clear();                  // frees every block not marked external
  void resetLookupCache();       // before texts are added or reloaded
  // Starts the count of the texts the load cuts short.
  void beginLoad() { textsCutShort = 0; }
  [[nodiscard]] int addLine(const char* line, bool lineMode);   // text/snapread.cpp
  // length: strlen(line). readAhead: the read-ahead of the walk whose line
  // it is (a block the line begins takes a room its reader prepared), or null.
  [[nodiscard]] int addLine(const char* line, bool lineMode, num length, ReadAhead* readAhead = nullptr);
  // A run of whole lines from the text sink (each ending in LF, no NUL): the
  // same as addLine in plain mode for each line with a blank before its LF.
  // *outTaken is false, and nothing added, when the run needs the
  // line-by-line way: no open last block, or a line starts a record. The
  // caller may know that no line begins with firstByte (0: nothing known).
  // readAhead as for addLine: the lines may lie prepared there.
  [[nodiscard]] int addPlainLines(const char* text, num length, uint32_t lines, char firstByte, bool* outTaken,
                                  ReadAhead* readAhead = nullptr);   // text/snapread.cpp
  TextBlock* appendBlock(TextBlock* block = nullptr);
  [[nodiscard]] int growBlockTable(uint32_t newRoom);
  [[nodiscard]] int addText(const char* text);  // a multi-line text, line by line
  [[nodiscard]] int finishLoad();              // intro text when empty, close, renumber
  [[nodiscard]] int renumberLines();
  int parseSnapfileHeader(const char* line);      // text/snapread.cpp
  // readAhead: the read-ahead of the walk that loads the file, or null.
  [[nodiscard]] int loadWholeFileAsBlock(const char* path, int32_t* outLines, num* outBytes,
                                         ReadAhead* readAhead = nullptr);
  [[nodiscard]] int closeLastBlock();
  // From here on the blocks the stream reader closes are indexed on worker
  // threads, until endBackgroundIndexing, which waits for all of them; no
  // block may be read in between. False: they are indexed as they close.
  bool beginBackgroundIndexing();
  [[nodiscard]] int endBackgroundIndexing();   // 0, or 9 after reporting a failure
  [[nodiscard]] int closeStreamBlock(TextBlock* block);

  // Counts and memory.
  uint32_t getTextCount() const { return blockCount; }
  uint32_t getFileCount() const { return blockCount == 0 ? 0 : blockCount - 1; }
  int32_t getLineCount() const { return totalLines; }
  int32_t getContentLineCount() const;
  num getAllocatedMB() const { return allocatedBytes / 1048576; }
  void logMemoryStats() const;
  int32_t countUnsavedTexts();
  void invalidateUnsavedCount() { unsavedCountStale = true; }

  // The record prefix of the snapfile header.
  const char* getRecordPrefix(bool* outHasPrefix, bool* outShort) const;
  const char* getRecordPrefixText() const { return recordPrefix; }
  int32_t getRecordPrefixLength() const { return recordPrefixLength; }
  bool startsWithRecordPrefix(const char* line) const {
    return recordPrefixLength > 0 && line[0] == recordPrefix[0] &&
           strncmp(line, recordPrefix, (size_t)recordPrefixLength) == 0;
  }
  void setRecordPrefix(const char* prefix, bool isShort);

  // Blocks and lines by index and global line number. Nothing found is not an
  // error: the caller gets emptyBlock, a "[null3]"/"[null4]" text or a spare
  // flag word. Lines of a block that is open for adding are not readable.
  TextBlock* getBlock(int32_t index);
  TextBlock* getBlockForLine(int32_t line, TextBlock* hint = nullptr, int32_t* outIndex = nullptr,
                             int tag = 0);
  int32_t getBlockIndexForLine(int32_t line, int* outNotFound = nullptr);
  const char* getLine(int32_t line);
  const char* getLineAndFlags(int32_t line, uint32_t* outFlags);
  const uint32_t* getLineFlags(int32_t line);
  uint32_t* getLineFlagsForUpdate(int32_t line);
  int32_t lookupLine(int32_t line);   // block index, or -1

  // Blocks by name and by text address; both null while busyMode is set.
  TextBlock* findTextByName(const char* name);
  // The text a file reference names for a jump in target (a view), preferring
  // texts in its path selection, then the nearest to sourceLine's text; null
  // when none or while busy. Lives in view/jumps.cpp beside the jumps.
  TextBlock* findJumpTarget(LoadTarget* target, const char* reference, int32_t lineNumber, int32_t sourceLine);
  TextBlock* findTextByAddress(const char* address, TextBlock* hint = nullptr);
  int32_t countTextsByPrefixList(const char* list);

 private:
  void zeroFields();
  TextBlock* addNewBlock(TextBlock* given, const char* tableFullMessage, int32_t tag);
  TextBlock* readableBlockForLine(int32_t line, uint32_t* outOffset);
};

extern TextStore textStore;

// True when name begins, ignoring case, with a word of a blank-separated list;
// a word in double quotes runs to the next double quote and may hold blanks.
bool matchesPrefixList(const char* name, const char* list);

// 0 when the names are equal ignoring case and trailing white space (and
// leading white space too when keepLeading is 0); otherwise 1.
int compareNamesTrimmed(const char* a, const char* b, int keepLeading);

// Orders two entries of sortedBlocks by the address of their text buffers.
int compareBlocksByAddress(const void* a, const void* b);

