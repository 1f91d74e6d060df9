// Compiling a search session's masks into SearchExpr records.
//
// A mask is scanned left to right for operators (" AND ", " OR ", " NOT ",
// "*", ...); the text between two operators is a term, and the operator
// before a term decides its type. Keywords are upper case with their blanks
// exactly as written, and a backslash before a keyword makes it text. With
// the session's "allowops" off the whole mask is one plain term.
#include <cstdio>
#include <cstring>

#include "search/compile.h"

#include "lib/basic.h"
#include "settings/messagelog.h"
#include "text/loadwindow.h"

bool searchPrefilter = true;

// ---- operators ----------------------------------------------------------------

// An operator found by the scan: it ends the term before it.
struct Operator {
  char* at;             // first character of the operator
  int32_t length;       // characters it covers, with a skipped star and anchor
  uint8_t nextType;     // type of the term after it
  const char* error;    // message when it may not follow a NOT, or null
  bool setsNot;         // the term after it is a NOT term
  bool setsAlt;         // ALT
  int32_t nearValue;    // NEAR distance, 0 for other operators
  bool isStartAnchor;   // LSTART, LS, LEND or WORD at the very start
  bool mayTakeStar;     // a single "*" directly after it is skipped too
  int8_t splitting;     // -1 leaves splitting as it is, 0 off, 1 back to allowops
};

// Anchor keywords that may follow an operator.
static int32_t matchAnchorKeyword(const char* r, uint8_t* outBits, bool* outWord) {
  *outWord = false;
  if (hasPrefix(r, "LSTART ")) return *outBits = TERM_LSTART, 7;
  if (hasPrefix(r, "LS ")) return *outBits = TERM_LSTART, 3;
  if (hasPrefix(r, "LEND ")) return *outBits = TERM_LEND, 5;
  if (hasPrefix(r, "WORD ")) return *outWord = true, *outBits = TERM_WORD, 5;
  return 0;
}

// " NEAR" with at most 10 digits and a blank: the operator's length, or 0.
static int32_t matchNear(const char* r, int32_t* outDistance) {
  if (!hasPrefix(r, " NEAR")) return 0;
  int32_t digits = 0;
  int64_t value = 0;
  while (digits <= 10 && r[5 + digits] >= '0' && r[5 + digits] <= '9') {
    value = value * 10 + (r[5 + digits] - '0');
    digits++;
  }
  if (digits > 10 || r[5 + digits] != ' ') return 0;
  if (value > INT32_MAX) value = INT32_MAX;
  *outDistance = digits == 0 ? DEFAULT_NEAR_DISTANCE : (int32_t)value;
  return digits + 6;
}

// The operator at r, or false. start is the start of the whole mask.
static bool operatorAt(char* r, const char* start, bool pathMode, Operator* op) {
  *op = Operator{r, 0, TERM_AND, nullptr, false, false, 0, false, false, 1};
  int32_t nearDistance = 0;
  int32_t nearLength = 0;
  if (*r == '*') {
    op->length = 1;
  } else if (hasPrefix(r, " AND NOT ")) {
    *op = Operator{r, 9, TERM_NOT, nullptr, true, false, 0, false, true, 1};
  } else if (hasPrefix(r, " OR NOT ")) {
    *op = Operator{r, 8, TERM_NOT, nullptr, true, false, 0, false, true, 1};
  } else if (hasPrefix(r, " AND ")) {
    *op = Operator{r, 5, pathMode ? TERM_OR : TERM_AND, "AND after NOT is not allowed in search",
                   false, false, 0, false, false, 1};
  } else if (hasPrefix(r, " OR ")) {
    *op = Operator{r, 4, TERM_OR, "OR after NOT is not allowed in search", false, false, 0, false, true, 1};
  } else if (hasPrefix(r, " ALT ")) {
    *op = Operator{r, 5, TERM_OR, "ALT after NOT is not allowed in search", false, true, 0, false, true, 1};
  } else if ((nearLength = matchNear(r, &nearDistance)) > 0) {
    *op = Operator{r, nearLength, TERM_OR, "NEAR after NOT is not allowed in search",
                   false, false, nearDistance, false, false, 1};
  } else if (hasPrefix(r, " NOT ")) {
    *op = Operator{r, 5, TERM_NOT, nullptr, true, false, 0, false, true, 1};
  } else if (r != start) {
    return false;
  } else if (hasPrefix(r, "LSTART ")) {
    *op = Operator{r, 7, TERM_AND | TERM_LSTART, nullptr, false, false, 0, true, false, -1};
  } else if (hasPrefix(r, "LS ")) {
    *op = Operator{r, 3, TERM_AND | TERM_LSTART, nullptr, false, false, 0, true, false, -1};
  } else if (hasPrefix(r, "LEND ")) {
    *op = Operator{r, 5, TERM_AND | TERM_LEND, nullptr, false, false, 0, true, false, -1};
  } else if (hasPrefix(r, "WORD ")) {
    *op = Operator{r, 5, TERM_AND | TERM_WORD, nullptr, false, false, 0, true, false, 0};
  } else if (hasPrefix(r, "NOT ")) {
    *op = Operator{r, 4, TERM_NOT, nullptr, true, false, 0, false, false, 1};
  } else {
    return false;
  }
  return true;
}

