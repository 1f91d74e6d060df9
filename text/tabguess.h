// The tab-size guess: while texts load, the indentation of their lines votes
// for the tab width a new view starts with. Loading feeds it; the views read
// it.
#pragma once

#include <cstdint>

#include "lib/basic.h"

const int TAB_GUESS_INDENTS = 61;   // indentations 0..60
const num TAB_GUESS_LINE_LIMIT = 1000001;

// Guesses a store's tab width from the indentation of its lines.
struct TabSizeGuess {
  int32_t indentHistogram[TAB_GUESS_INDENTS];   // lines per count of leading blanks
  int32_t votes[9];              // by divisor 3..8: indentations it divides
  int32_t bestDivisor;           // 0 none
  int32_t bestVotes;
  num lineCount;                 // lines fed so far

  void addLine(const char* text);
  int32_t getTabSize() const;
  num getLineCount() const { return lineCount; }
};
extern TabSizeGuess tabSizeGuess;
