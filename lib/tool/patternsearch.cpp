// The pattern search and the alias batch listing (see the header).
#include "lib/tool/patternsearch.h"

#include <cstdio>
#include <cstring>

#include "lib/basic.h"
#include "lib/binextract.h"
#include "lib/coi/coi.h"
#include "lib/fileset/chain.h"
#include "lib/fileset/dirparams.h"
#include "lib/fileset/walk.h"
#include "lib/osfile.h"
#include "lib/output.h"
#include "lib/progressline.h"
#include "lib/result.h"
#include "lib/tables.h"
#include "lib/tool/tooloutput.h"
#include "lib/tool/toolwalk.h"

// Searches files for words and prints the lines that hold them, and lists the commands of alias
// batch files. findPatternsInFile checks the words, takes the binary or the text path, and for
// text marks the hits of a line in a parallel string of letters; line and letters go to the
// console or to commandChain. The words come from row 0 of the shared table patternWords, which
// must be filled before the walk. The counters add up over the files until resetPatternSearch is
// called. The line buffers are static, so a call must finish before the next one begins.
PatternSearchState patternSearchState;

void resetPatternSearch() { memset(&patternSearchState.counters, 0, sizeof(patternSearchState.counters)); }

// ---- shared steps ---------------------------------------------------------------------------

static void showScanProgress(const char* name) {
  progressLine.setInfo("%u files, %u dirs", patternSearchState.counters.files, patternSearchState.counters.dirs);
  progressLine.setStatus("scan ", name, nullptr, PROGRESS_KEEP_INFO);
}

// Where the word occurs in text from start on: its offset, or -1.
static int32_t findWord(const char* text, int32_t start, const char* word, bool caseSensitive) {
  if (caseSensitive) {
    const char* found = strstr(text + start, word);
    return found ? (int32_t)(found - text) : -1;
  }
  int offset = 0;
  return findNoCase(text + start, word, &offset) ? start + offset : -1;
}

// Read callback for BinaryTextExtractor. The count from fread goes back unchanged, so 0 stands for
// the end of the data and for a read error alike.
static int32_t readFileBytes(void* file, char* buffer, int32_t size) {
  size_t got = fread(buffer, 1, (size_t)size, (FILE*)file);
  return (int32_t)got;
}

static int32_t wordCount() { return patternWords.rowCount > 0 ? patternWords.getRowSize(0) : 0; }

// A line of the file colour: into the chain or to the console.
static int32_t outputHeader(const char* name) {
  char line[SYSTEM_PATH_SIZE + 8];
  if (commandChain.collectText) {
    snprintf(line, sizeof(line), ":file %s", name);
  } else {
    snprintf(line, sizeof(line), "%s :", name);
  }
  char letters[sizeof(line)];
  size_t length = strlen(line);
  memset(letters, 'f', length);
  letters[length] = '\0';
  if (commandChain.collectText) return commandChain.addText(line, letters, CHAIN_TEXT_ONE_LINE);
  toolPrintLine(line, letters);
  return RESULT_DONE;
}

static int32_t outputPlainLine(const char* line) {
  if (commandChain.collectText) return commandChain.addText(line, nullptr, CHAIN_TEXT_ONE_LINE);
  toolPrintLine(line, nullptr);
  return RESULT_DONE;
}

// ---- the pattern search ---------------------------------------------------------------------

