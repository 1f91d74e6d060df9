// File and directory listing: the column formats, the line router and the two
// walk steps of command 8.
#include "lib/tool/filelisting.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "lib/coi/coi.h"
#include "lib/filelist.h"
#include "lib/fileset/chain.h"
#include "lib/fileset/chainprint.h"
#include "lib/fsquery.h"
#include "lib/genopts.h"
#include "lib/output.h"
#include "lib/progressline.h"
#include "lib/result.h"
#include "lib/strtest.h"
#include "lib/textpipe.h"
#include "lib/tool/tooloutput.h"
#include "lib/tool/zipread.h"

// Turns the files and directories met on a walk into listing lines and running totals, all kept in
// this one shared record. listFileEntry handles a file and, for archives, each entry inside; both
// go through printListEntry, which picks the columns, and emitListLine, which picks the
// destination. listDirSize comes after a directory's files because it needs their totals, and
// prints its size lines through printDirLine instead. Settings must be in place before the walk
// starts, and sorted lines stay in the table until the caller prints them.
ListingState listing;

const num BYTES_PER_KILOBYTE = 1000;
const num BYTES_PER_MEGABYTE = 1000000;
const char* const LIST_BLANKS = "          ";   // LIST_INDENT_LIMIT blanks
const int32_t LIST_ARCHIVE_NAME_SIZE = 8200;  // archive path, two backslashes and an entry name
// The longest sort line fits: 6 characters of length prefix, 4096 of columns, 4006 of name and 2
// quotes make 8110, below 8208.
const int32_t LIST_LINE_SIZE = LIST_COLUMN_LIMIT * 2 + 16;   // mark, columns, quotes and name

// ---- helpers ----------------------------------------------------------------------

static int32_t indentOf(int32_t depth) {
  // The result is used as a precision on LIST_BLANKS, so it must stay within 0 to 10; depth 14
  // indents by 10.
  if (depth < 0) return 0;
  return depth < LIST_INDENT_LIMIT ? depth : LIST_INDENT_LIMIT;
}

static int32_t sizeWidth() {
  // Only 0 selects the default of 12; a negative width becomes 1.
  int32_t width = listing.settings.sizeWidth == 0 ? LIST_SIZE_WIDTH_DEFAULT : listing.settings.sizeWidth;
  if (width < 1) width = 1;
  if (width > LIST_SIZE_WIDTH_MAX) width = LIST_SIZE_WIDTH_MAX;
  return width;
}

static char sortLetter() {
  char letter = 0;
  // Each later test overwrites the letter, so name beats size and size beats time. Lower case
  // stands for a negative setting: time 1 with size -1 gives 's'. 0 means no sort.
  if (listing.settings.sortByTime) letter = listing.settings.sortByTime > 0 ? 'T' : 't';
  if (listing.settings.sortBySize) letter = listing.settings.sortBySize > 0 ? 'S' : 's';
  if (listing.settings.sortByName) letter = listing.settings.sortByName > 0 ? 'N' : 'n';
  return letter;
}

static char colorOfFlags(int32_t flags) {
  // The first match wins, so a hidden file that was also added prints as hidden. Differing content
  // and the directory flag have no colour of their own here.
  if (flags & LIST_NO_FOLLOW) return 'l';
  if (flags & LIST_HIDDEN) return 'f';
  if (flags & LIST_ADDED) return 'w';
  if (flags & LIST_TIME_DIFFERS) return 't';
  return ' ';
}

// A line of the text in one attribute letter (blank: printed plainly).
static void printInColor(const char* text, char letter) {
  if (letter == ' ') {
    toolPrintLine(text, nullptr);
    return;
  }
  char attributes[LIST_LINE_SIZE];
  size_t length = strlen(text);
  // The attribute line needs one letter per character, and is cut to leave room for its
  // terminator.
  if (length >= sizeof(attributes)) length = sizeof(attributes) - 1;
  memset(attributes, letter, length);
  attributes[length] = '\0';
  toolPrintLine(text, attributes);
}

// ---- columns -------------------------------------------------------------------------

