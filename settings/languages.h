// The language blocks of the configuration file ("<Language " up to
// "</Language>"), kept in file order as the table of a Config.
//
// This module only takes the blocks over: each one is stored as the text the
// file gave, so that the syntax colouring can build its languages from them
// (extensions, remark syntax, keyword groups). Until that builder exists a
// block counts as one language and nothing is checked inside it.
#pragma once

#include <cstdint>

const int32_t LANGUAGE_LIMIT = 1010;   // blocks a table can hold

// Plain data, so that a Config can be zeroed as a whole. Invariant:
// blockTexts[0..count-1] are owned heap texts; the slots behind count are null.
struct LanguageTable {
  int32_t count;                       // blocks taken over
  char* blockTexts[LANGUAGE_LIMIT];    // each from "<Language" to "</Language>" inclusive

  // Takes one block over. The cursor points at "<Language" and the block
  // ends at the text's terminator or at the first "</Language>"; the cursor
  // is moved behind it. 0 when the block was stored (or dropped, see
  // below), 1 when the text holds no "<Language"; another number is a syntax
  // error with *errorPosition inside the block. A full table drops the
  // block with a message and gives 0, like a skipped language.
  int32_t parseLanguage(const char*& cursor, const char** errorPosition);

  // The text of block index, or null outside 0..count-1.
  const char* getBlockText(int32_t index) const;

  // Frees every block and zeroes the table.
  void clear();
};
