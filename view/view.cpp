// The View record: defaults of a new view, the focus offset and the copy of
// another view's state.
#include "view/view.h"

#include "view/clipwords.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/tables.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/tabguess.h"
#include "text/textstore.h"
#include "view/displaycache.h"
#include "view/filtermemory.h"
#include "view/masterframe.h"

namespace {
uint8_t optionFlag(int32_t id) { return vlConfig.getFlag(id) ? 1 : 0; }
}  // namespace

// ---- life cycle -----------------------------------------------------------

ViewLayerState::~ViewLayerState() = default;

// The spare view has no surroundings; every other view is this one with its own.
View::View(ViewSurroundings& around) : View(SpareView{}) { surroundings = &around; }

// The fields start from their initialisers (view/view.h); the load target
// has none of its own and starts zeroed, as does the search session but for
// the load target it refers to.
View::View(SpareView) : loadHost(*this) {
  bindViewHost(*this);
  clickMenu.setView(this);
  load.store = &textStore;
  search.focusLine = -1;
  // the painter's records: no button placed, popups hidden with their texts
  resetButtonRects();
  optionPanel.init(this);
  display.highlightResultLine = optionFlag(OPT_HIGHLIGHT_RESULT_LINE);
  display.oneClickSearch = optionFlag(OPT_ONE_CLICK_SEARCH);
  display.bookmarkTextSpace = optionFlag(OPT_TEXT_OVER_BOOK) ? 0 : 2;
  search.state.focusMode = 1;
  search.state.focusOffset = 3;
  search.state.findExpr.caseSensitive = optionFlag(OPT_CASE_SEARCH);
  search.accentSensitive = optionFlag(OPT_ACCENT_SEARCH);
  search.punctSensitive = optionFlag(OPT_PUNCT_SEARCH);
  search.searchSequence = optionFlag(OPT_SEARCH_SEQUENCE);
  search.allowOperators = optionFlag(OPT_ALLOW_OPERATORS);
  filter.autoFilter = optionFlag(OPT_AUTO_FILTER);
  search.state.cursorShape = 1;
  search.state.selectedFiles = -1;
  search.state.firstSelectedLine = -1;
  search.state.selectedLines = -1;
  // A fixed "tabsize" setting holds for every text; without one the guess
  // from the indentation of the loaded lines.
  search.state.tabSize = liveConfig.fixedTabSize != 0 ? liveConfig.fixedTabSize : tabSizeGuess.getTabSize();
  search.lineEndBlankAdded = 1;
  if (optionFlag(OPT_DISPLAY_CACHE)) {
    displayCache = new (std::nothrow) DisplayCache(this);
  }
  display.markExcluded = optionFlag(OPT_MARK_EXCLUDED);
  display.caseSensitiveHighlights = optionFlag(OPT_MARK_CASE);
  clearGesture(gesture);
  clearMouseState(mouse);
  wordMarker.line = wordMarker.firstColumn = wordMarker.lastColumn = -1;
}

View::~View() {
  // Callers ask about unsaved edits before they close a view; an editor
  // still open here loses its changes, and the log says so.
  if (editor) logError("forced close of editor");
  if (editor || suspendedEditor) surroundings->releaseEditors(this);
  painter.releaseHandles();
  delete displayCache;
  displayCache = nullptr;
  delete filter.filterMemory;
  filter.filterMemory = nullptr;
  destroyWindow();
  delete composer.highlightWords;
  composer.highlightWords = nullptr;
  delete composer.clipWordList;
  composer.clipWordList = nullptr;
  // A view closed while it shows a filtered view or a list of files still
  // owns their arrays.
  free(filter.filteredLines);
  filter.filteredLines = nullptr;
  free(filter.filteredFlags);
  filter.filteredFlags = nullptr;
  free(search.pathSelection.selected);
  search.pathSelection.selected = nullptr;
  search.pathSelection.isValid = 0;
  search.pathSelection.builtMask[0] = '\0';
}

// ---- layout ---------------------------------------------------------------

int32_t View::getFocusOffset() const {
  if (!viewsStacked || rows == 0) return search.state.focusOffset;
  switch (search.state.focusMode & 3) {
    case 0: return 6;
    case 1: return rows / 2;
    case 2: return rows - 8;
    default: return 0;
  }
}

// ---- copies -----------------------------------------------------------------

void View::copyStateFrom(const View& other, bool withState) {
  load.hasFileRecords = other.load.hasFileRecords;
  load.shortPrefix = other.load.shortPrefix;
  if (withState) {
    memcpy(focusOffsets, other.focusOffsets, sizeof(focusOffsets));
    int32_t ownTop = search.state.topLine;
    search.state = other.search.state;
    search.state.cachedBlock = nullptr;
    filter.showFileTitles = other.filter.showFileTitles;
    filter.autoFilter = other.filter.autoFilter;
    if (getFilterMode() != FILTER_MODE_NONE) {
      search.state.topLine = ownTop;
      search.state.hitCount = 0;
      search.state.hitCountStale = 1;
    } else {
      search.state.hitCountStale = 0;
    }
  }
  invalidatePathSelection();
  filter.needsRebuild = 1;
}
