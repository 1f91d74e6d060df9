// The view switches (see viewswitches.h).
#include "app/viewswitches.h"

#include "settings/messagelog.h"
#include "view/inputstate.h"
#include "view/view.h"
#include "view/viewset.h"

uint8_t userKeysOn = 0;
int32_t lineMatchLeft = 0;
int32_t lineMatchRight = 1;

const int32_t VIEWS_PER_ROW = 3;

// ---- the user-key layout ---------------------------------------------------------------

void View::userKeysOff() {
  if (getFilterMode() != FILTER_MODE_NONE) {
    leaveFilterMode(false);
    composeScreen(4112201);
  }
  rememberedAutoFilter = autoFilter;
  rememberedOneClick = oneClickSearch;
  for (int32_t i = 0; i < viewCount; i++)
    if (views[i]) views[i]->oneClickSearch = 0;
  userKeysOn = 0;
  autoFilter = 0;
}

void View::toggleUserKeys() {
  if (oneClickSearch || userKeysOn) {
    userKeysOff();
  } else {
    for (int32_t i = 0; i < viewCount; i++)
      if (views[i]) views[i]->oneClickSearch = rememberedOneClick;
    userKeysOn = 1;
    if (!autoFilter) autoFilter = rememberedAutoFilter;
  }
  (void)redrawAllViews(true);
}

// ---- gray excluded files and the line match ---------------------------------------------

void View::toggleGrayExcluded() {
  markExcluded = markExcluded ? 0 : 1;
  showBlueStatus(markExcluded ? "marking excluded files in gray" : "normal color for excluded files", false);
  composeScreen(4112202);
  redraw();
}

void View::toggleLineMatch() {
  if (viewCount < 2) {
    lineMatchOn = 0;
    return;
  }
  lineMatchOn = lineMatchOn ? 0 : 1;
  (void)setStatus(lineMatchOn ? "Line Match On. Press SHIFT to surf both views." : "Line Match Off.", false, true);
  lineMatchLeft = index;
  lineMatchRight = index + 1;
  if (lineMatchRight >= viewCount) {
    lineMatchLeft = 0;
    lineMatchRight = 1;
  }
  (void)redrawAllViews(false);
}

// ---- the last row ---------------------------------------------------------------------

int32_t lastRowSlot(int32_t index, int32_t count) {
  if (index < VIEWS_PER_ROW * (count / VIEWS_PER_ROW)) return -1;
  if (count % VIEWS_PER_ROW == 2) return index % VIEWS_PER_ROW;
  if (count % VIEWS_PER_ROW == 1 && index % VIEWS_PER_ROW == 0) return 0;
  return -1;
}

int32_t View::getLastRowSlot() const { return lastRowSlot(index, viewCount); }

void logText(const char* text) { logMessage("%s", text); }
