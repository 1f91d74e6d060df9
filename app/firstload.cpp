// The first load of start-up (see firstload.h).
#include "app/firstload.h"

#include <cstdio>
#include <cstring>

#include "lib/basic.h"
#include "lib/coi/coi.h"
#include "lib/fileset/dirparams.h"
#include "lib/fileset/fileset.h"
#include "lib/osfile.h"
#include "lib/output.h"
#include "lib/paths.h"
#include "lib/port.h"
#include "lib/result.h"
#include "lib/fileset/walk.h"
#include "settings/bookmarkbase.h"
#include "settings/busyguard.h"
#include "settings/commandline.h"
#include "settings/config.h"
#include "settings/messagebox.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/loadcore.h"
#include "text/loadhooks.h"
#include "text/loadstats.h"
#include "text/reload.h"
#include "text/startfile.h"
#include "text/tabguess.h"
#include "text/textstore.h"
#include "view/screen.h"
#include "view/view.h"
#include "view/viewset.h"

// ---- the inline load's progress ---------------------------------------------------------------------

namespace {

struct InlineProgress {
  View* view;           // the loading view
  int64_t startTick;    // ms
  int64_t lastUpdate;   // ms tick of the last progress update
  uint32_t lines;       // text lines read
  num bytes;            // line length + 2 over the text lines
  int32_t lastSecond;   // whole seconds shown last on the speed row
};
InlineProgress progress;

void writeProgressRows() {
  View* view = progress.view;
  char row[300];
  char letters[210];
  int32_t r = INLINE_PROGRESS_ROW;
  int64_t elapsed = (int64_t)getTicks() - progress.startTick;
  if (vlConfig.getFlag(OPT_SHOW_SPEED)) {
    int32_t seconds = (int32_t)(elapsed / 1000);
    if (seconds != progress.lastSecond) {
      progress.lastSecond = seconds;
      double km, kmh, miles, mph, mach;
      computeTextSpeed(progress.lines, elapsed, &km, &kmh, &miles, &mph, &mach);
      bool inMiles = vlConfig.getFlag(OPT_SHOW_MILES) != 0;
      if (mach >= 1.0)
        snprintf(row, sizeof(row), inMiles ? "   %.1f miles, %d seconds, mach %.1f" : "   %.1f km, %d seconds, mach %.1f",
                 inMiles ? miles : km, seconds, mach);
      else
        snprintf(row, sizeof(row), inMiles ? "   %.1f miles, %d seconds, %.0f mph" : "   %.1f km, %d seconds, %.0f kmh",
                 inMiles ? miles : km, seconds, inMiles ? mph : kmh);
      view->setScreenText(r, row, false, 0, 0);
      memset(letters, 'g', 200);
      letters[200] = '\0';
      view->setScreenAttrs(r, letters, false);
    }
    r += 2;
  }
  snprintf(row, sizeof(row), "   %ld files, %lu lines, %lu mb", (long)textStore.getTextCount(),
           (unsigned long)progress.lines, (unsigned long)(progress.bytes / 1000000));
  view->setScreenText(r, row, false, 0, 0);
  memset(letters, '2', 70);
  letters[70] = '\0';
  view->setScreenAttrs(r, letters, false);
  view->redraw();
}

// Counts each text line; every INLINE_PROGRESS_LINES lines, at most every
// INLINE_PROGRESS_MS, pumps messages and shows progress. Asks to stop once
// the user did.
int onInlineLine(const char* line, int length) {
  if (vlConfig.getFlag(OPT_LOAD_SHOW)) loadShowBuffer.addText(line, -1);
  progress.lines++;
  loadStats.lines = progress.lines;
  progress.bytes += (num)length + 2;
  if (liveConfig.fixedTabSize == 0) tabSizeGuess.addLine(line);
  if (progress.lines % INLINE_PROGRESS_LINES == 0) {
    int64_t now = (int64_t)getTicks();
    if (now - progress.lastUpdate > INLINE_PROGRESS_MS) {
      progress.lastUpdate = now;
      dispatchPendingMessages();
      if (progress.view && views[0] == progress.view) writeProgressRows();
    }
  }
  return userAbort ? 1 : 0;
}

// The inline load tells its progress of every line.
struct InlineLines final : StartFileLines {
  int takeLine(const char* line, int length) override { return onInlineLine(line, length); }
};

// A load that left texts incomplete says so on the status line too.
void showIncompleteLoad(View* view) {
  char status[200];
  if (formatIncompleteLoadStatus(textStore, status, (int32_t)sizeof(status))) view->setStatus(status, false, false);
}

// The intro text alone in the store.
void loadIntroText() {
  (void)textStore.finishLoad();   // reported there; start-up goes on with what it has
}

// The name of an inline load: the whole command line without its quotes.
void getInlineName(const char* commandLine, char* name, int32_t size) {
  const char* start = commandLine[0] == '"' ? commandLine + 1 : commandLine;
  copyString(name, start, size);
  size_t length = strlen(name);
  if (commandLine[0] == '"' && length > 0 && name[length - 1] == '"') name[length - 1] = '\0';
}

bool refuse(int32_t* outExitCode) {
  *outExitCode = EXIT_START_REFUSED;
  return false;
}

}  // namespace

