// The view state's own operations: the block of the spot line, whether a
// search context is set, and the copy of a position.
#include "search/viewstate.h"

#include "lib/basic.h"
#include "settings/messagelog.h"
#include "text/textstore.h"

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
