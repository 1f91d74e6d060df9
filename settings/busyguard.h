// The busy guard and the small program-wide helpers many modules share: a
// high-resolution interval clock, integer clamps, rectangle setters,
// little-endian byte readers and a token reader for command texts.
//
// The busy guard marks a long operation (1 loading texts, 2 any other) and the
// view that started it, so that other commands refuse to start meanwhile.
// There is no lock: the guard is set and cleared on the user-interface thread,
// loader threads only read busyView.
//
// Left out on purpose: crash-signal counters. Returning from a SIGSEGV handler
// is no way to continue a program, and a handler that only counts would hide
// the crash; the default action (end the process) is what we keep.
#pragma once

#include <cstdint>

struct LoadTarget;

// ---- busy guard -------------------------------------------------------------

extern int busyMode;      // 0 idle, 1 loading texts, 2 another long operation
extern LoadTarget* busyView;    // the view that started the operation (its load target), or null

// Scope guard. Operations test busyMode before they make one and refuse while
// it is not 0. Should one be made anyway inside another, leaving it restores
// the outer state instead of ending the outer operation's busy state early.
struct BusyGuard {
  BusyGuard(int mode, LoadTarget* view);
  ~BusyGuard();
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

  int savedMode;      // busyMode when the guard was made (0 in proper use)
  LoadTarget* savedView;    // busyView when the guard was made
};

// ---- clock --------------------------------------------------------------------

// The current value of the high-resolution performance counter.
uint64_t getPerfCounter();
// Milliseconds since the start counter value; never below 1.
int64_t getElapsedMs(uint64_t start);

// ---- clamps -------------------------------------------------------------------

// 0 when low < 0 or high <= 0; else value raised to low, then capped at high - 1.
int clampToRange(int value, int low, int high);
// Stores clampToRange of the referenced value back and returns it.
int clampInPlace(int& value, int low, int high);
// The absolute value; the most negative int gives the largest int.
int absValue(int value);

// ---- rectangles ---------------------------------------------------------------

// Four 32-bit edges in the field order and layout of the Windows RECT, so the
// portable code can fill rectangles that the Windows code hands on unchanged.
// right and bottom lie just outside the area (pixels).
struct Rect32 {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

void setRect(Rect32& rect, int32_t left, int32_t top, int32_t right, int32_t bottom);
void setRectFromSize(Rect32& rect, int32_t x, int32_t y, int32_t width, int32_t height);

// ---- byte readers -------------------------------------------------------------

uint32_t readU16LE(const unsigned char* bytes);
uint32_t readU32LE(const unsigned char* bytes);
// The first two characters read as a hexadecimal number; a non-hex character
// ends the number ("a" gives 10, "zz" 0).
int hexPairValue(const char* text);

// ---- token reader -------------------------------------------------------------

const int TOKEN_RESERVE = 10;   // places a token never takes from its buffer

// Copies characters from the cursor into the buffer up to the first one in the
// delimiter set. 0: a delimiter was found, the cursor moved past it and it is
// returned in outDelimiter; 1: the text ended first, the cursor stays; 2: fewer
// than TOKEN_RESERVE places would be left, the token is cut and terminated and
// the cursor stays. A token thus takes at most bufferSize - TOKEN_RESERVE
// characters; the buffer is always terminated (when bufferSize > 0).
int readToken(const char*& cursor, char* buffer, int bufferSize, const char* delimiters, char* outDelimiter);
