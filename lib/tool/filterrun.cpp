// The line filter's run over one input (see the header).
#include "lib/tool/filterrun.h"

#include <cstdlib>
#include <cstring>

#include "lib/basic.h"
#include "lib/coi/coi.h"
#include "lib/dirpath.h"
#include "lib/fileset/chain.h"
#include "lib/genopts.h"
#include "lib/linereader.h"
#include "lib/md5.h"
#include "lib/output.h"
#include "lib/paths.h"
#include "lib/progress.h"
#include "lib/progressline.h"
#include "lib/result.h"
#include "lib/tables.h"
#include "lib/textpipe.h"
#include "lib/tool/filterline.h"
#include "lib/tool/filteroptions.h"
#include "lib/tool/filterprocess.h"
#include "lib/tool/filterselect.h"
#include "lib/tool/saferewrite.h"
#include "lib/tool/tooloutput.h"

const int32_t FILTER_READ_BUFFER = FILTER_READ_LIMIT + LINE_BUFFER_RESERVE;   // readLine gives FILTER_READ_LIMIT
// Room for the three blanks of indent and two counters of at most ten digits and a blank each: 3 +
// 11 + 11 = 25 bytes plus the terminator. The prefixes are therefore never cut, and the lengths
// snprintf returns can be used as offsets.
const int32_t FILTER_PREFIX_SIZE = 40;          // bytes of the number prefixes of one output line
const int32_t FILTER_SCAN_BLOCK = 65536;        // bytes per read of the loss check
const char* const SNAPFILE_MARK = ":snapfile kft,";
// Holds until a mark line names another prefix in its "lprefix=" field.
const char* const SNAPFILE_DEFAULT_PREFIX = ":file:";

// Shared by all runs. Besides the dropped lines it owns the one pair of buffers in which the
// current line is parked while context goes out.
ContextRing contextRing;

// ---- the context ring ---------------------------------------------------------------------

void ContextRing::addLine(const char* line) {
  // A slot gets its memory at first use and keeps it for later lines; freeLines gives it back.
  if (!slots[writeIndex]) slots[writeIndex] = (char*)malloc((size_t)CONTEXT_SLOT_SIZE);
  // Without memory the line is just not stored, and writeIndex stays put so that no slot without a
  // line is marked as used.
  if (!slots[writeIndex]) return;
  // The bound keeps the copy and its terminator inside the slot, so CONTEXT_SLOT_SIZE must be at
  // least FILTER_LINE_LIMIT + 1.
  size_t length = strnlen(line, (size_t)FILTER_LINE_LIMIT);
  memcpy(slots[writeIndex], line, length);
  slots[writeIndex][length] = '\0';
  used[writeIndex] = 1;
  // writeIndex names the slot to fill next, which is the oldest line once the ring is full.
  writeIndex = (writeIndex + 1) % CONTEXT_RING_SLOTS;
}

// Gives the line stored n additions ago, 1 being the latest, or null when n is out of range or
// fewer lines were stored since the last clearUsed. The pointer leads into the ring itself and
// holds only until that slot is overwritten or freed.
const char* ContextRing::getPrevious(int32_t n) {
  if (n < 1 || n > CONTEXT_RING_SLOTS) return nullptr;
  int32_t index = writeIndex;
  for (int32_t step = 0; step < n; step++) {
    // The slot count is added before the subtraction because % of a negative number is negative in
    // C++: from index 0 the step must give the last slot, not -1.
    index = (index + CONTEXT_RING_SLOTS - 1) % CONTEXT_RING_SLOTS;
    if (!used[index]) return nullptr;
  }
  return slots[index];
}

// Forgets the lines but keeps their memory and the write position; getPrevious stops at the first
// unused slot, so nothing older can be reached.
void ContextRing::clearUsed() { memset(used, 0, sizeof(used)); }

// Puts the ring back to its initial state; a later addLine allocates again.
void ContextRing::freeLines() {
  for (int32_t i = 0; i < CONTEXT_RING_SLOTS; i++) {
    free(slots[i]);
    slots[i] = nullptr;
    used[i] = 0;
  }
  writeIndex = 0;
}

// Closes the input on the early returns of filterFile. On the normal path filterFile has closed it
// already, hence the test for an open file.
FileCloser::~FileCloser() {
  if (coi && coi->isFileOpen()) coi->close();
}

// ---- output of one line -------------------------------------------------------------------------

void fillLineAttributes(char letter) {
  // The attribute line runs parallel to the text, one letter per character, so it gets exactly the
  // text's length. Letter 0 stands for blanks.
  int32_t length = (int32_t)strlen(filterLine.text);
  memset(filterLine.attributes, letter ? letter : ' ', (size_t)length);
  filterLine.attributes[length] = '\0';
}