// Scans from p for the next operator; false when the mask ends first.
// splitting says whether "*" splits a word; "**" then stands for one star.
static bool findOperator(char* p, const char* start, bool pathMode, bool splitting, Operator* op) {
  for (char* r = p; *r; r++) {
    if (r[0] == '*' && !splitting) continue;
    if (r[0] == '*' && r[1] == '*') {
      r++;
      continue;
    }
    if (operatorAt(r, start, pathMode, op)) return true;
  }
  return false;
}

// ---- terms ---------------------------------------------------------------------

static const char* const escapableKeywords[] = {"AND", "OR", "NOT", "TAB", "LS", "LSTART", "LEND", "WORD"};
static const char* const startEscapes[] = {"NOT ", "TAB ", "LS ", "LSTART ", "LEND ", "WORD "};

// Length of " \KEYWORD " at p, or 0.
static int32_t escapedKeywordAt(const char* p) {
  if (p[0] != ' ' || p[1] != '\\') return 0;
  for (const char* keyword : escapableKeywords) {
    size_t n = strlen(keyword);
    if (strncmp(p + 2, keyword, n) == 0 && p[2 + n] == ' ') return (int32_t)n + 3;
  }
  return 0;
}

// Writes the term's text with the keyword rewriting into out (room for
// SEARCH_TERM_CHARS + 1): TAB keywords become TAB characters, escaped
// keywords lose their backslash, "**" becomes "*". Returns whether a TAB was made.
static bool rewriteTerm(const char* raw, bool leadingTabIsText, char* out) {
  bool madeTab = false;
  // "TAB " is a keyword at the term start and right after another TAB keyword.
  bool tabMayLead = !leadingTabIsText;
  int32_t o = 0;
  for (int32_t i = 0; raw[i];) {
    if (tabMayLead && hasPrefix(raw + i, "TAB ")) {
      out[o++] = '\t';
      i += 4;
      madeTab = true;
      continue;
    }
    if (hasPrefix(raw + i, " TAB ")) {
      out[o++] = '\t';
      i += 5;
      madeTab = tabMayLead = true;
      continue;
    }
    tabMayLead = false;
    out[o++] = raw[i++];
  }
  out[o] = '\0';

  o = 0;
  for (int32_t i = 0; out[i];) {
    if (escapedKeywordAt(out + i) > 0) {
      out[o++] = ' ';
      i += 2;   // the blank and the backslash
      continue;
    }
    if (out[i] == '*' && out[i + 1] == '*') {
      out[o++] = '*';
      i += 2;
      continue;
    }
    out[o++] = out[i++];
  }
  out[o] = '\0';
  return madeTab;
}

// Adds the text [begin, begin + length) as the next term. atStart: the term
// begins the mask; rewrite: the keyword rewriting applies (operators allowed).
// An AND term adds its class bits to *required unless required is null.
static void addTerm(SearchExpr* expr, const char* begin, int32_t length, uint8_t type, bool atStart,
                    bool rewrite, const CharMap& foldTable, uint32_t* required) {
  if (length <= 0) return;
  bool leadingTabIsText = false;
  if (rewrite && atStart && begin[0] == '\\') {
    for (const char* keyword : startEscapes) {
      if (strncmp(begin + 1, keyword, strlen(keyword)) == 0) {
        leadingTabIsText = strcmp(keyword, "TAB ") == 0;
        begin++;
        length--;
        break;
      }
    }
  }
  char raw[SEARCH_TERM_CHARS + 1];
  copyString(raw, begin, (long)(length < SEARCH_TERM_CHARS ? length : SEARCH_TERM_CHARS) + 1);
  char* term = expr->terms[expr->termCount];
  if (rewrite) {
    if (rewriteTerm(raw, leadingTabIsText, term)) expr->usesTab = true;
  } else {
    copyString(term, raw, SEARCH_TERM_SIZE);
  }
  foldTable.mapString(term);
  expr->termTypes[expr->termCount] = type;
  if ((type & TERM_KIND_MASK) == TERM_AND && required) *required |= getClassSignature(term);
  expr->termCount++;
  expr->typeBits |= 1u << (type & TERM_KIND_MASK);
}

// ---- compiling -----------------------------------------------------------------

