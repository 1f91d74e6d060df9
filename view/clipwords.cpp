// The clipboard word-group match (see clipwords.h).
#include "view/clipwords.h"

#include <cstdlib>

#include "lib/basic.h"
#include "search/codepage.h"
#include "settings/messagelog.h"
#include "text/clipboard.h"
#include "view/view.h"

// ---- the word set --------------------------------------------------------------------

static bool isFoldedWordChar(const CharMap& fold, uint8_t c) { return codePage.wordChars.entries[fold.entries[c]] != 0; }

// The loop also visits the closing NUL, so a word ending with the text is inserted before the
// break. Repeated words, and words the fold makes equal, share one entry.
void ClipWordSet::addWords(const char* text, const CharMap& fold) {
  std::string word;
  for (const uint8_t* at = (const uint8_t*)text;; at++) {
    uint8_t c = *at;
    if (c && isFoldedWordChar(fold, c)) {
      word.push_back((char)fold.entries[c]);
      continue;
    }
    // Neighbouring separators leave the word empty, and the check keeps an empty string out of the
    // set.
    if (!word.empty()) words.insert(word);
    word.clear();
    if (!c) break;
  }
}

bool ClipWordSet::contains(const char* word, int32_t length) const {
  return words.count(std::string(word, (size_t)length)) != 0;
}

// ---- marking a line ----------------------------------------------------------------

void markClipWordCells(const ClipWordSet& set, const CharMap& fold, const char* text, uint8_t* attrs, int32_t cells) {
  // No terminator is written here, because contains takes the length.
  char folded[CLIP_WORD_MAX_LENGTH + 1];
  int32_t i = 0;
  while (i < cells && text[i]) {
    if (!isFoldedWordChar(fold, (uint8_t)text[i])) {
      i++;
      continue;
    }
    int32_t start = i;
    while (text[i] && isFoldedWordChar(fold, (uint8_t)text[i])) i++;
    // The scan ignores the cell limit so that a cut word is looked up whole: with 800 cells, a
    // word at 795 to 804 has length 10, and only 795 to 799 are coloured.
    int32_t length = i - start;
    // Keeps the copy within the buffer; i is already past the word, so the loop moves on.
    if (length > CLIP_WORD_MAX_LENGTH) continue;
    for (int32_t k = 0; k < length; k++) folded[k] = (char)fold.entries[(uint8_t)text[start + k]];
    uint8_t attr = set.contains(folded, length) ? ATTR_CLIP_WORD_FOUND : ATTR_CLIP_WORD_MISSING;
    int32_t end = i < cells ? i : cells;
    for (int32_t k = start; k < end; k++) attrs[k] = attr;
  }
}

// ---- the view's operations ---------------------------------------------------------

void View::markClipWords(const char* text, char* attrs, int32_t cells) {
  if (!composer.clipWordList) return;
  markClipWordCells(*composer.clipWordList, search.wordFold, text, (uint8_t*)attrs, cells);
}

// The set's pointer is also the on/off state: null means off.
void View::toggleClipWordMatch() {
  if (composer.clipWordList) {
    delete composer.clipWordList;
    composer.clipWordList = nullptr;
    (void)setStatus("Clipboard word group match off.", true, true);
    composeAndRedraw();
    return;
  }
  int32_t rc = 0;
  num size = 0;
  // The clipboard's memory block may be larger than the text in it (its
  // terminator, an allocator's rounding): a block far over the limit is
  // refused unread, and the text read decides at the limit itself.
  (void)clipboard.getText(&rc, false, &size, true);   // size only: nothing to free
  // A block of 1,003,000 bytes passes here and is judged by the size from the second call.
  if (size > CLIP_WORD_TEXT_LIMIT + CLIP_WORD_BLOCK_SLACK) {
    (void)setStatus("Clipboard text too large. Select less than 1 MB.", true, false);
    return;
  }
  char* text = clipboard.getText(&rc, false, &size, false);
  // Without text the match stays off and no status is set here.
  if (!text) return;
  if (size > CLIP_WORD_TEXT_LIMIT) {
    free(text);
    (void)setStatus("Clipboard text too large. Select less than 1 MB.", true, false);
    return;
  }
  ClipWordSet* set = new (std::nothrow) ClipWordSet();
  if (set) {
    try {
      set->addWords(text, search.wordFold);
    } catch (const std::bad_alloc&) {
      // A partly filled set would colour words as missing that are in the text, so it is dropped
      // whole.
      delete set;
      set = nullptr;
    }
  }
  // The set holds its own copies of the words, so the text can go now.
  free(text);
  if (!set) {
    (void)logError("out of memory");
    return;
  }
  // The composer keeps the set until the next toggle deletes it.
  composer.clipWordList = set;
  (void)setStatus("Clipboard word group match on.", true, true);
  composeAndRedraw();
}
