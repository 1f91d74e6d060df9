// The load core of Open and Append: asks for the names, prepares the store
// and the load sink (treeLoad), runs the names on a loader thread while this thread
// waits on the running flag (pumping messages, repainting), and closes the
// store afterwards. Also the start-up folder load thread and the raw
// snapfile fast load.
//
// Ordering between the threads rests on the running flags alone: the loader
// writes the store, the statistics and its result, then clears its flag with
// release order; the waiting thread reads the flag with acquire order and
// waits for the thread's lend before it touches anything the loader wrote.
// The loader thread is lent by the program's pool (lib/threadpool.h).
#include "text/loadcore.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "lib/coi/coi.h"
#include "lib/coi/traversal.h"
#include "lib/fileset/dirparams.h"
#include "lib/fileset/fileset.h"
#include "lib/fileset/snapwriter.h"
#include "lib/fileset/walk.h"
#include "lib/osfile.h"
#include "lib/paths.h"
#include "lib/port.h"
#include "lib/result.h"
#include "lib/tables.h"
#include "lib/threadpool.h"
#include "settings/bookmarkbase.h"
#include "settings/busyguard.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/loadhooks.h"
#include "text/loadstats.h"
#include "text/loadtarget.h"
#include "text/loadwindow.h"
#include "text/pickers.h"
#include "text/rebuildbookmarks.h"
#include "text/reloadsupport.h"
#include "text/textblock.h"
#include "text/texteditors.h"
#include "text/textstore.h"

static const int32_t KEY_CODE_SHIFT = 0x10;
static const int32_t TOP_LINE_MARGIN = 3;   // an Append shows this many lines above the new texts
static const int32_t RAW_SNAP_PUMP_MS = 500;
static const int32_t LOAD_STATUS_SIZE = 200;   // the status line after a load

// ---- state ----------------------------------------------------------------------

FileCoreThreadState fileCoreThread;
DirLoadThreadState dirLoadThread;
int32_t loadSpinnerTick = 0;
int64_t loadStartTick = 0;
bool loaderThreadCreationFails = false;

void FileCoreThreadState::zero() {
  running.store(0);
  name = nullptr;
  nameList = nullptr;
  append = 0;
  result.store(0);
}

void DirLoadThreadState::zero() {
  running.store(0);
  walkCommand = 0;
  files = 0;
  dirs = 0;
  bytes = 0;
  result.store(0);
}

bool isLoadingInProgress() {
  return loaderThreadRunning.load(std::memory_order_acquire) || fileCoreThread.running.load(std::memory_order_acquire) ||
         dirLoadThread.running.load(std::memory_order_acquire);
}

// ---- the waiting thread's services ----------------------------------------------------

void pumpWaitingMessages() { port.pumpMessages(); }

bool isKeyHeld(int32_t virtualKey) { return port.isKeyHeld(virtualKey); }

bool isEscapeHeld() { return isKeyHeld(KEY_ESCAPE); }

void sleepWhileLoading(int32_t ms) { port.sleep(ms); }

// A loader thread's end wakes the waiting thread at once: sleeping out its
// step, the wait would add up to a step to every load.
static std::mutex loaderEndLock;
static std::condition_variable loaderEnded;

// Clears a loader thread's running flag and wakes the thread waiting for it.
static void endLoaderThread(std::atomic<uint8_t>& running) {
  std::lock_guard<std::mutex> guard(loaderEndLock);
  running.store(0, std::memory_order_release);
  loaderEnded.notify_all();
}

// One step of the wait: ms milliseconds, or less when the loader ends sooner.
// A port of a test's own sleeps in its own way instead.
static void sleepUntilLoaderEnds(const std::atomic<uint8_t>& running, int32_t ms) {
  if (port.sleep != systemPort.sleep) {
    port.sleep(ms);
    return;
  }
  std::unique_lock<std::mutex> guard(loaderEndLock);
  loaderEnded.wait_for(guard, std::chrono::milliseconds(ms),
                       [&running] { return running.load(std::memory_order_acquire) == 0; });
}