// The number prefixes of "-lnum" and "-count".
static int32_t formatNumbers(char* buffer, int32_t size, int32_t lineNumber, int32_t outputCounter) {
  int32_t used = 0;
  buffer[0] = '\0';
  if (filterOptions.lnum) used += snprintf(buffer + used, (size_t)(size - used), "%03u ", (unsigned)lineNumber);
  if (filterOptions.count) used += snprintf(buffer + used, (size_t)(size - used), "%03u ", (unsigned)outputCounter);
  return used;
}

// One line (text with its letters) to the chain's text or the console.
static int32_t sendLine(const char* prefix, const char* text, const char* letters, int32_t length) {
  // The copies below check nothing: the prefix must be shorter than FILTER_PREFIX_SIZE and length
  // below FILTER_LINE_SIZE, which leaves room for the terminator.
  char line[FILTER_LINE_SIZE + FILTER_PREFIX_SIZE];
  char lineLetters[sizeof(line)];
  int32_t prefixLength = (int32_t)strlen(prefix);
  memcpy(line, prefix, (size_t)prefixLength);
  // Blank letters under the prefix keep the text's own letters in step with their characters.
  memset(lineLetters, ' ', (size_t)prefixLength);
  // Copied by length because a wrapped piece ends in the middle of the line buffer, without a
  // terminator of its own.
  memcpy(line + prefixLength, text, (size_t)length);
  memcpy(lineLetters + prefixLength, letters, (size_t)length);
  line[prefixLength + length] = '\0';
  lineLetters[prefixLength + length] = '\0';
  if (commandChain.collectText) {
    // A whole line that the chain refuses ends the run through the result, unlike the joined text
    // below.
    if (filterOptions.lineEnd) return commandChain.addText(line, lineLetters, CHAIN_TEXT_ONE_LINE);
    (void)commandChain.joinText(line, lineLetters, false);   // the chain reports what it cannot keep; output goes on
    return RESULT_DONE;
  }
  if (filterOptions.lineEnd) {
    toolPrintLine(line, lineLetters);
  } else {
    // The line goes through "%s" so that percent signs in it are not taken as formats. Its letters
    // are not used on this path.
    toolPrint("%s", line);
  }
  return RESULT_DONE;
}

// Sends a mark text as a line of its own, without number prefixes or letters, even when
// filterOptions.lineEnd is off.
static int32_t sendExtraLine(const char* extraLine) {
  if (commandChain.collectText) return commandChain.addText(extraLine, nullptr, CHAIN_TEXT_ONE_LINE);
  toolPrintLine(extraLine, nullptr);
  return RESULT_DONE;
}

// Sends the current line one of two ways: a rewrite collects it in output and adds it to the
// digest, otherwise it goes to the chain or console, wrapped if asked. outputCounter grows by one
// for every line sent, the extra line and wrapped pieces included, and the number shown is the
// value before that step.
int32_t emitFilterLine(bool write, KFTMD5& outputDigest, StringTable& output, int32_t lineNumber,
                       int32_t& outputCounter, const char* extraLine, char newline, bool headerShown) {
  int32_t length = (int32_t)strlen(filterLine.text);
  if (write) {
    char entry[FILTER_LINE_SIZE + FILTER_PREFIX_SIZE];
    // In a rewrite the number prefixes become part of the file's new content, so they are also
    // part of the digest.
    int32_t used = formatNumbers(entry, FILTER_PREFIX_SIZE, lineNumber, outputCounter);
    snprintf(entry + used, sizeof(entry) - (size_t)used, "%s", filterLine.text);
    if (output.addEntry(entry) < 0) return reportError("out of memory\n") + RESULT_REPORTED;
    // Text plus line end, the same form in which filterFile feeds the input digest; equal digests
    // then mean equal lines.
    outputDigest.update(entry, (uint32_t)strlen(entry));
    outputDigest.addByte((uint8_t)newline);
    outputCounter++;
    if (extraLine) {
      if (output.addEntry(extraLine) < 0) return reportError("out of memory\n") + RESULT_REPORTED;
      outputDigest.update(extraLine, (uint32_t)strlen(extraLine));
      outputDigest.addByte((uint8_t)newline);
      outputCounter++;
    }
    return RESULT_DONE;
  }
  // sendLine copies as many letters as characters, so the attribute line has to cover the whole
  // text before anything is sent.
  fitFilterAttributes();
  uint8_t wrapOn = 0;
  int32_t wrapColumn = getWrapOptions(&wrapOn);
  // A column counts only while wrapping is switched on; 0 leads to the unwrapped path.
  if (!wrapOn) wrapColumn = 0;
  // Lines under a file name header are set in, but only once that header has been shown.
  const char* indent = filterOptions.showFileNames && headerShown ? "   " : "";
  if (wrapColumn < 1) {
    char prefix[FILTER_PREFIX_SIZE];
    int32_t used = snprintf(prefix, sizeof(prefix), "%s", indent);
    formatNumbers(prefix + used, FILTER_PREFIX_SIZE - used, lineNumber, outputCounter);
    if (sendLine(prefix, filterLine.text, filterLine.attributes, length) != RESULT_DONE) return RESULT_REPORTED;
    outputCounter++;
    if (extraLine) {
      if (sendExtraLine(extraLine) != RESULT_DONE) return RESULT_REPORTED;
      outputCounter++;
    }
    toolFlush();
    return RESULT_DONE;
  }
  // Each number prefix takes four columns, as in "007 ": a wrap column of 80 with both counters on
  // leaves 72 for the text.
  int32_t width = wrapColumn - (filterOptions.lnum ? 4 : 0) - (filterOptions.count ? 4 : 0);
  // At least one character per piece, otherwise start would not advance and the loop would not
  // end.
  if (width < 1) width = 1;
  int32_t start = 0;
  while (start < length) {
    int32_t piece = length - start < width ? length - start : width;
    // Only a piece with text after it looks for a better place to break; the last one goes out
    // whole.
    if (start + piece < length) {
      // Searches backwards for a blank, tab or comma and keeps it at the end of the piece. With
      // width 8, "alpha beta gamma" is cut to "alpha ", "beta " and "gamma". Without a separator
      // the piece stays at full width, cutting the word.
      for (int32_t i = piece - 1; i > 0; i--) {
        char c = filterLine.text[start + i];
        if (c == ' ' || c == '\t' || c == ',') {
          piece = i + 1;
          break;
        }
      }
    }
    char prefix[FILTER_PREFIX_SIZE];
    int32_t used = snprintf(prefix, sizeof(prefix), "%s", indent);
    // The pieces of one line repeat its line number, while the output counter goes on counting
    // from piece to piece.
    formatNumbers(prefix + used, FILTER_PREFIX_SIZE - used, lineNumber, outputCounter);
    if (sendLine(prefix, filterLine.text + start, filterLine.attributes + start, piece) != RESULT_DONE) return RESULT_REPORTED;
    outputCounter++;
    start += piece;
  }
  if (extraLine && length > 0) {
    if (sendExtraLine(extraLine) != RESULT_DONE) return RESULT_REPORTED;
    outputCounter++;
  }
  toolFlush();
  return RESULT_DONE;
}

