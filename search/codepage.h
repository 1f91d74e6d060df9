// The code page as the search sees it: a character-class mask per byte value
// and the accent groups, from which 256-entry byte maps are built that make a
// search blind to case, accents or punctuation.
//
// The one idea: a line's signature is the OR of the class masks of its bytes,
// computed once at load time. A term needs every class bit of its own bytes,
// so a line whose signature lacks one of them cannot contain the term. The
// masks are built so that every byte and every byte it may fold to share one
// bit; a signature can then say "maybe" wrongly, never "no".
//
// Only single-byte ANSI code pages; 1250 and 1252 have their own accent
// groups, every other code page uses the western ones.
#pragma once

#include <cstddef>
#include <cstdint>

const int PAIR_MASKS = 65536;   // entries of CodePage::pairMask

// ---- records --------------------------------------------------------------

const int CHAR_MAP_SIZE = 266;   // entries 0..255 used

// A byte map: either class flags (0 or 1) or a fold table of mapped bytes.
struct CharMap {
  uint8_t entries[CHAR_MAP_SIZE];

  CharMap();
  void markWordChars();
  void markNonWordChars();
  void buildFoldTable(bool caseSensitive, bool accentSensitive, bool punctSensitive);
  void initFoldTable();
  void initUpperToLower();
  void mapString(char* text) const;
  // Copies src mapped into dest, cut to destSize - 1 characters.
  void mapStringCopy(char* dest, const char* src, long destSize) const;
  uint8_t mapChar(uint8_t c) const { return entries[c]; }
};

// The code page in use and the byte maps built from it, one for the whole
// program (codePage), owned by search/codepage.cpp and set up by
// initSearchCharClasses.
struct CodePage {
  int32_t number;              // code page number, as the system reports it
  const char* name;            // "central europe", "western europe", or null
  const uint8_t* accentTable;  // accent groups in use, null before setup
  uint32_t classMask[256];     // class bits of each byte; only bits 8..31 set
  uint32_t pairMask[PAIR_MASKS];    // class bits of each two bytes, either order
  CharMap wordChars;           // 1 for letters, digits and "_"
  CharMap separatorChars;      // 1 for every other byte 1..255
  CharMap upperToLowerChars;   // A..Z and three umlauts to lower case

  CodePage();
  void setup(int32_t codePageNumber);
  const uint8_t* getAccentTable() const;
  uint32_t getSignature(const char* text) const;
  // The same of the length bytes at text, NULs included.
  uint32_t getSignature(const char* text, size_t length) const;
};

extern CodePage codePage;

// ---- helpers --------------------------------------------------------------

// The OR of the class masks of every byte of text, with the global code page.
uint32_t getClassSignature(const char* text);
// The same of the length bytes at bytes, NULs included: the line signature
// of the text blocks.
uint32_t getClassSignatureOfBytes(const char* bytes, size_t length);
// The line classifier (text/lineclassifier.h) of the search alone: the
// signatures of getClassSignatureOfBytes, every record of kind 0. The
// program's own (view/lineclasses.h) adds the kinds.
struct LineClassifier;
const LineClassifier& codePageSignatures();

// Bytes above this threshold and below 255 count as letters. 255, the
// library's default, admits no byte above 127.
const int32_t HIGH_LETTER_THRESHOLD = 255;

inline bool isLetterOrDigitByte(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         ((int32_t)c > HIGH_LETTER_THRESHOLD && c < 255);
}

// Word characters of the search's whole-word matching and the word counter.
inline bool isWordChar(uint8_t c) { return isLetterOrDigitByte(c) || c == '_'; }
// Word characters of the mouse word selection; the same class.
inline bool isMouseWordChar(uint8_t c) { return isLetterOrDigitByte(c) || c == '_'; }

// Start-up: the code page and the two word-class tables, once.
void initSearchCharClasses(int32_t codePageNumber);
