// Clipboard automation (see clipauto.h): the switches, the duplicate filter,
// the arrival of a change and its handling, and the clipboard dialog's
// portable side.
#include "text/clipauto.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/result.h"
#include "settings/busyguard.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/startupenv.h"
#include "text/clipboard.h"
#include "text/loadcore.h"
#include "text/loadtarget.h"
#include "text/loadwindow.h"
#include "text/reloadsupport.h"

ClipAutomation clipAutomation;
static const char* const CLIP_LINE_WORD = "$clipline";

// ---- the record ---------------------------------------------------------------------

bool ClipAutomation::isActive() {
  return autoReload || autoAppend || search[0] || search[1] || search[2] || liveConfig.offerNames != 0;
}

void ClipAutomation::clear() {
  autoReload = autoAppend = 0;
  search[0] = search[1] = search[2] = 0;
  liveConfig.offerNames = 0;
}

bool ClipAutomation::raiseReadDelay() {
  int32_t* steps = liveConfig.clipAutoDelays;
  if (liveConfig.clipReadDelay < steps[1]) {
    liveConfig.clipReadDelay = steps[1];
    return true;
  }
  if (liveConfig.clipReadDelay < steps[2]) {
    liveConfig.clipReadDelay = steps[2];
    return true;
  }
  return false;
}

void clearClipDigests() {
  memset(clipAutomation.lastDigest, 0, sizeof(clipAutomation.lastDigest));
  memset(clipAutomation.scratchDigest, 0, sizeof(clipAutomation.scratchDigest));
}

void computeClipDigest(const char* text, num length, uint8_t* out16) {
  KFTMD5 digest;
  digest.update(text, (uint32_t)length);
  memcpy(out16, digest.digest(), MD5_DIGEST_SIZE);
}

bool isPathSeparator(char c) { return c == '\\' || c == '/'; }

bool isClipDialogOpen() { return clipAutomation.dialogView != nullptr; }

// ---- the viewer chain ---------------------------------------------------------------------

#ifndef _WIN32
void* joinClipViewerChain(void*) { return nullptr; }
#endif

int setClipViewer() {
  if (clipAutomation.viewerJoined) return RESULT_DONE;
  if (viewListCount() <= 0) return logError("int. #161291") + RESULT_REPORTED;
  LoadTarget* first = viewListAt(0);
  if (!first) return logError("int. #161292") + RESULT_REPORTED;
  if (!first->window) return logError("int. #161293") + RESULT_REPORTED;
  clipAutomation.viewerOwn = first->window;
  clipAutomation.viewerNext = joinClipViewerChain(first->window);
  clipAutomation.viewerJoined = true;
  if (traceMode)
    logMessage("[blue] clipviewer set, next=%lxh, own=%lxh", (unsigned long)(uintptr_t)clipAutomation.viewerNext,
               (unsigned long)(uintptr_t)clipAutomation.viewerOwn);
  else
    logMessage("listening for clipboard changes.");
  return RESULT_DONE;
}

void forgetClipViewer() { clipAutomation.viewerJoined = false; }

void rejoinClipViewer(LoadTarget*) { (void)setClipViewer(); }   // reported there

// ---- a change arrives --------------------------------------------------------------------------

void noteClipboardChange(LoadTarget* view) {
  if ((int64_t)getTicks() < clipboardState.ownWriteUntil) {
    if (traceMode) logMessage("ignoring clip event after own write");
    return;
  }
  if (!startupDone || !view || view != viewListAt(0) || clipboardState.phase > 0) return;
  if (!clipboard.hasContent()) return;
  if (liveConfig.clipReadDelay <= CLIP_CHANGE_NOW)
    view->onClipboardChange();
  else
    setViewWindowTimer(view, VIEW_TIMER_CLIPBOARD, liveConfig.clipReadDelay);
}

void buildClipMaskText(const char* configured, const char* clipText, char* out, int32_t outSize) {
  int32_t limit = outSize - 1 < CLIP_SEARCH_TEXT_CHARS ? outSize - 1 : CLIP_SEARCH_TEXT_CHARS;
  int32_t n = 0;
  size_t wordLength = strlen(CLIP_LINE_WORD);
  for (const char* at = configured; *at && n < limit;) {
    if (strncmp(at, CLIP_LINE_WORD, wordLength) == 0) {
      // The first line only, and only printable bytes of it.
      for (const char* c = clipText ? clipText : ""; *c && *c != '\n' && *c != '\r' && n < limit; c++)
        if ((uint8_t)*c >= ' ') out[n++] = *c;
      at += wordLength;
    } else {
      out[n++] = *at++;
    }
  }
  out[n] = '\0';
}

