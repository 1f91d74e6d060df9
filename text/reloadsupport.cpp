// Text reload support: the wrap and edit refusals, the shadow copy that keeps
// the unwrapped text of a wrapped block, the wrap itself, the wait for other
// busy views, stopping the view timers and keeping the views' top lines.
//
// Wrapping never changes the length of a text: it turns blanks into LFs
// (and, in stream mode, LFs into blanks), always starting again from the
// shadow copy, so that unwrapping gives the text back byte for byte.
#include "lib/port.h"
#include "text/reloadsupport.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/result.h"
#include "settings/busyguard.h"
#include "settings/messagelog.h"
#include "text/inuse.h"
#include "text/loadcore.h"
#include "text/loadhooks.h"
#include "text/loadtarget.h"
#include "text/loadwindow.h"
#include "text/textblock.h"
#include "text/textstore.h"

static const char* const INTRO_NAME = "// intro";
static const int32_t INTRO_PROTECTED_LINES = 9;   // lines of the intro text the editor must not touch
static const int32_t STATUS_BUFFER = 600;

// ---- the views --------------------------------------------------------------------

const ViewTable* viewTable = nullptr;

int32_t viewListCount() { return viewTable ? viewTable->count() : 0; }
LoadTarget* viewListAt(int32_t i) { return viewTable ? viewTable->at(i) : nullptr; }

void redrawAllViewsBelow() {
  for (int32_t i = 0; i < viewListCount(); i++)
    if (LoadTarget* view = viewListAt(i))
      view->host->redraw();
}

// ---- status helpers -----------------------------------------------------------------

void showReloadStatus(LoadTarget* view, const char* text, bool redraw) {
  if (view) view->host->setStatus(text, redraw, false);
}

void showReloadStatusf(LoadTarget* view, const char* format, ...) {
  char text[STATUS_BUFFER];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  showReloadStatus(view, text, true);
}

void showReloadBlueStatusf(LoadTarget* view, const char* format, ...) {
  char text[STATUS_BUFFER];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  logMessage("[blue] %s", text);
  if (view) {
    view->host->setStatus(text, true, true);
    view->host->holdStatus(BLUE_STATUS_HOLD_MS);
  }
}

// ---- view timers -------------------------------------------------------------------------

// The armed timers are kept here as well as in the window (the platform
// port's timers), so that what is armed can be asked on every system.

namespace {
const int ARMED_TIMER_SLOTS = 64;
struct ArmedTimer {
  const LoadTarget* view;   // null: free slot
  int32_t id;
  int32_t ms;
};
ArmedTimer armedTimers[ARMED_TIMER_SLOTS];
}  // namespace

void setViewWindowTimer(LoadTarget* view, int32_t id, int32_t ms) {
  if (view) port.setTimer(view->window, id, ms);
  ArmedTimer* freeSlot = nullptr;
  for (ArmedTimer& t : armedTimers) {
    if (t.view == view && t.id == id) {
      t.ms = ms;
      return;
    }
    if (!t.view && !freeSlot) freeSlot = &t;
  }
  if (freeSlot) *freeSlot = {view, id, ms};
}

void killViewWindowTimer(LoadTarget* view, int32_t id) {
  if (view) port.killTimer(view->window, id);
  for (ArmedTimer& t : armedTimers)
    if (t.view == view && t.id == id) t = {nullptr, 0, 0};
}

int32_t getArmedViewTimer(const LoadTarget* view, int32_t id) {
  for (const ArmedTimer& t : armedTimers)
    if (t.view == view && t.id == id) return t.ms;
  return -1;
}

void killAllViewTimers() {
  for (int32_t i = 0; i < viewListCount(); i++) {
    LoadTarget* view = viewListAt(i);
    if (!view) continue;
    for (int32_t id = VIEW_TIMER_FIRST; id <= VIEW_TIMER_LAST; id++) {
      if (id == VIEW_TIMER_FILE_MONITOR && busyMode != 0) continue;
      killViewWindowTimer(view, id);
    }
    view->host->dropSearch();
  }
}

// ---- waiting for other views -------------------------------------------------------------

// The wait pumps the messages between its tries: the other views' handlers
// can only end through the message loop, and the window must keep painting
// and answering ESC meanwhile.
int LoadTarget::waitForBusyViews(const char* operationName) {
  int32_t inHandler = 0;
  for (int32_t round = 0; round < BUSY_WAIT_ROUNDS; round++) {
    inHandler = countViewsInUse();
    if (inHandler <= 1) return 0;
    dispatchPendingMessages();
    sleepWhileLoading(BUSY_WAIT_STEP_MS);
  }
  inHandler = countViewsInUse();
  if (inHandler <= 1) return 0;
  showReloadStatus(this, "#busy timeout error", false);
  logError("busy timeout reached (%lu)", (unsigned long)inHandler);
  logError("... %s cancelled.", operationName ? operationName : "operation");
  return 1;
}

// ---- top lines ------------------------------------------------------------------------------

void LoadTarget::rememberTop() {
  rememberedTopBlock = 0;
  rememberedTopOffset = 0;
  if (!store) return;
  int notFound = 0;
  int32_t topLine = host->topLine();
  int32_t index = store->getBlockIndexForLine(topLine, &notFound);
  if (notFound || index < 0) return;
  TextBlock* block = store->getBlock(index);
  if (!block || topLine < block->firstLine) return;
  rememberedTopBlock = index;
  rememberedTopOffset = topLine - block->firstLine;
}

