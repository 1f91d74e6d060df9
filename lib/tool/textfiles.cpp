// The small text file commands of the file tool (see the header).
#include "lib/tool/textfiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "lib/basic.h"
#include "lib/coi/coi.h"
#include "lib/dirpath.h"
#include "lib/fileset/chain.h"
#include "lib/fileset/fileset.h"
#include "lib/fileset/walk.h"
#include "lib/fsquery.h"
#include "lib/genopts.h"
#include "lib/keymap.h"
#include "lib/linereader.h"
#include "lib/osfile.h"
#include "lib/output.h"
#include "lib/progressline.h"
#include "lib/result.h"
#include "lib/tool/chainhandover.h"
#include "lib/tool/saferewrite.h"
#include "lib/tool/toolfiles.h"
#include "lib/tool/tooloutput.h"

// Reports on, rewrites or deletes one file or directory per call and adds the outcome to the
// shared record textFiles. The converters share one path: readWholeText loads the file, nextLine
// cuts it into lines, and the new text goes through ConvertedText, which drops it when writing is
// not allowed, so a dry run passes through the same loops and counts. The tab report reads line by
// line into a static buffer instead, and deletion goes through deleteEntry. Settings must be in
// place before a command runs; counters add up over calls until resetTextFileCounters.
const int32_t TAB_SCAN_LINE_SIZE = 4096 + 2;   // the reader gives at most 4,086 characters per line
const char* const VERSION_MARK = "$version:";

TextFilesState textFiles;

// Leaves textFiles.settings alone, so a caller may reset between walks and keep its switches.
// Clearing the heading flag lets the next tab list print its heading again.
void resetTextFileCounters() {
  // This works only while TextFileCounters holds plain numbers; a member with a constructor would
  // need another way of clearing.
  memset(&textFiles.counters, 0, sizeof(textFiles.counters));
  textFiles.tabListHeaderShown = false;
  resetChainHandOver();
}

// ---- shared steps -----------------------------------------------------------------------------

static const char* withoutDotPrefix(const char* name) {
  // Strips one prefix, so "./a.txt" gives "a.txt". The result points into name and lives no longer
  // than it does. An empty name fails the first test, so name[1] is not read beyond its end.
  return name[0] == '.' && (name[1] == '\\' || name[1] == '/') ? name + 2 : name;
}

// A line in the file colour.
static void printFileName(const char* name) {
  // The colour string needs one letter per character of the name, so its length is taken from the
  // name and not from a fixed buffer.
  size_t length = strlen(name);
  std::unique_ptr<char[]> letters(new char[length + 1]);
  memset(letters.get(), 'f', length);
  letters[length] = '\0';
  toolPrintLine(name, letters.get());
}

// The whole file, for a command that may rewrite it. Refuses (with a warning,
// TEXT_FILE_SKIPPED) files above the memory limit and files with NUL bytes.
// *outData is malloc'ed and terminated behind its *outSize bytes.
static int32_t readWholeText(const char* path, char** outData, num* outSize) {
  *outData = nullptr;
  *outSize = 0;
  FILE* file = openFile(path, "rb");
  // The sum equals TEXT_FILE_SKIPPED only because reportWarning yields 0; entabFile and
  // convertLineEnds compare with exactly that value.
  if (!file) return reportWarning("cannot read: %s\n", path) + TEXT_FILE_SKIPPED;
  Coi probe(path, nullptr);
  num size = probe.getSize();
  if (size < 0) {
    fclose(file);
    return reportWarning("cannot read: %s\n", path) + TEXT_FILE_SKIPPED;
  }
  // A file of exactly the limit is refused too. The flag tooLarge stays set over later files until
  // the counters are reset.
  if (size >= generalSwitches.memoryLimit) {
    fclose(file);
    textFiles.counters.tooLarge = 1;
    return reportWarning("[nopre] skip: %s - file too large\n", path) + TEXT_FILE_SKIPPED;
  }
  // The extra byte holds the terminator and also makes the request nonzero for an empty file.
  char* data = (char*)malloc((size_t)size + 1);
  if (!data) {
    fclose(file);
    return reportWarning("cannot read: %s (%d %d)\n", path, (int)size, 0) + TEXT_FILE_SKIPPED;
  }
  size_t got = size > 0 ? fread(data, 1, (size_t)size, file) : 0;
  fclose(file);
  // A short read refuses the file; otherwise a rewrite would replace the original with a text that
  // lacks its tail.
  if ((num)got != size) {
    free(data);
    return reportWarning("cannot read: %s (%d %d)\n", path, (int)got, (int)size) + TEXT_FILE_SKIPPED;
  }
  data[size] = '\0';
  // The search covers size bytes and so does not meet the terminator stored just behind them.
  if (memchr(data, 0, (size_t)size)) {
    free(data);
    return reportWarning("[nopre] skip: %s - text contains null byte(s)\n", path) + TEXT_FILE_SKIPPED;
  }
  *outData = data;
  *outSize = size;
  return RESULT_DONE;
}