namespace {
bool isBlankConfigured(const char* text) {
  for (; *text; text++)
    if (*text != ' ' && *text != '\t') return false;
  return true;
}

// The searches of views 1 to 3: the clipboard text only ever becomes a mask.
void runClipSearches(const char* clipText) {
  for (int32_t n = 0; n < CLIP_VIEWS; n++) {
    if (!clipAutomation.search[n]) continue;
    LoadTarget* target = viewListAt(n);
    if (!target) continue;
    char mask[CLIP_SEARCH_TEXT_CHARS + 1];
    if (!isBlankConfigured(liveConfig.clipPath[n])) {
      buildClipMaskText(liveConfig.clipPath[n], clipText, mask, sizeof(mask));
      target->host->setPathMask(mask);
    }
    if (!isBlankConfigured(liveConfig.clipFind[n])) {
      buildClipMaskText(liveConfig.clipFind[n], clipText, mask, sizeof(mask));
      target->host->setFindMask(mask);
    }
  }
}

// Offers the absolute names of the clipboard text.
void offerClipNames(LoadTarget* view, const char* text) {
  size_t length = strlen(text);
  if (length <= 2 || text[1] != ':' || !isPathSeparator(text[2])) return;
  int32_t lines = 0;
  for (const char* at = text; *at;) {
    size_t run = strcspn(at, "\r\n");
    if (run > 0) lines++;
    at += run;
    at += strspn(at, "\r\n");
  }
  snprintf(view->offerOpenLabel, OFFER_LABEL_SIZE, "open %ld clip URLs", (long)lines);
  snprintf(view->offerAppendLabel, OFFER_LABEL_SIZE, "append %ld clip URLs", (long)lines);
  view->host->showClipNameOffer();
  view->host->redraw();
}
}  // namespace

void LoadTarget::onClipboardChange() {
  if (busyMode != 0) {
    logMessage("can't handle clip change while loading");
    return;
  }
  if (clipboardState.phase > 0) return;
  ClipPhaseGuard phase;
  ClipSnapshotGuard snapshot;
  if (this != viewListAt(0) || !clipboard.hasContent()) return;

  int32_t rc = 0;
  num size = 0;
  char* text = clipboard.getText(&rc, true, &size, false);
  if (!text) {
    if (rc == CLIP_READ_NOTHING) return;
    if (rc == CLIP_READ_BUSY) {
      if (clipAutomation.raiseReadDelay()) {
        logMessage("[note] clipboard access conflict, using delay (%ld)", (long)liveConfig.clipReadDelay);
        logMessage("... an external application seems to have errors.");
        setViewWindowTimer(this, VIEW_TIMER_CLIPBOARD, liveConfig.clipReadDelay);
      } else {
        logMessage("[error] cannot read clipboard content (%ld)", (long)rc);
        logMessage("[note] you may try to increase the clipautodelay values");
      }
    } else {
      logMessage("[error] cannot read clipboard content (%ld)", (long)rc);
      logMessage("[note] there was an unrecoverable error, maybe out of mem");
    }
    return;
  }
  bool use = true;
  if (!liveConfig.clipAllowDups) {
    computeClipDigest(text, size, clipAutomation.scratchDigest);
    use = memcmp(clipAutomation.scratchDigest, clipAutomation.lastDigest, MD5_DIGEST_SIZE) != 0;
    memcpy(clipAutomation.lastDigest, clipAutomation.scratchDigest, MD5_DIGEST_SIZE);
  }
  if (!use) {
    if (traceMode) logMessage("skipping dup clip");
    free(text);
    return;
  }
  if (traceMode) logMessage("[blue] using clip \"%.50s\"", text);

  if (clipAutomation.autoReload || clipAutomation.autoAppend) {
    int result = loadClipText(clipAutomation.autoAppend ? CLIP_APPEND : CLIP_LOAD, true);
    if (result != RESULT_DONE && result != CLIP_REFUSED)
      logMessage("[note] failed to reload clipboard, rc %ld", (long)result);
    else if (result == RESULT_DONE && traceMode)
      logMessage("[blue] clipboard %s", clipAutomation.autoAppend ? "appended" : "reloaded");
    host->redraw();
  }
  if (liveConfig.offerNames != 0) offerClipNames(this, text);
  runClipSearches(text);
  free(text);
}

// ---- the dialog -------------------------------------------------------------------------------

#ifndef _WIN32
// No dialog outside Windows: as if cancelled.
int32_t runClipboardDialog(LoadTarget*) { return 0; }
#endif

int LoadTarget::openClipboardDialog() {
  if (clipAutomation.dialogView) {
    showReloadStatus(this, "close clip dialog in other view first", true);
    return RESULT_REPORTED;
  }
  int32_t applied = 0;
  {
    ClipPhaseGuard phase;
    clearClipDigests();
    clipAutomation.dialogView = this;
    applied = runClipboardDialog(this);
    clipAutomation.dialogView = nullptr;
    clearClipDigests();
  }
  if (applied && liveConfig.offerNames != 0) {
    (void)setClipViewer();   // reported there; the automation works without the chain
    host->redraw();
  }
  return applied ? 1 : 0;
}