void formatSizeColumn(num size, bool isDirectory, int32_t width, char* out) {
  // The width is a minimum: a number with more digits is printed whole and pushes the following
  // columns right. At width 12, "[dir]" gets 7 leading blanks.
  if (width < 1) width = 1;
  if (width > LIST_SIZE_WIDTH_MAX) width = LIST_SIZE_WIDTH_MAX;
  if (isDirectory)
    snprintf(out, (size_t)LIST_SIZE_WIDTH_MAX + 1, "%*s", (int)width, "[dir]");
  else
    snprintf(out, (size_t)LIST_SIZE_WIDTH_MAX + 1, "%*lld", (int)width, (long long)size);
}

// ---- the line router ----------------------------------------------------------------------

int32_t emitListLine(const char* mark, const char* name, Coi* entry, const char* archiveName, int32_t flags,
                     const char* format, ...) {
  (void)archiveName;
  // Columns are formatted on their own first, because the sort line needs their exact length;
  // anything past 4096 characters is cut.
  char columns[LIST_COLUMN_LIMIT + 1];
  va_list args;
  va_start(args, format);
  vsnprintf(columns, sizeof(columns), format, args);
  va_end(args);
  const char* quote = generalSwitches.quoteNames ? "\"" : "";
  char line[LIST_LINE_SIZE];

  bool counted = true;
  char letter = sortLetter();
  if (letter) {
    // The leading number tells where the name starts. A 12-character size and a separator give
    // "00013 ", so the name, or its opening quote, begins at 6 + 13 = 19. The mark is left out of
    // sort lines.
    snprintf(line, sizeof(line), "%05u %s%s%.*s%s", (unsigned)strlen(columns), columns, quote,
             (int)LIST_SORT_NAME_LIMIT, name, quote);
    if (entry->setExtra(line) != 0 || listing.table.addSorted(entry, letter, globalOptions.caseSensitive != 0) != 0)
      return RESULT_REPORTED;
  } else {
    snprintf(line, sizeof(line), "%s%s%s%s%s", mark, columns, quote, name, quote);
    if (getRedirectFile()) {
      printTextLines("%s", line);
    } else if (commandChain.collectFiles) {
      // The chain's file list takes the entry itself; the formatted line with its mark and columns
      // is dropped.
      if (commandChain.addFile(entry) != RESULT_DONE) return RESULT_REPORTED;
    } else if (commandChain.collectText) {
      if (commandChain.addText(line, nullptr, CHAIN_TEXT_ONE_LINE) != RESULT_DONE) return RESULT_REPORTED;
    } else {
      // A console line is its own sign of progress; lines sent elsewhere are counted and shown
      // through the status display instead.
      counted = false;
      printInColor(line, colorOfFlags(flags));
    }
  }
  if (counted) {
    listing.counters.lines++;
    if (!globalOptions.quiet && !globalOptions.noHead) {
      char info[40];
      snprintf(info, sizeof(info), "%u files", listing.counters.lines);
      progressLine.setStatus("scan", name, info, 0);
    }
  }
  return RESULT_DONE;
}

// ---- entries ------------------------------------------------------------------------------

