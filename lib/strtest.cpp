// Small text tests, the library's lower-case map and the copy-index lookup.
#include "lib/strtest.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ---- prefixes and suffixes ------------------------------------------------------

bool startsWith(const char* text, const char* prefix) { return hasPrefix(text, prefix); }

bool startsWithNoCase(const char* text, const char* prefix) {
  return compareNoCaseN(text, prefix, (long)strlen(prefix)) == 0;
}

bool endsWith(const char* text, const char* suffix) {
  size_t textLength = strlen(text), suffixLength = strlen(suffix);
  // Without this test a longer suffix would make the comparison start before the text.
  if (suffixLength > textLength) return false;
  return memcmp(text + textLength - suffixLength, suffix, suffixLength) == 0;
}

bool equalsNoCase(const char* a, const char* b) { return compareNoCase(a, b) == 0; }

// Returns an index, or -1 for an empty text or one of spaces and tabs only; a line break counts as
// non-blank.
int firstNonBlank(const char* text) {
  for (int i = 0; text[i]; i++)
    if (text[i] != ' ' && text[i] != '\t') return i;
  return -1;
}

// ---- record headers -------------------------------------------------------------

bool isSnapfileHeader(const char* line) { return hasPrefix(line, SNAPFILE_HEADER) || hasPrefix(line, CLUSTER_HEADER); }

bool isInterleavedAttributesText(const char* line) {
  return hasPrefix(line, "<interleaved-attributes-text version=\"1.0\" prefix=\"\">");
}

bool isSnapHeaderLike(const char* line) { return isSnapfileHeader(line) || hasPrefix(line, SNAP_ENTRY_PREFIX); }

// ---- path endings ---------------------------------------------------------------

static char lastChar(const char* text) {
  size_t length = strlen(text);
  // An empty text yields the terminator, which equals no slash or colon, so the tests built on
  // this return false for it.
  return length ? text[length - 1] : '\0';
}

bool endsWithSlash(const char* text, bool forwardToo) {
  char c = lastChar(text);
  return c == '\\' || (forwardToo && c == '/');
}

bool endsWithColon(const char* text) { return lastChar(text) == ':'; }

bool endsWithBackslash(const char* text) { return lastChar(text) == '\\'; }

// Removes the whole run of backslashes, so a drive root is left as its letter and colon, and a
// text of backslashes alone becomes empty.
void stripTrailingBackslashes(char* text) {
  size_t length = strlen(text);
  while (length > 0 && text[length - 1] == '\\') text[--length] = '\0';
}

const char* skipDotBackslash(const char* path) { return (path[0] == '.' && path[1] == '\\') ? path + 2 : path; }

// ---- the library's lower-case map -------------------------------------------------

static constexpr ByteMap buildLowerMap() {
  ByteMap map{};
  for (int c = 0; c < 256; c++) {
    // In Latin-1 the accented capitals lie 32 below their small letters, so 196 becomes 228. 215
    // is left out because it is the multiplication sign, not a letter.
    bool capital = (c >= 'A' && c <= 'Z') || (c >= 192 && c <= 214) || (c >= 216 && c <= 222);
    map.entries[c] = (unsigned char)(capital ? c + 32 : c);
  }
  return map;
}

// Built at compile time, so it is ready before any static constructor runs.
constexpr ByteMap libraryLowerMap = buildLowerMap();

void mapThroughTable(const ByteMap& table, char* text) {
  // The unsigned pointer matters: bytes from 128 up would be negative indexes where char is
  // signed.
  for (unsigned char* p = (unsigned char*)text; *p; p++) *p = table.entries[*p];
}

const char* findBytesNoCase(const char* pattern, num patternLength, const char* buffer, num bufferLength) {
  if (patternLength <= 0 || patternLength > bufferLength) return nullptr;
  const unsigned char* map = libraryLowerMap.entries;
  const unsigned char* p = (const unsigned char*)pattern;
  const unsigned char* b = (const unsigned char*)buffer;
  unsigned char first = map[p[0]];
  // Both lengths are explicit, so zero bytes are ordinary data. A pattern of 3 in a buffer of 10
  // is tried at starts 0 to 7, which keeps start + i inside the buffer.
  for (num start = 0; start <= bufferLength - patternLength; start++) {
    if (map[b[start]] != first) continue;
    num i = 1;
    while (i < patternLength && map[b[start + i]] == map[p[i]]) i++;
    if (i == patternLength) return buffer + start;
  }
  return nullptr;
}

// ---- copy index -------------------------------------------------------------------

const char* copyIndexText = nullptr;

num getIndexedNumber(const char* path) {
  // An empty path must be turned away here, since strstr would find it at every position.
  if (!copyIndexText || !path[0]) return 0;
  size_t pathLength = strlen(path);
  for (const char* hit = strstr(copyIndexText, path); hit; hit = strstr(hit + 1, path)) {
    // A hit counts only with a blank before it and a carriage return right after it, so a search
    // for "b.txt" passes over "dir\b.txt" and "b.txt.old". The first test also guards the read of
    // hit[-1].
    if (hit == copyIndexText || hit[-1] != ' ' || hit[pathLength] != '\r') continue;
    const char* lineStart = hit;
    while (lineStart > copyIndexText && lineStart[-1] != '\n') lineStart--;
    // The number is read from the start of the line on which the path was found.
    return decimalToNum(lineStart);
  }
  return 0;
}

// ---- counts ----------------------------------------------------------------------

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the eight-byte count needs little-endian words");

uint32_t countLineFeeds(const char* bytes, num n) {
  const uint64_t lows = 0x7F7F7F7F7F7F7F7Full, lineFeeds = 0x0A0A0A0A0A0A0A0Aull;
  uint32_t count = 0;
  num i = 0;
#if defined(__SSE2__)
  // Each byte lane counts its LFs (a match is -1, subtracted) for at most
  // 255 rounds, then the lanes are summed.
  const __m128i feeds16 = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
  __m128i total = zero;
  while (i + 16 <= n) {
    __m128i lanes = zero;
    for (int round = 0; round < 255 && i + 16 <= n; round++, i += 16)
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)(bytes + i)), feeds16));
    // Sums the sixteen byte lanes into two 64-bit halves before the lanes start again from zero;
    // both halves are added to count below.
    total = _mm_add_epi64(total, _mm_sad_epu8(lanes, zero));
  }
  count += (uint32_t)_mm_cvtsi128_si32(total) + (uint32_t)_mm_cvtsi128_si32(_mm_srli_si128(total, 8));
#endif
  // Carries on from the i reached above; without SSE2 this loop starts at 0 and does nearly all
  // the work.
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    memcpy(&word, bytes + i, 8);
    uint64_t x = word ^ lineFeeds;   // a zero byte where an LF was
    // Adding 7F to the low seven bits sets a byte's top bit unless they are all zero, and cannot
    // carry into the next byte. An LF gives x 00, then 7F, and inverted 80; a byte 0B gives x 01,
    // then 80, or-ed to FF and inverted 00.
    uint64_t zeros = ~(((x & lows) + lows) | x | lows);
    // The multiplication adds all eight bytes into the top one, which holds at most 8 and so
    // cannot overflow.
    count += (uint32_t)(((zeros >> 7) * 0x0101010101010101ull) >> 56);   // one bit per LF byte, summed
  }
  for (; i < n; i++)
    if (bytes[i] == '\n') count++;
  return count;
}
