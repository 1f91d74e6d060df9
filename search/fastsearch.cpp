// The fast path of a search pass: the plan derived from an expression, the
// byte scan over a block's buffer and the decision on the lines it finds.
//
// The scan uses SSE2 (always there on the program's processors) and falls
// back to plain byte comparisons elsewhere; both find the same places.
#include "search/fastsearch.h"

#include <cstring>

#include "text/textblock.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define FAST_SEARCH_SSE2 1
#elif defined(__GNUC__) && defined(__i386__)
// The 32-bit program may use SSE2 here without building everything for it.
#pragma GCC target("sse2")
#define FAST_SEARCH_SSE2 1
#endif
#ifdef FAST_SEARCH_SSE2
#include <emmintrin.h>
#endif

// A 32-bit Windows thread may enter with its stack aligned to 4 bytes only;
// the scan keeps 16-byte values there.
#if defined(_WIN32) && defined(__i386__)
#define ALIGNS_ITS_STACK __attribute__((force_align_arg_pointer))
#else
#define ALIGNS_ITS_STACK
#endif

const uint16_t byteFrequency[256] = {
    0, 1, 1, 1, 1, 1, 1, 1, 1, 2000, 0, 1, 1, 0, 1, 1,  // 00
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 10
    14000, 100, 300, 150, 20, 80, 250, 150, 1100, 1100, 700, 200, 1000, 600, 700, 500,  // 20
    1200, 800, 500, 350, 300, 250, 250, 200, 300, 200, 250, 900, 200, 700, 500, 50,  // 30
    30, 500, 200, 450, 400, 600, 250, 200, 150, 450, 20, 120, 350, 250, 450, 350,  // 40
    300, 50, 450, 450, 500, 250, 100, 80, 100, 80, 30, 200, 80, 200, 10, 2000,  // 50
    10, 3300, 800, 2200, 2000, 5500, 1200, 900, 1300, 3600, 100, 450, 2100, 1200, 3400, 3000,  // 60
    1400, 150, 3600, 3300, 4300, 1500, 600, 500, 600, 600, 150, 250, 100, 250, 20, 1,  // 70
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,  // 80
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,  // 90
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,  // A0
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,  // B0
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,  // C0
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,  // D0
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,  // E0
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,  // F0
};

const double FREQUENCY_TOTAL = 100000.0;

// ---- the plan -------------------------------------------------------------------

// The probe for the needle byte b at offset at: every raw byte that the map
// turns into b, as one mask and value for the ASCII ones plus "any byte from
// 128 up" for the rest. Its weight is the expected share of bytes it admits.
static ByteProbe makeProbe(const uint8_t* byteMap, uint8_t b, int32_t at, double* outWeight) {
  int asciiFirst = -1, highFirst = -1;
  uint8_t asciiDiff = 0, highDiff = 0;
  for (int c = 1; c < 256; c++) {
    if (byteMap[c] != b) continue;
    int& firstMember = c < 128 ? asciiFirst : highFirst;
    uint8_t& diff = c < 128 ? asciiDiff : highDiff;
    if (firstMember < 0)
      firstMember = c;
    else
      diff |= (uint8_t)(c ^ firstMember);
  }
  ByteProbe probe{at, 0xFF, 0, false};   // admits only NUL: a byte nothing folds to
  if (asciiFirst >= 0) {
    probe.mask = (uint8_t)~asciiDiff;
    probe.value = (uint8_t)(asciiFirst & probe.mask);
    probe.anyHigh = highFirst >= 0;
  } else if (highFirst >= 0) {
    probe.mask = (uint8_t)~highDiff;
    probe.value = (uint8_t)(highFirst & probe.mask);
  }
  double weight = 0;
  for (int c = 0; c < 256; c++)
    if ((c & probe.mask) == probe.value || (probe.anyHigh && c >= 128)) weight += byteFrequency[c];
  *outWeight = weight / FREQUENCY_TOTAL;
  return probe;
}

