// The start-up load of one snapfile, cluster file or colour text. A small
// buffered reader hands out lines of at most START_FILE_LINE_LIMIT
// characters; the loader passes them to TextStore::addLine one by one, with
// what the colour-text format needs on the way (the blank lines after the
// header, the attribute letters, the pairing of text and attribute lines).
#include "text/startfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/osfile.h"
#include "lib/result.h"
#include "lib/strtest.h"
#include "settings/messagebox.h"
#include "settings/messagelog.h"

// ---- the line reader ------------------------------------------------------

const size_t READ_CHUNK_SIZE = 65536;

enum PieceKind {
  PIECE_END_OF_FILE = 0,   // nothing more to read
  PIECE_WHOLE_LINE = 1,    // a line, or the last piece of a long one
  PIECE_LINE_GOES_ON = 2,  // the first limit characters; the line continues
};

// Reads a file in chunks and cuts it into lines: LF or CR LF ends a line, a
// last line without LF counts as a line, NUL and 0x1A become '.' so that
// they cannot end a line early.
struct LineReader {
  FILE* file;
  char* chunk;       // READ_CHUNK_SIZE bytes
  size_t position;   // next unread byte of chunk
  size_t filled;     // bytes of chunk holding file data
  bool atEnd;        // the file has no more bytes to give
  bool failed;       // a read error happened
  bool lineEnded;    // the last piece read ended at its LF

  LineReader() : file(nullptr), chunk(nullptr), position(0), filled(0), atEnd(false), failed(false), lineEnded(false) {}
  ~LineReader() { close(); }

  int open(const char* path) {
    file = openFile(path, "rb");
    if (!file) return 3;
    chunk = (char*)malloc(READ_CHUNK_SIZE);
    if (!chunk) {
      close();
      return 4;
    }
    return 0;
  }

  void close() {
    if (file) fclose(file);
    file = nullptr;
    free(chunk);
    chunk = nullptr;
  }

  // Makes at least count unread bytes available unless the file ends first.
  bool ensure(size_t count) {
    if (filled - position >= count) return true;
    memmove(chunk, chunk + position, filled - position);
    filled -= position;
    position = 0;
    while (!atEnd && filled < count) {
      size_t got = fread(chunk + filled, 1, READ_CHUNK_SIZE - filled, file);
      if (got == 0) {
        atEnd = true;
        if (ferror(file)) failed = true;
      }
      filled += got;
    }
    return filled - position >= count;
  }

  // Reads the next piece of a line into out (room for limit + 1 bytes).
  PieceKind readPiece(char* out, int limit, int* outLength) {
    int length = 0;
    PieceKind kind = PIECE_WHOLE_LINE;
    lineEnded = false;
    for (;;) {
      if (!ensure(1)) {
        if (length == 0) kind = PIECE_END_OF_FILE;
        break;
      }
      char c = chunk[position];
      if (c == '\n') {
        position++;
        lineEnded = true;
        break;
      }
      if (c == '\r' && ensure(2) && chunk[position + 1] == '\n') {
        position += 2;
        lineEnded = true;
        break;
      }
      if (length == limit) {
        kind = PIECE_LINE_GOES_ON;
        break;
      }
      out[length++] = (c == '\0' || c == 0x1A) ? '.' : c;
      position++;
    }
    out[length] = '\0';
    *outLength = length;
    return kind;
  }

  // Passes over the rest of a line whose first piece was read.
  void skipRestOfLine() {
    while (ensure(1))
      if (chunk[position++] == '\n') return;
  }
};

// ---- colour text ----------------------------------------------------------

// The painter's colour code of each attribute letter; others stay as they are.
static char colourCodeOf(char letter) {
  static const char letters[] = "BCGMRYbcgmry";
  static const char codes[] = "8a7A69241503";
  static_assert(sizeof(letters) == sizeof(codes), "one code per letter");
  const char* at = letter ? strchr(letters, letter) : nullptr;
  return at ? codes[at - letters] : letter;
}

static void mapAttributeLetters(char* line) {
  for (char* p = line; *p; p++) *p = colourCodeOf(*p);
}

// Number of lines of a file as the reader cuts them (long lines count once).
static long countFileLines(const char* path, char* scratch, bool* outFailed) {
  LineReader reader;
  *outFailed = reader.open(path) != 0;
  if (*outFailed) return 0;
  long count = 0;
  int length = 0;
  PieceKind kind;
  while ((kind = reader.readPiece(scratch, START_FILE_LINE_LIMIT, &length)) != PIECE_END_OF_FILE) {
    if (kind == PIECE_LINE_GOES_ON) reader.skipRestOfLine();
    count++;
  }
  if (reader.failed) *outFailed = true;
  return count;
}

