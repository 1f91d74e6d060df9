// Basic utilities of the library and the library options record.
// The clock and sleep are the only OS calls; each has a POSIX and a Win32 body.
#include "lib/basic.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "lib/freshmemory.h"
#include "lib/output.h"
#include "lib/result.h"

#ifndef _WIN32
#include <malloc.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#endif

// ---- copying and filling ------------------------------------------------

char* copyString(char* dest, const char* src, long size) {
  if (size <= 0) return dest;
  if (size == 1) {
    dest[0] = '\0';
    return dest;
  }
  // At most size - 1 characters of src are read, so a longer src need not be terminated within
  // them. With size 5, "abcdef" becomes "abcd". memmove allows the two texts to overlap.
  size_t n = strnlen(src, (size_t)(size - 1));
  memmove(dest, src, n);
  dest[n] = '\0';
  return dest;
}

void fillChars(char* buf, char c, long count, long bufSize) {
  // The count includes the terminator: 5 gives four characters and a NUL. A count of zero or less
  // leaves an empty text.
  if (count > bufSize) count = bufSize;
  if (count <= 0) {
    if (bufSize > 0) buf[0] = '\0';
    return;
  }
  memset(buf, c, (size_t)(count - 1));
  buf[count - 1] = '\0';
}

char* dupBytes(const char* src, long length) {
  if (length < 0) return nullptr;
  // The copy belongs to the caller, who releases it with free. NUL bytes inside src are kept,
  // since the length alone decides how much is copied.
  char* p = (char*)malloc((size_t)length + 2);
  if (!p) return nullptr;
  memcpy(p, src, (size_t)length);
  p[length] = '\0';
  return p;
}

void trimTrailingBlanks(char* text) {
  size_t n = strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}

void changeCase(char* text, int kind) {
  if (kind != 1 && kind != 2) return;
  // toupper and tolower are defined only for unsigned char values and EOF, so characters above 127
  // must not reach them as negative numbers.
  for (unsigned char* p = (unsigned char*)text; *p; p++)
    *p = (unsigned char)(kind == 1 ? toupper(*p) : tolower(*p));
}

void appendFormat(char* buf, long bufSize, const char* format, ...) {
  // The text is formatted here before buf is touched, so an argument may point into buf itself.
  // Output past 4096 characters is cut.
  static thread_local char scratch[4097];
  // A size of 0 stands for 4096, and the caller's buffer must then really be that large.
  if (bufSize == 0) bufSize = 4096;
  va_list args;
  va_start(args, format);
  vsnprintf(scratch, 4097, format, args);
  va_end(args);
  scratch[4096] = '\0';
  long used = (long)strnlen(buf, (size_t)bufSize);
  if (used >= bufSize - 1) return;
  copyString(buf + used, scratch, bufSize - used);
}

// ---- numbers and text ---------------------------------------------------

// Lower-cased copies of at most FIND_COPY_LIMIT characters.
struct FindCopies {
  char text[4096];
  char pattern[4096];
  void fill(const char* t, const char* p) {
    // Both copies end after FIND_COPY_LIMIT characters, so a match that lies further on in the
    // text is not found.
    copyString(text, t, FIND_COPY_LIMIT + 1);
    copyString(pattern, p, FIND_COPY_LIMIT + 1);
    changeCase(text, 2);
    changeCase(pattern, 2);
  }
};

// Each thread's scratch texts of this file: the formatted numbers handed out
// and the lower-cased copies of a case-blind find.
struct BasicScratch {
  // numToText and numToHex share this buffer, so the second call overwrites the first one's result
  // unless the caller passes its own. numToPaddedText has a separate one and can be combined with
  // either.
  char numberText[NUM_TEXT_SIZE];
  char paddedText[NUM_TEXT_SIZE];
  FindCopies findCopies;
};
static thread_local BasicScratch scratch;

