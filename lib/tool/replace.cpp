// The replace commands: the pattern table and its parser, the streaming and
// the in-memory replace, the safe rewrite of a changed file through a new
// file beside it, and the error output of the commands.
#include "lib/tool/replace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "lib/coi/coi.h"
#include "lib/fileset/chain.h"
#include "lib/fileset/walk.h"
#include "lib/genopts.h"
#include "lib/md5.h"
#include "lib/osfile.h"
#include "lib/output.h"
#include "lib/paths.h"
#include "lib/progress.h"
#include "lib/result.h"
#include "lib/strtest.h"
#include "lib/tool/hexdump.h"
#include "lib/tool/chainhandover.h"
#include "lib/tool/saferewrite.h"
#include "lib/tool/textcoding.h"
#include "lib/tool/tooloutput.h"
#include "lib/tool/toolwalk.h"

// Replaces text or byte patterns in files. parsePattern and parsePatternList fill
// replaceState.table; then each file goes either through replaceInFile, which streams blocks and
// needs replacements as long as their patterns, or through replaceInFileInMemory, which loads the
// file and may change its length. Both reset the per-file pattern state first, apply the patterns
// in table order and write through a SafeRewrite, so the original stays in place until finish. The
// table, switches and counters in replaceState and several static buffers are shared, so files
// must be handled one after another. runReplaceSelfTest checks the replace command from outside,
// by comparing digests.
ReplaceState replaceState;
static const int32_t progressWidth = REPLACE_PROGRESS_WIDTH;

// ---- error output ------------------------------------------------------------------------------

int32_t reportIoError(const char* call, const char* format, ...) {
  // The result is 0 on both paths, so callers can write reportIoError(...) + RESULT_REPORTED and
  // get the failure code even when messages are switched off. Under noErrors the error counters
  // stay untouched as well.
  if (globalOptions.noErrors) return 0;
  char text[4097];
  va_list args;
  va_start(args, format);
  // The bound of 4096 leaves at most 4095 characters, so the newline appended below lands at index
  // 4095 and the terminator at 4096, the last byte of the buffer.
  vsnprintf(text, sizeof(text) - 1, format, args);
  va_end(args);
  size_t length = strlen(text);
  if (length == 0 || text[length - 1] != '\n') {
    text[length] = '\n';
    text[length + 1] = '\0';
  }
  clearConsoleProgressLine();
  setConsoleRoleColor(1);
  fprintf(stderr, "error: %s", text);
  setConsoleRoleColor(-1);
  outputState.errorSeen = 1;
  outputState.errorCount++;
  if (generalSwitches.extendedErrors) reportSystemError(call);
  echoAndWaitOnError();
  return 0;
}

// Speaks once per run, however many files are too large; resetReplaceRun arms it again.
void hintMemoryLimit() {
  if (replaceState.memoryHintGiven) return;
  replaceState.memoryHintGiven = 1;
  reportNote("some file(s) are larger than the memory limit. see option -memlimit under \"kft help opt\"\n");
}

// Prints the error with hints on the pattern form and raises toolWalk.fatalStop, since a faulty
// pattern concerns every file and not just the current one. The result is RESULT_REPORTED in all
// cases, so parsers can return the call directly.
int32_t reportPatternSyntax(const char* context, const char* expression, const char* fileName, int32_t lineNumber) {
  if (fileName) {
    reportError("%s: %s [within %s:%d]\n", context, expression, fileName, (int)lineNumber);
  } else {
    reportError("%s: %s\n", context, expression);
  }
  // Compares the wording itself: the text passed by parsePatternList must stay identical to this
  // one, or the hint disappears.
  if (!strcmp(context, "unexpected command")) {
    reportNote(fileName ? "use :text or :binary followed by pattern lines\n" : "use -text ... or -binary ...\n");
  }
  reportNote("patterns must look like _src_dst_ or \"/from/ to /\"\n");
  reportNote("if \"%s\" is a single filename, specify it as first parameter.\n", expression);
  if (strchr(expression, '"')) {
    reportNote("surround your expression by two double quotes \"\n");
    reportNote("escape inner quotes as \\\" or \\q (with -spat option)\n");
  }
  reportNote("say -dir ... -file ... to specify multiple target files.\n");
  toolWalk.fatalStop = 1;
  return RESULT_REPORTED;
}

// Starts a new run over the files. The pattern table is left alone, so patterns parsed before this
// call stay in force.
void resetReplaceRun() {
  replaceState.filesProcessed = 0;
  replaceState.filesChanged = 0;
  replaceState.memoryHintGiven = 0;
  resetChainHandOver();
}

// ---- the table ----------------------------------------------------------------------------------

void ReplaceTable::clear() {
  for (int32_t i = 0; i < count; i++) {
    free(sources[i]);
    free(destinations[i]);
  }
  // Zeroes the whole record, dumpWidth included, not just the pattern slots. It must follow the
  // frees, which need the pointers; afterwards count is 0 and a second clear has nothing to free.
  memset((void*)this, 0, sizeof(*this));
}

// Stores own copies of both halves, so the caller may reuse its buffers at once; parsePattern
// depends on that for its static ones. The copies belong to the table until clear.
int32_t ReplaceTable::addPattern(const uint8_t* source, int32_t sourceLength, const uint8_t* destination,
                                 int32_t destinationLength, bool binary) {
  if (count >= REPLACE_PATTERN_LIMIT) {
    return reportError("too many replace patterns, at most %d\n", (int)REPLACE_PATTERN_LIMIT) + RESULT_REPORTED;
  }
  if (sourceLength < 1 || sourceLength > REPLACE_PATTERN_BYTES || destinationLength < 0 ||
      destinationLength > REPLACE_PATTERN_BYTES) {
    return reportError("replace pattern of %d -> %d bytes: a source needs 1 to %d bytes, a destination 0 to %d\n",
                       (int)sourceLength, (int)destinationLength, (int)REPLACE_PATTERN_BYTES,
                       (int)REPLACE_PATTERN_BYTES) +
           RESULT_REPORTED;
  }
  uint8_t* sourceCopy = (uint8_t*)malloc((size_t)sourceLength);
  // The extra byte keeps the request above zero for an empty destination: malloc(0) may return
  // null, which would be taken for a lack of memory.
  uint8_t* destinationCopy = (uint8_t*)malloc((size_t)destinationLength + 1);
  if (!sourceCopy || !destinationCopy) {
    free(sourceCopy);
    free(destinationCopy);
    return reportError("out of memory. (%ld)", (long)(sourceLength + destinationLength)) + RESULT_REPORTED;
  }
  memcpy(sourceCopy, source, (size_t)sourceLength);
  if (destinationLength > 0) memcpy(destinationCopy, destination, (size_t)destinationLength);
  sources[count] = sourceCopy;
  sourceLengths[count] = sourceLength;
  destinations[count] = destinationCopy;
  destinationLengths[count] = destinationLength;
  flags[count] = binary ? REPLACE_BINARY : 0;
  nextOffsets[count] = 0;
  // Raised last, after every parallel array has its entry, so a refused or failed pattern leaves
  // the table as it was.
  count++;
  return RESULT_DONE;
}

