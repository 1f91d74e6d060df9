// Small text tests, the library's lower-case map and the copy-index lookup.
#include "lib/strtest.h"

#include <cstring>

// ---- prefixes and suffixes ------------------------------------------------------

bool startsWith(const char* text, const char* prefix) { return hasPrefix(text, prefix); }

bool startsWithNoCase(const char* text, const char* prefix) {
  return compareNoCaseN(text, prefix, (long)strlen(prefix)) == 0;
}

bool endsWith(const char* text, const char* suffix) {
  size_t textLength = strlen(text), suffixLength = strlen(suffix);
  if (suffixLength > textLength) return false;
  return memcmp(text + textLength - suffixLength, suffix, suffixLength) == 0;
}

bool equalsNoCase(const char* a, const char* b) { return compareNoCase(a, b) == 0; }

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
  return length ? text[length - 1] : '\0';
}

bool endsWithSlash(const char* text, bool forwardToo) {
  char c = lastChar(text);
  return c == '\\' || (forwardToo && c == '/');
}

bool endsWithColon(const char* text) { return lastChar(text) == ':'; }

bool endsWithBackslash(const char* text) { return lastChar(text) == '\\'; }

void stripTrailingBackslashes(char* text) {
  size_t length = strlen(text);
  while (length > 0 && text[length - 1] == '\\') text[--length] = '\0';
}

const char* skipDotBackslash(const char* path) { return (path[0] == '.' && path[1] == '\\') ? path + 2 : path; }

// ---- the library's lower-case map -------------------------------------------------

static constexpr ByteMap buildLowerMap() {
  ByteMap map{};
  for (int c = 0; c < 256; c++) {
    bool capital = (c >= 'A' && c <= 'Z') || (c >= 192 && c <= 214) || (c >= 216 && c <= 222);
    map.entries[c] = (unsigned char)(capital ? c + 32 : c);
  }
  return map;
}

// Built at compile time, so it is ready before any static constructor runs.
constexpr ByteMap libraryLowerMap = buildLowerMap();

void mapThroughTable(const ByteMap& table, char* text) {
  for (unsigned char* p = (unsigned char*)text; *p; p++) *p = table.entries[*p];
}

const char* findBytesNoCase(const char* pattern, num patternLength, const char* buffer, num bufferLength) {
  if (patternLength <= 0 || patternLength > bufferLength) return nullptr;
  const unsigned char* map = libraryLowerMap.entries;
  const unsigned char* p = (const unsigned char*)pattern;
  const unsigned char* b = (const unsigned char*)buffer;
  unsigned char first = map[p[0]];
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
  if (!copyIndexText || !path[0]) return 0;
  size_t pathLength = strlen(path);
  for (const char* hit = strstr(copyIndexText, path); hit; hit = strstr(hit + 1, path)) {
    if (hit == copyIndexText || hit[-1] != ' ' || hit[pathLength] != '\r') continue;
    const char* lineStart = hit;
    while (lineStart > copyIndexText && lineStart[-1] != '\n') lineStart--;
    return decimalToNum(lineStart);
  }
  return 0;
}
