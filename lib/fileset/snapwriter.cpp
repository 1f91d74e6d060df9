// The snapfile writer: header lines, the escape of header-like text, long-line
// splitting, wrapping, the three branches of one entry (extracted binary
// text, a whole-file load by the host, text lines) and the copy of a file
// that is itself a snapfile.
#include "lib/fileset/snapwriter.h"

#include <cstring>
#include <new>

#include "lib/binextract.h"
#include "lib/coi/coi.h"
#include "lib/fileset/masks.h"
#include "lib/fileset/readahead.h"
#include "lib/fileset/walk.h"
#include "lib/output.h"
#include "lib/progress.h"
#include "lib/result.h"
#include "lib/strtest.h"

const char* const snapLinePrefix = SNAP_ENTRY_PREFIX;
FILE* snapOutputFile = nullptr;

void setSnapHeaderFlags(int32_t flags) { globalOptions.snapHeaderFlags = localOptions.snapHeaderFlags = flags; }

bool isWhiteSpaceOnly(const char* text, int32_t n) {
  for (int32_t i = 0; i < n && text[i]; i++)
    if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n') return false;
  return true;
}

// ---- output -----------------------------------------------------------------------

int32_t writeSnapText(FileWalk& walk, const char* text, int32_t length, bool addLineEnd) {
  return walk.sink->textLine(text, length, addLineEnd);
}

// Without a text sink of its own, the walk writes the stream to the output file.
int32_t WalkSink::textLine(const char* text, int32_t length, bool addLineEnd) {
  FILE* out = snapOutputFile ? snapOutputFile : stdout;
  size_t size = length > 0 ? (size_t)length : strlen(text);
  if (fwrite(text, 1, size, out) != size) return reportError("failed to fully write %d bytes, possibly disk full\n", (int)size) + RESULT_REPORTED;
  if (addLineEnd) {
    const char* lineEnd = globalOptions.lineEnd ? globalOptions.lineEnd : "\n";
    size_t endSize = strlen(lineEnd);
    if (fwrite(lineEnd, 1, endSize, out) != endSize)
      return reportError("failed to fully write %d bytes, possibly disk full\n", (int)endSize) + RESULT_REPORTED;
  }
  return RESULT_DONE;
}

int32_t callSnapProgress(FileWalk& walk, Coi* file) {
  if (!(walk.sink->takes & SINK_PROGRESS)) return 0;
  return walk.sink->progress(file, scanProgress.getFiles(), globalOptions.scanTotalLines,
                             (uint32_t)(scanTotalBytes / 1000000), scanProgress.getSkippedBinary(),
                             scanProgress.getSkippedExtensions());
}

// ---- header lines -----------------------------------------------------------------

// Appends text to out (holding used characters) without passing limit
// characters; the new length.
static int appendBounded(char* out, int used, int limit, const char* text, int count) {
  while (count-- > 0 && *text && used < limit) out[used++] = *text++;
  out[used] = '\0';
  return used;
}

int buildSnapHeader(Coi* file, char* out, int size) {
  if (size <= 0) return 0;
  int limit = size - 1 < SNAP_HEADER_LIMIT ? size - 1 : SNAP_HEADER_LIMIT;
  int used = appendBounded(out, 0, limit, snapLinePrefix, SNAP_PREFIX_LIMIT);
  int32_t flags = globalOptions.snapHeaderFlags;
  if (flags == 0) return used;

  // Attributes, each cut to its limit, in the order the reader expects.
  char attributes[3 * (SNAP_ATTRIBUTE_LIMIT + 1)];
  int attributesUsed = 0;
  attributes[0] = '\0';
  char one[SNAP_ATTRIBUTE_LIMIT + NUM_TEXT_SIZE];
  char number[NUM_TEXT_SIZE];
  if (flags & SNAP_HEADER_MTIME) {
    snprintf(one, sizeof(one), " mtime=%s", numToText(file->getTime(), 0, number));
    attributesUsed = appendBounded(attributes, attributesUsed, (int)sizeof(attributes) - 1, one, SNAP_ATTRIBUTE_LIMIT);
  }
  if (flags & SNAP_HEADER_SIZE) {
    snprintf(one, sizeof(one), " size=%s", numToText(file->getSize(), 0, number));
    attributesUsed = appendBounded(attributes, attributesUsed, (int)sizeof(attributes) - 1, one, SNAP_ATTRIBUTE_LIMIT);
  }
  if ((flags & SNAP_HEADER_CODE) && file->getUtf16Mode()) {
    snprintf(one, sizeof(one), " code=utf16%s", file->getUtf16Mode() == UTF16_BIG_ENDIAN ? "be" : "le");
    attributesUsed = appendBounded(attributes, attributesUsed, (int)sizeof(attributes) - 1, one, SNAP_ATTRIBUTE_LIMIT);
  }
  for (int blanks = SNAP_HEADER_WIDTH - used - attributesUsed; blanks > 0 && used < limit; blanks--) out[used++] = ' ';
  out[used] = '\0';
  return appendBounded(out, used, limit, attributes, attributesUsed);
}

