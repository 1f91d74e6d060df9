// The first load's decision: the command line that the configuration left
// after its options is split into tokens, and its first token and the count
// choose what start-up loads before the message loop runs: one snapfile or
// colour text read inline, a folder, file or parameter text walked as a file
// set by the loader thread, or, with nothing given, the built-in intro text.
//
// The rules are plain text work (portable, tested natively); the two loads
// themselves are in firstload.cpp. Left out: the start-up load filters'
// parameter text depends on the settings and is built in firstload.cpp from
// buildFilteredDirParameters.
#pragma once

#include <cstdint>

// ---- limits ------------------------------------------------------------------

const int32_t COMMAND_TOKEN_SIZE = 4096;     // the first token's copy, terminator included
const int32_t COMMAND_LINE_RESERVE = 100;    // bytes the command-line copy has beyond its text
const int32_t INLINE_NAME_CHARS = 1013;      // characters of the inline-load file name
const int32_t FILTERED_PARAMETER_SIZE = 1990;   // the "-dir ..." text with the start-up filters
const int32_t CONVERTED_DIR_MASK_SIZE = 990;    // the converted dir mask of the start-up filters

// ---- the decision ------------------------------------------------------------------

enum FirstLoadKind {
  FIRST_LOAD_INTRO = 0,      // nothing given: the built-in intro text
  FIRST_LOAD_INLINE = 1,     // one snapfile or colour text, read on this thread
  FIRST_LOAD_FILE_SET = 2,   // through the file-set parser and the loader thread
};

// The split of the command line and what start-up decided from it.
struct FirstLoadPlan {
  FirstLoadKind kind;
  int32_t tokenCount;                  // blank-separated outside quotes, at least 1
  char firstToken[COMMAND_TOKEN_SIZE]; // quotes of a quoted first token dropped
  uint8_t plainTarget;                 // the first token is given and no option
  uint8_t directoryTarget;             // the single target is a directory
  uint8_t helpWord;                    // the command line was one of the help words
  uint8_t colourText;                  // the single target is an interleaved-attributes text
};

// Splits the command line: the first token and the token count.
void splitCommandLine(const char* commandLine, FirstLoadPlan* plan);

// True for "-help", "-h", "-?", "/?", "/h" and "/help".
bool isHelpWord(const char* text);
// True when the name starts with "http://" or "ftp://".
bool isUrlName(const char* name);
// Removes trailing '\' and '/' from a folder name, except from a URL, a
// drive root ("C:\") and a name that is nothing but separators, which stays
// the root folder ("\" or "/").
void trimTrailingSeparators(char* name);

// Decides the first load. commandLine is the heap copy with its
// COMMAND_LINE_RESERVE bytes: a help word empties it, and the trailing
// separators of a single target are removed from it as from the first
// token, so the parser reads the same name that was probed. A single target
// that is a file sets the workspace and bookmark paths from it; an archive
// switches archive reading on. A single target that does not exist (and is
// no URL and has no wildcard) becomes the inline load, which reports it as
// not found instead of showing the intro text. RESULT_DONE, or RESULT_REPORTED when memory
// ran out.
[[nodiscard]] int32_t decideFirstLoad(char* commandLine, FirstLoadPlan* plan);

// The parameter text and autocomplete flags of a file-set load without the
// start-up filters: "-dir ." with 3 for ".", else the command line with 1.
const char* getFileSetParameters(const char* commandLine, int32_t* outFlags);
// The "-dir ..." text of a folder load with the start-up filters; either
// mask may be empty. RESULT_DONE, or RESULT_REPORTED when it does not fit.
[[nodiscard]] int32_t buildFilteredDirParameters(const char* commandLine, const char* convertedDirMask,
                                                 const char* fileMask, char* out, int32_t outSize);

// The callback that start-up hands to FileSet::reportTrees in trace mode.
void logFileSetLine(int32_t kind, const char* text);
