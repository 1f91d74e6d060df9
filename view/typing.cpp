// Searching as the user types: a key typed into a mask edits it and
// (re)starts the view's search timer; only when typing pauses does the pass
// run. The delay adapts to the rhythm (the keystroke ring of the last ten
// keys) and to the length of the mask: the first key of a word waits the
// whole base delay, fast typing and long masks wait less, and a search set
// without typing starts almost at once. Also the refresh timer that keeps
// fading status lines moving after a redraw.
#include <cstdio>
#include <cstring>

#include "lib/basic.h"
#include "lib/paths.h"
#include "lib/port.h"
#include "settings/busyguard.h"
#include "settings/commandline.h"
#include "settings/config.h"
#include "search/searchpass.h"
#include "settings/messagelog.h"
#include "text/viewtimers.h"
#include "view/typing.h"
#include "view/view.h"

TypingState typingState;

const int32_t MIN_SEARCH_DELAY_MS = 10;
const int32_t UNTYPED_SEARCH_DELAY_MS = 100;   // a forced delay applies only to typing
const int64_t RECENT_KEY_MS = 1000;
const int32_t SLOW_BASE_MS = 1000;              // from this base on the delay drops gently
const int32_t REFRESH_REARM_MS = 200;
const int32_t REFRESH_PERIOD_MS = 500;
const int32_t REFRESH_FAST_PERIOD_MS = 100;
const int64_t LOG_FADE_SECONDS = 6;
const int32_t TITLE_MASK_CHARS = 100;

// ---- platform bodies ---------------------------------------------------------------

#ifndef _WIN32
void refreshFindDialogWindow(View*) {}
void showViewWithoutActivating(View*) {}
bool isMouseOverWindow(void*) { return true; }
#endif


static int64_t now() { return (int64_t)port.getTicks(); }

// ---- the keystroke ring ----------------------------------------------------------------

void View::recordKeystroke(int32_t code) {
  memmove(typing.keyTicks + 1, typing.keyTicks, sizeof(typing.keyTicks[0]) * (KEY_RING_SIZE - 1));
  memmove(typing.keyCodes + 1, typing.keyCodes, sizeof(typing.keyCodes[0]) * (KEY_RING_SIZE - 1));
  typing.keyTicks[0] = now();
  typing.keyCodes[0] = code;
}

// ---- typing -------------------------------------------------------------------------------

// Removes the character before the cursor (backspace) or at it; true when one went.
static bool removeCharacter(char* text, int32_t* cursor, int32_t* scroll, bool beforeCursor) {
  int32_t length = (int32_t)strlen(text);
  if (*cursor > length) *cursor = length;
  int32_t at = beforeCursor ? *cursor - 1 : *cursor;
  if (at < 0 || at >= length) return false;
  memmove(text + at, text + at + 1, (size_t)(length - at));
  if (beforeCursor) {
    (*cursor)--;
    if (*scroll > 0) (*scroll)--;
  }
  return true;
}

static bool insertCharacter(char* text, int32_t* cursor, int32_t limit, int32_t key) {
  int32_t length = (int32_t)strlen(text);
  if (length >= limit || key <= 0 || key > 255) return false;
  if (*cursor > length) *cursor = length;
  if (*cursor < 0) *cursor = 0;
  memmove(text + *cursor + 1, text + *cursor, (size_t)(length - *cursor + 1));
  text[*cursor] = (char)key;
  (*cursor)++;
  return true;
}

