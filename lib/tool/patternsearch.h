// Two walk commands of the file tool that print what they find: the pattern
// search (walk command 9) lists the lines of a file that hold every word
// given after "-pat", and the alias batch listing (walk command 20) shows
// the command lines of the tool's alias batch files. Both write to the
// console or, when the command chain collects text, into the chain.
//
// The one idea: a hit line goes out with an attribute line that marks every
// occurrence of every word, so console colours and chain receivers see the
// same hits.
#pragma once

#include <cstdint>

struct Coi;

// ---- limits -----------------------------------------------------------------------------

const int32_t PATTERN_LINE_SIZE = 4096;       // bytes of the line buffer; lines arrive in pieces of 4,086
const int32_t ALIAS_LINE_SIZE = 4096;         // bytes of one alias batch line (4,095 characters)
const int32_t ALIAS_COMMAND_LIMIT = 10;       // command lines shown per alias batch
const char* const ALIAS_BATCH_MARK = "@rem kft alias batch";

// ---- settings and counters ------------------------------------------------------------------

// What the caller of the pattern search sets. "-case", "-names", "-nofile"
// and "-firsthit" are read from globalOptions (caseSensitive, namesOnly,
// noFileNames, firstHit).
struct PatternSearchSettings {
  uint8_t lineNumbers;       // each hit line starts with its number
  uint8_t hitCount;          // with "-names": the number of hit lines before each name (reads whole files)
  uint8_t pure;              // "-pure": no indentation and no header
  uint8_t noBinaryDetection; // every file is taken as text ...
  uint8_t allBinary;         // ... or, with this, as binary
};

// Counts of a search; the caller reads and resets them.
struct PatternSearchCounters {
  uint32_t files;    // files searched
  uint32_t dirs;     // directories passed (with sub-directories on)
  uint32_t lines;    // text lines read
  uint8_t hit;       // a line of some file matched
};

// The search's state, one record for the program, owned by
// lib/tool/patternsearch.cpp (resetPatternSearch zeroes the counters).
struct PatternSearchState {
  PatternSearchSettings settings = {};
  PatternSearchCounters counters = {};
};
extern PatternSearchState patternSearchState;
void resetPatternSearch();

// ---- the commands -----------------------------------------------------------------------------

// Walk command 9, per file. RESULT_DONE (read failures are warnings), or
// RESULT_REPORTED when a pattern word is empty (the walk is stopped).
[[nodiscard]] int32_t findPatternsInFile(Coi* file);
// Walk command 9, per directory: counts it and shows the progress line when
// the walk descends. RESULT_DONE.
[[nodiscard]] int32_t patternScanProgress(const char* dirName);
// Walk command 20. RESULT_NOTHING_DONE when the file cannot be opened or is
// empty, else RESULT_DONE; *outIsAliasBatch (may be null) becomes 1 for an
// alias batch.
[[nodiscard]] int32_t listAliasBatch(const char* path, uint8_t* outIsAliasBatch);
