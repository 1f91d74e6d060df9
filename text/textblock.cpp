// Text blocks: appending, closing, the line index and lookups.
#include "text/textblock.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lib/allocation.h"
#include "lib/fileset/readahead.h"
#include "lib/freshmemory.h"
#include "lib/fsquery.h"
#include "lib/osfile.h"
#include "lib/result.h"
#include "lib/strtest.h"
#include "settings/messagelog.h"
#include "text/lineclassifier.h"
#include "text/texteditors.h"
#include "text/textstore.h"

// Tags of the out-of-memory reports of this file.
enum {
  OOM_NAME = 3101001,
  OOM_RESERVE = 3101002,
  OOM_INDEX = 3101003,
  OOM_RECORD_NAME = 3101004,
  OOM_WHOLE_FILE = 3101005,
  OOM_WHOLE_NAME = 3101006,
};

// ---- life cycle -----------------------------------------------------------

// Revisions are never reused while the program runs (a 32-bit count of
// changes), so a block freed and made again never looks unchanged.
static std::atomic<uint32_t> lastRevision{0};

void TextBlock::touch() { revision = lastRevision.fetch_add(1, std::memory_order_acq_rel) + 1; }

uint32_t latestTextRevision() { return lastRevision.load(std::memory_order_acquire); }

void TextBlock::zeroFields() {
  touch();
  name = nullptr;
  mtime = size = seenSize = lastCheckTick = 0;
  text = nullptr;
  ownsText = false;
  used = capacity = 0;
  open = colourText = helpText = clipText = false;
  wrapColumn = 0;
  streamWrap = false;
  external = false;
  cutShort = false;
  shadow = nullptr;
  shadowUsed = shadowCapacity = 0;
  lineCount = indexCapacity = 0;
  lineStarts = nullptr;
  lineFlags = nullptr;
  spareFlags = spareFlagsForUpdate = 0;
  firstLine = endLine = 0;
  languageCache = -1;
}

TextBlock::TextBlock(TextStore* owner) {
  zeroFields();
  store = owner;
  editBuffer = nullptr;
  editors = nullptr;
  wrapColumn = -1;
  streamWrap = false;
  languageCache = -1;
}

TextBlock::~TextBlock() { reset(0); }

void TextBlock::freeContents() {
  free(lineStarts);
  free(lineFlags);
  if (ownsText) free(text);
  free(shadow);
}

void TextBlock::reset(int keep) {
  freeContents();
  char* keptName = name;
  int32_t keptWrap = wrapColumn;
  bool keptStream = streamWrap;
  num keptMtime = mtime, keptSize = size, keptSeen = seenSize;
  bool keptExternal = external;
  if (keep == 0) {
    free(keptName);
    keptName = nullptr;
  }
  zeroFields();
  external = keptExternal;
  if (keep >= 1) {
    name = keptName;
    wrapColumn = keptWrap;
    streamWrap = keptStream;
  }
  if (keep >= 2) {
    mtime = keptMtime;
    size = keptSize;
    seenSize = keptSeen;
  }
}

int TextBlock::getEditState() const {
  if (!editBuffer) return 0;
  // Without the editor's answers a linked buffer counts as modified, so that nothing overwrites it.
  if (!editors || editors->isModified(editBuffer)) return 2;
  return 1;
}

void TextBlock::deleteSelf(int flags) {
  if (flags & 1)
    delete this;
  else
    this->~TextBlock();
}

int TextBlock::setFileName(const char* newName) {
  char* copy = dupBytes(newName, (long)strlen(newName));
  if (!copy) return reportOutOfMemory(OOM_NAME, (num)strlen(newName)) + RESULT_REPORTED;
  free(name);
  name = copy;
  return RESULT_DONE;
}

// The end of a refused adoption: the buffer is freed, the refusal reported.
static int refuseBuffer(char* buffer) {
  free(buffer);
  return RESULT_REPORTED;
}

// ---- appending --------------------------------------------------------------

int TextBlock::openForAdding() {
  touch();
  if (open) return logError("text block opened twice for adding") + RESULT_REPORTED;
  if (text && used > 0) {
    for (num i = 0; i < used; i++)
      if (text[i] == '\0') text[i] = '\n';
    text[used] = '\0';
  }
  open = true;
  return RESULT_DONE;
}

// Buffers from this size on grow by realloc, which moves large ones by
// remapping their pages.
static const num REALLOC_GROWTH_BYTES = 8 * 1048576;

num textBufferCeiling = 0;

