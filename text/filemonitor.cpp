// The file monitor of a view and the view's last edited position.
#include "text/filemonitor.h"

#include <cstdio>
#include <cstring>

#include "lib/fileset/filedigest.h"
#include "lib/md5.h"
#include "lib/osfile.h"
#include "settings/busyguard.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "text/filtermode.h"
#include "text/loadtarget.h"
#include "text/loadwindow.h"
#include "text/reload.h"
#include "text/reloadsupport.h"
#include "text/textblock.h"
#include "text/textstore.h"

// Watches the file behind one text of a view and reloads the text when the file changes.
// startMonitor stores the path and arms a timer, and checkMonitor does the work of one tick: it
// finds the text, compares the file and either reloads, waits on or gives up after a quiet period.
// An empty monitoredPath means that nothing is watched, so stopping clears it along with the
// timer. The last functions keep the view's last edited position, which the monitor does not use.
uint8_t fileMonitorDeepCheck = 0;

// Byte of monitorDigest behind the 16 digest bytes: set once a digest is stored.
static const int DIGEST_KNOWN_MARK = MD5_DIGEST_SIZE;

// Answers -1 when the file cannot be opened and -2 when its size cannot be found, so any negative
// result means unknown, while 0 is a real empty file.
num getFileSize64(const char* path) {
  FILE* file = openFile(path, "rb");
  if (!file) return -1;
  num size = sizeOfOpenFile(file);
  fclose(file);
  return size < 0 ? -2 : size;
}

bool anyFileMonitorActive() {
  for (int32_t i = 0; i < viewListCount(); i++)
    if (LoadTarget* view = viewListAt(i))
      if (view->isMonitoring()) return true;
  return false;
}

void stopAllFileMonitors(bool verbose) {
  for (int32_t i = 0; i < viewListCount(); i++)
    if (LoadTarget* view = viewListAt(i))
      if (view->isMonitoring()) view->stopMonitor(verbose);
}

// ---- the monitor of one view ------------------------------------------------------------

void LoadTarget::startMonitor(const char* path, int32_t delay) {
  killViewWindowTimer(this, VIEW_TIMER_FILE_MONITOR);
  copyString(monitoredPath, path, MONITOR_PATH_SIZE);
  // Also clears the mark behind the digest, so the first deep check of the new file records a
  // digest instead of comparing with the old file's.
  memset(monitorDigest, 0, sizeof(monitorDigest));
  monitorDelay = delay < MONITOR_MIN_DELAY_MS ? MONITOR_MIN_DELAY_MS : delay;
  // The quiet period is counted from the start, so a file that never changes is still given up in
  // time.
  monitorLastChange = (int64_t)getTicks();
  setViewWindowTimer(this, VIEW_TIMER_FILE_MONITOR, monitorDelay);
}

void LoadTarget::stopMonitor(bool verbose) {
  // Taken before the path is wiped below, so the message appears only if a monitor was really
  // running.
  bool wasActive = isMonitoring();
  killViewWindowTimer(this, VIEW_TIMER_FILE_MONITOR);
  monitoredPath[0] = '\0';
  if (verbose && wasActive) logMessage("filemon stopped by other operation.");
  host->redraw();
}

namespace {
void placeOnText(LoadTarget* view, TextBlock* text) {
  int32_t top;
  if (strstr(liveConfig.fileMonitorOptions, "bottom")) {
    top = text->endLine - 1 - view->host->rows() + MONITOR_BOTTOM_MARGIN;
    if (top < text->firstLine) top = text->firstLine - MONITOR_SHORT_MARGIN;
  } else {
    top = text->firstLine - MONITOR_TOP_MARGIN;
  }
  int32_t last = view->store->getLineCount() - 1;
  if (top > last) top = last;
  // Must follow the limit to last, which is -1 in an empty store.
  if (top < 0) top = 0;
  view->host->setTopLine(top);
}

// Reloads the text by force; the wait until the next check (ms).
int32_t reloadMonitoredText(LoadTarget* view, TextBlock* text, int32_t* outReloaded) {
  int64_t before = (int64_t)getTicks();
  int32_t reloaded = view->scanTextsForReload(RELOAD_NO_TIME_LIMIT | RELOAD_FORCE, view->monitoredPath, text, 0, false);
  int64_t took = (int64_t)getTicks() - before;
  int32_t wait = view->monitorDelay;
  // Slow reloads stretch the wait to twice their time: with a delay of 500, a reload of 400 ms
  // gives 800, one of 200 ms keeps 500. monitorDelay itself stays, so the next check without a
  // change goes back to it.
  if (2 * took > view->monitorDelay) {
    wait = (int32_t)(2 * took);
    logMessage("filemon: %ld reloaded in %ld, forcing %ld delay", (long)reloaded, (long)took, (long)wait);
  } else if (traceMode) {
    logMessage("file monitor: %ld reloaded in %ld msec", (long)reloaded, (long)took);
  }
  *outReloaded = reloaded;
  return wait;
}
}  // namespace

