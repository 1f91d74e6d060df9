// Basic utilities of the library: bounded string copies, numbers to and from
// text, the millisecond clock, text cursors, case-insensitive comparison and
// search, byte-pattern search, and the library options record.
//
// Strings are 8-bit and NUL-terminated in the ANSI code page; buffer sizes
// count the terminator. Numbers that may pass 32 bits are signed 64-bit.
// Functions that return text in a static buffer overwrite it on the next call
// (the buffers are per thread, so the loader thread cannot garble the UI's).
#pragma once

#include <cstddef>
#include <cstdint>

typedef int64_t num;   // sizes, times, offsets and counts

// ---- copying and filling ------------------------------------------------

char* copyString(char* dest, const char* src, long size);
void fillChars(char* buf, char c, long count, long bufSize);
char* dupBytes(const char* src, long length);
void trimTrailingBlanks(char* text);
void changeCase(char* text, int kind);   // 1 upper, 2 lower
void appendFormat(char* buf, long bufSize, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// ---- numbers and text ---------------------------------------------------

const int NUM_TEXT_SIZE = 80;   // holds any 64-bit number at widths up to 64

const char* numToText(num value, int width, char* buf = nullptr);
const char* numToHex(num value, int width, char* buf = nullptr);
const char* numToPaddedText(num value, int width);
num textToNum(const char* text);
num decimalToNum(const char* text);
bool isHexDigit(int c);
int parseHexByte(const char* text);
// The first two characters read as a hexadecimal number; a non-hex character
// ends the number ("a" gives 10, "zz" 0).
int hexPairValue(const char* text);
num parseSizeValue(const char* text, const char* optionName);
inline bool isStarChar(int c) { return c == '*'; }
bool isStarToken(const char* text);
bool hasPrefix(const char* text, const char* prefix);

// ---- time ---------------------------------------------------------------

uint64_t getTicks();          // monotonic milliseconds; never wraps
num getCurrentTime();         // seconds since 1970-01-01 UTC
num readPerfCounter();
num perfCounterToMs(num difference);
void sleepMs(long ms);

// ---- memory ---------------------------------------------------------------

// Before a load of many files by several threads: the allocator keeps the
// blocks it gets from the system in larger steps and keeps what is freed,
// so that buffers come and go without system calls, which would make every
// thread of the load wait for the address space's lock. Once per process;
// where the allocator needs no such setting, nothing.
void tuneAllocatorForLoads();

// ---- text cursors -------------------------------------------------------

char* skipChars(char*& cursor, const char* set);
char* skipToChars(char*& cursor, const char* set);
char* skipWhitespace(char*& cursor);
char* skipToWhitespace(char*& cursor);

// ---- comparison and search ----------------------------------------------

const int FIND_COPY_LIMIT = 4086;   // findNoCase looks at this much text

int compareNoCase(const char* a, const char* b);
int compareNoCaseN(const char* a, const char* b, long n);
int compareN(const char* a, const char* b, long n, bool caseSensitive);
bool findNoCase(const char* text, const char* pattern, int* offset = nullptr);
bool findWildNoCase(const char* text, const char* pattern, int* offset = nullptr);
const char* findLast(const char* text, const char* pattern);
const char* findLastNoCase(const char* text, const char* pattern);
const char* findBytes(const char* pattern, num patternLength,
                      const char* buffer, num bufferLength);

// ---- library options ------------------------------------------------------

// Every switch and run-time counter of the library. Flags are bytes 0 or 1.
struct LibraryOptions {
  int32_t debug;              // library debug traces to standard output
  int32_t memCheck;
  int32_t verbose;            // verbosity of library traces
  uint8_t fileListGiven;      // a file-name list was given
  uint8_t includeHidden;      // the walk includes hidden and system entries
  int32_t hiddenFilesSkipped, hiddenDirsSkipped;
  int32_t referenceSkips;     // files left out by the reference comparison
  int32_t scanFiles, scanDirs;
  uint32_t scanTotalLines;    // lines sent to snapfile output since reset
  num newestTime;             // newest file time seen by the time window
  uint8_t simulate, noHead;
  const char* outputTarget;   // -to name template
  uint8_t outputToFile;
  uint8_t relativeNames, absoluteNames;
  uint8_t slashPatterns;      // backslash escapes in search patterns
  uint8_t wildcards;          // '*' and '?' are wildcards (default 1)
  uint8_t caseSensitive, noCaseGiven;
  uint8_t noCheck, noInfo, noChain, namesOnly, yes, force, noFileNames;
  uint8_t noWarnings, noErrors, noNotes;
  uint8_t noFollow;
  uint8_t rawFlags, linkTargets;
  uint8_t broad;              // dir masks are tested on the whole path
  int32_t dirDelay, fileDelay;   // ms pause before each directory/file step
  int32_t stopThreshold;      // step results at or above it stop a walk (19)
  uint8_t stopSeen;
  uint8_t rcFromErrors;
  uint8_t firstHit, withDirs, justDirs, snapMode, snapWide;
  const char* lineEnd;        // written after every snapfile line ("\n")
  int32_t snapHeaderFlags;    // attributes written into snapfile headers
  uint8_t readArchives;
  uint8_t includeBinaries;    // binary files load as extracted text
  uint8_t includeSubdirs;     // the walk descends (default 1)
  uint8_t detectUtf16;
  int32_t utf16FilesDetected, utf16FilesRead;
  uint8_t showSkipped, duplicateCheck;
  num sinceTime, beforeTime;  // time window of the walk, seconds since 1970
  uint8_t useCreationTime;
  int32_t wrapColumn;         // column at which loaded lines wrap (0 none)
  int32_t binaryWrapColumn;   // wrap column of binary extraction (80)
  uint8_t rewrap;
  uint8_t walkTotalsOn;
  int32_t walkTotalFiles, walkTotalDirs;
  num walkTotalBytes;
  int32_t quiet;
  int32_t fast;
  uint8_t verify, noText, noIpExpansion;
  uint8_t noProgress;
  uint8_t testMode, forceText, forceBinary, crashTest;
  uint8_t echoOnError;
  int32_t argumentCount;
  char** arguments;
  int32_t fileIndex, firstFileIndex, fileCountLimit;
  uint8_t stopRequest;        // ends every walk at its next step result

  // Fields of the file-tool commands; they define their meaning.
  int32_t tabSize, tabSizeOut;
  uint8_t writeAll;           // -writeall: the line filter rewrites even unchanged inputs
  num replaceCount, deleteCount;
  int32_t listLayout, dumpWidth;
  char commandText[1024];

  void init();
  bool noteWalkResult(int32_t code, uint8_t* outStop);
};

extern LibraryOptions globalOptions;
extern LibraryOptions localOptions;
extern int32_t highestResult;   // the file tool's exit code

void setUseArchives(bool on);
bool getUseArchives();
void setIncludeSubdirs(bool on);
void setIncludeHidden(bool on);
void setIncludeBinaries(bool on);
void setDetectUtf16(bool on);
void setWrapOptions(int32_t column, uint8_t on);
int32_t getWrapOptions(uint8_t* outOn);
bool infoAllowed();
int32_t getQuiet();
int32_t getFast();

// Platform body (lib/basic_win.cpp on Windows): counts of readPerfCounter per
// second, 0 when the system has no such counter.
num perfFrequency();