// Decodes one half of a pattern into out; its length, or -1 after reporting.
static int32_t decodePatternHalf(const char* text, int32_t length, bool binary, uint8_t* out,
                                 const char* expression, const char* fileName, int32_t lineNumber) {
  if (binary) {
    // Two digits make one byte, so 6 digits give 3 bytes and an odd number is refused. The size
    // test must come before the memcpy below, because pairs has room for just 2 *
    // REPLACE_PATTERN_BYTES digits.
    if (length % 2 || length / 2 > REPLACE_PATTERN_BYTES) {
      reportPatternSyntax("wrong hex pattern", expression, fileName, lineNumber);
      return -1;
    }
    char pairs[2 * REPLACE_PATTERN_BYTES + 1];
    memcpy(pairs, text, (size_t)length);
    pairs[length] = '\0';
    if (hexToBytes(pairs, out, length / 2) != HEX_DONE) {
      reportPatternSyntax("wrong hex pattern", expression, fileName, lineNumber);
      return -1;
    }
    return length / 2;
  }
  char expanded[REPLACE_PATTERN_BYTES + ESCAPE_RESERVE + 1];
  // A NUL cannot stand in a pattern line, so the expansion's length is its string length.
  if (expandEscapes(expanded, sizeof(expanded), text, length, 0) != RESULT_DONE) {
    toolWalk.fatalStop = 1;
    return -1;
  }
  // May exceed REPLACE_PATTERN_BYTES by up to ESCAPE_RESERVE, so out must have room for both;
  // addPattern then refuses what is over the limit.
  int32_t expandedLength = (int32_t)strlen(expanded);
  memcpy(out, expanded, (size_t)expandedLength);
  return expandedLength;
}

// The first character is the separator and must occur exactly three times. In _foo_bar_ the middle
// one is at index 4 and the last at index 8, giving foo and bar with 3 bytes each.
int32_t ReplaceTable::parsePattern(const char* expression, bool binary, const char* fileName, int32_t lineNumber) {
  int32_t length = (int32_t)strlen(expression);
  // Trailing blanks, tabs and line ends go first, which also means that none of them can serve as
  // a separator: the closing one would be cut off here.
  while (length > 0 && (expression[length - 1] == ' ' || expression[length - 1] == '\t' ||
                        expression[length - 1] == '\r' || expression[length - 1] == '\n')) {
    length--;
  }
  // Three characters are the fewest that can hold three separators. The text /// passes this test
  // and is refused further down for its empty source.
  if (length < 3) return reportPatternSyntax("wrong pattern", expression, fileName, lineNumber);
  char separator = expression[0];
  const char* middle = (const char*)memchr(expression + 1, separator, (size_t)(length - 1));
  const char* last = middle ? (const char*)memchr(middle + 1, separator, (size_t)(expression + length - middle - 1))
                            : nullptr;
  // A fourth separator is caught as well: in /a/b/c/ the third slash is at index 4, not at the
  // last index 6.
  if (!middle || !last || last != expression + length - 1) {
    return reportPatternSyntax("wrong pattern", expression, fileName, lineNumber);
  }
  // Overwritten by the next call; the contents last just until addPattern has copied them.
  static uint8_t source[REPLACE_PATTERN_BYTES + ESCAPE_RESERVE];
  static uint8_t destination[REPLACE_PATTERN_BYTES + ESCAPE_RESERVE];
  int32_t sourceLength = decodePatternHalf(expression + 1, (int32_t)(middle - expression - 1), binary, source,
                                           expression, fileName, lineNumber);
  if (sourceLength < 0) return RESULT_REPORTED;
  int32_t destinationLength = decodePatternHalf(middle + 1, (int32_t)(last - middle - 1), binary, destination,
                                                expression, fileName, lineNumber);
  if (destinationLength < 0) return RESULT_REPORTED;
  if (sourceLength == 0) return reportPatternSyntax("empty source pattern", expression, fileName, lineNumber);
  return addPattern(source, sourceLength, destination, destinationLength, binary);
}

// Reads a pattern list line by line, starting in text mode; :text and :binary switch the mode for
// the lines that follow. It stops at the first bad line, and the patterns added before it stay in
// the table.
int32_t ReplaceTable::parsePatternList(const char* text, const char* fileName) {
  static char line[REPLACE_LINE_LIMIT + 1];
  bool binary = false;
  int32_t lineNumber = 0;
  const char* cursor = text;
  while (*cursor) {
    const char* end = strchr(cursor, '\n');
    if (!end) end = cursor + strlen(cursor);
    lineNumber++;
    long length = (long)(end - cursor);
    if (length > REPLACE_LINE_LIMIT) {
      // Just the beginning of the line is copied, so that it fits the buffer and the message stays
      // short.
      copyString(line, cursor, 40);
      return reportPatternSyntax("line too long", line, fileName, lineNumber);
    }
    memcpy(line, cursor, (size_t)length);
    line[length] = '\0';
    // At a last line without a newline the cursor stays on the terminating NUL, which ends the
    // loop.
    cursor = *end ? end + 1 : end;
    // Trimmed before the comparisons below, so that ":text" followed by a carriage return still
    // counts as a command.
    while (length > 0 && (line[length - 1] == '\r' || line[length - 1] == ' ' || line[length - 1] == '\t')) {
      line[--length] = '\0';
    }
    // In a list, # and : at the start of a line mark comments and commands, so neither can be the
    // separator of a pattern there.
    if (length == 0 || line[0] == '#') continue;
    if (line[0] == ':') {
      if (!strcmp(line, ":text")) {
        binary = false;
      } else if (!strcmp(line, ":binary")) {
        binary = true;
      } else {
        return reportPatternSyntax("unexpected command", line, fileName, lineNumber);
      }
      continue;
    }
    if (parsePattern(line, binary, fileName, lineNumber) != RESULT_DONE) return RESULT_REPORTED;
  }
  return RESULT_DONE;
}

// ---- shared steps -----------------------------------------------------------------------------------


