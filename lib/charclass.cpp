// The library's character classes over the high-character threshold.
#include "lib/charclass.h"

// Tests bytes against fixed ASCII ranges plus one shared threshold, read afresh on each call, so a
// change of it counts from the next byte on; at 255 isHighLetter matches nothing.
uint8_t highCharThreshold = HIGH_CHARS_OFF;

static bool isHighLetter(unsigned char c) { return c > highCharThreshold && c < 255; }

static bool isAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isPrintableOrHigh(unsigned char c) { return (c >= 32 && c <= 126) || isHighLetter(c); }

bool isLetterOrDigit(unsigned char c) { return isAsciiLetter(c) || (c >= '0' && c <= '9') || isHighLetter(c); }

bool isLetterOrHigh(unsigned char c) { return isAsciiLetter(c) || isHighLetter(c); }