int TextBlock::reserve(num newCapacity) {
  if (newCapacity < used + 6) return logError("int. #2912281") + RESULT_REPORTED;
  if (textBufferCeiling > 0 && newCapacity > textBufferCeiling)
    return reportOutOfMemory(OOM_RESERVE, newCapacity) + RESULT_REPORTED;
  char* grown;
  if (ownsText && text && newCapacity > capacity && capacity < REALLOC_GROWTH_BYTES) {
    // A heap buffer grows by a copy of what it holds: a moving realloc
    // copies the whole old buffer, its never written tail too, and reading
    // pages never written makes the system map them shared, so that the
    // next write to one of them makes every thread of the process flush
    // its address cache. Large buffers are remapped in place instead.
    grown = (char*)malloc((size_t)newCapacity);
    if (!grown) return reportOutOfMemory(OOM_RESERVE, newCapacity) + RESULT_REPORTED;
    memcpy(grown, text, (size_t)used);
    free(text);
  } else if (ownsText && text) {
    // The allocator grows or shrinks the buffer in place where it can (large
    // buffers by remapping their pages); on failure the old one stays valid.
    grown = (char*)realloc(text, (size_t)newCapacity);
    if (!grown) return reportOutOfMemory(OOM_RESERVE, newCapacity) + RESULT_REPORTED;
  } else {
    grown = (char*)malloc((size_t)newCapacity);
    if (!grown) return reportOutOfMemory(OOM_RESERVE, newCapacity) + RESULT_REPORTED;
    if (text && used > 0) memcpy(grown, text, (size_t)used);
  }
  grown[used] = '\0';
  text = grown;
  capacity = newCapacity;
  ownsText = true;
  return RESULT_DONE;
}

void TextBlock::markCutShort() {
  if (cutShort) return;
  cutShort = true;
  if (store) store->textsCutShort++;
}

int TextBlock::addText(const char* piece, bool lineMode, num length) {
  touch();
  if (!open) return logError("add on non-open textblock") + RESULT_REPORTED;
  if (length < 0) length = (num)strlen(piece);
  lineCount++;

  if (capacity == 0 || used + length > capacity - 20) {
    num growth = capacity == 0 ? 4096 : (capacity > 299999999 ? capacity * 15 / 10 : capacity * 2);
    if (reserve(length + 10 + growth) != 0) {
      markCutShort();
      return RESULT_REPORTED;
    }
  }
  // Room for the piece, a blank, an LF and the NUL.
  if (used + length + 3 > capacity) return logError("internal #79272301") + RESULT_REPORTED;

  bool wasEmpty = used == 0;
  memcpy(text + used, piece, (size_t)length);
  used += length;

  bool needLineEnd = length == 0 || piece[length - 1] != '\n';
  if (lineMode) {
    // Every line gets its blank, also one that ends in a blank itself, so
    // that a line's own end always lies one blank before its stored end.
    bool emptyIntoEmpty = wasEmpty && length == 0;
    if (!emptyIntoEmpty) {
      if (length > 0 && piece[length - 1] == '\n')
        text[used - 1] = ' ';
      else
        text[used++] = ' ';
      needLineEnd = true;
    }
  }
  if (needLineEnd) text[used++] = '\n';
  text[used] = '\0';
  return RESULT_DONE;
}

// A reader's prepared room is a text buffer like any other: under a memory
// ceiling (tests) a room above it is left to the readers and the block grows
// its own buffer, which the ceiling refuses.
static bool preparedRoomFits(const ReadAhead& readAhead) {
  const PreparedRun* run = readAhead.getPreparedRun();
  return textBufferCeiling <= 0 || !run || run->capacity <= textBufferCeiling;
}

void TextBlock::takePreparedRoom(ReadAhead& readAhead) {
  if (text || used != 0 || capacity != 0 || !open || !preparedRoomFits(readAhead)) return;
  num roomCapacity = 0;
  char* room = readAhead.adoptPreparedRoom(&roomCapacity);
  if (!room) return;
  text = room;
  capacity = roomCapacity;
  ownsText = true;
  text[0] = '\0';
}

