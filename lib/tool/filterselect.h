// The line filter's selection: for the current line (lib/tool/filterline.h)
// it decides, from the selection rules among the filter's arguments, whether
// the line is kept, dropped, or whether the run must stop on an error, and it
// marks every pattern hit with 'i' in the attribute line.
//
// The one idea: the rules are evaluated in their order into a few flags (a
// positive pattern hit, a must-have pattern missed, forced keep or drop) and
// block depths that live from line to line; one final rule turns them into
// the answer. Patterns of the "-+" kind are alternatives to one another; a
// line with no positive pattern at all is kept unless something removed it.
//
// Left out: the processing of kept lines and the output.
#pragma once

#include <cstdint>

// ---- records -----------------------------------------------------------------------------

// Star flags of FilterBlockState.
const int32_t FILTER_STAR_CUT_SEEN = 1;   // a "-cut" rule from * to an end marker was met
const int32_t FILTER_STAR_CUT_END = 2;    // its end marker was found

// The block state of one input; all zero at the start of each input.
// A depth of -1 means that a block with * is open for the rest of the input
// (for a rule from * to an end marker: that the block has ended).
struct FilterBlockState {
  int32_t includeDepth;   // "-inc" blocks open
  int32_t cutDepth;       // "-cut" and "-ex" blocks open
  int32_t starFlags;      // FILTER_STAR_... bits
};

// ---- the selection -----------------------------------------------------------------------

// Results of selectFilterLine besides RESULT_REPORTED.
const int32_t FILTER_LINE_SELECTED = 0;
const int32_t FILTER_LINE_DROPPED = 1;

// Evaluates the count filter arguments that begin at arguments[firstIndex]
// for filterLine.text. With describe, the rules describe themselves on standard
// error. inputName and lineNumber only serve messages. FILTER_LINE_SELECTED,
// FILTER_LINE_DROPPED, or RESULT_REPORTED (an unexpected block end, a
// missing "to", a second block with *, a rule without its parameters, no
// memory for "-unique").
[[nodiscard]] int32_t selectFilterLine(char** arguments, int32_t firstIndex, int32_t count, bool describe,
                         FilterBlockState& blocks, const char* inputName, int32_t lineNumber);
