// The view's geometry inside the frame (width and height predicates, the
// bookmark pane's kind, the scroll bar's hit tests) and look-alike lines:
// small answers that the composer, the painter and the message handler share.
#include <cstring>

#include "settings/optiontable.h"
#include "view/masterframe.h"
#include "view/view.h"
#include "view/viewset.h"

// The user hid the bookmark pane (kept by the bookmark pane's commands).
uint8_t bookmarksHidden = 0;

namespace {
const int32_t VIEWS_PER_ROW = 3;           // the views are counted in rows of three
const int32_t HALF_WIDTH_SLACK_PX = 10;    // a view this much narrower still counts as half wide
const int32_t SCROLL_TRACK_WIDTH_PX = 21;  // width of the scroll-bar track
const int32_t LOOK_ALIKE_MARGIN = 10;      // lines above and below the screen compared
const int32_t LOOK_ALIKE_KIND = 29;        // the kind countLookAlikeLines answers

// The text between leading and trailing blanks and tabs.
void trimBlanks(const char*& start, const char*& end) {
  while (*start == ' ' || *start == '\t') start++;
  end = start + strlen(start);
  while (end > start && (end[-1] == ' ' || end[-1] == '\t')) end--;
}
}  // namespace

bool View::isBookmarkListShown() const { return surroundings->openBookmarkSet() != -1 && !bookmarksHidden; }

// ---- width and height ----------------------------------------------------------------

bool View::hasFullHeight() const { return viewsStacked ? place.maximized != 0 : true; }

bool View::isHalfWidth(bool exact) const {
  if (exact) return place.windowW == masterFrame.widthHalf;
  return place.windowW >= masterFrame.widthHalf - HALF_WIDTH_SLACK_PX;
}

int32_t lastRowSlot(int32_t index, int32_t count) {
  if (index < VIEWS_PER_ROW * (count / VIEWS_PER_ROW)) return -1;
  if (count % VIEWS_PER_ROW == 2) return index % VIEWS_PER_ROW;
  if (count % VIEWS_PER_ROW == 1 && index % VIEWS_PER_ROW == 0) return 0;
  return -1;
}

int32_t View::getLastRowSlot() const { return lastRowSlot(place.index, viewCount); }

int32_t View::bookmarkPaneKind() const {
  if (viewCount <= 0) return 0;
  if (place.maximized) return 1;
  if (place.index != viewCount - 1) return 0;
  return isTwoThirdsWide() ? 2 : 1;
}

bool View::hasScrollBar() const { return vlConfig.getFlag(OPT_SCROLL_ALL) != 0 || isTwoThirdsWide(); }

// ---- the scroll bar ------------------------------------------------------------------------

bool View::isOnScrollBar(int32_t x, int32_t y) {
  if (!hasScrollBar() || painter.scrollTrackLeft <= 0 || painter.scrollTrackTop >= painter.scrollTrackBottom) return false;
  uint32_t ux = (uint32_t)x, uy = (uint32_t)y;
  return (uint32_t)painter.scrollTrackTop <= uy && uy < (uint32_t)painter.scrollTrackBottom && (uint32_t)painter.scrollTrackLeft <= ux &&
         ux < (uint32_t)painter.scrollTrackLeft + SCROLL_TRACK_WIDTH_PX;
}

int32_t View::hitTestScrollThumb(int32_t x, int32_t y) const {
  if (!hasScrollBar()) return 5;
  const ButtonRect& thumb = painter.scrollThumb;
  if (thumb.x0 < 0) return 6;
  if (x < thumb.x0) return 7;
  if (x >= thumb.x1) return 8;
  if (y < thumb.y0) return 1;
  if (y < thumb.y1) return 2;
  return 3;
}

// ---- look-alike lines ------------------------------------------------------------------------

bool View::linesLookAlike(const char* a, const char* b) const {
  if (!a || !b) return false;
  const char *aEnd, *bEnd;
  trimBlanks(a, aEnd);
  trimBlanks(b, bEnd);
  if (a == aEnd || b == bEnd) return false;
  for (; a < aEnd && b < bEnd; a++, b++)
    if (search.wordFold.entries[(uint8_t)*a] != search.wordFold.entries[(uint8_t)*b]) return false;
  return true;   // one ran out: it is a prefix of the other
}

bool View::countLookAlikeLines(int32_t line, int32_t* outOffset, int32_t* outKind) {
  *outKind = LOOK_ALIKE_KIND;
  const char* text = getLineText(line, 0);
  if (!text) return false;
  const char *start = text, *end;
  trimBlanks(start, end);
  if (start == end) return true;
  // The line's text may live in a scratch buffer the next read reuses.
  char own[SCREEN_CELLS + 1];
  size_t length = (size_t)(end - start) < sizeof(own) - 1 ? (size_t)(end - start) : sizeof(own) - 1;
  memcpy(own, start, length);
  own[length] = '\0';
  int32_t count = getLineCount(2);
  int32_t first = search.state.topLine - LOOK_ALIKE_MARGIN, last = search.state.topLine + rows + LOOK_ALIKE_MARGIN;
  if (first < 0) first = 0;
  if (last > count - 1) last = count - 1;
  int32_t found = 0, foundLine = -1;
  for (int32_t other = first; other <= last; other++) {
    if (other == line || !linesLookAlike(own, getLineText(other, 0))) continue;
    if (found++ == 0) foundLine = other;
  }
  if (found == 0) return false;
  if (found == 1) *outOffset = foundLine - line;
  return true;
}
