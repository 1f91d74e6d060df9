// The load as the sink of a tree walk: progress with the loading rows and the
// load-limit question, the text sink with its header rules, the whole-file
// load of a fast load, and the notes on files that are not plain text.
//
// The sink's calls run on the loader thread while one runs, else on the GUI thread.
// Only in the second case do they pump messages and redraw; on the loader
// thread they only write into the loading rows, which the GUI thread paints
// on its own timer.
#include "text/loadhooks.h"

#include <cstdio>
#include <cstring>

#include "lib/coi/coi.h"
#include "lib/fileset/fileset.h"
#include "lib/fileset/walk.h"
#include "lib/paths.h"
#include "lib/port.h"
#include "lib/result.h"
#include "settings/busyguard.h"
#include "settings/config.h"
#include "settings/messagebox.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/loadstats.h"
#include "text/loadtarget.h"
#include "text/loadwindow.h"
#include "text/tabguess.h"
#include "text/textblock.h"
#include "text/textstore.h"

const int32_t LOAD_STOP = RESULT_STOP;   // a hook result that stops the walk
const int32_t FRESH_FILE_MS = 1000;   // a file opened this recently shows only its folder

const char* const DEFAULT_SNAPFILE_HEADER = ":snapfile kft,1.0.7,lprefix=:file:,memory\n";

// ---- state --------------------------------------------------------------------------

LoadSink treeLoad;
std::atomic<uint8_t> loaderThreadRunning{0};

LoadTarget* loadFallbackView = nullptr;

// (isLoadingInProgress lives with the loader threads in text/loadcore.cpp.)

void dispatchPendingMessages() {
  if (isLoadingInProgress()) return;
  port.pumpMessages();
}

// ---- the loading rows ---------------------------------------------------------------

void LoadRowLetters::set(int32_t column, char letter, int32_t count) {
  if (column < 0 || column >= LOAD_SCREEN_COLUMNS) return;
  if (count > LOAD_SCREEN_COLUMNS - column) count = LOAD_SCREEN_COLUMNS - column;
  int32_t length = (int32_t)strlen(cells);
  for (int32_t i = length; i < column; i++) cells[i] = ' ';
  for (int32_t i = 0; i < count; i++) cells[column + i] = letter;
  if (column + count > length) cells[column + count] = '\0';
}

void writeLoadingRow(LoadTarget* view, int32_t row, const char* text, const LoadRowLetters& letters) {
  view->host->setScreenText(row, text);
  view->host->setScreenAttrs(row, letters.cells);
}

// ---- progress -------------------------------------------------------------------------

// The count row, then the speed row when the setting is on; the row after them.
static int32_t writeCountRows(LoadTarget* view, int32_t r, uint32_t files, uint32_t lines, uint32_t megabytes,
                              uint32_t skippedBinary, const char* skippedExtensions) {
  char* row = loadStats.rowBuffer;
  if (lines == 0)
    snprintf(row, LOAD_ROW_BUFFER_SIZE, "          loading %lu files, %lu mb.", (unsigned long)files,
             (unsigned long)megabytes);
  else if (skippedBinary > 0)
    snprintf(row, LOAD_ROW_BUFFER_SIZE, "          loading %lu files, %lu lines, %lu mb.     %ld binary files skipped (%s).",
             (unsigned long)files, (unsigned long)lines, (unsigned long)megabytes, (long)skippedBinary,
             skippedExtensions ? skippedExtensions : "");
  else
    snprintf(row, LOAD_ROW_BUFFER_SIZE, "          loading %lu files, %lu lines, %lu mb.", (unsigned long)files,
             (unsigned long)lines, (unsigned long)megabytes);
  LoadRowLetters countLetters;
  countLetters.set(0, '2', 120);
  if (const char* dot = strchr(row, '.')) {
    int32_t at = (int32_t)(dot - row);
    if (at >= 1 && at <= 4005) countLetters.set(at + 6, 'g', 50);
  }
  writeLoadingRow(view, r, row, countLetters);

  if (vlConfig.getFlag(OPT_SHOW_SPEED)) {
    r += 2;
    int64_t elapsed = getLoadElapsedMs();
    int32_t seconds = (int32_t)(elapsed / 1000);
    if (seconds != loadStats.lastSpeedSecond) {
      loadStats.lastSpeedSecond = seconds;
      double km, kmh, miles, mph, mach;
      computeTextSpeed(lines, elapsed, &km, &kmh, &miles, &mph, &mach);
      bool inMiles = vlConfig.getFlag(OPT_SHOW_MILES) != 0;
      double distance = inMiles ? miles : km;
      const char* unit = inMiles ? "miles" : "km";
      if (mach < 1.0)
        snprintf(row, LOAD_ROW_BUFFER_SIZE, "          %.1f %s, %d seconds, %.0f %s", distance, unit, seconds,
                 inMiles ? mph : kmh, inMiles ? "mph" : "kmh");
      else
        snprintf(row, LOAD_ROW_BUFFER_SIZE, "          %.1f %s, %d seconds, mach %.1f", distance, unit, seconds,
                 mach);
      LoadRowLetters speedLetters;
      speedLetters.set(0, 'g', 200);
      writeLoadingRow(view, r, row, speedLetters);
    }
  }
  return r + 1;
}

