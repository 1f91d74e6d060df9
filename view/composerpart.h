// What the composer keeps per view (view/composer.cpp, view/maskrows.cpp):
// where the mask texts stand in their rows, the flashed and copied lines,
// the view's own highlight words and clipboard words, the help pictures
// placed by the last composition, and the row buffers it expands into.
// Beside it, the switches of what a view shows, set by commands and read by
// the composer and the painter.
#pragma once

#include <cstdint>

#include "view/screen.h"

struct StringTable;
struct ClipWordSet;

struct ComposerPart {
  int32_t findSpanFirst = 0, findSpanLast = 0;   // columns of the find text in its row
  int32_t pathSpanFirst = 0, pathSpanLast = 0;   // columns of the path text in its row
  int32_t findFreeWidth = 999, pathFreeWidth = 999;   // free pixels behind the two mask texts (999 at creation)
  int32_t flashLine = -1;        // line of the result-focus flash, -1 none
  int64_t flashUntil = 0;        // ms tick the flash ends
  int32_t copiedLine = -1;       // line just copied, marked until timer 19 ends; -1 none
  StringTable* highlightWords = nullptr;   // the view's own highlight list (localhighlight), owned; null empty
  ClipWordSet* clipWordList = nullptr;   // clipboard-group words (view/clipwords.h), owned; null off
  int32_t composeMillis = 0;     // ms of the last composition
  int32_t pictureCount = 0;      // placements of this composition
  PicturePlacement picturePlacements[PICTURE_PLACEMENT_LIMIT]{};
  char expandBuffer[VIEW_LINE_BUFFER_SIZE]{};   // tab-expanded row text
  char markupBuffer[VIEW_LINE_BUFFER_SIZE]{};   // row text with its help markup resolved
  char syntaxBuffer[VIEW_LINE_BUFFER_SIZE]{};   // syntax letters of a row; TAB-hit mask line
  char attrExpandBuffer[VIEW_LINE_BUFFER_SIZE]{};   // colour-text letters and TAB-hit marks, expanded
  char shownLineBuffer[VIEW_LINE_BUFFER_SIZE]{};  // getShownLineText's resolved help line
};

struct DisplaySwitches {
  uint8_t filterWordHits = 1;    // word hits are marked in the filter modes (1 at creation)
  uint8_t highlightTabs = 0;     // tabs and blanks are shown with markers
  uint8_t markExcluded = 0;      // lines of excluded files are greyed
  uint8_t caseSensitiveHighlights = 0;     // hover word and highlights compare with case
  uint8_t positionHighlightWithLine = 0;   // the position block also shows the mouse line
  uint8_t highlightResultLine = 0;   // the whole line of the current result is highlighted
  uint8_t oneClickSearch = 0;    // a click on a word searches it
  uint8_t bookmarkTextSpace = 0;   // 0 text may run under the pane, else 2
  uint8_t pathRowShown = 1;      // the path row is drawn (1 at creation)
  uint8_t lineColumnSwitch = 0;  // the line/column box follows the mouse
  uint8_t lineColumnStyle = 0;   // with the global line too
};