// The line at *position: its text (length bytes) and its line end (CR LF,
// LF, a lone CR, or none at the end of the text). Advances *position.
static bool nextLine(const char* data, num size, num* position, const char** outText, num* outLength,
                     const char** outEnd, num* outEndLength) {
  num at = *position;
  // A text that ends with a line end yields no empty line after it: "a\n" is one line, "a\n\n" is
  // two.
  if (at >= size) return false;
  num i = at;
  while (i < size && data[i] != '\n' && data[i] != '\r') i++;
  *outText = data + at;
  *outLength = i - at;
  *outEnd = data + i;
  num endLength = 0;
  // For "a\r\nb" the first line has length 1 and an end of 2 bytes, and the next call starts at 3.
  // The bound on i + 1 keeps a CR in the last place from reading past the text. An end length of 0
  // occurs only for the last line.
  if (i < size && data[i] == '\r') endLength = i + 1 < size && data[i + 1] == '\n' ? 2 : 1;
  else if (i < size) endLength = 1;
  *outEndLength = endLength;
  *position = i + endLength;
  return true;
}

// The write of a converted file: to the target through a new file beside it,
// or nowhere when only counting. Writes go through put; done closes.
struct ConvertedText {
  // Order of use: openTarget if writing is wanted, then put for each piece in text order, then
  // done once. Without openTarget, writing stays false and done returns RESULT_DONE.
  SafeRewrite rewrite;
  bool writing = false;
  int32_t result = RESULT_DONE;

  void put(const char* data, num size) {
    // The first failed write sticks in result and later pieces are dropped, so callers need not
    // check each put. Empty pieces are ignored, which lets callers pass runs of length 0.
    if (writing && result == RESULT_DONE && size > 0) result = rewrite.write(data, size);
  }
  int32_t done() {
    if (!writing) return result;
    // After a failed write the new file is given up instead of finished, so an incomplete text
    // does not take the target's place.
    if (result != RESULT_DONE) {
      rewrite.abandon();
      return RESULT_REPORTED;
    }
    return rewrite.finish();
  }
};

// Opens the target of a rewrite: a new file beside it (the rewrite reports
// when it cannot be made).
static int32_t openTarget(ConvertedText& out, const char* path, const char* outputPath) {
  const char* target = outputPath ? outputPath : path;
  // Parent directories are made only for a separate output path; a file rewritten in place already
  // has its own.
  if (outputPath && createParentDirs(outputPath) != RESULT_DONE) return RESULT_REPORTED;
  if (out.rewrite.open(target, false) != RESULT_DONE) return RESULT_REPORTED;   // reported by the rewrite
  // Set only after the open succeeded, since put and done use the rewrite as soon as this is true.
  out.writing = true;
  return RESULT_DONE;
}

static bool rewriteAllowed() { return globalOptions.yes && !globalOptions.simulate; }

// The result is used as a divisor, so zero and negative settings must not get through; they become
// 8.
static int32_t tabSize() { return globalOptions.tabSize >= 1 ? globalOptions.tabSize : 8; }

