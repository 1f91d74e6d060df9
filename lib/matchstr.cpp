// The wildcard text matcher. Parts live in per-call storage, so the matcher is
// reentrant and may run on the loader thread and the user-interface thread.
#include "lib/matchstr.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "lib/basic.h"

// ---- records ------------------------------------------------------------------

// The plain text behind a '*', with the escape flag of each character.
struct PatternPart {
  // The extra element holds a closing NUL that the traces print up to; comparisons are bounded by
  // length instead.
  unsigned char chars[MATCH_PART_LIMIT + 1];
  // Keeps an escaped '?' literal after decoding, when the character alone no longer tells it from
  // the wildcard.
  bool escaped[MATCH_PART_LIMIT + 1];
  int length;
};

// The state of one attempt: text cursor and the first and last matched
// positions (-1 while nothing matched).
struct MatchAttempt {
  int cursor;
  int firstHit;
  // Inclusive, so a hit from 2 to 4 has the length 4 - 2 + 1 = 3.
  int lastHit;
};

// ---- pattern characters ---------------------------------------------------------

static bool tracing() { return globalOptions.debug != 0; }

// An unknown escape, or any backslash while slashPatterns is off, stays a plain backslash with
// extra 0, and the character behind it is then read as an element of its own. A backslash at the
// very end falls into the default case in the same way.
int peekPatternChar(const char* pointer, int* outExtra) {
  int extra = 0;
  int c = (unsigned char)pointer[0];
  if (c == '\\' && globalOptions.slashPatterns) {
    switch (pointer[1]) {
      case '*': c = '*'; extra = 1; break;
      case '?': c = '?'; extra = 1; break;
      case '\\': c = '\\'; extra = 1; break;
      case 'q': c = '"'; extra = 1; break;
      case 't': c = '\t'; extra = 1; break;
      case 'x':
        // Tested left to right, so a pattern ending in "\x" or "\x4" is not read beyond its NUL.
        // Without two valid digits the backslash stands for itself.
        if (pointer[2] && pointer[3]) {
          int value = parseHexByte(pointer + 2);
          if (value >= 0) {
            c = value;
            // Counts the 'x' and both digits; readPatternChar adds one for the backslash, so
            // "\x41" advances by 4.
            extra = 3;
          }
        }
        break;
      default: break;
    }
  }
  if (outExtra) *outExtra = extra;
  return c;
}

// Must not be called at the end of the pattern, since it would step over the NUL; both callers
// test the character at the cursor first.
int readPatternChar(const char*& cursor, int* outExtra) {
  int extra = 0;
  int c = peekPatternChar(cursor, &extra);
  cursor += 1 + extra;
  if (outExtra) *outExtra = extra;
  return c;
}

bool charMatches(int textChar, int patternChar, bool caseSensitive, bool escaped) {
  if (patternChar == '?' && !escaped) return true;
  // Text characters come from plain char and may be negative. The casts bring both sides to
  // 0..255, which makes them comparable and keeps tolower within its defined range.
  unsigned char t = (unsigned char)textChar, p = (unsigned char)patternChar;
  if (caseSensitive) return t == p;
  return tolower(t) == tolower(p);
}

bool findText(const char* text, const char* pattern, bool caseSensitive, int* outOffset) {
  if (!caseSensitive) return findNoCase(text, pattern, outOffset);
  const char* hit = strstr(text, pattern);
  if (outOffset) *outOffset = hit ? (int)(hit - text) : -1;
  return hit != nullptr;
}

// ---- parts ----------------------------------------------------------------------

static bool isWildStar(const char* p) {
  // A star produced by an escape has extra above 0 and therefore counts as plain text.
  int extra = 0;
  return peekPatternChar(p, &extra) == '*' && extra == 0;
}

// Collects the plain part at the cursor: up to the next unescaped '*' or the
// end, at most MATCH_PART_LIMIT characters.
static void collectPart(const char*& p, PatternPart& part) {
  part.length = 0;
  // Stopping at the limit leaves the cursor inside the run. The caller then compares the rest
  // character by character directly behind the part, with no new search.
  while (*p && part.length < MATCH_PART_LIMIT && !isWildStar(p)) {
    int extra = 0;
    int c = readPatternChar(p, &extra);
    part.chars[part.length] = (unsigned char)c;
    part.escaped[part.length] = extra > 0;
    part.length++;
  }
  part.chars[part.length] = '\0';
}

