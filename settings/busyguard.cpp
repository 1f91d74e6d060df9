// The busy guard and the small shared helpers. The clock rests on the library's
// performance counter (lib/basic), which holds the only OS calls.
#include "settings/busyguard.h"

#include <climits>
#include <cstring>

#include "lib/basic.h"

// ---- busy guard -------------------------------------------------------------

int busyMode = 0;
LoadTarget* busyView = nullptr;

BusyGuard::BusyGuard(int mode, LoadTarget* view) {
  savedMode = busyMode;
  savedView = busyView;
  busyMode = mode;
  busyView = view;
}

BusyGuard::~BusyGuard() {
  busyMode = savedMode;
  busyView = savedView;
}

// ---- clock --------------------------------------------------------------------

uint64_t getPerfCounter() { return (uint64_t)readPerfCounter(); }

int64_t getElapsedMs(uint64_t start) {
  int64_t difference = (int64_t)(getPerfCounter() - start);
  return perfCounterToMs(difference);   // 1 for a bad frequency or a result <= 0
}

// ---- clamps -------------------------------------------------------------------

int clampToRange(int value, int low, int high) {
  if (low < 0 || high <= 0) return 0;
  if (value < low) value = low;
  if (value > high - 1) value = high - 1;
  return value;
}

int clampInPlace(int& value, int low, int high) {
  value = clampToRange(value, low, high);
  return value;
}

int absValue(int value) {
  if (value == INT_MIN) return INT_MAX;
  return value < 0 ? -value : value;
}

// ---- rectangles ---------------------------------------------------------------

void setRect(Rect32& rect, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  rect.left = left;
  rect.top = top;
  rect.right = right;
  rect.bottom = bottom;
}

void setRectFromSize(Rect32& rect, int32_t x, int32_t y, int32_t width, int32_t height) {
  setRect(rect, x, y, x + width, y + height);
}

// ---- byte readers -------------------------------------------------------------

uint32_t readU16LE(const unsigned char* bytes) { return (uint32_t)bytes[0] | (uint32_t)bytes[1] << 8; }

uint32_t readU32LE(const unsigned char* bytes) {
  return (uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 | (uint32_t)bytes[3] << 24;
}

static int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int hexPairValue(const char* text) {
  int value = 0;
  for (int i = 0; i < 2; i++) {
    int digit = hexDigitValue(text[i]);
    if (digit < 0) break;   // also stops at the terminator
    value = value * 16 + digit;
  }
  return value;
}

// ---- token reader -------------------------------------------------------------

int readToken(const char*& cursor, char* buffer, int bufferSize, const char* delimiters, char* outDelimiter) {
  if (bufferSize <= 0) return 2;
  const char* p = cursor;
  int used = 0;
  for (;;) {
    if (*p == '\0') {
      buffer[used] = '\0';
      return 1;
    }
    if (strchr(delimiters, *p)) {
      buffer[used] = '\0';
      if (outDelimiter) *outDelimiter = *p;
      cursor = p + 1;
      return 0;
    }
    if (bufferSize - used - 1 < TOKEN_RESERVE) {
      buffer[used] = '\0';
      return 2;
    }
    buffer[used++] = *p++;
  }
}
