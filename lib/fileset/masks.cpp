// Path, directory and file masks (see masks.h).
#include "lib/fileset/masks.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/basic.h"
#include "lib/coi/coi.h"
#include "lib/fileset/fileset.h"
#include "lib/genopts.h"

// ---- path texts ------------------------------------------------------------------------

const int PATH_TEXT_INLINE = 1024;   // path texts up to this size need no heap

// A path (or a leading part of it) with a '\' at both ends. Long paths go to
// the heap instead of being cut, so a mask never sees a truncated name.
struct PathText {
  char inlineBuffer[PATH_TEXT_INLINE];
  char* text;     // inlineBuffer or an owned heap copy; "" when memory ran out
  size_t length;

  // With "a.txt", both ends get a '\': needed is 5 + 1 + 1 + 1 = 8, the last for the NUL, and
  // length ends as 7. A path that already has both is copied as it is.
  PathText(const char* path, size_t pathLength) : text(inlineBuffer), length(0) {
    bool leading = pathLength == 0 || path[0] != '\\';
    // An empty path becomes a single '\', not two, since the leading one serves as both ends.
    bool trailing = pathLength == 0 ? false : path[pathLength - 1] != '\\';
    size_t needed = pathLength + (leading ? 1 : 0) + (trailing ? 1 : 0) + 1;
    if (needed > sizeof(inlineBuffer)) {
      text = (char*)malloc(needed);
      if (!text) {
        inlineBuffer[0] = '\0';
        text = inlineBuffer;
        return;
      }
    }
    if (leading) text[length++] = '\\';
    memcpy(text + length, path, pathLength);
    length += pathLength;
    if (trailing) text[length++] = '\\';
    text[length] = '\0';
  }
  ~PathText() {
    if (text != inlineBuffer) free(text);
  }
  // A copy's text would point into the other object's inlineBuffer, or both destructors would free
  // the same heap block.
  PathText(const PathText&) = delete;
  PathText& operator=(const PathText&) = delete;
};

// ---- the matcher -----------------------------------------------------------------------

static bool sameCharNoCase(char a, char b) {
  // tolower needs a value in the range of unsigned char; a negative char passed directly would be
  // undefined behaviour.
  return tolower((unsigned char)a) == tolower((unsigned char)b);
}

// First place at or after from where the part occurs ('?' matches any one
// character), or -1.
static long findPart(const char* text, size_t textLength, size_t from, const char* part, size_t partLength) {
  if (partLength > textLength) return -1;
  for (size_t start = from; start + partLength <= textLength; start++) {
    // The '\' put at the ends of the path text are ordinary characters here, so a '?' can match
    // one of them too.
    size_t i = 0;
    while (i < partLength && (part[i] == '?' || sameCharNoCase(part[i], text[start + i]))) i++;
    if (i == partLength) return (long)start;
  }
  return -1;
}

// Both texts must hold at least n characters. Unlike in findPart, a '?' is compared as a plain
// character.
static bool equalsNoCaseN(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; i++)
    if (!sameCharNoCase(a[i], b[i])) return false;
  return true;
}

// The extension rule: the path text ends with the part (a part ending in '\'),
// or the characters just before its final '\' are the part.
static bool matchesExtension(const PathText& path, const char* part, size_t partLength) {
  if (partLength > (size_t)MASK_PART_LIMIT) return false;
  // For "\a.txt\" (length 7) the part ".txt\" is compared from 7 - 5 = 2, and ".txt" below from 7
  // - 1 - 4 = 2: both look at the same place.
  if (partLength > 0 && part[partLength - 1] == '\\') {
    if (partLength > path.length) return false;
    return equalsNoCaseN(path.text + path.length - partLength, part, partLength);
  }
  // The lengths are unsigned: without this test the subtraction below would wrap for a part longer
  // than the text allows.
  if (partLength + 1 > path.length) return false;
  return equalsNoCaseN(path.text + path.length - 1 - partLength, part, partLength);
}

// Takes each part at its leftmost place behind the previous one, which leaves the most text for
// the parts that follow, so no backtracking is needed. "a*txt" on "\a.txt\" finds "a" at 1 and
// "txt" at 3. A negated pattern succeeds exactly when its positive form fails.
bool matchPathMask(const char* pathText, const char* pattern) {
  PathText path(pathText, strlen(pathText));
  bool negated = pattern[0] && pattern[0] == exclusionChar;
  if (negated) pattern++;
  if (globalOptions.verbose >= 4) printf("\nmname %s %s\n", pattern, path.text);
  if (pattern[0] == '.' && !strchr(pattern, '*')) {
    bool hit = matchesExtension(path, pattern, strlen(pattern));
    if (globalOptions.verbose >= 3)
      printf("%d = MATCH (msk %s, str %s) %d^%d r3 %p\n", (int)(hit != negated), pattern, path.text, (int)hit,
             (int)negated, (const void*)pattern);
    return hit != negated;
  }
  size_t cursor = 0;
  bool missing = false;
  const char* part = pattern;
  while (*part) {
    const char* star = strchr(part, '*');
    size_t partLength = star ? (size_t)(star - part) : strlen(part);
    // Empty parts come from a '*' at either end or from "**" and demand nothing: "*" matches every
    // path, and its negation none.
    if (partLength > 0) {
      if (globalOptions.verbose >= 4) printf("PART %.*s neg %d\n", (int)partLength, part, (int)negated);
      // An overlong part counts as not found, which fails a positive pattern but makes a negated
      // one succeed.
      long hit = partLength > (size_t)MASK_PART_LIMIT ? -1 : findPart(path.text, path.length, cursor, part, partLength);
      if (hit < 0) {
        if (!negated) {
          if (globalOptions.verbose >= 3) printf("0 = MATCH (msk %.100s, str %s) r2\n", pattern, path.text);
          return false;
        }
        missing = true;
      } else {
        // The next search begins behind this hit, so two parts can never share characters.
        cursor = (size_t)hit + partLength;
      }
    }
    if (!star) break;
    part = star + 1;
  }
  bool result = negated ? missing : true;
  if (globalOptions.verbose >= 3)
    printf("%d = MATCH (msk %s, str %s) %d^%d r3 %p\n", (int)result, pattern, path.text, (int)!missing,
           (int)negated, (const void*)pattern);
  return result;
}