int TextBlock::addPlainLines(const char* lines, num length, uint32_t lineTotal, ReadAhead* readAhead) {
  touch();
  if (!open) return logError("add on non-open textblock") + RESULT_REPORTED;
  // A reader thread may have written these lines in their stored form into
  // a buffer of the right size already, behind room for what stands here.
  char* room = nullptr;
  num roomCapacity = 0;
  if (readAhead && preparedRoomFits(*readAhead) &&
      readAhead->takePreparedRun(lines, length, lineTotal, used, text, &room, &roomCapacity)) {
    if (room != text) {
      if (used > 0) memcpy(room, text, (size_t)used);
      if (ownsText) free(text);
    }
    text = room;
    capacity = roomCapacity;
    ownsText = true;
    used += length + (num)lineTotal;
    text[used] = '\0';
    lineCount += lineTotal;
    return RESULT_DONE;
  }
  num needed = length + (num)lineTotal;   // a blank more per line
  if (capacity == 0 || used + needed > capacity - 20) {
    num grown = capacity;
    while (grown == 0 || used + needed > grown - 20) {
      num growth = grown == 0 ? 4096 : (grown > 299999999 ? grown * 15 / 10 : grown * 2);
      grown = (grown == 0 ? needed : grown) + 10 + growth;
    }
    if (reserve(grown) != 0) {
      markCutShort();
      return RESULT_REPORTED;
    }
  }
  char* out = text + used;
  const char* in = lines;
  const char* end = lines + length;
  // Sixteen or eight bytes at a time: a piece without LF is copied whole; in
  // one with an LF the bytes before it go, then the blank and the LF. The
  // room checked above leaves twenty bytes behind the last one written, more
  // than a piece writes ahead; lastOut is passed only when the text holds
  // more lines than counted.
  const char* lastOut = text + capacity - 20;
#if defined(__SSE2__)
  const __m128i lineFeeds16 = _mm_set1_epi8('\n');
  while (in + 16 <= end) {
    if (out > lastOut) return logError("int. #3104003") + RESULT_REPORTED;
    __m128i v = _mm_loadu_si128((const __m128i*)in);
    unsigned feeds = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(v, lineFeeds16));
    _mm_storeu_si128((__m128i*)out, v);
    if (feeds == 0) {
      in += 16;
      out += 16;
      continue;
    }
    int before = __builtin_ctz(feeds);   // bytes ahead of the LF
    out += before;
    *out++ = ' ';
    *out++ = '\n';
    in += before + 1;
  }
#endif
  const uint64_t lows = 0x7F7F7F7F7F7F7F7Full, lineFeeds = 0x0A0A0A0A0A0A0A0Aull;
  while (in + 8 <= end) {
    if (out > lastOut) return logError("int. #3104001") + RESULT_REPORTED;
    uint64_t word;
    memcpy(&word, in, 8);
    uint64_t x = word ^ lineFeeds;
    uint64_t feeds = ~(((x & lows) + lows) | x | lows);
    memcpy(out, &word, 8);
    if (feeds == 0) {
      in += 8;
      out += 8;
      continue;
    }
    int before = __builtin_ctzll(feeds) / 8;   // bytes ahead of the LF
    out += before;
    *out++ = ' ';
    *out++ = '\n';
    in += before + 1;
  }
  while (in < end) {
    char c = *in++;
    if (out > lastOut) return logError("int. #3104002") + RESULT_REPORTED;
    if (c == '\n') *out++ = ' ';
    *out++ = c;
  }
  used = out - text;
  text[used] = '\0';
  lineCount += lineTotal;
  return RESULT_DONE;
}

int TextBlock::close() {
  if (!open) return logError("close on closed text block") + RESULT_REPORTED;
  closeText();
  return indexClosedText(nullptr);
}

void TextBlock::closeText() {
  touch();
  open = false;
  if (!messageLog.outOfMemory && text && capacity > used + 10) (void)reserve(used + 10);   // a failed shrink keeps the larger buffer
}

void TextBlock::endAdding() { open = false; }

void TextBlock::fitText() {
  touch();
  if (open || messageLog.outOfMemory || !text || capacity <= used + 10) return;
  // A smaller buffer is never refused in practice; were it, the larger one
  // serves as well.
  char* fitted = ownsText ? (char*)realloc(text, (size_t)(used + 10)) : (char*)malloc((size_t)(used + 10));
  if (!fitted) return;
  if (!ownsText) memcpy(fitted, text, (size_t)used);
  fitted[used] = '\0';
  text = fitted;
  capacity = used + 10;
  ownsText = true;
}

int TextBlock::indexClosedText(IndexFailure* outFailure) {
  touch();
  uint8_t carried = 0;
  if (buildLineIndex(&carried, outFailure) != 0) return RESULT_REPORTED;
  if (carried || clipText) return RESULT_DONE;
  if (traceMode && name && strstr(name, "\\\\")) {
    size_t n = strlen(name);
    logMessage("[note] readfs: %s", n > 40 ? name + n - 40 : name);
  }
  refreshFileStat();
  return RESULT_DONE;
}

// ---- the line index -------------------------------------------------------

// Blanks a "key=value" field of a prefix line up to the next blank, TAB or end.
static void blankField(char* field) {
  for (char* p = field; *p && *p != ' ' && *p != '\t'; p++) *p = ' ';
}

// The word-at-a-time scans below read a byte's position from the low end of
// the word.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the eight-byte scans need little-endian words");

// A record's name as the file is called. A name line of its own is the
// name exactly, but for the one blank a record read line by line gives every
// line (its prefix line is the block's first; a whole-file record's is
// not): a name may end in a blank of its own. On the prefix line of a short
// prefix the blanked attributes follow the name, so all blanks go.
static void trimRecordName(char* name, bool onPrefixLine, bool readLineByLine) {
  if (onPrefixLine) {
    trimTrailingBlanks(name);
    return;
  }
  size_t length = strlen(name);
  if (readLineByLine && length > 0 && name[length - 1] == ' ') name[--length] = '\0';
  if (length > 0 && name[length - 1] == '\r') name[--length] = '\0';
}