// The line end a last line without one gets: the one the text used last.
static void lastLineEnd(const char* data, num size, const char** outEnd, num* outLength) {
  *outEnd = "\n";
  *outLength = 1;
  // Going backwards, a CR LF is met at its LF, so the byte before it decides: "a\r\nb" gives CR
  // LF. A CR met first is a lone one and keeps the length 1 set above. A text without line ends
  // gives LF.
  for (num i = size - 1; i >= 0; i--) {
    if (data[i] == '\n') {
      bool crlf = i > 0 && data[i - 1] == '\r';
      *outEnd = crlf ? "\r\n" : "\n";
      *outLength = crlf ? 2 : 1;
      return;
    }
    if (data[i] == '\r') {
      *outEnd = "\r";
      return;
    }
  }
}

// Writes a line's own end; a last line without one gets the end the text
// used last.
static void putLineEnd(ConvertedText& out, const char* data, num size, const char* end, num endLength) {
  // The backward search below runs at most once per pass over a text, because only the last line
  // can lack an end.
  if (endLength > 0) {
    out.put(end, endLength);
    return;
  }
  const char* last;
  num lastLength;
  lastLineEnd(data, size, &last, &lastLength);
  out.put(last, lastLength);
}

// ---- the tab report ------------------------------------------------------------------------------

int32_t scanFileForTabs(const char* path, const char* root) {
  // Counted before the open, so unreadable and binary files are included here; the converters
  // count a file only after it was read.
  textFiles.counters.files++;
  FILE* file = openFile(path, "rb");
  if (!file) return reportError("cannot read: %s\n", path) + RESULT_REPORTED;
  // An earlier scan may have stopped in the middle of its file, so the reader has to start afresh
  // here.
  resetLineReader();
  // One buffer serves all calls, so two scans must not run at the same time.
  static char line[TAB_SCAN_LINE_SIZE];
  int32_t histogram[TAB_SCAN_INDENT_LIMIT + 1] = {};
  int32_t stepCounts[TAB_SCAN_LAST_STEP + 1] = {};
  int32_t bestStep = 0;
  bool hasTabs = false;
  bool nulSeen = false;
  int length;
  while ((length = readBufferedLine(line, TAB_SCAN_LINE_SIZE - 10, file, &nulSeen)) > 0) {
    if (nulSeen) {
      fclose(file);
      if (globalOptions.verbose) toolPrint("binary  : %s\n", path);
      return RESULT_DONE;
    }
    line[strcspn(line, "\r\n")] = '\0';
    if (strchr(line, '\t')) {
      hasTabs = true;
      // Without indentStatistics the first tab settles the question and reading stops. The step
      // counts then cover only the lines before that tab, and bestStep with them.
      if (!textFiles.settings.indentStatistics) break;
    }
    int32_t indent = 0;
    while (line[indent] == ' ' && indent < TAB_SCAN_INDENT_LIMIT) indent++;
    histogram[indent]++;
    // 0 is divisible by every step, so unindented lines would otherwise count for all of them.
    if (indent == 0) continue;
    // A line counts for each step that divides its indent: 12 blanks count for 3, 4 and 6. An
    // indent above the limit is treated as the limit.
    for (int32_t step = TAB_SCAN_FIRST_STEP; step <= TAB_SCAN_LAST_STEP; step++)
      if (indent % step == 0) stepCounts[step]++;
    // The best step is updated after each line and gives way only to a strictly higher count. On a
    // first line with 6 blanks, 3 and 6 both reach 1 and 3 is kept. After two lines of 4 and then
    // two of 3, both stand at 2 and 4 stays.
    for (int32_t step = TAB_SCAN_FIRST_STEP; step <= TAB_SCAN_LAST_STEP; step++)
      if (stepCounts[step] > (bestStep ? stepCounts[bestStep] : 0)) bestStep = step;
  }
  fclose(file);
  // Slot 0 collects the files in which no step was found.
  textFiles.counters.indentSteps[bestStep]++;
  if (hasTabs) textFiles.counters.tabFiles++;
  // Filter mode replaces the tab list, the verbose lines and the hand-over to the chain; the
  // counters above are already updated.
  if (textFiles.settings.indentFilter) {
    if (bestStep != 0 && bestStep == textFiles.settings.indentFilter) toolPrint("%s\n", path);
    return RESULT_DONE;
  }
  if (hasTabs) {
    if (!globalOptions.verbose && !globalOptions.quiet) {
      if (!textFiles.tabListHeaderShown && !textFiles.settings.pure) toolPrint("list of files containing tabs:\n");
      textFiles.tabListHeaderShown = true;
      printFileName(withoutDotPrefix(path));
    }
    // Collecting does not depend on what is printed, so a quiet run still fills the chain.
    if (commandChain.collectFiles) {
      Coi entry(path, root);
      if (commandChain.addFile(&entry) != RESULT_DONE) return RESULT_REPORTED;
    }
  }
  if (globalOptions.verbose) {
    toolPrint("indent %d: %s\n", (int)bestStep, path);
    // Each pair is step and number of lines, so step 4 with 12 lines prints as "04/012".
    if (globalOptions.verbose >= 2) {
      toolPrint("   ");
      for (int32_t step = TAB_SCAN_FIRST_STEP; step <= TAB_SCAN_LAST_STEP; step++)
        toolPrint("%2.2d/%3.3d ", (int)step, (int)stepCounts[step]);
      toolPrint("\n");
    }
  }
  return RESULT_DONE;
}