// Makes text (folded, length bytes, at least one) a needle probed at its two
// rarest bytes.
static void makeNeedle(const uint8_t* byteMap, const char* text, int32_t length, uint32_t term, Needle* needle) {
  memcpy(needle->text, text, (size_t)length);
  needle->text[length] = '\0';
  needle->length = length;
  needle->term = term;
  double weights[SEARCH_TERM_SIZE];
  ByteProbe probes[SEARCH_TERM_SIZE];
  int32_t best = 0;
  probes[0] = makeProbe(byteMap, (uint8_t)text[0], 0, &weights[0]);
  for (int32_t i = 1; i < length; i++) {
    probes[i] = makeProbe(byteMap, (uint8_t)text[i], i, &weights[i]);
    if (weights[i] < weights[best]) best = i;
  }
  needle->probes[0] = probes[best];
  needle->probeCount = 1;
  needle->cost = weights[best];
  // The second probe: the rarest other byte, preferably another byte value,
  // whose presence says more.
  int32_t second = -1;
  for (int pass = 0; pass < 2 && second < 0; pass++)
    for (int32_t i = 0; i < length; i++) {
      if (i == best || (pass == 0 && text[i] == text[best])) continue;
      if (second < 0 || weights[i] < weights[second]) second = i;
    }
  if (second >= 0) {
    needle->probes[1] = probes[second];
    needle->probeCount = 2;
    needle->cost *= weights[second];
  }
}

// Adds the needles a term offers to its chain: its text, or for a word
// pattern each fixed piece. When the chain's list is full, a cheaper needle
// takes the place of the dearest.
static void addTermNeedles(const uint8_t* byteMap, const SearchExpr& expr, uint32_t i, ChainNeedles* chain) {
  const char* term = expr.terms[i];
  bool pattern = (expr.termTypes[i] & TERM_ANCHOR_MASK) == TERM_WORD && strchr(term, '*');
  Needle needle;
  for (const char* piece = term; *piece;) {
    int32_t length = pattern ? (int32_t)strcspn(piece, "*") : (int32_t)strlen(piece);
    if (length > 0) {
      makeNeedle(byteMap, piece, length, i, &needle);
      NeedleSource source{i, (int32_t)(piece - term), length, needle.cost};
      if (chain->count < FAST_CHAIN_CHOICES) {
        chain->sources[chain->count++] = source;
      } else {
        uint32_t dearest = 0;
        for (uint32_t k = 1; k < chain->count; k++)
          if (chain->sources[k].cost > chain->sources[dearest].cost) dearest = k;
        if (source.cost < chain->sources[dearest].cost) chain->sources[dearest] = source;
      }
    }
    piece += length;
    if (*piece == '*') piece++;
  }
}

// The needles of the chains' chosen sources, each text once.
void FastSearch::makeNeedles() {
  needleCount = 0;
  furthestProbe = 0;
  for (uint32_t c = 0; c < chainCount; c++) {
    const NeedleSource& source = chains[c].sources[chains[c].chosen];
    Needle& needle = needles[needleCount];
    makeNeedle(byteMap, expr->terms[source.term] + source.offset, source.length, source.term, &needle);
    bool known = false;
    for (uint32_t k = 0; k < needleCount; k++) known |= strcmp(needles[k].text, needle.text) == 0;
    if (known) continue;
    for (int32_t p = 0; p < needle.probeCount; p++)
      if (needle.probes[p].at > furthestProbe) furthestProbe = needle.probes[p].at;
    needleCount++;
  }
}

bool FastSearch::prepare(const SearchExpr& e, const CharMap& fold, bool inSequence) {
  expr = &e;
  foldTable = &fold;
  sequence = inSequence;
  strategy = FAST_EVERY_LINE;
  needleIsHit = false;
  needsLineOrigin = false;
  chainCount = 0;
  needleCount = 0;
  furthestProbe = 0;
  for (int c = 0; c < 256; c++) {
    uint8_t m = fold.entries[c];
    byteMap[c] = (!e.usesTab && m == '\t') ? (uint8_t)' ' : m;
  }

  bool anyNot = false;
  for (uint32_t i = 0; i < e.termCount; i++) {
    uint8_t kind = e.kindOf(i);
    uint8_t anchor = e.termTypes[i] & TERM_ANCHOR_MASK;
    if (kind == 0 || kind > TERM_NOT) return false;   // the view reports it
    if (kind == TERM_NOT) anyNot = true;
    if (anchor == TERM_LEND) needsLineOrigin = true;
    if (anchor == TERM_WORD) {
      int stars = 0;
      for (const char* s = e.terms[i]; *s; s++) stars += *s == '*';
      if (stars >= WORD_PATTERN_DEPTH) return false;   // its matching may log
    }
  }
  if (e.termCount == 0) {
    strategy = FAST_NO_LINE;
    return true;
  }
  if (e.kindOf(0) == TERM_NOT) return true;   // lines without the terms match: all go to the matcher

  // One needle per chain that holds no NOT term: only such a chain, found
  // whole, makes a line match.
  bool singlePlainTerms = !anyNot;
  for (uint32_t start = 0; start < e.termCount;) {
    uint32_t end = start + 1;
    while (end < e.termCount && e.kindOf(end) == TERM_AND) end++;
    bool hasNot = false;
    for (uint32_t i = start; i < end; i++) hasNot |= e.kindOf(i) == TERM_NOT;
    if (!hasNot) {
      if (chainCount == FAST_SEARCH_NEEDLES) {
        chainCount = 0;
        return true;
      }
      ChainNeedles& chain = chains[chainCount];
      chain.count = chain.chosen = 0;
      for (uint32_t i = start; i < end; i++) addTermNeedles(byteMap, e, i, &chain);
      if (chain.count == 0) {
        chainCount = 0;
        return true;   // a chain any line might satisfy
      }
      for (uint32_t k = 1; k < chain.count; k++)
        if (chain.sources[k].cost < chain.sources[chain.chosen].cost) chain.chosen = k;
      if (end - start > 1 || (e.termTypes[start] & TERM_ANCHOR_MASK) != 0) singlePlainTerms = false;
      chainCount++;
    }
    start = end;
  }
  if (chainCount == 0) {
    strategy = FAST_NO_LINE;
    return true;
  }
  makeNeedles();
  strategy = FAST_NEEDLES;
  needleIsHit = singlePlainTerms;
  return true;
}