void LoadTarget::restoreTop() {
  if (rememberedTopBlock != 0 || rememberedTopOffset != 0) {
    if (store && rememberedTopBlock < (int32_t)store->getTextCount())
      host->setTopLine(store->getBlock(rememberedTopBlock)->firstLine + rememberedTopOffset);
  }
  rememberedTopBlock = 0;
  rememberedTopOffset = 0;
}

void rememberTopLines() {
  for (int32_t i = 0; i < viewListCount(); i++)
    if (LoadTarget* view = viewListAt(i)) view->rememberTop();
}

void restoreTopLines(bool recompose) {
  for (int32_t i = 0; i < viewListCount(); i++) {
    LoadTarget* view = viewListAt(i);
    if (!view) continue;
    view->restoreTop();
    if (recompose) view->host->composeScreen();
  }
}

// ---- wrap and edit refusals ----------------------------------------------------------------

bool TextBlock::canBeWrapped() const { return name && !open && !colourText && !helpText; }

const char* TextBlock::getWrapRefusal() const {
  if (editBuffer) return "text opened by editor(s)";
  if (open) return "text in loading state";
  if (colourText) return "interleaved color text";
  return nullptr;
}

const char* TextBlock::getEditRefusal(int32_t line) const {
  if (!name) return "text with undefined filename";
  if (!text) return "text with missing data";
  if (open) return "text in loading state";
  if (colourText) return "interleaved color text";
  if (helpText) return "internal help text";
  if (clipText) return "clipboard text";
  if (wrapColumn > 0) return "wrapped text";
  if (streamWrap) return "rewrapped text";
  if (shadow) return "text with shadow data";
  if (strcmp(name, INTRO_NAME) == 0 && line <= INTRO_PROTECTED_LINES) return "velm internal text";
  return nullptr;
}

// ---- the shadow copy ------------------------------------------------------------------------

int TextBlock::makeShadowCopy() {
  touch();
  if (shadow) return RESULT_DONE;
  num room = used + SHADOW_SPARE_BYTES;
  char* copy = (char*)malloc((size_t)room);
  if (!copy) return reportOutOfMemory(3105001, used) + RESULT_REPORTED;
  if (used > 0) memcpy(copy, text, (size_t)used);
  copy[used] = '\0';
  shadow = copy;
  shadowUsed = used;
  shadowCapacity = room;
  return RESULT_DONE;
}

int TextBlock::restoreShadowCopy() {
  touch();
  if (!shadow) return logError("int. #211231941") + RESULT_REPORTED;
  if (ownsText) free(text);
  text = shadow;
  ownsText = true;
  used = shadowUsed;
  capacity = shadowCapacity;
  shadow = nullptr;
  shadowUsed = shadowCapacity = 0;
  for (num i = 0; i < used; i++)
    if (text[i] == '\0') text[i] = '\n';
  text[used] = '\0';
  return buildLineIndex(nullptr) == 0 ? 0 : RESULT_REPORTED;
}

void TextBlock::dropShadowCopy() {
  touch();
  free(shadow);
  shadow = nullptr;
  shadowUsed = shadowCapacity = 0;
}

// ---- the wrap -------------------------------------------------------------------------------

int TextBlock::applyWrap(int32_t tabSize) {
  touch();
  if (wrapColumn <= 0) {
    if (shadow) return restoreShadowCopy();
    return logError("int. #211231952") + RESULT_REPORTED;
  }
  if (tabSize < 1) tabSize = WRAP_DEFAULT_TAB;
  if (!shadow && makeShadowCopy() != 0) return logError("cannot wrap the text.") + RESULT_REPORTED;
  if (!shadow || shadowUsed != used || !text) return logError("internal #18122802") + RESULT_REPORTED;
  for (num i = 0; i < used; i++) text[i] = shadow[i] == '\0' ? '\n' : shadow[i];
  text[used] = '\0';

  const char* prefix = store ? store->getRecordPrefixText() : "";
  size_t prefixLength = store ? (size_t)store->getRecordPrefixLength() : 0;
  char* t = text;
  num n = used;
  int32_t column = 0;
  int32_t keep = 0;     // line ends that stay because of an empty line
  int32_t header = 0;   // record header lines still to come
  bool blankRun = false;
  num wordStart = -1, lastBreak = -1;
  num i = 0;
  while (i < n) {
    char c = t[i];
    if (c == '\n') {
      if (keep == 0) {
        if (i + 1 >= n)
          keep = 1;
        else if (t[i + 1] == '\n' || (i + 2 < n && t[i + 1] == ' ' && t[i + 2] == '\n'))
          keep = 2;
      }
      if (keep == 0 && streamWrap && header == 0) {
        t[i] = c = ' ';   // joined into the paragraph; goes on as a blank
      } else {
        if (header > 0) header--;
        if (keep > 0) keep--;
        column = 0;
        wordStart = -1;
        blankRun = false;
        i++;
        continue;
      }
    }
    if (column == 0 && prefixLength > 0 && (i == 0 || t[i - 1] == '\n') && (num)prefixLength <= n - i &&
        strncmp(t + i, prefix, prefixLength) == 0)
      header = 2;
    if (c == ' ') {
      blankRun = true;
    } else if (blankRun) {
      wordStart = i;
      blankRun = false;
    }
    column = c == '\t' ? (column / tabSize + 1) * tabSize : column + 1;
    if (header == 0 && column > wrapColumn && wordStart > 0 && wordStart < n) {
      num at = wordStart - 1;
      if (at <= lastBreak) {
        logError("internal #31050021");
        break;
      }
      t[at] = '\n';
      column = 0;
      blankRun = false;
      lastBreak = at;
      i = wordStart;
      wordStart = -1;
      continue;
    }
    i++;
  }
  return buildLineIndex(nullptr) == 0 ? 0 : RESULT_REPORTED;
}