void compileSessionMask(SearchSession& session, const char* text, bool pathMode, SearchExpr* expr,
                        const CharMap& foldTable) {
  // The text may be the expression's own mask text: copy it before clearing.
  copyString(session.compileScratch, text, SEARCH_COPY_CHARS + 1);
  memset(expr->terms, 0, sizeof(expr->terms));
  memset(expr->termTypes, 0, sizeof(expr->termTypes));
  expr->termCount = 0;
  expr->typeBits = 0;
  expr->usesTab = false;
  expr->usesAlt = false;
  expr->nearDistance = 0;
  uint32_t required = 0;
  char* const start = session.compileScratch;

  if (!session.allowOperators) {
    addTerm(expr, start, (int32_t)strlen(start), TERM_AND, true, false, foldTable, &required);
  } else {
    uint8_t type = TERM_AND;
    bool afterNot = false;
    // An AND term behind a NOT term ("NOT a*b") belongs to the NOT's chain: a
    // line without it is not vetoed, so it must not ask the line for its bits.
    bool inNotChain = false;
    bool splitting = true;
    char* p = start;
    while (*p) {
      if (expr->termCount >= SEARCH_TERMS_USED) {
        logError("too many operators in search expression");
        logMessage("[error] ignoring: \"%s\"", p);
        break;
      }
      Operator op;
      if (!findOperator(p, start, pathMode, splitting, &op)) {
        addTerm(expr, p, (int32_t)strlen(p), type, p == start, true, foldTable,
                inNotChain ? nullptr : &required);
        break;
      }
      if (afterNot && op.error) {
        reportSessionSyntaxError(session, op.error, p);
        break;
      }
      char* next = op.at + op.length;
      if (op.mayTakeStar && next[0] == '*' && next[1] != '*') next++;
      uint8_t nextType = op.nextType;
      if (op.splitting >= 0) splitting = op.splitting != 0;
      if (!op.isStartAnchor) {
        uint8_t anchor = 0;
        bool isWord = false;
        int32_t anchorLength = matchAnchorKeyword(next, &anchor, &isWord);
        if (anchorLength > 0) {
          nextType |= anchor;
          if (isWord) splitting = false;
          next += anchorLength;
        }
      }
      if (op.setsNot) afterNot = true;
      if (op.setsAlt) expr->usesAlt = true;
      if (op.nearValue > 0) expr->nearDistance = op.nearValue;
      addTerm(expr, p, (int32_t)(op.at - p), type, p == start, true, foldTable,
              inNotChain ? nullptr : &required);
      if ((type & TERM_KIND_MASK) == TERM_NOT) inNotChain = true;
      type = nextType;
      p = next;
    }
  }

  bool onlyAndAndNot = (expr->typeBits & ~((1u << TERM_AND) | (1u << TERM_NOT))) == 0;
  expr->prefilter = searchPrefilter && onlyAndAndNot;
  expr->requiredSignature = expr->prefilter ? required : 0;
}

// The name of a term's type in traces: only plain types have one.
static const char* typeName(uint8_t type) {
  switch (type) {
    case TERM_AND: return "AND";
    case TERM_OR: return "OR";
    case TERM_NOT: return "NOT";
    default: return "";
  }
}

void compileSessionMasks(SearchSession& session, bool verbose) {
  ViewState& state = session.state;
  bool accents = session.accentSensitive != 0, punctuation = session.punctSensitive != 0;
  session.wordFold.buildFoldTable(state.findExpr.caseSensitive != 0, accents, punctuation);
  session.pathFold.buildFoldTable(false, accents, punctuation);
  compileSessionMask(session, state.findExpr.maskText, false, &state.findExpr, session.wordFold);

  SearchExpr& path = state.pathExpr;
  memset(path.terms, 0, sizeof(path.terms));
  memset(path.termTypes, 0, sizeof(path.termTypes));
  path.termCount = path.typeBits = path.requiredSignature = 0;
  path.prefilter = path.usesTab = path.usesAlt = false;
  path.nearDistance = 0;
  if (state.pathMask[0]) compileSessionMask(session, state.pathMask, true, &path, session.pathFold);

  if (!verbose || !traceMode) return;
  const long TRACE_SIZE = 500;
  char line[TRACE_SIZE];
  line[0] = '\0';
  for (uint32_t i = 0; i < state.findExpr.termCount; i++) {
    if (TRACE_SIZE - (long)strlen(line) < 10) break;
    appendFormat(line, TRACE_SIZE, "%s %s\"%s\" ", typeName(state.findExpr.termTypes[i]), "",
                 state.findExpr.terms[i]);
  }
  logMessage("[blue] using: %s", line);
}

void reportSessionSyntaxError(SearchSession& session, const char* message, const char* rest) {
  logError("%s", message);
  logMessage("[error] ignoring: \"%s\"", rest);
  session.load.host->setStatus(message, true, true);
  session.load.host->holdStatus(1500);
}