// Sends the header line and the file name, each as a whole line.
static int32_t writeEntryStart(FileWalk& walk, Coi* file, const char* header) {
  int32_t result = writeSnapText(walk, header, 0, true);
  if (result) return result;
  return writeSnapText(walk, file->getName(), 0, true);
}

// ---- escaping, splitting and wrapping ------------------------------------------------

// The first length characters of text begin like a header or a record.
static bool looksLikeHeader(const char* text, int32_t length) {
  // All three begin with a colon.
  if (length <= 0 || text[0] != ':') return false;
  const char* starts[] = {SNAPFILE_HEADER, CLUSTER_HEADER, snapLinePrefix};
  for (const char* start : starts) {
    int32_t n = (int32_t)strlen(start);
    if (length >= n && memcmp(text, start, (size_t)n) == 0) return true;
  }
  return false;
}

// Work buffers of one entry: the escaped line and an escaped wrap piece.
struct EscapeBuffers {
  char line[SNAP_READ_BUFFER + 2];
  char piece[SNAP_READ_BUFFER + 2];
};

// Puts an apostrophe in front of length characters of text when they would
// start a header or a record; the text to send, its length in *length.
static const char* escapeText(const char* text, int32_t* length, char* out) {
  if (!looksLikeHeader(text, *length)) return text;
  int32_t n = *length > SNAP_READ_BUFFER ? SNAP_READ_BUFFER : *length;
  out[0] = '\'';
  memcpy(out + 1, text, (size_t)n);
  out[n + 1] = '\0';
  *length = n + 1;
  return out;
}

// Sends one line as read (its LF kept when it had one), escaped when it
// looks like a header or a record, and cut into pieces at the wrap column
// when it is longer. Every piece but the last gets a line end; so does the
// last when the line had no LF of its own. A later piece that begins like a
// record is escaped too, so that no piece can start one.
static int32_t sendTextLine(FileWalk& walk, const char* text, int32_t length, EscapeBuffers* buffers, num* outBytesSent) {
  const char* line = escapeText(text, &length, buffers->line);
  bool hasLineFeed = length > 0 && line[length - 1] == '\n';
  int32_t content = hasLineFeed ? length - 1 : length;
  int32_t column = globalOptions.wrapColumn;
  *outBytesSent = length;
  if (column <= 0 || content <= column) return writeSnapText(walk, line, length, !hasLineFeed);

  int32_t result = 0;
  int32_t pos = 0;
  while (pos < length && result == 0) {
    int32_t rest = length - pos;
    int32_t restContent = hasLineFeed ? rest - 1 : rest;
    bool last = restContent <= column;
    int32_t piece = rest;
    if (!last) {
      piece = column;
      for (int32_t i = column - 1; i >= 0; i--) {
        char c = line[pos + i];
        if (c == '\t' || c == ' ' || c == ',') {
          piece = i + 1;
          break;
        }
      }
    }
    if (!(piece < WRAP_DROP_LIMIT && isWhiteSpaceOnly(line + pos, piece))) {
      int32_t sendLength = piece;
      const char* sent = pos > 0 ? escapeText(line + pos, &sendLength, buffers->piece) : line;
      *outBytesSent += sendLength - piece;
      result = writeSnapText(walk, sent, sendLength, last ? !hasLineFeed : true);
    }
    pos += piece;
  }
  return result;
}

