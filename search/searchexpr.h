// A compiled search mask: a flat list of folded terms, each with a type that
// says how it joins the others (AND, OR, NOT) and how it is anchored (line
// start, line end, whole words), plus the class signature every matching line
// must carry.
//
// Terms form chains: an AND term continues the chain before it, an OR term
// starts a new alternative, NOT terms come last and veto a line. Compiling is
// compileSessionMask (search/compile.h), matching matchSessionLine
// (search/matchline.h). The record holds no pointers and is copied whole
// into view states, bookmarks and history slots.
#pragma once

#include <cstdint>

#include "search/codepage.h"

struct TextBlock;

// ---- limits ---------------------------------------------------------------

const int SEARCH_MASK_SIZE = 305;       // the find mask: 304 characters and NUL
const int SEARCH_TERM_SLOTS = 34;
const int SEARCH_TERM_SIZE = 310;
const int SEARCH_TERM_CHARS = 299;      // longer terms are cut
const uint32_t SEARCH_TERMS_USED = 30;  // further terms are ignored, logged
const int SEARCH_COPY_CHARS = 4095;     // of a mask being compiled

// ---- term types -----------------------------------------------------------

// Low four bits: how the term joins the others.
const uint8_t TERM_AND = 1;    // also the first term
const uint8_t TERM_OR = 2;     // also ALT, NEAR, and AND inside a path mask
const uint8_t TERM_NOT = 3;
const uint8_t TERM_KIND_MASK = 0x0F;
// High bits: at most one anchor per term.
const uint8_t TERM_LSTART = 0x80;   // the term starts the line
const uint8_t TERM_LEND = 0x40;     // the term ends the line
const uint8_t TERM_WORD = 0x20;     // whole words; "*" stands for word characters
const uint8_t TERM_ANCHOR_MASK = 0xF0;

const int32_t DEFAULT_NEAR_DISTANCE = 100;

// ---- the record -------------------------------------------------------------

struct SearchExpr {
  uint8_t caseSensitive;        // a find expression keeps the view's case switch here
  bool prefilter;               // lines may be refused by their signature
  bool usesTab;                 // TAB keyword: lines keep their TABs
  bool usesAlt;                 // an ALT operator occurred
  int32_t nearDistance;         // 0 without NEAR, else the last NEAR's distance
  char maskText[SEARCH_MASK_SIZE];            // the find mask as typed
  char terms[SEARCH_TERM_SLOTS][SEARCH_TERM_SIZE];   // folded term texts
  uint8_t termTypes[SEARCH_TERM_SLOTS];
  uint32_t termCount;           // <= SEARCH_TERMS_USED
  uint32_t typeBits;            // OR of 1 << (type & 15) over all terms
  uint32_t requiredSignature;   // class bits of all AND terms; 0 without prefilter

  uint8_t kindOf(uint32_t i) const { return termTypes[i] & TERM_KIND_MASK; }
  bool hasOrTerms() const { return (typeBits & (1u << TERM_OR)) != 0; }
  bool hasNotTerms() const { return (typeBits & (1u << TERM_NOT)) != 0; }
};

// Allows the signature prefilter (on unless switched off for tests or traces).
extern bool searchPrefilter;

// ---- term search ----------------------------------------------------------

// Finds a term in text: with TERM_WORD in anchorBits as a whole-word pattern,
// otherwise as a plain substring. lineStart is where the line begins (text or
// before it), so that a word is never taken to start inside another word.
// Returns the match start or null; outLength gets the match length.
const char* findTerm(uint8_t anchorBits, const char* text, const char* term, int32_t* outLength,
                     const char* lineStart = nullptr);

// The first whole-word match of pattern in text, tried at every word start.
const char* findWordPattern(const char* text, const char* pattern, int32_t* outLength,
                            const char* lineStart = nullptr);

// Matches a pattern whose "*" stand for runs of word characters at the start
// of text (depth 0) or further on (depth > 0); inOutEnd gets the furthest end.
const char* matchWordPattern(const char* text, const char* pattern, const char** inOutEnd, int depth);

const int WORD_PATTERN_PIECE_CHARS = 90;   // longer fixed pieces never match
const int WORD_PATTERN_DEPTH = 20;         // stars in one pattern

// ---- line matching ----------------------------------------------------------

const int MATCH_SCRATCH_SIZE = 4096;   // a folded line: its first 4,095 characters
const int MATCH_BAD_TERM = -1;         // a term of unknown kind; nothing was decided

// What a line match needs to know besides the line and the expression.
struct LineMatchRules {
  bool sequence;            // AND terms must match in order and must not overlap
  bool lineEndBlankAdded;   // the line ends in the blank that line-by-line loading adds
};

// Matches one line against a compiled expression, folding it into scratch
// (MATCH_SCRATCH_SIZE bytes, owned by the caller, so that threads may match
// side by side). Returns 1 on a match, 0 without one, and MATCH_BAD_TERM with
// outBadTerm set when a term has an unknown kind. Offsets count from the line
// start; every out pointer may be null. matchSessionLine is this with a
// search session's own rules and scratch line.
int matchLineText(const char* line, uint32_t flagWord, const SearchExpr& expr, const CharMap& foldTable,
                  const LineMatchRules& rules, char* scratch, int32_t* outOffset, int32_t* outSpan,
                  int32_t startOffset, uint64_t* outTermBits, uint32_t* outBadTerm);

// True for a text loaded whole: its lines carry no added blank at their end.
bool isLoadedWhole(const TextBlock* block);