void LoadTarget::checkMonitor() {
  // A tick that comes after the path was cleared ends here without arming the timer again.
  if (!monitoredPath[0]) {
    logMessage("stopping file monitor.");
    return;
  }
  if (!commitAllEditorsFor(this)) return;
  // The store answers no name while a load or reload runs: ask again later.
  if (busyMode != 0) {
    logMessage("repeating filemon during reload.");
    setViewWindowTimer(this, VIEW_TIMER_FILE_MONITOR, monitorDelay);
    return;
  }
  // Found as a jump finds a named file: a bare name or another letter case will do.
  TextBlock* text = host->findJumpTarget(monitoredPath);
  if (!text) {
    char status[MONITOR_PATH_SIZE + 40];
    snprintf(status, sizeof(status), "filemon: no matching file: \"%s\"", monitoredPath);
    showReloadStatus(this, status, false);
    // Clearing the path ends the monitoring, as the text is no longer in the store.
    monitoredPath[0] = '\0';
    host->redraw();
    return;
  }
  if (host->filterMode() != FILTER_MODE_NONE) {
    // The filter goes first because the placement uses line numbers of the whole store.
    host->leaveFilterMode();
    placeOnText(this, text);
  }

  // The monitored path may be a bare name: the file is the text's.
  const char* file = text->name ? text->name : monitoredPath;
  int reason = 0;
  bool changed = text->checkFileChanged(&reason) != 0;
  num size = getFileSize64(file);
  // A negative size means the file could not be read just now and does not count as a change.
  if (size >= 0 && size != text->size) changed = true;
  // The digest needs the file's whole content, so it is computed only when the cheaper tests found
  // nothing.
  if (!changed && text->name && fileMonitorDeepCheck) {
    uint8_t digest[MD5_DIGEST_SIZE];
    if (getFileDigest(file, digest) == 0) {
      bool known = monitorDigest[DIGEST_KNOWN_MARK] != 0;
      // The first digest has nothing to be compared with and is no change. Each later one replaces
      // the stored digest, so one change is noticed once.
      changed = known && memcmp(digest, monitorDigest, MD5_DIGEST_SIZE) != 0;
      memcpy(monitorDigest, digest, MD5_DIGEST_SIZE);
      monitorDigest[DIGEST_KNOWN_MARK] = 1;
    }
  }

  if (changed) {
    int32_t reloaded = 0;
    int32_t wait = reloadMonitoredText(this, text, &reloaded);
    // If nothing was reloaded, the check goes on as if the file were unchanged, and the quiet
    // period keeps running.
    if (reloaded > 0) {
      placeOnText(this, text);
      monitorLastChange = (int64_t)getTicks();
      setViewWindowTimer(this, VIEW_TIMER_FILE_MONITOR, wait);
      logMessage("filemon: running");
      host->composeScreen();
      host->redraw();
      return;
    }
  }
  int64_t idle = (int64_t)getTicks() - monitorLastChange;
  // With fileMonitorWait at 60000, a minute without a successful reload ends the monitoring.
  if (idle >= liveConfig.fileMonitorWait) {
    logMessage("[note] file monitor stops, no changes for %ld msec.", (long)idle);
    int32_t reloaded = 0;
    // One last forced reload before stopping picks up a change the tests above did not notice; its
    // count and wait are not needed.
    reloadMonitoredText(this, text, &reloaded);
    placeOnText(this, text);
    monitoredPath[0] = '\0';
    killViewWindowTimer(this, VIEW_TIMER_FILE_MONITOR);
    host->composeScreen();
    host->redraw();
    return;
  }
  setViewWindowTimer(this, VIEW_TIMER_FILE_MONITOR, monitorDelay);
}

// ---- the last edited position ------------------------------------------------------------

void LoadTarget::setLastEdit(const char* fileName, int32_t line, int32_t column) {
  // A null name is stored as an empty one, so passing null, 0 and 0 gives the same state as
  // clearLastEdit.
  copyString(lastEditFile, fileName ? fileName : "", MONITOR_PATH_SIZE);
  lastEditLine = line;
  lastEditColumn = column;
}

void LoadTarget::clearLastEdit() {
  lastEditFile[0] = '\0';
  lastEditLine = 0;
  lastEditColumn = 0;
}