static int clampWidth(int width) {
  if (width < 0) return 0;
  // The upper limit keeps the padded numbers within NUM_TEXT_SIZE; a negative width would be read
  // by printf as left alignment.
  return width > 64 ? 64 : width;
}

const char* numToText(num value, int width, char* buf) {
  char* out = buf ? buf : scratch.numberText;
  // The width counts the sign: at width 5, 42 gives "00042" and -42 gives "-0042". A buffer passed
  // in must hold NUM_TEXT_SIZE characters.
  snprintf(out, NUM_TEXT_SIZE, "%0*lld", clampWidth(width), (long long)value);
  return out;
}

const char* numToHex(num value, int width, char* buf) {
  char* out = buf ? buf : scratch.numberText;
  // Negative values appear as their 64-bit two's complement, so -1 gives sixteen F's.
  snprintf(out, NUM_TEXT_SIZE, "%0*llX", clampWidth(width), (unsigned long long)value);
  return out;
}

const char* numToPaddedText(num value, int width) {
  // The blank in the format reserves a place for the sign, so 42 at width 0 gives " 42".
  snprintf(scratch.paddedText, NUM_TEXT_SIZE, "% *lld", clampWidth(width), (long long)value);
  return scratch.paddedText;
}

bool isHexDigit(int c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

static int hexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // Anything else is taken for an upper-case digit, so callers test with isHexDigit first.
  return c - 'A' + 10;
}

num decimalToNum(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\f' || *p == '\v') p++;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  // Unsigned arithmetic makes a too long number wrap instead of being undefined, and lets the
  // negation below reach the smallest 64-bit value.
  uint64_t value = 0;
  while (*p >= '0' && *p <= '9') value = value * 10 + (uint64_t)(*p++ - '0');
  return negative ? (num)(0 - value) : (num)value;
}

num textToNum(const char* text) {
  // Only a lower-case "0x" at the very start selects hexadecimal; "0X10" is read as decimal and
  // gives 0.
  if (text[0] == '0' && text[1] == 'x') {
    uint64_t value = 0;
    for (const char* p = text + 2; isHexDigit(*p); p++) value = value * 16 + (uint64_t)hexValue(*p);
    return (num)value;
  }
  return decimalToNum(text);
}

int parseHexByte(const char* text) {
  // Both digits are required here, unlike in hexPairValue: "7f" gives 127 and "a" gives -1. The
  // second character is read only when the first is a digit, so an empty text is not overrun.
  if (!text[0] || !isHexDigit(text[0])) return -1;
  if (!text[1] || !isHexDigit(text[1])) return -1;
  return hexValue(text[0]) * 16 + hexValue(text[1]);
}

int hexPairValue(const char* text) {
  int value = 0;
  for (int i = 0; i < 2; i++) {
    if (!isHexDigit(text[i])) break;   // also stops at the terminator
    value = value * 16 + hexValue(text[i]);
  }
  return value;
}

num parseSizeValue(const char* text, const char* optionName) {
  if (!text[0]) {
    if (optionName) {
      reportError("unexpected %s value: %s", optionName, text);
      reportNote("supply a value like 1000 500k 100m 5M [k=kbyte,m=mbyte]\n");
    }
    return -1;
  }
  num value = textToNum(text);
  // Hexadecimal values leave before the unit is looked at, because their last digit may be a 'b':
  // "0x1b" is 27.
  if (text[0] == '0' && text[1] == 'x') return value;
  size_t length = strlen(text);
  char last = text[length - 1];
  if (last >= '0' && last <= '9') return value;
  // "b" means bytes; after a unit letter ("5kb") it would silently drop the unit.
  if (last == 'b' && !(length >= 2 && strchr("kmgKMG", text[length - 2]))) return value;
  // Lower-case units are decimal and upper-case ones binary: "500k" is 500000 and "1K" is 1024. An
  // unknown last character leaves the factor at 0, which leads to the refusal below.
  num factor = 0;
  switch (last) {
    case 'k': factor = 1000; break;
    case 'm': factor = 1000000; break;
    case 'g': factor = 1000000000; break;
    case 'K': factor = 1024; break;
    case 'M': factor = 1048576; break;
    case 'G': factor = 1073741824; break;
  }
  // A size whose unit would carry it past 64 bits is refused like a bad unit.
  if (factor > 0 && value <= INT64_MAX / factor && value >= INT64_MIN / factor) return value * factor;
  if (optionName) {
    reportError("unexpected %s value: %s", optionName, text);
    reportNote("supply a value like 1000 500k 100m 5M [k=kbyte,m=mbyte]\n");
  }
  return -1;
}