// Reports a failed allocation, or keeps it for the caller to report.
static int failIndex(IndexFailure* outFailure, int32_t tag, num size) {
  if (outFailure) {
    outFailure->tag = tag;
    outFailure->size = size;
    return RESULT_REPORTED;
  }
  return reportOutOfMemory(tag, size) + RESULT_REPORTED;
}

// Spare index entries behind the last line; they stay zero.
const uint32_t SPARE_INDEX_ENTRIES = 10;
// Bytes per line the first guess of a block's entries assumes when the block
// does not know its lines yet (a whole file read at once).
const num GUESSED_LINE_BYTES = 32;

// The split of a text in one pass: every LF becomes a NUL and its line is
// entered as it is found, with its class signature when one is wanted, while
// the bytes are still near. The entries grow from a guess; the caller fits
// them to the LFs counted.
struct LineSplit {
  char** starts;         // entries of the lines so far
  uint32_t* signatures;  // their signatures, or null when none are wanted
  uint32_t capacity;     // entries of both
  uint32_t lines;        // lines entered
  uint32_t lineFeeds;    // LFs turned into NULs
  char* lineStart;       // first byte of the line being read
  char* firstNul;        // first NUL byte inside it, or null
  const LineClassifier* classifier;   // answers the signatures, or null: they are 0

  // Grows the entries by half; false when that failed (the old ones stay).
  bool grow() {
    uint32_t more = capacity / 2 + 64;
    if (capacity > UINT32_MAX - more) return false;
    uint32_t wanted = capacity + more;
    if ((size_t)wanted > SIZE_MAX / sizeof(char*)) return false;
    char** grownStarts = (char**)reallocateBytes(starts, (size_t)wanted * sizeof(char*));
    if (!grownStarts) return false;
    starts = grownStarts;
    if (signatures) {
      uint32_t* grownSignatures = (uint32_t*)reallocateBytes(signatures, (size_t)wanted * sizeof(uint32_t));
      if (!grownSignatures) return false;
      signatures = grownSignatures;
    }
    capacity = wanted;
    return true;
  }

  // Enters the line that starts at lineStart and ends before end.
  void enter(char* end) {
    if (signatures) {
      char* signedEnd = firstNul ? firstNul : end;
      signatures[lines] = classifier ? classifier->lineSignature(lineStart, (size_t)(signedEnd - lineStart)) & ~LINE_KIND_MASK : 0;
    }
    starts[lines++] = lineStart;
  }

  // Splits the n bytes from lineStart on; false when the entries ran out,
  // with the LF that found no room left as it is. text[n] is not read. The
  // state lives in locals while the bytes are read, the fields get it back
  // at the end (and before the entries grow).
  bool run(num n) {
    char* at = lineStart;
    char* end = lineStart + n;
    char* start = lineStart;
    char* nul = firstNul;
    char** entries = starts;
    uint32_t* signed_ = signatures;
    uint32_t entered = lines, enteredBefore = lines, room = capacity;
    const LineClassifier* classifier_ = classifier;
    bool whole = true;
    // The byte at `found` is an LF or a NUL.
    auto take = [&](char* found) {
      if (*found != '\n') {
        if (!nul) nul = found;
        return true;
      }
      if (entered == room) {
        lines = entered;
        if (!grow()) return false;
        entries = starts;
        signed_ = signatures;
        room = capacity;
      }
      *found = '\0';
      if (signed_) {
        char* signedEnd = nul ? nul : found;
        signed_[entered] = classifier_ ? classifier_->lineSignature(start, (size_t)(signedEnd - start)) & ~LINE_KIND_MASK : 0;
      }
      entries[entered++] = start;
      start = found + 1;
      nul = nullptr;
      return true;
    };
#if defined(__SSE2__)
    const __m128i lineFeeds16 = _mm_set1_epi8('\n');
    const __m128i zeros16 = _mm_setzero_si128();
    for (; whole && end - at >= 16; at += 16) {
      __m128i v = _mm_loadu_si128((const __m128i*)at);
      unsigned found = (unsigned)_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lineFeeds16), _mm_cmpeq_epi8(v, zeros16)));
      for (; whole && found; found &= found - 1) whole = take(at + __builtin_ctz(found));
    }
