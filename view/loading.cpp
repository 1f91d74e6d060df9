// The View's part of loading and of keeping its texts current: Open and
// Append, the pickers, reloads and wraps, the clip texts, dropped files and
// the file monitor. Each method is the view's name for an operation of its
// load target (text/loadtarget.h), which does the work on the texts; what
// that needs of the window comes back through its host (view/viewhost.h). Only what
// is the view's own stays here: the record flags a load leaves behind and
// the wrap column of the text under the mouse.
#include "view/view.h"

#include "lib/result.h"
#include "settings/busyguard.h"
#include "settings/config.h"
#include "text/textblock.h"
#include "text/reload.h"
#include "text/reloadsupport.h"
#include "text/tabguess.h"

// ---- Open and Append -------------------------------------------------------------

int View::openOrAppend(int32_t flags, const char* name) { return load.openOrAppendTexts(flags, name); }

int View::loadTexts(const char* name, int32_t flags, StringTable* nameList) {
  return load.loadIntoStore(name, flags, nameList);
}

int View::fastLoadRawSnapfile(const char* path, bool noRedraw) { return load.loadRawSnapfile(path, noRedraw); }

void View::showCacheInfo(int32_t mode) { load.showDownloadCache(mode); }

void View::setSubfileFlags(bool hasRecords, bool isShortPrefix) {
  load.hasFileRecords = hasRecords ? 1 : 0;
  load.shortPrefix = isShortPrefix ? 1 : 0;
  if (hasRecords) subfileSelection = 1;
  if (liveConfig.fixedTabSize == 0) search.state.tabSize = tabSizeGuess.getTabSize();
}

// ---- pickers ---------------------------------------------------------------------

const char* View::pickFileToOpen(const char* title) { return load.askFileToOpen(title); }

const char* View::pickFolderOrFile(const char* title) { return load.askFolderOrFile(title); }

const char* View::pickSaveFileName(const char* title, const char* defaultName) {
  return load.askSaveFileName(title, defaultName);
}

int32_t View::runByNameDialog(bool append, char* text, int32_t textSize) { return load.askByName(append, text, textSize); }

// ---- reloads and wraps -------------------------------------------------------------

int View::waitWhileBusy(const char* operationName) { return load.waitForBusyViews(operationName); }

void View::onActivateApp(bool active) { load.noteApplicationActive(active); }

void View::rememberTopLine() { load.rememberTop(); }

void View::restoreTopLine() { load.restoreTop(); }

int View::reloadScan(int32_t flags, const char* fileName, TextBlock* block, int32_t wrapColumn, bool stream) {
  return load.scanTextsForReload(flags, fileName, block, wrapColumn, stream);
}

int View::reloadText(TextBlock* block) { return load.reloadOneText(block); }

// The text under the mouse, wrapped at the right edge of the window.
int View::wrapCurrentFile(bool stream) {
  if (!hover.currentFile[0] || busyMode != 0) return RESULT_NOTHING_DONE;
  if (!commitAllEditorsFor(&load)) return RESULT_NOTHING_DONE;
  int32_t column = WRAP_DEFAULT_COLUMN;
  if (charWidth > 0) column = (clientW - (isWide() ? WRAP_MARGIN_WIDE : WRAP_MARGIN)) / charWidth;
  if (column < 1) column = 1;
  // the number of texts wrapped; a refusal is shown or logged there
  (void)reloadScan(RELOAD_NO_TIME_LIMIT, hover.currentFile, nullptr, column, stream);
  return RESULT_DONE;
}

// ---- clip texts and the clipboard ------------------------------------------------------

int View::loadClip(int32_t type, bool automatic) { return load.loadClipText(type, automatic); }

int View::fillClipText(TextBlock* block, int32_t flags, int32_t* outLines, int64_t* outChars) {
  return load.fillClipBlock(block, flags, outLines, outChars);
}

int View::jumpToClipText(bool toBottom, int32_t offset) { return load.jumpToClipBlock(toBottom, offset); }

int View::loadClipboardFileNames(bool append) { return load.loadClipboardNames(append); }

void View::handleClipboardChange() { load.onClipboardChange(); }

int View::showClipboardDialog() { return load.openClipboardDialog(); }

// ---- dropped files ----------------------------------------------------------------------

void View::armDropTimer() { load.startDropTimer(); }

void View::loadDroppedFiles() { load.loadDrop(); }

// ---- the file monitor and the last edited position ---------------------------------------

void View::startFileMonitor(const char* path, int32_t delay) { load.startMonitor(path, delay); }

void View::stopFileMonitor(bool verbose) { load.stopMonitor(verbose); }

void View::checkMonitoredFile() { load.checkMonitor(); }

void View::setLastEditPosition(const char* fileName, int32_t line, int32_t column) {
  load.setLastEdit(fileName, line, column);
}

void View::clearLastEditPosition() { load.clearLastEdit(); }
