// Code page, class masks, accent groups and the byte maps built from them.
#include "search/codepage.h"

#include <cstring>

#include "settings/messagelog.h"
#include "settings/startupenv.h"
#include "text/lineclassifier.h"

CodePage codePage;

// ---- accent groups --------------------------------------------------------
// Each group: its class bit, base lower, base upper, the members, 0. When the
// two bases are equal the members are single bytes (punctuation that folds to
// the base), otherwise pairs of accented lower and upper letters. The table
// ends where the next group's bit byte is 0.

static const uint8_t westernAccents[] = {
    0,  'a', 'A', 0xE0, 0xC0, 0xE1, 0xC1, 0xE2, 0xC2, 0xE3, 0xC3, 0xE4, 0xC4, 0xE5, 0xC5, 0xE6, 0xC6, 0,
    1,  'b', 'B', 0,
    1,  'z', 'Z', 0x9E, 0x8E, 0,
    2,  'c', 'C', 0xE7, 0xC7, 0,
    3,  'd', 'D', 0xF0, 0xD0, 0,
    4,  'e', 'E', 0xE8, 0xC8, 0xE9, 0xC9, 0xEA, 0xCA, 0xEB, 0xCB, 0,
    5,  'f', 'F', 0x83, 0x83, 0,
    6,  'g', 'G', 0,
    6,  'x', 'X', 0,
    7,  'h', 'H', 0,
    8,  'i', 'I', 0xEC, 0xCC, 0xED, 0xCD, 0xEE, 0xCE, 0xEF, 0xCF, 0,
    9,  'j', 'J', 0,
    9,  'k', 'K', 0,
    10, 'l', 'L', 0,
    11, 'm', 'M', 0,
    12, 'n', 'N', 0xF1, 0xD1, 0,
    13, 'o', 'O', 0xF2, 0xD2, 0xF3, 0xD3, 0xF4, 0xD4, 0xF5, 0xD5, 0xF6, 0xD6, 0xF8, 0xD8, 0,
    14, 'p', 'P', 0,
    15, 'q', 'Q', 0,
    15, 'v', 'V', 0,
    16, 'r', 'R', 0,
    17, 's', 'S', 0x9A, 0x8A, 0,
    18, 't', 'T', 0xFE, 0xDE, 0,
    19, 'u', 'U', 0xF9, 0xD9, 0xFA, 0xDA, 0xFB, 0xDB, 0xFC, 0xDC, 0,
    20, 'w', 'W', 0,
    21, 'y', 'Y', 0xFD, 0xDD, 0xFF, 0x9F, 0,
    22, 0x22, 0x22, 0x27, 0x60, 0x82, 0x84, 0x8B, 0x91, 0x92, 0x93, 0x94, 0x9B, 0xAB, 0xB4, 0xBB, 0,
    23, 0x2F, 0x2F, 0x5C, 0,
    23, 0x2E, 0x2E, 0x2C, 0,
    0,
};

static const uint8_t centralAccents[] = {
    0,  'a', 'A', 0xB9, 0xA5, 0xE4, 0xC4, 0xE2, 0xC2, 0xE3, 0xC3, 0xE1, 0xC1, 0,
    1,  'b', 'B', 0,
    1,  'z', 'Z', 0xBF, 0xAF, 0x9E, 0x8E, 0x9F, 0x8F, 0,
    2,  'c', 'C', 0xE7, 0xC7, 0xE8, 0xC8, 0xE6, 0xC6, 0,
    3,  'd', 'D', 0xF0, 0xD0, 0xEF, 0xCF, 0,
    4,  'e', 'E', 0xEA, 0xCA, 0xEB, 0xCB, 0xEC, 0xCC, 0xE9, 0xC9, 0,
    5,  'f', 'F', 0,
    6,  'g', 'G', 0,
    6,  'x', 'X', 0,
    7,  'h', 'H', 0,
    8,  'i', 'I', 0xEE, 0xCE, 0xED, 0xCD, 0,
    9,  'j', 'J', 0,
    9,  'k', 'K', 0,
    10, 'l', 'L', 0xB3, 0xA3, 0xBE, 0xBC, 0xE5, 0xC5, 0,
    11, 'm', 'M', 0,
    12, 'n', 'N', 0xF2, 0xD2, 0xF1, 0xD1, 0,
    13, 'o', 'O', 0xF5, 0xD5, 0xF6, 0xD6, 0xF4, 0xD4, 0xF3, 0xD3, 0,
    14, 'p', 'P', 0,
    15, 'q', 'Q', 0,
    15, 'v', 'V', 0,
    16, 'r', 'R', 0xF8, 0xD8, 0xE0, 0xC0, 0,
    17, 's', 'S', 0xBA, 0xAA, 0x9A, 0x8A, 0x9C, 0x8C, 0,
    18, 't', 'T', 0xFE, 0xDE, 0x9D, 0x8D, 0,
    19, 'u', 'U', 0xF9, 0xD9, 0xFB, 0xDB, 0xFC, 0xDC, 0xFA, 0xDA, 0,
    20, 'w', 'W', 0,
    21, 'y', 'Y', 0xFD, 0xDD, 0,
    22, 0x22, 0x22, 0x27, 0x60, 0x82, 0x84, 0x8B, 0x91, 0x92, 0x93, 0x94, 0x9B, 0xAB, 0xB4, 0xBB, 0,
    23, 0x2F, 0x2F, 0x5C, 0,
    23, 0x2E, 0x2E, 0x2C, 0,
    0,
};

