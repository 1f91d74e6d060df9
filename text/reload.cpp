// The reload scan (changed files read again, texts wrapped at a column), the
// reload of one text and the automatic reload on activation.
//
// A reload reads the file into a fresh block first; only a complete read
// replaces the old text, which otherwise stays as it was, with a message.
// Every view keeps its top line on its text across the scan (rememberTopLines,
// restoreTopLines) and the bookmarks are anchored around it.
#include "text/reload.h"

#include <cstdio>
#include <cstring>

#include "lib/basic.h"
#include "lib/coi/coi.h"
#include "lib/fileset/snapwriter.h"
#include "lib/fileset/walk.h"
#include "lib/osfile.h"
#include "lib/paths.h"
#include "lib/port.h"
#include "lib/result.h"
#include "settings/busyguard.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "settings/startupenv.h"
#include "text/loadcore.h"
#include "text/loadhooks.h"
#include "text/loadstats.h"
#include "text/loadtarget.h"
#include "text/loadwindow.h"
#include "text/rebuildbookmarks.h"
#include "text/reloadsupport.h"
#include "text/textblock.h"
#include "text/texteditors.h"
#include "text/textstore.h"

bool applicationActive = false;

// ---- the reload of one text ---------------------------------------------------------

namespace {
// Hands the text, index and file state of from over to to; from keeps only
// its name. to keeps its name, wrap settings, edit buffer and place.
void takeTextOf(TextBlock* to, TextBlock* from) {
  to->reset(1);
  to->text = from->text;
  to->ownsText = from->ownsText;
  to->used = from->used;
  to->capacity = from->capacity;
  to->lineCount = from->lineCount;
  to->indexCapacity = from->indexCapacity;
  to->lineStarts = from->lineStarts;
  to->lineFlags = from->lineFlags;
  to->mtime = from->mtime;
  to->size = from->size;
  to->seenSize = from->seenSize;
  to->colourText = from->colourText;
  from->text = nullptr;
  from->ownsText = false;
  from->used = from->capacity = 0;
  from->lineCount = from->indexCapacity = 0;
  from->lineStarts = nullptr;
  from->lineFlags = nullptr;
}

// Writes the file through the snapfile writer into fresh. The writer's result.
int32_t writeFileInto(TextBlock* fresh, const char* name, bool fastLoad) {
  treeLoad.headerState = HEADER_PASS_ALL;
  treeLoad.begin();
  treeLoad.targetStore = nullptr;
  treeLoad.targetBlock = fresh;
  treeLoad.quiet = 1;
  treeLoad.walk.resnap = 0;
  loadStartTick = (int64_t)getTicks();
  int32_t savedWrap = globalOptions.wrapColumn;
  uint8_t savedRewrap = globalOptions.rewrap;
  globalOptions.wrapColumn = 0;
  globalOptions.rewrap = 0;

  int32_t result = fastLoad ? 0 : fresh->openForAdding();
  if (result == 0) {
    treeLoad.walk.explicitList = 1;
    Coi file(name, nullptr);
    result = writeSnapEntry(treeLoad.walk, &file);
    treeLoad.walk.explicitList = 0;
  }
  if (!fastLoad && fresh->open) {
    if (result == 0) result = fresh->ensureRecordHeader();
    int closed = fresh->close();
    if (result == 0) result = closed;
  }

  globalOptions.wrapColumn = savedWrap;
  globalOptions.rewrap = savedRewrap;
  treeLoad.end();
  treeLoad.quiet = 0;
  treeLoad.walk.resnap = 0;
  return result;
}
}  // namespace