int32_t findPatternsInFile(Coi* file) {
  const char* name = file->getName();
  int32_t words = wordCount();
  for (int32_t w = 0; w < words; w++) {
    // An empty word must be refused before the marking loop below: it would be found at once with
    // length 0, start would not advance and the loop would not end.
    const char* word = patternWords.getStringAt(0, w);
    if (!word || !word[0]) {
      reportError("empty word after -pat: every line would match it anywhere.\n");
      toolWalk.fatalStop = 1;
      return RESULT_REPORTED;
    }
  }
  showScanProgress(name);
  bool caseSensitive = globalOptions.caseSensitive != 0;
  bool binary = patternSearchState.settings.noBinaryDetection ? patternSearchState.settings.allBinary != 0 : file->isBinary();
  if (binary) {
    FILE* in = openFile(name, "rb");
    if (!in) {
      reportWarning("cannot read: %s%s\n", name, file->lastErrorDetail());
      return RESULT_DONE;
    }
    patternSearchState.counters.files++;
    BinaryTextExtractor* extractor = new BinaryTextExtractor(in, readFileBytes, name);
    extractor->patternWords = &patternWords;
    // binaryTextFound is global, so it is cleared for each file; otherwise the hit of an earlier
    // file would count for this one.
    binaryTextFound = 0;
    (void)extractor->extract(EXTRACT_SEARCH);   // the hits are in binaryTextFound
    if (binaryTextFound) patternSearchState.counters.hit = 1;
    delete extractor;
    fclose(in);
    return RESULT_DONE;
  }
  if (file->open("r") != 0) {
    reportWarning("cannot read: %s%s\n", name, file->lastErrorDetail());
    return RESULT_DONE;
  }
  patternSearchState.counters.files++;
  static char line[PATTERN_LINE_SIZE];
  static char letters[PATTERN_LINE_SIZE];
  bool namesOnly = globalOptions.namesOnly != 0;
  bool headerShown = false;
  int32_t hits = 0;
  uint32_t lineNumber = 0;
  while (file->readLine(line, PATTERN_LINE_SIZE) > 0) {
    patternSearchState.counters.lines++;
    lineNumber++;
    line[strcspn(line, "\r\n")] = '\0';
    int32_t length = (int32_t)strlen(line);
    bool hit = true;
    // A line must hold all the words, and the first one missing ends the test. With no words
    // given, hit stays true and each line is a hit.
    for (int32_t w = 0; w < words && hit; w++) hit = findWord(line, 0, patternWords.getStringAt(0, w), caseSensitive) >= 0;
    if (!hit) continue;
    patternSearchState.counters.hit = 1;
    // The chain needs the file only once, so one hit ends the reading. This test comes before the
    // output options, which have no effect while files are collected.
    if (commandChain.collectFiles) {
      (void)commandChain.addFile(file);   // the chain reports what it cannot keep; output goes on
      break;
    }
    if (namesOnly) {
      hits++;
      // Without the count, one hit is enough to list the name. With it the file is read to its
      // end, and firstHit is not looked at on this path.
      if (!patternSearchState.settings.hitCount) break;
      continue;
    }
    if (!headerShown && !globalOptions.noFileNames && !patternSearchState.settings.pure) {
      if (outputHeader(name) != RESULT_DONE) break;
    }
    headerShown = true;
    char prefix[32];
    prefix[0] = '\0';
    if (patternSearchState.settings.lineNumbers) {
      snprintf(prefix, sizeof(prefix), "   %04u ", lineNumber);
    } else if (!patternSearchState.settings.pure) {
      snprintf(prefix, sizeof(prefix), "   ");
    }
    int32_t marked = length < PATTERN_LINE_SIZE ? length : PATTERN_LINE_SIZE;
    memset(letters, ' ', (size_t)marked);
    letters[marked] = '\0';
    // Every occurrence of every word, the last column included.
    for (int32_t w = 0; w < words; w++) {
      const char* word = patternWords.getStringAt(0, w);
      int32_t wordLength = (int32_t)strlen(word);
      int32_t start = 0;
      // The search goes on behind the last hit, so the hits of one word do not overlap: "aa" in
      // "aaaa" is found at 0 and 2. The words are marked one after another in the same letters, so
      // their marks add up.
      while (start < length) {
        int32_t at = findWord(line, start, word, caseSensitive);
        if (at < 0) break;
        for (int32_t k = at; k < at + wordLength && k < marked; k++) letters[k] = 'i';
        start = at + wordLength;
      }
    }
    if (commandChain.collectText) {
      if (prefix[0]) {
        (void)commandChain.addText(prefix, nullptr, CHAIN_TEXT_ONE_LINE);   // the chain reports what it cannot keep; output goes on
        (void)commandChain.joinText(line, letters, false);
      } else {
        (void)commandChain.addText(line, letters, CHAIN_TEXT_ONE_LINE);
      }
    } else {
      // The letters must stay in step with the text, so the prefix gets as many blanks as it has
      // characters. The + 1 in the two copies below brings the terminator along.
      char whole[PATTERN_LINE_SIZE + 32];
      char wholeLetters[sizeof(whole)];
      int32_t prefixLength = (int32_t)strlen(prefix);
      memcpy(whole, prefix, (size_t)prefixLength);
      memset(wholeLetters, ' ', (size_t)prefixLength);
      memcpy(whole + prefixLength, line, (size_t)length + 1);
      memcpy(wholeLetters + prefixLength, letters, (size_t)marked + 1);
      toolPrintLine(whole, wholeLetters);
    }
    if (globalOptions.firstHit) break;
  }
  file->close();
  // The name is written after the loop because the count is known only then: three hits give
  // "00003 : " and the name.
  if (namesOnly && hits > 0) {
    char text[SYSTEM_PATH_SIZE + 16];
    if (patternSearchState.settings.hitCount) {
      snprintf(text, sizeof(text), "%05d : %s", (int)hits, name);
    } else {
      snprintf(text, sizeof(text), "%s", name);
    }
    outputPlainLine(text);
  }
  return RESULT_DONE;
}