// The rows that name the current root (with two or more roots) and the
// current layer's file and directory masks (unless they select everything);
// each on the next row. The number of rows written goes to outWritten.
static int32_t writeFilterRows(LoadTarget* view, int32_t r, int32_t* outWritten) {
  int32_t written = 0;
  char text[LOAD_ROW_BUFFER_SIZE];
  char* row = loadStats.rowBuffer;
  auto put = [&](const char* format) {
    size_t length = strlen(text);
    while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
    r += 1;
    snprintf(row, LOAD_ROW_BUFFER_SIZE, format, text);
    LoadRowLetters letters;
    letters.set(0, 'g', 24);
    letters.set(24, '8', 200);
    writeLoadingRow(view, r, row, letters);
    written++;
  };
  if (fileSet.getRootCount() >= 2) {
    copyString(text, fileSet.getInfoText(INFO_ROOT), sizeof(text));
    put("          root   folder: %.200s");
  }
  copyString(text, fileSet.getInfoText(INFO_FILE_MASKS), sizeof(text));
  if (text[0] && strcmp(text, "*") != 0) put("          file   filter: %.200s");
  copyString(text, fileSet.getInfoText(INFO_DIR_MASKS), sizeof(text));
  if (text[0] && strcmp(text, "*") != 0) put("          subdir filter: %.200s");
  *outWritten = written;
  return r;
}

// How many characters of a path a folder row shows: a wide frame shows as
// many as fit beside the row's indent, the least a fixed number.
static int32_t folderRowChars(const LoadTarget* view) {
  int32_t charWidth = view->host->charWidth();
  int32_t frameWidth = view->host->frameWidth();
  if (charWidth <= 0 || frameWidth <= 500) return LOAD_FOLDER_PATH_CHARS;
  int32_t chars = frameWidth / charWidth - 30;
  if (chars < LOAD_FOLDER_PATH_MIN_CHARS) chars = LOAD_FOLDER_PATH_MIN_CHARS;
  return chars < LOAD_PATH_CHARS - 20 ? chars : LOAD_PATH_CHARS - 20;
}

// The path shortened to its last limit characters, with "..." in front, and
// cut to its folder while the file was only just opened.
static void formatFolderRow(const Coi* file, int32_t limit, char* row, int32_t rowSize) {
  const char* path = file->getName();
  int32_t length = (int32_t)strlen(path);
  const char* ellipsis = "";
  if (length > limit) {
    const char* tail = path + length - (limit - 3);
    if (const char* slash = strchr(tail, '\\')) tail = slash;
    path = tail;
    ellipsis = "...";
  }
  snprintf(row, (size_t)rowSize, "          %s%.*s", ellipsis, limit, path);
  if (file->io && file->io->openTick > 0 && (num)getTicks() - file->io->openTick < FRESH_FILE_MS) {
    char* cut = strrchr(row, '/');
    if (!cut) cut = strrchr(row, '\\');
    if (cut && cut - row > 15) *cut = '\0';
  }
}

// One rotating folder row, written only when it changed. The rows start
// again at the top once the next one would reach the last 200 pixels of the view.
static void writeFolderRow(const Coi* file, int32_t r, int32_t rotatingRows, LoadTarget* view) {
  char row[LOAD_PATH_BUFFER_SIZE + 20];
  formatFolderRow(file, folderRowChars(view), row, (int32_t)sizeof(row));
  if (strcmp(row, loadStats.lastShownPath) == 0) return;
  copyString(loadStats.lastShownPath, row, LOAD_PATH_CHARS + 1);
  int32_t& index = loadStats.folderRowIndex;
  if (index >= rotatingRows) index = 0;
  LoadRowLetters letters;
  letters.set(0, 'g', 790);
  writeLoadingRow(view, r + index, row, letters);
  index = (index + 1) % rotatingRows;
  int32_t lineHeight = view->host->lineHeight();
  if (lineHeight > 0 && (r + index + 1) * lineHeight >= view->host->clientHeight() - 200) index = 0;
}