// ---- tab expansion -----------------------------------------------------------------------------------

void detabLine(const char* source, char* target, int32_t size, int32_t tabSize) {
  // With no room even for the terminator, target stays untouched.
  if (size < 1) return;
  if (tabSize < 1) tabSize = 1;
  int32_t column = 0;
  for (const char* c = source; *c; c++) {
    if (*c == '\t') {
      // Writes at least one blank and goes on to the next multiple of tabSize. With tabSize 4,
      // "a\tb" becomes a, three blanks, b. With size 4 the same line is cut to a and two blanks,
      // as the last place is kept for the terminator.
      do {
        if (column >= size - 1) break;
        target[column++] = ' ';
      } while (column % tabSize != 0);
    } else if (column < size - 1) {
      target[column++] = *c;
    }
    if (column >= size - 1) break;
  }
  target[column] = '\0';
}

int32_t detabFile(const char* path, const char* outputPath) {
  char* data = nullptr;
  num size = 0;
  Coi probe(path, nullptr);
  // Empty files leave here, before they are read or counted.
  if (probe.getSize() <= 0) return TEXT_FILE_SKIPPED;
  int32_t read = readWholeText(path, &data, &size);
  if (read != RESULT_DONE) return read;
  std::unique_ptr<char, decltype(&free)> owner(data, free);
  textFiles.counters.files++;
  // A file without tabs ends here before any target is opened, so no output file is made for it
  // either.
  if (!memchr(data, '\t', (size_t)size)) return RESULT_DONE;
  textFiles.counters.tabFiles++;
  if (textFiles.settings.listOnly) {
    if (!textFiles.tabListHeaderShown) toolPrint("list of files containing tabs:\n");
    textFiles.tabListHeaderShown = true;
    printFileName(withoutDotPrefix(path));
    return RESULT_DONE;
  }
  progressLine.setStatus("detab", outputPath ? outputPath : path, nullptr, 0);
  ConvertedText out;
  if (rewriteAllowed() && openTarget(out, path, outputPath) != RESULT_DONE) return RESULT_REPORTED;
  int32_t size8 = tabSize();
  int32_t tabs = 0;
  static const char blanks[] = "                                                                ";
  num position = 0;
  const char *text, *end;
  num length, endLength;
  while (nextLine(data, size, &position, &text, &length, &end, &endLength)) {
    num column = 0;
    num runStart = 0;
    // Text between tabs is written in whole runs from runStart; only the tabs themselves are
    // replaced. Columns count bytes and start at 0 on each line.
    for (num i = 0; i < length; i++) {
      if (text[i] != '\t') {
        column++;
        continue;
      }
      out.put(text + runStart, i - runStart);
      // The fill is between 1 and the tab size: with size 8, column 5 gets 3 blanks and column 8
      // gets 8.
      num fill = size8 - column % size8;
      column += fill;
      // The loop is for tab sizes larger than the blanks string, which is then written several
      // times.
      while (fill > 0) {
        num piece = fill < (num)(sizeof(blanks) - 1) ? fill : (num)(sizeof(blanks) - 1);
        out.put(blanks, piece);
        fill -= piece;
      }
      tabs++;
      runStart = i + 1;
    }
    out.put(text + runStart, length - runStart);
    putLineEnd(out, data, size, end, endLength);
  }
  textFiles.counters.tabs += tabs;
  int32_t result = out.done();
  progressLine.setInfo("% 5d tabs", (int)tabs);
  progressLine.clear();
  return result;
}

