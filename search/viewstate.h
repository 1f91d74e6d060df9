// The view state: what a view shows and where, as one plain value record.
// Both masks with their compiled expressions, the position, the hit
// statistics of the last search pass and the file selection's counts.
//
// ViewState is copied whole: bookmarks, the history ring and the filter
// modes keep copies of it, so its field list is a contract. Its one pointer,
// cachedBlock, is only a hint that every reader checks again.
#pragma once

#include <cstdint>

#include "search/searchexpr.h"

struct TextBlock;
struct TextStore;

// ---- limits ---------------------------------------------------------------

const int PATH_MASK_SIZE = 312;
const int PATH_MASK_CHARS = 299;
const int STATE_TEXT_SIZE = 510;       // selection and remark texts
const int STATE_LINE_TEXT_SIZE = 512;  // the spot line's copy
const int STATE_TEXT_CHARS = 499;
const int HIT_MAP_SIZE = 2012;
const int HIT_MAP_CELLS = 2010;        // cells a search pass may mark

// ---- the view state ---------------------------------------------------------

struct ViewState {
  uint8_t isRemark;              // a remark line of the bookmark list, not a position
  SearchExpr findExpr;           // compiled find mask; its maskText is the find mask
  SearchExpr pathExpr;           // compiled path mask (its maskText unused)
  char pathMask[PATH_MASK_SIZE];           // the path mask, at most 299 characters
  int32_t selectedFiles;         // texts the path mask selects, -1 not counted
  int32_t firstSelectedLine;     // global first line of the first selected text, -1
  int64_t selectedLines;         // body lines of the selected texts, -1
  char selectionText[STATE_TEXT_SIZE];     // mouse selection the state was made from
  char remarkText[STATE_TEXT_SIZE];        // bookmark title or remark
  char lineText[STATE_LINE_TEXT_SIZE];     // copy of the spot line, for re-anchoring
  int32_t currentHitLine;        // global line of the current search result
  int32_t hitCount;              // lines with hits in the last pass
  uint8_t hitCountStale;         // copied into a filtered view: count again
  int32_t hitMapSize;            // cells of hitMap in use; 0 disables the map
  uint8_t hitMap[HIT_MAP_SIZE];  // bit 0 of a cell: a hit in its share of the lines
  int32_t tabSize;
  int32_t horizontalOffset;      // first visible text column
  int32_t cursorShape;           // 1 plain cursor (fewer than two hits), 0 else
  uint8_t pathFieldActive;       // typing goes to the path mask
  int32_t findCursor;            // cursor inside the find mask
  int32_t pathCursor;            // cursor inside the path mask
  int32_t findScroll, pathScroll;          // mask scroll offsets in their rows
  int32_t focusMode;             // spot line place in the stacked layout, 0..3
  int32_t focusOffset;           // rows from top line to spot line, side by side
  int64_t searchMillis;          // ms of the last pass, by the tick counter
  int64_t searchStat2;           // ms of the last pass, by the performance counter
  int32_t searchStat3;           // lines the last pass looked at
  int32_t topLine;               // global line shown first
  int32_t spotLine;              // global current line
  TextBlock* cachedBlock;        // block of spotLine while the store is unchanged
  int32_t blockIndex;            // index of that block in the store
  int32_t lineInBlock;           // spotLine relative to its block
  uint8_t ignoreSearchContext;   // a jump here copies the position only
  uint8_t valid;                 // the slot holds a state
  uint8_t lost;                  // re-anchoring after a reload failed

  // The block holding spotLine; null (and logged) when none does.
  TextBlock* getCurrentBlock(TextStore* store, bool mayUseCache);
  bool hasSearchContext() const;
  bool usesSearchContext() const;
  void copyPosition(const ViewState& src);
};