int32_t LoadSink::progress(Coi* file, uint32_t files, uint32_t lines, uint32_t megabytes, uint32_t skippedBinary,
                           const char* skippedExtensions) {
  loadStats.files = files;
  loadStats.lines = lines;
  if (quiet) return 0;
  if (userAbort) return LOAD_STOP;
  bool threadRuns = isLoadingInProgress();
  if (!progressSeen) {
    progressSeen = true;
    loadStats.lastShownPath[0] = '\0';
    loadStats.rowBuffer[0] = '\0';
  }
  uint32_t shownFiles = files;
  if (files == 0 && targetStore && lines > 10000) shownFiles = targetStore->getTextCount();

  LoadTarget* view = busyView ? busyView : loadFallbackView;
  if (view && loadProgressTimer.isDue()) {
    int32_t middle = view->host->middleRow();
    int32_t r = middle / 2;
    r = writeCountRows(view, r, shownFiles, lines, megabytes, skippedBinary, skippedExtensions);
    int32_t filterRows = 0;
    r = writeFilterRows(view, r, &filterRows);
    if (filterRows > 0) r += 1;
    r += 1;
    int32_t rotatingRows = middle - 4 - filterRows;
    if (file && rotatingRows > 0) writeFolderRow(file, r, rotatingRows, view);
    if (!threadRuns) view->host->redraw();
  }
  if (!threadRuns) dispatchPendingMessages();
  return checkLoadLimit(megabytes);
}

int LoadSink::checkLoadLimit(uint32_t megabytes) {
  if (loadStats.loadLimitConfirmed || (int64_t)megabytes < (int64_t)maxLoadMB) return 0;
  char question[600];
  snprintf(question, sizeof(question),
           "file tree load limit of %ld mbytes reached.\n\nclick YES to continue, or NO to stop loading.\n\n"
           "to change the load limit permanently,\nset configuration file entry \"maxload\".\n\n"
           "do you want to continue loading?",
           (long)maxLoadMB);
  // Without a way to ask (no window system), the answer is NO and the limit
  // holds: loading on could exhaust memory.
  if (askYesNo("LOAD LIMIT REACHED", question)) {
    loadStats.loadLimitConfirmed = 1;
    return 0;
  }
  loadStats.stopTick = (int64_t)getTicks();
  loadStats.loadStopped = 1;
  userAbort = 1;
  return LOAD_STOP;
}

// ---- the text sink --------------------------------------------------------------------

static bool isHeaderText(const char* text) {
  return hasPrefix(text, ":snapfile kft,") || hasPrefix(text, ":cluster kft,");
}

// A blank counts as printable; TAB, CR and LF do not.
static bool hasPrintableChar(const char* text, int32_t length) {
  for (int32_t i = 0; i < length; i++) {
    unsigned char c = (unsigned char)text[i];
    if (c >= 32 && c < 127) return true;
  }
  return false;
}

// The text, one blank and LF (the LF only with addLineEnd, or when the text had
// one). The length of the string built: it ends at a NUL the text held.
static int32_t buildStoreLine(char* out, const char* text, int32_t length, bool addLineEnd, bool* outCut) {
  if (length > LOAD_LINE_CHARS) length = LOAD_LINE_CHARS;
  memcpy(out, text, (size_t)length);
  if (length > 0 && out[length - 1] == '\r') {
    out[length - 1] = ' ';
  } else if (length > 0 && out[length - 1] == '\n') {
    out[length - 1] = ' ';
    out[length++] = '\n';
  } else {
    out[length++] = ' ';
  }
  if (addLineEnd) out[length++] = '\n';
  out[length] = '\0';
  if (const void* nul = memchr(out, 0, (size_t)length)) {
    *outCut = true;
    return (int32_t)((const char*)nul - out);
  }
  return length;
}

int32_t LoadSink::textLine(const char* text, int32_t length, bool addLineEnd) {
  if (userAbort) return LOAD_STOP;
  if (!text) text = "";
  if (length <= 0) length = (int32_t)strlen(text);
  if (liveConfig.fixedTabSize == 0) tabSizeGuess.addLine(text);

  switch (headerState) {
    case HEADER_FRESH_LOAD:
      headerState = HEADER_PASS_ALL;
      if (!isHeaderText(text)) {
        int result = textLine(DEFAULT_SNAPFILE_HEADER, 0, true);
        if (result != 0) return result;
      }
      break;
    case HEADER_APPEND:
      if (isHeaderText(text)) {
        headerState = HEADER_AFTER_DROP;
        return 0;
      }
      headerState = HEADER_PASS_ALL;
      break;
    case HEADER_AFTER_DROP:
      if (!hasPrintableChar(text, length)) return 0;
      headerState = HEADER_PASS_ALL;
      break;
    default:
      break;
  }

  bool cut = false;
  int32_t built = buildStoreLine(lineBuffer, text, length, addLineEnd, &cut);
  // The line carries its blank already, unless a NUL cut it off.
  int result;
  if (targetStore)
    result = targetStore->addLine(lineBuffer, cut, built, &walk.readAhead);
  else if (targetBlock)
    result = targetBlock->addText(lineBuffer, cut, built);
  else
    return logError("missing load target") + LOAD_STOP;

  if (vlConfig.getFlag(OPT_LOAD_SHOW)) loadShowBuffer.addText(text, length);
  if (!isLoadingInProgress() && sinkPumpTimer.isDue()) dispatchPendingMessages();
  return result;
}