// ---- the byte scan -------------------------------------------------------------

namespace {
// The part of a plan one scan looks for: needles first..last-1.
struct ScanSet {
  const uint8_t* byteMap;
  const Needle* needles;
  uint32_t first, last;
};
}  // namespace

static inline bool needleStartsAt(const uint8_t* p, const uint8_t* end, const Needle& n, const uint8_t* byteMap) {
  if (end - p < n.length) return false;
  const uint8_t* text = (const uint8_t*)n.text;
  for (int32_t i = 0; i < n.length; i++)
    if (byteMap[p[i]] != text[i]) return false;
  return true;
}

// The length of the shortest needle that starts at p, or 0.
static inline int32_t needleLengthAt(const ScanSet& set, const uint8_t* p, const uint8_t* end) {
  int32_t best = 0;
  for (uint32_t k = set.first; k < set.last; k++) {
    const Needle& n = set.needles[k];
    if ((best == 0 || n.length < best) && needleStartsAt(p, end, n, set.byteMap)) best = n.length;
  }
  return best;
}

static const uint8_t* scanBytes(const ScanSet& set, const uint8_t* p, const uint8_t* end, int32_t* outLength) {
  for (; p < end; p++) {
    int32_t length = needleLengthAt(set, p, end);
    if (length > 0) {
      *outLength = length;
      return p;
    }
  }
  return nullptr;
}

#ifdef FAST_SEARCH_SSE2
namespace {
struct VectorProbe {
  __m128i mask, value, high;
  int32_t at;
};
}  // namespace

static VectorProbe vectorProbe(const ByteProbe& probe) {
  VectorProbe v;
  v.mask = _mm_set1_epi8((char)probe.mask);
  v.value = _mm_set1_epi8((char)probe.value);
  v.high = _mm_set1_epi8(probe.anyHigh ? (char)0x80 : 0);
  v.at = probe.at;
  return v;
}

// Sign bit set in every byte of the 16 positions from p where the probe's byte may stand.
static inline __m128i probeHits(const uint8_t* p, const VectorProbe& v) {
  __m128i bytes = _mm_loadu_si128((const __m128i*)(p + v.at));
  return _mm_or_si128(_mm_cmpeq_epi8(_mm_and_si128(bytes, v.mask), v.value), _mm_and_si128(bytes, v.high));
}

// Checks the candidate positions base + bit; the first with a needle wins.
static inline const uint8_t* checkCandidates(const ScanSet& set, const uint8_t* base, uint32_t bits,
                                             const uint8_t* end, int32_t* outLength) {
  while (bits) {
    const uint8_t* p = base + __builtin_ctz(bits);
    bits &= bits - 1;
    int32_t length = needleLengthAt(set, p, end);
    if (length > 0) {
      *outLength = length;
      return p;
    }
  }
  return nullptr;
}

