// Language blocks of the configuration file: the block parser, the sorted
// keyword table of each language and the lookups of the colouring.
#include "settings/languages.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "lib/basic.h"
#include "lib/result.h"
#include "settings/messagelog.h"

// ---- out-of-memory tags ---------------------------------------------------------------

const int32_t OOM_LANGUAGE_TEXT = 2104001;
const int32_t OOM_LANGUAGE_EXTENSIONS = 2104002;
const int32_t OOM_LANGUAGE = 2104003;
const int32_t OOM_LANGUAGE_KEYWORD = 2104004;

// ---- helpers --------------------------------------------------------------------------

static char* dupText(const char* text) {
  if (!text) text = "";
  return dupBytes(text, (long)strlen(text));
}

static bool isSpaceChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

static void skipSpace(const char*& cursor) {
  while (*cursor && isSpaceChar(*cursor)) cursor++;
}

// The cast keeps characters above 127 from reaching isalnum as negative numbers, which it does not
// accept.
static bool isWordChar(char c) { return isalnum((unsigned char)c) || c == '_'; }

// The keyword of the table against the text over the keyword's length:
// below 0 the keyword sorts before the text (and is no prefix of it), 0 it is
// a prefix of the text, above 0 it sorts after the text.
static int compareKeywordToText(const char* keyword, const char* text, bool noCase) {
  size_t length = strlen(keyword);
  return noCase ? compareNoCaseN(keyword, text, (long)length) : strncmp(keyword, text, length);
}

// ---- one language -------------------------------------------------------------------

Language::Language(const char* nameText, const char* lineText, const char* startText, const char* endText,
                   bool extendsXmlFlag, bool noCaseFlag)
    : name(dupText(nameText)),
      extensions(dupText("")),
      commentLine(dupText(lineText)),
      commentStart(dupText(startText)),
      commentEnd(dupText(endText)),
      extendsXml(extendsXmlFlag ? 1 : 0),
      noCase(noCaseFlag ? 1 : 0) {}

// free accepts null, so a language whose constructor ran out of memory for some texts can be
// deleted like a whole one.
Language::~Language() {
  free(name);
  free(extensions);
  free(commentLine);
  free(commentStart);
  free(commentEnd);
}

// Keeps the list with a blank at each end, so findForBlock can search for an extension together
// with its blanks: "c h" becomes " c h ", 3 + 3 bytes with the terminator. The old list is freed
// only once the new one exists, so a failure leaves it in place. The text must not be null.
int32_t Language::setExtensions(const char* text) {
  size_t length = strlen(text);
  char* built = (char*)malloc(length + 3);
  if (!built) return reportOutOfMemory(OOM_LANGUAGE_EXTENSIONS, (num)length + 3) + RESULT_REPORTED;
  built[0] = ' ';
  memcpy(built + 1, text, length);
  built[length + 1] = ' ';
  built[length + 2] = '\0';
  changeCase(built, 2);
  free(extensions);
  extensions = built;
  return RESULT_DONE;
}

// Picks one letter when a keyword belongs to several groups; bit n stands for group n, and the
// order array decides which wins. Mask 66 has bits 1 and 6 set: group 6 is tried first, so the
// answer is 'c', not 'i'.
char Language::letterOfGroups(int32_t mask) {
  static const int32_t order[KEYWORD_GROUPS] = {6, 5, 1, 2, 3, 4};
  static const char letters[KEYWORD_GROUPS + 1] = {0, 'i', 'I', 'k', 'K', 'b', 'c'};
  for (int32_t group : order)
    if (mask & (1 << group)) return letters[group];
  return 0;
}

// Looks for the known names anywhere inside the given one and takes the first hit in table order.
// The numbered names must stay ahead of the bare ones: "type2" gives 4, but with "type" first it
// would give 6. 0 means no known name.
int32_t Language::groupOfName(const char* groupName) {
  static const char* const names[] = {"keys1", "keys2", "keys3", "keys4", "keys5", "keys6",
                                      "instre1", "type1", "instre2", "type2", "instre", "type"};
  static const int32_t groups[] = {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6};
  for (size_t i = 0; i < sizeof(groups) / sizeof(groups[0]); i++)
    if (strstr(groupName, names[i])) return groups[i];
  return 0;
}