// Text patterns fold case unless "-case" (and "-nocase" always folds them);
// hex patterns always match exactly.
static bool isCaseSensitive(int32_t pattern) {
  if (replaceState.table.flags[pattern] & REPLACE_BINARY) return true;
  return globalOptions.caseSensitive && !globalOptions.noCaseGiven;
}

// The hit points into data, so callers obtain its offset by subtracting their own start; null
// means no hit within length bytes.
static const uint8_t* findPattern(int32_t pattern, const uint8_t* data, num length) {
  const char* source = (const char*)replaceState.table.sources[pattern];
  num sourceLength = replaceState.table.sourceLengths[pattern];
  const char* hit = isCaseSensitive(pattern) ? findBytes(source, sourceLength, (const char*)data, length)
                                             : findBytesNoCase(source, sourceLength, (const char*)data, length);
  return (const uint8_t*)hit;
}

// Needed before each file: an offset left from the previous file would make replaceInBlock start
// its search too late, and an old found mark would falsify the report. The binary mark survives,
// as it belongs to the pattern.
static void resetPatternState() {
  for (int32_t i = 0; i < replaceState.table.count; i++) {
    replaceState.table.flags[i] &= ~REPLACE_FOUND;
    replaceState.table.nextOffsets[i] = 0;
  }
}

// The common start: RESULT_DONE with the size, or the result to return.
static int32_t checkTarget(const char* name, num* outSize, bool* outSkip) {
  *outSkip = true;
  SystemStatus status;
  if (readSystemStatus(name, &status, nullptr, 0) != 0 || status.isDir || status.size < 0) {
    reportError("unable to read: %s - skipping\n", name);
    return REPLACE_SKIPPED;
  }
  // An empty file is skipped with RESULT_DONE, as nothing went wrong. It also keeps a size of zero
  // away from the percentage division in replaceInFile.
  if (status.size == 0) {
    reportWarning("empty file: %s - skipping\n", name);
    return RESULT_DONE;
  }
  *outSize = status.size;
  *outSkip = false;
  return RESULT_DONE;
}

static void wipeProgress(bool shown) {
  // Overwrites the progress line with blanks; the carriage return puts the next output at its
  // start.
  if (shown) toolPrint("%*s\r", (int)REPLACE_WIPE_COLUMNS, "");
}

static const char* hitCountText(num hits) {
  // Static, so the text holds until the next call. Three digits are the minimum, not a limit: 7
  // gives 007 and 1234 stays 1234.
  static char text[NUM_TEXT_SIZE];
  snprintf(text, sizeof(text), "%03lld", (long long)hits);
  return text;
}

// The not-found report and the counts of found and missing patterns.
static void reportPatterns(const char* name, int32_t* outFound, int32_t* outMissing) {
  // Reads the found marks left by the replace that just ran. Missing patterns are counted at any
  // verbosity but listed from verbose 1 on, binary ones as hex digits.
  int32_t found = 0, missing = 0;
  for (int32_t i = 0; i < replaceState.table.count; i++) {
    if (replaceState.table.flags[i] & REPLACE_FOUND) {
      found++;
      continue;
    }
    missing++;
    if (globalOptions.verbose < 1) continue;
    toolPrint("%s : pattern not found: ", name);
    if (replaceState.table.flags[i] & REPLACE_BINARY) {
      for (int32_t k = 0; k < replaceState.table.sourceLengths[i]; k++) toolPrint("%02X", replaceState.table.sources[i][k]);
      toolPrint(" [binary]\n");
    } else {
      toolPrint("%.*s\n", (int)replaceState.table.sourceLengths[i], (const char*)replaceState.table.sources[i]);
    }
  }
  *outFound = found;
  *outMissing = missing;
}

// A failed read or write of the rewrite (reported where it failed) skips
// the file: the original stays as it was and the walk goes on.
static int32_t skippedOnFailure(int32_t result) { return result == RESULT_DONE ? RESULT_DONE : REPLACE_SKIPPED; }

// Copies the first bytes of the original into the new file.
static int32_t copyPrefix(SafeRewrite& rewrite, const char* original, num bytes, char* buffer, int32_t bufferSize) {
  // Zero when the first block already has a hit: nothing lies before it, and the original need not
  // be opened a second time.
  if (bytes <= 0) return RESULT_DONE;
  FILE* in = openFile(original, "rb");
  if (!in) return reportIoError("fopen", "failed to read %s - file left unchanged.\n", original) + RESULT_REPORTED;
  int32_t result = RESULT_DONE;
  num done = 0;
  while (done < bytes && result == RESULT_DONE) {
    // The last piece is cut to what is left: 150000 bytes through a buffer of 65536 go as 65536,
    // 65536 and 18928.
    int32_t want = bytes - done < bufferSize ? (int32_t)(bytes - done) : bufferSize;
    size_t got = fread(buffer, 1, (size_t)want, in);
    // These bytes were read once already by replaceInFile, so a short read here is a failure and
    // not the end of the file.
    if ((int32_t)got != want) {
      result = reportIoError("fread", "failed to fully read %s - file left unchanged.\n", original) + RESULT_REPORTED;
      break;
    }
    result = rewrite.write(buffer, want);
    done += want;
  }
  fclose(in);
  return result;
}

// ---- the streaming replace ---------------------------------------------------------------------------------

// Shows one hit before and after its replacement (the hit dump).
static int32_t dumpHit(const char* name, uint8_t* block, int32_t blockLength, int32_t hitAt, int32_t pattern,
                       num blockOffset, num* lastDumped, bool* progressShown) {
  bool wide = replaceState.switches.wideDump != 0;
  int32_t rowBytes = wide ? 16 : 8;
  int32_t before = replaceState.table.dumpWidth + (wide ? 32 : 16);
  int32_t after = replaceState.table.dumpWidth + (wide ? 48 : 18);
  int32_t sourceLength = replaceState.table.sourceLengths[pattern];
  // Cuts a window around the hit and shortens it to whole rows. Narrow, with dumpWidth 0, a hit at
  // 100 and 4 source bytes: start is 84, end 122, and the span of 38 shrinks to 32, so the end
  // becomes 116.
  int32_t start = hitAt - before < 0 ? 0 : hitAt - before;
  int32_t end = hitAt + sourceLength + after;
  end = start + ((end - start) / rowBytes) * rowBytes;
  if (end > blockLength) end = blockLength;
  if (end - start >= REPLACE_DUMP_BUFFER || end <= start) return RESULT_DONE;
  static uint8_t copy[REPLACE_DUMP_BUFFER];
  // The old bytes must be saved before the replacement is put into the block, because the
  // comparison rows show both states.
  memcpy(copy, block + start, (size_t)(end - start));
  memcpy(block + hitAt, replaceState.table.destinations[pattern], (size_t)sourceLength);
  wipeProgress(*progressShown);
  *progressShown = false;
  num hitOffset = blockOffset + hitAt;
  char line[SYSTEM_PATH_SIZE + 200];
  int used = snprintf(line, sizeof(line), "%s : %s at offset 0x%.20s", name, globalOptions.simulate ? "hit" : "change",
                      numToHex(hitOffset, 1));
  // lastDumped is -1 until a hit of this file has been dumped, so the first one shows no distance.
  if (replaceState.switches.relativeDistance && *lastDumped >= 0 && used > 0 && used < (int)sizeof(line)) {
    num distance = hitOffset - *lastDumped;
    snprintf(line + used, sizeof(line) - (size_t)used, " reldist %u (0x%x)", (unsigned)distance, (unsigned)distance);
  }
  char attributes[sizeof(line)];
  // One attribute character for each character of the line, so both strings must keep the same
  // length.
  memset(attributes, 'f', strlen(line));
  attributes[strlen(line)] = '\0';
  int32_t result = toolOutputLine(line, attributes);
  if (printHexCompareRows(copy, block + start, end - start, blockOffset + start, wide) != RESULT_DONE)
    result = RESULT_REPORTED;
  *lastDumped = hitOffset;
  return result;
}

