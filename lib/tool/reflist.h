// Reference lists of the file tool: which files mention which other files by
// name. Walk command 15 collects the targets, walk command 14 the sources;
// then the caller scans every source with scanRefSource, which records for
// each target the sources whose text holds the target's name, and can print
// the chain of files that one file leads to with printRefChain.
//
// The one idea: the result lives in one Array, "RefDst", with one column per
// target: row 0 the target's normalised name, row 1 the number of sources
// that mention it, rows 2 to 11 the first REF_KEPT_LIMIT of them. A
// normalised name has '\' for '/' and, unless -case, lower-case letters; the
// texts are normalised the same way before they are searched, and names are
// always compared in that form.
#pragma once

#include <cstdint>

#include "lib/tables.h"

struct Coi;

// ---- limits ----------------------------------------------------------------------

const int32_t REF_KEPT_LIMIT = 10;           // referencing sources kept per target
const int32_t REF_NAME_ROW = 0;
const int32_t REF_COUNT_ROW = 1;
const int32_t REF_FIRST_SOURCE_ROW = 2;
const int32_t REF_NAME_SIZE = 4096;          // bytes of a normalised name
const int32_t REF_CHAIN_NAME_LIMIT = 196;    // characters of a name before a TAB in the chain
const int32_t REF_CHAIN_LINE_LIMIT = 190;    // characters of a start line without a TAB
const int32_t REF_TEXT_RESERVE = 10;         // bytes read beyond a source's size

// Bits of printRefChain's output state.
const uint8_t REF_CHAIN_PRINTED = 1;   // something was printed on the current line
const uint8_t REF_CHAIN_TABS = 2;      // names are separated by TAB (else a blank)

// ---- state and settings ------------------------------------------------------------------

// Set by the command's caller.
struct RefSettings {
  uint8_t secondList;     // sources go to refList.secondSources too
  uint8_t wordsMode;      // texts keep only target-name characters, other runs become one 0xFF
  uint8_t namePartOnly;   // a target is searched by its name part (on by default)
  uint8_t baseName;       // the searched name is cut at its last '.'
  uint8_t detail;         // keep the detail line instead of the source name
  uint8_t chainAsFiles;   // printRefChain hands names to the chain as files
};

// The reference lists' state, one record for the program, owned by
// lib/tool/reflist.cpp (resetRefLists empties it, the settings apart).
struct RefListState {
  Array dst{"RefDst"};           // "RefDst", see above
  StringTable sources;           // the collected source names
  StringTable secondSources;     // the same, when settings.secondList is set
  uint8_t overflow = 0;          // a target was mentioned by more than REF_KEPT_LIMIT sources
  uint32_t sourceCount = 0;      // sources collected
  uint32_t targetCount = 0;      // targets collected
  RefSettings settings = {0, 0, 1, 0, 0, 0};
  uint8_t targetChars[256] = {};   // 1 for every character of some normalised target name
};
extern RefListState refList;

// Empties the array, the lists, the character table and the counters.
void resetRefLists();

// ---- operations ------------------------------------------------------------------------

// Letters, digits and '#', '-', '.', '/', ':', '\', '_'.
bool isRefNameChar(int c);
// True when the text equals an entry of the table.
bool isInList(const char* text, StringTable& table);

// Walk command 15: one more target (its name relative to the root under
// -rel). RESULT_DONE.
[[nodiscard]] int32_t addRefTarget(Coi* file);
// Walk command 14: one more source. RESULT_DONE.
[[nodiscard]] int32_t addRefSource(const char* name);
// Searches one source for every target's name and records the hits.
// RESULT_DONE (also for a source that was skipped with a message), or
// RESULT_REPORTED on a user abort or when a relative name cannot be made.
[[nodiscard]] int32_t scanRefSource(const char* sourcePath, const char* rootDir, int32_t fileNumber, int32_t fileCount);
// Prints the file of the start line and, one level deeper each, the targets
// it mentions, each file once (visited collects them). RESULT_DONE, or
// RESULT_REPORTED for a broken entry.
[[nodiscard]] int32_t printRefChain(StringTable& visited, const char* startLine, int32_t depth, bool top, uint8_t* state);