ALIGNS_ITS_STACK
static const uint8_t* scanVectors(const ScanSet& set, const uint8_t* p, const uint8_t* end, int32_t* outLength) {
  VectorProbe probes[FAST_SEARCH_NEEDLES][2];
  int32_t counts[FAST_SEARCH_NEEDLES];
  int32_t furthest = 0;
  uint32_t n = set.last - set.first;
  for (uint32_t k = 0; k < n; k++) {
    const Needle& needle = set.needles[set.first + k];
    counts[k] = needle.probeCount;
    for (int32_t i = 0; i < needle.probeCount; i++) {
      probes[k][i] = vectorProbe(needle.probes[i]);
      if (needle.probes[i].at > furthest) furthest = needle.probes[i].at;
    }
  }
  // Loads reach furthest + 16 bytes past a step's first position.
  const ptrdiff_t reach = furthest + 16;
  if (n == 1 && counts[0] == 2) {
    const VectorProbe a = probes[0][0], b = probes[0][1];
    while (end - p >= reach + 16) {
      __m128i low = _mm_and_si128(probeHits(p, a), probeHits(p, b));
      __m128i high = _mm_and_si128(probeHits(p + 16, a), probeHits(p + 16, b));
      uint32_t bits = (uint32_t)_mm_movemask_epi8(low) | ((uint32_t)_mm_movemask_epi8(high) << 16);
      if (bits) {
        if (const uint8_t* found = checkCandidates(set, p, bits, end, outLength)) return found;
      }
      p += 32;
    }
  }
  while (end - p >= reach) {
    __m128i any = _mm_setzero_si128();
    for (uint32_t k = 0; k < n; k++) {
      __m128i hits = probeHits(p, probes[k][0]);
      if (counts[k] == 2) hits = _mm_and_si128(hits, probeHits(p, probes[k][1]));
      any = _mm_or_si128(any, hits);
    }
    uint32_t bits = (uint32_t)_mm_movemask_epi8(any);
    if (bits) {
      if (const uint8_t* found = checkCandidates(set, p, bits, end, outLength)) return found;
    }
    p += 16;
  }
  return scanBytes(set, p, end, outLength);
}
#endif

// The first place in [from, end) where one of the set's needles starts.
static const uint8_t* scanForNeedle(const ScanSet& set, const uint8_t* from, const uint8_t* end, int32_t* outLength) {
#ifdef FAST_SEARCH_SSE2
  return scanVectors(set, from, end, outLength);
#else
  return scanBytes(set, from, end, outLength);
#endif
}

// ---- lines ---------------------------------------------------------------------

bool FastSearch::passesPrefilter(uint32_t flagWord) const {
  return !expr->prefilter || (flagWord & ~LINE_KIND_MASK) == 0 ||
         (flagWord & expr->requiredSignature) == expr->requiredSignature;
}

// Whether a line holding a needle at needleOffset matches.
bool FastSearch::decideLine(const char* line, uint32_t flagWord, int32_t needleOffset, int32_t needleLength,
                            bool lineEndBlankAdded, char* scratch) const {
  if (needleIsHit && needleOffset + needleLength <= MATCH_SCRATCH_SIZE - 1) return passesPrefilter(flagWord);
  LineMatchRules rules{sequence, lineEndBlankAdded};
  return matchLineText(line, flagWord, *expr, *foldTable, rules, scratch, nullptr, nullptr, 0, nullptr, nullptr) ==
         1;
}

// The last of the lines j..to-1 that starts at or before p, where line j
// does. Hits are mostly a few lines apart, so the search gallops forward
// from j through entries that lie close together before it halves.
static uint32_t lineHolding(char* const* starts, uint32_t j, uint32_t to, const uint8_t* p) {
  uint32_t low = j, step = 1;
  while (low + step < to && (const uint8_t*)starts[low + step] <= p) {
    low += step;
    step *= 2;
  }
  uint32_t high = low + step < to ? low + step : to;   // starts[high] > p, or high == to
  while (high - low > 1) {
    uint32_t middle = low + (high - low) / 2;
    if ((const uint8_t*)starts[middle] <= p)
      low = middle;
    else
      high = middle;
  }
  return low;
}