void View::typeMaskKey(int32_t key) {
  if (isIntroTextOnly(nullptr)) return;
  if (key == KEY_ENTER || key == KEY_ESCAPE) {
    // Neither edits a mask; the auto reset only forgets itself.
    if (!search.state.pathFieldActive && typing.findMaskResetArmed) {
      typing.findMaskResetArmed = 0;
      composeMaskRows();
      redraw();
    }
    return;
  }
  bool shift = port.isShiftDown();
  if (search.state.pathFieldActive) {
    bool changed = false;
    if (key == KEY_BACKSPACE) {
      if (shift) {
        setPathMask("", true);
        changed = true;
      } else {
        changed = removeCharacter(search.state.pathMask, &search.state.pathCursor, &search.state.pathScroll, true);
      }
    } else if (key == KEY_DELETE) {
      changed = removeCharacter(search.state.pathMask, &search.state.pathCursor, &search.state.pathScroll, false);
    } else {
      changed = insertCharacter(search.state.pathMask, &search.state.pathCursor, PATH_MASK_TYPED_LIMIT, key);
    }
    if (!changed) return;
    invalidatePathSelection();
    (void)updateMaskScroll();   // no font yet or too narrow a window: nothing to fit
    search.state.selectedFiles = -1;
    search.state.firstSelectedLine = -1;
    search.state.selectedLines = -1;
  } else {
    char* mask = search.state.findExpr.maskText;
    if (typing.findMaskResetArmed) {
      typing.findMaskResetArmed = 0;
      if (key == KEY_BACKSPACE) {
        composeMaskRows();
        redraw();
        return;
      }
      mask[0] = '\0';
      search.state.findCursor = 0;
    }
    bool changed = false;
    if (key == KEY_BACKSPACE) {
      if (shift) {
        if (mask[0]) {
          (void)setFindMask("", true);   // refused only over the intro text, where there is no mask to clear
          changed = true;
        }
      } else {
        changed = removeCharacter(mask, &search.state.findCursor, &search.state.findScroll, true);
      }
    } else if (key == KEY_DELETE) {
      changed = removeCharacter(mask, &search.state.findCursor, &search.state.findScroll, false);
    } else {
      changed = insertCharacter(mask, &search.state.findCursor, FIND_MASK_TYPED_LIMIT, key);
    }
    if (!changed) return;
    (void)updateMaskScroll();   // no font yet or too narrow a window: nothing to fit
    typing.lastTypingTick = now();
  }
  // The first keystroke of the run starts the find row's typing hint, on
  // the clock the find row reads.
  if (firstKeystrokeTick == 0) firstKeystrokeTick = getTicks();
  scheduleSearch(true);
}

// ---- the delay -------------------------------------------------------------------------------

// Percent of the base delay by the number of recent keys (index 1..5).
static const int32_t FAST_BASE_PERCENT[6] = {0, 100, 60, 40, 30, 25};
static const int32_t SLOW_BASE_PERCENT[6] = {0, 100, 90, 80, 70, 70};
// Percent by the mask length (index 0..5).
static const int32_t FAST_BASE_LENGTH_PERCENT[6] = {100, 100, 100, 90, 70, 50};
static const int32_t SLOW_BASE_LENGTH_PERCENT[6] = {100, 100, 100, 90, 80, 80};

int32_t View::getAdaptiveSearchDelay() {
  int32_t bookDelay = surroundings->getMouseBookDelay(this);
  if (bookDelay > 0) return bookDelay;
  int32_t base = configState.searchDelay;
  if (base <= MIN_SEARCH_DELAY_MS) return MIN_SEARCH_DELAY_MS;
  int64_t tick = now();
  int32_t recent = 0;
  bool cleared = false;
  for (int i = 0; i < KEY_RING_SIZE; i++) {
    if (typing.keyTicks[i] == 0 || tick - typing.keyTicks[i] >= RECENT_KEY_MS) continue;
    if (typing.keyCodes[i] == KEY_MASK_CLEARED) cleared = true;
    else recent++;
  }
  bool slow = base >= SLOW_BASE_MS;
  int32_t percent;
  if (cleared) percent = 100;
  else if (recent == 0) return MIN_SEARCH_DELAY_MS;
  else percent = (slow ? SLOW_BASE_PERCENT : FAST_BASE_PERCENT)[recent < 5 ? recent : 5];
  int32_t delay = (int32_t)((int64_t)base * percent / 100);
  if (percent >= 50) {
    const char* mask = search.state.pathFieldActive ? search.state.pathMask : search.state.findExpr.maskText;
    size_t length = strlen(mask);
    int32_t lengthPercent = (slow ? SLOW_BASE_LENGTH_PERCENT : FAST_BASE_LENGTH_PERCENT)[length < 5 ? length : 5];
    delay = (int32_t)((int64_t)delay * lengthPercent / 100);
  }
  return delay < MIN_SEARCH_DELAY_MS ? MIN_SEARCH_DELAY_MS : delay;
}

// ---- the scheduler -----------------------------------------------------------------------------

void View::notifyFindDialog() {
  const char* find = nullptr;
  const char* path = nullptr;
  bool filtered = false;
  if (!surroundings->getFindDialogState(this, &find, &path, &filtered)) return;
  if (strcmp(find ? find : "", search.state.findExpr.maskText) != 0 || strcmp(path ? path : "", search.state.pathMask) != 0 ||
      filtered != (getFilterMode(true) != FILTER_MODE_NONE))
    surroundings->refreshFindDialog(this);
}

