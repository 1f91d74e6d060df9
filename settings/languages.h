// Syntax-colouring languages defined in the configuration file by blocks
// from "<Language " to "</Language>": the extensions a language claims, its
// remark syntax, whether it extends the built-in XML colouring, and up to six
// groups of keywords, each with its own colour letter.
//
// The one idea: a language keeps its keywords in one sorted table, with a
// parallel table of group bits, so the colouring finds the longest keyword
// at a text position by narrowing the range by halves and scanning the rest.
//
// Left out: colouring itself (the views do that) and any nesting of blocks.
// The text block a language is looked up for is named by its file name and
// the block's cached index, so this module needs nothing of the text store.
#pragma once

#include <cstdint>

#include "lib/tables.h"

// ---- limits -----------------------------------------------------------------------

const int32_t LANGUAGE_LIMIT = 1010;           // languages a table can hold
const int32_t LANGUAGE_ATTR_NAME_CHARS = 189;  // longest attribute name
const int32_t LANGUAGE_ATTR_VALUE_CHARS = 589; // longest attribute value
const int32_t LANGUAGE_EXTENSION_CHARS = 30;   // of a file name's extension, looked up
const int32_t KEYWORD_GROUPS = 6;

// Results of LanguageTable::readAttribute.
enum AttributeResult : int32_t {
  ATTRIBUTE_READ = 0,
  ATTRIBUTE_LIST_END = -1,          // '>' instead of an attribute
  ATTRIBUTE_NAME_TOO_LONG = 4,
  ATTRIBUTE_TEXT_END = 5,
  ATTRIBUTE_NO_OPENING_QUOTE = 6,
  ATTRIBUTE_NO_CLOSING_QUOTE = 7,
  ATTRIBUTE_VALUE_TOO_LONG = 8,
};

// ---- one language -------------------------------------------------------------------

// Invariant: keywords is sorted (strcmp, or ignoring case with noCase) and
// holds no word twice; groupMasks has one entry per keyword.
struct Language {
  char* name;               // value of the name attribute, owned
  char* extensions;         // " ext1 ext2 ... " lower case, owned; a whole extension is " ext "
  char* commentLine;        // line remark start, owned, may be empty
  char* commentStart;       // block remark delimiters, owned, may be empty
  char* commentEnd;
  uint8_t extendsXml;       // extends="xml" was given
  uint8_t noCase;           // opt="nocase": keywords compare without case
  StringTable keywords;     // sorted
  LongTable groupMasks;     // per keyword: bit n for group n (1..6)

  Language(const char* name, const char* commentLine, const char* commentStart, const char* commentEnd,
           bool extendsXml, bool noCase);
  ~Language();
  Language(const Language&) = delete;
  Language& operator=(const Language&) = delete;

  // Builds extensions from a blank-separated list. 0, or 9 out of memory.
  [[nodiscard]] int32_t setExtensions(const char* text);
  // The length of the longest keyword starting at text as a whole word, and
  // its colour letter; 0 when none.
  int32_t matchKeyword(const char* text, char* outLetter) const;
  // The colour letter of a group mask: the highest-priority group it holds.
  static char letterOfGroups(int32_t mask);
  // The group number 1..6 a Keywords name stands for, 0 for none.
  static int32_t groupOfName(const char* name);
};

// ---- the table of a Config -------------------------------------------------------------

// Plain data, so that a Config can be zeroed as a whole. Invariant:
// languages[0..count-1] are owned; the slots behind count are null.
struct LanguageTable {
  int32_t count;                       // languages held
  Language* languages[LANGUAGE_LIMIT];
  char attributeName[LANGUAGE_ATTR_NAME_CHARS + 1];     // parser scratch
  char attributeValue[LANGUAGE_ATTR_VALUE_CHARS + 1];   // parser scratch

  // Parses one block at the cursor: 0 when it was added or skipped (the
  // cursor then stands behind it), 1 when the text holds no "<Language",
  // 9 out of memory, else a syntax error number with *errorPosition near
  // the fault. A full table drops the block with a message and gives 0.
  [[nodiscard]] int32_t parseLanguage(const char*& cursor, const char** errorPosition);
  // Reads name="value" into the two texts (see the ATTRIBUTE_ results).
  [[nodiscard]] int32_t readAttribute(const char*& cursor, char* name, char* value);
  // Inserts one word (entities &amp; &lt; &gt; mapped) into the sorted list,
  // ORing the group bit into an equal entry. 0, or 9 out of memory.
  [[nodiscard]] int32_t addKeyword(Language* language, const char* word, int32_t group);
  // Every whitespace-separated word of text. 0, or 9 out of memory.
  // The keyword groups of a language block; error receives a fault of
  // the block's form.
  [[nodiscard]] int32_t readKeywordGroups(Language* language, const char*& p, int32_t* error);
  [[nodiscard]] int32_t addKeywordList(Language* language, const char* text, int32_t group);

  // The language of a text by its file name: the extension after the last
  // '.', looked up in table order. cachedIndex is the block's cache (-1 none),
  // checked first and updated. Null when none claims it.
  Language* findForBlock(const char* fileName, int32_t* cachedIndex);

  int32_t getCount() const { return count; }
  Language* getLanguage(int32_t index) const;   // null outside 0..count-1

  // Deletes every language and zeroes the table.
  void clear();
};