// ---- tab compression ------------------------------------------------------------------------------------

int32_t entabFile(const char* path) {
  char* data = nullptr;
  num size = 0;
  int32_t read = readWholeText(path, &data, &size);
  if (read == TEXT_FILE_SKIPPED) return RESULT_REPORTED;
  std::unique_ptr<char, decltype(&free)> owner(data, free);
  textFiles.counters.files++;
  toolPrint("entab: %s\n", path);
  int32_t size8 = tabSize();
  // A first pass counts the tabs that would be made; a file without any is
  // left as it is.
  int32_t tabs = 0;
  for (int pass = 0; pass < 2; pass++) {
    ConvertedText out;
    if (pass == 1) {
      // The file is opened for writing only when the first pass found something to compress and
      // writing is allowed.
      if (tabs == 0 || !rewriteAllowed()) break;
      if (openTarget(out, path, nullptr) != RESULT_DONE) return RESULT_REPORTED;
    }
    num position = 0;
    const char *text, *end;
    num length, endLength;
    while (nextLine(data, size, &position, &text, &length, &end, &endLength)) {
      num column = 0;
      num i = 0;
      while (i < length) {
        if (text[i] == ' ') {
          // Blanks become a tab only when they reach the next tab stop. With size 8, 12 blanks
          // from column 5 give a tab to 8, a tab to 16 and one blank that stays. A single blank at
          // column 7 becomes a tab as well, also in the middle of a line.
          num stop = size8 * (column / size8 + 1);
          num reach = i;
          while (reach < length && text[reach] == ' ' && column + (reach - i) < stop) reach++;
          if (column + (reach - i) == stop) {
            out.put("\t", 1);
            // Only the first pass counts; the second makes the same tabs again and would double
            // the number.
            if (pass == 0) tabs++;
            column = stop;
            i = reach;
            continue;
          }
        }
        out.put(text + i, 1);
        // A tab already in the text moves to the next stop, so the blanks after it are measured
        // from the right column.
        column = text[i] == '\t' ? size8 * (column / size8 + 1) : column + 1;
        i++;
      }
      putLineEnd(out, data, size, end, endLength);
    }
    if (pass == 1 && out.done() != RESULT_DONE) return RESULT_REPORTED;
  }
  if (tabs > 0) textFiles.counters.tabFiles++;
  textFiles.counters.tabs += tabs;
  if (tabs == 0) return RESULT_DONE;
  Coi changed(path, nullptr);
  // At this point the second argument is true exactly when the file was really rewritten; a dry
  // run hands the file on with false.
  return handChangedFileOn(&changed, rewriteAllowed());
}

// ---- line ends -----------------------------------------------------------------------------------------

