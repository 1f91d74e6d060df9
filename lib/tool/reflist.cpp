// Reference lists: collecting targets and sources, scanning the sources for
// target names, and printing reference chains.
#include "lib/tool/reflist.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "lib/basic.h"
#include "lib/coi/coi.h"
#include "lib/fileset/chain.h"
#include "lib/fileset/chainprint.h"
#include "lib/fileset/fileset.h"
#include "lib/genopts.h"
#include "lib/osfile.h"
#include "lib/output.h"
#include "lib/paths.h"
#include "lib/progressline.h"
#include "lib/result.h"
#include "lib/strtest.h"
#include "lib/tool/tooloutput.h"

// Records which sources mention which target names and follows those records into chains.
// addRefTarget appends one column per target to refList.dst, scanRefSource searches a source's
// text for every target and lets recordHit fill the columns, and printRefChain reads them back
// recursively. Names and texts both pass through normaliseChar, so plain byte searches and strcmp
// suffice afterwards. The targets must be complete before the first scan: a scan covers just the
// columns present at that moment and, in words mode, drops characters missing from
// refList.targetChars.
RefListState refList;

// Keeps words apart once the characters between them are dropped, so the end of one word and the
// start of the next do not run together into a false hit.
const uint8_t REF_WORD_GAP = 0xFF;   // stands for a run of other characters in words mode

// ---- names ------------------------------------------------------------------------

static char normaliseChar(char c) {
  if (c == '/') return '\\';
  // Folds ASCII letters alone; bytes above 0x7F stay as they are, so accented letters must match
  // exactly even without -case.
  if (!globalOptions.caseSensitive && c >= 'A' && c <= 'Z') return (char)(c - 'A' + 'a');
  return c;
}

// Cuts a longer name silently at size - 1 characters and terminates the result in either case.
static void normaliseName(const char* name, char* out, int32_t size) {
  int32_t i = 0;
  for (; name[i] && i < size - 1; i++) out[i] = normaliseChar(name[i]);
  out[i] = '\0';
}

// The name as the array holds names: relative to the walked root under -rel
// (when it lies below it), normalised.
static void referenceForm(const char* name, char* out, int32_t size) {
  if (globalOptions.relativeNames) {
    const char* root = fileSet.getCurrentRoot(true);
    size_t rootLength = root ? strlen(root) : 0;
    if (rootLength > 0 && compareNoCaseN(name, root, (long)rootLength) == 0 &&
        (name[rootLength] == '\\' || name[rootLength] == '/'))
      name += rootLength + 1;
  }
  normaliseName(skipDotBackslash(name), out, size);
}

bool isRefNameChar(int c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return c == '#' || c == '-' || c == '.' || c == '/' || c == ':' || c == '\\' || c == '_';
}

bool isInList(const char* text, StringTable& table) { return table.find(text) >= 0; }

void resetRefLists() {
  refList.dst.reset();
  refList.sources.reset();
  refList.secondSources.reset();
  // Goes together with dst: characters left from earlier targets would stay in the words-mode
  // texts of the next run instead of turning into gaps.
  memset(refList.targetChars, 0, sizeof(refList.targetChars));
  refList.overflow = 0;
  refList.sourceCount = 0;
  refList.targetCount = 0;
}

// ---- collecting -------------------------------------------------------------------

