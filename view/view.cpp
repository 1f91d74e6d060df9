// The View and ViewState records: defaults of a new view, the focus offset,
// state copies.
#include "view/view.h"
#include "view/viewservices.h"

#include <cstdlib>
#include <cstring>

#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/tabguess.h"
#include "text/textstore.h"

// Option rows a new view copies.
namespace {
const int32_t autoFilterOption = 222;
const int32_t caseSearchOption = 223;
const int32_t searchSequenceOption = 224;
const int32_t accentSearchOption = 226;
const int32_t allowOperatorsOption = 227;
const int32_t punctSearchOption = 228;

uint8_t optionFlag(int32_t id) { return vlConfig.getFlag(id) ? 1 : 0; }
}  // namespace

// ---- life cycle -----------------------------------------------------------

View::View() {
  memset(static_cast<void*>(this), 0, sizeof(*this));
  viewHooks.redraw = redrawView;
  viewHooks.composeScreen = composeViewScreen;
  viewHooks.composeMaskRows = composeViewMaskRows;
  viewHooks.setNormalCursor = setViewNormalCursor;
  viewHooks.setStatus = writeViewStatus;
  viewHooks.getLineCount = countViewLines;
  viewHooks.getFocusOffset = focusOffsetOf;
  columns = 790;
  rows = 590;
  store = &textStore;
  focusLine = -1;
  showFileTitles = 1;
  for (int32_t& offset : focusOffsets) offset = 3;
  state.focusMode = 1;
  state.focusOffset = 3;
  state.findExpr.caseSensitive = optionFlag(caseSearchOption);
  accentSensitive = optionFlag(accentSearchOption);
  punctSensitive = optionFlag(punctSearchOption);
  searchSequence = optionFlag(searchSequenceOption);
  allowOperators = optionFlag(allowOperatorsOption);
  autoFilter = optionFlag(autoFilterOption);
  state.cursorShape = 1;
  state.selectedFiles = -1;
  state.firstSelectedLine = -1;
  state.selectedLines = -1;
  // The fixed "tabsize" setting takes precedence once the configuration
  // keywords exist; until then every view starts with the guess.
  state.tabSize = tabSizeGuess.getTabSize();
  subfileSelection = 1;
  lineEndBlankAdded = 1;
}

View::~View() {
  free(pathSelection.selected);
  pathSelection.selected = nullptr;
  pathSelection.isValid = 0;
  pathSelection.builtMask[0] = '\0';
}

// ---- layout ---------------------------------------------------------------

int32_t focusOffsetOf(const View* view) {
  if (!viewsStacked || view->rows == 0) return view->state.focusOffset;
  switch (view->state.focusMode & 3) {
    case 0: return 6;
    case 1: return view->rows / 2;
    case 2: return view->rows - 8;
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

// ---- view state ---------------------------------------------------------------

TextBlock* ViewState::getCurrentBlock(TextStore* store, bool mayUseCache) {
  if (cachedBlock && mayUseCache) return cachedBlock;
  int32_t index = -1;
  TextBlock* block = store->getBlockForLine(spotLine, nullptr, &index, 5120001);
  if (index < 0) {
    cachedBlock = nullptr;
    logError("fatal: missing text struct for line %ld", (long)spotLine);
    return nullptr;
  }
  blockIndex = index;
  cachedBlock = block;
  return block;
}

bool ViewState::hasSearchContext() const { return findExpr.maskText[0] != '\0' || pathMask[0] != '\0'; }

bool ViewState::usesSearchContext() const { return hasSearchContext() && !ignoreSearchContext; }

void ViewState::copyPosition(const ViewState& src) {
  copyString(remarkText, src.remarkText, STATE_TEXT_CHARS + 1);
  tabSize = src.tabSize;
  horizontalOffset = src.horizontalOffset;
  focusMode = src.focusMode;
  focusOffset = src.focusOffset;
  topLine = src.topLine;
  spotLine = src.spotLine;
  valid = src.valid;
  currentHitLine = src.spotLine;
}