int32_t convertLineEnds(const char* path, const char* outputPath) {
  char* data = nullptr;
  num size = 0;
  int32_t read = readWholeText(path, &data, &size);
  if (read == TEXT_FILE_SKIPPED) return RESULT_REPORTED;
  std::unique_ptr<char, decltype(&free)> owner(data, free);
  textFiles.counters.files++;
  if (!globalOptions.quiet) {
    const char* verb = textFiles.settings.commandVerb ? textFiles.settings.commandVerb : "convert";
    progressLine.setStatus(verb, outputPath ? outputPath : path, nullptr, 0);
  }
  ConvertedText out;
  if (rewriteAllowed() && openTarget(out, path, outputPath) != RESULT_DONE) return RESULT_REPORTED;
  const char* lineEnd = "";
  // LF wins when both bits are set. With neither, lineEnd stays empty and all lines are joined
  // into one.
  if (textFiles.settings.lineEndMode & 1) {
    lineEnd = "\n";
  } else if (textFiles.settings.lineEndMode & 2) {
    lineEnd = "\r\n";
  }
  num lineEndLength = (num)strlen(lineEnd);
  bool differs = outputPath != nullptr;   // a new file is always a change
  num position = 0;
  const char *text, *end;
  num length, endLength;
  while (nextLine(data, size, &position, &text, &length, &end, &endLength)) {
    out.put(text, length);
    out.put(lineEnd, lineEndLength);
    // The length test comes first, so memcmp compares only ends of equal length, such as a lone CR
    // against LF. A last line without an end differs too when one is added.
    if (endLength != lineEndLength || memcmp(end, lineEnd, (size_t)endLength) != 0) differs = true;
  }
  int32_t result = out.done();
  if (!globalOptions.quiet) progressLine.clear();
  // An unchanged text is not handed on. This test does not govern the write, which done has
  // already finished.
  if (result != RESULT_DONE || !differs) return result;
  Coi changed(outputPath ? outputPath : path, nullptr);
  return handChangedFileOn(&changed, rewriteAllowed());
}

// ---- deleting --------------------------------------------------------------------------------------------

// Deletes a file or an empty directory; a write-protected one only when the
// caller asked for it. RESULT_NOTHING_DONE when it stays, with
// *outWasProtected telling why.
static int32_t deleteEntry(const char* path, bool isDir, bool* outWasProtected) {
  *outWasProtected = false;
  // The flag is set only on the paths that return RESULT_DONE, so callers read it after success.
  bool writable = isWritablePath(path, 0);
  if (!writable && !textFiles.settings.deleteWriteProtected) {
    reportWarning("cannot delete: %s (write protected)\n", path);
    return RESULT_NOTHING_DONE;
  }
  // A simulated deletion returns success before anything is touched, so callers print and count it
  // like a real one.
  if (globalOptions.simulate) {
    *outWasProtected = !writable;
    return RESULT_DONE;
  }
  // The protection has to go before the removal is tried.
  if (!writable && clearReadOnly(path) != 0) {
    reportWarning("cannot delete: %s\n", path);
    return RESULT_NOTHING_DONE;
  }
  bool removed = isDir ? removeEmptyDir(path) : removeFile(path);
  if (!removed) {
    reportWarning("cannot delete: %s\n", path);
    return RESULT_NOTHING_DONE;
  }
  *outWasProtected = !writable;
  return RESULT_DONE;
}

static void showDeleted(const char* path, bool wasProtected) {
  if (globalOptions.quiet) return;
  if (!wasProtected) {
    toolPrint("DEL : %s\n", path);
    return;
  }
  // The remark in the colour of times and notes.
  static const char remark[] = "(was write protected)";
  char line[TOOL_PRINT_LIMIT + 1];
  // The size given leaves room for the remark and its terminator, so a long path is cut and the
  // remark stays whole.
  int head = snprintf(line, sizeof(line) - sizeof(remark), "DEL : %s   ", path);
  if (head < 0) return;
  // snprintf returns the length the full text would have had; after a cut, head must be brought
  // back to what is really in the buffer.
  if (head > (int)(sizeof(line) - sizeof(remark)) - 1) head = (int)(sizeof(line) - sizeof(remark)) - 1;
  memcpy(line + head, remark, sizeof(remark));
  char attributes[TOOL_PRINT_LIMIT + 1];
  memset(attributes, ' ', (size_t)head);
  memset(attributes + head, 't', sizeof(remark) - 1);
  attributes[head + (int)sizeof(remark) - 1] = '\0';
  toolPrintLine(line, attributes);
}

int32_t deleteFile(const char* path) {
  textFiles.counters.files++;
  bool wasProtected = false;
  if (deleteEntry(path, false, &wasProtected) != RESULT_DONE) return RESULT_NOTHING_DONE;
  if (wasProtected) textFiles.counters.deletedProtectedFiles++;
  showDeleted(path, wasProtected);
  textFiles.counters.deletedFiles++;
  return RESULT_DONE;
}