bool isStarToken(const char* text) { return text[0] == '*' && text[1] == '\0'; }

bool hasPrefix(const char* text, const char* prefix) {
  return strncmp(text, prefix, strlen(prefix)) == 0;
}

// ---- time ---------------------------------------------------------------

#ifndef _WIN32
uint64_t getTicks() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (uint64_t)ts.tv_sec * 1000u + (uint64_t)(ts.tv_nsec / 1000000);
}

num readPerfCounter() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (num)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

num perfFrequency() { return 1000000000; }

void sleepMs(long ms) {
  if (ms <= 0) return;
  // 1500 ms becomes 1 second and 500000000 nanoseconds; the second field must stay below one full
  // second.
  struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&ts, nullptr);
}

void tuneAllocatorForLoads() {
#if defined(__GLIBC__)
  static bool tuned = false;
  if (tuned) return;
  tuned = true;
  // Content buffers of up to 16 MB come from the heap (not each its own
  // mapping), heaps grow 64 MB at a time, and up to 128 MB freed stay.
  mallopt(M_MMAP_THRESHOLD, 16 * 1048576);
  // Setting any of these thresholds also stops glibc from adjusting its mmap threshold by itself.
  mallopt(M_TOP_PAD, 64 * 1048576);
  mallopt(M_TRIM_THRESHOLD, 128 * 1048576);
#endif
}

void mapFreshBytes(void* start, num bytes) {
#if defined(MADV_POPULATE_WRITE)
  // Below a few pages the call costs about what the faults it saves do.
  const uintptr_t page = 4096;
  if (!start || bytes < (num)(3 * page)) return;
  // The start is rounded up and the end down, so that only pages lying wholly inside the block are
  // populated. For 0x4000 bytes at 0x1010 that is 0x2000 up to 0x5000, three pages. madvise also
  // demands an aligned start.
  uintptr_t from = ((uintptr_t)start + page - 1) & ~(page - 1);
  uintptr_t to = ((uintptr_t)start + (uintptr_t)bytes) & ~(page - 1);
  if (to > from) (void)madvise((void*)from, to - from, MADV_POPULATE_WRITE);   // a refusal leaves the faults to come
#else
  (void)start;
  (void)bytes;
#endif
}
#endif

num perfCounterToMs(num difference) {
  num frequency = perfFrequency();
  if (frequency == 0) return 1;
  num ms = difference * 1000 / frequency;
  // The result is at least 1, even for a shorter time or a missing counter, so callers can divide
  // by it.
  return ms > 0 ? ms : 1;
}

num getCurrentTime() {
  return (num)time(nullptr);
}

// ---- text cursors -------------------------------------------------------

static const char* const whitespaceSet = " \t\r\n";

char* skipChars(char*& cursor, const char* set) {
  while (*cursor && strchr(set, *cursor)) cursor++;
  // The terminator is tested before strchr because strchr finds the NUL in every set, and the loop
  // would run on past the end of the text.
  return cursor;
}

char* skipToChars(char*& cursor, const char* set) {
  while (*cursor && !strchr(set, *cursor)) cursor++;
  return cursor;
}