// Reads lines of at most SNAP_LINE_MAX characters. A line that is longer
// arrives in pieces; the rest of it comes as a line of its own. A line of
// exactly the maximum followed by its LF is no split: the lone LF that the
// reader returns after it is dropped, since the piece went out with a line
// end already. The splits are counted and warned about once per file, by
// reportSplits: a file of one 50 MB line splits 12,800 times.
struct SnapLineReader {
  Coi* file;
  char buffer[SNAP_READ_BUFFER + 2];
  int32_t lineNumber;     // line of the file being read, from 1
  bool continuing;        // the last piece stopped at the maximum without LF
  int32_t splitCount;     // splits so far in this file
  int32_t firstSplitLine; // line of the first split, from 1; valid while splitCount > 0

  explicit SnapLineReader(Coi* source)
      : file(source), lineNumber(0), continuing(false), splitCount(0), firstSplitLine(0) {
    memset(buffer, 0, sizeof(buffer));
  }

  // The one warning of the file: the line of the first split and, when there
  // were more, how many.
  void reportSplits() const {
    if (splitCount == 1)
      reportWarning("max line length %d reached, splitting. file %s, line %d\n", SNAP_READ_BUFFER, file->getName(),
                    firstSplitLine);
    else if (splitCount > 1)
      reportWarning("max line length %d reached, splitting. file %s, line %d (%d times)\n", SNAP_READ_BUFFER,
                    file->getName(), firstSplitLine, splitCount);
  }

  // The length of the next line or piece in buffer, 0 at the end.
  int32_t next() {
    for (;;) {
      int32_t n = file->readLine(buffer, SNAP_READ_BUFFER);
      if (n <= 0) return 0;
      if (continuing) {
        continuing = false;
        if (n == 1 && buffer[0] == '\n') continue;
        if (splitCount++ == 0) firstSplitLine = lineNumber;
      } else {
        lineNumber++;
      }
      if (n >= SNAP_LINE_MAX && buffer[n - 1] != '\n') continuing = true;
      return n;
    }
  }
};

// ---- the three branches of one entry ------------------------------------------------

// What the extractor reads and where its text goes: the file and its walk.
struct ExtractedEntry {
  FileWalk& walk;
  Coi* file;
};

static int32_t readCoiBytes(void* entry, char* buffer, int32_t size) {
  return (int32_t)((ExtractedEntry*)entry)->file->read(buffer, size);
}

static int32_t writeExtractedText(void* entry, const char* text, int32_t length, bool addLineEnd) {
  scanTotalBytes += length > 0 ? length : (num)strlen(text);
  return writeSnapText(((ExtractedEntry*)entry)->walk, text, length, addLineEnd);
}

static int32_t reportExtractProgress(void* entry) {
  ExtractedEntry& extracted = *(ExtractedEntry*)entry;
  if ((extracted.walk.sink->takes & SINK_PROGRESS) && scanProgress.isReportDue())
    return callSnapProgress(extracted.walk, extracted.file);
  return 0;
}