int LoadTarget::reloadOneText(TextBlock* block) {
  if (!block || !block->name) return RESULT_NOTHING_DONE;
  const char* name = block->name;
  // A file that cannot be opened now would leave only its header behind.
  FILE* probe = openFile(name, "rb");
  if (!probe) {
    return logError("cannot read %s%s, the loaded text stays as it was.", name, pathRefusalReason(name)) +
           RESULT_REPORTED;
  }
  fclose(probe);

  if (block->editBuffer && block->editors) block->editors->closeEditorsOf(block);
  TextBlock fresh(block->store);
  fresh.wrapColumn = 0;
  if (fresh.setFileName(name) != 0) return RESULT_REPORTED;
  int32_t result = writeFileInto(&fresh, name, liveConfig.fastLoad != 0);
  if (result != 0 || !fresh.text || fresh.lineCount == 0) {
    if (result < RESULT_REPORTED || isStopResult(result))
      logError("cannot reload %s (%ld), the loaded text stays as it was.", name, (long)result);
    return isStopResult(result) ? result : RESULT_REPORTED;
  }
  takeTextOf(block, &fresh);
  if (block->used > 0 && block->wrapColumn > 0) {
    if (traceMode) logMessage("rewrap after reload: %d", (int)block->wrapColumn);
    (void)block->applyWrap(host->tabSize());   // reported there; the text stays unwrapped
  }
  if (block->store) block->store->invalidateUnsavedCount();
  return RESULT_DONE;
}

// ---- the scan -------------------------------------------------------------------------

// Wraps text at wrapColumn, or unwraps it when it is wrapped so already.
// False when the text refuses a wrap (said on the status line).
static bool toggleWrap(LoadTarget* target, TextBlock* text, int32_t wrapColumn, bool stream) {
  const char* refusal = text->getWrapRefusal();
  if (refusal) {
    showReloadStatusf(target, "%s cannot be wrapped.", refusal);
    return false;
  }
  if (text->wrapColumn == wrapColumn && text->streamWrap == stream) {
    text->wrapColumn = 0;
    text->streamWrap = false;
    showReloadStatus(target, "no wrap", true);
  } else {
    text->wrapColumn = wrapColumn;
    text->streamWrap = stream;
    showReloadStatusf(target, "%swrap at %ld", stream ? "stream " : "", (long)wrapColumn);
  }
  target->host->holdStatus(WRAP_STATUS_HOLD_MS);
  (void)text->applyWrap(target->host->tabSize());   // reported there; the text stays unwrapped
  return true;
}

namespace {
// What one reload scan counted and found.
struct ReloadScanTally {
  int32_t handled = 0, examined = 0, maskMatches = 0, maskSkips = 0, sizeSkips = 0, visited = 0;
  num skippedMb = 0;
  bool stopped = false, prepared = false, reloadedAny = false, nameMatched = false;
};
}  // namespace

// The end of a scan: the lines renumbered and the views put back where
// anything was reloaded, the outcome reported, the filter modes restored.
static void finishReloadScan(LoadTarget* target, const ReloadScanTally& tally, const char* fileName,
                             const TextBlock* block, bool wrapping, bool useMask) {
  if (tally.handled > 0) {
    (void)target->store->renumberLines();   // reported there
    if (!block && !wrapping) showReloadStatusf(target, "[info] %ld files %s.", (long)tally.handled, "reloaded");
    if (tally.prepared) target->bookmarks->reanchorAfterReload(*target, tally.reloadedAny);
    for (int32_t i = 0; i < viewListCount(); i++)
      if (LoadTarget* view = viewListAt(i)) view->host->invalidatePathSelection();
    busyMode = 0;
    restoreTopLines(true);
  } else {
    if (tally.prepared) target->bookmarks->reanchorAfterReload(*target, false);
    busyMode = 0;
    if (fileName && !tally.nameMatched) {
      logError("unknown filename, cannot reload:");
      logMessage("[error] %s", fileName);
    } else if (!block && !tally.stopped) {
      logMessage("none of %ld files changed.", (long)tally.examined);
    }
  }
  if (useMask) {
    if (tally.maskMatches > 0)
      logMessage("mask match=%ld skip=%ld", (long)tally.maskMatches, (long)tally.maskSkips);
    else
      logMessage("![error] no filenames match the auto reload limit mask.");
  }
  target->reloadSkippedFiles = tally.sizeSkips;
  target->reloadSkippedMb = (int32_t)tally.skippedMb;
  if (tally.sizeSkips > 0) {
    char text[120];
    snprintf(text, sizeof(text), "%ld file reloads skipped by size (%ld mb)", (long)tally.sizeSkips,
             (long)tally.skippedMb);
    showReloadStatus(target, text, false);
    logMessage("[note] %ld files (%ld mb) skipped by reloaddelayonsize.", (long)tally.sizeSkips, (long)tally.skippedMb);
    logMessage("[blue] click on rlarge to load them as well.");
  }
  if (tally.prepared) target->host->restoreAllFilterModes(3113);
  redrawAllViewsBelow();
}