char* skipWhitespace(char*& cursor) { return skipChars(cursor, whitespaceSet); }
char* skipToWhitespace(char*& cursor) { return skipToChars(cursor, whitespaceSet); }

// ---- comparison and search ----------------------------------------------

static inline int lower(char c) { return tolower((unsigned char)c); }

int compareNoCase(const char* a, const char* b) {
  size_t i = 0;
  while (a[i] && b[i] && lower(a[i]) == lower(b[i])) i++;
  // When one text ends first, its terminator is compared with the other's next character, so the
  // shorter text sorts first.
  return lower(a[i]) - lower(b[i]);
}

int compareNoCaseN(const char* a, const char* b, long n) {
  long i = 0;
  while (i < n && a[i] && b[i] && lower(a[i]) == lower(b[i])) i++;
  if (i == n) return 0;
  return lower(a[i]) - lower(b[i]);
}

int compareN(const char* a, const char* b, long n, bool caseSensitive) {
  // A negative n would turn into a huge size_t, so it is taken as 0.
  if (caseSensitive) return strncmp(a, b, (size_t)(n < 0 ? 0 : n));
  long i = 0;
  // Without case the result only tells equal from different; the 1 gives no order as strncmp does.
  for (; i < n && a[i] && b[i]; i++)
    if (lower(a[i]) != lower(b[i])) return 1;
  return i == n ? 0 : 1;
}


bool findNoCase(const char* text, const char* pattern, int* offset) {
  scratch.findCopies.fill(text, pattern);
  const char* hit = strstr(scratch.findCopies.text, scratch.findCopies.pattern);
  // Lower-casing changes no lengths, so the offset found in the copy holds for the caller's text
  // as well. An empty pattern is found at 0, whereas findWildNoCase refuses it.
  if (offset) *offset = hit ? (int)(hit - scratch.findCopies.text) : -1;
  return hit != nullptr;
}

bool findWildNoCase(const char* text, const char* pattern, int* offset) {
  scratch.findCopies.fill(text, pattern);
  const char* t = scratch.findCopies.text;
  const char* p = scratch.findCopies.pattern;
  size_t plen = strlen(p), tlen = strlen(t);
  if (offset) *offset = -1;
  if (plen == 0 || plen > tlen) return false;
  for (size_t start = 0; start + plen <= tlen; start++) {
    size_t i = 0;
    while (i < plen && (p[i] == '?' || p[i] == t[start + i])) i++;
    if (i == plen) {
      if (offset) *offset = (int)start;
      return true;
    }
  }
  return false;
}

const char* findLast(const char* text, const char* pattern) {
  if (!text || !pattern) return nullptr;
  size_t tlen = strlen(text), plen = strlen(pattern);
  if (plen > tlen) return nullptr;
  if (plen == 0) return text + tlen;
  // The search starts at the last place where the pattern fits and steps back. The test for the
  // start of the text comes before the step, so p never points ahead of it.
  for (const char* p = text + tlen - plen;; p--) {
    if (*p == *pattern && strncmp(p, pattern, plen) == 0) return p;
    if (p == text) break;
  }
  return nullptr;
}

const char* findLastNoCase(const char* text, const char* pattern) {
  if (!text || !pattern) return nullptr;
  size_t tlen = strlen(text), plen = strlen(pattern);
  if (plen > tlen) return nullptr;
  if (plen == 0) return text + tlen;
  for (const char* p = text + tlen - plen;; p--) {
    if (compareNoCaseN(p, pattern, (long)plen) == 0) return p;
    if (p == text) break;
  }
  return nullptr;
}

