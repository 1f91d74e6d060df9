// The view's answers to loading and searching: each passes the question on
// to the View it belongs to.
#include "view/viewhost.h"

#include "text/reloadsupport.h"
#include "text/textstore.h"
#include "view/masterframe.h"
#include "view/view.h"
#include "view/viewset.h"

namespace {
// The table of views as text/ sees it.
struct ViewSetTable final : ViewTable {
  int32_t count() const override { return viewCount; }
  // Callers may pass an index outside the table: with three views, 0 to 2 give a target, while -1
  // and 3 give null.
  LoadTarget* at(int32_t i) const override { return i >= 0 && i < viewCount ? &views[i]->load : nullptr; }
};
// Holds no data of its own: each call reads viewCount and views afresh, so a change in the number
// of views needs no update here. Static storage keeps the address valid for viewTable.
const ViewSetTable viewSetTable;
}  // namespace

// Must run before the load target calls its host or is given to viewOfLoadTarget. The host pointer
// leads to this very view's loadHost, so it has to stay in place while bound. viewTable is shared:
// binding a further view just stores the same address again.
void bindViewHost(View& view) {
  view.load.host = &view.loadHost;
  view.load.bookmarks = viewSet.bookmarksForViews;
  viewTable = &viewSetTable;
}

// The way back from bindViewHost. The cast is unchecked, so the target's host must already be set
// and be a ViewHost.
View& viewOfLoadTarget(LoadTarget& target) { return static_cast<ViewHost*>(target.host)->view; }

void ViewHost::redraw() { view.redraw(); }
void ViewHost::composeScreen() { view.composeScreen(); }
void ViewHost::composeMaskRows() { view.composeMaskRows(); }
void ViewHost::setNormalCursor() { view.setNormalCursor(); }
int64_t ViewHost::setStatus(const char* text, bool redrawAfter, bool noLog) {
  return view.setStatus(text, redrawAfter, noLog);
}
void ViewHost::holdStatus(int32_t ms) { view.setStatusExpiry(ms); }
int32_t ViewHost::lineCount(int flags) const { return view.getLineCount(flags); }
int32_t ViewHost::focusOffset() const { return view.getFocusOffset(); }
void ViewHost::scheduleSearch(bool typing) { view.scheduleSearch(typing); }
void ViewHost::setFindMask(const char* text) {
  (void)view.setFindMask(text, false);   // over the intro text there is no mask to set
}
void ViewHost::setPathMask(const char* text) { view.setPathMask(text, false); }
// The text goes in as an argument of "%s", so a percent sign in a file name is shown as it is and
// not read as a format.
void ViewHost::setTitle(const char* text) { view.setTitle(true, "%s", text); }
int32_t ViewHost::rows() const { return view.rows; }
int32_t ViewHost::middleRow() const { return view.getMiddleRow(); }
int32_t ViewHost::topLine() const { return view.search.state.topLine; }
// Stored without a range check or a redraw; both are left to the caller.
void ViewHost::setTopLine(int32_t line) { view.search.state.topLine = line; }
int32_t ViewHost::tabSize() const { return view.search.state.tabSize; }

void ViewHost::resetPosition() {
  ViewState& state = view.search.state;
  state.topLine = 0;
  state.spotLine = 0;
  state.currentHitLine = 0;
  state.cachedBlock = nullptr;
  state.horizontalOffset = 0;
}

void ViewHost::setSubfileFlags(bool hasRecords, bool isShortPrefix) { view.setSubfileFlags(hasRecords, isShortPrefix); }
// The menu only follows the states; a frame without a menu has nothing to update.
void ViewHost::updateMenuStates() { (void)masterFrame.updateMenuStates(); }
void ViewHost::invalidatePathSelection() { view.invalidatePathSelection(); }

// Clears the armed mark and the phase together, so neither a waiting search nor a begun one stays
// recorded.
void ViewHost::dropSearch() {
  view.search.searchTimerArmed = 0;
  view.search.searchPhase = 0;
}

int32_t ViewHost::filterMode() const { return view.filter.filterMode; }
// Does nothing in a view that is not filtered, so it can be called without asking filterMode
// first.
void ViewHost::leaveFilterMode() {
  if (view.filter.filterMode != FILTER_MODE_NONE) view.leaveFilterMode(false);
}
// A static method of View: it does not depend on which view's host is asked.
void ViewHost::leaveAllFilterModes(bool remember) { View::leaveFilterModesAll(remember); }
void ViewHost::restoreAllFilterModes(int32_t callerTag) { View::restoreFilterModesAll(callerTag); }
// composerState is shared by the views, so this ends the mode for more than this host's view.
void ViewHost::endColourTextMode() { composerState.colourTextMode = 0; }
void ViewHost::setScreenText(int32_t row, const char* text) { view.setScreenText(row, text, false, 0, 0); }
void ViewHost::setScreenAttrs(int32_t row, const char* letters) { view.setScreenAttrs(row, letters, false); }
// The width of the whole frame, unlike the measures below, which belong to this view.
int32_t ViewHost::frameWidth() const { return masterFrame.width; }
int32_t ViewHost::charWidth() const { return view.charWidth; }
int32_t ViewHost::lineHeight() const { return view.lineHeight; }
int32_t ViewHost::clientHeight() const { return view.clientH; }

// A view without a store answers null, so callers must check the result.
TextBlock* ViewHost::findJumpTarget(const char* reference) {
  return view.load.store ? view.load.store->findJumpTarget(&view.load, reference, 0, 0) : nullptr;
}

// Both labels are read from the load target at this moment, so they must be filled in before the
// call.
void ViewHost::showClipNameOffer() { view.clipUrlMenu.showOffer(view.load.offerOpenLabel, view.load.offerAppendLabel); }