// Keeps the window alive until the loader clears its flag.
static void waitForLoader(LoadTarget* view, const std::atomic<uint8_t>& running) {
  while (running.load(std::memory_order_acquire)) {
    if (loadPumpTimer.isDue()) pumpWaitingMessages();
    if (loadRepaintTimer.isDue()) {
      loadSpinnerTick++;
      if (view) view->host->redraw();
    }
    sleepUntilLoaderEnds(running, LOAD_WAIT_SLEEP_MS);
  }
}

// Runs body on a thread lent by the program's pool; false when none could
// be had.
template <typename Body>
static bool startLoaderThread(ThreadLend& thread, Body body) {
  if (loaderThreadCreationFails) return false;
  return programThreads.lend(thread, 1, body) == 1;
}

// ---- what a load asks of the other views and the settings ---------------------------------
// (The editor's part answers through the store's TextEditors, the bookmarks
// and the menus through the load target's bookmarks and host.)

// Waiting for the other views: LoadTarget::waitForBusyViews (text/reloadsupport.cpp).
bool waitForOtherViews(LoadTarget* view, const char* purpose) { return !view || view->waitForBusyViews(purpose) == 0; }
// The global word dictionary is an empty hook in this design.
void buildGlobalDictionary() {}

// The target's bookmarks lie beside it (or in the central folder).
int32_t deriveBookmarkPath(const char* target) { return setBookmarkPathForTarget(target); }

// Open empties the store, and the bookmarks and a colour text go with the texts.
static void clearTextsForOpen(LoadTarget* view) {
  view->store->clear();
  view->host->endColourTextMode();
  view->bookmarks->clearForOpen(*view);
}

// Texts are about to change under every view's filter, timers and path
// selection: a filtered view holds lines of the texts an Open frees.
static void leaveFilterModesForLoad(LoadTarget* view) {
  view->host->leaveFilterMode();   // also a view outside the table of views
  view->host->leaveAllFilterModes(false);
  killAllViewTimers();
  for (int32_t i = 0; i < viewListCount(); i++)
    if (LoadTarget* other = viewListAt(i)) other->host->invalidatePathSelection();
  view->host->invalidatePathSelection();   // also a view outside the table of views
  view->host->dropSearch();
  view->host->composeScreen();
  view->host->redraw();
}

// After a load every view shows the texts as they are now.
static void recomposeAllViews(LoadTarget* view) {
  bool seen = false;
  for (int32_t i = 0; i < viewListCount(); i++)
    if (LoadTarget* other = viewListAt(i)) {
      seen = seen || other == view;
      other->host->composeScreen();
      other->host->redraw();
    }
  if (!seen) {
    view->host->composeScreen();
    view->host->redraw();
  }
}

// ---- masks ---------------------------------------------------------------------------------

int convertSubDirMask(const char* text, char* out, int32_t outSize) {
  if (traceMode) logMessage("dirmask-raw: \"%.80s\"", text);
  int32_t used = 0;
  if (outSize > 0) out[0] = '\0';
  const char* cursor = text;
  for (;;) {
    while (*cursor == ' ') cursor++;
    if (!*cursor) break;
    const char* word = cursor;
    while (*cursor && *cursor != ' ') cursor++;
    int32_t length = (int32_t)(cursor - word);
    if (length > outSize - used - 10) return logError("sub dir mask is too long") + RESULT_REPORTED;
    if (used > 0) out[used++] = ' ';
    if (word[0] != '!') out[used++] = '*';
    memcpy(out + used, word, (size_t)length);
    used += length;
    out[used] = '\0';
  }
  if (traceMode) logMessage("dirmask-kft: \"%.80s\"", out);
  return 0;
}

// Puts the folder in place of the placeholder root the grammar was given,
// with the trailing '\' dropped as the file set does (a drive root keeps it).
static int32_t replaceFirstRoot(const char* folder) {
  if (fileSet.getRootCount() != 1) return logError("missing directory") + RESULT_REPORTED;
  char path[LOAD_NAME_CHARS + 1];
  copyString(path, folder, sizeof(path));
  size_t length = strlen(path);
  bool driveRoot = length == 3 && path[1] == ':';
  if (length > 1 && path[length - 1] == '\\' && !driveRoot) path[length - 1] = '\0';
  return fileSet.RootDirs.setStringAt(ROOT_ROW_PATH, 0, path);
}