// ---- the rewrite -----------------------------------------------------------------------------

// Why the line reader cannot give back the file byte for byte (a line above
// FILTER_READ_LIMIT characters, a NUL or 0x1A byte, a CR that ends no line),
// or null when it can. Unreadable files give a reason too.
static const char* findRewriteLoss(const char* name) {
  FILE* file = openFile(name, "rb");
  if (!file) return "it cannot be read again";
  // Static to keep the block off the stack, so two scans must not run at the same time.
  static char block[FILTER_SCAN_BLOCK];
  const char* reason = nullptr;
  int32_t lineLength = 0;
  // Kept outside the read loop so that a CR at the end of one block and its LF at the start of the
  // next still count as one line end.
  bool pendingCr = false;
  size_t got;
  while (!reason && (got = fread(block, 1, sizeof(block), file)) > 0) {
    for (size_t i = 0; i < got && !reason; i++) {
      unsigned char c = (unsigned char)block[i];
      // Decided one byte late, when the byte after the CR is known: "a\rb" is refused at the "b",
      // and "\r\r\n" at the second CR.
      if (pendingCr && c != '\n') reason = "it holds a carriage return that ends no line";
      pendingCr = false;
      if (c == '\n') {
        lineLength = 0;
      } else if (c == '\r') {
        pendingCr = true;
      } else if (c == 0 || c == 0x1A) {
        reason = "it holds NUL or 0x1A bytes";
      } else if (++lineLength > FILTER_READ_LIMIT) {
        reason = "it has lines longer than 4086 characters";
      }
    }
  }
  // A CR as the very last byte has no following byte to expose it in the loop.
  if (!reason && pendingCr) reason = "it holds a carriage return that ends no line";
  // fread gives 0 for a read error as well as for the end of the file, and a partly scanned file
  // must not pass.
  if (!reason && ferror(file)) reason = "it cannot be read again";
  fclose(file);
  return reason;
}

static int32_t writeOutput(const char* inputName, const char* target, bool targetGiven, StringTable& output,
                           int32_t changes) {
  // Only a target named by the caller may need new directories; a simulated run creates none.
  if (!globalOptions.simulate && targetGiven && createParentDirs(target) != RESULT_DONE) return RESULT_REPORTED;
  if (globalOptions.verbose >= 1 || !globalOptions.quiet) {
    progressLine.setInfo("% 5d changes", (int)changes);
    progressLine.setStatus("write", target, nullptr, PROGRESS_KEEP_INFO);
    progressLine.clear();
  }
  // A simulated run ends after its status output, before the loss check and before the target is
  // opened.
  if (globalOptions.simulate) return RESULT_DONE;
  // An input rewritten in place must come back whole; another target is a
  // new file.
  if (!targetGiven || strcmp(inputName, target) == 0) {
    const char* loss = findRewriteLoss(inputName);
    if (loss) return reportError("will not rewrite %s: %s.\n", inputName, loss) + RESULT_REPORTED;
  }
  SafeRewrite rewrite;
  if (rewrite.open(target, true) != RESULT_DONE) return RESULT_REPORTED;   // reported by the rewrite
  for (int32_t i = 0; i < output.getCount(); i++) {
    const char* entry = output.entries[i] ? output.entries[i] : "";
    // Entries hold no line ends, so one is written after each; an empty entry becomes an empty
    // line.
    if (rewrite.write(entry, (num)strlen(entry)) != RESULT_DONE || rewrite.write("\n", 1) != RESULT_DONE) {
      // A failed write gives up the whole rewrite; finish is reached only after every entry was
      // accepted.
      rewrite.abandon();
      return RESULT_REPORTED;
    }
  }
  return rewrite.finish();
}