// Replaces the hits of every pattern in one block of the file; answers
// whether the block changed. stopSearching turns true at the first hit
// under -firsthit.
static bool replaceInBlock(const char* name, uint8_t* block, int32_t length, num position, num* hits,
                           num* lastDumped, bool* progressShown, bool* stopSearching) {
  // Each pattern runs over the whole block before the next one starts, so a later pattern can also
  // match bytes that an earlier one put there.
  bool blockChanged = false;
  for (int32_t p = 0; p < replaceState.table.count && !*stopSearching; p++) {
    int32_t sourceLength = replaceState.table.sourceLengths[p];
    num next = replaceState.table.nextOffsets[p];
    // The block starts with bytes carried over from the last one, and a pattern must not search
    // its own replacements again. If the block now starts at file offset 3000 and the last hit
    // ended at 3500, the search starts at 500.
    int32_t searchAt = next > position && next < position + length ? (int32_t)(next - position) : 0;
    while (length - searchAt >= sourceLength) {
      const uint8_t* hit = findPattern(p, block + searchAt, length - searchAt);
      if (!hit) break;
      int32_t hitAt = (int32_t)(hit - block);
      num hitOffset = position + hitAt;
      // Printed before the memcpy below, as hit points into the block and would show the
      // replacement afterwards.
      if (globalOptions.verbose >= 2 && !(replaceState.table.flags[p] & REPLACE_BINARY)) {
        toolPrint("replace @%s: %.*s -> %.*s\n", numToHex(hitOffset, 10), (int)sourceLength, (const char*)hit,
                  (int)replaceState.table.destinationLengths[p], (const char*)replaceState.table.destinations[p]);
      }
      if (replaceState.switches.hitDump) {
        dumpHit(name, block, length, hitAt, p, position, lastDumped, progressShown);
      }
      // Fits in place because replaceInFile has refused patterns of unequal length. It repeats
      // what dumpHit may have done, since that returns early when its window does not fit and is
      // not called at all without the switch.
      memcpy(block + hitAt, replaceState.table.destinations[p], (size_t)sourceLength);
      blockChanged = true;
      (*hits)++;
      replaceState.table.flags[p] |= REPLACE_FOUND;
      replaceState.table.nextOffsets[p] = hitOffset + sourceLength;
      // Continues behind the replacement. With aa replaced by ba, the text aaa becomes baa and the
      // search goes on at index 2, so the new second a does not form another hit.
      searchAt = hitAt + sourceLength;
      if (globalOptions.firstHit) {
        *stopSearching = true;
        break;
      }
    }
  }
  return blockChanged;
}

// Copies the rest of the original, from where in stands, unchanged.
static int32_t copyRest(SafeRewrite& rewrite, FILE* in, const char* name) {
  static char restBuffer[65536];
  int32_t result = RESULT_DONE;
  size_t piece;
  // fread returns 0 at the end of the file and on an error alike; the ferror test after the loop
  // tells them apart.
  while (result == RESULT_DONE && (piece = fread(restBuffer, 1, sizeof(restBuffer), in)) > 0) {
    result = rewrite.write(restBuffer, (num)piece);
  }
  if (result == RESULT_DONE && ferror(in)) {
    result = reportError("failed to fully read %s - file left unchanged.\n", name) + RESULT_REPORTED;
  }
  return result;
}