int32_t selectFolderForLoad(const char* folder) {
  if (!folder[0]) folder = ".";
  resetFileSelection();
  bool useFileMask = vlConfig.isFileMaskActive();
  bool useDirMask = vlConfig.isDirMaskActive();
  if (!useFileMask && !useDirMask) return setSingleRootDir(folder);

  Coi probe(folder, nullptr);
  if (!probe.isDir()) return logError("directory not found: %s", folder) + RESULT_REPORTED;
  if (useFileMask) {
    logMessage("[blue] using filename filter:");
    logMessage(" %s", vlConfig.getFileMask());
  }
  char dirMask[SUB_DIR_MASK_SIZE] = "";
  if (useDirMask) {
    logMessage("[blue] using sub dir filter:");
    logMessage(" %s", vlConfig.getDirMask());
    if (convertSubDirMask(vlConfig.getDirMask(), dirMask, SUB_DIR_MASK_SIZE) != 0) return RESULT_REPORTED;
  }
  // The folder never enters the text: a quote or an option-like word in its
  // name would change what the grammar reads. "." holds its place and is
  // replaced once the masks are in.
  char parameters[LOAD_PARAMETER_SIZE];
  int written = snprintf(parameters, sizeof(parameters), "-dir . %s %s %s", dirMask, useFileMask ? "-file" : "",
                         useFileMask ? vlConfig.getFileMask() : "");
  if (written < 0 || written >= (int)sizeof(parameters))
    return logError("load masks too long: %d characters, at most %d are allowed", written,
                    LOAD_PARAMETER_SIZE - 1) + RESULT_REPORTED;
  int32_t result = processFlatDirParms(nullptr, parameters, DIRPARAMS_COMPLETE_FILE_MASKS | DIRPARAMS_RESTRICTED);
  if (result != 0) return result;
  return replaceFirstRoot(folder);
}

// ---- loader thread B: the names -------------------------------------------------------------

// One folder: the file set, the workspace and bookmark paths, the walk.
static int32_t loadFolder(const char* folder, bool append, bool* outAborted) {
  if (traceMode) logMessage("loading directory tree");
  int32_t result = selectFolderForLoad(folder);
  if (result != 0) return result;
  if (!fileSet.hasRoot(0)) return logError("missing directory") + RESULT_REPORTED;
  fileSet.selectRoot(0);
  char root[LOAD_NAME_CHARS + 1];
  copyString(root, fileSet.getRootPath(), sizeof(root));
  if (!append) {
    (void)vlConfig.setWorkspacePath(root, false);   // reported there; the workspace is then empty
    if (!vlConfig.hasBookmarkPath()) (void)vlConfig.setBookmarkPath("zz-bookmarks");   // reported there
    (void)deriveBookmarkPath(root);   // reported there; bookmarks then keep the old path
  }
  int32_t files = 0, dirs = 0;
  num bytes = 0;
  result = walkFileSet(treeLoad.walk, WALK_SNAPFILE, files, dirs, bytes);
  if (result != 0 && !loadStats.loadStopped && userAbort) {
    *outAborted = true;
    loadStats.stoppedByUser = 1;
    userAbort = 0;
    treeLoad.walk.fatalStop = 0;
    if (files == 0 && loadStats.files == 0 && loadStats.lines == 0) {
      result = RESULT_REPORTED;
    } else {
      logMessage("[note] file collection aborted");
      result = 1;
    }
  }
  userAbort = 0;
  loadStats.loadStopped = 0;
  treeLoad.walk.fatalStop = 0;
  return result;
}

// One file (or any other name): one snapfile entry through the writer, which
// also copies the entries of a snapfile and reports a name it cannot read.
static int32_t loadSingleFile(const char* name, bool append) {
  if (!append) (void)vlConfig.setWorkspacePath(name, true);   // reported there; the workspace is then empty
  treeLoad.walk.explicitList = 1;
  treeLoad.walk.resnap = 1;
  Coi file(name, nullptr);
  int32_t result = writeSnapEntry(treeLoad.walk, &file);
  treeLoad.walk.explicitList = 0;
  treeLoad.walk.resnap = 0;
  // The counts as they stand at the end, as the walk's last report gives
  // them: the entries of a snapfile are counted between two reports.
  (void)callSnapProgress(treeLoad.walk, nullptr);   // a stop it asks for comes too late to matter
  return result;
}

