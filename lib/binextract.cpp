// Binary text extraction: the byte scan that builds words and lines, and the
// three ways a built line is handed on.
#include "lib/binextract.h"

#include <cstdio>
#include <cstring>

#include "lib/charclass.h"
#include "lib/matchstr.h"
#include "lib/output.h"
#include "lib/result.h"
#include "lib/strtest.h"
#include "lib/tables.h"

// Turns a byte stream into lines of readable text. extract pulls blocks through the bound reader
// and feeds them byte by byte to scanByte, which gathers a word, moves accepted words into the
// line and gives finished lines to handleLine. From there a line is printed, sent to the snapfile
// sink or compared with the patterns by searchLine. The scan state lives in the extractor, so one
// object runs one scan at a time, and a nonzero result travels back up and ends it. The flag below
// is raised by a hit and not lowered in this code.
uint8_t binaryTextFound = 0;

// ---- construction ---------------------------------------------------------------

BinaryTextExtractor::BinaryTextExtractor(void* boundFile, ExtractReadFunction reader, const char* name) {
  file = boundFile;
  readBytes = reader;
  fileName = name;
  // clear keeps the three bound fields by reading them from the object, so they must be assigned
  // before it runs.
  clear();
}

// Wipes the whole object, the sink, the progress function and the pattern words included: a caller
// that clears an extractor must set those again before the next extract.
void BinaryTextExtractor::clear() {
  void* keptFile = file;
  ExtractReadFunction keptReader = readBytes;
  const char* keptName = fileName;
  memset((void*)this, 0, sizeof(*this));
  file = keptFile;
  readBytes = keptReader;
  fileName = keptName;
}

int32_t readMemoryBytes(void* memoryBytes, char* buffer, int32_t size) {
  MemoryBytes* source = (MemoryBytes*)memoryBytes;
  num left = source->size - source->offset;
  if (left <= 0 || size <= 0) return 0;
  // The comparison comes before the narrowing, so a large remainder is not cut. With size 10 and
  // offset 8, a request for 4096 bytes copies 2 and the next one returns 0.
  int32_t n = left < size ? (int32_t)left : size;
  memcpy(buffer, source->data + source->offset, (size_t)n);
  source->offset += n;
  return n;
}

// ---- the scan -------------------------------------------------------------------

// The wrap column of extracted lines, kept within the word buffer.
static int32_t wrapColumn() {
  int32_t column = globalOptions.binaryWrapColumn;
  if (column <= 0) return 80;
  return column > EXTRACT_WORD_LIMIT ? EXTRACT_WORD_LIMIT : column;
}

// Resets the scan state but not bytesWritten and linesWritten, which add up over several calls
// until clear.
int32_t BinaryTextExtractor::extract(int mode) {
  wordLength = 0;
  lineUsed = 0;
  line[0] = '\0';
  lineLength = 0;
  printableRun = 0;
  minWordLength = 1;
  lineNumber = 0;
  inBinary = isBlank = isPunct = sawNewline = false;
  headerPrinted = 0;
  previousLine[0] = '\0';

  if (readBytes) {
    for (;;) {
      int32_t n = readBytes(file, block, EXTRACT_BLOCK_SIZE);
      if (n <= 0) break;
      if (n > EXTRACT_BLOCK_SIZE) n = EXTRACT_BLOCK_SIZE;
      for (int32_t i = 0; i < n; i++) {
        int32_t result = scanByte((unsigned char)block[i], false, mode);
        if (result) return result;
      }
    }
  }
  // The closing call hands on whatever word and line are still pending. It runs for an empty file
  // or a null reader too, so handleLine then gets one empty line.
  return scanByte(0, true, mode);
}

