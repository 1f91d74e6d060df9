// The fast path of a search pass: instead of folding and matching every line,
// scan a block's buffer for the places where a line could match, and run the
// line matcher (matchLineText) only on the lines found there.
//
// The one idea: a line can match only when some chain of AND terms without a
// NOT term is found in it whole, and every term of that chain is found only
// where its text (or a fixed piece of its word pattern) occurs in the folded
// line. So one such text per chain, a "needle", is a necessary condition.
// The scan looks for two rare bytes of each needle at once (every raw byte
// that folds to them), 16 positions per step, and compares the whole needle
// through the fold only where both are present. Lines without a needle are
// never touched; lines with one go to the matcher, or count as hits at once
// when the expression is nothing but alternative plain terms. A chain of
// several terms scans for the term its sample of the store holds least often.
//
// The plan is derived from a compiled expression and allocates nothing; a
// prepared FastSearch is read-only and serves any number of threads, each
// with its own scratch line. Expressions whose matching could write to the
// message log (a word pattern with too many stars, a term of unknown kind)
// are refused: the pass then uses the line matcher of the view.
#pragma once

#include <cstdint>

#include "lib/basic.h"
#include "search/searchexpr.h"

struct TextBlock;

// ---- limits ---------------------------------------------------------------

const uint32_t FAST_SEARCH_NEEDLES = 8;    // more chains: every line goes to the matcher
const uint32_t FAST_CHAIN_CHOICES = 8;     // needle texts a chain offers, the cheapest kept
const uint32_t SCAN_SEGMENT_LINES = 1024;  // lines of one findHits call at most

// ---- records ----------------------------------------------------------------

// Which raw bytes may stand at one place of a needle: every byte c with
// (c & mask) == value, and every byte from 128 up when anyHigh is set. A
// superset of the bytes that fold to the needle's byte there.
struct ByteProbe {
  int32_t at;      // offset in the needle
  uint8_t mask;
  uint8_t value;
  bool anyHigh;
};

// A folded text that every line a chain matches must contain.
struct Needle {
  char text[SEARCH_TERM_SIZE];   // folded, zero-terminated
  int32_t length;                // > 0
  int32_t probeCount;            // 1 for a needle of one character, else 2
  ByteProbe probes[2];
  uint32_t term;                 // the term it was taken from
  double cost;                   // expected candidates per byte scanned
};

// A needle a chain may use: a piece of one of its terms' folded texts.
struct NeedleSource {
  uint32_t term;
  int32_t offset, length;   // of the piece inside the term
  double cost;              // Needle::cost of it
};

// The needles a chain offers; the one chosen is scanned for.
struct ChainNeedles {
  uint32_t count;
  uint32_t chosen;
  NeedleSource sources[FAST_CHAIN_CHOICES];
};

enum FastStrategy : uint8_t {
  FAST_NO_LINE = 0,      // no line can match
  FAST_EVERY_LINE = 1,   // no needle: every line goes to the matcher
  FAST_NEEDLES = 2,      // only lines with a needle go to the matcher
};

struct FastSearch {
  const SearchExpr* expr;        // the expression prepared; must outlive the plan
  const CharMap* foldTable;
  bool sequence;                 // AND terms in order ("searchseq")
  uint8_t strategy;              // FastStrategy
  bool needleIsHit;              // a needle found inside the first 4,095 characters is a hit
  bool needsLineOrigin;          // an LEND term: the blank at a line's end matters
  uint8_t byteMap[256];          // a raw byte as the folded line holds it
  uint32_t chainCount;           // chains without a NOT term
  ChainNeedles chains[FAST_SEARCH_NEEDLES];
  uint32_t needleCount;          // the chains' chosen needles, each text once
  Needle needles[FAST_SEARCH_NEEDLES];
  int32_t furthestProbe;         // the largest probe offset of all needles

  // Plans the search of expr folded with foldTable. False when the
  // expression is one the fast path must leave to the view's matcher.
  bool prepare(const SearchExpr& expr, const CharMap& foldTable, bool sequence);

  // True when some chain offers more than one needle.
  bool hasChoices() const;
  // Chooses each chain's needle by how often it occurs in sample texts of
  // the store, instead of by the bytes' usual frequency alone: a common word
  // of rare letters is a poor needle. Any choice finds the same lines.
  void chooseBySample(const char* const* texts, const num* lengths, uint32_t count);

  // The lines from..to-1 of a closed block that match, in order, into hits
  // (room for to - from entries, at most SCAN_SEGMENT_LINES). scratch holds
  // MATCH_SCRATCH_SIZE bytes. Returns the number of hits.
  uint32_t findHits(const TextBlock& block, uint32_t from, uint32_t to, uint32_t* hits, char* scratch) const;

  // One line, with offset and span as matchLineText gives them.
  bool matchLine(const char* line, uint32_t flagWord, bool lineEndBlankAdded, int32_t* outOffset, int32_t* outSpan,
                 char* scratch) const;

 private:
  void makeNeedles();
  bool passesPrefilter(uint32_t flagWord) const;
  bool decideLine(const char* line, uint32_t flagWord, int32_t needleOffset, int32_t needleLength,
                  bool lineEndBlankAdded, char* scratch) const;
};

// Estimated share of a byte value in typical text and source code (per
// 100,000 bytes); the scan probes the rarest bytes of a needle.
extern const uint16_t byteFrequency[256];
