// Syntax colouring of a view row: the language of a text from its name (the
// kind byte the line indexer stores with every line), the built-in keyword
// sets, and the row colourer that writes keyword, string, comment and tag
// letters into the still blank cells of a row.
//
// The one idea: one left-to-right scan per row with a small state (plain,
// in a block comment, in a line comment, in a string) and, for markup, a tag
// state beside it. A block comment still open at the end of a row is carried
// into the next line's kind byte. Because the carry is lazy, the composer
// settles the carry of its first text row from the lines above it
// (settleCommentCarry), so that a row looks the same whichever rows were
// composed before; the carry never passes from one text into the next.
//
// Left out: nested comments, escapes inside strings (a backslash before a
// quote does not protect it) and any parsing beyond one row.
#include <cctype>
#include <cstring>

#include "lib/keymap.h"
#include "settings/config.h"
#include "settings/languages.h"
#include "settings/messagelog.h"
#include "text/textstore.h"
#include "view/keywordsets.h"
#include "view/screen.h"
#include "view/view.h"

// ---- limits ------------------------------------------------------------------------

const int32_t EXTENSION_CHARS = 40;        // of a name's extension, looked at
const int32_t KEYWORD_WORD_CHARS = 40;     // a candidate keyword is shorter
const int32_t KEYWORD_OUT_MIN_SIZE = 80;   // collectKeywordWord's out buffer
const int32_t WORD_LIST_CHARS = 30;        // matchWordList takes no longer word
const int32_t HELP_SPAN_DEFAULT = 100;     // help title span without a double blank
// Lines above the first composed row that settle its comment carry; a
// comment opened further up shows only after scrolling over its start.
const int32_t COMMENT_CARRY_LOOKBACK = 2000;

// Scanner states of a row.
enum SyntaxState { STATE_PLAIN = 0, STATE_BLOCK_COMMENT = 1, STATE_LINE_COMMENT = 2, STATE_DOUBLE = 5, STATE_SINGLE = 6 };

// ---- word characters -------------------------------------------------------------------

namespace {
// The identifier characters as a table: the colourer asks at every position.
struct IdentTable {
  bool is[256];
  IdentTable() {
    for (int c = 0; c < 256; c++) is[c] = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  }
};
const IdentTable identTable;
}  // namespace

bool isIdentChar(int c) { return c >= 0 && c < 256 && identTable.is[c]; }

static inline bool isWordByte(char c) { return identTable.is[(unsigned char)c]; }

// ---- language detection ------------------------------------------------------------------

namespace {
struct ExtensionList {
  const char* extensions;   // each entry followed by one blank
  uint32_t value;
  bool adds;                // ORed in rather than replacing the language
};
const ExtensionList extensionLists[] = {
    {".h .hpp .hxx .c .cpp .cc .cxx .c++ .m .mm ", LANGUAGE_C, false},
    {".jav .java .jsp ", LANGUAGE_JAVA, false},
    {".sql ", LANGUAGE_SQL, false},
    {".css ", LANGUAGE_CSS, false},
    {".js .htm .html .shtml ", LANGUAGE_JS, false},
    {".xml ", KIND_XML, true},
    {".htm .html .xml .dtd .php .shtml .jsp ", KIND_MARKUP, true},
};

// The entry as a whole entry of the list: at its start or after a blank.
bool listHasEntry(const char* list, const char* entry) {
  size_t length = strlen(entry);
  for (const char* p = strstr(list, entry); p; p = strstr(p + 1, entry))
    if ((p == list || p[-1] == ' ') && length > 0) return true;
  return false;
}
}  // namespace

uint32_t detectSyntaxLanguage(const char* name, const char* firstLine) {
  uint32_t kind = 0;
  if (name) {
    if (hasPrefix(name, "// help")) return LANGUAGE_HELP;
    const char* dot = strrchr(name, '.');
    if (dot) {
      char extension[EXTENSION_CHARS + 3];
      int32_t n = 0;
      extension[n++] = '.';
      for (const char* p = dot + 1; *p && n < EXTENSION_CHARS && (isWordByte(*p) || *p == '+'); p++)
        extension[n++] = (char)tolower((unsigned char)*p);
      extension[n++] = ' ';
      extension[n] = '\0';
      for (const ExtensionList& list : extensionLists) {
        if (!listHasEntry(list.extensions, extension)) continue;
        if (list.adds)
          kind |= list.value;
        else
          kind = (kind & ~(uint32_t)KIND_LANGUAGE_MASK) | list.value;
      }
    }
  }
  if (kind != 0 || !firstLine) return kind;
  if (hasPrefix(firstLine, "<?xml ")) return KIND_XML | KIND_MARKUP;
  if (compareNoCaseN(firstLine, "<!doctype html", 14) == 0 || compareNoCaseN(firstLine, "<html", 5) == 0)
    return KIND_MARKUP;
  return 0;
}