static bool partMatchesAt(const char* text, int position, const PatternPart& part, bool caseSensitive) {
  // Has no bounds check: the caller guarantees that position is not negative and that the part
  // ends within the text.
  for (int i = 0; i < part.length; i++)
    if (!charMatches(text[position + i], part.chars[i], caseSensitive, part.escaped[i])) return false;
  return true;
}

// The first position from the cursor where the whole part matches, or -1.
static int findPart(const char* text, int textLength, int from, const PatternPart& part, bool caseSensitive) {
  // A part longer than the remaining text gives no round at all and thus -1. The part is never
  // empty here, because runAttempt collects one only at a character that is neither the end nor a
  // star, so chars[0] is valid.
  for (int position = from; position + part.length <= textLength; position++) {
    if (!charMatches(text[position], part.chars[0], caseSensitive, part.escaped[0])) continue;
    if (partMatchesAt(text, position, part, caseSensitive)) return position;
  }
  return -1;
}

// ---- one attempt ----------------------------------------------------------------

// Matches the pattern against the text from start. A closing part under the
// end anchor is tried only where it would end the text, and a closing '*'
// under it covers the rest of the text: otherwise an earlier occurrence would
// hide the one at the end ("x*d" against "xdyd").
static bool runAttempt(const char* text, int textLength, const char* pattern, int start, uint32_t flags,
                       MatchAttempt& attempt) {
  bool caseSensitive = (flags & MATCH_CASE) != 0;
  bool atEnd = (flags & MATCH_AT_END) != 0;
  attempt.cursor = start;
  attempt.firstHit = -1;
  attempt.lastHit = -1;
  // Without the start anchor the attempt begins as if the pattern had a leading star, so its first
  // run is searched for as a part.
  bool pendingStar = (flags & MATCH_AT_START) == 0;   // may match anywhere
  const char* p = pattern;
  PatternPart part;

  for (;;) {
    if (!pendingStar) {
      // The pattern is used up, but text may remain; matchstr checks the end anchor afterwards. An
      // empty pattern also gets here under the start anchor, with firstHit still -1.
      if (!*p) return true;
      int extra = 0;
      int c = readPatternChar(p, &extra);
      if (c == '*' && extra == 0) {
        pendingStar = true;
        continue;
      }
      if (tracing()) printf("match:  process %c index %d \"%s\"\n", c, attempt.cursor, text + attempt.cursor);
      if (attempt.cursor >= textLength || !charMatches(text[attempt.cursor], c, caseSensitive, extra > 0)) {
        if (tracing() && attempt.cursor < textLength)
          printf("match:   miss at haychr \"%c\" msk %c position %d\n", text[attempt.cursor], c, attempt.cursor);
        return false;
      }
      if (attempt.firstHit < 0) attempt.firstHit = attempt.cursor;
      attempt.lastHit = attempt.cursor;
      attempt.cursor++;
      continue;
    }

    pendingStar = false;
    while (isWildStar(p)) p++;
    if (!*p) {
      // For "ab*" against "abcd" this moves lastHit from 1 to 3, so the end check in matchstr
      // passes and the hit is 4 long. With stars only, firstHit stays -1 and nothing is extended.
      if (atEnd && attempt.firstHit >= 0) attempt.lastHit = textLength - 1;
      return true;
    }
    collectPart(p, part);
    // False when a star follows, even a trailing one, and when the part was cut at its limit.
    bool closingPart = *p == '\0';
    if (tracing())
      printf("match:   check part \"%s\" cnext \"%c\" with hay at \"%.10s\"\n", (const char*)part.chars,
             *p ? *p : ' ', text + attempt.cursor);
    int position;
    if (atEnd && closingPart) {
      position = textLength - part.length;
      // The cursor test comes first: it rejects a negative position before the text is read, and
      // stops a part from reusing matched characters. With "ab*b" against "ab" the position is 1
      // but the cursor is already 2, so the attempt fails.
      if (position < attempt.cursor || !partMatchesAt(text, position, part, caseSensitive)) position = -1;
    } else {
      position = findPart(text, textLength, attempt.cursor, part, caseSensitive);
    }
    if (position < 0) {
      if (tracing()) printf("match:   submiss\n");
      return false;
    }
    if (tracing()) printf("match:   submatched \"%s\"\n", (const char*)part.chars);
    if (attempt.firstHit < 0) attempt.firstHit = position;
    attempt.lastHit = position + part.length - 1;
    attempt.cursor = position + part.length;
  }
}

