// The library's wildcard text matcher: finds a pattern with '*' and '?'
// wildcards, backslash escapes and start/end anchors in one line of text and
// tells where the hit starts and how long it is.
//
// The one idea: the pattern is a run of plain elements followed by parts, each
// part being the plain text behind a '*'. A part is searched at its first
// occurrence from the cursor on (the earliest end leaves the most room for the
// rest); a failed attempt is retried one character behind its first hit. The
// hit is the leftmost one found this way, from its first matched character to
// its last, so leading and trailing stars add nothing to it.
//
// Left out: character classes, alternatives, and matching across lines.
// Options read: globalOptions.wildcards (0: the pattern is plain text),
// globalOptions.slashPatterns (escapes are decoded), globalOptions.debug
// (traces to standard output).
#pragma once

#include <cstdint>

const uint32_t MATCH_CASE = 1;       // compare case-sensitively
const uint32_t MATCH_AT_START = 4;   // the hit must start at position 0
const uint32_t MATCH_AT_END = 8;     // the hit must end at the end of the text
const int MATCH_PART_LIMIT = 500;    // characters of one part; a longer run goes on as plain elements

// Finds the pattern in the text. On success writes the position of the first
// matched character and the hit's length; on failure writes nothing. An empty
// pattern, and one of stars only, never match.
bool matchstr(const char* text, const char* pattern, uint32_t flags, int* outPosition, int* outLength);

// Plain substring search (case-insensitive through findNoCase); outOffset
// receives the offset of the first hit or -1.
bool findText(const char* text, const char* pattern, bool caseSensitive, int* outOffset = nullptr);

// A '?' that is not escaped matches any character; otherwise the two are
// compared, both lower-cased when not case-sensitive.
bool charMatches(int textChar, int patternChar, bool caseSensitive, bool escaped);

// Reads one pattern character at the cursor and moves past it, decoding the
// escapes \* \? \\ \q (a double quote) \t and \xHH while slashPatterns is set.
// outExtra receives the number of further pattern characters the escape used
// (0 for a plain character, so a character is escaped when it is above 0).
int readPatternChar(const char*& cursor, int* outExtra);
// The same without moving.
int peekPatternChar(const char* pointer, int* outExtra);