// The longest keyword that begins the text. The keywords that do so all
// sort at or before the text, and of two such the longer sorts later, so the
// first one met walking back from the last keyword not after the text is
// the longest. Prefix keywords are why a plain narrowing would not do: a
// keyword sorts before the longer keywords it begins.
int32_t Language::matchKeyword(const char* text, char* outLetter) const {
  if (outLetter) *outLetter = 0;
  int32_t count = keywords.count;
  if (count == 0 || !text || !*text) return 0;
  bool fold = noCase != 0;
  int32_t lo = 0, hi = count;   // keywords [0, lo) are not after the text
  // Entries from hi on sort after the text. With "do", "double", "int" and the text "double x",
  // mid 1 compares 0 and lo becomes 2, then "int" sorts after and hi becomes 2; the walk back
  // starts at entry 1, "double", and the answer is 6.
  while (lo < hi) {
    int32_t mid = lo + (hi - lo) / 2;
    if (compareKeywordToText(keywords.entries[mid], text, fold) <= 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  int32_t found = -1;
  for (int32_t i = lo - 1; i >= 0; i--) {
    const char* keyword = keywords.entries[i];
    bool sameStart = fold ? tolower((unsigned char)keyword[0]) == tolower((unsigned char)text[0])
                          : keyword[0] == text[0];
    // A keyword with another first character cannot begin the text, and in sorted order neither
    // can those before it, so the walk may end here.
    if (!sameStart) break;
    if (compareKeywordToText(keyword, text, fold) == 0) {
      found = i;
      break;
    }
  }
  if (found < 0) return 0;
  const char* keyword = keywords.entries[found];
  int32_t length = (int32_t)strlen(keyword);
  if (length == 0) return 0;
  // A keyword ending in a word character must not stop inside a word: "do" does not match "done".
  // One ending in a sign, such as "&", may be followed by anything. text[length] can be read
  // because the whole keyword matched, so at worst it is the terminator.
  if (isWordChar(keyword[length - 1]) && isWordChar(text[length])) return 0;
  if (outLetter) *outLetter = letterOfGroups(groupMasks.values[found]);
  return length;
}

// ---- the table: keywords ------------------------------------------------------------

int32_t LanguageTable::addKeyword(Language* language, const char* word, int32_t group) {
  if (!language || !word || !*word || group < 1 || group > KEYWORD_GROUPS) return RESULT_DONE;
  if (!strcmp(word, "&amp;"))
    word = "&";
  else if (!strcmp(word, "&lt;"))
    word = "<";
  else if (!strcmp(word, "&gt;"))
    word = ">";
  // The table is ordered by the same case rule that matchKeyword searches with, so noCase must not
  // change once keywords are in.
  bool fold = language->noCase != 0;
  StringTable& words = language->keywords;
  // Binary search for the first entry not below the word.
  int32_t lo = 0, hi = words.count;
  while (lo < hi) {
    int32_t mid = lo + (hi - lo) / 2;
    int c = fold ? compareNoCase(words.entries[mid], word) : strcmp(words.entries[mid], word);
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  int32_t bit = 1 << group;
  if (lo < words.count) {
    const char* entry = words.entries[lo];
    if ((fold ? compareNoCase(entry, word) : strcmp(entry, word)) == 0) {
      // A word already present only gains a group: listed in groups 1 and 3 it holds 2 | 8 = 10,
      // for which letterOfGroups answers 'i'. The spelling added first stays.
      language->groupMasks.values[lo] |= bit;
      return RESULT_DONE;
    }
  }
  if (words.addEntry(word, lo) != 0) return reportOutOfMemory(OOM_LANGUAGE_KEYWORD, (num)strlen(word)) + RESULT_REPORTED;
  // Entry i of groupMasks belongs to entry i of keywords, so both are inserted at lo, and the word
  // is taken out again when its mask cannot be stored.
  if (language->groupMasks.addEntry(bit, lo) != 0) {
    (void)words.removeEntry(lo);   // the word just added: cannot fail
    return reportOutOfMemory(OOM_LANGUAGE_KEYWORD, 4) + RESULT_REPORTED;
  }
  return RESULT_DONE;
}

// Splits the text at blanks and line breaks and adds each word to the group. Words added before a
// failure stay in the language; readKeywordGroups passes the failure on and parseLanguage then
// deletes the whole language.
int32_t LanguageTable::addKeywordList(Language* language, const char* text, int32_t group) {
  char word[LANGUAGE_ATTR_VALUE_CHARS + 1];
  const char* cursor = text;
  while (true) {
    skipSpace(cursor);
    if (!*cursor) return RESULT_DONE;
    const char* start = cursor;
    while (*cursor && !isSpaceChar(*cursor)) cursor++;
    long length = (long)(cursor - start);
    if (length > LANGUAGE_ATTR_VALUE_CHARS) {
      logMessage("[note] keyword too long, skipped: %.50s", start);
      continue;
    }
    memcpy(word, start, (size_t)length);
    word[length] = '\0';
    if (addKeyword(language, word, group) != 0) return RESULT_REPORTED;
  }
}

// ---- the table: the block parser ------------------------------------------------------

int32_t LanguageTable::readAttribute(const char*& cursor, char* nameOut, char* valueOut) {
  // Both results start empty, and the cursor moves only after a complete attribute; a failure
  // leaves it at the attribute's start. From ext="c h" followed by the closing bracket, the name
  // is ext, the value c h, and the cursor ends on the bracket.
  nameOut[0] = valueOut[0] = '\0';
  if (!*cursor) return ATTRIBUTE_TEXT_END;
  if (*cursor == '>') return ATTRIBUTE_LIST_END;
  const char* equals = strchr(cursor, '=');
  if (!equals) return ATTRIBUTE_TEXT_END;
  long nameLength = (long)(equals - cursor);
  if (nameLength > LANGUAGE_ATTR_NAME_CHARS) return ATTRIBUTE_NAME_TOO_LONG;
  memcpy(nameOut, cursor, (size_t)nameLength);
  nameOut[nameLength] = '\0';
  const char* p = equals + 1;
  if (*p != '"') return ATTRIBUTE_NO_OPENING_QUOTE;
  p++;
  const char* closing = strchr(p, '"');
  if (!closing) return ATTRIBUTE_NO_CLOSING_QUOTE;
  long valueLength = (long)(closing - p);
  if (valueLength > LANGUAGE_ATTR_VALUE_CHARS) return ATTRIBUTE_VALUE_TOO_LONG;
  memcpy(valueOut, p, (size_t)valueLength);
  valueOut[valueLength] = '\0';
  cursor = closing + 1;
  skipSpace(cursor);
  return ATTRIBUTE_READ;
}

// The cursor behind the block's "</Language>", or at the text's end.
static const char* afterBlock(const char* from) {
  const char* end = strstr(from, "</Language>");
  return end ? end + strlen("</Language>") : from + strlen(from);
}

namespace {
// One optional attribute of the "<Language" line: its name, the error of a
// failed read and the error of a name that only begins like it.
struct AttributeRule {
  const char* name;
  int32_t readError;
  int32_t nameError;
};
// "extends" before "ext": the one begins with the other.
const AttributeRule attributeRules[] = {
    {"extends", 24, 25}, {"ext", 11, 12}, {"commentLine", 13, 14}, {"commentStart", 20, 21},
    {"commentEnd", 22, 23}, {"opt", 27, 28},
};
}  // namespace

// The body of a language block: its keyword groups up to "</Language>",
// read from p on. A fault of the block's form sets error (p then stands
// where it lies) and answers RESULT_DONE; a failure to keep a list answers
// its own outcome.
int32_t LanguageTable::readKeywordGroups(Language* language, const char*& p, int32_t* error) {
  while (true) {
    skipSpace(p);
    if (hasPrefix(p, "</Language>")) {
      p += strlen("</Language>");
      break;
    }
    if (!hasPrefix(p, "<Keywords")) {
      *error = 31;
      break;
    }
    const char* groupStart = p;
    p += strlen("<Keywords");
    skipSpace(p);
    if (readAttribute(p, attributeName, attributeValue) != ATTRIBUTE_READ) {
      *error = 32;
      break;
    }
    if (strcmp(attributeName, "name") != 0) {
      *error = 33;
      break;
    }
    int32_t group = Language::groupOfName(attributeValue);
    // An empty group closes itself and has no end tag of its own; searching for one would run into
    // the next group's.
    bool emptyGroup = hasPrefix(p, "/>");
    if (!emptyGroup && *p != '>') {
      *error = 34;
      break;
    }
    // An unknown group is logged but sets no error: the rest of the block is skipped and the
    // language stays with the groups read so far.
    if (group == 0) {
      logError("unknown key group id: %s", attributeValue);
      logMessage("[error] within: %.50s", groupStart);
      p = afterBlock(p);
      break;
    }
    if (emptyGroup) {
      p += 2;
      continue;
    }
    p++;
    const char* listEnd = strstr(p, "</Keywords>");
    if (!listEnd) {
      *error = 35;
      break;
    }
    long listLength = (long)(listEnd - p);
    // addKeywordList stops only at a terminator, which the text lacks at the list's end, so it
    // gets a copy.
    char* list = dupBytes(p, listLength);
    if (!list) return reportOutOfMemory(OOM_LANGUAGE_TEXT, (num)listLength) + RESULT_REPORTED;
    int32_t rc = addKeywordList(language, list, group);
    free(list);
    if (rc != 0) return RESULT_REPORTED;
    p = listEnd + strlen("</Keywords>");
  }
  return RESULT_DONE;
}

// Handles the next block from the cursor on. RESULT_NOTHING_DONE means none is left; RESULT_DONE
// means the block was added or skipped and the cursor stands behind it. A fault's code or a memory
// failure leaves the cursor where it was, and a fault also sets errorPosition to the spot.
int32_t LanguageTable::parseLanguage(const char*& cursor, const char** errorPosition) {
  if (errorPosition) *errorPosition = nullptr;
  const char* start = strstr(cursor, "<Language");
  if (!start) return RESULT_NOTHING_DONE;
  const char* p = start + strlen("<Language");
  skipSpace(p);
  auto fail = [&](int32_t code) {
    if (errorPosition) *errorPosition = p;
    return code;
  };

  if (readAttribute(p, attributeName, attributeValue) != ATTRIBUTE_READ) return fail(2);
  if (strcmp(attributeName, "name") != 0) return fail(10);
  // attributeName and attributeValue are shared members that the next readAttribute overwrites, so
  // values kept for later are copied out.
  char languageName[LANGUAGE_ATTR_VALUE_CHARS + 1];
  copyString(languageName, attributeValue, sizeof(languageName));

  char ext[LANGUAGE_ATTR_VALUE_CHARS + 1] = "", lineRemark[LANGUAGE_ATTR_VALUE_CHARS + 1] = "";
  char remarkStart[LANGUAGE_ATTR_VALUE_CHARS + 1] = "", remarkEnd[LANGUAGE_ATTR_VALUE_CHARS + 1] = "";
  bool extGiven = false, extendsXml = false, noCase = false;
  // Takes the optional attributes in whatever order they come; one given twice keeps its last
  // value. The first text that begins like no rule ends the loop and must be the closing bracket,
  // else the code is 30.
  while (true) {
    const AttributeRule* rule = nullptr;
    for (const AttributeRule& candidate : attributeRules)
      if (hasPrefix(p, candidate.name)) {
        rule = &candidate;
        break;
      }
    if (!rule) break;
    const char* attributeStart = p;
    if (readAttribute(p, attributeName, attributeValue) != ATTRIBUTE_READ) {
      p = attributeStart;
      return fail(rule->readError);
    }
    // The prefix test also accepts longer names: extra="x" is picked by the ext rule and read in
    // full, then fails here with 12. p has moved by then and is set back to show the attribute.
    if (strcmp(attributeName, rule->name) != 0) {
      p = attributeStart;
      return fail(rule->nameError);
    }
    if (!strcmp(rule->name, "ext")) {
      copyString(ext, attributeValue, sizeof(ext));
      extGiven = true;
    } else if (!strcmp(rule->name, "commentLine")) {
      copyString(lineRemark, attributeValue, sizeof(lineRemark));
    } else if (!strcmp(rule->name, "commentStart")) {
      copyString(remarkStart, attributeValue, sizeof(remarkStart));
    } else if (!strcmp(rule->name, "commentEnd")) {
      copyString(remarkEnd, attributeValue, sizeof(remarkEnd));
    } else if (!strcmp(rule->name, "extends")) {
      if (strcmp(attributeValue, "xml") != 0) {
        logError("unsupported: extends=\"%s\"", attributeValue);
        logMessage("[note] only extends=\"xml\" is supported.");
        p = attributeStart;
        return fail(26);
      }
      extendsXml = true;
    } else {
      if (strcmp(attributeValue, "nocase") != 0) {
        logError("unsupported: opt=\"%s\"", attributeValue);
        logMessage("[note] only opt=\"nocase\" is supported.");
        p = attributeStart;
        return fail(29);
      }
      noCase = true;
    }
  }
  if (*p != '>') return fail(30);
  p++;
  skipSpace(p);

  // findForBlock could not find a language without extensions, so it is skipped without an error
  // and the cursor moves on for the next call.
  if (!extGiven || !ext[0]) {
    logMessage("[note] %s ext= parameter, skipping language \"%s\".", extGiven ? "empty" : "missing", languageName);
    cursor = afterBlock(p);
    return RESULT_DONE;
  }

  Language* language = new (std::nothrow) Language(languageName, lineRemark, remarkStart, remarkEnd, extendsXml, noCase);
  if (!language || !language->name || !language->extensions || !language->commentLine || !language->commentStart ||
      !language->commentEnd) {
    delete language;
    return reportOutOfMemory(OOM_LANGUAGE, (num)sizeof(Language)) + RESULT_REPORTED;
  }
  if (language->setExtensions(ext) != 0) {
    delete language;
    return RESULT_REPORTED;
  }

  // The body: keyword groups up to "</Language>".
  int32_t error = 0;
  int32_t outcome = readKeywordGroups(language, p, &error);
  if (outcome != RESULT_DONE || error != 0) {
    delete language;
    return error != 0 ? fail(error) : outcome;
  }

  // Moved before the limit test, so that a surplus language is passed over and not read again by
  // the next call.
  cursor = p;
  if (count >= LANGUAGE_LIMIT) {
    logMessage("[note] more than %d languages, skipping: %.50s", (int)LANGUAGE_LIMIT, start);
    delete language;
    return RESULT_DONE;
  }
  if (traceMode) logMessage("[blue] lang=%s nkeys=%ld", language->name, (long)language->keywords.count);
  languages[count++] = language;
  return RESULT_DONE;
}

// ---- the table: lookups -----------------------------------------------------------------

Language* LanguageTable::findForBlock(const char* fileName, int32_t* cachedIndex) {
  if (!fileName || count == 0) return nullptr;
  const char* dot = strrchr(fileName, '.');
  if (!dot || !dot[1]) return nullptr;
  // Room for two blanks, the extension and the terminator. The blanks make strstr match whole
  // extensions: "x.c" searches for " c ", which is not found in " cpp h ".
  char search[LANGUAGE_EXTENSION_CHARS + 3];
  search[0] = ' ';
  copyString(search + 1, dot + 1, LANGUAGE_EXTENSION_CHARS + 1);
  size_t length = strlen(search);
  search[length] = ' ';
  search[length + 1] = '\0';
  changeCase(search, 2);

  // The cached index is only a hint, checked against count and the extensions, since the table or
  // the file name may have changed. A stale one becomes -1 and stays so if the search below finds
  // nothing.
  if (cachedIndex) {
    int32_t index = *cachedIndex;
    if (index >= 0 && index < count && strstr(languages[index]->extensions, search)) return languages[index];
    if (index >= 0 && traceMode) logMessage("tlre %ld %s", (long)index, dot + 1);
    *cachedIndex = -1;
  }
  for (int32_t i = 0; i < count; i++) {
    if (strstr(languages[i]->extensions, search)) {
      if (cachedIndex) *cachedIndex = i;
      if (traceMode) logMessage("ext%slang %s", search, languages[i]->name);
      return languages[i];
    }
  }
  return nullptr;
}

Language* LanguageTable::getLanguage(int32_t index) const {
  if (index < 0 || index >= count) return nullptr;
  return languages[index];
}


// Deletes the languages and zeroes the whole table, count included, so a second call finds nothing
// to delete. Pointers handed out by findForBlock or getLanguage are invalid afterwards.
void LanguageTable::clear() {
  for (int32_t i = 0; i < count; i++) delete languages[i];
  memset(static_cast<void*>(this), 0, sizeof(*this));
}