// A single file given that holds nothing loads no text: the counts alone
// would not say why nothing shows.
static void sayIfEmptyFile(View* view, const char* name) {
  Coi probe(name, nullptr);
  if (probe.stat() != 1 || probe.isDir() || probe.getSize() != 0) return;
  logMessage("[note] the file is empty:");
  logMessage("[blue] %s", name);
  view->setStatus("[blue] the file is empty.", false, false);
}

// ---- the inline load -----------------------------------------------------------------------------------

static bool loadInline(View* view, const char* commandLine, int32_t* outExitCode);

static bool runInlineLoad(View* view, const char* commandLine, int32_t* outExitCode) {
  if (!loadInline(view, commandLine, outExitCode)) return false;
  view->composeScreen();
  view->redraw();
  return true;
}

static bool loadInline(View* view, const char* commandLine, int32_t* outExitCode) {
  char name[INLINE_NAME_CHARS + 1];
  getInlineName(commandLine, name, (int32_t)sizeof(name));
  BusyGuard busy(1, &view->load);
  char row[INLINE_NAME_CHARS + 20];
  snprintf(row, sizeof(row), "   loading %s", name);
  view->setScreenText(INLINE_NAME_ROW, row, false, 0, 0);
  memset(&progress, 0, sizeof(progress));
  progress.view = view;
  progress.startTick = progress.lastUpdate = (int64_t)getTicks();
  progress.lastSecond = -1;
  resetLoadStats(1);
  (void)vlConfig.setWorkspacePath(name, false);   // reported there; the workspace is then empty
  if (!bookOptionGiven) (void)vlConfig.setBookmarkPath(name);   // reported there, with a fallback path

  FILE* probe = openFile(name, "rb");
  if (!probe) {
    char text[INLINE_NAME_CHARS + 400];
    snprintf(text, sizeof(text),
             "cannot load file \"%s\".\nplease check if the file exists.\n\nto read a directory, try one of these:\n"
             "velm dirname\nvelm dirname .hpp .cpp\nvelm -dir mydir1 mydir2 -file .txt .html\n",
             name);
    showMessageBox("file not found", text);
    destroyAllViews();
    return refuse(outExitCode);
  }
  fclose(probe);

  textStore.beginLoad();
  InlineLines inlineLines;
  int result = loadStartFile(textStore, name, &inlineLines);
  startLoadShow(0);
  if (result != RESULT_DONE) {
    // loadStartFile reported it (a colour text of an even number of lines
    // was refused with its box before the store changed).
    destroyAllViews();
    return refuse(outExitCode);
  }
  if (userAbort) loadStats.stoppedByUser = 1;
  userAbort = 0;
  (void)textStore.finishLoad();   // reported there; start-up goes on with what it has
  loadStats.files = textStore.getFileCount();   // the lines were counted as they came, the texts are counted here
  bool hasPrefix = false, isShort = false;
  textStore.getRecordPrefix(&hasPrefix, &isShort);
  view->setSubfileFlags(hasPrefix, isShort);
  logLoadStats(textStore);
  sayIfEmptyFile(view, name);
  showIncompleteLoad(view);
  if (!textStore.colourText && vlConfig.getFlag(OPT_SNAP_AUTO_RELOAD)) {
    busyMode = 0;
    logMessage("[blue] snapfile auto reload.");
    (void)view->reloadScan(RELOAD_AUTOMATIC, nullptr, nullptr, 0, false);   // the number reloaded; failures are logged
  }
  return true;
}

// ---- the file-set load -------------------------------------------------------------------------------------

// The file set with the start-up load filters for a single folder: RESULT_DONE
// when the filtered parameters were parsed, else anything else.
static int32_t parseFilteredFolder(const char* commandLine) {
  const char* fileMask = vlConfig.isFileMaskActive() ? vlConfig.getFileMask() : "";
  const char* dirMask = vlConfig.isDirMaskActive() ? vlConfig.getDirMask() : "";
  logMessage("load: %s", commandLine);
  if (fileMask[0]) {
    logMessage("[blue] using filename filter:");
    logMessage(" %s", fileMask);
  }
  if (dirMask[0]) {
    logMessage("[blue] using sub dir filter:");
    logMessage(" %s", dirMask);
  }
  char converted[CONVERTED_DIR_MASK_SIZE] = "";
  if (dirMask[0] && convertSubDirMask(dirMask, converted, (int32_t)sizeof(converted)) != RESULT_DONE)
    return RESULT_REPORTED;
  char parameters[FILTERED_PARAMETER_SIZE];
  if (buildFilteredDirParameters(commandLine, converted, fileMask, parameters, (int32_t)sizeof(parameters)) !=
      RESULT_DONE)
    return RESULT_REPORTED;
  return processFlatDirParms(nullptr, parameters, 1);
}

