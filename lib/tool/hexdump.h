// Hex dumps of the file tool: walk command 17 (hexdumpFile) prints a file or
// a memory block as a hex and text dump (form 0) or as plain hex, C byte
// lists or raw text (forms 1 to 4); printHexCompare shows two equally long
// blocks side by side with their differences marked; testBlockWrite checks
// that a block of a given size can be written.
//
// Rows carry attribute letters: 'i' for markers and printable characters,
// 'e' for differences and marked line ends, 'f' for the file header. Every
// row is built in a bounded buffer: a row size that would not fit is refused.
#pragma once

#include <cstdint>

#include "lib/basic.h"

// ---- limits and forms ---------------------------------------------------------------------

const int32_t HEX_ROW_NARROW = 16;           // bytes of a form-0 row
const int32_t HEX_ROW_WIDE = 32;             // bytes of a wide form-0 row
const int32_t HEX_COMPARE_NARROW = 8;        // bytes of a compare row
const int32_t HEX_COMPARE_WIDE = 16;         // bytes of a wide compare row
const int32_t HEX_ROW_SIZE_LIMIT = 1024;     // bytes of one row of forms 1 to 4
const int32_t HEX_LINE_SIZE = 6 * HEX_ROW_SIZE_LIMIT + 64;   // characters of one output row
const num BLOCK_WRITE_LIMIT = 524288000;     // bytes testBlockWrite accepts at most

enum HexdumpForm {
  HEXDUMP_CLASSIC = 0,   // hex and text with markers and offset
  HEXDUMP_HEX = 1,       // "%02X" per byte
  HEXDUMP_C_HEX = 2,     // "0x%02X," per byte
  HEXDUMP_C_DECIMAL = 3, // "%u," per byte
  HEXDUMP_TEXT = 4,      // raw text, control bytes dropped, stops at NUL per row
};

// commaFlags bits of forms 2 and 3.
const int32_t HEX_COMMA_DROP_LAST = 1;   // no comma after the very last byte
const int32_t HEX_COMMA_DROP_ROW = 2;    // no comma at the end of every row

// ---- settings -----------------------------------------------------------------------------

// Set by the command's caller; all zero by default. "-nofile"/"-noname" and
// "-verbose" are the library options.
struct HexdumpSettings {
  num startOffset;        // file offset where the dump begins, bytes
  num length;             // bytes to dump; 0 to the end
  uint8_t wide;           // 32 bytes per row (compare: 16)
  int32_t form;           // HexdumpForm
  int32_t rowSize;        // bytes per row of forms 1 to 4; 0 = 16 or 32
  int32_t commaFlags;     // HEX_COMMA_... bits
  uint8_t markLineEnds;   // form 0: CR and LF get 'e'
  uint8_t compareShort;   // compare rows end after the left text and the offset
};
extern HexdumpSettings hexdumpSettings;

// ---- the commands -----------------------------------------------------------------------------

// Dumps the file at path, or the memory block when one is given (no header,
// no seek, offsets from 0). 0; 1 with the warning "cannot read" or "cannot
// seek - skipping"; RESULT_REPORTED for a row size above HEX_ROW_SIZE_LIMIT.
[[nodiscard]] int32_t hexdumpFile(const char* path, const uint8_t* memory, num memoryLength);
// Two blocks of length bytes side by side, rows of 8 (16 when wide) with
// their file offset starting at offset; differing bytes marked 'e'. The
// rows (and those of the form 0 and list dumps) go into the chain's text
// while the current command collects text. 0, or RESULT_REPORTED when the
// chain cannot keep a row.
int32_t printHexCompare(const uint8_t* left, const uint8_t* right, num length, num offset);
// The same with the row width given (the replace commands' own switch).
int32_t printHexCompareRows(const uint8_t* left, const uint8_t* right, num length, num offset, bool wide);
// Writes size zero bytes to path and prints "expected / written". 0, or
// RESULT_REPORTED with "illegal size", "out of memory", "cannot open" or a
// short write or failed close ("block write failed").
[[nodiscard]] int32_t testBlockWrite(const char* path, num size);
