// The clipboard word-group match: every word a view shows that also occurs
// in a text on the clipboard is coloured one way, every other word another,
// so a list of names can be compared with a file at a glance. The words of
// the clipboard text, folded like the find mask, are kept in a hash set; the
// composer asks View::markClipWords to colour each composed line.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

struct CharMap;

const uint8_t ATTR_CLIP_WORD_FOUND = 28;     // 0x1C: the word is in the clipboard text
const uint8_t ATTR_CLIP_WORD_MISSING = 29;   // 0x1D: it is not
const int32_t CLIP_WORD_TEXT_LIMIT = 1000000;   // bytes of clipboard text the match accepts
const int32_t CLIP_WORD_BLOCK_SLACK = 4096;     // bytes a clipboard block may hold beyond its text
const int32_t CLIP_WORD_MAX_LENGTH = 189;       // longer words keep their attributes

// The folded words of one clipboard text. Words are runs of letters, digits
// and '_' after folding.
struct ClipWordSet {
  std::unordered_set<std::string> words;

  // Adds every word of the text, folded by the table.
  void addWords(const char* text, const CharMap& fold);
  bool contains(const char* word, int32_t length) const;
};

// Colours the words of one line (its first cells bytes) in attrs: found
// words 28, others 29; words longer than CLIP_WORD_MAX_LENGTH are left alone.
// A word that runs past the last cell is coloured up to it.
void markClipWordCells(const ClipWordSet& set, const CharMap& fold, const char* text, uint8_t* attrs, int32_t cells);