void fileCoreThreadMain() {
  StringTable* list = fileCoreThread.nameList;
  bool append = fileCoreThread.append != 0;
  int32_t count = list ? list->getCount() : 1;
  int32_t result = 0;
  for (int32_t i = 0; i < count && result < WALK_ERROR; i++) {
    const char* entry = list ? list->getEntry(i, __LINE__) : fileCoreThread.name;
    if (!entry) entry = "";
    int32_t length = (int32_t)strlen(entry);
    if (length > LOAD_NAME_CHARS) {
      result = logError("name too long to load (%ld characters, at most %ld): %.80s...", (long)length,
                        (long)LOAD_NAME_CHARS, entry) + RESULT_REPORTED;
      break;
    }
    char name[LOAD_NAME_CHARS + 1];
    copyString(name, entry, sizeof(name));

    setLoadZips(vlConfig.getFlag(OPT_LOAD_ZIPS) != 0);
    if (isArchiveName(name)) {
      if (traceMode) logMessage("load arc by name: %s", name);
      setLoadZips(true);
    }
    Coi probe(name, nullptr);
    bool aborted = false;
    if (name[0] && probe.isDir())
      result = loadFolder(name, append, &aborted);
    else
      result = loadSingleFile(name, append);
    if (aborted) break;
    if (userAbort) {
      userAbort = 0;
      loadStats.stoppedByUser = 1;
      logMessage("[note] file collection aborted");
      result = 1;
      break;
    }
  }
  fileCoreThread.result.store(result);
  endLoaderThread(fileCoreThread.running);
}

int32_t runFileCoreThread(LoadTarget* view, const char* name, StringTable* nameList, bool append) {
  if (traceMode) logMessage("[blue] threaded file core begin");
  fileCoreThread.zero();
  fileCoreThread.name = name;
  fileCoreThread.nameList = nameList;
  fileCoreThread.append = append ? 1 : 0;
  fileCoreThread.running.store(1, std::memory_order_release);

  ThreadLend loader;
  if (!startLoaderThread(loader, fileCoreThreadMain)) {
    logMessage("[note] failed to create loader thread.");
    fileCoreThread.running.store(0, std::memory_order_release);
    fileCoreThreadMain();
    return fileCoreThread.result.load();
  }
  waitForLoader(view, fileCoreThread.running);
  loader.wait();

  // The key that stopped the load must not reach the view as a new command.
  bool released = false;
  while (isEscapeHeld()) {
    sleepWhileLoading(ESCAPE_WAIT_SLEEP_MS);
    if (view) view->host->setStatus("release ESCAPE to continue", true, released);
    released = true;
    pumpWaitingMessages();
  }
  if (released && view) view->host->setStatus("", true, true);
  int32_t result = fileCoreThread.result.load();
  if (traceMode) logMessage("[blue] threaded file core done, rc=%ld", (long)result);
  return result;
}

// ---- loader thread A: the start-up folder load ----------------------------------------------

static void dirLoadThreadMain() {
  int32_t result =
      walkFileSet(treeLoad.walk, dirLoadThread.walkCommand, dirLoadThread.files, dirLoadThread.dirs, dirLoadThread.bytes);
  dirLoadThread.result.store(result);
  endLoaderThread(dirLoadThread.running);
}

int32_t runThreadedDirLoad(LoadTarget* view, int32_t command, int32_t& files, int32_t& dirs, num& bytes) {
  if (traceMode) {
    logMessage("threaded dir load begin");
    if (view) view->host->redraw();
  }
  // As in Open, the blocks the load closes are indexed on worker threads.
  TextStore* target = treeLoad.targetStore;
  TextStore* indexed = target && target->beginBackgroundIndexing() ? target : nullptr;
  auto endIndexing = [indexed](int32_t result) {
    if (indexed && indexed->endBackgroundIndexing() != 0 && result == 0) result = RESULT_REPORTED;
    return result;
  };
  dirLoadThread.zero();
  dirLoadThread.walkCommand = command;
  dirLoadThread.running.store(1, std::memory_order_release);
  ThreadLend loader;
  if (!startLoaderThread(loader, dirLoadThreadMain)) {
    logMessage("[note] failed to create loader thread.");
    dirLoadThread.running.store(0, std::memory_order_release);
    return endIndexing(walkFileSet(treeLoad.walk, command, files, dirs, bytes));
  }
  waitForLoader(view, dirLoadThread.running);
  loader.wait();
  files += dirLoadThread.files;
  dirs += dirLoadThread.dirs;
  bytes += dirLoadThread.bytes;
  int32_t result = endIndexing(dirLoadThread.result.load());
  if (traceMode) logMessage("threaded dir load done, rc=%ld", (long)result);
  return result;
}

