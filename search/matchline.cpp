// Matching one line against a compiled expression.
//
// The line's flag word carries its class signature, so most lines are
// refused with one AND and compare before their text is touched. A line that
// passes is folded once into the session's scratch line; each term is then a
// substring search (or a whole-word pattern). Nothing is allocated.
//
// The matching itself (matchLineText) takes its scratch line and its rules
// from the caller and touches nothing else, so that the search pass's threads
// can share it; matchSessionLine wraps it with a search session's own.
#include <cstdio>
#include <cstring>

#include "search/matchline.h"

#include "settings/messagelog.h"
#include "text/loadwindow.h"
#include "text/textblock.h"

// ---- term search ----------------------------------------------------------------

const char* matchWordPattern(const char* text, const char* pattern, const char** inOutEnd, int depth) {
  if (depth > WORD_PATTERN_DEPTH) {
    logError("too many elements in search expression");
    return nullptr;
  }
  size_t pieceLength = strcspn(pattern, "*");
  if (pieceLength > (size_t)WORD_PATTERN_PIECE_CHARS) return nullptr;
  const char* occurrence;
  if (depth == 0) {
    if (strncmp(text, pattern, pieceLength) != 0) return nullptr;
    occurrence = text;
  } else {
    // What lies before the piece is covered by the star before it, so it
    // must be word characters. Only the first occurrence is tried.
    occurrence = pieceLength == 0 ? text : nullptr;
    for (const char* s = text; !occurrence && *s; s++)
      if (strncmp(s, pattern, pieceLength) == 0) occurrence = s;
    if (!occurrence) return nullptr;
    for (const char* s = text; s < occurrence; s++)
      if (!isWordChar((uint8_t)*s)) return nullptr;
  }
  const char* pieceEnd = occurrence + pieceLength;
  if (pieceEnd > *inOutEnd) *inOutEnd = pieceEnd;
  const char* rest = pattern + pieceLength;
  if (*rest) {
    if (*rest != '*') {
      logError("int. #219191851\n");
      return nullptr;
    }
    if (!matchWordPattern(pieceEnd, rest + 1, inOutEnd, depth + 1)) return nullptr;
    return occurrence;
  }
  return isWordChar((uint8_t)*pieceEnd) ? nullptr : occurrence;
}

const char* findWordPattern(const char* text, const char* pattern, int32_t* outLength, const char* lineStart) {
  if (!lineStart) lineStart = text;
  for (const char* s = text; *s; s++) {
    if (!isWordChar((uint8_t)*s)) continue;
    if (s > lineStart && isWordChar((uint8_t)s[-1])) continue;
    const char* end = s;
    if (matchWordPattern(s, pattern, &end, 0)) {
      *outLength = (int32_t)(end - s);
      return s;
    }
  }
  return nullptr;
}

const char* findTerm(uint8_t anchorBits, const char* text, const char* term, int32_t* outLength,
                     const char* lineStart) {
  if (anchorBits & TERM_WORD) {
    if (!strchr(term, '*') && !strstr(text, term)) return nullptr;
    return findWordPattern(text, term, outLength, lineStart);
  }
  *outLength = (int32_t)strlen(term);
  return strstr(text, term);
}

// ---- line origin ----------------------------------------------------------------

// A text loaded whole starts with an empty line and a bare ":file:" prefix
// line; line-by-line loading ends every line, the prefix line included, in a
// blank.
bool isLoadedWhole(const TextBlock* block) {
  return block && block->lineCount >= 2 && block->getLine(0)[0] == '\0' && strcmp(block->getLine(1), ":file:") == 0;
}

void setSessionLineOrigin(SearchSession& session, const TextBlock* block) {
  session.lineEndBlankAdded = isLoadedWhole(block) ? 0 : 1;
}

// ---- matching ---------------------------------------------------------------------

const int MATCH_ERROR_SIZE = 80;   // the internal-error text of a bad term

static_assert(SESSION_SCRATCH_SIZE >= MATCH_SCRATCH_SIZE, "the session's scratch line holds a folded line");

namespace {
struct Match {
  int32_t start = -1;   // offset into the scratch line; -1 none
  int32_t length = 0;
  bool exists() const { return start >= 0; }
  int32_t end() const { return start + length; }
};
}  // namespace

// Where a term that must end the line would start in the folded line of
// length used, or -1. fullLine is the line as stored, for lines the scratch
// copy had to cut.
static int32_t findAtLineEnd(const char* folded, int32_t used, const char* fullLine, bool blankAdded,
                             const char* term) {
  int32_t end = used;
  if (fullLine[used] != '\0') end = used + (int32_t)strlen(fullLine + used);
  if (blankAdded && end > 0 && fullLine[end - 1] == ' ') end--;
  int32_t termLength = (int32_t)strlen(term);
  int32_t at = end - termLength;
  if (at < 0 || end > used) return -1;
  return memcmp(folded + at, term, (size_t)termLength) == 0 ? at : -1;
}