#endif
    const uint64_t lows = 0x7F7F7F7F7F7F7F7Full, lineFeeds8 = 0x0A0A0A0A0A0A0A0Aull;
    for (; whole && end - at >= 8; at += 8) {
      uint64_t word;
      memcpy(&word, at, 8);
      uint64_t x = word ^ lineFeeds8;   // a zero byte where an LF was
      uint64_t found = ~(((x & lows) + lows) | x | lows) | ~(((word & lows) + lows) | word | lows);
      for (; whole && found; found &= found - 1) whole = take(at + __builtin_ctzll(found) / 8);
    }
    for (; whole && at < end; at++)
      if (*at == '\n' || *at == '\0') whole = take(at);
    lineFeeds += entered - enteredBefore;
    lines = entered;
    lineStart = start;
    firstNul = nul;
    return whole;
  }

  // Turns the LFs made NULs back, after a failed run.
  void undo() {
    for (uint32_t i = 1; i < lines; i++) starts[i][-1] = '\n';
    if (lineFeeds > 0) lineStart[-1] = '\n';
  }
};

// The entries of an array of `capacity` resized to `wanted`: null when it had
// to grow and could not (the array stays), the array itself when it could not
// shrink.
template <typename Entry>
static Entry* fitEntries(Entry* entries, uint32_t capacity, uint32_t wanted) {
  if (wanted == capacity) return entries;
  if ((size_t)wanted > SIZE_MAX / sizeof(Entry)) return nullptr;
  Entry* fitted = (Entry*)reallocateBytes(entries, (size_t)wanted * sizeof(Entry));
  return fitted ? fitted : wanted < capacity ? entries : nullptr;
}

// Sets every one of the entries from `from` on to zero.
static void clearEntries(char** starts, uint32_t* flags, uint32_t from, uint32_t entries) {
  memset(starts + from, 0, (size_t)(entries - from) * sizeof(char*));
  memset(flags + from, 0, (size_t)(entries - from) * sizeof(uint32_t));
}

// The fresh index arrays of entries entries, which will all be written:
// their pages mapped at once.
static void mapEntries(char** starts, uint32_t* flags, uint32_t entries) {
  mapFreshBytes(starts, (num)entries * (num)sizeof(char*));
  mapFreshBytes(flags, (num)entries * (num)sizeof(uint32_t));
}

