// What a view keeps of its filter modes (view/filterview.cpp): the mode
// shown, the rows of the filtered view or list of files and their flags,
// the normal view's position while a filter mode shows, and where the
// filtered view stood when it was last left.
#pragma once

#include <cstdint>

#include "search/searchsession.h"
#include "text/filtermode.h"

class FilterMemory;

// Where the filtered view stood when it was last left, so that entering it
// again with the same find word puts the user back there.
struct FilterMemo {
  char findText[SEARCH_MASK_SIZE];   // the find mask of the filtered view, "" none
  int32_t topLine;               // its top line
  uint8_t entryLineValid;        // entryLine was set
  int64_t entryLine;             // the filtered row the text was last entered through
};

struct FilterState {
  int32_t filterMode = FILTER_MODE_NONE;   // 0 normal, 1 filtered view, 2 list of files
  char** filteredLines = nullptr;   // line texts of the filtered view or list of files
  uint16_t* filteredFlags = nullptr;   // per filtered line: 0x100 visible, 0x200 title, 0x400 match, low byte kind
  FilterMemory* filterMemory = nullptr;   // what the last builds of the filtered view found; null none
  int32_t filteredCount = 0;     // filtered lines; filteredLines[i] valid for i < filteredCount
  uint32_t emptyFlagEntry[2]{};  // zero flags handed out for filtered lines beyond the list
  int32_t showFileTitles = 1;    // the filtered view shows file titles
  uint8_t needsRebuild = 0;      // the filtered view must be rebuilt
  uint8_t autoFilter = 0;
  int32_t leadInRows = 0;        // empty rows before the first file of the filtered list
  int32_t singleHitLine = 0;     // first matching line of the last filter build, -1 none
  int32_t filterCapacity = 0;    // rows the filtered arrays hold (also in pathSelection.capacity)
  int32_t savedRawLineCount = 0;   // raw line count when the filter mode was entered
  uint8_t savedHasFileRecords = 0;   // hasFileRecords when the filter mode was entered
  uint8_t savedShortPrefix = 0;  // shortPrefix when the filter mode was entered
  uint8_t unfilteredSaved = 0;   // unfilteredState holds the position of the normal view
  uint8_t filterMarksSet = 0;    // a build of this filter mode wrote line marks
  int32_t filterRowsWritten = 0;   // rows some build of this filter mode wrote
  ViewState unfilteredState{};   // the normal view's state while a filter mode shows
  ViewState scratchState{};      // the filter mode's state while it is left
  FilterMemo filterMemo{};       // where the filtered view was when it was last left
  int32_t rememberedFilterMode = 0;   // the filter mode left by leaveFilterModesAll, 0 none
  int64_t entryLine = -1;        // filtered row the text was last entered through, -1 none
};