int LoadTarget::scanTextsForReload(int32_t flags, const char* fileName, TextBlock* block, int32_t wrapColumn,
                                   bool stream) {
  if (busyMode != 0 || !store) return 0;
  if (!commitAllEditorsFor(this)) return 0;
  if (block && !block->name) return 0;
  BusyGuard guard(2, this);
  if (waitForBusyViews("reload") != 0) return 0;

  rememberTopLines();
  resetLoadStats(0);
  store->resetLookupCache();
  int64_t startTick = (int64_t)port.getTicks();
  int64_t reloadMillis = 0;   // spent reloading: not counted against the time limit
  int64_t lastRedraw = startTick;
  bool useMask = (flags & RELOAD_AUTOMATIC) && vlConfig.isAutoReloadMaskActive();
  const char* mask = vlConfig.getAutoReloadMask();
  num sizeLimitMb = vlConfig.getReloadDelaySizeMb();
  bool sizeDelay = (flags & RELOAD_AUTOMATIC) && !(flags & RELOAD_IGNORE_SIZE) && sizeLimitMb > 0;
  bool wrapping = wrapColumn > 0;

  ReloadScanTally tally;

  for (uint32_t i = 0; i < store->getTextCount() && !tally.stopped; i++) {
    TextBlock* text = store->getBlock((int32_t)i);
    if (block && text != block) continue;
    if (!block) {
      if (text->clipText && !wrapping) continue;
      if (fileName) {
        if (!text->name || compareNamesTrimmed(text->name, fileName, 1) != 0) continue;
        tally.nameMatched = true;
        if (traceMode) logMessage("check %s", text->name);
      }
      if (useMask) {
        if (!text->name || !matchesPrefixList(text->name, mask)) {
          tally.maskSkips++;
          continue;
        }
        tally.maskMatches++;
      }
      // The store's header and built-in parts have no file to check, but
      // they were examined all the same and count so.
      if (!text->name) {
        tally.examined++;
        text->lastCheckTick = (num)getTicks();
        continue;
      }
    }
    tally.examined++;
    text->lastCheckTick = (num)getTicks();

    if (wrapping && !text->canBeWrapped()) {
      showReloadStatus(this, "cannot wrap this text", true);
      if (traceMode) logMessage("text time %ld", (long)text->mtime);
      tally.stopped = true;
      break;
    }
    if (text->editBuffer) {
      if (text->getEditState() == 2) {
        if (block || fileName)
          showReloadBlueStatusf(this, "file in edit, no reload.");
        else
          logMessage("[note] in edit, no reload: %s", text->name);
        continue;
      }
      if (text->editors) text->editors->closeEditorsOf(text);
    }

    int reason = 0;
    bool changed = wrapping || (flags & RELOAD_FORCE) || text->checkFileChanged(&reason) != 0;
    if (changed) {
      if (!tally.prepared) {
        host->leaveAllFilterModes(true);
        killAllViewTimers();
        bookmarks->anchorBeforeReload(*this);
        tally.prepared = true;
        if (!wrapping) logMessage("[info] :reloading:");
      }
      if (wrapping) {
        if (toggleWrap(this, text, wrapColumn, stream)) tally.handled++;
      } else {
        showReloadStatusf(this, "[blue] %s", text->name);
        num megabytes = text->seenSize / RELOAD_MB;   // the size the change check saw
        if (megabytes == 0) megabytes = text->used / RELOAD_MB;
        if (sizeDelay && megabytes > sizeLimitMb) {
          logMessage("[blue] skip by reloaddelayonsize: %s", text->name);
          tally.sizeSkips++;
          tally.skippedMb += megabytes;
        } else {
          int64_t before = (int64_t)port.getTicks();
          int result = reloadOneText(text);
          reloadMillis += (int64_t)port.getTicks() - before;
          tally.handled++;
          if (result == RESULT_DONE) tally.reloadedAny = true;
          if (isStopResult(result)) tally.stopped = true;
        }
      }
    } else if (traceMode) {
      logMessage("no change: %s (%d)", text->name, reason);
    }

    if (block) break;
    int64_t now = (int64_t)port.getTicks();
    int64_t netto = now - startTick - reloadMillis;
    if (!(flags & RELOAD_NO_TIME_LIMIT) && netto > (int64_t)liveConfig.reloadScanMaxTime) {
      // The texts not checked stay as they are until the next scan.
      logMessage("[blue] reload scan maxtime reached (%ld)", (long)(liveConfig.reloadScanMaxTime / 1000));
      logMessage("scan stopped, system possibly overloaded.");
      if (traceMode) logMessage("brutto %ld netto %ld", (long)(now - startTick), (long)netto);
      break;
    }
    if (fileName) continue;
    tally.visited++;
    if (now - lastRedraw >= RELOAD_REDRAW_MS) {
      lastRedraw = now;
      host->redraw();
    }
    if (tally.visited % RELOAD_PUMP_EVERY == 0) dispatchPendingMessages();
    if (userAbort) {
      logMessage("reload scan stopped.");
      userAbort = 0;
      tally.stopped = true;
    }
  }

  finishReloadScan(this, tally, fileName, block, wrapping, useMask);
  return tally.handled;
}