int32_t addRefTarget(Coi* file) {
  char info[40];
  snprintf(info, sizeof(info), "%u targets", refList.targetCount + 1);
  progressLine.setStatus("scan", file->getName(), info, 0);
  char name[REF_NAME_SIZE];
  normaliseName(skipDotBackslash(globalOptions.relativeNames ? file->rootrelname() : file->getName()), name,
                REF_NAME_SIZE);
  // Taken from the normalised name because normaliseText looks characters up after normalising
  // them. The cast keeps bytes above 0x7F from becoming negative indexes.
  for (const char* p = name; *p; p++) refList.targetChars[(uint8_t)*p] = 1;
  // The first target creates the 12 rows (name, count, ten sources); later targets find them
  // there.
  for (int32_t row = 0; row < REF_FIRST_SOURCE_ROW + REF_KEPT_LIMIT; row++)
    if (!refList.dst.hasRow(row) && refList.dst.addRow(__LINE__) != 0) return RESULT_REPORTED;
  // Every row gets one cell per target, so one column number means the same target in all rows.
  // The null cells reserve the places that recordHit fills later.
  int32_t failed = refList.dst.addStringToRow(REF_NAME_ROW, name);
  failed |= refList.dst.addLongToRow(REF_COUNT_ROW, 0, __LINE__);
  for (int32_t row = REF_FIRST_SOURCE_ROW; row < REF_FIRST_SOURCE_ROW + REF_KEPT_LIMIT; row++)
    failed |= refList.dst.addNullToRow(row);
  refList.targetCount++;
  return failed ? RESULT_REPORTED : RESULT_DONE;
}

int32_t addRefSource(const char* name) {
  refList.sourceCount++;
  char info[40];
  snprintf(info, sizeof(info), "%u sources", refList.sourceCount);
  progressLine.setStatus("scan", name, info, 0);
  int32_t failed = refList.sources.addEntry(name);
  if (refList.settings.secondList) failed |= refList.secondSources.addEntry(name);
  return failed ? RESULT_REPORTED : RESULT_DONE;
}

// ---- scanning -------------------------------------------------------------------------

// The source's bytes with REF_TEXT_RESERVE zero bytes behind them, or null
// (reported, or nothing to do for an empty file: *outSize 0).
static char* readSource(const char* path, num* outSize) {
  *outSize = 0;
  // Binary mode, so that the bytes read equal the file size; a translation of line ends would make
  // the length test below fail.
  FILE* file = openFile(path, "rb");
  if (!file) {
    reportError("cannot read: %s\n", path);
    return nullptr;
  }
  num size = sizeOfOpenFile(file);
  char* text = nullptr;
  // A file of exactly the limit is skipped too. An empty file passes both branches and yields null
  // without a message.
  if (size > 0 && size >= generalSwitches.memoryLimit) {
    reportWarning("file too large, skipping: %s\n", path);
  } else if (size > 0 && seekFile(file, 0) == 0) {
    text = new (std::nothrow) char[(size_t)size + REF_TEXT_RESERVE];
    size_t got = text ? fread(text, 1, (size_t)size, file) : 0;
    if (!text || (num)got != size) {
      reportError("cannot read: %s (%d %d)\n", path, (int)got, (int)size);
      delete[] text;
      text = nullptr;
    } else {
      memset(text + size, 0, REF_TEXT_RESERVE);
      *outSize = size;
    }
  }
  fclose(file);
  return text;
}

// Normalises the text in place; the new length.
static num normaliseText(char* text, num size) {
  if (!refList.settings.wordsMode) {
    for (num i = 0; i < size; i++) text[i] = text[i] ? normaliseChar(text[i]) : ' ';
    return size;
  }
  // Compacts in place, which works because used never overtakes i. With the target a.c alone, the
  // 8 characters "x a.c  y" become gap, a.c, gap: 5 bytes.
  num used = 0;
  for (num i = 0; i < size; i++) {
    char c = normaliseChar(text[i]);
    if (refList.targetChars[(uint8_t)c])
      text[used++] = c;
    else if (used == 0 || (uint8_t)text[used - 1] != REF_WORD_GAP)
      text[used++] = (char)REF_WORD_GAP;
  }
  text[used] = '\0';
  return used;
}