// ---- Open and Append ---------------------------------------------------------------------------

bool commitEditorsBeforeLoad(LoadTarget* view, bool) {
  TextEditors* editors = view->store ? view->store->editors : nullptr;
  return !editors || editors->askSaveBeforeLoad(view);
}

bool commitAllEditorsFor(LoadTarget* view) {
  TextEditors* editors = view->store ? view->store->editors : nullptr;
  return !editors || editors->commitAll(view);
}

int LoadTarget::openOrAppendTexts(int32_t flags, const char* name) {
  bool append = (flags & LOAD_APPEND) != 0;
  if (!commitEditorsBeforeLoad(this, append)) return RESULT_NOTHING_DONE;
  if (!append && bookmarks->saveBeforeOpen(*this) != 0) {
    logError("cannot write bookmark file");
    return RESULT_NOTHING_DONE;
  }
  char typedName[NAME_DIALOG_CHARS + 1] = "";
  if (!name) {
    if (flags & LOAD_BY_NAME) {
      int32_t button = askByName(append, typedName, (int32_t)sizeof(typedName));
      if (button == NAME_DIALOG_GO || button == NAME_DIALOG_APPLY) {
        // Each dialog keeps the offer mode of the other one.
        int32_t keptMode = append ? 1 : 2;
        if (liveConfig.offerNames != keptMode) liveConfig.offerNames = 0;
      }
      logMessage("rc=%ld url=\"%s\"", (long)button, typedName);
      if (button == NAME_DIALOG_CANCEL) return RESULT_NOTHING_DONE;
      if (button == NAME_DIALOG_APPLY) {
        if (liveConfig.offerNames != 0) rejoinClipViewer(this);
        host->redraw();
        return RESULT_NOTHING_DONE;
      }
      name = typedName;
    } else if ((flags & LOAD_SINGLE_FILE) || isKeyHeld(KEY_CODE_SHIFT)) {
      name = askFileToOpen(append ? "Add text from a single file." : "Load text from a single file.");
    } else {
      name = askFolderOrFile(append ? "Add text file(s) from:"
                                     : "Select a directory, or a single file. If you cannot select files, press "
                                       "ESCAPE then click on Open / Load text from a single file.");
    }
    if (name) {
      logMessage("[info] selected path:");
      logMessage("[info] \"%s\"", name);
      host->redraw();
    }
  }
  if (!name || !name[0]) return RESULT_NOTHING_DONE;
  return loadIntoStore(name, flags, nullptr);
}

// The name is a single file that holds nothing: a load of it alone ends with
// nothing to show, and the user is told why.
static bool isEmptyFile(const char* name) {
  if (!name || !name[0]) return false;
  Coi probe(name, nullptr);
  return probe.stat() == 1 && !probe.isDir() && probe.getSize() == 0;
}

// The top line of an Append: three lines above the first appended text.
static int32_t topLineForAppend(TextStore* store, uint32_t firstAppended) {
  TextBlock* block = store->getBlock((int32_t)firstAppended);
  int32_t line = block ? block->firstLine - TOP_LINE_MARGIN : 0;
  int32_t last = store->getLineCount() - 1;
  if (line > last) line = last;
  return line < 0 ? 0 : line;
}