// ---- the run --------------------------------------------------------------------------------

// State of one input (all zero at the start).
struct FilterRun {
  // Block depths and star flags carried from line to line: selectFilterLine gets them with each
  // line, and finishFilterRun checks what is left open.
  FilterBlockState blocks;
  int32_t outputCounter;     // next output line's counter, from 1
  int32_t selected;          // selected lines
  int32_t changes;           // dropped lines and processing changes
  int32_t lineNumber;        // of the current line
  int32_t linesRead;
  // Set by a dropped line, a counted change, writeAll or force; without it finishFilterRun does
  // not consider writing.
  bool changed;
  bool headerShown;
  int32_t postCountdown;     // post-context lines still to show
  bool hitFileDone;          // the input was handed to the chain as a hit file
  num bytesRead;
  bool snapMode;             // the input is a snapfile
  bool expectName;           // the next line names a snapfile entry
  // While this is empty, no line is taken for the start of an entry.
  char snapPrefix[FILTER_SNAP_PREFIX_LIMIT + 1];
  char inputName[FILTER_SNAP_NAME_LIMIT + 1];   // the file's name, then the current snapfile entry's
  char sourceName[SYSTEM_PATH_SIZE];   // the file read, "" for a stream or chain text; a rewrite checks it
  int32_t entries;           // snapfile entries seen
};

// The per-input header: into the chain's text or to the console.
static int32_t showHeader(FilterRun& run) {
  // Set before anything is sent, and also when the chain collects files and no header appears, so
  // one input or snapfile entry gets one attempt.
  run.headerShown = true;
  const char* name = run.inputName;
  if (name[0] == '.' && name[1] == '\\') name += 2;
  if (commandChain.collectText) {
    char line[FILTER_SNAP_NAME_LIMIT + 10];
    snprintf(line, sizeof(line), ":file %s", name);
    char letters[sizeof(line)];
    memset(letters, 'f', strlen(line));
    letters[strlen(line)] = '\0';
    return commandChain.addText(line, letters, CHAIN_TEXT_ONE_LINE);
  }
  if (commandChain.collectFiles) return RESULT_DONE;
  char line[FILTER_SNAP_NAME_LIMIT + 10];
  snprintf(line, sizeof(line), "%s :", name);
  char letters[sizeof(line)];
  memset(letters, 'f', strlen(line));
  letters[strlen(line)] = '\0';
  toolPrintLine(line, letters);
  return RESULT_DONE;
}

// The current line is kept in the ring's save buffers while other lines go out.
static void saveCurrentLine() {
  // There is only one set of save buffers, so saves must not nest: a second save before the
  // restore would overwrite the current line with a context line. emitTextLine and emitPreContext
  // therefore run one after the other.
  memcpy(contextRing.saveLine, filterLine.text, sizeof(filterLine.text));
  memcpy(contextRing.saveAttributes, filterLine.attributes, sizeof(filterLine.attributes));
}

static void restoreCurrentLine() {
  memcpy(filterLine.text, contextRing.saveLine, sizeof(filterLine.text));
  memcpy(filterLine.attributes, contextRing.saveAttributes, sizeof(filterLine.attributes));
}

// A text line with blank attributes (the context texts), emitted like a line.
static int32_t emitTextLine(const char* text, bool write, KFTMD5& digest, StringTable& output, FilterRun& run) {
  saveCurrentLine();
  snprintf(filterLine.text, sizeof(filterLine.text), "%.*s", (int)FILTER_LINE_LIMIT, text);
  fillLineAttributes(0);
  // Goes straight to the output without processFilterLine, so replacements and formats leave the
  // context texts alone.
  int32_t result = emitFilterLine(write, digest, output, run.lineNumber, run.outputCounter, nullptr, '\n',
                                  run.headerShown);
  restoreCurrentLine();
  return result;
}