// Streams the file through one block and replaces hits inside it. The new file is begun at the
// first changed block, so a file without hits causes no writing. Every failure after the rewrite
// began passes through abandon, which leaves the original as it was.
int32_t replaceInFile(Coi* coi) {
  const char* name = coi->getName();
  // Checked for the whole table before the file is touched, so that no file is half processed when
  // a later pattern turns out to have another length.
  for (int32_t i = 0; i < replaceState.table.count; i++) {
    if (replaceState.table.sourceLengths[i] != replaceState.table.destinationLengths[i]) {
      return reportError(
                 "replace in place needs replacements as long as their patterns: pattern %d has %d bytes, "
                 "its replacement %d. the in-memory replace can change lengths.\n",
                 (int)i + 1, (int)replaceState.table.sourceLengths[i], (int)replaceState.table.destinationLengths[i]) +
             RESULT_REPORTED;
    }
  }
  num size = 0;
  bool skip = false;
  int32_t result = checkTarget(name, &size, &skip);
  if (skip) return result;
  FileProgress progress(0);
  if (progress.init(name, &progressWidth, size) != 0) return RESULT_REPORTED;
  bool simulate = globalOptions.simulate != 0;
  // The original is opened for update (and never written) so that a file
  // that cannot be changed is refused before any work.
  FILE* in = openFile(name, simulate ? "rb" : "r+b");
  if (!in) {
    if (simulate) {
      reportError("failed to read: %s - skipping%s\n", name, pathRefusalReason(name));
    } else {
      reportError("failed to read+write: %s - skipping\n", name);
    }
    return REPLACE_SKIPPED;
  }
  replaceState.filesProcessed++;
  resetPatternState();
  uint8_t* block = (uint8_t*)malloc(REPLACE_BLOCK_SIZE);
  if (!block) {
    fclose(in);
    return reportError("out of memory. (%ld)", (long)REPLACE_BLOCK_SIZE) + RESULT_REPORTED;
  }
  SafeRewrite rewrite;
  bool rewriting = false;
  bool fileChanged = false;
  bool progressShown = false;
  bool stopSearching = false;
  num hits = 0;
  num position = 0;        // file offset of block[0]
  int32_t carried = 0;     // bytes at the block's start kept from the last block (already replaced)
  num lastPercent = -1;
  num lastDumped = -1;
  const char* unit = simulate ? "hits" : "changes";
  result = RESULT_DONE;
  for (;;) {
    if (userAbort) {
      result = REPLACE_STOPPED;
      break;
    }
    // Measured at the start of the block, before position moves on. The size cannot be zero here,
    // as checkTarget turned empty files away.
    num percent = position * 100 / size;
    // Reads behind the carried bytes, so the block holds one unbroken stretch of the file
    // beginning at position.
    size_t got = fread(block + carried, 1, (size_t)(REPLACE_BLOCK_SIZE - carried), in);
    int32_t length = carried + (int32_t)got;
    if (got == 0) {
      // Without new bytes, the bytes passed so far plus the carried ones must make up the whole
      // file; anything else means that reading failed or the file became shorter meanwhile.
      if (position + carried != size) {
        wipeProgress(progressShown);
        result = reportError("failed to fully read %s%s\n", name, simulate ? "" : " - file left unchanged.") +
                 REPLACE_SKIPPED;
        break;
      }
      if (length == 0) break;
    }
    bool blockChanged = replaceInBlock(name, block, length, position, &hits, &lastDumped, &progressShown,
                                       &stopSearching);
    if (blockChanged) fileChanged = true;
    // The test on rewriting lets the new file be opened once. From then on every block has to be
    // written, changed or not, because the new file must become complete.
    if (blockChanged && !simulate && !rewriting) {
      rewriting = true;
      result = rewrite.open(name, false);
      if (result == RESULT_DONE) {
        // The bytes before this block are unchanged: they come from the original.
        static char copyBuffer[65536];
        result = copyPrefix(rewrite, name, position, copyBuffer, sizeof(copyBuffer));
      }
      result = skippedOnFailure(result);
      if (result != RESULT_DONE) break;
    }
    // Keep the last quarter for the next block, so that a hit across the
    // boundary is found, unless the file ends here or searching ended.
    bool atEnd = position + length >= size || stopSearching;
    // With 4000 bytes in the block, 3000 are written and 1000 kept, and the next block starts 3000
    // further on. The kept bytes may already contain replacements; they are written with a later
    // block.
    int32_t keep = atEnd ? 0 : length / 4;
    if (rewriting) {
      result = skippedOnFailure(rewrite.write((const char*)block, length - keep));
      if (result != RESULT_DONE) break;
    }
    if (blockChanged) {
      if (!simulate && !getQuiet()) {
        toolPrint("%02d%% %s%s : %s changes \r", (int)percent, progress.getEllipsis(), progress.getNameTail(),
                  numToText(hits, 1));
        toolFlush();
        progressShown = true;
      } else if (simulate && progress.isDue() && !getQuiet()) {
        toolPrint("%02d%% %s%s : %s hits \r", (int)percent, progress.getEllipsis(), progress.getNameTail(),
                  numToText(hits, 1));
        progressShown = true;
      }
    }
    // Has to wait until the write is done, because it overwrites the start of the block. Moving
    // position by the same distance keeps it the file offset of block[0].
    if (keep > 0) memmove(block, block + length - keep, (size_t)keep);
    position += length - keep;
    carried = keep;
    if (!getQuiet() && percent != lastPercent) {
      toolPrint("%02d%% %s%s : %s %s \r", (int)percent, progress.getEllipsis(), progress.getNameTail(),
                numToText(hits, 1), unit);
      progressShown = true;
    }
    lastPercent = percent;
    // With searching stopped nothing was kept back, so the whole block has been written and the
    // input stands exactly at the first byte still to be copied.
    if (atEnd && stopSearching) {
      // The rest of the file is copied unchanged.
      if (rewriting) result = skippedOnFailure(copyRest(rewrite, in, name));
      break;
    }
    if (atEnd) break;
  }
  // Closed before finish puts the new file in the original's place, which a system may refuse
  // while the original is open.
  fclose(in);
  free(block);
  // Reached with RESULT_DONE just when every block was written, so an incomplete new file does not
  // take the original's place.
  if (result == RESULT_DONE && rewriting) result = skippedOnFailure(rewrite.finish());
  if (result != RESULT_DONE) {
    rewrite.abandon();
    wipeProgress(progressShown);
    return result;
  }
  if (fileChanged) {
    replaceState.filesChanged++;
    // Handed on once the rewrite replaced the file (or, simulated, as one it would change).
    if (handChangedFileOn(coi, !simulate) != RESULT_DONE) result = RESULT_REPORTED;
  }
  int32_t found = 0, missing = 0;
  reportPatterns(name, &found, &missing);
  wipeProgress(progressShown);
  if (!getQuiet() && (found > 0 || globalOptions.verbose >= 1)) {
    char line[SYSTEM_PATH_SIZE + 100];
    snprintf(line, sizeof(line), "[%s/%d/%d] %s%s", hitCountText(hits), (int)found, (int)missing,
             progress.getEllipsis(), progress.getNameTail());
    if (toolOutputLine(line, nullptr) != RESULT_DONE) result = RESULT_REPORTED;
  }
  return result;
}

// ---- the in-memory replace ------------------------------------------------------------------------------------

// Hits of one pattern over data, with the size the data would have after
// replacing them; under -firsthit at most one.
static num countHits(int32_t pattern, const uint8_t* data, num size, num* outNewSize) {
  // Steps through the data exactly as applyPattern does, behind each hit and without overlaps, so
  // the size computed here is the size produced there. With aa replaced by b, aaaaa has hits at 0
  // and 2 and shrinks from 5 bytes to 3.
  int32_t sourceLength = replaceState.table.sourceLengths[pattern];
  num difference = (num)replaceState.table.destinationLengths[pattern] - sourceLength;
  num hits = 0;
  num at = 0;
  while (size - at >= sourceLength) {
    const uint8_t* hit = findPattern(pattern, data + at, size - at);
    if (!hit) break;
    hits++;
    at = (num)(hit - data) + sourceLength;
    if (globalOptions.firstHit) break;
  }
  *outNewSize = size + hits * difference;
  return hits;
}

