// The mouse over the bookmark list (see bookmarkhover.h).
#include "bookmarks/bookmarkhover.h"

#include "bookmarks/viewbookmarks.h"
#include "lib/port.h"
#include "settings/config.h"
#include "settings/optiontable.h"
#include "text/viewtimers.h"
#include "view/inputstate.h"
#include "view/typing.h"
#include "view/view.h"

int32_t trackBookmarkHover(View& view, int32_t x, int32_t y) {
  int32_t redrawMode = 0;
  int32_t row = -1;
  if (view.showsBookmarkList()) {
    if (!clickBookmarkList(view, x, y, false, 0, &row, nullptr)) row = -1;
  } else if (view.bookmarkStore) {   // a view without bookmarks has no drag target to drop
    view.bookmarkStore->dragTargetView = -1;
  }
  bool wasOnRows = view.hover.hoveredBookmarkRow >= 0;
  bool onRows = row >= 0;
  view.hover.hoveredBookmarkRow = row;
  if (wasOnRows != onRows) redrawMode = 2;

  if (!onRows && view.hover.searchHeldOnBookmarks) {
    int32_t delay = getMouseBookDelay();
    // Without a bookmark delay (now) nothing is decided: the search stays held.
    if (delay != 0) view.hover.searchHeldOnBookmarks = 0;
    if (delay < 0) {
      port.killTimer(view.load.window, VIEW_TIMER_SEARCH);
      view.search.searchTimerArmed = 0;
      typingState.forcedSearchDelay = 0;
      (void)view.setStatus(BOOKMARKS_LEFT_NO_SEARCH, false, true);
      redrawMode = 2;
    } else if (delay > 0) {
      view.scheduleSearch(false);   // off the rows: at the normal pace
    }
  }

  if (vlConfig.getFlag(OPT_TEXT_OVER_BOOK)) {
    if (onRows) {
      if (bookmarkPaneState(view).hoverState != BOOKMARK_HOVER_ON_ROW) redrawMode = 2;
      bookmarkPaneState(view).hoverState = BOOKMARK_HOVER_ON_ROW;
    } else if (bookmarkPaneState(view).hoverState == BOOKMARK_HOVER_ON_ROW) {
      if (x < view.painter.paneLeft || x > view.painter.paneRight) {
        bookmarkPaneState(view).hoverState = BOOKMARK_HOVER_LEFT_SIDEWAYS;
      } else {
        bookmarkPaneState(view).hoverState = BOOKMARK_HOVER_NONE;
        redrawMode = 2;
      }
    }
  }
  return redrawMode;
}