int32_t BinaryTextExtractor::scanByte(unsigned char c, bool atEnd, int mode) {
  bool rewrapping = globalOptions.rewrap != 0;
  if (rewrapping && c == '\r' && !atEnd) return 0;   // a text file's line ends are its LFs
  bool wordEnds = atEnd;
  if (c == '\n') {
    lineNumber++;
    wordEnds = true;
    sawNewline = true;
  }
  uint8_t threshold = highCharThreshold;
  // Without rewrap, TAB, CR and LF count as binary here, being below 32. With the threshold at 192
  // bytes 128 to 191 are binary as well, with 255 it is 128 to 254.
  bool binary = rewrapping ? c == 0 : (c < 32 || (c >= 128 && c < threshold));
  bool highLetter = threshold == HIGH_CHARS_OFF && c >= 192;
  if (!binary && !highLetter) printableRun++;

  int32_t column = wrapColumn();
  // Rewrapping a text file keeps every byte but NUL and LF in its words (TABs
  // and accented letters included), so only NUL separates words there.
  bool wordChar = rewrapping ? c != 0 && c != '\n' : isPrintableOrHigh(c);
  if (!binary && wordChar) {
    if (inBinary) {
      wordLength = 0;
      inBinary = false;
    }
    bool afterBlank = isBlank;
    isBlank = c == ' ' || c == '\t';
    isPunct = c == '.' || c == ',' || c == ';';
    // Of several blanks in a row only the first is stored, though each still adds to printableRun.
    if (!(isBlank && afterBlank) && wordLength < EXTRACT_WORD_LIMIT) word[wordLength++] = (char)c;
    // A blank after 10 characters leaves the word open, so short words travel together; a comma
    // that arrives as the 20th character closes it.
    if (wordLength >= column || wordLength >= EXTRACT_WORD_LIMIT ||
        (wordLength >= EXTRACT_LONG_WORD && (isBlank || isPunct)))
      wordEnds = true;
  } else {
    if (!inBinary) wordEnds = true;
    inBinary = true;
    isBlank = isPunct = false;
    // Set before the length check below, so it already applies to the word this byte ends: "ab"
    // before a NUL is dropped, "abc" is kept. The minimum falls back to 1 once a line is handed
    // on.
    minWordLength = EXTRACT_MIN_RUN;
  }

  int32_t result = 0;
  if (wordEnds) {
    bool taken = wordLength >= minWordLength || printableRun >= minWordLength || c == '\n' || atEnd;
    if (taken) {
      // A rewrapped text file must lose nothing: under a wide wrap column a
      // word that does not fit hands the line on first and, when it is longer
      // than a whole line, goes on in pieces of a full line. Binary bytes keep
      // the rule that such a word is left out.
      int32_t from = 0;   // characters of the word already handed on
      while (rewrapping && lineUsed + wordLength - from >= EXTRACT_LINE_LIMIT) {
        if (lineUsed == 0) {
          // With an empty line and a word of 400 characters, two pieces of 189 go out and the last
          // 22 stay in the line for what follows.
          memcpy(line, word + from, (size_t)(EXTRACT_LINE_LIMIT - 1));
          lineUsed = EXTRACT_LINE_LIMIT - 1;
          line[lineUsed] = '\0';
          from += EXTRACT_LINE_LIMIT - 1;
        }
        result = handleLine(line, mode, lineNumber, sawNewline);
        sawNewline = false;
        lineLength = 0;
        lineUsed = 0;
        line[0] = '\0';
        printableRun = 0;
        minWordLength = 1;
        if (result) return result;
      }
      if (lineUsed + wordLength - from < EXTRACT_LINE_LIMIT) {
        memcpy(line + lineUsed, word + from, (size_t)(wordLength - from));
        lineUsed += wordLength - from;
        line[lineUsed] = '\0';
      }
      // A word that found no room above is counted as well, so the line still reaches the wrap
      // column and gets handed on.
      lineLength += wordLength - from + 1;
      bool printsLineEnds = mode == EXTRACT_PRINT || mode == EXTRACT_SNAPFILE;
      bool endedAtBreak = isBlank || isPunct || c == '\n' || atEnd;
      // A word cut by a binary byte or the wrap column gets a blank after it. After a stored blank
      // or punctuation none is added, and a line end adds one only when text came before it, so
      // empty lines leave no run of blanks.
      bool blankFollows = endedAtBreak ? printsLineEnds && c == '\n' && (wordLength > 0 || printableRun > 0) : true;
      bool lineEnd = c == '\n' && !printsLineEnds;   // in modes 1 and 3 a line end counts as a blank
      if (lineLength >= column || lineEnd || atEnd) {
        result = handleLine(line, mode, lineNumber, sawNewline);
        sawNewline = false;
        lineLength = 0;
        lineUsed = 0;
        line[0] = '\0';
        printableRun = 0;
        minWordLength = 1;
      } else if (blankFollows && lineUsed + 1 < EXTRACT_LINE_LIMIT) {
        line[lineUsed++] = ' ';
        line[lineUsed] = '\0';
      }
    }
    wordLength = 0;
  }
  // Runs after the checks above because they still need the run that this byte ends.
  if (binary || highLetter || c < 32 || c > 127) printableRun = 0;
  return result;
}

// ---- handing lines on -----------------------------------------------------------