// The load itself, under the busy guard; the root (or null) into *outRoot.
static bool loadFileSet(View* view, const char* commandLine, const FirstLoadPlan& plan, const char** outRoot,
                        int32_t* outExitCode) {
  BusyGuard busy(1, &view->load);
  int32_t parsed = RESULT_REPORTED;
  if (plan.directoryTarget && vlConfig.getFlag(OPT_STARTUP_LOAD_FILTER) &&
      (vlConfig.isFileMaskActive() || vlConfig.isDirMaskActive()))
    parsed = parseFilteredFolder(commandLine);
  if (parsed != RESULT_DONE) {
    int32_t flags = 1;
    const char* parameters = getFileSetParameters(commandLine, &flags);
    parsed = processFlatDirParms(nullptr, parameters, flags);
  }
  if (parsed != RESULT_DONE) {
    char text[4500];
    snprintf(text, sizeof(text),
             "%s\nPlease check the syntax and possible missing quotes.\nThe parameter sequence is also important,\n"
             "e.g. -area must be specified before -wrapbin.\n",
             getLastErrorText());
    showMessageBox("Velmora View: wrong parameters", text);
    return refuse(outExitCode);
  }
  if (traceMode || verboseMode) {
    logMessage(" ");
    logMessage("![blue] ===== using file set: =====");
    fileSet.reportTrees(logFileSetLine);
    logMessage("![blue] ===== end of file set. =====");
  }
  const char* root = fileSet.hasRoot(0) ? fileSet.selectRoot(0) : nullptr;
  if (!root && getExplicitFileCount() == 0) {
    loadIntroText();
  } else {
    treeLoad.headerState = HEADER_FRESH_LOAD;
    treeLoad.targetStore = &textStore;
    treeLoad.targetBlock = nullptr;
    treeLoad.begin();
    treeLoad.quiet = 0;
    treeLoad.walk.resnap = 0;
    loadStartTick = (int64_t)getTicks();
    setLoadRefreshIntervals();
    resetLoadStats(0);
    logMessage(" ");
    textStore.beginLoad();
    int32_t files = 0, dirs = 0;
    num bytes = 0;
    int32_t result = runThreadedDirLoad(&view->load, WALK_SNAPFILE, files, dirs, bytes);
    treeLoad.end();
    if (result != RESULT_DONE && !loadStats.loadStopped) {
      if (userAbort) {
        loadStats.stoppedByUser = 1;
        userAbort = 0;
        treeLoad.walk.fatalStop = 0;
        if (textStore.getTextCount() == 0 && loadStats.lines == 0) {
          (void)port.messageBox(MESSAGE_BOX_INFO, "info", "loading stopped,\nnothing to view.");   // OK only
          return refuse(outExitCode);
        }
      } else {
        showMessageBox("error while loading", getLastErrorText());
        return refuse(outExitCode);
      }
    }
    userAbort = 0;
    loadStats.loadStopped = 0;
    treeLoad.walk.fatalStop = 0;
    (void)textStore.finishLoad();   // reported there; start-up goes on with what it has
    logLoadStats(textStore);
    if (plan.tokenCount == 1 && plan.plainTarget && !plan.directoryTarget) sayIfEmptyFile(view, plan.firstToken);
    showIncompleteLoad(view);
    afterLoadHook();
  }
  *outRoot = root;
  return true;
}

static bool runFileSetLoad(View* view, const char* commandLine, const FirstLoadPlan& plan, int32_t* outExitCode) {
  const char* root = nullptr;
  if (!loadFileSet(view, commandLine, plan, &root, outExitCode)) return false;
  // Painted after the busy guard ended, so the view shows its text, not the loading rows.
  bool hasPrefix = false, isShort = false;
  textStore.getRecordPrefix(&hasPrefix, &isShort);
  view->setSubfileFlags(hasPrefix, isShort);
  view->composeScreen();
  view->redraw();
  if (root) {
    (void)vlConfig.setWorkspacePath(root, false);   // reported there; the workspace is then empty
    if (!vlConfig.hasBookmarkPath()) (void)setBookmarkPathForTarget(root);   // reported there, with a fallback path
  } else if (!vlConfig.hasBookmarkPath()) {
    (void)vlConfig.setBookmarkPath("zz-bookmarks");   // a row of the table: cannot fail
  }
  return true;
}

// ---- the first load ---------------------------------------------------------------------------------------

bool runFirstLoad(View* view, char* commandLine, const FirstLoadPlan& plan, int32_t* outExitCode) {
  *outExitCode = 0;
  // The help of "-help" is built before the first load, which renumbers the
  // store again: the address order made for the help must go first.
  textStore.resetLookupCache();
  switch (plan.kind) {
    case FIRST_LOAD_INLINE: return runInlineLoad(view, commandLine, outExitCode);
    case FIRST_LOAD_FILE_SET: return runFileSetLoad(view, commandLine, plan, outExitCode);
    case FIRST_LOAD_INTRO: break;
  }
  loadIntroText();
  return true;
}
