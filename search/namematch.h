// Finding a text by its file name for another view: among the texts of the
// store, the one whose path shares the most trailing path components with
// the name wins, preferring texts inside the target session's path selection
// and, among equals, texts near the source position.
//
// It lives with the path selection it consults; the store is a parameter.
#pragma once

#include <cstdint>

struct TextBlock;
struct TextStore;
struct SearchSession;

const int32_t NAME_MATCH_KEY_CHARS = 512;   // characters of a reversed name compared

// Writes text reversed and lower-cased without its trailing white space: at
// most size characters (the end of the text) and a terminator, so out holds
// size + 1 bytes.
void reverseLowerName(const char* text, char* out, int32_t size);

// Matching trailing components of two names given reversed and lower-cased
// (see the file's comment); 0 when not even the last component matches.
int32_t scoreTrailingComponents(const char* a, const char* b);

// The best block for name, or null (also while a load runs or without a
// target). *outOutside is set when the match lies outside the target's path
// selection.
TextBlock* findBestNameMatch(TextStore* store, SearchSession* target, const char* name, int32_t sourceLine,
                             bool* outOutside);