// The stored dropped lines before a selected line, oldest first.
static int32_t emitPreContext(bool write, KFTMD5& digest, StringTable& output, FilterRun& run) {
  bool saved = false;
  char** arguments = filterOptions.arguments;
  int32_t result = RESULT_DONE;
  for (int32_t n = filterOptions.preContextLines; n >= 1 && result == RESULT_DONE; n--) {
    const char* stored = contextRing.getPrevious(n);
    if (!stored) continue;
    // Saved once, at the first stored line found; by the next round filterLine already holds
    // context.
    if (!saved) saveCurrentLine();
    saved = true;
    snprintf(filterLine.text, sizeof(filterLine.text), "%s", stored);
    fillLineAttributes(filterOptions.preContextAttribute);
    // Context lines pass through the same processing as selected ones, and their changes count
    // too.
    result = processFilterLine(arguments, filterOptions.firstArgument, filterOptions.argumentCount, run.changes,
                               run.lineNumber - n, run.outputCounter);
    if (result == RESULT_DONE)
      result = emitFilterLine(write, digest, output, run.lineNumber - n, run.outputCounter, nullptr, '\n',
                              run.headerShown);
  }
  // The caller still has to process and send the selected line, so it must be back in place.
  if (saved) restoreCurrentLine();
  return result == RESULT_DONE ? RESULT_DONE : RESULT_REPORTED;
}

// A line of the snapfile's own structure (its mark line, an entry's prefix
// line or name line): the filter passes it by, but a rewrite keeps it as it
// was, without number prefixes, so the file stays a snapfile.
static int32_t keepSnapfileLine(bool write, KFTMD5& inputDigest, KFTMD5& outputDigest, StringTable& output) {
  if (!write) return RESULT_DONE;
  if (output.addEntry(filterLine.text) < 0) return reportError("out of memory\n") + RESULT_REPORTED;
  uint32_t length = (uint32_t)strlen(filterLine.text);
  // Both digests get the same bytes, so a kept line cannot make the output look different from the
  // input.
  inputDigest.update(filterLine.text, length);
  inputDigest.addByte('\n');
  outputDigest.update(filterLine.text, length);
  outputDigest.addByte('\n');
  return RESULT_DONE;
}

// Reads the next line into the line buffers: false at the end of the input.
static bool readNextLine(Coi* input, FILE* stream, TextPipe* chainText, char* buffer) {
  if (chainText) {
    const char* letters = nullptr;
    const char* text = chainText->readLine(&letters);
    if (!text) return false;
    // The line feed gives chain text the shape of a line read from a file, so the rest of the run
    // treats both alike.
    snprintf(buffer, (size_t)FILTER_READ_BUFFER, "%.*s\n", (int)FILTER_READ_LIMIT, text);
    loadFilterLine(buffer);
    int32_t length = (int32_t)strlen(text);
    // Letters are taken over only when they cover the whole text and the text was not cut to the
    // read limit.
    if (letters && (int32_t)strlen(letters) >= length && length <= FILTER_READ_LIMIT) memcpy(filterLine.attributes, letters, (size_t)length);
    return true;
  }
  int32_t got = 0;
  if (input) {
    got = input->readLine(buffer, FILTER_READ_BUFFER);
  } else if (stream) {
    bool nulSeen = false;
    got = readBufferedLine(buffer, FILTER_READ_LIMIT + 1, stream, &nulSeen);
  }
  if (got <= 0) return false;
  buffer[got] = '\0';
  loadFilterLine(buffer);
  return true;
}

// Checks and opens the input file of a run. proceed turns false when the
// run ends here, with the answer given: a binary file skipped (done), or a
// file too large, read-only or unreadable (reported).
static int32_t openFilterInput(Coi* input, bool write, bool targetGiven, bool* proceed) {
  // A stream or chain text has nothing to open; proceed keeps the true it was given by filterFile.
  if (!input) return RESULT_DONE;
  *proceed = false;
  const char* name = input->getName();
  if (filterOptions.skipBinary && input->isBinary()) {
    scanProgress.countSkippedBinary(name);
    if (globalOptions.verbose >= 1) reportWarning("skipping binary file: %s\n", name);
    return RESULT_DONE;
  }
  // A rewrite holds the whole output in memory until the end, hence the limit; plain output goes
  // out line by line and needs none.
  if (write && input->getSize() > generalSwitches.memoryLimit)
    return reportError("input file too large: %s (adjust -memlimit)\n", name) + RESULT_REPORTED;
  // A read-only input is no obstacle when the result goes to another target.
  if (write && !targetGiven && !input->isWriteableFile())
    return reportError("readonly file, cannot overwrite: %s\n", name) + RESULT_REPORTED;
  if (input->open("rb") != 0)
    return reportError("cannot read file: %s%s\n", name, input->lastErrorDetail()) + RESULT_REPORTED;
  if (globalOptions.verbose >= 1) progressLine.setStatus("scan", name, nullptr, 0);
  *proceed = true;
  return RESULT_DONE;
}