// ---- keyword sets -----------------------------------------------------------------------

namespace {
const bool setIsCaseSensitive[BUILT_IN_KEYWORD_SETS] = {true, true, true, true, false, false, false, false, true, true};
const int32_t setMinLength[BUILT_IN_KEYWORD_SETS] = {2, 2, 2, 2, 2, 2, 1, 1, 1, 1};
// The built-in keyword sets, built once for the whole program by
// buildKeywordSets and freed by freeKeywordSets (this file).
struct KeywordTables {
  KeyMap* sets[BUILT_IN_KEYWORD_SETS];
  // A set's entries need a non-null value; the sets only answer "is it there".
  char presentMark = 1;
  // The longest word of each set: a longer candidate needs no lookup.
  int32_t maxLength[BUILT_IN_KEYWORD_SETS];
};
KeywordTables keywordTables;
}  // namespace

KeyMap* buildKeywordSet(const char* const* words, bool caseSensitive) {
  KeyMap* set = new (std::nothrow) KeyMap();
  if (!set) {
    logMessage("syntax highlight setup error");
    return nullptr;
  }
  set->setCaseSensitive(caseSensitive);
  for (const char* const* word = words; *word; word++) {
    if (set->put(*word, &keywordTables.presentMark) != 0) {
      logMessage("syntax highlight setup error");
      delete set;
      return nullptr;
    }
  }
  return set;
}

void buildKeywordSets() {
  for (int32_t i = 0; i < BUILT_IN_KEYWORD_SETS; i++) {
    if (!keywordTables.sets[i]) keywordTables.sets[i] = buildKeywordSet(builtInKeywordWords[i], setIsCaseSensitive[i]);
    keywordTables.maxLength[i] = 0;
    for (const char* const* word = builtInKeywordWords[i]; *word; word++)
      if ((int32_t)strlen(*word) > keywordTables.maxLength[i]) keywordTables.maxLength[i] = (int32_t)strlen(*word);
  }
}

void freeKeywordSets() {
  for (KeyMap*& set : keywordTables.sets) {
    delete set;
    set = nullptr;
  }
}

KeyMap* getKeywordSet(int32_t index) {
  return index >= 0 && index < BUILT_IN_KEYWORD_SETS ? keywordTables.sets[index] : nullptr;
}

const char* const* getKeywordSetWords(int32_t index) {
  return index >= 0 && index < BUILT_IN_KEYWORD_SETS ? builtInKeywordWords[index] : nullptr;
}

int32_t getKeywordSetMinLength(int32_t index) {
  return index >= 0 && index < BUILT_IN_KEYWORD_SETS ? setMinLength[index] : 0;
}

int32_t collectKeywordWord(const char* text, int32_t minLength, char* out, int32_t outSize) {
  if (outSize < KEYWORD_OUT_MIN_SIZE) {
    logError("int. #12292351");
    return 0;
  }
  out[0] = '\0';
  if (!text || !*text) return 0;
  int32_t length = 0;
  out[length++] = text[0];
  while (length < KEYWORD_WORD_CHARS && isWordByte(text[length])) {
    out[length] = text[length];
    length++;
  }
  out[length] = '\0';
  if (length < minLength || length >= KEYWORD_WORD_CHARS || isWordByte(text[length])) return 0;
  return length;
}

int32_t isKeywordInSet(const char* word, int32_t length, KeyMap* set) {
  if (!set || !word) return 0;
  return set->isSet(word) ? length : 0;
}

int32_t matchWordList(const char* text, const char* const* words, bool caseSensitive, int32_t minLength) {
  int32_t length = 0;
  while (isWordByte(text[length])) length++;
  if (length < minLength || length > WORD_LIST_CHARS || length == 0) return 0;
  for (const char* const* word = words; *word; word++) {
    const char* entry = *word;
    if (caseSensitive && (entry[0] != text[0] || (entry[0] && entry[1] != text[1]))) continue;
    if ((int32_t)strlen(entry) != length) continue;
    if (compareN(entry, text, length, caseSensitive) == 0) return length;
  }
  return 0;
}

// ---- the row scanner --------------------------------------------------------------------------