void View::scheduleSearch(bool typing) {
  if (isFileList()) switchFileListToFilter();
  if (getFilterMode() != FILTER_MODE_NONE && surroundings->isClickMenuOpen(this)) surroundings->closeClickMenu(this);
  if (search.searchTimerArmed) {
    port.killTimer(load.window, VIEW_TIMER_SEARCH);
    search.searchTimerArmed = 0;
  }
  bool autoReset = findMaskResetOn && findMaskResetPeriod > 0;
  if (autoReset) port.killTimer(load.window, VIEW_TIMER_FIND_MASK_RESET);
  if (busyMode != 0) return;

  int32_t bookDelay = surroundings->getMouseBookDelay(this);
  // Leaving the bookmark list decides about a search held back there.
  if (bookDelay != 0) hover.searchHeldOnBookmarks = 1;
  if (bookDelay < 0) {
    compileSearch(true);
    setStatus("mouse on bookmarks, no search.", true, true);
    return;
  }
  if (bookDelay > 0) setStatus("mouse on bookmarks, waiting.", false, true);

  setLastMoveKind(1);
  notifyFindDialog();

  int32_t delay;
  if (typingState.forcedSearchDelay > 0) {
    delay = typing ? typingState.forcedSearchDelay : UNTYPED_SEARCH_DELAY_MS;
  } else if (this->typing.oneShotSearchDelay > 0) {
    delay = this->typing.oneShotSearchDelay;
    this->typing.oneShotSearchDelay = 0;
  } else {
    delay = getAdaptiveSearchDelay();
  }
  port.setTimer(load.window, VIEW_TIMER_SEARCH, delay);
  search.searchTimerArmed = 1;
  if (autoReset) port.setTimer(load.window, VIEW_TIMER_FIND_MASK_RESET, findMaskResetPeriod);

  search.searchPhase = 1;
  search.searchStartTick = now();
  search.searchStartPerf = readPerfCounter();
  search.state.hitCount = 0;
  search.state.searchMillis = search.state.searchStat2 = 0;
  search.state.searchStat3 = 0;

  compileSearch(true);
  composeMaskRows();
  // A search due at once (a delay forced from outside, or the floor) paints
  // the mask rows itself when it starts, the key included: a paint here would
  // show the same row a few milliseconds sooner and hold back the new rows by
  // a whole paint. An editing view's timer searches nothing, so it paints here.
  if (delay > MIN_SEARCH_DELAY_MS || isEditing()) redraw();

  char title[2 * TITLE_MASK_CHARS + 100];
  if (instanceId[0])
    snprintf(title, sizeof(title), "%.100s_%lu: %.100s", instanceId, (unsigned long)(place.index + 1),
             search.state.findExpr.maskText);
  else
    snprintf(title, sizeof(title), "%.100s", search.state.findExpr.maskText);
  setTitle(true, "%s", title);
}

// ---- the refresh timer ---------------------------------------------------------------------------

// Whether a message-log line is still fading: younger than six whole seconds.
static bool isLogFading(int64_t tick) {
  std::lock_guard<std::recursive_mutex> hold(messageLog.lock);
  for (int32_t i = 0; i < MESSAGE_LOG_LINES; i++) {
    if (!messageLog.lines[i][0]) break;
    int64_t age = tick - messageLog.stamps[i];
    if (age < 0 || age / 1000 < LOG_FADE_SECONDS) return true;
  }
  return false;
}

void View::scheduleRefreshTimer() {
  int64_t tick = now();
  if (typing.refreshArmTick != 0 && tick - typing.refreshArmTick < REFRESH_REARM_MS) return;
  typing.refreshArmTick = 0;
  if (busyMode != 0) return;
  bool menuOpen = surroundings->isClickMenuOpen(this);
  if (!isLogFading(tick) && !typing.refreshRequested && !isEditing() && !menuOpen) return;
  typing.refreshRequested = 0;
  typing.refreshArmTick = tick;
  port.setTimer(load.window, VIEW_TIMER_REFRESH, isEditing() || menuOpen ? REFRESH_FAST_PERIOD_MS : REFRESH_PERIOD_MS);
}