// Copies data into out with every hit of the pattern replaced; the new size.
static num applyPattern(int32_t pattern, const uint8_t* data, num size, uint8_t* out) {
  // Needs an out block of at least the size countHits gave, separate from data. For aa replaced by
  // b over aaaaa it writes b, b and the remaining a, and returns 3.
  int32_t sourceLength = replaceState.table.sourceLengths[pattern];
  int32_t destinationLength = replaceState.table.destinationLengths[pattern];
  num at = 0, used = 0;
  while (size - at >= sourceLength) {
    const uint8_t* hit = findPattern(pattern, data + at, size - at);
    if (!hit) break;
    num hitAt = (num)(hit - data);
    memcpy(out + used, data + at, (size_t)(hitAt - at));
    used += hitAt - at;
    memcpy(out + used, replaceState.table.destinations[pattern], (size_t)destinationLength);
    used += destinationLength;
    at = hitAt + sourceLength;
    if (globalOptions.firstHit) break;
  }
  // Copies what follows the last hit: all of the data when there was no hit, and everything behind
  // the first one under -firsthit.
  memcpy(out + used, data + at, (size_t)(size - at));
  return used + (size - at);
}

// Pass 1 of the in-memory replace: the largest size the patterns reach one
// after the other over the loaded data (and, under -sim, the hits).
static int32_t measurePatterns(const uint8_t* data, num size, bool simulate, num* hits, num* largest) {
  // Adds up the changes as if each pattern met the loaded data. From 100 bytes, changes of +50 and
  // -30 give 150 and then 120, so largest is 150. Earlier patterns can create or remove hits, so
  // this is an estimate for sizing the buffer and pass 2 counts again.
  num running = size;
  for (int32_t p = 0; p < replaceState.table.count; p++) {
    if (userAbort) return REPLACE_STOPPED;
    num newSize = 0;
    num patternHits = countHits(p, data, size, &newSize);
    running += newSize - size;
    if (running > *largest) *largest = running;
    // A simulated run has no second pass, so its hits and found marks are set here. A real run
    // leaves both to pass 2, or hits would be counted twice.
    if (simulate && patternHits > 0) {
      *hits += patternHits;
      replaceState.table.flags[p] |= REPLACE_FOUND;
      if (globalOptions.firstHit) break;
    }
  }
  return RESULT_DONE;
}

// The report line of a file rewritten in memory: a line of the chain's text
// while the chain collects text, else on the console with the size
// difference in the time colour.
static int32_t reportFileInMemory(FileProgress& progress, num hits, int32_t found, int32_t missing, num difference) {
  if (commandChain.collectText) {
    // One line of the chain's text: the report, the size difference in the time colour.
    char line[SYSTEM_PATH_SIZE + 100];
    int used = snprintf(line, sizeof(line), "[%s/%d/%d] %s%s", hitCountText(hits), (int)found, (int)missing,
                        progress.getEllipsis(), progress.getNameTail());
    // snprintf returns the length the text would have had; for a cut line that lies beyond the
    // buffer, so the real length takes its place.
    if (used < 0 || used >= (int)sizeof(line)) used = (int)strlen(line);
    if (difference != 0)
      snprintf(line + used, sizeof(line) - (size_t)used, "   %s%s bytes", difference > 0 ? "+" : "",
               numToText(difference, 1));
    char attributes[sizeof(line)];
    size_t length = strlen(line);
    // The attributes run parallel to the line: blanks for the report and t for the size difference
    // behind it.
    memset(attributes, ' ', (size_t)used);
    memset(attributes + used, 't', length - (size_t)used);
    attributes[length] = '\0';
    return toolOutputLine(line, attributes) == RESULT_DONE ? RESULT_DONE : RESULT_REPORTED;
  }
  toolPrint("[%s/%d/%d] %s%s", hitCountText(hits), (int)found, (int)missing, progress.getEllipsis(),
            progress.getNameTail());
  if (difference == 0) {
    toolPrint("\n");
  } else {
    setConsoleRoleColor(2);
    toolPrint("   %s%s bytes\n", difference > 0 ? "+" : "", numToText(difference, 1));
    setConsoleRoleColor(-1);
  }
  return RESULT_DONE;
}