namespace {
// What one row is scanned with.
struct SyntaxRules {
  const char* lineComment;    // "" none
  const char* blockStart;
  const char* blockEnd;
  bool markup;                // tag colouring, "<!--" and "-->"
  int32_t languageValue;      // 1..5 for the built-in sets, else 0
  const Language* language;   // a configured language, or null
};

// A delimiter of a row's rules with its length; most positions fail on the
// first character, so that is compared first.
struct Delimiter {
  const char* text;
  int32_t length;
  void set(const char* value) {
    text = value;
    length = (int32_t)strlen(value);
  }
  bool startsAt(const char* at) const {
    if (length == 0 || at[0] != text[0]) return false;
    if (length == 1) return true;
    if (at[1] != text[1]) return false;
    return length == 2 || strncmp(at + 2, text + 2, (size_t)length - 2) == 0;
  }
};

SyntaxRules rulesFor(uint8_t kind, const Language* language) {
  SyntaxRules rules;
  rules.markup = language ? language->extendsXml != 0 : (kind & KIND_MARKUP) != 0;
  bool xml = (kind & KIND_XML) != 0;
  int32_t value = kind & 0x3F;
  rules.language = language;
  rules.languageValue = !language && value >= LANGUAGE_C && value <= LANGUAGE_JS ? value : 0;
  rules.lineComment = rules.blockStart = rules.blockEnd = "";
  if (rules.markup) {
    rules.blockStart = "<!--";
    rules.blockEnd = "-->";
  } else if (language) {
    rules.lineComment = language->commentLine;
    rules.blockStart = language->commentStart;
    rules.blockEnd = language->commentEnd;
  } else if (value == LANGUAGE_SQL) {
    rules.lineComment = "--";
    rules.blockStart = "/*";
    rules.blockEnd = "*/";
  } else if (value == LANGUAGE_CSS) {
    rules.blockStart = "/*";
    rules.blockEnd = "*/";
  } else if (!xml) {
    rules.lineComment = "//";
    rules.blockStart = "/*";
    rules.blockEnd = "*/";
  }
  return rules;
}

// Scans one row of text from state; with letters given, writes one letter
// per character before letterLimit (blank for none) and terminates them at
// the smaller of letterLimit and length. Returns the state at the row's end.
int32_t scanRow(const char* text, int32_t length, const SyntaxRules& rules, int32_t state, char* letters,
                int32_t letterLimit) {
  int32_t tagState = 0;   // 0 outside a tag, 1 in its name, 2 among its attributes
  Delimiter lineComment, blockStart, blockEnd;
  lineComment.set(rules.lineComment);
  blockStart.set(rules.blockStart);
  blockEnd.set(rules.blockEnd);
  char word[KEYWORD_OUT_MIN_SIZE];
  int32_t lettered = letters ? (letterLimit < length ? letterLimit : length) : 0;
  auto mark = [&](int32_t from, int32_t count, char letter) {
    if (!letters) return;
    for (int32_t k = from; k < from + count && k < lettered; k++) letters[k] = letter;
  };
  if (letters) {
    memset(letters, ATTR_PLAIN, (size_t)lettered);
    letters[lettered] = '\0';
  }
  // Without letters to write and without a configured language only quotes
  // and delimiters change the state; every other character is skipped. A
  // row with letters turns to that once it is past its letters.
  bool stateOnly = !letters && !rules.language;
  bool interesting[256] = {};
  interesting[(unsigned char)'"'] = interesting[(unsigned char)'\''] = true;
  for (const Delimiter* d : {&lineComment, &blockStart, &blockEnd})
    if (d->length > 0) interesting[(unsigned char)d->text[0]] = true;
  int32_t i = 0;
  while (i < length) {
    if (letters && i >= lettered && !rules.language) {
      letters = nullptr;
      stateOnly = true;
    }
    if (stateOnly && !interesting[(unsigned char)text[i]]) {
      i++;
      continue;
    }
    const char* at = text + i;
    char c = *at;
    bool inString = state == STATE_DOUBLE || state == STATE_SINGLE;
    if (c == '"' && (state == STATE_DOUBLE || state == STATE_PLAIN)) {
      mark(i, 1, ATTR_STRING);
      state = state == STATE_DOUBLE ? STATE_PLAIN : STATE_DOUBLE;
      i++;
      continue;
    }
    if (c == '\'' && (state == STATE_SINGLE || state == STATE_PLAIN)) {
      mark(i, 1, ATTR_STRING);
      state = state == STATE_SINGLE ? STATE_PLAIN : STATE_SINGLE;
      i++;
      continue;
    }
    if ((state == STATE_PLAIN || state == STATE_BLOCK_COMMENT) && blockStart.startsAt(at)) {
      mark(i, blockStart.length, ATTR_COMMENT);
      state = STATE_BLOCK_COMMENT;
      i += blockStart.length;
      continue;
    }
    if ((state == STATE_PLAIN || state == STATE_LINE_COMMENT) && lineComment.startsAt(at)) {
      mark(i, lineComment.length, ATTR_COMMENT);
      state = STATE_LINE_COMMENT;
      i += lineComment.length;
      continue;
    }
    if (!inString && blockEnd.startsAt(at)) {
      mark(i, blockEnd.length, ATTR_COMMENT);
      state = STATE_PLAIN;
      i += blockEnd.length;
      continue;
    }
    if (state != STATE_PLAIN) {
      mark(i, 1, inString ? ATTR_STRING : ATTR_COMMENT);
      i++;
      continue;
    }
    // Plain text: keywords, then tags.
    int32_t matched = 0;
    char letter = 0;
    bool afterWordChar = i > 0 && isWordByte(text[i - 1]);
    if (rules.language) {
      if (c != ' ' && c != '\t' && !(afterWordChar && isWordByte(c)))
        matched = rules.language->matchKeyword(at, &letter);
    } else if (rules.languageValue && !afterWordChar && letters) {
      // (Built-in keywords hold no quote or remark delimiter, so a scan
      // for the end state alone need not look them up.)
      int32_t first = (rules.languageValue - 1) * 2;
      int32_t wordLength = collectKeywordWord(at, setMinLength[first], word, (int32_t)sizeof(word));
      if (wordLength > 0 && (wordLength <= keywordTables.maxLength[first] || wordLength <= keywordTables.maxLength[first + 1])) {
        if (wordLength <= keywordTables.maxLength[first] && isKeywordInSet(word, wordLength, keywordTables.sets[first])) {
          matched = wordLength;
          letter = ATTR_KEYWORD_FIRST;
        } else if (wordLength <= keywordTables.maxLength[first + 1] && isKeywordInSet(word, wordLength, keywordTables.sets[first + 1])) {
          matched = wordLength;
          letter = ATTR_KEYWORD_SECOND;
        }
      }
    }
    if (matched > 0) {
      mark(i, matched, letter);
      i += matched;
      continue;
    }
    if (rules.markup && letters) {
      char tagLetter = ATTR_PLAIN;
      if (tagState == 0) {
        if (c == '<') {
          tagLetter = ATTR_KEYWORD_SECOND;
          tagState = 1;
        } else if (c == '>') {
          tagLetter = ATTR_KEYWORD_SECOND;
        }
      } else if (tagState == 1) {
        if (c == '>') {
          tagLetter = ATTR_KEYWORD_SECOND;
          tagState = 0;
        } else if (isspace((unsigned char)c)) {
          tagState = 2;
        } else {
          tagLetter = ATTR_KEYWORD_SECOND;
        }
      } else {
        if (c == '/' || c == '?') {
          tagLetter = ATTR_KEYWORD_SECOND;
          tagState = 1;
        } else if (c == '>') {
          tagLetter = ATTR_KEYWORD_SECOND;
          tagState = 0;
        } else {
          tagLetter = ATTR_KEYWORD_FIRST;
        }
      }
      letters[i] = tagLetter;
    }
    i++;
  }
  return state;
}

// The letter of a help line, 0 for none.
char helpLineLetter(const char* text) {
  char letter = 0;
  if (hasPrefix(text, "Chapter ")) letter = ATTR_HELP_CHAPTER;
  if (text[0] == '[') letter = ATTR_HELP_INDEX;
  int32_t upper = 0;
  bool lower = false;
  for (const char* p = text; *p; p++) {
    if (islower((unsigned char)*p)) lower = true;
    if (isupper((unsigned char)*p)) upper++;
  }
  if (!lower && upper > 3) letter = ATTR_HELP_CHAPTER;
  return letter;
}

// The first text line of the block: behind its record header lines.
int32_t firstTextLine(const TextStore* store, TextBlock* block) {
  int32_t first = block->firstLine;
  if (store->hasRecordPrefix && block->lineCount > 0 && store->startsWithRecordPrefix(block->getLine(0)))
    first += store->shortPrefix ? 1 : 2;
  return first;
}
}  // namespace