int32_t printListEntry(int32_t depth, Coi* entry, const char* archiveName, bool isDirectory, int32_t referenceFlags) {
  const char* name = globalOptions.relativeNames ? entry->rootrelname() : entry->getName();
  if (!name || !name[0]) return reportError("list entry without a name\n") + RESULT_REPORTED;
  name = skipDotBackslash(name);
  num time = entry->getTime();
  num size = entry->getSize();
  // The caller's comparison flags are combined with what the entry itself says; the result picks
  // both the mark and the console colour.
  int32_t flags = referenceFlags;
  if (isDirectory) flags |= LIST_DIRECTORY;
  if (entry->hidden) flags |= LIST_HIDDEN;
  if (entry->noFollow) flags |= LIST_NO_FOLLOW;

  const char* mark = "";
  if (!listing.settings.pure) {
    // Differing content outranks a differing time, and an added file overrides both.
    if (flags & LIST_CONTENT_DIFFERS)
      mark = "[dif] ";
    else if (flags & LIST_TIME_DIFFERS)
      mark = "[tim] ";
    if (flags & LIST_ADDED) mark = "[add] ";
  }

  if (listing.settings.mode == LIST_MODE_SIZES) {
    // File lines need a positive minimum size, so with the default of 0 the size listing shows
    // directories only.
    if (globalOptions.quiet || listing.settings.minimumSize <= 0 || size < listing.settings.minimumSize) return RESULT_DONE;
    int32_t indent = indentOf(depth);
    // The blanks after the comma stand where listDirSize prints its file count. Division drops the
    // remainder: 2,999,999 bytes show as 2 mb.
    if (listing.settings.sizeUnit == 'b')
      return emitListLine(mark, name, entry, archiveName, flags, "%12lld,              %.*s", (long long)size,
                          (int)indent, LIST_BLANKS);
    if (listing.settings.sizeUnit == 'k')
      return emitListLine(mark, name, entry, archiveName, flags, "%10lld kb,              %.*s",
                          (long long)(size / BYTES_PER_KILOBYTE), (int)indent, LIST_BLANKS);
    return emitListLine(mark, name, entry, archiveName, flags, "%5lld mb,               %.*s",
                        (long long)(size / BYTES_PER_MEGABYTE), (int)indent, LIST_BLANKS);
  }
  if (listing.settings.mode != LIST_MODE_PLAIN) return RESULT_DONE;

  char separator = listing.settings.tabSeparator ? '\t' : ' ';
  // The two settings add up: compact time with tabs gives 3 | 4 = 7.
  int timeFlags = (listing.settings.compactTime ? 3 : 0) | (listing.settings.tabSeparator ? 4 : 0);
  char sizeText[LIST_SIZE_WIDTH_MAX + 1];
  formatSizeColumn(size, isDirectory, sizeWidth(), sizeText);
  char timeText[TIME_TEXT_SIZE];
  copyString(timeText, formatTime(time, timeFlags), (long)sizeof(timeText));
  switch (listing.settings.layout) {
    // Empty columns have length 0, so a sort line starts with "00000 " and the name follows
    // directly.
    case LIST_LAYOUT_NAME: return emitListLine(mark, name, entry, archiveName, flags, "%s", "");
    case LIST_LAYOUT_SIZE: return emitListLine(mark, name, entry, archiveName, flags, "%s%c", sizeText, separator);
    case LIST_LAYOUT_TIME: return emitListLine(mark, name, entry, archiveName, flags, "%s%c", timeText, separator);
    case LIST_LAYOUT_SIZE_TIME:
      return emitListLine(mark, name, entry, archiveName, flags, "%s%c%s%c", sizeText, separator, timeText,
                          separator);
    case LIST_LAYOUT_TIME_SIZE:
      return emitListLine(mark, name, entry, archiveName, flags, "%s%c%s%c", timeText, separator, sizeText,
                          separator);
    // An unknown layout prints nothing and still counts as success, so the walk goes on.
    default: return RESULT_DONE;
  }
}

// The entries of one archive, each as a line of its own one level deeper.
static int32_t listArchiveEntries(Coi* archive, int32_t depth) {
  FileList entries;
  (void)listZipCentralDir(archive->getName(), entries);   // an unreadable archive is reported; what was read is listed
  // One heap buffer serves every entry. Failures inside the loop set result rather than return, so
  // that the delete below is reached.
  char* name = new (std::nothrow) char[LIST_ARCHIVE_NAME_SIZE];
  if (!name) return reportError("out of memory\n") + RESULT_REPORTED;
  int32_t result = RESULT_DONE;
  for (int32_t i = 0; i < entries.getCount() && result == RESULT_DONE; i++) {
    const char* entryName = entries.names.getEntry(i, __LINE__);
    if (!entryName) continue;
    // The double backslash separates the archive from the entry: "a.zip" and "b.txt" give
    // "a.zip\\b.txt".
    snprintf(name, (size_t)LIST_ARCHIVE_NAME_SIZE, "%s%c%c%s", archive->getName(), '\\', '\\', entryName);
    Coi entry(name, archive->getName());
    if (!entry.name) {
      result = reportError("out of memory\n") + RESULT_REPORTED;
      break;
    }
    num size = entries.sizes.getEntry(i, __LINE__);
    entry.setSize(size);
    entry.setTimes(entries.times.getEntry(i, __LINE__), 0);
    // A trailing backslash in the entry name is what marks a directory here.
    bool isDirectory = endsWith(entryName, "\\");
    entry.setIsDir(isDirectory);
    result = printListEntry(depth + 1, &entry, archive->getName(), isDirectory, 0);
    // Entries count even when the mode or minimum size kept them from printing.
    listing.counters.files++;
    if (size > 0) listing.counters.bytes += size;
  }
  delete[] name;
  return result;
}