int32_t LoadSink::textRun(const char* text, int32_t length, int32_t lines) {
  if (userAbort) return LOAD_STOP;
  // The store takes a run whole once no header rule applies; otherwise, and
  // when it declines, every line goes through the sink as usual.
  bool whole = headerState == HEADER_PASS_ALL && targetStore && !vlConfig.getFlag(OPT_LOAD_SHOW);
  if (whole) {
    bool taken = false;
    // No line of a run begins with a colon (WalkSink::textRun of lib/fileset/walk.h).
    int result = targetStore->addPlainLines(text, length, (uint32_t)lines, ':', &taken, &walk.readAhead);
    if (taken) {
      if (liveConfig.fixedTabSize == 0 && tabSizeGuess.getLineCount() < TAB_GUESS_LINE_LIMIT) {
        const char* line = text;
        for (int32_t i = 0; i < lines; i++) {
          tabSizeGuess.addLine(line);
          line = (const char*)memchr(line, '\n', (size_t)(text + length - line)) + 1;
        }
      }
      if (!isLoadingInProgress() && sinkPumpTimer.isDue()) dispatchPendingMessages();
      return result;
    }
  }
  const char* line = text;
  const char* end = text + length;
  while (line < end) {
    const char* lineFeed = (const char*)memchr(line, '\n', (size_t)(end - line));
    int32_t n = (int32_t)(lineFeed ? lineFeed - line + 1 : end - line);
    int32_t result = textLine(line, n, false);
    if (result != 0) return result;
    line += n;
  }
  return 0;
}

// ---- whole files and the notes -----------------------------------------------------------

int32_t LoadSink::loadFile(const char* path, int32_t* outLines, num* outBytes) {
  if (userAbort) return LOAD_STOP;
  if (headerState == HEADER_FRESH_LOAD) {
    headerState = HEADER_PASS_ALL;
    int result = textLine(DEFAULT_SNAPFILE_HEADER, 0, true);
    if (result != 0) return result;
  } else if (headerState != HEADER_PASS_ALL) {
    headerState = HEADER_PASS_ALL;
  }

  int32_t lines = 0;
  num bytes = 0;
  int result;
  if (targetStore) {
    result = targetStore->loadWholeFileAsBlock(path, &lines, &bytes, &walk.readAhead);
  } else if (targetBlock) {
    result = targetBlock->loadWholeFile(path, 0, true, nullptr, &walk.readAhead);
    if (result == 0) {
      lines = (int32_t)targetBlock->lineCount;
      bytes = targetBlock->used;
    }
  } else {
    return logError("missing load target") + LOAD_STOP;
  }
  if (outLines) *outLines = lines;
  if (outBytes) *outBytes = bytes;
  if (!isLoadingInProgress() && sinkPumpTimer.isDue()) dispatchPendingMessages();
  return result;
}

// A file that is not plain text: what the load did with it and which setting
// changes that, once per file.
void LoadSink::contentNotice(const char* path, ContentNotice notice) {
  if (!(takes & SINK_TEXT)) return;
  switch (notice) {
    case CONTENT_UTF16_SKIPPED:
      logMessage("[note] UTF-16 file skipped, \"loadutf yes\" loads it as text: %s", path);
      break;
    case CONTENT_UTF16_AS_BYTES:
      logMessage("[note] UTF-16 file read as bytes, only its readable strings loaded; \"loadutf yes\" loads it as text: %s",
                 path);
      break;
    case CONTENT_BINARY_STRINGS:
      logMessage("[note] binary file, only its readable strings loaded (in a folder \"loadbin no\" skips it): %s", path);
      break;
  }
}

void LoadSink::beforeRead(const char* name) {
  if (beforeFileRead) beforeFileRead(name);
}

// ---- beginning and ending ------------------------------------------------------------------

void LoadSink::begin() {
  takes = SINK_TEXT | SINK_PROGRESS | (takesLineRuns ? SINK_TEXT_RUNS : 0) | (liveConfig.fastLoad ? SINK_WHOLE_FILES : 0);
  maxLoadMB = liveConfig.maxLoadMb;
  progressSeen = false;   // the load's first progress call clears the rows of the one before
}

void LoadSink::end() {
  takes = 0;
  targetStore = nullptr;
  targetBlock = nullptr;
}
