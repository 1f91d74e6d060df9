// The library's character classes. They depend on one setting, the
// high-character threshold T: bytes above T (and below 255) count as letters
// and as printable, so that accented letters of the ANSI code page join words
// when umlauts are on (T = 192) and stay out when they are off (T = 255).
// The binary text extraction and the viewer's word selection use them.
#pragma once

#include <cstdint>

const uint8_t HIGH_CHARS_ON = 192;    // umlauts on: 193..254 are letters
const uint8_t HIGH_CHARS_OFF = 255;   // default: no byte above 127 qualifies

extern uint8_t highCharThreshold;   // T; HIGH_CHARS_OFF unless umlauts are on

// Printable ASCII (32..126), or above T and below 255.
bool isPrintableOrHigh(unsigned char c);
// An ASCII letter or digit, or above T and below 255.
bool isLetterOrDigit(unsigned char c);
// An ASCII letter, or above T and below 255.
bool isLetterOrHigh(unsigned char c);