// The counters and the caller's totals are updated even when printing fails, and each of the three
// totals may be null. Entry sizes go into the listing's byte counter but not into dirBytes: a
// 100-byte archive holding entries of 300 and 500 adds 900 to the counter and 100 to the
// directory.
int32_t listFileEntry(Coi* file, int32_t depth, num* dirBytes, num* dirNewest, num* treeNewest,
                      int32_t referenceFlags) {
  num time = file->getTime();
  num size = file->getSize();
  int32_t result = printListEntry(depth, file, nullptr, false, referenceFlags);
  listing.counters.files++;
  if (size > 0) listing.counters.bytes += size;
  if (file->isHidden()) listing.counters.hiddenFiles++;
  if (result == RESULT_DONE && globalOptions.readArchives && isArchiveName(file->getName()))
    result = listArchiveEntries(file, depth);
  if (dirNewest && time > *dirNewest) *dirNewest = time;
  if (treeNewest && time > *treeNewest) *treeNewest = time;
  if (dirBytes && size > 0) *dirBytes += size;
  return result;
}

// ---- directories -----------------------------------------------------------------------------

static void printDirLine(bool inFileColor, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Directory size lines skip the sorted table, the chain's file list and the line counter; they go
// to the chain's text when it is collected, otherwise out in colour.
static void printDirLine(bool inFileColor, const char* format, ...) {
  char line[LIST_COLUMN_LIMIT + 1];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  if (commandChain.collectText) {
    (void)commandChain.addText(line, nullptr, CHAIN_TEXT_ONE_LINE);   // the chain reports what it cannot keep; output goes on
    return;
  }
  printInColor(line, inFileColor ? 'f' : ' ');
}

int32_t listDirSize(Coi* dir, int32_t depth, int32_t files, num treeBytes) {
  const char* name = globalOptions.relativeNames ? dir->rootrelname() : dir->getName();
  name = skipDotBackslash(name);
  if (listing.settings.mode == LIST_MODE_SIZES && !listing.settings.noDirSizes) {
    int32_t indent = indentOf(depth);
    // With colorDepth at 0 only the starting level, depth 0, gets the file colour.
    bool inFileColor = depth <= listing.settings.colorDepth;
    if (globalOptions.quiet) {
      // Quiet runs print one total for the starting level, in megabytes whatever the unit and
      // without the minimum size test.
      if (depth == 0) printDirLine(false, "%5lld mb %s", (long long)(treeBytes / BYTES_PER_MEGABYTE), name);
    } else if (treeBytes >= listing.settings.minimumSize) {
      // The whole tree's bytes are compared with the minimum, so a directory of many small files
      // can appear although none of its files does.
      if (listing.settings.sizeUnit == 'b')
        printDirLine(inFileColor, "%12lld, %5d files, %.*s%s", (long long)treeBytes, (int)files, (int)indent,
                     LIST_BLANKS, name);
      else if (listing.settings.sizeUnit == 'k')
        printDirLine(inFileColor, "%10lld kb, %5d files, %.*s%s", (long long)(treeBytes / BYTES_PER_KILOBYTE),
                     (int)files, (int)indent, LIST_BLANKS, name);
      else
        printDirLine(inFileColor, "%5lld mb, %5d files, %.*s%s", (long long)(treeBytes / BYTES_PER_MEGABYTE),
                     (int)files, (int)indent, LIST_BLANKS, name);
    }
  }
  // The current directory "." gets no line of its own in the plain listing.
  if (listing.settings.mode == LIST_MODE_PLAIN && (globalOptions.withDirs || globalOptions.justDirs) &&
      strcmp(dir->getName(), ".") != 0)
    (void)printListEntry(depth, dir, nullptr, true, 0);   // reported there; the size line is this step's work
  // Directories are counted whether or not a line was printed for them.
  listing.counters.dirs++;
  if (dir->isHidden()) listing.counters.hiddenDirs++;
  return RESULT_DONE;
}