// In a snapfile: the mark line (which gives the entry prefix), an entry's
// prefix line and, unless the filter runs over the whole file, its name line
// are kept as they are (kept turns true); a name line starts a new entry.
static int32_t passSnapfileLine(FilterRun& run, bool write, KFTMD5& inputDigest, KFTMD5& outputDigest,
                                StringTable& output, bool* kept) {
  // Only the first line can turn the input into a snapfile; the same text further down is an
  // ordinary line.
  if (run.lineNumber == 1 && strncmp(filterLine.text, SNAPFILE_MARK, strlen(SNAPFILE_MARK)) == 0) {
    run.snapMode = true;
    const char* field = strstr(filterLine.text, "lprefix=");
    if (field) {
      field += strlen("lprefix=");
      // The prefix ends at a comma, a blank or the line's end: "lprefix=:x:, more" gives ":x:". A
      // line without the field leaves the default in force.
      size_t length = strcspn(field, ", ");
      if (length > (size_t)FILTER_SNAP_PREFIX_LIMIT) length = (size_t)FILTER_SNAP_PREFIX_LIMIT;
      memcpy(run.snapPrefix, field, length);
      run.snapPrefix[length] = '\0';
    }
    *kept = true;
    return keepSnapfileLine(write, inputDigest, outputDigest, output);
  }
  // Tested before the prefix, so a name line that itself begins with the prefix is still read as a
  // name.
  if (run.snapMode && run.expectName) {
    run.expectName = false;
    snprintf(run.inputName, sizeof(run.inputName), "%.*s", (int)FILTER_SNAP_NAME_LIMIT, filterLine.text);
    // The new entry gets its own header at its first selected line.
    run.headerShown = false;
    run.entries++;
    if (globalOptions.verbose >= 1) {
      progressLine.setInfo("%d mb, %d subfiles", (int)(run.bytesRead / 1000000), (int)run.entries);
      progressLine.setStatus("scan", run.inputName, nullptr, PROGRESS_KEEP_INFO);
    }
    // Here kept stays false, so the name line goes on to the selection like any other line.
    if (globalOptions.snapWide) return RESULT_DONE;
    *kept = true;
    return keepSnapfileLine(write, inputDigest, outputDigest, output);
  }
  // The test for an empty prefix matters: comparing zero characters would match every line.
  if (run.snapMode && run.snapPrefix[0] && strncmp(filterLine.text, run.snapPrefix, strlen(run.snapPrefix)) == 0) {
    run.expectName = true;
    *kept = true;
    return keepSnapfileLine(write, inputDigest, outputDigest, output);
  }
  return RESULT_DONE;
}

// A chain that collects the names of files with hits: the input's name is
// handed on at its first selected line. True when the run ends there, with
// result set.
static bool collectHitFile(FilterRun& run, bool write, Coi* input, int32_t* result) {
  if (!run.inputName[0]) {
    reportError("wrong chaining mode: filter collects text but not filenames.\n");
    reportNote("try to insert +ttf or +texttofilenames.\n");
    *result = RESULT_REPORTED;
    return true;
  }
  // A rewrite must read to the end; finishFilterRun then hands on the written file instead.
  if (write) return false;
  if (!input) {
    *result = reportError("int. #141271849") + RESULT_REPORTED;
    return true;
  }
  if (commandChain.addFile(input) != RESULT_DONE) *result = RESULT_REPORTED;
  // One hit is enough for a file list, so reading stops here and filterFile skips finishFilterRun
  // with its checks for open blocks.
  run.hitFileDone = true;
  run.selected++;
  return true;
}

// Before a selected line: the text before a group, then the stored dropped
// lines.
static int32_t emitContextBefore(bool write, KFTMD5& digest, StringTable& output, FilterRun& run) {
  // A countdown of 0 means that no group is running, so the text appears before a group and not
  // between its members.
  if (filterOptions.preContextText && run.postCountdown == 0 &&
      emitTextLine(filterOptions.preContextText, write, digest, output, run) != RESULT_DONE)
    return RESULT_REPORTED;
  return emitPreContext(write, digest, output, run);
}