// ---- the row colourer ---------------------------------------------------------------------------

void View::colourSyntax(int32_t line, const char* text, char* attrs, int32_t width, const Language* language) {
  uint8_t kind = *getLineFlags(line, 0);
  if (!language && (kind & 0x7F) == 0) return;
  int32_t length = (int32_t)strnlen(text, VIEW_LINE_BUFFER_SIZE - 1);
  int32_t offset = search.state.horizontalOffset;

  if (!language && (kind & 0x3F) == LANGUAGE_HELP) {
    char letter = helpLineLetter(text);
    if (!letter) return;
    const char* doubleBlank = strstr(text, "  ");
    int32_t end = doubleBlank ? (int32_t)(doubleBlank - text) : HELP_SPAN_DEFAULT;
    if (end - offset < width - 2)
      for (int32_t column = offset > 0 ? offset : 0; column < end; column++) attrs[column - offset] = letter;
    return;
  }

  SyntaxRules rules = rulesFor(kind, language);
  int32_t startState = (kind & KIND_IN_COMMENT) ? STATE_BLOCK_COMMENT : STATE_PLAIN;
  // Letters are needed only as far as the row shows the line.
  int32_t shownEnd = offset > 0 ? offset + width : width;
  int32_t endState = scanRow(text, length, rules, startState, composer.syntaxBuffer, shownEnd);

  // The carry goes to the next line of the same text only.
  if (getFilterMode() == FILTER_MODE_NONE && !isEditing() && load.store) {
    TextBlock* block = load.store->getBlockForLine(line);
    uint32_t* next = load.store->getLineFlagsForUpdate(line + 1);
    if (block && line + 1 < block->endLine && line + 1 < load.store->getLineCount()) {
      if (endState == STATE_BLOCK_COMMENT)
        *next |= KIND_IN_COMMENT;
      else
        *next &= ~(uint32_t)KIND_IN_COMMENT;
    }
  }

  if (offset < 0 || offset + width > VIEW_LINE_BUFFER_SIZE - 1) return;
  for (int32_t cell = 0; cell < width && offset + cell < length; cell++)
    if (attrs[cell] == ATTR_PLAIN) attrs[cell] = composer.syntaxBuffer[offset + cell];
  attrs[width] = '\0';
}