int matchLineText(const char* line, uint32_t flagWord, const SearchExpr& expr, const CharMap& foldTable,
                  const LineMatchRules& rules, char* scratch, int32_t* outOffset, int32_t* outSpan,
                  int32_t startOffset, uint64_t* outTermBits, uint32_t* outBadTerm) {
  if (expr.prefilter && (flagWord & ~LINE_KIND_MASK) != 0 &&
      (flagWord & expr.requiredSignature) != expr.requiredSignature)
    return 0;

  int32_t used = 0;
  const uint8_t* in = (const uint8_t*)line;
  if (expr.usesTab) {
    for (; used < MATCH_SCRATCH_SIZE - 1 && in[used]; used++) scratch[used] = (char)foldTable.entries[in[used]];
  } else {
    for (; used < MATCH_SCRATCH_SIZE - 1 && in[used]; used++) {
      uint8_t c = foldTable.entries[in[used]];
      scratch[used] = c == '\t' ? ' ' : (char)c;
    }
  }
  scratch[used] = '\0';
  if (startOffset < 0) startOffset = 0;
  if (startOffset > used) startOffset = used;
  const char* const text = scratch + startOffset;

  bool firstIsNot = expr.termCount > 0 && expr.kindOf(0) == TERM_NOT;
  bool satisfied = firstIsNot;
  bool sawNot = false;
  bool nearOn = expr.nearDistance > 0;
  bool orOrNot = expr.hasOrTerms() || expr.hasNotTerms();
  uint64_t termBits = 0;
  int32_t sequence = startOffset;   // where the next AND term may begin
  Match first, last;

  for (uint32_t i = 0; i < expr.termCount; i++) {
    const char* term = expr.terms[i];
    uint8_t kind = expr.kindOf(i);
    uint8_t anchor = expr.termTypes[i] & TERM_ANCHOR_MASK;
    if (kind == 0 || kind > TERM_NOT) {
      if (outBadTerm) *outBadTerm = i;
      return MATCH_BAD_TERM;
    }
    int32_t length = 0;
    if (satisfied && kind == TERM_OR) {
      // An alternative has matched; later ones only count for NEAR.
      if (nearOn && i < 64 && findTerm(anchor, text, term, &length, scratch)) termBits |= 1ull << i;
      continue;
    }

    int32_t at = -1;
    if (anchor == TERM_LSTART) {
      length = (int32_t)strlen(term);
      if (startOffset == 0 && strncmp(scratch, term, (size_t)length) == 0) at = 0;
    } else if (anchor == TERM_LEND) {
      length = (int32_t)strlen(term);
      if (startOffset == 0) at = findAtLineEnd(scratch, used, line, rules.lineEndBlankAdded, term);
    } else {
      // Whole words hold in every mode, not only in sequence mode.
      const char* from = rules.sequence && kind == TERM_AND ? scratch + sequence : text;
      const char* found = findTerm(anchor, from, term, &length, scratch);
      if (found) at = (int32_t)(found - scratch);
    }
    if (kind == TERM_NOT) sawNot = true;

    if (at < 0) {
      if (!satisfied) first = last = Match();
      if (!orOrNot) return 0;
      while (i + 1 < expr.termCount && expr.kindOf(i + 1) == TERM_AND) i++;   // rest of this chain
      continue;
    }
    if (i < 64) termBits |= 1ull << i;

    bool wasSatisfied = satisfied;
    bool endsChain = i + 1 == expr.termCount || expr.kindOf(i + 1) != TERM_AND;
    if (endsChain) {
      satisfied = true;
      if (sawNot) return 0;
    }
    if (length == 0) length = (int32_t)strlen(term);
    Match here;
    here.start = at;
    here.length = length;
    if (!nearOn && (wasSatisfied || kind == TERM_NOT)) {
      if (at >= startOffset) sequence = here.end();
      continue;
    }
    if (!first.exists() || here.start < first.start) first = here;
    if (rules.sequence && last.exists() && here.start < last.end()) return 0;
    if (!last.exists() || here.end() > last.end()) {
      last = here;
      sequence = here.end();
    }
  }

  if (outTermBits) *outTermBits = termBits;
  int32_t span = first.exists() && last.exists() ? last.end() - first.start : 0;
  if (span <= 0) return satisfied && firstIsNot ? 1 : 0;
  if (outOffset) *outOffset = first.start;
  if (outSpan) *outSpan = span;
  return satisfied ? 1 : 0;
}

bool matchSessionLine(SearchSession& session, const char* line, uint32_t flagWord, const SearchExpr& expr,
                      const CharMap& foldTable, int32_t* outOffset, int32_t* outSpan, int32_t startOffset,
                      uint64_t* outTermBits) {
  LineMatchRules rules{session.searchSequence != 0, session.lineEndBlankAdded != 0};
  uint32_t badTerm = 0;
  int result = matchLineText(line, flagWord, expr, foldTable, rules, session.matchScratch, outOffset, outSpan,
                             startOffset, outTermBits, &badTerm);
  if (result == MATCH_BAD_TERM) {
    char message[MATCH_ERROR_SIZE];
    snprintf(message, sizeof(message), "int. error #950, %lu @%lu", (unsigned long)expr.kindOf(badTerm),
             (unsigned long)badTerm);
    session.load.host->setStatus(message, true, false);
    return false;
  }
  return result != 0;
}

bool matchesSessionPathMask(SearchSession& session, const char* fileName) {
  if (session.state.pathExpr.termCount == 0) return true;
  // A file name ends where it ends: no blank was added to it.
  uint8_t savedOrigin = session.lineEndBlankAdded;
  session.lineEndBlankAdded = 0;
  bool matches =
      matchSessionLine(session, fileName, 0, session.state.pathExpr, session.pathFold, nullptr, nullptr, 0, nullptr);
  session.lineEndBlankAdded = savedOrigin;
  return matches;
}
