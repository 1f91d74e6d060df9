// The View record: defaults of a new view, the focus offset and the copy of
// another view's state.
#include "view/view.h"

#include "view/clipwords.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/tables.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/tabguess.h"
#include "text/textstore.h"
#include "text/viewhooks.h"
#include "view/displaycache.h"
#include "view/filtermemory.h"
#include "view/masterframe.h"
#include "view/viewset.h"

namespace {
const int32_t NEW_VIEW_SIZE_PX = 100;   // window and client size before the first tiling

uint8_t optionFlag(int32_t id) { return vlConfig.getFlag(id) ? 1 : 0; }
}  // namespace

// ---- life cycle -----------------------------------------------------------

ViewLayerState::~ViewLayerState() = default;

// The window services that loading and searching call from below view/. The
// handle is the record the lower code works on; every one is a View's.
static View* viewOf(LoadTarget* target) { return static_cast<View*>(target); }
static const View* viewOf(const LoadTarget* target) { return static_cast<const View*>(target); }

static void bindViewHooks() {
  viewHooks.redraw = [](LoadTarget* view) { viewOf(view)->redraw(); };
  viewHooks.composeScreen = [](LoadTarget* view) { viewOf(view)->composeScreen(); };
  viewHooks.composeMaskRows = [](LoadTarget* view) { viewOf(view)->composeMaskRows(); };
  viewHooks.setNormalCursor = [](LoadTarget* view) { viewOf(view)->setNormalCursor(); };
  viewHooks.setStatus = [](LoadTarget* view, const char* text, bool redrawAfter, bool noLog) {
    return viewOf(view)->setStatus(text, redrawAfter, noLog);
  };
  viewHooks.holdStatus = [](LoadTarget* view, int32_t ms) { viewOf(view)->setStatusExpiry(ms); };
  viewHooks.getLineCount = [](const LoadTarget* view, int flags) { return viewOf(view)->getLineCount(flags); };
  viewHooks.getFocusOffset = [](const LoadTarget* view) { return viewOf(view)->getFocusOffset(); };
  viewHooks.scheduleSearch = [](LoadTarget* view, bool typing) { viewOf(view)->scheduleSearch(typing); };
  viewHooks.getViewCount = []() { return viewCount; };
  viewHooks.getViewAt = [](int32_t i) -> LoadTarget* { return i >= 0 && i < viewCount ? views[i] : nullptr; };
  viewHooks.isWide = [](const LoadTarget* view) { return viewOf(view)->isWide(); };
  viewHooks.setFindMask = [](LoadTarget* view, const char* text) {
    (void)viewOf(view)->setFindMask(text, false);   // over the intro text there is no mask to set
  };
  viewHooks.setPathMask = [](LoadTarget* view, const char* text) { viewOf(view)->setPathMask(text, false); };
  viewHooks.setTitle = [](LoadTarget* view, const char* text) { viewOf(view)->setTitle(true, "%s", text); };
  viewHooks.getRows = [](const LoadTarget* view) { return viewOf(view)->rows; };
  viewHooks.getMiddleRow = [](const LoadTarget* view) { return viewOf(view)->getMiddleRow(); };
  viewHooks.getTopLine = [](const LoadTarget* view) { return viewOf(view)->state.topLine; };
  viewHooks.setTopLine = [](LoadTarget* view, int32_t line) { viewOf(view)->state.topLine = line; };
  viewHooks.getTabSize = [](const LoadTarget* view) { return viewOf(view)->state.tabSize; };
  viewHooks.resetPosition = [](LoadTarget* target) {
    ViewState& state = viewOf(target)->state;
    state.topLine = 0;
    state.spotLine = 0;
    state.currentHitLine = 0;
    state.cachedBlock = nullptr;
    state.horizontalOffset = 0;
  };
  viewHooks.setSubfileFlags = [](LoadTarget* view, bool hasRecords, bool isShortPrefix) {
    viewOf(view)->setSubfileFlags(hasRecords, isShortPrefix);
  };
  // The menu only follows the states; a frame without a menu has nothing to update.
  viewHooks.updateMenuStates = [](LoadTarget*) { (void)masterFrame.updateMenuStates(); };
  viewHooks.invalidatePathSelection = [](LoadTarget* view) { viewOf(view)->invalidatePathSelection(); };
  viewHooks.dropSearch = [](LoadTarget* view) {
    viewOf(view)->searchTimerArmed = 0;
    viewOf(view)->searchPhase = 0;
  };
  viewHooks.getFilterMode = [](const LoadTarget* view) { return viewOf(view)->filterMode; };
  viewHooks.dropFilterMode = [](LoadTarget* view) { viewOf(view)->filterMode = 0; };
  viewHooks.leaveFilterModesAll = View::leaveFilterModesAll;
  viewHooks.restoreFilterModesAll = View::restoreFilterModesAll;
}