// Records one hit of target column at offset hit of the text.
static int32_t recordHit(int32_t column, const char* sourcePath, const char* rootDir, const char* text, num size,
                         num hit, const char* searched) {
  // The count before this hit doubles as the index of the next free source row. scanRefSource
  // records one hit per target and source, so it counts sources, not occurrences.
  int32_t count = refList.dst.getLongAt(REF_COUNT_ROW, column, __LINE__);
  (void)refList.dst.setLongAt(REF_COUNT_ROW, column, count + 1);   // the column exists: it was made with its target
  num start = hit;
  // Widens the hit to the whole word around it: for a.h found in "lib\a.h" the start moves back to
  // the l. At a colon it takes at most one more character, so in:c:\a.c gives c:\a.c.
  while (start > 0 && isRefNameChar((uint8_t)text[start - 1])) {
    start--;
    if (text[start] != ':') continue;
    // A drive letter stays in, nothing before it.
    if (start > 0 && isRefNameChar((uint8_t)text[start - 1]) && text[start - 1] != ':') start--;
    break;
  }
  num end = hit;
  while (end < size && isRefNameChar((uint8_t)text[end])) end++;
  int32_t wordLength = (int32_t)(end - start);

  const char* sourceName = sourcePath;
  if (globalOptions.relativeNames) {
    sourceName = getRelativePath(sourcePath, rootDir);
    if (!sourceName) return RESULT_REPORTED;
  }
  const char* targetName = refList.dst.getStringAt(REF_NAME_ROW, column);
  char detail[REF_NAME_SIZE * 3];
  if (wordLength == (int32_t)strlen(searched))
    snprintf(detail, sizeof(detail), "%s\t%s\t[by text \"%.*s\"]", sourceName, targetName ? targetName : "",
             wordLength, text + start);
  else
    snprintf(detail, sizeof(detail), "%s\t%s\t[by text \"%s\" within \"%.*s\"]", sourceName,
             targetName ? targetName : "", searched, wordLength, text + start);
  // The first source goes to row 2 and the tenth to row 11; the eleventh finds count 10 and just
  // sets overflow. The counter keeps rising beyond the rows.
  if (count < REF_KEPT_LIMIT)
    (void)refList.dst.setStringAt(REF_FIRST_SOURCE_ROW + count, column, refList.settings.detail ? detail : sourcePath);   // a failed copy is reported by the table
  else
    refList.overflow = 1;
  return RESULT_DONE;
}

int32_t scanRefSource(const char* sourcePath, const char* rootDir, int32_t fileNumber, int32_t fileCount) {
  if (userAbort) return RESULT_REPORTED;
  char info[60];
  snprintf(info, sizeof(info), "%d files of %d", fileNumber, fileCount);
  progressLine.setStatus("scan", sourcePath, info, 0);
  progressLine.setPercent((num)fileCount, (num)fileNumber, "files");
  if (globalOptions.debug) progressLine.finish(0);

  num size = 0;
  char* text = readSource(sourcePath, &size);
  // Unreadable, oversized and empty sources end here as done, so one bad file does not stop the
  // caller's loop.
  if (!text) return RESULT_DONE;
  size = normaliseText(text, size);
  char self[REF_NAME_SIZE];
  // Brought into the form of the stored target names, so that the strcmp below recognises the
  // source itself and a file that mentions its own name is no hit.
  referenceForm(sourcePath, self, REF_NAME_SIZE);

  int32_t result = RESULT_DONE;
  int32_t targets = refList.dst.hasRow(REF_NAME_ROW) ? refList.dst.getRowSize(REF_NAME_ROW) : 0;
  char searched[REF_NAME_SIZE];
  for (int32_t column = 0; column < targets && result == RESULT_DONE; column++) {
    const char* name = refList.dst.getStringAt(REF_NAME_ROW, column);
    if (!name || strcmp(name, self) == 0) continue;
    const char* part = name;
    if (refList.settings.namePartOnly) {
      const char* slash = strrchr(name, '\\');
      if (slash) part = slash + 1;
      if (globalOptions.debug) toolPrint("REL *%s* \n", part);
    }
    // A copy, because cutting off the extension must not change the name held in the table.
    copyString(searched, part, REF_NAME_SIZE);
    if (refList.settings.baseName) {
      char* dot = strrchr(searched, '.');
      if (dot) *dot = '\0';
      if (globalOptions.debug) toolPrint("BAS *%s* \n", searched);
    }
    size_t searchedLength = strlen(searched);
    // Cutting at the last dot leaves nothing of a name such as .profile, and an empty text cannot
    // be searched for.
    if (searchedLength == 0) continue;
    const char* found = findBytes(searched, (num)searchedLength, text, size);
    if (!found) continue;
    result = recordHit(column, sourcePath, rootDir, text, size, found - text, searched);
  }
  delete[] text;
  return result;
}

