// Small text tests used throughout the program: prefixes and suffixes, the
// snapfile and colour-text header tests, path-ending tests, a case-insensitive
// byte search through the library's lower-case map, and the copy-index lookup
// of the file-tool commands.
//
// All tests are case-sensitive unless their name says otherwise; texts are
// 8-bit and NUL-terminated.
#pragma once

#include <cstdint>

#include "lib/basic.h"

// ---- prefixes and suffixes ------------------------------------------------------

bool startsWith(const char* text, const char* prefix);         // every text begins with ""
bool startsWithNoCase(const char* text, const char* prefix);
bool endsWith(const char* text, const char* suffix);           // false when the suffix is longer
bool equalsNoCase(const char* a, const char* b);
// Offset of the first character that is neither blank nor TAB, or -1.
int firstNonBlank(const char* text);

// ---- record headers -------------------------------------------------------------

const char* const SNAPFILE_HEADER = ":snapfile kft,";
const char* const CLUSTER_HEADER = ":cluster kft,";
const char* const SNAP_ENTRY_PREFIX = ":file:";   // record prefix of the snapfile streams we write

bool isSnapfileHeader(const char* line);             // ":snapfile kft," or ":cluster kft,"
bool isInterleavedAttributesText(const char* line);  // the colour-text header line
// A text line that would start a header or a record in a snapfile stream, and
// so is written with a leading "'" (the reader keeps it as text).
bool isSnapHeaderLike(const char* line);

// ---- path endings ---------------------------------------------------------------

bool endsWithSlash(const char* text, bool forwardToo);   // '\' (or '/' with the flag); false for ""
bool endsWithColon(const char* text);
bool endsWithBackslash(const char* text);
void stripTrailingBackslashes(char* text);               // in place
const char* skipDotBackslash(const char* path);          // the path without a leading ".\"

// ---- the library's lower-case map -------------------------------------------------

// A byte-to-byte map indexed by unsigned byte value.
struct ByteMap {
  unsigned char entries[256];
};

// Every byte maps to itself, except 'A'..'Z' and the Latin-1 capitals 192..214
// and 216..222, which map to the byte 32 higher (215 and 223 stay).
extern const ByteMap libraryLowerMap;

// Replaces every byte of the text, in place, by its map entry.
void mapThroughTable(const ByteMap& table, char* text);
// First place in the buffer where the pattern occurs ignoring case (through
// libraryLowerMap), or null; an empty or longer pattern gives null.
const char* findBytesNoCase(const char* pattern, num patternLength, const char* buffer, num bufferLength);

// ---- counts -----------------------------------------------------------------------

// The LFs among the first n bytes, sixteen (or eight) bytes at a time.
uint32_t countLineFeeds(const char* bytes, num n);

// ---- copy index -------------------------------------------------------------------

// The copy index text a file-tool command has loaded (lines "<number> <path>\r\n"),
// or null. Not owned.
extern const char* copyIndexText;

// The number at the start of the index line that lists the path (a blank, the
// path and a CR in a row); 0 when no index is loaded or the path is not listed.
num getIndexedNumber(const char* path);