int TextBlock::buildLineIndex(uint8_t* outTextCarriedStatus, IndexFailure* outFailure) {
  touch();
  if (outTextCarriedStatus) *outTextCarriedStatus = 0;
  uint32_t linesBefore = lineCount;
  free(lineStarts);
  free(lineFlags);
  lineStarts = nullptr;
  lineFlags = nullptr;
  lineCount = indexCapacity = 0;
  colourText = store && store->colourText;
  bool withPrefix = store && store->hasRecordPrefix;
  const LineClassifier* classifier = store ? store->classifier : nullptr;

  uint32_t entries = 0;
  if (colourText) {
    // Every other line is attributes: the entries are sized from the LFs
    // first, and only the text lines entered.
    entries = (text ? countLineFeeds(text, used) : 0) + SPARE_INDEX_ENTRIES;
    lineStarts = (char**)malloc(entries * sizeof(char*));
    lineFlags = (uint32_t*)malloc(entries * sizeof(uint32_t));
    if (!lineStarts || !lineFlags) {
      free(lineStarts);
      free(lineFlags);
      lineStarts = nullptr;
      lineFlags = nullptr;
      return failIndex(outFailure, OOM_INDEX, (num)entries * 8);
    }
    bool textLineNext = !(text && isInterleavedAttributesText(text));
    num pos = 0;
    while (pos < used) {
      char* start = text + pos;
      char* lf = (char*)memchr(start, '\n', (size_t)(used - pos));
      if (!lf) {
        if (*start) logMessage("[info] wrong color text ending");
        break;
      }
      *lf = '\0';
      if (textLineNext) lineStarts[lineCount++] = start;
      textLineNext = !textLineNext;
      pos = (lf - text) + 1;
    }
    if (withPrefix)
      for (uint32_t j = 0; j < lineCount; j++)
        lineFlags[j] = classifier ? classifier->lineSignature(lineStarts[j], strlen(lineStarts[j])) & ~LINE_KIND_MASK : 0;
  } else {
    // The block knows its lines when they were added one by one or were
    // indexed before; else the guess goes by its bytes.
    num guess = linesBefore > 0 ? (num)linesBefore : used / GUESSED_LINE_BYTES;
    num guessLimit = (num)(SIZE_MAX / sizeof(char*) / 2 < UINT32_MAX / 2 ? SIZE_MAX / sizeof(char*) / 2 : UINT32_MAX / 2);
    if (guess > guessLimit) guess = guessLimit;
    LineSplit split = {};
    split.capacity = (uint32_t)guess + SPARE_INDEX_ENTRIES;
    split.starts = (char**)allocateBytes(split.capacity * sizeof(char*));
    split.signatures = withPrefix ? (uint32_t*)allocateBytes(split.capacity * sizeof(uint32_t)) : nullptr;
    if (linesBefore > 0) mapEntries(split.starts, split.signatures, split.capacity);   // every one will be written
    split.classifier = classifier;
    split.lineStart = text;
    bool whole = split.starts && (split.signatures || !withPrefix) && (!text || split.run(used));
    if (whole) {
      // A final piece without LF is a line too.
      if (text && split.lineStart < text + used) {
        if (split.lines == split.capacity) whole = split.grow();
        if (whole) split.enter(text + used);
      }
    }
    if (!whole) {
      if (split.lineStart) {
        uint32_t counted = split.lineFeeds + countLineFeeds(split.lineStart, text + used - split.lineStart);
        if (split.starts) split.undo();
        entries = counted + SPARE_INDEX_ENTRIES;
      } else {
        entries = SPARE_INDEX_ENTRIES;
      }
      free(split.starts);
      free(split.signatures);
      return failIndex(outFailure, OOM_INDEX, (num)entries * 8);
    }
    // The entries fitted to the LFs; a smaller block is given back in place,
    // and kept as it is should even that fail.
    entries = split.lineFeeds + SPARE_INDEX_ENTRIES;
    char** fittedStarts = fitEntries(split.starts, split.capacity, entries);
    uint32_t* fittedFlags = nullptr;
    if (fittedStarts) {
      split.starts = fittedStarts;
      fittedFlags = split.signatures ? fitEntries(split.signatures, split.capacity, entries)
                                     : (uint32_t*)allocateBytes(entries * sizeof(uint32_t));
    }
    if (!fittedFlags) {
      split.undo();
      free(split.starts);
      free(split.signatures);
      return failIndex(outFailure, OOM_INDEX, (num)entries * 8);
    }
    lineStarts = fittedStarts;
    lineFlags = fittedFlags;
    lineCount = split.lines;
  }
  indexCapacity = entries;

  if (withPrefix) {
    bool carriedTime = false, carriedSize = false;
    uint32_t kind = 0;
    // The arrays, the count and the prefix's first byte in locals: the flag
    // words written below could otherwise be these fields for the compiler.
    char** starts = lineStarts;
    uint32_t* flags = lineFlags;
    uint32_t lines = lineCount;
    char prefixStart = store->recordPrefixLength > 0 ? store->recordPrefix[0] : '\0';
    for (uint32_t j = 0; j < lines; j++) {
      char* line = starts[j];
      if (prefixStart && line[0] == prefixStart && store->startsWithRecordPrefix(line)) {
        bool blanked = false;
        if (char* m = strstr(line, "mtime=")) {
          mtime = textToNum(m + 6);
          if (mtime > 0) carriedTime = true;
          if (ownsText) blankField(m);
          blanked = ownsText;
        }
        if (char* s = strstr(line, "size=")) {
          size = seenSize = textToNum(s + 5);
          carriedSize = true;
          if (ownsText) blankField(s);
          blanked = ownsText;
        }
        if (blanked && classifier) flags[j] = classifier->lineSignature(line, strlen(line)) & ~LINE_KIND_MASK;
        if (j + 2 < lines) {
          const char* recordName = store->shortPrefix ? line + store->recordPrefixLength : starts[j + 1];
          const char* firstText = store->shortPrefix ? starts[j + 1] : starts[j + 2];
          if (!name) {
            char* copy = dupBytes(recordName, (long)strlen(recordName));
            if (!copy) {
              memset(flags + j, 0, (entries - j) * sizeof(uint32_t));
              memset(starts + lines, 0, (entries - lines) * sizeof(char*));
              return failIndex(outFailure, OOM_RECORD_NAME, (num)strlen(recordName));
            }
            trimRecordName(copy, store->shortPrefix, j == 0);
            name = copy;
          }
          kind = classifier ? (classifier->recordKind(recordName, firstText) & LINE_KIND_MASK) : 0;
        }
      }
      flags[j] |= kind;
    }
    if (outTextCarriedStatus && carriedTime && carriedSize) *outTextCarriedStatus = 1;
  } else {
    memset(lineFlags, 0, lineCount * sizeof(uint32_t));
  }
  clearEntries(lineStarts, lineFlags, lineCount, entries);
  return 0;
}

// ---- lookups --------------------------------------------------------------

const char* TextBlock::getLine(uint32_t i) const {
  if (i >= lineCount || !lineStarts) return "[null2]";
  return lineStarts[i];
}

const char* TextBlock::getLineAndFlags(uint32_t i, uint32_t* outFlags) const {
  if (i >= lineCount || !lineStarts) {
    if (outFlags) *outFlags = 0;
    return "[null9]";
  }
  if (outFlags) *outFlags = lineFlags[i];
  return lineStarts[i];
}

const uint32_t* TextBlock::getLineFlagsPtr(uint32_t i) {
  if (i >= lineCount || !lineFlags) return &spareFlags;
  return &lineFlags[i];
}

