// The line filter's column formats: "-form" and "-tabform" split the current
// line (lib/tool/filterline.h) into columns at the separator characters and
// rebuild it from a format text whose placeholders insert columns, the
// column that begins with a text, the input line number, the output line
// counter or the value of a small expression, each optionally padded to a
// width and enclosed in double quotes.
//
// The one idea: a placeholder is the placeholder character ("$", or "#"
// after a "-u" option), a width text of digits, "-", "." and a final "q", and a
// keyword ("col", "line", "count" or "("); anything else after the
// placeholder character leaves it an ordinary character. The rebuilt line is
// bounded by the line buffer: a format whose result would not fit is refused.
//
// Left out: nesting of expressions, operators other than "+" and "-".
#pragma once

#include <cstdint>

#include "lib/tool/filterline.h"

// ---- limits ------------------------------------------------------------------------------

const int32_t FILTER_COLUMN_LIMIT = FILTER_LINE_SIZE;   // columns of one line
const int32_t FORMAT_RESULT_SIZE = 4096;                // bytes of an expression's result, terminator included

// Codes of evalFormatExpression besides RESULT_DONE.
const int32_t EXPRESSION_UNEXPECTED = 6;        // an unexpected character or word ("unexpected: %s")
const int32_t EXPRESSION_WORD_TOO_LONG = 8;     // a word of more than FILTER_WIDTH_TEXT_LIMIT characters (no message)
const int32_t EXPRESSION_TEXT_OVERFLOW = 10;    // the collected text would not fit ("string buffer overflow")
const int32_t EXPRESSION_WIDTH_TOO_LONG = 11;    // a width text that is too long or too wide ("format overflow: %s")
const int32_t EXPRESSION_NOT_A_NUMBER = 12;     // a column used as a number has no leading digit ("not a number: %s")

// ---- records -----------------------------------------------------------------------------

// The columns of one line. Invariant: column i (0-based) is the terminated
// text at text + starts[i] for every i < count.
struct FilterColumns {
  char text[FILTER_LINE_SIZE];           // the line with every separator that ends a column turned into NUL
  int32_t starts[FILTER_COLUMN_LIMIT];   // offset in text of each column
  int32_t count;                         // columns

  // Column number (1-based), or null when there is none.
  const char* get(int32_t number) const;
};

// The value of the last evaluated expression.
extern char formatExpressionResult[FORMAT_RESULT_SIZE];

// ---- operations --------------------------------------------------------------------------

// Whether the character is one of the separators of "-sep" (filterLine.separators).
bool isSeparatorChar(char character);

// Splits the line at the separators. Without blockSeparators two adjacent
// separators enclose an empty column; with it runs of separators (and those at
// the line start) count as one. A separator at the end adds no empty column;
// without separators the line is one column, an empty line none.
void splitFilterColumns(const char* line, bool blockSeparators, FilterColumns& columns);

// Replaces filterLine.text by the format rebuilt from its columns. RESULT_DONE, or
// RESULT_REPORTED (a missing ")", an expression that cannot be evaluated, a
// wrong escape, a wrong width or one of more than FILTER_WIDTH_TEXT_LIMIT
// characters, a result longer than FILTER_LINE_LIMIT; the line is then
// unchanged).
[[nodiscard]] int32_t formatColumns(const char* format, bool blockSeparators, int32_t lineNumber, int32_t outputCounter);

// Evaluates the expression from start to end (or to a NUL): an optional width text
// ("5:", "-10q:"), then terms "colN", "line", "count" and numbers joined by
// "+" and "-". Columns join as text until a number came first; then they
// count as numbers. RESULT_DONE with the value in formatExpressionResult, or
// an EXPRESSION_... code.
[[nodiscard]] int32_t evalFormatExpression(const char* start, const char* end, const FilterColumns& columns, int32_t lineNumber,
                             int32_t outputCounter);