// Loads the file, measures the patterns, then applies them one after another between two blocks
// that swap roles, and writes the result as a whole. Patterns may therefore change lengths. Both
// blocks belong to this function and are freed at one place behind the loop, which is why failures
// in the loop break instead of returning.
int32_t replaceInFileInMemory(Coi* coi) {
  const char* name = coi->getName();
  num size = 0;
  bool skip = false;
  int32_t result = checkTarget(name, &size, &skip);
  if (skip) return result;
  if (size > generalSwitches.memoryLimit) {
    reportError("file too large to load: %s, %s mbytes", name, numToText(size / 1000000, 1));
    hintMemoryLimit();
    return RESULT_REPORTED;
  }
  FileProgress progress(0);
  if (progress.init(name, &progressWidth, -1) != 0) return RESULT_REPORTED;
  num loaded = 0;
  uint8_t* data = (uint8_t*)loadFileWithSize(name, &loaded);
  if (!data) return reportError("cannot load: %s\n", name) + RESULT_REPORTED;
  // The status and the load are two separate looks at the file; if the sizes differ, it changed in
  // between and is refused.
  if (loaded != size) {
    free(data);
    return reportError("cannot load (2): %s\n", name) + RESULT_REPORTED;
  }
  replaceState.filesProcessed++;
  resetPatternState();
  bool simulate = globalOptions.simulate != 0;
  const char* unit = simulate ? "hits" : "changes";
  num hits = 0;
  bool progressShown = false;
  num dataSize = size;                          // bytes of the current data
  // Matters once this block becomes the work block: the size test in pass 2 relies on the number,
  // so it must not exceed what the loader allocated.
  num dataCapacity = size + LOAD_FILE_PADDING;  // bytes of its block
  uint8_t* work = nullptr;                      // the second block of pass 2
  num workCapacity = 0;
  num lastPercent = -1;
  result = RESULT_DONE;
  // Pass 1: the sizes every pattern would give over the loaded data (and,
  // under -sim, the hits).
  num largest = size;
  result = measurePatterns(data, size, simulate, &hits, &largest);
  // Pass 2: each pattern over the data as the patterns before it left it,
  // into a second buffer sized by counting its hits first, so that it can
  // never outgrow its block.
  for (int32_t p = 0; !simulate && p < replaceState.table.count && result == RESULT_DONE; p++) {
    if (userAbort) {
      result = REPLACE_STOPPED;
      break;
    }
    num newSize = 0;
    num patternHits = countHits(p, data, dataSize, &newSize);
    // Without hits the data stays in its block, which saves a copy and leaves the pattern marked
    // as missing.
    if (patternHits == 0) continue;
    // The extra byte is for the guard behind the result. A work block that is large enough is used
    // again without a new allocation.
    if (newSize + 1 > workCapacity) {
      // Both blocks exist at the same time, so their sizes count together: 600 MB that grow to 700
      // MB need 1300 MB.
      num needed = dataSize + newSize;
      if (needed > generalSwitches.memoryLimit) {
        reportError("memory limit exceeded: %s requires %s mbytes for processing\n", name,
                    numToText(needed / 1000000, 1));
        // The limit that lets this file through, in whole mbytes.
        num neededMb = (needed + 999999) / 1000000;
        // Rounded up, unlike the figure in the error above: for 1200001 bytes the error names 1
        // and the advice 2, since a limit of 1 would fall short again.
        reportNote("say \"kft -memlimit=%ldm replace ...\" to change the limit to %ld mbytes.\n", (long)neededMb,
                   (long)neededMb);
        result = RESULT_REPORTED;
        break;
      }
      // The old work block holds nothing still needed, and freeing it first keeps three blocks
      // from existing at once. If the new allocation fails, work is null and the final free has no
      // effect.
      free(work);
      // Takes the larger of the exact need and the estimate of pass 1, so that later patterns that
      // grow the data often find enough room.
      workCapacity = (newSize > largest ? newSize : largest) + 1024;
      work = (uint8_t*)calloc((size_t)workCapacity, 1);
      if (!work) {
        result = reportError("out of memory. (%ld)", (long)workCapacity) + RESULT_REPORTED;
        break;
      }
    }
    // Set directly behind the expected result. If applyPattern writes more than countHits
    // announced, this byte changes or the returned size differs, and the file is given up before
    // anything is written to disk.
    work[newSize] = REPLACE_GUARD_BYTE;
    num applied = applyPattern(p, data, dataSize, work);
    if (applied != newSize || work[newSize] != REPLACE_GUARD_BYTE) {
      result = reportError(newSize > dataSize ? "internal: memory overwrite past target block, on expand\n"
                                              : "internal: memory overwrite past target block, on shrink\n") +
               RESULT_REPORTED;
      break;
    }
    // The buffers change roles; the old data block becomes the work block.
    uint8_t* previous = data;
    num previousCapacity = dataCapacity;
    data = work;
    dataCapacity = workCapacity;
    dataSize = newSize;
    work = previous;
    // The capacities must change places together with the blocks; otherwise the test at the start
    // of the next pattern would judge a block by the size of the other.
    workCapacity = previousCapacity;
    hits += patternHits;
    replaceState.table.flags[p] |= REPLACE_FOUND;
    num percent = (num)(p + 1) * 100 / replaceState.table.count;
    if (!getQuiet() && percent != lastPercent && progress.isDue()) {
      toolPrint("%02d%% %s%s : %s %s \r", (int)percent, progress.getEllipsis(), progress.getNameTail(),
                numToText(hits, 1), unit);
      progressShown = true;
    }
    lastPercent = percent;
    // countHits stopped at one hit, so under -firsthit the first pattern that matches ends the
    // whole replace.
    if (globalOptions.firstHit) break;
  }
  // False after a stop or an error even if there were hits, so a half processed result is not
  // written.
  bool changed = result == RESULT_DONE && hits > 0;
  if (changed) {
    if (!simulate) {
      SafeRewrite rewrite;
      // A new file that cannot be made is an error; a write that fails skips the file.
      result = rewrite.open(name, false);
      if (result == RESULT_DONE) result = skippedOnFailure(rewrite.write((const char*)data, dataSize));
      if (result == RESULT_DONE) {
        result = skippedOnFailure(rewrite.finish());
      } else {
        rewrite.abandon();
      }
      if (result == RESULT_DONE && !getQuiet()) {
        toolPrint("%02d%% %s%s : %s changes \r", 100, progress.getEllipsis(), progress.getNameTail(),
                  numToText(hits, 1));
        progressShown = true;
      }
    } else if (progress.isDue() && !getQuiet()) {
      toolPrint("%02d%% %s%s : %s hits \r", 100, progress.getEllipsis(), progress.getNameTail(), numToText(hits, 1));
      progressShown = true;
    }
  }
  // Every way out of the loops above leads through here, so both blocks are released before the
  // result is looked at.
  free(data);
  free(work);
  if (result != RESULT_DONE) {
    wipeProgress(progressShown);
    return result;
  }
  if (changed) {
    replaceState.filesChanged++;
    // Handed on once the rewrite replaced the file (or, simulated, as one it would change).
    if (handChangedFileOn(coi, !simulate) != RESULT_DONE) result = RESULT_REPORTED;
  }
  int32_t found = 0, missing = 0;
  reportPatterns(name, &found, &missing);
  wipeProgress(progressShown);
  // Under -sim the second pass does not run and dataSize stays at the loaded size, so the reported
  // difference is 0.
  if (!getQuiet() && (found > 0 || globalOptions.verbose >= 1) &&
      reportFileInMemory(progress, hits, found, missing, dataSize - size) != RESULT_DONE)
    result = RESULT_REPORTED;
  return result;
}

// ---- the self-test -------------------------------------------------------------------------------------

int ShellSelfTestRunner::run(const char* commandLine, const char*, const char*, const char*) {
  // Hands the whole line to the command shell and returns what system gives; the separate file
  // names are left for other runners.
  return system(commandLine);
}

namespace {

const int32_t SELFTEST_PATTERNS = 10;
const int32_t SELFTEST_STAGE_SIZE = 65536;   // bytes staged before each write

// A file written through a staging buffer, with its digest.
struct SelfTestFile {
  const char* name;
  FILE* file;
  KFTMD5 md5;
  char stage[SELFTEST_STAGE_SIZE];
  int32_t staged;
  num size;
  // Once set it stays set until the next open, so add and flush need no result of their own and
  // close reports the failure.
  bool failed;