// ---- the start file -------------------------------------------------------

StartFileKind getStartFileKind(const char* path) {
  LineReader reader;
  if (reader.open(path) != 0) return START_FILE_OTHER;
  char line[START_FILE_LINE_LIMIT + 1];
  int length = 0;
  if (reader.readPiece(line, START_FILE_LINE_LIMIT, &length) == PIECE_END_OF_FILE) return START_FILE_OTHER;
  if (isInterleavedAttributesText(line)) return START_FILE_COLOUR_TEXT;
  if (isSnapfileHeader(line)) return START_FILE_SNAPFILE;
  return START_FILE_OTHER;
}

int loadStartFile(TextStore& store, const char* path, StartFileLines* lines) {
  // One byte more than a piece, for the apostrophe a split piece may get.
  char line[START_FILE_LINE_LIMIT + 2];
  bool colour = getStartFileKind(path) == START_FILE_COLOUR_TEXT;
  if (colour) {
    bool failed = false;
    long lines = countFileLines(path, line, &failed);
    if (failed) return logError("cannot read: %s", path) + RESULT_REPORTED;
    if (lines % 2 == 0) {
      showMessageBox("error", "wrong number of lines");
      return logError("wrong number of lines: %s", path) + RESULT_REPORTED;
    }
  }

  LineReader reader;
  if (reader.open(path) != 0) return logError("cannot read: %s%s", path, openFailureReason(path, errno)) + RESULT_REPORTED;
  store.resetLookupCache();
  int result = 0;
  long lineNumber = 0;    // of the file, from 1
  long longLines = 0;     // lines beyond the limit, cut or split
  bool continuing = false;
  bool stopAsked = false;   // the caller asked to stop
  // A record is whole once its closing empty line came (its prefix line
  // and, with a long prefix, its name line before): a snapfile that ends
  // before was cut short.
  long records = 0;
  int32_t recordLines = 0;
  bool recordClosed = true;
  int length = 0;
  PieceKind kind;
  while ((kind = reader.readPiece(line, START_FILE_LINE_LIMIT, &length)) != PIECE_END_OF_FILE) {
    char* piece = line;
    if (colour) {
      lineNumber++;
      if (kind == PIECE_LINE_GOES_ON) {
        reader.skipRestOfLine();
        longLines++;
      }
      // Line 1 is the header, then text and attribute lines alternate.
      if (lineNumber >= 3 && lineNumber % 2 == 1) mapAttributeLetters(piece);
    } else {
      if (!continuing) lineNumber++;
      // A piece split off a long line must not pass for a header or a record.
      if (continuing && (store.startsWithRecordPrefix(piece) || isSnapfileHeader(piece))) {
        memmove(piece + 1, piece, (size_t)length + 1);
        piece[0] = '\'';
      }
      if (kind == PIECE_LINE_GOES_ON && !continuing) longLines++;
      if (!continuing && store.startsWithRecordPrefix(piece)) {
        records++;
        recordLines = 0;
      }
      if (!continuing) recordLines++;
      recordClosed = kind == PIECE_WHOLE_LINE && !continuing && length == 0 && reader.lineEnded &&
                     recordLines >= (store.shortPrefix ? 2 : 3);
      continuing = kind == PIECE_LINE_GOES_ON;
    }
    if (store.addLine(piece, true) != 0) {
      result = RESULT_REPORTED;
      break;
    }
    if (colour && lineNumber == 1) {
      for (int i = 0; i < 4 && result == 0; i++)
        if (store.addLine(" ", false) != 0) result = RESULT_REPORTED;
      if (result != 0) break;
    }
    bool textLine = colour ? lineNumber % 2 == 0 : !continuing;
    if (textLine && lines && lines->takeLine(piece, length) != 0) stopAsked = true;
    if (stopAsked && (!colour || lineNumber % 2 == 1) && !continuing) break;
  }
  if (reader.failed) result = logError("cannot read: %s", path) + RESULT_REPORTED;
  if (result == 0 && !stopAsked && records > 0 && !recordClosed)
    logMessage("[note] warn: the snapfile ends inside record %ld, cut short: %s", records, path);
  if (longLines > 0)
    logMessage("[note] %ld lines longer than %d characters were %s: %s", longLines, START_FILE_LINE_LIMIT,
               colour ? "cut" : "split", path);
  return result;
}