// The end of a run: an open "-cut from *" block or open blocks are
// reported, and only a run without them writes its changed output.
static int32_t finishFilterRun(FilterRun& run, int32_t result, bool write, const char* target, bool targetGiven,
                               KFTMD5& inputDigest, KFTMD5& outputDigest, StringTable& output) {
  if (result == RESULT_DONE && run.blocks.starFlags == FILTER_STAR_CUT_SEEN && !globalOptions.noCheck) {
    // Blocks the rewrite further down; with write set the run then goes on to the remaining checks
    // after a warning.
    run.changed = false;
    if (!write) {
      reportError("filter -cut from * end marker not found, stopped processing.");
      reportNote("add -nocheck to continue with empty text.\n");
      return FILTER_CUT_STAR_OPEN;
    }
    if (!globalOptions.noInfo) {
      reportWarning("filter -cut from * end marker not found, will not rewrite.\n");
      reportNote("add -noinfo to hide this message.\n");
    }
  }
  // A run that failed on the way has an incomplete output table, which must not reach the file.
  if (result != RESULT_DONE) return RESULT_REPORTED;

  // Open blocks are reported before anything is written: a rewrite would
  // drop everything after the block's start.
  int32_t blocksResult = RESULT_DONE;
  if (!globalOptions.noCheck) {
    if (run.blocks.includeDepth > 0) {
      reportError("%d filter -inc block(s) open at end of: %s", (int)run.blocks.includeDepth, run.inputName);
      reportNote("one or more blocks starts were not followed by a block end.\n");
      reportNote("add option -nocheck to ignore missing block endings.\n");
      blocksResult = FILTER_BLOCKS_OPEN;
    }
    if (run.blocks.cutDepth > 0) {
      reportError("%d filter -cut block(s) open at end of: %s", (int)run.blocks.cutDepth, run.inputName);
      reportNote("one or more block starts were not followed by a block end\n");
      reportNote("add option -nocheck to ignore missing block endings.\n");
      blocksResult = FILTER_BLOCKS_OPEN;
    }
  }

  // Both kinds of open block have been reported by now, and either one prevents the write.
  if (write && run.changed && blocksResult == RESULT_DONE) {
    // Counted changes need not alter anything: replacing "a" by "a" is counted, yet the digests
    // are equal and the file is left alone unless writeAll is set.
    bool differs = memcmp(inputDigest.digest(), outputDigest.digest(), MD5_DIGEST_SIZE) != 0;
    if (globalOptions.writeAll || differs) {
      if (!target[0]) return reportError("readonly file, cannot overwrite: %s\n", run.sourceName) + RESULT_REPORTED;
      // The source name is passed because inputName may by now hold the name of the last snapfile
      // entry.
      if (writeOutput(run.sourceName, target, targetGiven, output, run.changes) != RESULT_DONE) return RESULT_REPORTED;
      filterOptions.resultFlag = 1;
      if (filterOptions.hitFiles && commandChain.collectFiles) {
        Coi written(target, nullptr);
        if (commandChain.addFile(&written) != RESULT_DONE) return RESULT_REPORTED;
      }
    }
  }
  // Without a changed rewrite a selected line is enough to set the flag; with one, only the actual
  // write above sets it.
  if ((!write || !run.changed) && run.selected > 0) filterOptions.resultFlag = 1;
  return blocksResult;
}

// Runs filterFile on a file alone; -1 means no line limit.
int32_t filterFileStep(Coi* entry, const char* outputName) { return filterFile(entry, nullptr, nullptr, -1, outputName); }