uint32_t* TextBlock::getLineFlagsPtrForUpdate(uint32_t i) {
  if (i >= lineCount || !lineFlags) return &spareFlagsForUpdate;
  return &lineFlags[i];
}

int32_t TextBlock::getLineNumberAt(const char* address) const {
  if (!text || address < text || address >= text + used) return -1;
  for (uint32_t i = 0; i < lineCount; i++)
    if (lineStarts[i] == address) return firstLine + (int32_t)i;
  if (traceMode) logMessage("optim.2 tmis");
  return -1;
}

int32_t TextBlock::getPrefixLineNumber(const char* traceName) const {
  if (!store || !store->hasRecordPrefix) return 0;
  if (lineCount > 0 && store->startsWithRecordPrefix(lineStarts[0])) return firstLine;
  if (traceMode && traceName && !(lineCount > 1 && store->startsWithRecordPrefix(lineStarts[1])))
    logMessage("[blue] no prefix on %s", traceName);
  return firstLine + 1;
}

int32_t TextBlock::getNameLineNumber(const char* traceName) const {
  if (!store || !store->hasRecordPrefix) return 0;
  uint32_t k = (lineCount > 0 && store->startsWithRecordPrefix(lineStarts[0])) ? 0 : 1;
  if (k == 1 && traceMode && traceName && !(lineCount > 1 && store->startsWithRecordPrefix(lineStarts[1])))
    logMessage("[blue] no prefix on %s ll=%ld", traceName, (long)firstLine);
  if (store->shortPrefix) return firstLine + (int32_t)k;
  if (k + 1 < lineCount) return firstLine + (int32_t)k + 1;
  return firstLine + (int32_t)k;
}

// ---- whole files and adopted buffers --------------------------------------------

// Every CR of the n bytes becomes a blank.
static void blankCarriageReturns(char* bytes, num n) {
  char* end = bytes + n;
  for (char* at = bytes; (at = (char*)memchr(at, '\r', (size_t)(end - at))) != nullptr; at++) *at = ' ';
}

int TextBlock::loadWholeFile(const char* path, num sizeLimit, bool indexNow, uint32_t* outLines, ReadAhead* readAhead) {
  if (path == name) {
    logMessage("own fname passed");
  } else {
    reset(0);
    if (setFileName(path) != 0) return RESULT_REPORTED;
  }
  bool isDir = false;
  num fileSize = 0, fileTime = 0;
  if (getFileStat(name, &isDir, nullptr, nullptr, &fileTime, &fileSize, nullptr, nullptr, 0, 0) != 0) {
    // The status call's error is no errno on every system: an open says why.
    FILE* probe = openFile(name, "rb");
    int error = probe ? 0 : errno;
    if (probe) fclose(probe);
    logError("cannot read: %s%s", name, openFailureReason(name, error));
    return 1;
  }
  if (fileSize < 0) {
    logError("no file, or empty: %s", name);
    return 2;
  }
  if (sizeLimit > 0 && sizeLimit < fileSize) return -1;
  num bufferSize = fileSize + 1000;
  char header[520];
  snprintf(header, sizeof(header), "\n:file:\n%s\n", name);
  header[500] = '\0';
  num headerLength = (num)strlen(header);
  // A reader thread may hold the content already, in a buffer with room for
  // the header; it serves when it is as long as the file is now. The block
  // takes it with the capacity a buffer of its own would have.
  ReadAheadScan scan = {false, 0, false, false};
  num offset = 0;
  char* ready = readAhead ? readAhead->takeBuffer(name, fileSize, bufferSize - fileSize, &offset, &scan) : nullptr;
  FILE* f = ready ? nullptr : openFile(name, "rb");
  if (!ready && !f) {
    logError("cannot read: %s%s", name, openFailureReason(name, errno));
    return 3;
  }
  if (ready) {
    // The reader left room for the header in front; when it guessed its
    // length wrong, the content moves.
    if (offset != headerLength) memmove(ready + headerLength, ready + offset, (size_t)fileSize);
    char* fitted = (char*)realloc(ready, (size_t)bufferSize);
    text = fitted ? fitted : ready;
  } else {
    text = (char*)malloc((size_t)bufferSize);
  }
  if (text && textBufferCeiling > 0 && bufferSize > textBufferCeiling) {
    free(text);
    text = nullptr;
  }
  if (!text) {
    if (f) fclose(f);
    used = capacity = 0;
    reportOutOfMemory(OOM_WHOLE_FILE, bufferSize);
    return WHOLE_FILE_NO_MEMORY;
  }
  ownsText = true;
  capacity = bufferSize;
  memcpy(text, header, (size_t)headerLength);
  num got = fileSize;
  if (f) {
    got = fileSize > 0 ? (num)fread(text + headerLength, 1, (size_t)fileSize, f) : 0;
    fclose(f);
  }
  used = headerLength + got;
  text[used] = '\0';
  mtime = fileTime;
  size = seenSize = fileSize;
  if (got != fileSize) {
    reset(1);
    logError("incomplete read: %s", name);
    return RESULT_MISSING_INPUT;
  }
  // The reader that read the content ahead counted its LFs and looked for
  // CRs already.
  if (scan.known) {
    blankCarriageReturns(text, headerLength);
    if (scan.withReturns) blankCarriageReturns(text + headerLength, got);
  } else {
    blankCarriageReturns(text, used);
  }
  if (outLines)
    *outLines = (scan.known ? countLineFeeds(text, headerLength) + scan.lineFeeds : countLineFeeds(text, used)) +
                (text[used - 1] != '\n' ? 1 : 0);
  if (isSnapfileHeader(text + headerLength)) {
    logMessage("[note] snapfile loaded incorrectly due to fastload:");
    logMessage("[blue] %s", name);
    logMessage("[note] disable fastload to enable correct load.");
  }
  return indexNow ? buildLineIndex(nullptr) : 0;
}