int LoadTarget::loadIntoStore(const char* name, int32_t flags, StringTable* nameList) {
  bool append = (flags & LOAD_APPEND) != 0;
  bool loadNames = (flags & LOAD_PREPARE_ONLY) == 0;
  if (!commitEditorsBeforeLoad(this, append)) return RESULT_NOTHING_DONE;
  int32_t result = RESULT_DONE;
  uint32_t textsBefore = 0;
  bool nothingLoaded = false;
  char incompleteStatus[LOAD_STATUS_SIZE] = "";
  {
    BusyGuard busy(1, this);
    if (!waitForOtherViews(this, "loading")) return RESULT_NOTHING_DONE;
    leaveFilterModesForLoad(this);
    store->beginLoad();
    if (append) {
      logMessage("load: append text");
      store->resetLookupCache();
      treeLoad.headerState = HEADER_APPEND;
    } else {
      clearTextsForOpen(this);
      treeLoad.headerState = HEADER_FRESH_LOAD;
    }
    textsBefore = store->getTextCount();
    treeLoad.targetStore = store;
    treeLoad.targetBlock = nullptr;
    treeLoad.begin();
    treeLoad.quiet = 0;
    treeLoad.walk.resnap = 0;
    // A stop left over from an earlier walk must not end this load at once.
    userAbort = 0;
    treeLoad.walk.fatalStop = 0;
    loadStartTick = (int64_t)getTicks();
    setLoadRefreshIntervals();
    resetLoadStats(0);
    foldersNotEntered = 0;

    if (loadNames) {
      store->beginBackgroundIndexing();
      result = runFileCoreThread(this, name, nameList, append);
      if (store->endBackgroundIndexing() != 0 && result == 0) result = RESULT_REPORTED;
    }
    // Counted before the store is closed: closing an empty store gives it the intro text.
    nothingLoaded = store->getTextCount() == textsBefore;

    treeLoad.end();
    (void)store->finishLoad();   // reported there; the load's own result goes on
    bool hasPrefix = false, isShort = false;
    store->getRecordPrefix(&hasPrefix, &isShort);
    host->setSubfileFlags(hasPrefix, isShort);
    logLoadStats(*store);
    if (formatIncompleteLoadStatus(*store, incompleteStatus, (int32_t)sizeof(incompleteStatus)) && result == RESULT_DONE)
      result = RESULT_REPORTED;
    if (!append) host->resetPosition();
    if (loadNames && !append) bookmarks->openAfterLoad(*this);
    host->updateMenuStates();
  }

  if (loadNames) {
    if (nothingLoaded && loadStats.stopTick != 0) {
      // Stopped at the load limit before its first text: an Open has
      // emptied the view, and the user is told so, not that the folder
      // held nothing.
      char status[LOAD_STATUS_SIZE];
      snprintf(status, sizeof(status), "nothing loaded: the load limit of %ld mbytes stopped the load before its first text.",
               (long)treeLoad.maxLoadMB);
      host->setStatus(status, false, false);
      logMessage("[note] to load more, set configuration file entry \"maxload\".");
    } else if (isEmptyFile(name)) {
      // Read line by line it leaves no text, read whole an empty one: either
      // way the counts alone would not say why nothing shows.
      host->setStatus("[blue] the file is empty.", false, false);
      logMessage("[note] the file is empty:");
      logMessage("[blue] %s", name);
    } else if (nothingLoaded) {
      host->setStatus("[blue] no text files found to load.", false, false);
      if (foldersNotEntered > 0)
        logMessage("[note] %ld folders could not be entered (see above), nothing loaded from:", (long)foldersNotEntered);
      else
        logMessage("[note] directory empty, or contains binary files:");
      const char* shown = name ? name : (nameList && nameList->getCount() > 0 ? nameList->getEntry(0, __LINE__) : "");
      logMessage("[blue] %s", shown ? shown : "");
    } else if (append) {
      host->setTopLine(topLineForAppend(store, textsBefore));
    }
  }
  if (incompleteStatus[0]) host->setStatus(incompleteStatus, false, false);
  if (vlConfig.getFlag(OPT_GLOBAL_DICT)) buildGlobalDictionary();
  recomposeAllViews(this);
  return result;
}

// ---- the download cache --------------------------------------------------------------------------

// This system downloads nothing and keeps no download cache (its folder name
// is empty, settings/diskcache.h), so there is never anything to list or
// delete and only the message is shown.
void LoadTarget::showDownloadCache(int32_t mode) {
  const char* cacheDir = "";
  Coi probe(cacheDir, nullptr);
  if (!cacheDir[0] || !probe.isDir()) {
    logMessage("[error]cache empty / directory not found:");
    logMessage("[error] \"%s\"", cacheDir);
    host->redraw();
  }
}

// ---- raw snapfile fast load -------------------------------------------------------------------------