void View::settleCommentCarry(int32_t line) {
  if (getFilterMode() != FILTER_MODE_NONE || isEditing() || !load.store || line <= 0 || line >= load.store->getLineCount())
    return;
  TextBlock* block = load.store->getBlockForLine(line);
  uint32_t* flags = load.store->getLineFlagsForUpdate(line);
  if (!block || line < block->firstLine || line >= block->endLine) return;
  int32_t first = firstTextLine(load.store, block);
  int32_t from = line - COMMENT_CARRY_LOOKBACK > first ? line - COMMENT_CARRY_LOOKBACK : first;
  const Language* language = liveConfig.languages.findForBlock(block->name, &block->languageCache);
  int32_t tabSize = search.state.tabSize > 0 ? search.state.tabSize : 1;
  int32_t stateNow = STATE_PLAIN;
  for (int32_t l = from; l < line; l++) {
    uint32_t flagWord = 0;
    const char* raw = load.store->getLineAndFlags(l, &flagWord);
    uint8_t kind = (uint8_t)(flagWord & LINE_KIND_MASK);
    if (!language && ((kind & 0x7F) == 0 || (kind & 0x3F) == LANGUAGE_HELP)) {
      stateNow = STATE_PLAIN;
      continue;
    }
    // The row is the expanded line; the built-in delimiters hold no blank, so
    // the raw line gives the same states whenever its expansion is not cut.
    const char* row = raw;
    size_t rawLength = strlen(raw);
    int32_t length = (int32_t)rawLength;
    if (language || (rawLength + 1) * (size_t)tabSize >= (size_t)VIEW_LINE_BUFFER_SIZE - 1) {
      expandTabs(raw, composer.syntaxBuffer, VIEW_LINE_BUFFER_SIZE, 0, nullptr, 0);
      row = composer.syntaxBuffer;
      length = (int32_t)strnlen(composer.syntaxBuffer, VIEW_LINE_BUFFER_SIZE - 1);
    }
    int32_t end = scanRow(row, length, rulesFor(kind, language), stateNow, nullptr, 0);
    stateNow = end == STATE_BLOCK_COMMENT ? STATE_BLOCK_COMMENT : STATE_PLAIN;
  }
  if (stateNow == STATE_BLOCK_COMMENT)
    *flags |= KIND_IN_COMMENT;
  else
    *flags &= ~(uint32_t)KIND_IN_COMMENT;
}