// Binary files (and text files while rewrapping): the extracted text, or a
// skip that is counted when the file is not included. *outWritten tells
// whether an entry was made.
static int32_t writeExtractedEntry(FileWalk& walk, Coi* file, const char* header, bool textFile, bool* outWritten) {
  bool included = globalOptions.includeBinaries || walk.explicitList || textFile ||
                  matchFileMasks(file->getBaseName()) == FILE_SELECTED_EXACTLY;
  bool filteredOut = included && walk.sink->filterFile(file->getName()) != 0;
  if (filteredOut) included = false;
  if (!textFile && !filteredOut) {
    if (file->hasUtf16Content())
      walk.sink->contentNotice(file->getName(), included ? CONTENT_UTF16_AS_BYTES : CONTENT_UTF16_SKIPPED);
    else if (included && walk.explicitList && !globalOptions.includeBinaries)
      walk.sink->contentNotice(file->getName(), CONTENT_BINARY_STRINGS);
  }
  if (!included) {
    if (scanProgress.countSkippedBinary(file->getName())) return callSnapProgress(walk, file);
    return 0;
  }
  if (file->open("rb") != 0) return reportWarning("cannot read: %s%s\n", file->getName(), file->lastErrorDetail());
  int32_t result = writeEntryStart(walk, file, header);
  *outWritten = true;
  if (result == 0) {
    ExtractedEntry extracted = {walk, file};
    BinaryTextExtractor* extractor = new (std::nothrow) BinaryTextExtractor(&extracted, readCoiBytes, file->getName());
    if (!extractor) {
      result = reportError("out of memory: extract %s\n", file->getName()) + RESULT_REPORTED;
    } else {
      extractor->writeSnapText = writeExtractedText;
      extractor->reportProgress = reportExtractProgress;
      result = extractor->extract(EXTRACT_SNAPFILE);
      delete extractor;
    }
  }
  file->close();
  if (result) return result;
  return writeSnapText(walk, "", 0, true);
}

// Text files line by line. *outWritten tells whether the file had a line.
static int32_t writeLineEntry(FileWalk& walk, Coi* file, const char* header, bool* outWritten) {
  WalkSink& sink = *walk.sink;
  if (sink.filterFile(file->getName()) != 0) return 1;
  if (file->open("rb") != 0) return reportWarning("cannot read: %s%s\n", file->getName(), file->lastErrorDetail());
  // On the stack: a heap block of their size taken and given back for every
  // file costs the walk more than the lines of most files.
  SnapLineReader reader(file);
  EscapeBuffers buffers;
  int32_t result = 0;
  int32_t length;
  bool runs = (sink.takes & (SINK_TEXT | SINK_TEXT_RUNS)) == (SINK_TEXT | SINK_TEXT_RUNS);
  bool progress = (sink.takes & SINK_PROGRESS) != 0;
  int32_t wrap = globalOptions.wrapColumn > 0 ? globalOptions.wrapColumn : -1;
  // Content of nothing but plain lines, read ahead: the first line goes as
  // every first line does, all others in one run.
  const PreparedRun* prepared = runs && wrap < 0 ? walk.readAhead.getPreparedRun() : nullptr;
  if (prepared) {
    const char* content = prepared->source - prepared->firstLineBytes;
    globalOptions.scanTotalLines++;
    reader.lineNumber++;
    *outWritten = true;
    result |= writeEntryStart(walk, file, header);
    num sent = 0;
    if (result == 0) result |= sendTextLine(walk, content, (int32_t)prepared->firstLineBytes, &buffers, &sent);
    scanTotalBytes += sent;
    if (result == 0) {
      globalOptions.scanTotalLines += prepared->lines;
      reader.lineNumber += (int32_t)prepared->lines;
      num runBytes = prepared->bytes;
      result |= sink.textRun(prepared->source, (int32_t)runBytes, (int32_t)prepared->lines);
      scanTotalBytes += runBytes;
    }
    if (progress && scanProgress.isReportDue()) result |= callSnapProgress(walk, file);
  }
  while (result == 0 && !prepared) {
    // Runs of lines that need no escape, split or wrap go to the sink in one call.
    int32_t runLines = 0;
    const char* run = nullptr;
    int32_t runBytes = runs && !reader.continuing && *outWritten
                           ? file->peekPlainLines(&run, SNAP_READ_BUFFER, wrap, ':', &runLines)
                           : 0;
    if (runBytes > 0) {
      globalOptions.scanTotalLines += (uint32_t)runLines;
      reader.lineNumber += runLines;
      result |= sink.textRun(run, runBytes, runLines);
      file->skipPeekedLines(runBytes);
      scanTotalBytes += runBytes;
      if (progress && scanProgress.isReportDue()) result |= callSnapProgress(walk, file);
      continue;
    }
    if ((length = reader.next()) <= 0) break;
    globalOptions.scanTotalLines++;
    if (!*outWritten) {
      *outWritten = true;
      result |= writeEntryStart(walk, file, header);
      if (result) break;
    }
    num sent = 0;
    result |= sendTextLine(walk, reader.buffer, length, &buffers, &sent);
    scanTotalBytes += sent;
    if (progress && scanProgress.isReportDue()) result |= callSnapProgress(walk, file);
  }
  reader.reportSplits();
  file->close();
  // An empty file sends this line alone.
  return result | writeSnapText(walk, "", 0, true);
}