// The next line without its CR and LF, at most RAW_SNAP_LINE_CHARS characters
// (the rest of a longer line comes as the next one). False at the end.
static bool readRawLine(FILE* file, char* line, int32_t size) {
  if (!fgets(line, size, file)) return false;
  size_t length = strlen(line);
  while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = '\0';
  return true;
}

// One entry: its header and name lines, then exactly size bytes of the file,
// as one block that takes the buffer. RESULT_DONE, or RESULT_REPORTED after
// reporting once.
static int32_t loadRawEntry(TextStore* store, FILE* file, const char* header, const char* name, num size) {
  size_t headerLength = strlen(header), nameLength = strlen(name);
  num capacity = (num)(headerLength + nameLength + 4) + size + 2 + 100;
  char* buffer = (char*)malloc((size_t)capacity);
  if (!buffer) return logError("out of memory, cannot load %ld bytes\n", (long)size) + RESULT_REPORTED;
  int start = snprintf(buffer, (size_t)capacity, "%s\r\n%s\r\n", header, name);
  num got = (num)fread(buffer + start, 1, (size_t)size, file);
  if (got < size) {
    free(buffer);
    return logError("failed to fully load %ld bytes\n", (long)size) + RESULT_REPORTED;
  }
  num used = start + size;
  buffer[used++] = '\r';
  buffer[used++] = '\n';
  buffer[used] = '\0';
  if (vlConfig.getFlag(OPT_LOAD_SHOW)) loadShowBuffer.addText(buffer + start, (int32_t)(size < 0x7FFFFFFF ? size : 0x7FFFFFFF));
  TextBlock* block = store->appendBlock();
  if (!block) {   // the store has reported why
    free(buffer);
    return RESULT_REPORTED;
  }
  // adoptBuffer takes the buffer in every case and has reported a refusal.
  if (block->adoptBuffer(name, buffer, used, capacity) != 0) return RESULT_REPORTED;
  return RESULT_DONE;
}

int LoadTarget::loadRawSnapfile(const char* path, bool noRedraw) {
  resetLoadStats(1);
  FILE* file = openFile(path, "rb");
  if (!file) return logError("cannot read %s%s\n", path, openFailureReason(path, errno)) + RESULT_REPORTED;
  char line[RAW_SNAP_LINE_CHARS + 2];
  char header[RAW_SNAP_LINE_CHARS + 2];
  char name[RAW_SNAP_NAME_CHARS + 2];
  bool headerSeen = false;
  int32_t result = 0;
  IntervalTimer pumpTimer(RAW_SNAP_PUMP_MS);
  while (result == 0 && !userAbort && readRawLine(file, line, (int32_t)sizeof(line))) {
    if (!headerSeen) {
      if (!hasPrefix(line, ":snapfile ")) continue;
      headerSeen = true;
      (void)store->addLine(line, true);   // reported there, as below
      (void)store->addLine("", true);   // stored as one blank; reported there
      (void)store->closeLastBlock();   // reported there; the raw load goes on
      if (!strstr(line, ",raw,")) {
        logError("cannot fast load non raw snapfiles.");
        logMessage("[note] please use kft snapto with -raw option.");
        result = RESULT_REPORTED;
      }
      continue;
    }
    const char* sizeField = hasPrefix(line, ":file:") ? strstr(line, "size=") : nullptr;
    if (!sizeField) continue;
    num size = (num)strtoll(sizeField + 5, nullptr, 10);
    if (size < 0 || size > RAW_SNAP_ENTRY_LIMIT) {
      logError("sub file size too large, ignoring: %ld\n", (long)size);
      continue;
    }
    copyString(header, line, sizeof(header));
    if (!readRawLine(file, name, (int32_t)sizeof(name))) break;
    name[RAW_SNAP_NAME_CHARS] = '\0';
    result = loadRawEntry(store, file, header, name, size);
    if (pumpTimer.isDue()) {
      char row[100];
      snprintf(row, sizeof(row), "   %ld files, %lu mb", (long)store->getTextCount(),
               (unsigned long)store->getAllocatedMB());
      LoadRowLetters letters;
      letters.set(0, '2', 70);
      writeLoadingRow(this, RAW_SNAP_PROGRESS_ROW, row, letters);
      dispatchPendingMessages();
    }
  }
  fclose(file);
  if (!noRedraw) {
    host->composeScreen();
    host->redraw();
  }
  return result;
}