int32_t patternScanProgress(const char* dirName) {
  if (!globalOptions.includeSubdirs) return RESULT_DONE;
  patternSearchState.counters.dirs++;
  showScanProgress(dirName);
  return RESULT_DONE;
}

// ---- alias batches -------------------------------------------------------------------------------

// The line without its line end (LF, CR LF or a lone CR at the end).
static void cutLineEnd(char* line) {
  size_t length = strlen(line);
  while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = '\0';
}

int32_t listAliasBatch(const char* path, uint8_t* outIsAliasBatch) {
  FILE* file = openFile(path, "rb");
  if (!file) return RESULT_NOTHING_DONE;
  static char line[ALIAS_LINE_SIZE];
  if (!fgets(line, sizeof(line), file)) {
    fclose(file);
    return RESULT_NOTHING_DONE;
  }
  if (strncmp(line, ALIAS_BATCH_MARK, strlen(ALIAS_BATCH_MARK)) != 0) {
    fclose(file);
    return RESULT_DONE;
  }
  // This is only ever set to 1, so the caller has to clear it before the call.
  if (outIsAliasBatch) *outIsAliasBatch = 1;
  const char* base = strrchr(path, '\\');
  base = base ? base + 1 : path;
  // The name is cut at the first ".bat", matched in lower case only: "build.bat" gives "build".
  // Without a match the whole base name is used.
  const char* bat = strstr(base, ".bat");
  int nameLength = bat ? (int)(bat - base) : (int)strlen(base);
  char namePart[SYSTEM_PATH_SIZE + 8];
  snprintf(namePart, sizeof(namePart), "%.*s\t= ", nameLength, base);
  bool toChain = commandChain.collectText != 0;
  if (toChain) {
    (void)commandChain.addText(namePart, nullptr, CHAIN_TEXT_ONE_LINE);   // the chain reports what it cannot keep; output goes on
  } else {
    toolPrint("%s", namePart);
  }
  // The mark line is already read, so this starts with the first command. The lines "@cd src" and
  // "@make" of build.bat come out as "build", a tab and "= cd src , make".
  for (int32_t i = 0; i < ALIAS_COMMAND_LIMIT && fgets(line, sizeof(line), file); i++) {
    cutLineEnd(line);
    const char* command = line[0] == '@' ? line + 1 : line;
    // Room for 3 separator characters, a command of up to 4095 and the terminator: 4099 of the
    // 4100 bytes.
    char part[ALIAS_LINE_SIZE + 4];
    snprintf(part, sizeof(part), "%s%s", i == 0 ? "" : " , ", command);
    if (toChain) {
      (void)commandChain.joinText(part, nullptr, false);   // the chain reports what it cannot keep; output goes on
    } else {
      toolPrint("%s", part);
    }
  }
  if (!toChain) toolPrint("\n");
  fclose(file);
  return RESULT_DONE;
}