// ---- chains ---------------------------------------------------------------------------

int32_t printRefChain(StringTable& visited, const char* startLine, int32_t depth, bool top, uint8_t* state) {
  char current[REF_CHAIN_NAME_LIMIT + 1];
  const char* tab = strchr(startLine, '\t');
  if (tab) {
    int32_t length = (int32_t)(tab - startLine);
    if (length > REF_CHAIN_NAME_LIMIT)
      return reportError("buffer overflow #ld01 %d %d\n", REF_CHAIN_NAME_LIMIT, length) + RESULT_REPORTED;
    memcpy(current, startLine, (size_t)length);
    current[length] = '\0';
  } else {
    copyString(current, startLine, REF_CHAIN_LINE_LIMIT + 1);
  }

  // With top false the start file stays unprinted, while the files reached from it at depth 1 and
  // beyond are still put out.
  if (depth > 0 || top) {
    if (refList.settings.chainAsFiles && commandChain.collectFiles) {
      Coi file(current, nullptr);
      if (commandChain.addFile(&file) != RESULT_DONE) return RESULT_REPORTED;
    } else {
      printAttrText(' ', 0, "%s", current);
      *state |= REF_CHAIN_PRINTED;
    }
  }
  char currentForm[REF_NAME_SIZE];
  referenceForm(current, currentForm, REF_NAME_SIZE);
  // Entered before its targets are followed, which ends cycles: if a mentions b and b mentions a,
  // the call for b finds a already visited.
  if (visited.addEntry(currentForm) != 0) return RESULT_REPORTED;

  int32_t targets = refList.dst.hasRow(REF_NAME_ROW) ? refList.dst.getRowSize(REF_NAME_ROW) : 0;
  char sourceForm[REF_NAME_SIZE];
  char sourceName[REF_CHAIN_NAME_LIMIT + 1];
  for (int32_t column = 0; column < targets; column++) {
    int32_t count = refList.dst.getLongAt(REF_COUNT_ROW, column, __LINE__);
    // The counter also covers sources beyond the kept rows: a count of 14 still means ten rows to
    // read.
    if (count > REF_KEPT_LIMIT) count = REF_KEPT_LIMIT;
    const char* targetName = refList.dst.getStringAt(REF_NAME_ROW, column);
    if (!targetName) continue;
    for (int32_t reference = 0; reference < count; reference++) {
      const char* entry = refList.dst.getStringAt(REF_FIRST_SOURCE_ROW + reference, column);
      if (!entry)
        return reportError("internal: unexpected NULL in RefDst %d %d %d\n", reference, column, count) +
               RESULT_REPORTED;
      // A detail line names its source before the first TAB; a plain entry is the source.
      const char* end = strchr(entry, '\t');
      int32_t length = end ? (int32_t)(end - entry) : (int32_t)strlen(entry);
      if (length > REF_CHAIN_NAME_LIMIT)
        return reportError("buffer overflow #ld02 %d %d\n", REF_CHAIN_NAME_LIMIT, length) + RESULT_REPORTED;
      memcpy(sourceName, entry, (size_t)length);
      sourceName[length] = '\0';
      referenceForm(sourceName, sourceForm, REF_NAME_SIZE);
      if (strcmp(sourceForm, currentForm) != 0 || isInList(targetName, visited)) continue;
      // The separator is printed once another name is certain to follow, so a chain does not end
      // with one.
      if (*state & REF_CHAIN_PRINTED) {
        printAttrText(' ', 0, "%s", (*state & REF_CHAIN_TABS) ? "\t" : " ");
        *state &= (uint8_t) ~(REF_CHAIN_PRINTED | REF_CHAIN_TABS);
      }
      int32_t result = printRefChain(visited, targetName, depth + 1, top, state);
      if (result != RESULT_DONE) return result;
      // The target has been visited by now, so the remaining sources of this column could not lead
      // to it again.
      break;
    }
  }
  return RESULT_DONE;
}
