// The source-code generator of the file tool: turns a binary block into
// source text that rebuilds it, a C array (optionally run-length packed, with
// the C function that unpacks it) or a Java class part whose string
// constants carry the bytes. Everything goes to the output file through
// toolWrite (lib/tool/tooloutput.h).
//
// Packed format, a stream of commands: a command byte below 64 is a plain run
// of that many bytes (1 to 60) that follow; a byte of 64 or more is a
// repetition whose upper two bits give the pattern size s (1 to 3) and whose
// lower six bits the repetitions r (at most 60); s pattern bytes follow and
// are written r times.
//
// Java translates \uXXXX escapes before it reads the source, so the rows
// never carry \u000a, \u000d, \u0022 or \u005c: those characters are written
// as the string escapes \n, \r, \" and \\ instead.
#pragma once

#include <cstdint>

// ---- limits --------------------------------------------------------------------------

const int32_t PACK_RUN_LIMIT = 60;      // bytes of one plain run, repetitions of one pattern
const int32_t PACK_PATTERN_LIMIT = 3;   // bytes of a repeated pattern
const int32_t C_BLOCK_ROW_BYTES = 32;   // bytes per row of a C array
const int32_t JAVA_ROW_DEFAULT = 32;    // bytes per Java row when none is given

// Forms of writeByteRow.
const int32_t BYTE_ROW_DECIMAL = 0;     // "%u,"
const int32_t BYTE_ROW_HEX = 1;         // "0x%x,", a zero byte "0,"
const int32_t BYTE_ROW_JAVA = 2;        // TAB, then "\uHHLL" pairs in double quotes, then ","

// ---- rows and packing ----------------------------------------------------------------------

// One row of count bytes in the form, ended by a line end. In the Java form an
// odd last byte is paired with 0xFF.
void writeByteRow(const uint8_t* bytes, int32_t count, int32_t form);
// The packed form of size bytes in a new block (malloc; the caller frees it)
// and its length; null after "out of memory" was reported.
uint8_t* packRunLength(const uint8_t* block, int32_t size, int32_t* outLength);
// The original bytes of a packed block in a new block (malloc; the caller
// frees it) and their length. Commands cut short by the end of the input give
// what they hold. Null after "out of memory" was reported.
uint8_t* unpackRunLength(const uint8_t* packed, int32_t length, int32_t* outLength);

// ---- generated source ------------------------------------------------------------------------

// "#define NAME_BLOCK_SIZE", the array NAME_abRawBlock (packed when asked,
// rows in hex when asked) and, when packed, the function
// "int NAME_getBlock(uchar *pOut, uint nOutSize)" that rebuilds the bytes
// (0, or 9 when nOutSize is too small). RESULT_DONE or RESULT_REPORTED.
[[nodiscard]] int32_t writeCBlock(const uint8_t* block, int32_t size, bool pack, const char* name, bool hex);
// "NAME_BlockSize", the strings NAME_RawBlock (bytesPerRow bytes a row,
// raised to an even number so that only the last row can end in a padded
// pair) and "byte[] NAME_getBlock()"; with mainClass a class NAME around them
// whose main writes the bytes to the file named by its first argument.
// Returns RESULT_DONE.
[[nodiscard]] int32_t writeJavaBlock(const uint8_t* block, int32_t size, const char* name, bool mainClass, int32_t bytesPerRow);