// ---- the matcher ----------------------------------------------------------------

// Plain-text matching (wildcards off): with both anchors the text must equal
// the pattern.
static bool matchLiteral(const char* text, const char* pattern, uint32_t flags, int* outPosition, int* outLength) {
  bool caseSensitive = (flags & MATCH_CASE) != 0;
  int textLength = (int)strlen(text), patternLength = (int)strlen(pattern);
  if (patternLength == 0) return false;
  int position = -1;
  // The tail is compared directly because a search would report the first occurrence: "ab" at the
  // end of "abab" must give 2, not 0. With both anchors that 2 is refused, which leaves only equal
  // texts.
  if (flags & MATCH_AT_END) {
    if (textLength < patternLength) return false;
    if (compareN(text + textLength - patternLength, pattern, patternLength, caseSensitive) != 0) return false;
    position = textLength - patternLength;
    if ((flags & MATCH_AT_START) && position != 0) return false;
  } else {
    if (!findText(text, pattern, caseSensitive, &position)) return false;
    // The search returns the leftmost hit, so a text beginning with the pattern gives 0 and any
    // other position means that it does not.
    if ((flags & MATCH_AT_START) && position != 0) return false;
  }
  if (tracing()) printf("match:  direct at %d len %d\n", position, patternLength);
  if (outPosition) *outPosition = position;
  if (outLength) *outLength = patternLength;
  return true;
}

bool matchstr(const char* text, const char* pattern, uint32_t flags, int* outPosition, int* outLength) {
  if (tracing()) printf("match: enter matchstr \"%s\" \"%s\" flags %u\n", text, pattern, (unsigned)flags);
  if (!globalOptions.wildcards) return matchLiteral(text, pattern, flags, outPosition, outLength);

  int textLength = (int)strlen(text);
  MatchAttempt attempt;
  bool matched = false;
  int start = 0;
  for (;;) {
    matched = runAttempt(text, textLength, pattern, start, flags, attempt);
    if (tracing())
      printf("match:  1) ifirst %d ilast %d bmatch %d\n", attempt.firstHit, attempt.lastHit, matched ? 1 : 0);
    // Catches patterns that run out early: "ab" with both anchors against "abc" succeeds with
    // lastHit 1, not 2. Empty text needs its own test, since textLength - 1 is then -1, the same
    // as an unset lastHit.
    if (matched && (flags & MATCH_AT_END) && (textLength == 0 || attempt.lastHit != textLength - 1)) {
      if (tracing()) printf("match:  c) no line-end hit, %d != %d\n", attempt.lastHit, textLength - 1);
      matched = false;
    }
    if (matched) break;
    // When an unanchored attempt hits nothing, its first part does not occur from start onwards,
    // so a later start cannot help. Otherwise firstHit is at least start, so start grows with each
    // retry and the loop ends.
    if ((flags & MATCH_AT_START) || attempt.firstHit < 0 || attempt.firstHit + 1 >= textLength) break;
    start = attempt.firstHit + 1;
  }
  // Turns the formal success of an empty or stars-only pattern into a failure, so no position of
  // -1 is handed out.
  matched = matched && attempt.firstHit >= 0;
  if (tracing())
    printf("match:  2) ifirst %d ilast %d bmatch %d for hay \"%s\" pat \"%s\"\n", attempt.firstHit, attempt.lastHit,
           matched ? 1 : 0, text, pattern);
  if (!matched) return false;
  if (outPosition) *outPosition = attempt.firstHit;
  if (outLength && attempt.lastHit >= attempt.firstHit) *outLength = attempt.lastHit - attempt.firstHit + 1;
  return true;
}