  int32_t open(const char* path) {
    name = path;
    staged = 0;
    size = 0;
    failed = false;
    file = openFile(path, "wb");
    return file ? RESULT_DONE : reportError("cannot write: %s\n", path) + RESULT_REPORTED;
  }
  void flush() {
    if (staged > 0 && (int32_t)fwrite(stage, 1, (size_t)staged, file) != staged) failed = true;
    // Emptied even after a failed write, so that add can go on without running past the end of the
    // stage.
    staged = 0;
  }
  void add(const uint8_t* bytes, int32_t count) {
    // Computed from the bytes handed in rather than from the file, so the digest describes what
    // should be on disk.
    md5.update(bytes, (uint32_t)count);
    size += count;
    for (int32_t i = 0; i < count; i++) {
      if (staged == SELFTEST_STAGE_SIZE) flush();
      stage[staged++] = (char)bytes[i];
    }
  }
  int32_t close() {
    flush();
    // The C library may hold back the last bytes until fclose, so a full disk can show up here for
    // the first time.
    if (fclose(file) != 0) failed = true;
    file = nullptr;
    return failed ? reportError("cannot fully write, disk full: %s\n", name) + RESULT_REPORTED : RESULT_DONE;
  }
};

// Both ends are included: 5 and 14 give 5 plus a remainder from 0 to 9. low must not be above
// high.
int32_t randomBetween(int32_t low, int32_t high) { return low + rand() % (high - low + 1); }

void randomPattern(uint8_t* bytes, int32_t* length) {
  *length = randomBetween(5, 184);
  for (int32_t i = 0; i < *length; i++) {
    uint8_t byte;
    // The filler between the patterns consists of dots, so a pattern without dots cannot match
    // inside it or reach across it. The lengths of 5 to 184 fit the caller's rows of 200 bytes.
    do byte = (uint8_t)(rand() & 255);
    while (byte == '.');
    bytes[i] = byte;
  }
}

void printDigestLine(const uint8_t* digest, const char* name) {
  reportNote("   %02X%02X%02X%02X : %s\n", digest[0], digest[1], digest[2], digest[3], name);
}

}  // namespace

// Writes a random list of hex patterns and, in step, a source file and the file a correct replace
// must produce. Then it lets the runner execute the replace command and compares the digest of its
// result with the expected one. The files stay behind afterwards, so a mismatch can be examined.
int32_t runReplaceSelfTest(int32_t testNumber, ReplaceSelfTestRunner& runner) {
  srand((unsigned)time(nullptr));
  char patternName[64], sourceName[64], expectedName[64], resultName[64];
  snprintf(patternName, sizeof(patternName), "tmp%crep%03dpat.txt", '\\', (int)testNumber);
  snprintf(sourceName, sizeof(sourceName), "tmp%srep%03dsrc.dat", "\\", (int)testNumber);
  snprintf(expectedName, sizeof(expectedName), "tmp%srep%03ddst.dat", "\\", (int)testNumber);
  snprintf(resultName, sizeof(resultName), "tmp%srep%03ddst2.dat", "\\", (int)testNumber);
  static uint8_t sources[SELFTEST_PATTERNS][200], destinations[SELFTEST_PATTERNS][200];
  int32_t sourceLengths[SELFTEST_PATTERNS], destinationLengths[SELFTEST_PATTERNS];
  FILE* list = openFile(patternName, "wb");
  if (!list) return reportError("cannot write: %s\n", patternName) + RESULT_REPORTED;
  // Write failures are collected over the whole list and judged once after fclose, which can fail
  // as well.
  bool listFailed = fputs(":binary\n", list) < 0;
  for (int32_t p = 0; p < SELFTEST_PATTERNS; p++) {
    randomPattern(sources[p], &sourceLengths[p]);
    randomPattern(destinations[p], &destinationLengths[p]);
    listFailed |= fputc('/', list) < 0;
    for (int32_t i = 0; i < sourceLengths[p]; i++) listFailed |= fprintf(list, "%02X", sources[p][i]) < 0;
    listFailed |= fputc('/', list) < 0;
    for (int32_t i = 0; i < destinationLengths[p]; i++) listFailed |= fprintf(list, "%02X", destinations[p][i]) < 0;
    listFailed |= fputs("/\n", list) < 0;
  }
  if (fclose(list) != 0 || listFailed) {
    return reportError("cannot fully write, disk full: %s\n", patternName) + RESULT_REPORTED;
  }
  // Fresh records (and digests) for every run; the staging buffers are large.
  std::unique_ptr<SelfTestFile> sourceFile(new SelfTestFile());
  std::unique_ptr<SelfTestFile> expectedFile(new SelfTestFile());
  SelfTestFile& source = *sourceFile;
  SelfTestFile& expected = *expectedFile;
  if (source.open(sourceName) != RESULT_DONE) return RESULT_REPORTED;
  if (expected.open(expectedName) != RESULT_DONE) {
    // The smart pointer frees the record but does not close its file, so the one already open must
    // be closed here.
    source.close();
    return RESULT_REPORTED;
  }
  num target = (num)randomBetween(5, 14) * 1000000;
  static const uint8_t dots[64] = {'.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.',
                                   '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.',
                                   '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.',
                                   '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.'};
  while (source.size < target) {
    // Dots are chosen in 118 of 128 cases, a pattern in the other 10. A run has at most 54 dots,
    // within the 64 of the array.
    if (rand() % 128 < 118) {
      int32_t run = randomBetween(5, 54);
      source.add(dots, run);
      expected.add(dots, run);
    } else {
      // The same index goes to both files: the pattern into the source and its replacement into
      // the expected file, which keeps the two in step.
      int32_t p = rand() % SELFTEST_PATTERNS;
      source.add(sources[p], sourceLengths[p]);
      expected.add(destinations[p], destinationLengths[p]);
    }
  }
  // Both files are closed before either result is tested, so a failure of the first does not leave
  // the second open.
  int32_t sourceClosed = source.close();
  int32_t expectedClosed = expected.close();
  if (sourceClosed != RESULT_DONE || expectedClosed != RESULT_DONE) return RESULT_REPORTED;
  uint8_t expectedDigest[MD5_DIGEST_SIZE];
  memcpy(expectedDigest, expected.md5.digest(), MD5_DIGEST_SIZE);
  char commandLine[300];
  snprintf(commandLine, sizeof(commandLine), ".%ckft replace -quiet=2 -yes -bylist %s %s -to %s", '\\', patternName,
           sourceName, resultName);
  int shellResult = runner.run(commandLine, patternName, sourceName, resultName);
  num resultSize = 0;
  char* resultData = loadFileWithSize(resultName, &resultSize);
  if (!resultData) return reportError("cannot read checksum\n") + RESULT_REPORTED;
  KFTMD5 resultMd5;
  resultMd5.update(resultData, (uint32_t)resultSize);
  free(resultData);
  const uint8_t* resultDigest = resultMd5.digest();
  // All digest bytes are compared, though the lines printed on a mismatch show just the first
  // four. The value returned by the runner is printed too but does not decide the outcome.
  if (memcmp(resultDigest, expectedDigest, MD5_DIGEST_SIZE) != 0) {
    reportError("Replace result mismatch:\n");
    reportNote("   %d = %s\n", shellResult, commandLine);
    printDigestLine(expectedDigest, expectedName);
    printDigestLine(resultDigest, resultName);
    return REPLACE_RESULT_MISMATCH;
  }
  return RESULT_DONE;
}