uint32_t FastSearch::findHits(const TextBlock& block, uint32_t from, uint32_t to, uint32_t* hits,
                              char* scratch) const {
  if (to > block.lineCount) to = block.lineCount;
  if (to - from > SCAN_SEGMENT_LINES) to = from + SCAN_SEGMENT_LINES;
  if (from >= to || !block.lineStarts || !block.lineFlags || strategy == FAST_NO_LINE) return 0;
  char* const* starts = block.lineStarts;
  const uint32_t* flags = block.lineFlags;
  bool blankAdded = needsLineOrigin ? !isLoadedWhole(&block) : true;
  uint32_t count = 0;

  if (strategy == FAST_EVERY_LINE) {
    LineMatchRules rules{sequence, blankAdded};
    for (uint32_t j = from; j < to; j++)
      if (matchLineText(starts[j], flags[j], *expr, *foldTable, rules, scratch, nullptr, nullptr, 0, nullptr,
                        nullptr) == 1)
        hits[count++] = j;
    return count;
  }

  // Lines lie one after another in the buffer, each ending in its NUL; in
  // colour text attribute lines lie between them.
  ScanSet set{byteMap, needles, 0, needleCount};
  const uint8_t* end = to < block.lineCount ? (const uint8_t*)starts[to]
                                            : (const uint8_t*)starts[to - 1] + strlen(starts[to - 1]);
  const uint8_t* cursor = (const uint8_t*)starts[from];
  uint32_t j = from;
  while (cursor < end) {
    int32_t length = 0;
    const uint8_t* p = scanForNeedle(set, cursor, end, &length);
    if (!p) break;
    j = lineHolding(starts, j, to, p);
    const char* line = starts[j];
    // A needle holds no NUL, so it lies inside line j unless a NUL comes
    // between (it was found in what follows the line).
    if (!memchr(line, 0, (size_t)((const char*)p - line)) &&
        decideLine(line, flags[j], (int32_t)((const char*)p - line), length, blankAdded, scratch))
      hits[count++] = j;
    if (++j >= to) break;
    cursor = (const uint8_t*)starts[j];
  }
  return count;
}

bool FastSearch::matchLine(const char* line, uint32_t flagWord, bool lineEndBlankAdded, int32_t* outOffset,
                           int32_t* outSpan, char* scratch) const {
  if (strategy == FAST_NO_LINE) return false;
  LineMatchRules rules{sequence, lineEndBlankAdded};
  if (strategy == FAST_EVERY_LINE)
    return matchLineText(line, flagWord, *expr, *foldTable, rules, scratch, outOffset, outSpan, 0, nullptr,
                         nullptr) == 1;

  const uint8_t* start = (const uint8_t*)line;
  const uint8_t* end = start + strlen(line);
  ScanSet all{byteMap, needles, 0, needleCount};
  int32_t length = 0;
  const uint8_t* p = scanForNeedle(all, start, end, &length);
  if (!p) return false;
  int32_t offset = (int32_t)(p - start);
  if (!needleIsHit || offset + length > MATCH_SCRATCH_SIZE - 1)
    return matchLineText(line, flagWord, *expr, *foldTable, rules, scratch, outOffset, outSpan, 0, nullptr,
                         nullptr) == 1;
  if (!passesPrefilter(flagWord)) return false;
  // Alternatives of plain terms: the first term found, in the order written,
  // gives the place; the folded line holds only the first 4,095 characters.
  const uint8_t* searched = end - start > MATCH_SCRATCH_SIZE - 1 ? start + MATCH_SCRATCH_SIZE - 1 : end;
  for (uint32_t k = 0; k < needleCount; k++) {
    ScanSet one{byteMap, needles, k, k + 1};
    if ((p = scanForNeedle(one, start, searched, &length)) != nullptr) {
      if (outOffset) *outOffset = (int32_t)(p - start);
      if (outSpan) *outSpan = length;
      return true;
    }
  }
  return false;   // not reached: a needle lies inside the searched part
}

// ---- choosing by sample ------------------------------------------------------------

bool FastSearch::hasChoices() const {
  if (strategy != FAST_NEEDLES) return false;
  for (uint32_t c = 0; c < chainCount; c++)
    if (chains[c].count > 1) return true;
  return false;
}

void FastSearch::chooseBySample(const char* const* texts, const num* lengths, uint32_t count) {
  if (!hasChoices()) return;
  for (uint32_t c = 0; c < chainCount; c++) {
    ChainNeedles& chain = chains[c];
    if (chain.count < 2) continue;
    uint32_t best = chain.chosen;
    num bestCount = -1;
    for (uint32_t k = 0; k < chain.count; k++) {
      const NeedleSource& source = chain.sources[k];
      Needle needle;
      makeNeedle(byteMap, expr->terms[source.term] + source.offset, source.length, source.term, &needle);
      ScanSet one{byteMap, &needle, 0, 1};
      num found = 0;
      // Counting stops once this needle is no better than the best so far.
      for (uint32_t t = 0; t < count && (bestCount < 0 || found <= bestCount); t++) {
        const uint8_t* p = (const uint8_t*)texts[t];
        const uint8_t* end = p + lengths[t];
        int32_t length = 0;
        while ((bestCount < 0 || found <= bestCount) && (p = scanForNeedle(one, p, end, &length)) != nullptr) {
          found++;
          p++;
        }
      }
      if (bestCount < 0 || found < bestCount ||
          (found == bestCount && source.cost < chain.sources[best].cost)) {
        best = k;
        bestCount = found;
      }
    }
    chain.chosen = best;
  }
  makeNeedles();
}
