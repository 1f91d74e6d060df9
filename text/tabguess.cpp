// The tab-size guess: every loaded line's leading blanks vote for each
// divisor 3..8 of their count; the divisor with the most votes wins.
#include "text/tabguess.h"

TabSizeGuess tabSizeGuess;

void TabSizeGuess::addLine(const char* text) {
  if (lineCount >= TAB_GUESS_LINE_LIMIT) return;
  lineCount++;
  int32_t indent = 0;
  while (text[indent] == ' ' && indent < TAB_GUESS_INDENTS - 1) indent++;
  indentHistogram[indent]++;
  if (indent == 0) return;
  for (int32_t d = 3; d <= 8; d++) {
    if (indent % d != 0) continue;
    votes[d]++;
    if (votes[d] > bestVotes) {
      bestVotes = votes[d];
      bestDivisor = d;
    }
  }
}

int32_t TabSizeGuess::getTabSize() const {
  switch (bestDivisor) {
    case 2: case 3: case 4: case 5: case 6: case 8: return bestDivisor;
    default: return 3;
  }
}
