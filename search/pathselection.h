// The path selection: which texts a view's path mask selects, one byte per
// text block, built once and reused while neither the mask nor the number of
// texts changes. The search passes walk the selected texts with
// SearchSession::nextSelectedText (search/searchsession.h), which builds and
// reads this record.
#pragma once

#include <cstdint>

const int SELECTION_MASK_SIZE = 301;   // path mask a selection was built for

struct PathSelection {
  int32_t capacity;                    // filtered-view array room; 0 outside filter modes
  uint8_t* selected;                   // per block, 1 = selected; owned
  int32_t builtCount;                  // blocks when built = valid bytes
  uint8_t isValid;
  char builtMask[SELECTION_MASK_SIZE];   // 0x01 marks it stale
};

// Marks the selection stale: the next build makes it anew.
inline void invalidate(PathSelection& selection) {
  selection.isValid = 0;
  selection.builtMask[0] = '\x01';
  selection.builtMask[1] = '\0';
}

struct SearchSession;

// Builds the session's selection for its path mask unless it is current
// (recompile compiles the masks first). RESULT_DONE, or RESULT_REPORTED when
// there was no memory for it. Sets the state's selection counts.
[[nodiscard]] int buildSessionPathSelection(SearchSession& session, bool recompile);
// The next selected text after n (n < 0: the first), the one before n; -1
// when there is none, below -1 when the selection cannot be read (logged).
int32_t nextSelectedText(SearchSession& session, int32_t n);
int32_t previousSelectedText(SearchSession& session, int32_t n);
// Whether text i is selected; true (and logged) when the selection is stale
// or i is outside it.
bool isTextSelected(const SearchSession& session, int32_t i);