// Runs the filter over one input: chainText if given, else input, else stream. Each line is read,
// selected, processed and sent or collected; a rewrite happens only after the last line, in
// finishFilterRun. maximumLine below 0 means no limit.
int32_t filterFile(Coi* input, FILE* stream, TextPipe* chainText, int32_t maximumLine, const char* outputName) {
  // Static because of its large name buffers, and cleared for each input; it must stay plain data
  // for the memset, and runs must not overlap.
  static FilterRun run;
  memset(&run, 0, sizeof(run));
  run.outputCounter = 1;
  snprintf(run.snapPrefix, sizeof(run.snapPrefix), "%s", SNAPFILE_DEFAULT_PREFIX);
  if (input) {
    snprintf(run.inputName, sizeof(run.inputName), "%s", input->getName());
    snprintf(run.sourceName, sizeof(run.sourceName), "%s", input->getName());
  }
  char target[SYSTEM_PATH_SIZE];
  target[0] = '\0';
  bool targetGiven = outputName && outputName[0];
  if (targetGiven) {
    snprintf(target, sizeof(target), "%s", outputName);
  } else if (input && input->isWriteableFile()) {
    snprintf(target, sizeof(target), "%s", input->getName());
  }
  // Forgets the lines remembered for uniqueness, so they count per input unless they are to hold
  // across all inputs.
  if (!filterOptions.globalUnique) resetFilterUniqueMemory();
  if (toolWriteRequest) filterOptions.write = 1;
  bool write = filterOptions.write != 0;
  if (!input && write) return reportError("-write requires a filename.\n") + RESULT_REPORTED;

  FileCloser closer(input);
  bool proceed = true;
  if (int32_t opened = openFilterInput(input, write, targetGiven, &proceed); !proceed) return opened;

  KFTMD5 inputDigest;
  KFTMD5 outputDigest;
  StringTable output;
  // The two spare bytes leave room for the terminator that readNextLine sets at buffer[got], even
  // when got equals FILTER_READ_BUFFER.
  static char buffer[FILTER_READ_BUFFER + 2];
  char** arguments = filterOptions.arguments;
  int32_t first = filterOptions.firstArgument;
  int32_t count = filterOptions.argumentCount;
  int32_t result = RESULT_DONE;
  bool ended = false;

  while (!ended && readNextLine(input, stream, chainText, buffer)) {
    run.linesRead++;
    if (run.linesRead > FILTER_ABORT_POLL_START && run.linesRead % FILTER_ABORT_POLL_LINES == 0 &&
        checkUserAbort(false, false)) {
      result = RESULT_REPORTED;
      break;
    }
    run.bytesRead += (num)strlen(buffer);
    run.lineNumber++;
    // Cuts at the first CR or LF, so matching and output see the bare text; a line end is added
    // again where one is needed.
    filterLine.text[strcspn(filterLine.text, "\r\n")] = '\0';

    // Structure lines are taken out before the selection, so no pattern can drop them from a
    // rewritten snapfile. They still count as lines.
    if (globalOptions.snapMode) {
      bool kept = false;
      if (passSnapfileLine(run, write, inputDigest, outputDigest, output, &kept) != RESULT_DONE) {
        result = RESULT_REPORTED;
        break;
      }
      if (kept) continue;
    }

    // Only a rewrite compares the digests.
    if (write) {
      // Must come before the selection and processing, which change the text in place.
      inputDigest.update(filterLine.text, (uint32_t)strlen(filterLine.text));
      inputDigest.addByte('\n');
    }

    bool describe = false;
    if (run.lineNumber == 2 && globalOptions.verbose > 1) {
      if (run.inputName[0]) {
        fprintf(stderr, "[read file %s, find:", run.inputName);
      } else {
        fprintf(stderr, "[read stdin, find:");
      }
      describe = true;
    }
    // Kept to notice a block's end: a depth above 0 before the selection and 0 after it means this
    // line closed the last block.
    int32_t includeBefore = run.blocks.includeDepth;
    int32_t cutBefore = run.blocks.cutDepth;
    int32_t selection = selectFilterLine(arguments, first, count, describe, run.blocks, run.inputName, run.lineNumber);
    // Other values are failures and end the run; finishFilterRun turns them into RESULT_REPORTED
    // and writes nothing.
    if (selection != FILTER_LINE_SELECTED && selection != FILTER_LINE_DROPPED) {
      result = selection;
      break;
    }
    const char* markLine = nullptr;
    if (filterOptions.addmarkText) {
      // After an include block the mark follows the closing line as an extra line.
      if (includeBefore > 0 && run.blocks.includeDepth == 0) markLine = filterOptions.addmarkText;
      if (cutBefore > 0 && run.blocks.cutDepth == 0 && selection == FILTER_LINE_DROPPED) {
        // After a cut block the mark takes the place of the dropped closing line and is treated as
        // a selected line from here on.
        snprintf(filterLine.text, sizeof(filterLine.text), "%.*s", (int)FILTER_LINE_LIMIT, filterOptions.addmarkText);
        fillLineAttributes('i');
        selection = FILTER_LINE_SELECTED;
      }
    }

    // Dropped lines also come this way while post-context is due.
    if (selection == FILTER_LINE_SELECTED || run.postCountdown > 0) {
      if (filterOptions.hitFiles && commandChain.collectFiles && !run.hitFileDone &&
          collectHitFile(run, write, input, &result))
        break;
      run.selected++;
      if (run.inputName[0] && !write && !filterOptions.noHeader && filterOptions.showFileNames &&
          !globalOptions.noFileNames && !run.headerShown) {
        if (showHeader(run) != RESULT_DONE) {
          result = RESULT_REPORTED;
          break;
        }
      }
      bool groupEnded = false;
      if (selection == FILTER_LINE_SELECTED) {
        if (filterOptions.preContextLines > 0 && emitContextBefore(write, outputDigest, output, run) != RESULT_DONE) {
          result = RESULT_REPORTED;
          break;
        }
        if (filterOptions.postContextLines > 0) run.postCountdown = filterOptions.postContextLines;
      } else {
        fillLineAttributes(filterOptions.postContextAttribute);
        run.postCountdown--;
        groupEnded = run.postCountdown == 0;
      }
      if (processFilterLine(arguments, first, count, run.changes, run.lineNumber, run.outputCounter) != RESULT_DONE ||
          emitFilterLine(write, outputDigest, output, run.lineNumber, run.outputCounter, markLine, '\n',
                         run.headerShown) != RESULT_DONE) {
        result = RESULT_REPORTED;
        break;
      }
      if (globalOptions.writeAll || run.changes != 0 || (globalOptions.force && run.selected != 0)) run.changed = true;
      // What was stored has now been sent or lies before a line that was sent, so it must not
      // appear again before the next hit.
      contextRing.clearUsed();
      if (groupEnded && filterOptions.postContextText &&
          emitTextLine(filterOptions.postContextText, write, outputDigest, output, run) != RESULT_DONE) {
        result = RESULT_REPORTED;
        break;
      }
    } else {
      // Leaving a line out is a change of its own, since a rewritten file will lack it.
      run.changes++;
      run.changed = true;
      // Stored unprocessed; emitPreContext processes the line if a hit follows soon enough.
      if (filterOptions.preContextLines > 0) contextRing.addLine(filterLine.text);
    }
    if (maximumLine >= 0 && run.lineNumber >= maximumLine) ended = true;
  }
  // Closed here and not left to the FileCloser, because finishFilterRun may rewrite this very
  // file.
  if (input && input->isFileOpen()) input->close();
  if (globalOptions.verbose >= 1) progressLine.clear();
  if (run.hitFileDone) return result;

  return finishFilterRun(run, result, write, target, targetGiven, inputDigest, outputDigest, output);
}