int32_t deleteDirIfEmpty(const char* path, int32_t filesSelected) {
  if (!globalOptions.withDirs) return RESULT_DONE;
  textFiles.counters.dirs++;
  const char* firstMask = fileSet.getFirstFileMask();
  // Only a first mask of exactly "*" counts as all files. Under any other mask a directory in
  // which nothing was selected is left alone, even if it is empty.
  bool allFiles = firstMask && !strcmp(firstMask, "*");
  if (!allFiles && filesSelected == 0) return RESULT_DONE;
  // The files must have been deleted before this call. In a simulation they are still there, so
  // the directory counts as not empty and the note is held back. A directory that stays for this
  // reason is no failure.
  if (!isEmptyDir(path)) {
    if (allFiles && !globalOptions.simulate) reportNote("dir not empty, cannot delete: %s\n", path);
    return RESULT_DONE;
  }
  bool wasProtected = false;
  if (deleteEntry(path, true, &wasProtected) != RESULT_DONE) return RESULT_NOTHING_DONE;
  if (wasProtected) textFiles.counters.deletedProtectedDirs++;
  showDeleted(path, wasProtected);
  textFiles.counters.deletedDirs++;
  return RESULT_DONE;
}

// ---- version records ----------------------------------------------------------------------------------------

int32_t printVersionRecord(Coi* file) {
  const char* name = file->getName();
  char* data = nullptr;
  num size = 0;
  if (file->loadContent(&data, &size) != 0 || !data)
    return reportError("cannot get version from: %s", name) + RESULT_REPORTED;
  // From here on, outcomes are stored in result instead of returned, so that every path reaches
  // releaseContent.
  int32_t result = RESULT_DONE;
  const char* found = findBytes(VERSION_MARK, (num)strlen(VERSION_MARK), data, size);
  if (!found) {
    if (globalOptions.verbose) reportWarning("no version found within: %s", name);
    result = VERSION_NOT_FOUND;
  } else {
    num rest = size - (found - data);
    StringMap map;
    if (rest <= 0) {
      // The remaining length is limited before the cast, so a very large file cannot overflow the
      // 32-bit length.
      result = reportError("int. #28281250") + RESULT_REPORTED;
    } else if (parseVersionRecord(found, (int32_t)(rest < VERSION_RECORD_LIMIT ? rest : VERSION_RECORD_LIMIT), map) !=
               RESULT_DONE) {
      result = VERSION_UNREADABLE;
    } else if (textFiles.settings.versionNumberOnly) {
      const char* number = map.get("vernum", "");
      const char* fix = map.get("fix", "");
      if (!number[0]) {
        result = reportError("no version number found.") + RESULT_REPORTED;
      } else {
        char text[VERSION_NUMBER_LIMIT + VERSION_RECORD_LIMIT + 4];
        int used = snprintf(text, sizeof(text), "%.*s", (int)VERSION_NUMBER_LIMIT, number);
        // A point is added only where the number does not end in one: "1.2" and "1.2." with fix
        // "3" both give "1.2.3". The number is not empty here, so used is at least 1 and text[used
        // - 1] is valid.
        if (fix[0]) snprintf(text + used, sizeof(text) - (size_t)used, "%s%s", text[used - 1] == '.' ? "" : ".", fix);
        toolPrint("%s\n", text);
      }
    } else {
      char line[TOOL_PRINT_LIMIT];
      // Missing keys give empty fields, so each value keeps its place among the nine tab-separated
      // columns. A line too long for the buffer is cut.
      snprintf(line, sizeof(line), "%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s", name, map.get("name", ""),
               map.get("type", ""), map.get("os", ""), map.get("vernum", ""), map.get("fix", ""),
               map.get("title", ""), map.get("date", ""), map.get("info", ""));
      if (commandChain.collectText) {
        if (commandChain.addText(line, nullptr, CHAIN_TEXT_ONE_LINE) != RESULT_DONE) result = RESULT_REPORTED;
      } else {
        toolPrintLine(line, nullptr);
      }
    }
  }
  (void)file->releaseContent();   // releasing always succeeds
  return result;
}