const uint8_t SHARP_S = 0xDF;
const int SHARP_S_BIT = 17;   // the bit of the "s" group

// One group of an accent table, read in place.
struct AccentGroup {
  int bit;
  uint8_t lower, upper;
  const uint8_t* members;   // runs to the 0 byte
  bool isSingle() const { return lower == upper; }
};

// Reads the group at p; returns the start of the next one, or null at the end.
static const uint8_t* readGroup(const uint8_t* p, bool first, AccentGroup* out) {
  if (!first && p[0] == 0) return nullptr;
  out->bit = p[0];
  out->lower = p[1];
  out->upper = p[2];
  out->members = p + 3;
  const uint8_t* q = p + 3;
  while (*q) q++;
  return q + 1;
}

// Calls visit(group) for every group of a table.
template <typename Visit>
static void forEachGroup(const uint8_t* table, Visit visit) {
  AccentGroup g;
  bool first = true;
  for (const uint8_t* p = table; (p = readGroup(p, first, &g)) != nullptr; first = false) visit(g);
}

// ---- code page --------------------------------------------------------------

CodePage::CodePage() { memset(static_cast<void*>(this), 0, sizeof(*this)); }

void CodePage::setup(int32_t codePageNumber) {
  number = codePageNumber;
  memset(classMask, 0, sizeof(classMask));
  if (number == 1250) {
    accentTable = centralAccents;
    name = "central europe";
  } else if (number == 1252) {
    accentTable = westernAccents;
    name = "western europe";
  } else {
    accentTable = westernAccents;
    name = nullptr;
  }
  logMessage("using codepage %d (%s)", (int)number, name ? name : "");
  if (!name) {
    logMessage("accent insensitive search may not work");
    logMessage("because codepage %d is not supported.", (int)number);
  }

  forEachGroup(accentTable, [this](const AccentGroup& g) {
    uint32_t mask = 1u << (g.bit + 8);
    classMask[g.lower] = classMask[g.upper] = mask;
    for (const uint8_t* m = g.members; *m; m++) classMask[*m] = mask;
  });
  classMask[SHARP_S] = 1u << (SHARP_S_BIT + 8);

  // Every other byte shares a bit with others; "*" stays 0 so that the
  // stars of word patterns ask nothing of a line.
  int k = 17;
  for (int c = 0; c < 256; c++) {
    if (c == '*' || classMask[c] != 0) continue;
    classMask[c] = 1u << (k + 8);
    k = (k + 1) % 24;
  }
  // The matcher sees a TAB as a blank, so both must answer to the same bit:
  // otherwise "a c" would be refused for a line holding "a<TAB>c".
  classMask[(unsigned char)'\t'] = classMask[(unsigned char)' '];
  for (int pair = 0; pair < PAIR_MASKS; pair++) pairMask[pair] = classMask[pair & 0xFF] | classMask[pair >> 8];
}

const uint8_t* CodePage::getAccentTable() const {
  if (accentTable) return accentTable;
  if (startupDone) logError("internal #2183101");
  return westernAccents;
}

uint32_t CodePage::getSignature(const char* text) const {
  uint32_t signature = 0;
  for (const uint8_t* p = (const uint8_t*)text; *p; p++) signature |= classMask[*p];
  return signature;
}

// The class bits of the two bytes at p, and of the eight.
static inline uint32_t getSignatureOfTwo(const uint32_t* pairMask, const uint8_t* p) {
  uint16_t pair;
  memcpy(&pair, p, 2);
  return pairMask[pair];
}

static inline uint32_t getSignatureOfEight(const uint32_t* pairMask, const uint8_t* p) {
  return getSignatureOfTwo(pairMask, p) | getSignatureOfTwo(pairMask, p + 2) | getSignatureOfTwo(pairMask, p + 4) |
         getSignatureOfTwo(pairMask, p + 6);
}