static int32_t writeEntry(FileWalk& walk, Coi* file) {
  bool binary = file->isBinary();
  if (file->isSnapfile()) {
    if (walk.resnap) return resnapSnapfile(walk, file);
    return reportNote("skipping snap file: %s\n", file->getName());
  }
  char header[SNAP_HEADER_LIMIT + 1];
  buildSnapHeader(file, header, (int)sizeof(header));

  int32_t result = 0;
  bool written = false;
  if (binary || globalOptions.rewrap) {
    result = writeExtractedEntry(walk, file, header, !binary, &written);
    if (!written) return result;
  } else if (walk.sink->takes & SINK_WHOLE_FILES) {
    int32_t lines = 0;
    num bytes = 0;
    result = walk.sink->loadFile(file->getName(), &lines, &bytes);
    // A file the sink could not read (gone since the walk listed it) is not
    // counted: the totals say what was loaded.
    written = result == RESULT_DONE;
    if (written) {
      globalOptions.scanTotalLines += (uint32_t)lines;
      scanTotalBytes += bytes;
    }
  } else {
    result = writeLineEntry(walk, file, header, &written);
  }
  if (result < globalOptions.stopThreshold && written && scanProgress.countFile()) result |= callSnapProgress(walk, file);
  return result;
}

int32_t writeSnapEntry(FileWalk& walk, Coi* file) {
  // Content a reader thread fetched already serves the probe and the reads.
  if (!walk.readAhead.takeContent(file)) {
    walk.sink->beforeRead(file->getName());
    walk.readAhead.readMissedContent(file);   // when it cannot, the writer reads the file the usual way
  }
  int32_t result = writeEntry(walk, file);
  walk.readAhead.forgetFile();
  return result;
}

// ---- copying a snapfile ---------------------------------------------------------------

int32_t resnapSnapfile(FileWalk& walk, Coi* file) {
  if (file->open("rb") != 0) return reportWarning("cannot read: %s%s\n", file->getName(), file->lastErrorDetail());
  SnapLineReader* reader = new (std::nothrow) SnapLineReader(file);
  EscapeBuffers* buffers = new (std::nothrow) EscapeBuffers;
  int32_t result = 0;
  if (!reader || !buffers) {
    result = reportError("out of memory: resnap %s\n", file->getName()) + RESULT_REPORTED;
  } else {
    // An entry is whole once its closing empty line came: a source that ends
    // before (inside the name or the text of its last entry) was cut short.
    long entries = 0;
    int32_t entryLines = 0;     // lines of the last entry so far, its prefix line too
    bool entryClosed = true;    // the last line read was the empty line that closes an entry
    int32_t length;
    while (result == 0 && (length = reader->next()) > 0) {
      const char* line = reader->buffer;
      bool entryStart = hasPrefix(line, snapLinePrefix);
      if (entries == 0 && !entryStart) continue;   // the source's own header lines and intro
      if (entryStart) {
        entries++;
        entryLines = 0;
      }
      entryLines++;
      globalOptions.scanTotalLines++;
      scanTotalBytes += length;
      bool hasLineFeed = line[length - 1] == '\n';
      entryClosed = hasLineFeed && entryLines >= 3 && (length == 1 || (length == 2 && line[0] == '\r'));
      // Entry starts of the source stay entry starts; only its headers are escaped.
      const char* sent = isSnapfileHeader(line) ? escapeText(line, &length, buffers->line) : line;
      result |= writeSnapText(walk, sent, length, !hasLineFeed);
      if (entryStart && scanProgress.countFile()) result |= callSnapProgress(walk, file);
    }
    reader->reportSplits();
    if (result == 0 && !entryClosed)
      result |= reportWarning("the snapfile ends inside record %ld, cut short: %s\n", entries, file->getName());
  }
  delete reader;
  delete buffers;
  file->close();
  return result;
}