View::View() {
  memset(static_cast<void*>(this), 0, sizeof(*this));
  bindViewHooks();
  clickMenu.setView(this);
  columns = 790;
  rows = 590;
  store = &textStore;
  focusLine = -1;
  scrollThumb.x0 = -1;
  // the painter's records: no button placed, popups hidden with their texts
  resetButtonRects();
  openMenu = OpenMenu();
  optionPanel.init(this);
  clipUrlMenu = ClipUrlMenu();
  editModeMenu = EditModeMenu();
  pathRowShown = 1;
  highlightResultLine = optionFlag(OPT_HIGHLIGHT_RESULT_LINE);
  oneClickSearch = optionFlag(OPT_ONE_CLICK_SEARCH);
  bookmarkTextSpace = optionFlag(OPT_TEXT_OVER_BOOK) ? 0 : 2;
  showFileTitles = 1;
  for (int32_t& offset : focusOffsets) offset = 3;
  state.focusMode = 1;
  state.focusOffset = 3;
  state.findExpr.caseSensitive = optionFlag(OPT_CASE_SEARCH);
  accentSensitive = optionFlag(OPT_ACCENT_SEARCH);
  punctSensitive = optionFlag(OPT_PUNCT_SEARCH);
  searchSequence = optionFlag(OPT_SEARCH_SEQUENCE);
  allowOperators = optionFlag(OPT_ALLOW_OPERATORS);
  autoFilter = optionFlag(OPT_AUTO_FILTER);
  state.cursorShape = 1;
  state.selectedFiles = -1;
  state.firstSelectedLine = -1;
  state.selectedLines = -1;
  // The fixed "tabsize" setting takes precedence once the configuration
  // keywords exist; until then every view starts with the guess.
  state.tabSize = tabSizeGuess.getTabSize();
  subfileSelection = 1;
  lineEndBlankAdded = 1;
  weight = DEFAULT_WEIGHT;
  windowW = windowH = NEW_VIEW_SIZE_PX;
  clientW = clientH = NEW_VIEW_SIZE_PX;
  hoveredBookmarkRow = -1;
  if (optionFlag(OPT_DISPLAY_CACHE)) {
    displayCache = new (std::nothrow) DisplayCache(this);
  }
  // The composer's values.
  textLeft = 10;
  textTop = 8;
  findFreeWidth = pathFreeWidth = 999;
  entryLine = -1;
  flashLine = -1;
  copiedLine = -1;
  mouseLine = -1;
  lastMouseX = lastMouseY = -1;
  filterWordHits = 1;
  markExcluded = optionFlag(OPT_MARK_EXCLUDED);
  caseSensitiveHighlights = optionFlag(OPT_MARK_CASE);
  clearGesture(gesture);
  clearMouseState(mouse);
  wordMarker.line = wordMarker.firstColumn = wordMarker.lastColumn = -1;
}

View::~View() {
  if ((editor || suspendedEditor) && editorLineHooks.releaseEditors) editorLineHooks.releaseEditors(this);
  releaseDisplayCacheBitmap();
  delete displayCache;
  displayCache = nullptr;
  delete filterMemory;
  filterMemory = nullptr;
  destroyWindow();
  delete highlightWords;
  highlightWords = nullptr;
  delete clipWordList;
  clipWordList = nullptr;
  // A view closed while it shows a filtered view or a list of files still
  // owns their arrays.
  free(filteredLines);
  filteredLines = nullptr;
  free(filteredFlags);
  filteredFlags = nullptr;
  free(pathSelection.selected);
  pathSelection.selected = nullptr;
  pathSelection.isValid = 0;
  pathSelection.builtMask[0] = '\0';
}

// ---- layout ---------------------------------------------------------------

int32_t View::getFocusOffset() const {
  if (!viewsStacked || rows == 0) return state.focusOffset;
  switch (state.focusMode & 3) {
    case 0: return 6;
    case 1: return rows / 2;
    case 2: return rows - 8;
    default: return 0;
  }
}

// ---- copies -----------------------------------------------------------------

void View::copyStateFrom(const View& other, bool withState) {
  hasFileRecords = other.hasFileRecords;
  shortPrefix = other.shortPrefix;
  if (withState) {
    memcpy(focusOffsets, other.focusOffsets, sizeof(focusOffsets));
    int32_t ownTop = state.topLine;
    state = other.state;
    state.cachedBlock = nullptr;
    showFileTitles = other.showFileTitles;
    autoFilter = other.autoFilter;
    if (getFilterMode() != 0) {
      state.topLine = ownTop;
      state.hitCount = 0;
      state.hitCountStale = 1;
    } else {
      state.hitCountStale = 0;
    }
  }
  invalidatePathSelection();
  needsRebuild = 1;
}