// Two bytes a look-up, and an OR may take a byte twice: the last eight or
// sixteen bytes are read in one piece even where they overlap the bytes
// before, so that a line costs one guess about its length, not one per byte
// or word at its end.
uint32_t CodePage::getSignature(const char* text, size_t length) const {
  const uint8_t* p = (const uint8_t*)text;
  const uint8_t* end = p + length;
  if (length >= 8) {
    uint32_t a = 0, b = 0;
    if (length > 16)
      for (const uint8_t* lastSixteen = end - 16; p < lastSixteen; p += 16) {
        a |= getSignatureOfEight(pairMask, p);
        b |= getSignatureOfEight(pairMask, p + 8);
      }
    const uint8_t* tail = length > 16 ? end - 16 : (const uint8_t*)text;   // overlaps the last eight
    return a | b | getSignatureOfEight(pairMask, tail) | getSignatureOfEight(pairMask, end - 8);
  }
  if (length >= 4)
    return getSignatureOfTwo(pairMask, p) | getSignatureOfTwo(pairMask, p + 2) | getSignatureOfTwo(pairMask, end - 4) |
           getSignatureOfTwo(pairMask, end - 2);
  if (length >= 2) return getSignatureOfTwo(pairMask, p) | getSignatureOfTwo(pairMask, end - 2);
  return length == 1 ? classMask[p[0]] : 0;
}

uint32_t getClassSignature(const char* text) { return codePage.getSignature(text); }

uint32_t getClassSignatureOfBytes(const char* bytes, size_t length) { return codePage.getSignature(bytes, length); }

namespace {
// The signatures alone: the kinds stay 0.
struct CodePageSignatures final : LineClassifier {
  uint32_t lineSignature(const char* line, size_t length) const override { return codePage.getSignature(line, length); }
  uint32_t recordKind(const char*, const char*) const override { return 0; }
};
const CodePageSignatures codePageAnswers;
}  // namespace

const LineClassifier& codePageSignatures() { return codePageAnswers; }

// ---- byte maps ----------------------------------------------------------------

CharMap::CharMap() { memset(entries, 0, sizeof(entries)); }

void CharMap::markWordChars() {
  for (int c = 1; c < 256; c++)
    if (isWordChar((uint8_t)c)) entries[c] = 1;
}

void CharMap::markNonWordChars() {
  for (int c = 1; c < 256; c++)
    if (!isLetterOrDigitByte((uint8_t)c)) entries[c] = 1;
}

void CharMap::buildFoldTable(bool caseSensitive, bool accentSensitive, bool punctSensitive) {
  memset(entries, 0, sizeof(entries));
  forEachGroup(codePage.getAccentTable(), [&](const AccentGroup& g) {
    entries[g.lower] = g.lower;
    if (g.upper != g.lower) entries[g.upper] = caseSensitive ? g.upper : g.lower;
    if (g.isSingle()) {
      for (const uint8_t* m = g.members; *m; m++) entries[*m] = punctSensitive ? *m : g.lower;
      return;
    }
    for (const uint8_t* m = g.members; m[0] && m[1]; m += 2) {
      uint8_t lower = m[0], upper = m[1];
      if (accentSensitive) {
        entries[lower] = lower;
        entries[upper] = caseSensitive ? upper : lower;
      } else {
        entries[lower] = g.lower;
        entries[upper] = caseSensitive ? g.upper : g.lower;
      }
    }
  });
  if (!accentSensitive) entries[SHARP_S] = 's';
  for (int c = 0; c < 256; c++)
    if (entries[c] == 0) entries[c] = (uint8_t)c;
}

void CharMap::initFoldTable() {
  memset(entries, 0, sizeof(entries));
  buildFoldTable(false, true, true);
}

void CharMap::initUpperToLower() {
  for (int c = 0; c < 256; c++) entries[c] = (uint8_t)c;
  for (int c = 'A'; c <= 'Z'; c++) entries[c] = (uint8_t)(c - 'A' + 'a');
  entries[0xC4] = 0xE4;
  entries[0xD6] = 0xF6;
  entries[0xDC] = 0xFC;
}

void CharMap::mapString(char* text) const {
  for (uint8_t* p = (uint8_t*)text; *p; p++) *p = entries[*p];
}

void CharMap::mapStringCopy(char* dest, const char* src, long destSize) const {
  if (destSize <= 0) return;
  long i = 0;
  for (; i < destSize - 1 && src[i]; i++) dest[i] = (char)entries[(uint8_t)src[i]];
  dest[i] = '\0';
}

// ---- start-up -------------------------------------------------------------------

void initSearchCharClasses(int32_t codePageNumber) {
  codePage.setup(codePageNumber);
  codePage.separatorChars.markNonWordChars();
  codePage.wordChars.markWordChars();
  codePage.upperToLowerChars.initUpperToLower();
}
