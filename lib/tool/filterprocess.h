// The line filter's processing: after a line was selected, the processing
// options among the filter's arguments change the current line and its
// attribute line (lib/tool/filterline.h) in the order in which they were
// given: replacements in the whole line or inside the matches of a pattern,
// colouring, a gate that lets later options act only on lines that match,
// column separators and formats, percent coding, code page and case.
//
// The one idea: every change happens in place in the fixed line buffers and
// is counted, so that the run can tell whether an input must be rewritten.
// A change that would not fit the line is refused with a message, never cut.
//
// Left out: the selection (lib/tool/filterselect.h) and the output.
#pragma once

#include <cstdint>

// ---- the processing ----------------------------------------------------------------------

// Applies the processing options among the count filter arguments that begin
// at arguments[firstIndex] to filterLine.text and filterLine.attributes. Every change
// of the line adds to changes (one per replacement, one per format, one per
// line that a coding or conversion changed). The separators are emptied
// first. RESULT_DONE, or RESULT_REPORTED (the line may then be partly
// processed).
[[nodiscard]] int32_t processFilterLine(char** arguments, int32_t firstIndex, int32_t count, int32_t& changes,
                          int32_t lineNumber, int32_t outputCounter);

// Applies one replacement "<d>source<d>destination<d>" (any delimiter d) to
// filterLine.text: everywhere, or once at the line start or at the line end. A
// leading "*" of the source lets a replaced region begin at the search
// position, a trailing one lets it run to the end of the line; a replaced
// destination is never searched again. RESULT_DONE or RESULT_REPORTED.
[[nodiscard]] int32_t replaceInLine(const char* replacement, int32_t& changes, bool atStart, bool atEnd);

// Copies the pattern (length characters, not necessarily terminated) without
// a leading "*" and an unescaped trailing "*" into buffer (bufferSize bytes,
// terminated) and gives the new length. The flags tell which star was
// dropped; anyStar is only ever set. Stars are wildcards only while the
// library's wildcards are on. RESULT_DONE, or RESULT_REPORTED when the rest
// does not fit.
[[nodiscard]] int32_t trimStarPattern(char* buffer, int32_t bufferSize, const char* pattern, int32_t& length,
                        bool& leadingStar, bool& trailingStar, bool& anyStar);