int32_t BinaryTextExtractor::handleLine(const char* text, int mode, int32_t number, bool lineSawNewline) {
  if (mode == EXTRACT_SNAPFILE) {
    if (text[0] == '\0' || text[0] == '\n') return RESULT_DONE;
    if (!writeSnapText) return reportError("int. #128301: no snapfile sink for extracted text\n") + RESULT_REPORTED;
    char escaped[EXTRACT_LINE_LIMIT + 2];
    const char* out = text;
    if (isSnapHeaderLike(text)) {
      // The quote, up to 189 characters and the terminator take 191 bytes, which is within the
      // buffer.
      escaped[0] = '\'';
      copyString(escaped + 1, text, EXTRACT_LINE_LIMIT);
      out = escaped;
    }
    int32_t result = writeSnapText(file, out, 0, true);
    bytesWritten += (num)strlen(out);
    linesWritten++;
    globalOptions.scanTotalLines++;
    // The results are ORed, so a progress call that returns 0 cannot hide a failure of the sink.
    if (reportProgress) result |= reportProgress(file);
    return result;
  }
  if (mode == EXTRACT_PRINT) {
    clearConsoleProgressLine();
    printf("%s\n", text);
    return RESULT_DONE;
  }
  if (mode == EXTRACT_SEARCH) return searchLine(text, lineSawNewline);
  return RESULT_DONE;
}

// Marks every occurrence of every pattern word in the first characters of a
// hit line with the hit letter.
static void markWords(Array* words, const char* text, char* attributes, int32_t start, bool caseSensitive) {
  int32_t limit = (int32_t)strlen(text);
  if (limit > EXTRACT_LINE_LIMIT) limit = EXTRACT_LINE_LIMIT;
  int32_t count = words->getRowSize(0);
  for (int32_t w = 0; w < count; w++) {
    if (!words->isStringAt(0, w)) continue;
    const char* pattern = words->getStringAt(0, w);
    int32_t patternLength = (int32_t)strlen(pattern);
    if (patternLength == 0) continue;
    for (int32_t at = start; at + patternLength <= limit; at++)
      if (compareN(text + at, pattern, patternLength, caseSensitive) == 0)
        memset(attributes + at, 'i', (size_t)patternLength);
  }
}

void BinaryTextExtractor::printHitLine(const char* prefix, const char* text) {
  copyString(markedText, prefix, sizeof(markedText));
  appendFormat(markedText, sizeof(markedText), "%s", text);
  int32_t length = (int32_t)strlen(markedText);
  memset(markedAttributes, ' ', (size_t)length);
  markedAttributes[length] = '\0';
  // The letters run parallel to markedText: 'p' at index 0, 'i' over hits, blanks elsewhere.
  // Standard output gets the text alone.
  markedAttributes[0] = 'p';
  markWords(patternWords, markedText, markedAttributes, (int32_t)strlen(prefix), globalOptions.caseSensitive != 0);
  clearConsoleProgressLine();
  printf("%s\n", markedText);
}

// A hit needs each pattern word in this line or in the kept tail of the one before, so words
// parted by the wrap column still count together. A single word cut in two by it matches neither
// side.
int32_t BinaryTextExtractor::searchLine(const char* text, bool lineSawNewline) {
  bool caseSensitive = globalOptions.caseSensitive != 0;
  int32_t count = patternWords ? patternWords->getRowSize(0) : 0;
  // With no patterns nothing is a hit.
  bool allFound = count > 0;
  bool lineHeld = false, previousHeld = false;
  for (int32_t w = 0; w < count; w++) {
    if (!patternWords->isStringAt(0, w)) continue;
    const char* pattern = patternWords->getStringAt(0, w);
    if (findText(text, pattern, caseSensitive)) {
      lineHeld = true;
    } else if (previousLine[0] && findText(previousLine, pattern, caseSensitive)) {
      previousHeld = true;
    } else {
      allFound = false;
    }
  }

  if (!allFound) {
    previousLine[0] = '\0';
    // A tail is kept only if the line was cut by length; after a real line end the next line
    // stands alone. Of 189 characters the last 80 are kept, from index 109.
    if (!lineSawNewline) {
      size_t length = strlen(text);
      copyString(previousLine, length > EXTRACT_TAIL_SIZE ? text + length - EXTRACT_TAIL_SIZE : text,
                 sizeof(previousLine));
    }
    return 0;
  }

  binaryTextFound = 1;
  const char* name = fileName ? fileName : "";
  if (globalOptions.namesOnly) {
    clearConsoleProgressLine();
    printf("%s\n", name);
    return 1;
  }
  if (!headerPrinted && !globalOptions.noFileNames) {
    clearConsoleProgressLine();
    printf("%s :\n", name);
  }
  headerPrinted = 1;
  if (previousHeld) printHitLine(" / ", previousLine);
  if (lineHeld) printHitLine(previousHeld ? "\\  " : "   ", text);
  // Dropping the tail keeps a hit from being reported again with the next line.
  previousLine[0] = '\0';
  return globalOptions.firstHit;
}