// ---- decisions over the current layer --------------------------------------------------

static bool isExclusionMask(const char* mask) { return mask[0] && mask[0] == exclusionChar; }

static bool hasWildcardChar(const char* mask) { return strchr(mask, '*') || strchr(mask, '?'); }

// The masks of the current layer of one Array, or none while no layer exists.
static int32_t currentMaskCount(Array& masks) {
  // A count of 0 reads as "no masks" in both decisions below, which then keep the directory or
  // file.
  if (fileSet.currentLayer < 0 || masks.rowCount == 0) return 0;
  return masks.getCurrentRowSize();
}

// An exclusion hit returns at once and so beats a positive hit wherever it stands in the row.
// Positive hits are only counted, and judged after the last mask.
bool matchDirMasks(const char* path, bool wholePath, bool consultPositive) {
  size_t length = strlen(path);
  if (!wholePath) {
    const char* lastSlash = strrchr(path, '\\');
    // "src\a.txt" gives length 3 and is tested as "\src\"; a path without a '\' gives 0 and is
    // tested as "\".
    length = lastSlash ? (size_t)(lastSlash - path) : 0;
  }
  PathText dir(path, length);
  bool trace = (traceSelection & TRACE_SELECTION_DIRS) != 0;
  Array& masks = fileSet.getDirMasks();
  int32_t count = currentMaskCount(masks);
  int32_t whiteMasks = 0, whiteHits = 0, blackMasks = 0;
  for (int32_t i = 0; i < count; i++) {
    const char* mask = masks.getString(i);
    if (!mask) continue;
    if (isExclusionMask(mask)) {
      blackMasks++;
      // The exclusion character is skipped so that a hit means "excluded"; passed along, it would
      // make matchPathMask return the opposite.
      if (matchPathMask(dir.text, mask + 1)) {
        if (trace) printf("dir-exclude: %s due to \"%s\"\n", dir.text, mask);
        return false;
      }
    } else if (consultPositive) {
      whiteMasks++;
      // "+src" asks for directories matching "src".
      if (matchPathMask(dir.text, mask[0] == '+' ? mask + 1 : mask)) {
        whiteHits++;
        if (trace) printf("dir-wmatch : %s to \"%s\"\n", dir.text, mask);
      }
    }
  }
  // Without consultPositive whiteMasks stays 0, so whatever no exclusion hit is kept.
  bool kept = whiteMasks == 0 || whiteHits > 0;
  if (trace)
    printf("%s: %s (wmask=%d/%d bmask=0/%d)\n", kept ? "dir-keep   " : "dir-exclude", dir.text, (int)whiteHits,
           (int)whiteMasks, (int)blackMasks);
  return kept;
}

// Goes through the whole row even after a positive hit, because a later exclusion can still reject
// the name and a later mask can still make the hit exact.
int matchFileMasks(const char* baseName) {
  PathText name(baseName, strlen(baseName));
  bool trace = (traceSelection & TRACE_SELECTION_FILES) != 0;
  Array& masks = fileSet.getFileMasks();
  int32_t count = currentMaskCount(masks);
  int32_t whiteMasks = 0, whiteHits = 0, blackMasks = 0;
  bool exactHit = false;
  for (int32_t i = 0; i < count; i++) {
    const char* mask = masks.getString(i);
    if (!mask) continue;
    if (isExclusionMask(mask)) {
      blackMasks++;
      if (matchPathMask(name.text, mask + 1)) {
        if (trace) printf("file-exclud: %s due to \"%s\"\n", name.text, mask);
        return FILE_EXCLUDED;
      }
    } else {
      whiteMasks++;
      if (matchPathMask(name.text, mask)) {
        whiteHits++;
        // Exact describes the mask, not how much of the name it covers: "txt" hits "\a.txt\" and
        // counts as exact, while "*.txt" does not.
        if (!hasWildcardChar(mask)) exactHit = true;
        if (trace) printf("file-wmatch: %s to \"%s\"\n", name.text, mask);
      }
    }
  }
  bool kept = whiteMasks == 0 || whiteHits > 0;
  if (trace)
    printf("%s: %s (wmask=%d/%d bmask=0/%d)\n", kept ? "file-keep  " : "file-exclud", name.text, (int)whiteHits,
           (int)whiteMasks, (int)blackMasks);
  if (!kept) return FILE_EXCLUDED;
  // One exact hit is enough, even if masks with wildcards hit as well.
  return exactHit ? FILE_SELECTED_EXACTLY : FILE_SELECTED;
}

bool pathEqualsDir(const char* path, const char* dirName) {
  size_t nameLength = strlen(dirName);
  size_t pathLength = strlen(path);
  if (nameLength > 0 && dirName[nameLength - 1] == '\\' && pathLength == nameLength &&
      equalsNoCaseN(path, dirName, nameLength))
    return true;
  // The length test comes first, so path[nameLength] is the path's last character. "SRC\" equals
  // the name "src" here, while "src" without its '\' does not.
  return pathLength == nameLength + 1 && path[nameLength] == '\\' && equalsNoCaseN(path, dirName, nameLength);
}
