// The setters through which commands, dialogs, the clipboard automation and
// the mouse change a view's find mask and path mask, so that the cursor, the
// file selection, the find-mask auto reset and the delayed search are always
// updated together. A view that shows only the built-in intro text keeps its
// masks: there is nothing to search. A new mask is shown from the place its
// cursor needs, so the row never shows the tail of the mask it replaced.
#include <cstring>

#include "lib/basic.h"
#include "lib/port.h"
#include "settings/busyguard.h"
#include "text/textstore.h"
#include "text/viewtimers.h"
#include "view/view.h"

uint8_t findMaskResetOn = 0;
int32_t findMaskResetPeriod = 0;

const char* const INTRO_TEXT_NAME = "// intro";

// A mask set from outside must not be wiped by the next typed character.
static void disarmFindMaskReset(View* view) {
  if (!findMaskResetOn || findMaskResetPeriod == 0) return;
  port.killTimer(view->load.window, VIEW_TIMER_FIND_MASK_RESET);
  view->typing.findMaskResetArmed = 0;
}

// ---- the intro text ------------------------------------------------------------------

bool View::isIntroTextOnly(TextBlock** outSingleText) {
  if (busyMode != 0 || !load.store || load.store->getTextCount() != 2) return false;
  TextBlock* block = load.store->getBlock(1);
  const char* name = block->getFileName();
  if (name && strcmp(name, INTRO_TEXT_NAME) == 0) return true;
  if (name && outSingleText) *outSingleText = block;
  return false;
}

// ---- the setters -----------------------------------------------------------------------

int View::setFindMask(const char* text, bool redrawAfter) {
  if (isIntroTextOnly(nullptr)) return 1;
  copyString(search.state.findExpr.maskText, text, FIND_MASK_CHARS + 1);
  search.state.findCursor = (int32_t)strlen(search.state.findExpr.maskText);
  typing.pendingFindText[0] = '\0';
  disarmFindMaskReset(this);
  (void)updateMaskScroll();   // no font yet or too narrow a window: nothing to fit
  if (redrawAfter) redraw();
  else scheduleSearch(false);
  return 0;
}

void View::setRepeatTarget(const char* phrase, int32_t textIndex) {
  if (phrase) (void)setFindMask(phrase, true);   // over the intro text there is nothing to search anyway
  repeatTarget = textIndex;
}

void View::setPathMask(const char* text, bool noSearch) {
  if (isIntroTextOnly(nullptr)) return;
  copyString(search.state.pathMask, text, PATH_MASK_CHARS + 1);
  invalidatePathSelection();
  search.state.pathCursor = (int32_t)strlen(search.state.pathMask);
  search.state.selectedFiles = -1;
  search.state.firstSelectedLine = -1;
  search.state.selectedLines = -1;
  (void)updateMaskScroll();   // no font yet or too narrow a window: nothing to fit
  if (!noSearch) scheduleSearch(false);
}

void View::setPendingFindText(const char* text, int32_t delayMs) {
  typing.oneShotSearchDelay = delayMs;
  copyString(typing.pendingFindText, text, FIND_MASK_CHARS + 1);
  disarmFindMaskReset(this);
  scheduleSearch(false);
}

void View::setFileRefTemplate(const char* templateText) {
  copyString(fileRefTemplate, templateText, FILE_REF_TEMPLATE_SIZE);
}