// Every refusal ends at one place that frees the buffer: the caller has
// handed it over whatever the outcome.
int TextBlock::adoptBuffer(const char* newName, char* buffer, num bufferUsed, num bufferCapacity) {
  if (!hasPrefix(buffer, ":file:")) {
    logError("wrong text format while loading");
    return refuseBuffer(buffer);
  }
  num bareLineEnds = 0;
  for (num i = 0; i < bufferUsed; i++)
    if (buffer[i] == '\n' && (i == 0 || buffer[i - 1] != '\r')) bareLineEnds++;
  if (bareLineEnds > 0) {
    num grownCapacity = bufferCapacity + bareLineEnds + 10;
    char* grown = (char*)allocateBytes((size_t)grownCapacity);
    if (!grown) {
      logError("out of mem while loading (%ld)", (long)grownCapacity);
      return refuseBuffer(buffer);
    }
    num out = 0;
    for (num i = 0; i < bufferUsed; i++) {
      if (buffer[i] == '\n' && (i == 0 || buffer[i - 1] != '\r')) grown[out++] = ' ';
      grown[out++] = buffer[i];
    }
    grown[out] = '\0';
    free(buffer);
    buffer = grown;
    bufferUsed = out;
    bufferCapacity = grownCapacity;
  }
  reset(0);
  if (newName && setFileName(newName) != 0) return refuseBuffer(buffer);
  text = buffer;
  ownsText = true;
  used = bufferUsed;
  capacity = bufferCapacity;
  text[used] = '\0';
  for (num i = 0; i < used; i++)
    if (text[i] == '\r') text[i] = ' ';
  return buildLineIndex(nullptr);
}

// ---- file status and reload support -----------------------------------------------

int TextBlock::refreshFileStat() {
  if (!name) return 1;
  num fileTime = 0, fileSize = 0;
  if (getFileStat(name, nullptr, nullptr, nullptr, &fileTime, &fileSize, nullptr, nullptr, 0, 0) != 0) return 1;
  mtime = fileTime;
  size = seenSize = fileSize;
  return 0;
}

int TextBlock::checkFileChanged(int* outReason) {
  int reasonStore = 0;
  int& reason = outReason ? *outReason : reasonStore;
  if (!name) {
    reason = 1;
    return 0;
  }
  if (mtime <= 0) {
    reason = 2;
    return 0;
  }
  num fileTime = 0, fileSize = 0;
  if (getFileStat(name, nullptr, nullptr, nullptr, &fileTime, &fileSize, nullptr, nullptr, 0, 0) != 0) return 0;
  seenSize = fileSize;
  if (fileTime <= 0) {
    reason = 3;
    return 0;
  }
  if (fileTime != mtime) {
    reason = 4;
    return 1;
  }
  if (fileSize != size) {
    reason = 5;
    return 1;
  }
  reason = 6;
  return 0;
}

int TextBlock::finishFailedReload() {
  if (!text) {
    bool wasOpen = open;
    open = true;
    (void)addText("[failed to reload]", false);   // reported there; the text stays empty
    open = wasOpen;
  }
  refreshFileStat();
  return buildLineIndex(nullptr);
}

int TextBlock::ensureRecordHeader() {
  if (lineCount >= 2) return RESULT_DONE;
  if (text && isBlank(text)) {
    used = 0;
    text[0] = '\0';
    lineCount = 0;
  }
  const char* prefix = store ? store->getRecordPrefixText() : "";
  if (addText(prefix, true) != 0) return RESULT_REPORTED;
  if (addText(name ? name : "// tmp", true) != 0) return RESULT_REPORTED;
  return addText("", true);   // stored as one blank
}

bool isBlank(const char* text) {
  for (const char* p = text; *p; p++)
    if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') return false;
  return true;
}