const char* findBytes(const char* pattern, num patternLength, const char* buffer, num bufferLength) {
  uint32_t plen = (uint32_t)patternLength, blen = (uint32_t)bufferLength;
  if (plen == 0 || plen > blen) return nullptr;
  const char* last = buffer + (blen - plen);
  const char* pos = buffer;
  while (pos <= last) {
    // memchr jumps to the next place where the first byte fits, and only there is the whole
    // pattern compared. The 1 is added because last is itself a possible start. Lengths rule
    // throughout, so NUL bytes are ordinary data.
    const char* hit = (const char*)memchr(pos, pattern[0], (size_t)(last - pos) + 1);
    if (!hit) return nullptr;
    if (memcmp(hit, pattern, plen) == 0) return hit;
    pos = hit + 1;
  }
  return nullptr;
}

// ---- library options ------------------------------------------------------

LibraryOptions globalOptions;
LibraryOptions localOptions;
int32_t highestResult = 0;

namespace {
struct OptionsInit {
  OptionsInit() {
    globalOptions.init();
    localOptions.init();
  }
} optionsInit;
}  // namespace

void LibraryOptions::init() {
  // Clearing the whole record comes first, so only defaults other than zero need a line below.
  // This requires that the record holds nothing but plain data; a member with its own constructor
  // would be overwritten.
  memset((void*)this, 0, sizeof(*this));
  wildcards = 1;
  stopThreshold = RESULT_STOP;
  includeSubdirs = 1;
  detectUtf16 = 0;
  duplicateCheck = 1;
  binaryWrapColumn = 80;
  lineEnd = "\n";
  commandText[0] = '\0';
}

bool LibraryOptions::noteWalkResult(int32_t code, uint8_t* outStop) {
  // The request is read from globalOptions whichever record the call is made on, and highestResult
  // stays as it was. Only this case sets outStop; a stop by threshold shows in the return value
  // and stopSeen.
  if (globalOptions.stopRequest) {
    if (outStop) *outStop = 1;
    return true;
  }
  bool stop = false;
  int32_t effective;
  if (code >= stopThreshold) {
    stopSeen = 1;
    // With a threshold of 19, code 20 stops the walk and counts as 9. Code 12 lets it go on and
    // counts as 7 if rcFromErrors is set, otherwise as 0.
    effective = code < 9 ? code : 9;
    stop = true;
  } else if (rcFromErrors) {
    effective = code < 7 ? code : 7;
  } else {
    effective = 0;
  }
  // The result is only ever raised, so the worst step decides it.
  if (effective > highestResult) highestResult = effective;
  return stop;
}

// The setters write both records to keep them in step, which is why the getters can read
// globalOptions alone.
void setUseArchives(bool on) { globalOptions.readArchives = localOptions.readArchives = on; }
bool getUseArchives() { return globalOptions.readArchives != 0; }
void setIncludeSubdirs(bool on) { globalOptions.includeSubdirs = localOptions.includeSubdirs = on; }
void setIncludeHidden(bool on) { globalOptions.includeHidden = localOptions.includeHidden = on; }
void setIncludeBinaries(bool on) { globalOptions.includeBinaries = localOptions.includeBinaries = on; }
void setDetectUtf16(bool on) { globalOptions.detectUtf16 = localOptions.detectUtf16 = on; }

void setWrapOptions(int32_t column, uint8_t on) {
  // The product is taken before the division to keep the precision of whole numbers: column 200
  // gives 180 - 10 = 170. Columns under 80, including 0 for no wrapping, give 80.
  int32_t binaryColumn = column >= 80 ? column * 90 / 100 - 10 : 80;
  for (LibraryOptions* o : {&globalOptions, &localOptions}) {
    o->wrapColumn = column;
    o->rewrap = on;
    o->binaryWrapColumn = binaryColumn;
  }
}

int32_t getWrapOptions(uint8_t* outOn) {
  if (outOn) *outOn = globalOptions.rewrap;
  return globalOptions.wrapColumn;
}

bool infoAllowed() { return globalOptions.quiet == 0 && globalOptions.noInfo == 0; }
int32_t getQuiet() { return globalOptions.quiet; }
int32_t getFast() { return globalOptions.fast; }