// ---- the automatic reload on activation ---------------------------------------------------

void LoadTarget::noteApplicationActive(bool active) {
  bool wasActive = applicationActive;
  applicationActive = active;
  if (!active || wasActive || !startupDone) return;
  for (int32_t i = 0; i < viewListCount(); i++)
    if (LoadTarget* view = viewListAt(i)) {
      view->reloadSkippedFiles = 0;
      view->reloadSkippedMb = 0;
      view->autoReloadPostponed = 0;
    }
  bool autoReload = vlConfig.isAutoReload();
  bool autoConfig = liveConfig.autoLoadConfig != 0;
  bool unsaved = false;
  if (store)
    for (uint32_t i = 0; i < store->getTextCount() && !unsaved; i++)
      unsaved = store->getBlock((int32_t)i)->getEditState() == 2;
  if (unsaved) {
    if (autoReload || autoConfig) showReloadBlueStatusf(this, "Editor(s) have unsaved changes, no reload.");
    return;
  }
  if (autoReload) {
    const char* skipped = nullptr;
    if (isKeyHeld(KEY_CODE_SHIFT_HELD))
      skipped = "AutoReload skipped by SHIFT key.";
    else if (isKeyHeld(KEY_CODE_CONTROL_HELD))
      skipped = "AutoReload skipped by CTRL key.";
    else if (isKeyHeld(KEY_CODE_ALT_HELD))
      skipped = "AutoReload skipped by ALT key.";
    if (skipped) {
      showReloadStatus(this, skipped, true);
      autoReloadPostponed = 1;
    } else {
      setViewWindowTimer(this, VIEW_TIMER_AUTO_RELOAD, ACTIVATE_TIMER_MS);
    }
  } else if (autoConfig) {
    setViewWindowTimer(this, VIEW_TIMER_CONFIG_CHECK, ACTIVATE_TIMER_MS);
  }
}
